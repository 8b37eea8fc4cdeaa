/*
 * Turns one layout entry of a recipe into a JSON layout for each of its paths, in either of two
 * output formats. Each path gets its own Builder, which reads the entry into a tree of nodes,
 * links parents, settles the look of each picture, registers the files the nodes refer to, and
 * reads the animations. One of two writer pairs then turns that tree into JSON. The order matters:
 * the older format derives positions from the parent links and recorded picture sizes, and
 * animations look up nodes in the finished tree.
 */
#include "assets/LayoutMaker.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "assets/Generator.h"
#include "assets/JsonText.h"
#include "assets/RecipeError.h"
#include "assets/RecipeObject.h"
#include "assets/SheetMaker.h"

namespace assetgen {

namespace {

using rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

// Picks the writer pair in run(). It also decides what a recipe may contain: sprite sheets need
// Older, while visible, color, event and picture keys in animations need Newer.
enum class Gen { Newer, Older };

// One node of the recipe's tree, generation-neutral.
struct Node {
    // kind is one of knownKinds(). where is the text put in front of error messages and passed
    // along with file references, so that a problem can be traced to its node.
    std::string kind, name, where;
    double x = 0, y = 0;    // position in the parent's space
    // The 0 here holds for the root; readNode replaces it with 0 for layer kinds and 0.5 for the
    // others unless the recipe gives an anchor.
    double ax = 0, ay = 0;  // anchor
    double sx = 1, sy = 1, rotation = 0;
    int tag = -1;
    // Kept apart from the value because the older writer puts 0 for a tag that was not given,
    // while the newer one writes the -1.
    bool tagSet = false;
    int z = 0;
    bool visible = true;
    int opacity = 255;
    Rgba color;
    bool colorSet = false;
    std::string userData, callback;
    bool callbackSet = false;
    bool editorOnly = false, layoutOnly = false;
    bool flipX = false, flipY = false;
    int blendSrc = 1, blendDst = 771;
    bool blendSet = false;
    // Both stay 0 while sizeSet is false. Layer kinds write them even then; other kinds are
    // treated as having no size of their own.
    double w = 0, h = 0;
    bool sizeSet = false;
    // Number that ties animation data to this node. readNode hands them out, so they are unique
    // within one layout; the root keeps 0.
    int actionTag = 0;

    // pictures (sprite, image, button; layer background)
    std::string picture, pressed, disabled;
    // Look of the normal picture. run() derives the looks of the pressed and disabled pictures
    // from it.
    PictureLook art;
    // Either empty, meaning no nine-slice data, or exactly the four numbers that the writer
    // indexes.
    std::vector<double> scale9;  // x, y, w, h
    // button and label
    std::string text, font;
    int fontSize = 0;
    bool enabled = true;
    std::string hAlign, vAlign;  // "left" / "center" / "right", "top" / "center" / "bottom"
    bool outline = false, shadow = false;
    Rgba outlineColor{0, 0, 0}, shadowColor{0, 0, 0};
    // skeleton
    std::string skeleton, skin, animation;
    bool loop = true, autoPlay = true;
    // scroll layers
    bool vertical = false, clip = false;
    // layer background
    bool hasBackground = false, gradient = false;
    // The second colour counts only when gradient is set. Only the alpha of the first is carried
    // on, through backgroundAlpha.
    Rgba background, background2;
    int backgroundAlpha = 255;
    // particle, nested layout
    std::string particle, layout;

    // Children are held by value, so adding to this vector can move them and leave earlier
    // pointers to them dangling.
    std::vector<Node> children;
    Node* parent = nullptr;  // set once the whole tree is read
};

// One key of a track. The has flags say which values the recipe keyed: the newer writer emits a
// separate frame for each set flag, while the older one carries values that are not keyed over
// from the key before.
struct KeyFrame {
    // Counted from the start of its own animation; the newer writer adds the offset of the
    // animation on the shared timeline.
    int frame = 0;
    int ease = 0;
    bool hasPos = false, hasScale = false, hasRotation = false, hasOpacity = false, hasVisible = false,
         hasColor = false, hasEvent = false, hasPicture = false;
    double x = 0, y = 0, sx = 1, sy = 1, rotation = 0;
    int opacity = 255;
    bool visible = true;
    Rgba color;
    std::string event, picture;
};

// The keys of one node within one animation. The node is not owned: it points into the Builder's
// tree, which must not change shape once tracks exist.
struct Track {
    Node* node = nullptr;
    std::vector<KeyFrame> keys;
};

// A named run of frames from 0 up to and including the length, so a length of 30 covers 31 frame
// numbers.
struct Animation {
    std::string name;
    bool loop = false;
    int frames = 0;  // length; the last key frame when not given
    std::vector<Track> tracks;
};

// Kinds that act as containers: their anchor defaults to the corner instead of the centre, and
// their size is written even when the recipe gives none.
bool isLayerKind(const std::string& k) {
    return k == "layer" || k == "node" || k == "scroll" || k == "list" || k == "page" || k == "nested";
}
// Kinds whose pictures can go into a sprite sheet and whose size falls back to that of the
// picture.
bool isPictureKind(const std::string& k) { return k == "sprite" || k == "image" || k == "button"; }

// The kinds a recipe may use. Each must also have an entry in the ctypes map of newerNode, which
// looks it up without a fallback; olderNode supports fewer and reports the rest as errors.
const std::set<std::string>& knownKinds() {
    static const std::set<std::string> kinds = {"layer",  "node",   "sprite", "image", "button",   "label", "skeleton",
                                                "bmfont", "scroll", "list",   "page",  "particle", "nested"};
    return kinds;
}

// Builds a single layout file. Its tree, animations and tag counter only grow, so an instance
// serves one path and one call of run().
class Builder {
public:
    Builder(const RecipeObject& entry, Generator& gen, const std::string& path)
        : _entry(entry), _gen(gen), _path(path), _where(entry.where() + " (" + path + ")") {}

    void run();

private:
    void readNodes(const RecipeObject& parentObj, Node& parent);
    void readNode(const RecipeObject& o, Node& n, const std::string* value);
    void readAnimations();
    Node* findNode(const std::string& name);
    void contentSize(const Node& n, double& w, double& h) const;
    void referencePicture(const Node& n, const std::string& path, const PictureLook& look);
    void collectSheetFrames(const Node& n, std::vector<std::pair<std::string, PictureLook>>& frames,
                            std::set<std::string>& seen) const;

    // newer generation
    Value newerNode(const Node& n, Allocator& a);
    Value newerRoot(Allocator& a);
    Value fileRef(const std::string& path, Allocator& a) const;
    // older generation
    Value olderNode(const Node& n, Allocator& a);
    Value olderRoot(Allocator& a);
    Value olderFileRef(const std::string& path, Allocator& a) const;

