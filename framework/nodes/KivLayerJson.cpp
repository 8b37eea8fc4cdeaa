/*
 * Reads layout files into JSON trees, builds the matching layout object and keeps the table by
 * which its named nodes are found. create locates and parses the file, picks the class from the
 * shape of the tree, lets it initialise itself and then disposes of the tree. A per-thread chain
 * of files being read stops a layout from nesting itself, and the summed depths of those files
 * limit the total nesting. The name table is a pair of parallel lists, with the nodes held weakly,
 * so a look-up gives null once its node has been destroyed. The typed getters and the click helper
 * all go through that table.
 */
#include "framework/nodes/KivLayerJson.h"

#include <climits>
#include <cstdlib>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/2d/Label.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/TMXTiledMap.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/skeleton/Json.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/graphics/KivSkeletonDataCache.h"
#include "framework/nodes/KivActionTimeline.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivHScrollLayer.h"
#include "framework/nodes/KivLayerJson1x.h"
#include "framework/nodes/KivLayerJson2x.h"
#include "framework/nodes/KivScrollLayer.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivSpriteImageView.h"
#include "framework/nodes/KivVScrollLayer.h"

using engine::Node;
using engine::skeleton::Json;

namespace {

// A layout file being read on this thread.
struct ChainLink {
    // Compared by isInReadChain, so two spellings of one file have to give the same key.
    std::string key;               // readChainKey
    std::string fileName;          // as given, for log lines
    std::set<std::string> warned;  // kinds already reported as left out
};

// Layout files being read on this thread, outermost first, and the sum of their depths.
thread_local std::vector<ChainLink> t_readChain;
// Changed only by ReadChainEntry, which adds a file's depth on entry and takes the same amount off
// on exit.
thread_local int t_readDepth = 0;

// Line and column (from 1; the column in characters) of a byte offset into UTF-8 text.
void lineAndColumn(const std::vector<unsigned char>& text, size_t offset, int& line, int& column) {
    line = 1;
    column = 1;
    size_t i = 0;
    // A UTF-8 byte order mark is skipped so that it does not count as a column.
    if (text.size() >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF) i = 3;
    for (offset = std::min(offset, text.size()); i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((text[i] & 0xC0) != 0x80) {
            // Bytes of the form 10xxxxxx continue a character and are not counted, so a two-byte
            // letter moves the column by one.
            ++column;
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- creation and files

KivLayerJson* KivLayerJson::create(const char* fileName) {
    if (!fileName || !*fileName) return nullptr;
    // A file that is already being read higher up is refused; otherwise a layout containing itself
    // would recurse without end.
    if (isInReadChain(fileName)) return nullptr;
    bool flag = false;
    Json* json = readJsonFromFile(fileName, flag);
    if (!json) return nullptr;
    KivLayerJson* layout = nullptr;
    if (isJson1x(json)) {
        layout = new KivLayerJson1x();
    } else {
        layout = new KivLayerJson2x();
    }
    // The new object starts with one reference: success hands it to the autorelease pool, failure
    // gives it up at once.
    if (layout->initFromJson(json, fileName)) {
        layout->autorelease();
    } else {
        layout->release();
        layout = nullptr;
    }
    // The tree goes away as soon as the layout is initialised, so nothing in the layout may keep a
    // pointer into it.
    disposeJson(json, flag);
    return layout;
}

KivLayerJson::~KivLayerJson() = default;

// Returns the raw bytes as a string. A missing name, a file not found and an empty file all give
// an empty string, and nothing is logged here.
std::string KivLayerJson::readJsonFileData(const char* fileName) {
    if (!fileName || !*fileName) return std::string();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(fileName);
    if (path.empty()) return std::string();
    const std::vector<unsigned char> data = files->getDataFromFile(path);
    return std::string(data.begin(), data.end());
}

Json* KivLayerJson::readJsonFromFile(const char* fileName, bool& flag) {
    // Set to false on each path, and disposeJson ignores it. A tree that is returned belongs to
    // the caller, who passes it to disposeJson.
    flag = false;
    if (!fileName || !*fileName) return nullptr;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(fileName);
    if (path.empty()) {
        engine::Log::print(engine::LOG_ERROR, "KivLayerJson", "%s: layout file not found", fileName);
        return nullptr;
    }
    const std::vector<unsigned char> data = files->getDataFromFile(path);
    if (data.empty()) {
        engine::Log::print(engine::LOG_ERROR, "KivLayerJson", "%s: layout file is empty or cannot be read", fileName);
        return nullptr;
    }
    Json::Error error;
    // The length is passed along because the file bytes carry no terminating zero.
    Json* json = Json::parse(reinterpret_cast<const char*>(data.data()), data.size(), &error);
    if (!json) {
        int line = 0;
        int column = 0;
        lineAndColumn(data, error.offset, line, column);
        engine::Log::print(engine::LOG_ERROR, "KivLayerJson", "%s: not valid JSON at line %d, column %d: %s",
                           fileName, line, column, error.message.c_str());
    }
    return json;
}

void KivLayerJson::disposeJson(Json* json, bool) { Json::dispose(json); }

Json* KivLayerJson::Json_getItemAt(Json* json, int index) { return json ? json->getItemAt(index) : nullptr; }

bool KivLayerJson::Json_getBool(Json* json, const char* key, bool defaultValue) {
    return json ? json->getBool(key, defaultValue) : defaultValue;
}

// The presence of a top-level "widgetTree" item is the whole test; create treats any other tree as
// the 2x kind.
bool KivLayerJson::isJson1x(Json* json) { return json && json->getItem("widgetTree") != nullptr; }

// ---------------------------------------------------------------- nesting limit

int KivLayerJson::getJsonDepth(Json* json, int limit) {
    // Walks the tree without recursion, so a deeply nested file cannot exhaust the call stack
    // before it is refused. The root counts as 1: an object holding an array holding a number
    // gives 3.
    if (!json) return 0;
    // The items from `json` down to the current one; each step replaces the last by its
    // next sibling or climbs, so the path never holds more than the depth.
    std::vector<Json*> path{json};
    int deepest = 1;
    Json* item = json;
    for (;;) {
        if (Json* child = item->getChild()) {
            path.push_back(child);
            deepest = std::max(deepest, static_cast<int>(path.size()));
            // Stops at the first level beyond the limit, so the result then says only that the
            // limit is exceeded, not how deep the tree really is.
            if (deepest > limit) return deepest;
            item = child;
            continue;
        }
        for (;;) {
            // Back at the root with nothing left below it. The root's own siblings are not
            // visited.
            if (path.size() == 1) return deepest;
            if (Json* next = path.back()->getNext()) {
                // A sibling sits at the same depth, so it takes the place of the finished item
                // instead of lengthening the path.
                path.back() = next;
                item = next;
                break;
            }
            path.pop_back();
        }
    }
}

bool KivLayerJson::acceptJsonDepth(Json* json, const char* fileName, int* depth) {
    // Files still being read have used part of the limit. If the limit were 100 and the open files
    // summed to 60, this tree could be at most 40 deep.
    const int allowed = MAX_JSON_DEPTH - t_readDepth;
    const int found = getJsonDepth(json, allowed);
    // Reported on refusal too, when it is merely the first depth found above the allowance.
    if (depth) *depth = found;
    if (found <= allowed) return true;
    engine::Log::print(engine::LOG_ERROR, "KivLayerJson", "%s: nested deeper than %d levels, refused",
                       fileName ? fileName : "", MAX_JSON_DEPTH);
    return false;
}

// ---------------------------------------------------------------- read chain

std::string KivLayerJson::readChainKey(const char* fileName) {
    if (!fileName) return std::string();
    // The file itself, however it is spelled ("./a.json", "x/../a.json", a link to it).
    const std::string full = engine::FileUtils::getInstance()->fullPathForFilename(fileName);
    // A file that cannot be found still gets a key, made from the normalised name alone.
    if (full.empty()) return engine::FileUtils::normalizePath(fileName);
    char resolved[PATH_MAX];
    // Resolves links as well as relative parts; if that fails, the normalised full path has to do.
    if (::realpath(full.c_str(), resolved) != nullptr) return resolved;
    return engine::FileUtils::normalizePath(full);
}

bool KivLayerJson::isInReadChain(const char* fileName) {
    // With nothing being read there is nothing to match, which spares the outermost file the path
    // look-up.
    if (!fileName || t_readChain.empty()) return false;
    const std::string key = readChainKey(fileName);
    return std::any_of(t_readChain.begin(), t_readChain.end(),
                       [&key](const ChainLink& link) { return link.key == key; });
}

void KivLayerJson::warnUnreadKind(const char* tag, const char* kind) {
    const std::string name = kind ? kind : "";
    const char* file = "";
    if (!t_readChain.empty()) {
        ChainLink& link = t_readChain.back();
        // The set belongs to the innermost open file, so a kind is logged once for each reading of
        // a file. Outside any reading there is no set, and each call logs with an empty file name.
        if (!link.warned.insert(name).second) return;
        file = link.fileName.c_str();
    }
    engine::Log::print(engine::LOG_WARN, tag ? tag : "KivLayerJson",
                       "%s: kind \"%s\" is not read; its items are left out", file, name.c_str());
}

// Puts a file on the chain for the lifetime of the object. Entries must end in the reverse order
// of their creation and on the same thread, because the destructor removes whatever is last.
KivLayerJson::ReadChainEntry::ReadChainEntry(const char* fileName, int depth) : depth(depth) {
    t_readChain.push_back(ChainLink{readChainKey(fileName), fileName ? fileName : "", {}});
    t_readDepth += depth;
}

KivLayerJson::ReadChainEntry::~ReadChainEntry() {
    t_readDepth -= depth;
    t_readChain.pop_back();
}

// ---------------------------------------------------------------- factory and hooks

Node* KivLayerJson::createJsonNodeByType(const char*, int type, const char* file, const char* secondFile,
                                         bool horizontal) {
    // Types without a case give null, as does a skeleton without a file name, so the caller has to
    // check the result.
    switch (type) {
        case JSON_NODE_LAYER:
            return KivLayer::create();
        case JSON_NODE_SPRITE:
            return KivSprite::create();
        case JSON_NODE_BUTTON:
            return KivButton::create();
        case JSON_NODE_LABEL:
        case JSON_NODE_BMFONT:
            return engine::Label::create();
        case JSON_NODE_SKELETON: {
            if (!file || !*file) return nullptr;
            // Cached skeleton data is preferred. Its file names are then set by hand, since
            // createWithData receives only the data; without cached data the skeleton is loaded
            // from its files at scale 1.
            if (KivSkeletonData* data = KivSkeletonDataCache::getInstance()->getSkeletonData(file)) {
                KivSkeletonAnimation* skeleton = KivSkeletonAnimation::createWithData(data);
                if (skeleton) {
                    skeleton->setSkeletonDataFile(file);
                    skeleton->setAtlasFile(secondFile);
                }
                return skeleton;
            }
            return KivSkeletonAnimation::createWithFile(file, secondFile ? secondFile : "", 1.0f);
        }
        case JSON_NODE_SCROLLVIEW:
        case JSON_NODE_LISTVIEW:
        case JSON_NODE_PAGEVIEW:
            // Scroll, list and page views share the same two classes, and this is the one place
            // where the direction flag matters.
            if (horizontal) return KivHScrollLayer::create();
            return KivVScrollLayer::create();
        default:
            return nullptr;
    }
}

// Does nothing here; a subclass can override it to act on a node once it has been read.
void KivLayerJson::readJsonNodeCompleted(const char*, Node*) {}

// The base layout has no timeline, so this and the next two play methods start nothing and return
// null.
KivActionTimeline* KivLayerJson::playAnimationOnly(const char*, bool, bool, Node*, const KivTimelineStartCallback&) {
    return nullptr;
}

KivActionTimeline* KivLayerJson::playAnimationFramesOnly(const char*, bool, bool, Node*,
                                                         const KivTimelineStartCallback&) {
    return nullptr;
}

KivActionTimeline* KivLayerJson::playAnimationRelative(Node*, const char*, bool, bool,
                                                       const KivTimelineStartCallback&) {
    return nullptr;
}

// Null makes KivInnerActionFrame::onEnter return without starting anything on this layout.
KivActionTimeline* KivLayerJson::getActionTimeline() { return nullptr; }

// Resets the layout to an empty state, so that reading again does not mix old nodes and names with
// new ones. The tree itself is not looked at, and the result is always true.
bool KivLayerJson::initFromJson(Json*, const char* fileName) {
    jsonFileName = fileName ? fileName : "";
    removeAllChildrenWithCleanup(true);
    subNodeKeys.clear();
    subNodes.clear();
    return true;
}

// ---------------------------------------------------------------- name table

int KivLayerJson::getSubNodeIndexByKey(const char* name) const {
    // A linear search in which the first match wins; -1 stands for an unknown or null name, and
    // getSubNodeByIndex turns that into null.
    if (!name) return -1;
    for (size_t i = 0; i < subNodeKeys.size(); ++i) {
        if (subNodeKeys[i] == name) return static_cast<int>(i);
    }
    return -1;
}

Node* KivLayerJson::getSubNode(const char* name) const { return getSubNodeByIndex(getSubNodeIndexByKey(name)); }

Node* KivLayerJson::getSubNodeByIndex(int index) const {
    if (index < 0 || index >= getSubNodeCount()) return nullptr;
    return subNodes[static_cast<size_t>(index)].get();
}

// The returned text belongs to the table and may become invalid when entries are added, renamed or
// removed.
const char* KivLayerJson::getSubKeyByIndex(int index) const {
    if (index < 0 || index >= getSubNodeCount()) return nullptr;
    return subNodeKeys[static_cast<size_t>(index)].c_str();
}

const char* KivLayerJson::getSubKeyByNode(Node* node) const {
    if (!node) return nullptr;
    for (size_t i = 0; i < subNodes.size(); ++i) {
        if (subNodes[i].get() == node) return subNodeKeys[i].c_str();
    }
    return nullptr;
}

// Duplicates are not checked: a second entry of the same name can be reached by index, while
// look-ups by name keep finding the first. Both lists grow together, which keeps their indices
// matched.
void KivLayerJson::addSubNode(const char* name, Node* node) {
    subNodeKeys.emplace_back(name ? name : "");
    subNodes.emplace_back(node);
}

void KivLayerJson::setSubNode(const char* name, Node* node) {
    const int index = getSubNodeIndexByKey(name);
    // A null name is never found, so it ends up here too and is appended under an empty key.
    if (index < 0) {
        addSubNode(name, node);
        return;
    }
    subNodeKeys[static_cast<size_t>(index)] = name;
    subNodes[static_cast<size_t>(index)] = node;
}

void KivLayerJson::removeSubNode(const char* name, bool cleanup) {
    const int index = getSubNodeIndexByKey(name);
    if (index < 0) return;
    // The entry is dropped even if its node is already gone. Only the first entry of that name is
    // removed.
    if (Node* node = subNodes[static_cast<size_t>(index)].get()) node->removeFromParentAndCleanup(cleanup);
    subNodeKeys.erase(subNodeKeys.begin() + index);
    subNodes.erase(subNodes.begin() + index);
}

void KivLayerJson::replaceSubNode(const char* name, Node* node, bool copyProperties) {
    const int index = getSubNodeIndexByKey(name);
    if (index < 0 || !node) return;
    Node* old = subNodes[static_cast<size_t>(index)].get();
    // Nothing to do when the node is already in place, and no parent or properties to take over
    // when the old one has been destroyed.
    if (old == node || !old) return;
    // Both nodes are held for the rest of the call, since leaving its parent may cost the old node
    // its last reference.
    engine::RefGuard keepOld(old);
    engine::RefGuard keepNew(node);
    node->setName(old->getName());
    if (copyProperties) {
        node->setPosition(old->getPosition());
        node->setScale(old->getScale());
        node->setRotation(old->getRotation());
        node->setOpacity(old->getOpacity());
        node->setColor(old->getColor());
    }
    // The new node takes over the old one's z order and tag. Without a parent, only the table
    // entry changes hands.
    if (Node* parent = old->getParent()) parent->addChild(node, old->getLocalZOrder(), old->getTag());
    old->removeFromParentAndCleanup(true);
    // The key and index stay as they were, so later look-ups by the same name find the new node.
    subNodes[static_cast<size_t>(index)] = node;
}

// ---------------------------------------------------------------- typed look-ups

KivBase* KivLayerJson::getSubBase(const char* name) const { return KivBase::convertToKivBase(getSubNode(name)); }

// Like the getters below, gives null for an unknown name, a destroyed node or a node of another
// class; a subclass of the requested type is accepted.
KivSprite* KivLayerJson::getSubSprite(const char* name) const { return dynamic_cast<KivSprite*>(getSubNode(name)); }

KivSpriteImageView* KivLayerJson::getSubImageView(const char* name) const {
    return dynamic_cast<KivSpriteImageView*>(getSubNode(name));
}

KivLayer* KivLayerJson::getSubLayer(const char* name) const { return dynamic_cast<KivLayer*>(getSubNode(name)); }

KivButton* KivLayerJson::getSubButton(const char* name) const {
    return dynamic_cast<KivButton*>(getSubNode(name));
}

engine::Label* KivLayerJson::getSubLabel(const char* name) const {
    return dynamic_cast<engine::Label*>(getSubNode(name));
}

KivSkeletonAnimation* KivLayerJson::getSubSkeleton(const char* name) const {
    return dynamic_cast<KivSkeletonAnimation*>(getSubNode(name));
}

KivScrollLayer* KivLayerJson::getSubScrollLayer(const char* name) const {
    return dynamic_cast<KivScrollLayer*>(getSubNode(name));
}

engine::ParticleSystem* KivLayerJson::getSubParticle(const char* name) const {
    return dynamic_cast<engine::ParticleSystem*>(getSubNode(name));
}

KivLayerJson* KivLayerJson::getSubLayerJson(const char* name) const {
    return dynamic_cast<KivLayerJson*>(getSubNode(name));
}

engine::TMXTiledMap* KivLayerJson::getSubTMXTiledMap(const char* name) const {
    return dynamic_cast<engine::TMXTiledMap*>(getSubNode(name));
}

KivBase* KivLayerJson::setSubNodeOnClick(const char* name, const KivTouchCallback& onClick, int effect, int priority,
                                         bool swallow) {
    KivBase* base = KivBase::convertToKivBase(getSubNode(name));
    if (!base) return nullptr;
    base->setOnClick(onClick);
    // Values other than 0 and 1 leave the node's present click effect as it is.
    if (effect == 0) {
        base->noClickMoveEffect();
    } else if (effect == 1) {
        base->defaultClickMoveEffect();
    }
    base->setTouchSwallowsTouches(swallow);
    base->setTouchPriority(priority);
    return base;
}