    // Both references are borrowed: the entry and the generator must outlive the Builder.
    const RecipeObject& _entry;
    Generator& _gen;
    std::string _path, _where;
    Gen _generation = Gen::Newer;
    // True only together with Gen::Older; run() rejects the other combination.
    bool _sheet = false;
    std::string _sheetPlist, _sheetPicture;  // relative to the layout's folder
    // Stands for the layout itself and holds its size. It is not read by readNode, findNode never
    // returns it, and the writers output it separately from the other nodes.
    Node _root;
    std::vector<Animation> _animations;
    // Next value for Node::actionTag. It starts again for each layout, since each has its own
    // Builder.
    int _nextActionTag = 10001;
    // The first look recorded for a path stays, because entries are added with emplace. The sheet
    // frames take their looks from here as well.
    std::map<std::string, PictureLook> _pictureSizes;  // path -> look used (for the older positions)
};

// Records the look that counts for a picture and, without a sheet, registers the picture as a file
// of its own. contentSize and collectSheetFrames later read what is recorded here, so this must
// have run for the whole tree before them.
void Builder::referencePicture(const Node& n, const std::string& path, const PictureLook& look) {
    if (path.empty()) return;
    if (_sheet) {
        // A look the generator already knows for this path wins over the one this node asks for.
        // Nothing is added to the pack here, as the picture ends up inside the sheet.
        _pictureSizes.emplace(path, _gen.knownPicture(path) ? *_gen.knownPicture(path) : look);
        return;
    }
    // The argument is evaluated before emplace looks for the path, so usePicture is called for
    // each use, even when the path is already recorded.
    _pictureSizes.emplace(path, _gen.usePicture(path, look, n.where));
    _gen.pack().addReference(path, n.where);
}

// Appends the children of a recipe object to the parent. An object with pattern values becomes one
// node per value, each shifted by a further step: pos [50, 20] with step [100, 0] and three values
// gives x of 50, 150 and 250, with y staying at 20.
void Builder::readNodes(const RecipeObject& parentObj, Node& parent) {
    for (const RecipeObject& o : parentObj.objects("children")) {
        std::vector<std::string> values = Generator::patternValues(o);
        std::vector<double> step = o.nums("step", 2, {0, 0});
        // An object without pattern values still yields one node, and i = 0 then adds no shift.
        const size_t count = values.empty() ? 1 : values.size();
        for (size_t i = 0; i < count; ++i) {
            Node n;
            // The object is read afresh for each copy, children included, so that copied subtrees
            // get action tags of their own.
            readNode(o, n, values.empty() ? nullptr : &values[i]);
            n.x += step[0] * static_cast<double>(i);
            n.y += step[1] * static_cast<double>(i);
            parent.children.push_back(std::move(n));
        }
        o.finish();
    }
}

// Fills one node from its recipe object and then reads its subtree. Keys that belong to certain
// kinds are asked for only when the node is of such a kind; otherwise the fields keep their
// defaults. A null value means the node is not repeated and texts stay as written. The value is
// not handed down: children substitute only values from their own pattern.
void Builder::readNode(const RecipeObject& o, Node& n, const std::string* value) {
    // A repeated node fills "{}" of its name, pictures and texts with its value.
    auto sub = [value](const std::string& s) { return value ? Generator::substitute(s, *value) : s; };
    n.kind = o.requiredStr("kind");
    // Refusing unknown kinds here is what lets newerNode look up its type name with at().
    if (!knownKinds().count(n.kind)) {
        o.fail("unknown node kind '" + n.kind +
               "' (layer, node, sprite, image, button, label, skeleton, bmfont, scroll, list, page, particle, nested)");
    }
    n.name = sub(o.requiredStr("name"));
    n.where = o.where() + " '" + n.name + "'";
    std::vector<double> pos = o.nums("pos", 2, {0, 0});
    n.x = pos[0];
    n.y = pos[1];
    double defAnchor = isLayerKind(n.kind) ? 0.0 : 0.5;
    std::vector<double> anchor = o.nums("anchor", 2, {defAnchor, defAnchor});
    n.ax = anchor[0];
    n.ay = anchor[1];
    // A scale is either one number for both axes or a pair: 2 gives 2 and 2, while [2, 1]
    // stretches only x.
    if (const rapidjson::Value* sc = o.raw("scale")) {
        if (sc->IsNumber()) {
            n.sx = n.sy = sc->GetDouble();
        } else {
            std::vector<double> s = o.nums("scale", 2, {1, 1});
            n.sx = s[0];
            n.sy = s[1];
        }
    }
    n.rotation = o.num("rotation", 0);
    n.tagSet = o.has("tag");
    n.tag = o.integer("tag", -1);
    n.z = o.integer("z", 0);
    n.visible = o.boolean("visible", true);
    n.opacity = o.integer("opacity", 255);
    // Both ends are allowed: 0 and 255 pass, -1 and 256 fail.
    if (n.opacity < 0 || n.opacity > 255) o.fail("'opacity' must be 0..255");
    n.colorSet = o.has("color");
    n.color = o.color("color", Rgba());
    n.userData = o.str("userData", "");
    n.callbackSet = o.has("callback");
    n.callback = o.str("callback", "");
    // The empty default tells a missing size apart from one given as [0, 0].
    std::vector<double> size = o.nums("size", 2, {});
    n.sizeSet = !size.empty();
    if (n.sizeSet) {
        n.w = size[0];
        n.h = size[1];
    }
    // Taken before the children are read, so a node's number is lower than those of its
    // descendants: the first node gets 10001 and its first child 10002.
    n.actionTag = _nextActionTag++;

    if (isPictureKind(n.kind) || n.kind == "skeleton") {
        n.editorOnly = o.boolean("editorOnly", false);
        n.layoutOnly = o.boolean("layoutOnly", false);
    }
    if (isPictureKind(n.kind)) {
        n.picture = sub(o.str("picture", ""));
        // The look is built in layers: defaults for the path, then the node's size, then the art
        // object. Changing this order would let the size overwrite what art asks for.
        n.art = PictureMaker::defaults(n.picture);
        if (n.sizeSet) {
            // Rounded to whole pixels and kept at 1 or more, so a size of [0.3, 40.6] asks for a
            // picture of 1 x 41.
            n.art.width = std::max(1, static_cast<int>(std::lround(n.w)));
            n.art.height = std::max(1, static_cast<int>(std::lround(n.h)));
        }
        if (const rapidjson::Value* art = o.raw("art")) {
            RecipeObject ao(*art, o.where() + ".art");
            n.art = PictureMaker::read(ao, n.art);
            // Substituted after reading, so each copy of a repeated node can show its own value in
            // its picture.
            n.art.text = sub(n.art.text);
            ao.finish();
        }
        std::vector<double> flip = o.nums("flip", 2, {});
        if (!flip.empty()) {
            // Flips are given as numbers; anything other than 0 switches the flip on.
            n.flipX = flip[0] != 0;
            n.flipY = flip[1] != 0;
        }
        std::vector<double> blend = o.nums("blend", 2, {});
        n.blendSet = !blend.empty();
        if (n.blendSet) {
            n.blendSrc = static_cast<int>(blend[0]);
            n.blendDst = static_cast<int>(blend[1]);
        }
    }
    if (n.kind == "image" || n.kind == "button") n.scale9 = o.nums("scale9", 4, {});
    if (n.kind == "button") {
        n.pressed = sub(o.str("pressed", ""));
        n.disabled = sub(o.str("disabled", ""));
        n.text = sub(o.str("title", ""));
        n.font = o.str("font", "");
        n.fontSize = o.integer("fontSize", 14);
        n.enabled = o.boolean("enabled", true);
    }
    if (n.kind == "label") {
        n.text = sub(o.str("text", ""));
        n.font = o.str("font", "");
        n.fontSize = o.integer("fontSize", 20);
        std::vector<std::string> align = o.strList("align");
        // Either part may be left out: ["left"] means left and vertically centred, and no align at
        // all means centred both ways.
        n.hAlign = align.size() > 0 ? align[0] : "center";
        n.vAlign = align.size() > 1 ? align[1] : "center";
        if (n.hAlign != "left" && n.hAlign != "center" && n.hAlign != "right")
            o.fail("'align' is [left|center|right, top|center|bottom]");
        if (n.vAlign != "top" && n.vAlign != "center" && n.vAlign != "bottom")
            o.fail("'align' is [left|center|right, top|center|bottom]");
        // The key is switch and colour in one: its presence turns the effect on. The same goes for
        // shadow.
        n.outline = o.has("outline");
        n.outlineColor = o.color("outline", Rgba(0, 0, 0));
        n.shadow = o.has("shadow");
        n.shadowColor = o.color("shadow", Rgba(0, 0, 0));
    }
    if (n.kind == "bmfont") {
        n.font = o.requiredStr("font");
        n.text = sub(o.str("text", ""));
    }
    if (n.kind == "skeleton") {
        n.skeleton = sub(o.requiredStr("skeleton"));
        n.skin = o.str("skin", "");
        n.animation = o.str("animation", "");
        n.loop = o.boolean("loop", true);
        n.autoPlay = o.boolean("autoPlay", true);
    }
    if (n.kind == "scroll" || n.kind == "list" || n.kind == "page") n.vertical = o.boolean("vertical", false);
    // The kinds node and nested are layer kinds too, but they take none of these keys, so their
    // clip stays false.
    if (n.kind == "layer" || n.kind == "scroll" || n.kind == "list" || n.kind == "page") {
        n.clip = o.boolean("clip", false);
        n.hasBackground = o.has("background");
        n.background = o.color("background", Rgba());
        // A second colour turns the background into a gradient. The writer looks at this only
        // inside its hasBackground branch, so background2 alone has no effect there.
        n.gradient = o.has("background2");
        n.background2 = o.color("background2", n.background);
        n.backgroundAlpha = n.background.a;
        n.picture = sub(o.str("picture", ""));
        n.art = PictureMaker::defaults(n.picture);
        // A background picture is made as large as its layer. A layer without a size has 0 here,
        // which becomes 1 x 1.
        n.art.width = std::max(1, static_cast<int>(std::lround(n.w)));
        n.art.height = std::max(1, static_cast<int>(std::lround(n.h)));
        n.art.shape = Shape::Rect;
        n.scale9 = o.nums("scale9", 4, {});
    }
    if (n.kind == "particle") n.particle = sub(o.requiredStr("particle"));
    if (n.kind == "nested") n.layout = sub(o.requiredStr("layout"));

    // Recursion comes last, when this node has its action tag and its own keys have been checked.
    readNodes(o, n);
}

// Returns null when no node has the name. When several share it, only the first can be reached.
// The pointer stays valid as long as no children are added to the tree.
Node* Builder::findNode(const std::string& name) {
    // Depth first in document order: the first node of the name, as the readers find it.
    std::vector<Node*> stack{&_root};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n != &_root && n->name == name) return n;
        // Pushed in reverse so that the first child is popped next. For a node A with children B
        // and C, followed by a sibling D, the visiting order is A, B, C, D.
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(&*it);
    }
    return nullptr;
}

// Reads and checks the animations. It must run after the tree is complete, since tracks keep
// pointers to nodes, and after the pass over the node pictures, so that the looks of those are
// recorded before the default looks used for keyed pictures.
void Builder::readAnimations() {
    std::set<std::string> names;
    for (const RecipeObject& ao : _entry.objects("animations")) {
        Animation an;
        an.name = ao.requiredStr("name");
        // insert reports whether the name was new, so one set both remembers and checks the names.
        if (!names.insert(an.name).second) ao.fail("animation '" + an.name + "' is listed twice");
        an.loop = ao.boolean("loop", false);
        an.frames = ao.integer("frames", 0);
        int last = 0;
        for (const RecipeObject& to : ao.objects("tracks")) {
            Track t;
            std::string nodeName = to.requiredStr("node");
            t.node = findNode(nodeName);
            if (!t.node) to.fail("node '" + nodeName + "' is not in the layout");
            // Starting at -1 lets the first key sit at frame 0. Frames must rise strictly within a
            // track, so 0, 10, 10 fails; separate tracks are checked independently.
            int previous = -1;
            for (const RecipeObject& ko : to.objects("keys")) {
                KeyFrame k;
                k.frame = ko.integer("frame", 0);
                if (k.frame < 0 || k.frame <= previous) ko.fail("key frames must rise ('frame' 0, 1, ...)");
                previous = k.frame;
                k.ease = ko.integer("ease", 0);
                // The single = is meant: it stores the flag and tests it at once. The pair is read
                // only when the key exists, so the empty default is not indexed.
                if ((k.hasPos = ko.has("pos"))) {
                    std::vector<double> p = ko.nums("pos", 2, {});
                    k.x = p[0];
                    k.y = p[1];
                }
                if ((k.hasScale = ko.has("scale"))) {
                    const rapidjson::Value* s = ko.raw("scale");
                    if (s->IsNumber()) {
                        k.sx = k.sy = s->GetDouble();
                    } else {
                        std::vector<double> v = ko.nums("scale", 2, {});
                        k.sx = v[0];
                        k.sy = v[1];
                    }
                }
                if ((k.hasRotation = ko.has("rotation"))) k.rotation = ko.num("rotation", 0);
                if ((k.hasOpacity = ko.has("opacity"))) k.opacity = ko.integer("opacity", 255);
                if ((k.hasVisible = ko.has("visible"))) k.visible = ko.boolean("visible", true);
                if ((k.hasColor = ko.has("color"))) k.color = ko.color("color", Rgba());
                if ((k.hasEvent = ko.has("event"))) k.event = ko.str("event", "");
                if ((k.hasPicture = ko.has("picture"))) k.picture = ko.str("picture", "");
                // The older writer has no output for these four, so they are reported as errors
                // and not dropped silently.
                if (_generation == Gen::Older && (k.hasVisible || k.hasColor || k.hasEvent || k.hasPicture)) {
                    ko.fail("the older generation animates only pos, scale, rotation and opacity");
                }
                if (k.hasPicture) {
                    // A key has no art of its own, so the picture gets the default look for its
                    // path. If a node already uses the path, the look recorded for that node
                    // stays.
                    PictureLook look = PictureMaker::defaults(k.picture);
                    referencePicture(*t.node, k.picture, look);
                }
                ko.finish();
                // Collected over all tracks of the animation, because the longest one sets the
                // minimum length.
                last = std::max(last, k.frame);
                t.keys.push_back(k);
            }
            if (t.keys.empty()) to.fail("a track needs 'keys'");
            to.finish();
            an.tracks.push_back(std::move(t));
        }
        if (an.tracks.empty()) ao.fail("an animation needs 'tracks'");
        // A length of 0 or none means the last key decides: keys at 0, 15 and 30 give 30. An
        // explicit 20 with those keys fails the next check.
        if (an.frames == 0) an.frames = last;
        if (an.frames < last) ao.fail("'frames' is shorter than the last key frame");
        // Reached with a length of 0 when the only keys are at frame 0 and the recipe gives no
        // length.
        if (an.frames < 1) ao.fail("an animation must last at least one frame");
        ao.finish();
        _animations.push_back(std::move(an));
    }
}

// Gives the size that anchors are measured against, in the node's own unscaled units. The older
// writer multiplies it by the parent's anchor to move child positions to another origin.
void Builder::contentSize(const Node& n, double& w, double& h) const {
    if (&n == &_root || isLayerKind(n.kind) || n.sizeSet) {
        w = n.w;
        h = n.h;
        return;
    }
    // A picture node is as large as its picture; labels and skeletons count as 0 x 0.
    w = h = 0;
    if (isPictureKind(n.kind) && !n.picture.empty()) {
        auto it = _pictureSizes.find(n.picture);
        // A path with no recorded look leaves the size at 0 x 0, which makes the anchor offset 0
        // as well.
        if (it != _pictureSizes.end()) {
            w = it->second.width;
            h = it->second.height;
        }
    }
}

// Lists the pictures to put into the sheet, parents before children, each path once. Background
// pictures of layers are left out.
void Builder::collectSheetFrames(const Node& n, std::vector<std::pair<std::string, PictureLook>>& frames,
                                 std::set<std::string>& seen) const {
    for (const std::string* p : {&n.picture, &n.pressed, &n.disabled}) {
        // insert comes last on purpose: empty paths and pictures of other kinds are skipped before
        // they could mark a path as seen.
        if (p->empty() || !isPictureKind(n.kind) || !seen.insert(*p).second) continue;
        auto it = _pictureSizes.find(*p);
        // Prefers the recorded look, so the size in the sheet agrees with the one contentSize uses
        // for positions.
        frames.emplace_back(*p, it != _pictureSizes.end() ? it->second : PictureMaker::defaults(*p));
    }
    for (const Node& c : n.children) collectSheetFrames(c, frames, seen);
}

// ---------------------------------------------------------------- newer generation

Value Builder::fileRef(const std::string& path, Allocator& a) const {
    // Newer layouts name each picture as a file of its own, since run() rejects sheets in this
    // generation.
    Value v(rapidjson::kObjectType);
    JsonText::add(v, "Type", "Normal", a);
    JsonText::add(v, "Path", path, a);
    JsonText::add(v, "Plist", "", a);
    return v;
}

// Alpha is left out of the object; newerNode writes node opacity and background alpha under keys
// of their own.
Value colorObj(const Rgba& c, Allocator& a) {
    Value v(rapidjson::kObjectType);
    JsonText::add(v, "R", static_cast<int>(c.r), a);
    JsonText::add(v, "G", static_cast<int>(c.g), a);
    JsonText::add(v, "B", static_cast<int>(c.b), a);
    return v;
}

// The key names are parameters because the format is not uniform: Position and Size use X and Y,
// while Scale and AnchorPoint both use ScaleX and ScaleY.
Value xy(const char* kx, double x, const char* ky, double y, Allocator& a) {
    Value v(rapidjson::kObjectType);
    JsonText::add(v, kx, x, a);
    JsonText::add(v, ky, y, a);
    return v;
}

// Writes one node and, by recursion, its subtree. Positions go out unchanged, in the parent's
// space; the shift by the parent's anchor that olderNode applies is not needed here.
Value Builder::newerNode(const Node& n, Allocator& a) {
    static const std::map<std::string, const char*> ctypes = {
        {"layer", "PanelObjectData"},        {"node", "SingleNodeObjectData"},   {"sprite", "SpriteObjectData"},
        {"image", "ImageViewObjectData"},    {"button", "ButtonObjectData"},     {"label", "TextObjectData"},
        {"skeleton", "TovSpineObjectData"},  {"bmfont", "TextBMFontObjectData"}, {"scroll", "ScrollViewObjectData"},
        {"list", "ListViewObjectData"},      {"page", "PageViewObjectData"},     {"particle", "ParticleObjectData"},
        {"nested", "ProjectNodeObjectData"},
    };
    Value v(rapidjson::kObjectType);
    JsonText::add(v, "Name", n.name, a);
    JsonText::add(v, "ActionTag", n.actionTag, a);
    JsonText::add(v, "Tag", n.tag, a);
    // The same angle on both skew axes amounts to a plain rotation.
    JsonText::add(v, "RotationSkewX", n.rotation, a);
    JsonText::add(v, "RotationSkewY", n.rotation, a);
    JsonText::add(v, "Position", xy("X", n.x, "Y", n.y, a), a);
    JsonText::add(v, "Scale", xy("ScaleX", n.sx, "ScaleY", n.sy, a), a);
    JsonText::add(v, "AnchorPoint", xy("ScaleX", n.ax, "ScaleY", n.ay, a), a);
    // Labels write this key in their own branch further down; writing it here too would put it
    // into the object twice.
    if (n.kind != "label") JsonText::add(v, "CColor", colorObj(n.colorSet ? n.color : Rgba(), a), a);
    JsonText::add(v, "Alpha", n.opacity, a);
    JsonText::add(v, "VisibleForFrame", n.visible, a);
    if (!n.userData.empty()) JsonText::add(v, "UserData", n.userData, a);
    // Tests the flag and not the text, so a callback given as an empty string is still written,
    // unlike empty user data.
    if (n.callbackSet) JsonText::add(v, "CallBackName", n.callback, a);
    if (n.sizeSet || isLayerKind(n.kind)) JsonText::add(v, "Size", xy("X", n.w, "Y", n.h, a), a);
    if (n.editorOnly) JsonText::add(v, "EditorOnly", true, a);
    if (n.layoutOnly) JsonText::add(v, "LayoutOnly", true, a);

    // Shared by layers and picture nodes. Without nine-slice numbers it adds nothing, so both can
    // call it unconditionally.
    auto scale9 = [&](Value& obj) {
        if (n.scale9.empty()) return;
        JsonText::add(obj, "Scale9Enable", true, a);
        JsonText::add(obj, "Scale9OriginX", n.scale9[0], a);
        JsonText::add(obj, "Scale9OriginY", n.scale9[1], a);
        JsonText::add(obj, "Scale9Width", n.scale9[2], a);
        JsonText::add(obj, "Scale9Height", n.scale9[3], a);
    };
    if (n.kind == "layer" || n.kind == "scroll" || n.kind == "list" || n.kind == "page") {
        if (n.clip) JsonText::add(v, "ClipAble", true, a);
        if (n.hasBackground) {
            // The index must agree with the colour keys that follow: 2 goes with FirstColor and
            // EndColor, 1 with SingleColor.
            JsonText::add(v, "ComboBoxIndex", n.gradient ? 2 : 1, a);
            JsonText::add(v, "BackColorAlpha", n.backgroundAlpha, a);
            if (n.gradient) {
                JsonText::add(v, "FirstColor", colorObj(n.background, a), a);
                JsonText::add(v, "EndColor", colorObj(n.background2, a), a);
                JsonText::add(v, "ColorVector", xy("ScaleX", 0, "ScaleY", -1, a), a);
            } else {
                JsonText::add(v, "SingleColor", colorObj(n.background, a), a);
            }
        }
        if (!n.picture.empty()) {
            JsonText::add(v, "FileData", fileRef(n.picture, a), a);
            // Slicing applies to the background picture, so a layer without one gets no slice keys
            // even if the recipe has them.
            scale9(v);
        }
        // The direction has a different key for scroll than for list and page.
        if (n.kind == "scroll") JsonText::add(v, "ScrollDirectionType", n.vertical ? "Vertical" : "Horizontal", a);
        if (n.kind == "list" || n.kind == "page")
            JsonText::add(v, "DirectionType", n.vertical ? "Vertical" : "Horizontal", a);
    }
    if (isPictureKind(n.kind)) {
        if (n.kind == "button") {
            if (!n.picture.empty()) JsonText::add(v, "NormalFileData", fileRef(n.picture, a), a);
            if (!n.pressed.empty()) JsonText::add(v, "PressedFileData", fileRef(n.pressed, a), a);
            if (!n.disabled.empty()) JsonText::add(v, "DisabledFileData", fileRef(n.disabled, a), a);
            JsonText::add(v, "ButtonText", n.text, a);
            if (!n.font.empty()) JsonText::add(v, "FontResource", fileRef(n.font, a), a);
            JsonText::add(v, "FontSize", n.fontSize, a);
            // The title is always white; a colour from the recipe goes into CColor and affects the
            // button as a whole.
            JsonText::add(v, "TextColor", colorObj(Rgba(255, 255, 255), a), a);
            JsonText::add(v, "DisplayState", n.enabled, a);
        } else if (!n.picture.empty()) {
            JsonText::add(v, "FileData", fileRef(n.picture, a), a);
        }
        if (n.flipX) JsonText::add(v, "FlipX", true, a);
        if (n.flipY) JsonText::add(v, "FlipY", true, a);
        if (n.blendSet) {
            Value b(rapidjson::kObjectType);
            JsonText::add(b, "Src", n.blendSrc, a);
            JsonText::add(b, "Dst", n.blendDst, a);
            JsonText::add(v, "BlendFunc", std::move(b), a);
        }
        scale9(v);
    }
    if (n.kind == "label") {
        JsonText::add(v, "LabelText", n.text, a);
        JsonText::add(v, "FontSize", n.fontSize, a);
        if (!n.font.empty()) JsonText::add(v, "FontResource", fileRef(n.font, a), a);
        // Marks the text box as fixed. Without a size neither this key nor Size is written for a
        // label.
        if (n.sizeSet) JsonText::add(v, "IsCustomSize", true, a);
        // Left and top write no key at all. The recipe default is centred, so a label without
        // align gets both keys.
        if (n.hAlign != "left")
            JsonText::add(v, "HorizontalAlignmentType", n.hAlign == "center" ? "HT_Center" : "HT_Right", a);
        if (n.vAlign != "top")
            JsonText::add(v, "VerticalAlignmentType", n.vAlign == "center" ? "VT_Center" : "VT_Bottom", a);
        JsonText::add(v, "CColor", colorObj(n.colorSet ? n.color : Rgba(), a), a);
        if (n.outline) {
            JsonText::add(v, "OutlineEnabled", true, a);
            JsonText::add(v, "OutlineColor", colorObj(n.outlineColor, a), a);
            JsonText::add(v, "OutlineSize", 2, a);
        }
        if (n.shadow) {
            JsonText::add(v, "ShadowEnabled", true, a);
            JsonText::add(v, "ShadowColor", colorObj(n.shadowColor, a), a);
        }
    }
    if (n.kind == "skeleton") {
        // The recipe names a skeleton without extension; referenceFiles adds the same ending when
        // it registers the file.
        JsonText::add(v, "JsonFile", fileRef(n.skeleton + ".json", a), a);
        if (!n.skin.empty()) JsonText::add(v, "Skin", n.skin, a);
        JsonText::add(v, "AutoPlay", n.autoPlay, a);
        JsonText::add(v, "Animation", n.animation, a);
        JsonText::add(v, "Loop", n.loop, a);
    }
    if (n.kind == "bmfont") {
        JsonText::add(v, "LabelBMFontFile_CNB", fileRef(n.font, a), a);
        JsonText::add(v, "LabelText", n.text, a);
    }
    if (n.kind == "particle") JsonText::add(v, "FileData", fileRef(n.particle, a), a);
    if (n.kind == "nested") JsonText::add(v, "FileData", fileRef(n.layout, a), a);

    if (!n.children.empty()) {
        Value children(rapidjson::kArrayType);
        // Keeps the recipe's order of siblings. PushBack takes over the value it is given, so the
        // subtree is not copied.
        for (const Node& c : n.children) children.PushBack(newerNode(c, a), a);
        JsonText::add(v, "Children", std::move(children), a);
    }
    JsonText::add(v, "ctype", ctypes.at(n.kind), a);
    return v;
}

// Builds the whole newer document. All animations share one timeline, laid out one after another,
// and a named section marks the range of each. The key frames are regrouped from animation and
// track to node and property.
Value Builder::newerRoot(Allocator& a) {
    // Frames of each animation move to its own section, one after another.
    struct Frame {
        // Frame number on the shared timeline, kept beside the JSON value so that sorting need not
        // read it back.
        int index;
        Value value;
    };
    // The ordered map also fixes the output: timelines come out by action tag, then by property
    // number.
    std::map<std::pair<int, int>, std::vector<Frame>> timelines;  // (action tag, property order) -> frames
    // The position in this array is the property number passed to put() below, so 4 means
    // VisibleForFrame. Reordering one without the other would label the frames wrongly.
    static const char* const kProperties[] = {"Position",        "Scale",  "RotationSkew", "Alpha",
                                              "VisibleForFrame", "CColor", "FrameEvent",   "FileData"};
    Value list(rapidjson::kArrayType);
    int start = 0, duration = 0;
    for (const Animation& an : _animations) {
        Value section(rapidjson::kObjectType);
        JsonText::add(section, "Name", an.name, a);
        JsonText::add(section, "StartIndex", start, a);
        // The end index belongs to the section itself, so the next one starts a frame later.
        JsonText::add(section, "EndIndex", start + an.frames, a);
        list.PushBack(section, a);
        for (const Track& t : an.tracks) {
            for (const KeyFrame& k : t.keys) {
                // Makes the part that the frames of all properties share. tween is false for
                // visibility, events and pictures, which switch at once and have no values in
                // between.
                auto frame = [&](bool tween) {
                    Value f(rapidjson::kObjectType);
                    JsonText::add(f, "FrameIndex", start + k.frame, a);
                    JsonText::add(f, "Tween", tween, a);
                    if (k.ease != 0) {
                        Value e(rapidjson::kObjectType);
                        JsonText::add(e, "Type", k.ease, a);
                        JsonText::add(f, "EasingData", std::move(e), a);
                    }
                    return f;
                };
                // Files a frame under its node and property. One key that sets position and
                // opacity thus ends up in two timelines.
                auto put = [&](int prop, Value f) {
                    timelines[{t.node->actionTag, prop}].push_back(Frame{start + k.frame, std::move(f)});
                };
                if (k.hasPos) {
                    Value f = frame(true);
                    JsonText::add(f, "X", k.x, a);
                    JsonText::add(f, "Y", k.y, a);
                    put(0, std::move(f));
                }
                if (k.hasScale) {
                    Value f = frame(true);
                    JsonText::add(f, "X", k.sx, a);
                    JsonText::add(f, "Y", k.sy, a);
                    put(1, std::move(f));
                }
                if (k.hasRotation) {
                    Value f = frame(true);
                    JsonText::add(f, "X", k.rotation, a);
                    JsonText::add(f, "Y", k.rotation, a);
                    put(2, std::move(f));
                }
                if (k.hasOpacity) {
                    Value f = frame(true);
                    JsonText::add(f, "Value", k.opacity, a);
                    put(3, std::move(f));
                }
                if (k.hasVisible) {
                    Value f = frame(false);
                    JsonText::add(f, "Value", k.visible, a);
                    put(4, std::move(f));
                }
                if (k.hasColor) {
                    Value f = frame(true);
                    JsonText::add(f, "Color", colorObj(k.color, a), a);
                    put(5, std::move(f));
                }
                if (k.hasEvent) {
                    Value f = frame(false);
                    JsonText::add(f, "Value", k.event, a);
                    put(6, std::move(f));
                }
                if (k.hasPicture) {
                    Value f = frame(false);
                    JsonText::add(f, "TextureFile", fileRef(k.picture, a), a);
                    put(7, std::move(f));
                }
            }
        }
        // Two animations of 30 and 20 frames take 0 to 30 and 31 to 51, giving a duration of 51.
        // The gap of one keeps the end of one animation and the start of the next on different
        // frames.
        duration = start + an.frames;
        start = duration + 1;
    }
    Value timelineArr(rapidjson::kArrayType);
    for (auto& [key, frames] : timelines) {
        // Needed when an animation has two tracks for the same node: keys 0 and 20 from one and 10
        // from the other arrive as 0, 20, 10. The stable sort keeps track order for equal frames.
        std::stable_sort(frames.begin(), frames.end(),
                         [](const Frame& x, const Frame& y) { return x.index < y.index; });
        Value t(rapidjson::kObjectType);
        JsonText::add(t, "ActionTag", key.first, a);
        JsonText::add(t, "Property", kProperties[key.second], a);
        Value fs(rapidjson::kArrayType);
        // PushBack moves the value out of the frame, so the timelines cannot be used again after
        // this loop.
        for (Frame& f : frames) fs.PushBack(f.value, a);
        JsonText::add(t, "Frames", std::move(fs), a);
        timelineArr.PushBack(t, a);
    }
    // Written even without animations, with a duration of 0 and no timelines.
    Value animation(rapidjson::kObjectType);
    JsonText::add(animation, "Duration", duration, a);
    JsonText::add(animation, "Speed", 1.0, a);
    JsonText::add(animation, "Timelines", std::move(timelineArr), a);

    Value object(rapidjson::kObjectType);
    JsonText::add(object, "Name", PictureMaker::labelFor(_path), a);
    JsonText::add(object, "Size", xy("X", _root.w, "Y", _root.h, a), a);
    Value children(rapidjson::kArrayType);
    // The root's children are written directly; passing the root through newerNode would make it
    // an ordinary panel.
    for (const Node& c : _root.children) children.PushBack(newerNode(c, a), a);
    JsonText::add(object, "Children", std::move(children), a);
    // Not a kind the readers create: the root stands for the layout itself.
    JsonText::add(object, "ctype", "GameLayerObjectData", a);

    Value inner(rapidjson::kObjectType);
    JsonText::add(inner, "Animation", std::move(animation), a);
    JsonText::add(inner, "AnimationList", std::move(list), a);
    JsonText::add(inner, "ObjectData", std::move(object), a);
    // The result has Content inside Content: the outer object holds nothing but the inner one with
    // the animation and the tree.
    Value outer(rapidjson::kObjectType);
    JsonText::add(outer, "Content", std::move(inner), a);
    Value root(rapidjson::kObjectType);
    JsonText::add(root, "Name", PictureMaker::labelFor(_path), a);
    JsonText::add(root, "Content", std::move(outer), a);
    return root;
}

// ---------------------------------------------------------------- older generation

Value Builder::olderFileRef(const std::string& path, Allocator& a) const {
    // With a sheet, the path names a frame inside the sheet's plist and the type is 1; without
    // one, it names a file and the type is 0. run() must set _sheetPlist before any node is
    // written.
    Value v(rapidjson::kObjectType);
    JsonText::add(v, "path", path, a);
    JsonText::add(v, "plistFile", _sheet ? _sheetPlist : "", a);
    JsonText::add(v, "resourceType", _sheet ? 1 : 0, a);
    return v;
}

// Writes one node and its subtree in the older format, throwing for kinds and keys the format
// lacks. The node must have its parent set, so the root cannot be passed here.
Value Builder::olderNode(const Node& n, Allocator& a) {
    static const std::map<std::string, const char*> classes = {
        {"layer", "Panel"},       {"node", "Panel"},    {"sprite", "ImageView"},      {"image", "ImageView"},
        {"button", "Button"},     {"label", "Label"},   {"skeleton", "TovSpineView"}, {"bmfont", "LabelBMFont"},
        {"scroll", "ScrollView"}, {"list", "ListView"}, {"page", "PageView"},
    };
    // Uses find so that a kind this format lacks, such as particle or nested, gives an error
    // naming the node.
    auto cls = classes.find(n.kind);
    if (cls == classes.end()) throw RecipeError(n.where + ": the older generation has no '" + n.kind + "' nodes");
    if (n.editorOnly || n.layoutOnly || n.callbackSet || !n.userData.empty()) {
        throw RecipeError(n.where + ": editorOnly, layoutOnly, callback and userData are newer-generation keys");
    }
    double pw = 0, ph = 0;
    contentSize(*n.parent, pw, ph);
    Value o(rapidjson::kObjectType);
    JsonText::add(o, "name", n.name, a);
    JsonText::add(o, "ZOrder", n.z, a);
    // Recipe positions count from the parent's corner, these from its anchor point. In a 200 x 100
    // parent anchored at 0.5, 0.5, a child at 50, 20 is written as -50, -30.
    JsonText::add(o, "x", n.x - pw * n.parent->ax, a);
    JsonText::add(o, "y", n.y - ph * n.parent->ay, a);
    JsonText::add(o, "scaleX", n.sx, a);
    JsonText::add(o, "scaleY", n.sy, a);
    JsonText::add(o, "anchorPointX", n.ax, a);
    JsonText::add(o, "anchorPointY", n.ay, a);
    JsonText::add(o, "rotation", n.rotation, a);
    JsonText::add(o, "tag", n.tagSet ? n.tag : 0, a);
    JsonText::add(o, "visible", n.visible, a);
    // Layers always take their size; pictures only when the recipe gives one.
    bool takesSize = isLayerKind(n.kind) || n.sizeSet;
    JsonText::add(o, "ignoreSize", !takesSize, a);
    // For a picture without a size these are 0, and ignoreSize is true.
    JsonText::add(o, "width", n.w, a);
    JsonText::add(o, "height", n.h, a);
    if (n.flipX) JsonText::add(o, "flipX", true, a);
    if (n.flipY) JsonText::add(o, "flipY", true, a);
    // Writes opacity together with the colour, so only the kinds that call it get either.
    auto colour = [&]() {
        Rgba c = n.colorSet ? n.color : Rgba();
        JsonText::add(o, "colorR", static_cast<int>(c.r), a);
        JsonText::add(o, "colorG", static_cast<int>(c.g), a);
        JsonText::add(o, "colorB", static_cast<int>(c.b), a);
        JsonText::add(o, "opacity", n.opacity, a);
    };
    if (n.kind == "layer" || n.kind == "node") JsonText::add(o, "clipAble", n.clip, a);
    if (n.kind == "sprite" || n.kind == "image") {
        if (!n.picture.empty()) JsonText::add(o, "fileNameData", olderFileRef(n.picture, a), a);
        colour();
    }
    if (n.kind == "button") {
        if (!n.picture.empty()) JsonText::add(o, "normalData", olderFileRef(n.picture, a), a);
        if (!n.pressed.empty()) JsonText::add(o, "pressedData", olderFileRef(n.pressed, a), a);
        if (!n.disabled.empty()) JsonText::add(o, "disabledData", olderFileRef(n.disabled, a), a);
        // A title needs both a text and a font; if one is missing, none of the text keys are
        // written.
        if (!n.text.empty() && !n.font.empty()) {
            JsonText::add(o, "text", n.text, a);
            JsonText::add(o, "fontName", n.font, a);
            JsonText::add(o, "fontSize", n.fontSize, a);
            JsonText::add(o, "textColorR", 255, a);
            JsonText::add(o, "textColorG", 255, a);
            JsonText::add(o, "textColorB", 255, a);
        }
        colour();
    }
    if (n.kind == "label") {
        JsonText::add(o, "text", n.text, a);
        if (!n.font.empty()) JsonText::add(o, "fontName", n.font, a);
        JsonText::add(o, "fontSize", n.fontSize, a);
        if (n.sizeSet) {
            JsonText::add(o, "areaWidth", n.w, a);
            JsonText::add(o, "areaHeight", n.h, a);
        }
        // Coded as 0, 1, 2 from left to right and from top to bottom. Other words cannot arrive
        // here, because readNode rejects them.
        JsonText::add(o, "hAlignment", n.hAlign == "left" ? 0 : n.hAlign == "center" ? 1 : 2, a);
        JsonText::add(o, "vAlignment", n.vAlign == "top" ? 0 : n.vAlign == "center" ? 1 : 2, a);
        colour();
    }
    if (n.kind == "skeleton") {
        // The skeleton's settings travel as JSON text inside a string property. They are built in
        // a document with its own allocator, since only the text is needed after this block.
        rapidjson::Document prop(rapidjson::kObjectType);
        auto& pa = prop.GetAllocator();
        JsonText::add(prop, "JsonFile", n.skeleton + ".json", pa);
        JsonText::add(prop, "AtlasFile", n.skeleton + ".atlas", pa);
        if (!n.skin.empty()) JsonText::add(prop, "Skin", n.skin, pa);
        // An animation is named only if it should start by itself; the loop setting has no meaning
        // without it and goes along.
        if (n.autoPlay && !n.animation.empty()) {
            JsonText::add(prop, "Animation", n.animation, pa);
            JsonText::add(prop, "AniLoop", n.loop, pa);
        }
        JsonText::add(o, "customProperty", JsonText::compact(prop), a);
    }
    if (n.kind == "bmfont") {
        Value f(rapidjson::kObjectType);
        // Does not use olderFileRef: a font stays a file of its own even when the layout has a
        // sheet.
        JsonText::add(f, "path", n.font, a);
        JsonText::add(o, "fileNameData", std::move(f), a);
        JsonText::add(o, "text", n.text, a);
        colour();
    }
    if (n.kind == "scroll" || n.kind == "list" || n.kind == "page") {
        JsonText::add(o, "direction", n.vertical ? 1 : 2, a);
        JsonText::add(o, "editorClipAble", n.clip, a);
    }

    Value v(rapidjson::kObjectType);
    JsonText::add(v, "classname", cls->second, a);
    Value children(rapidjson::kArrayType);
    for (const Node& c : n.children) children.PushBack(olderNode(c, a), a);
    // Written even when empty, unlike in newerNode.
    JsonText::add(v, "children", std::move(children), a);
    JsonText::add(v, "options", std::move(o), a);
    return v;
}

// Builds the whole older document: the sheet's files, the widget tree and the animations. Here
// animations stay separate, each with its own frame numbers.
Value Builder::olderRoot(Allocator& a) {
    Value root(rapidjson::kObjectType);
    Value textures(rapidjson::kArrayType), pngs(rapidjson::kArrayType);
    if (_sheet) {
        textures.PushBack(JsonText::string(_sheetPlist, a), a);
        pngs.PushBack(JsonText::string(_sheetPicture, a), a);
    }
    JsonText::add(root, "textures", std::move(textures), a);
    JsonText::add(root, "texturesPng", std::move(pngs), a);

    Value options(rapidjson::kObjectType);
    JsonText::add(options, "name", PictureMaker::labelFor(_path), a);
    JsonText::add(options, "x", 0, a);
    JsonText::add(options, "y", 0, a);
    // The root's anchor is 0, as in its Node, so positions of top-level nodes are written
    // unchanged.
    JsonText::add(options, "anchorPointX", 0, a);
    JsonText::add(options, "anchorPointY", 0, a);
    JsonText::add(options, "ignoreSize", false, a);
    JsonText::add(options, "width", _root.w, a);
    JsonText::add(options, "height", _root.h, a);
    JsonText::add(options, "clipAble", false, a);
    Value tree(rapidjson::kObjectType);
    JsonText::add(tree, "classname", "Panel", a);
    Value children(rapidjson::kArrayType);
    for (const Node& c : _root.children) children.PushBack(olderNode(c, a), a);
    JsonText::add(tree, "children", std::move(children), a);
    JsonText::add(tree, "options", std::move(options), a);
    JsonText::add(root, "widgetTree", std::move(tree), a);

    Value actions(rapidjson::kArrayType);
    for (const Animation& an : _animations) {
        Value item(rapidjson::kObjectType);
        JsonText::add(item, "name", an.name, a);
        JsonText::add(item, "loop", an.loop, a);
        JsonText::add(item, "unittime", 1.0 / 60.0, a);
        Value nodes(rapidjson::kArrayType);
        for (const Track& t : an.tracks) {
            const Node& n = *t.node;
            double pw = 0, ph = 0;
            // The same offset as in olderNode. Without it, an animated node would jump away from
            // its resting position on the first frame.
            contentSize(*n.parent, pw, ph);
            // Every frame carries every value: the ones not keyed stay as they were.
            double x = n.x, y = n.y, sx = n.sx, sy = n.sy, rot = n.rotation;
            int opacity = n.opacity;
            Value frames(rapidjson::kArrayType);
            for (const KeyFrame& k : t.keys) {
                // The running values start from the node itself. With a position keyed at frame 0
                // and only opacity at frame 10, the frame at 10 repeats that position.
                if (k.hasPos) {
                    x = k.x;
                    y = k.y;
                }
                if (k.hasScale) {
                    sx = k.sx;
                    sy = k.sy;
                }
                if (k.hasRotation) rot = k.rotation;
                if (k.hasOpacity) opacity = k.opacity;
                Value f(rapidjson::kObjectType);
                JsonText::add(f, "frameid", k.frame, a);
                // The offset is applied on writing only, so x and y stay in recipe coordinates
                // from key to key.
                JsonText::add(f, "positionx", x - pw * n.parent->ax, a);
                JsonText::add(f, "positiony", y - ph * n.parent->ay, a);
                JsonText::add(f, "rotation", rot, a);
                JsonText::add(f, "scalex", sx, a);
                JsonText::add(f, "scaley", sy, a);
                JsonText::add(f, "opacity", opacity, a);
                JsonText::add(f, "tweenType", k.ease, a);
                frames.PushBack(f, a);
            }
            Value entry(rapidjson::kObjectType);
            JsonText::add(entry, "name", n.name, a);
            JsonText::add(entry, "ActionTag", n.actionTag, a);
            JsonText::add(entry, "actionframelist", std::move(frames), a);
            nodes.PushBack(entry, a);
        }
        JsonText::add(item, "actionnodelist", std::move(nodes), a);
        actions.PushBack(item, a);
    }
    Value animation(rapidjson::kObjectType);
    JsonText::add(animation, "actionlist", std::move(actions), a);
    JsonText::add(root, "animation", std::move(animation), a);
    return root;
}

// ---------------------------------------------------------------- building

void referenceFiles(const Node& n, Generator& gen) {
    // Registers the files, other than pictures, that a node and its subtree need, and checks
    // skeleton names on the way. It writes no JSON, so a wrong name stops the build before the
    // layout is added.
    auto ref = [&](const std::string& p) { gen.pack().addReference(p, n.where); };
    if (!n.font.empty()) ref(n.font);
    // A bitmap font needs its picture too, expected beside it under the same name: "fonts/num.fnt"
    // leads to "fonts/num.png".
    if (n.kind == "bmfont") ref(n.font.substr(0, n.font.rfind('.')) + ".png");
    if (n.kind == "skeleton") {
        ref(n.skeleton + ".json");
        ref(n.skeleton + ".atlas");
        // The skin and animation a layout plays must be in the skeleton.
        if (const Generator::SkeletonInfo* info = gen.skeleton(n.skeleton)) {
            // Checked only if the generator returns information on the skeleton. An empty skin or
            // animation name passes, since it means none was chosen.
            if (!n.skin.empty() && !info->skins.count(n.skin))
                throw RecipeError(n.where + ": skeleton '" + n.skeleton + "' has no skin '" + n.skin + "'");
            if (!n.animation.empty() && !info->animations.count(n.animation))
                throw RecipeError(n.where + ": skeleton '" + n.skeleton + "' has no animation '" + n.animation + "'");
        }
    }
    if (!n.particle.empty()) ref(n.particle);
    if (!n.layout.empty()) ref(n.layout);
    for (const Node& c : n.children) referenceFiles(c, gen);
}

// Carries one layout from recipe to finished file. The steps depend on each other: parents, then
// pictures, then file references and animations, then the sheet, and the layout JSON last.
void Builder::run() {
    std::string generation = _entry.str("generation", "newer");
    if (generation == "newer")
        _generation = Gen::Newer;
    else if (generation == "older")
        _generation = Gen::Older;
    else
        _entry.fail("'generation' is \"newer\" or \"older\"");
    _sheet = _entry.boolean("sheet", false);
    if (_sheet && _generation != Gen::Older) _entry.fail("sprite sheets ('sheet') belong to the older generation");
    // Size of the layout when the recipe gives none.
    std::vector<double> size = _entry.nums("size", 2, {1363, 768});
    _root.w = size[0];
    _root.h = size[1];
    _root.sizeSet = true;
    // As a layer the root counts with its own size in contentSize; its anchor stays 0.
    _root.kind = "layer";
    _root.where = _where;
    readNodes(_entry, _root);
    // Parent pointers are final only once the whole tree is read.
    std::vector<Node*> stack{&_root};
    while (!stack.empty()) {
        Node* p = stack.back();
        stack.pop_back();
        for (Node& c : p->children) {
            // Moving a node into its parent's vector, or growth of that vector, changes its
            // address. Links set during reading would break, and no child may be added after this
            // pass.
            c.parent = p;
            stack.push_back(&c);
        }
    }
    // Pictures (and their sizes, which the older positions need) before any node is written.
    stack = {&_root};
    while (!stack.empty()) {
        Node* n = stack.back();
        // Taking from the end visits later siblings first. When nodes share a path,
        // referencePicture keeps the look recorded on the first visit.
        stack.pop_back();
        if (n != &_root) {
            if (!n->picture.empty()) referencePicture(*n, n->picture, n->art);
            // The variants start from the normal look and so keep its size: pressed is a darker
            // shade of the same colour, disabled a fixed grey. Each shows a label made from its
            // own path.
            PictureLook variant = n->art;
            variant.color = n->art.color.shaded(0.75f);
            if (!n->pressed.empty()) {
                variant.text = PictureMaker::labelFor(n->pressed);
                referencePicture(*n, n->pressed, variant);
            }
            if (!n->disabled.empty()) {
                variant.color = Rgba(150, 150, 150);
                variant.text = PictureMaker::labelFor(n->disabled);
                referencePicture(*n, n->disabled, variant);
            }
        }
        for (Node& c : n->children) stack.push_back(&c);
    }
    referenceFiles(_root, _gen);
    readAnimations();

    rapidjson::Document doc;
    // Keeps the slash: "ui/menu.json" gives "ui/". Without a slash, rfind returns npos, adding 1
    // wraps to 0, and the folder is empty.
    std::string dir = _path.substr(0, _path.rfind('/') + 1);
    if (_sheet) {
        std::string base = PictureMaker::labelFor(_path) + "_sheet";
        // Stored without the folder because the layout refers to the sheet relative to itself; the
        // folder is added only for the files written below.
        _sheetPlist = base + ".plist";
        _sheetPicture = base + ".png";
        std::vector<std::pair<std::string, PictureLook>> frames;
        std::set<std::string> seen;
        // Relies on the picture pass above, which filled _pictureSizes.
        collectSheetFrames(_root, frames, seen);
        SheetMaker::write(_gen, dir + _sheetPlist, dir + _sheetPicture, frames, _where);
    }
    // The values live in doc's allocator, so doc must exist until the text has been made from
    // them.
    Value root = _generation == Gen::Newer ? newerRoot(doc.GetAllocator()) : olderRoot(doc.GetAllocator());
    _gen.pack().addFile(_path, JsonText::bytes(root), _where);
}

}  // namespace

// Builds one layout for each path the entry expands to. The same entry is read again by a fresh
// Builder each time, so tags and animations do not carry over between files.
void LayoutMaker::build(const RecipeObject& entry, Generator& gen) {
    for (const std::string& path : Generator::expandPaths(entry)) {
        // The minimum of 6 asks for at least one character before the ending: "a.json" passes,
        // ".json" alone does not. It also keeps the subtraction from wrapping around.
        if (path.size() < 6 || path.compare(path.size() - 5, 5, ".json") != 0)
            entry.fail("a layout path ends in \".json\"");
        Builder(entry, gen, path).run();
    }
    entry.finish();
}

}  // namespace assetgen
