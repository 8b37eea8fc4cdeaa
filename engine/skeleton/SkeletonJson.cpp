/*
 * Turns skeleton JSON text into a SkeletonData. Both public entry points end in read(), which
 * parses the text and then runs one reader per section, in an order that lets later sections look
 * up bones and slots by name through _boneIndex and _slotIndex. A reader that meets a fatal
 * problem calls fail() and returns false, and read() then drops the half-built data and returns
 * null. Lesser problems go through warn() or unsupported(), and reading goes on. Meshes that
 * borrow from a parent mesh are queued in _linkedMeshes while skins are read and joined to their
 * parents afterwards.
 */
#include "engine/skeleton/SkeletonJson.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "engine/2d/Triangulator.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/skeleton/AtlasAttachmentLoader.h"
#include "engine/skeleton/BoundingBoxAttachment.h"
#include "engine/skeleton/ClippingAttachment.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/PathAttachment.h"
#include "engine/skeleton/PointAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJsonValues.h"

namespace engine {
namespace skeleton {

using namespace jsonvalues;

// A mesh that names a parent instead of bringing its own geometry. It waits here until all skins
// are read, because the parent may stand in a skin that comes later in the file.
struct SkeletonJson::LinkedMesh {
    MeshAttachment* mesh;  // retained by its skin
    std::string parentSkin;
    // The slot of the linked mesh itself; the parent is looked up under the same slot, in the skin
    // parentSkin.
    int slotIndex;
    std::string parent;
};

namespace {

// Gives 0 to 15, or -1 for any other character, so the caller can tell a bad digit from a zero.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Deeper than any skeleton file goes: the parser recurses once per level.
constexpr int kMaxDepth = 1000;

// Builds the document from the parser's events and stops the parser at nesting deeper than
// kMaxDepth.
struct DepthLimitedHandler {
    explicit DepthLimitedHandler(rapidjson::Document& d) : document(d) {}
    bool Null() { return document.Null(); }
    bool Bool(bool b) { return document.Bool(b); }
    bool Int(int i) { return document.Int(i); }
    bool Uint(unsigned i) { return document.Uint(i); }
    bool Int64(int64_t i) { return document.Int64(i); }
    bool Uint64(uint64_t i) { return document.Uint64(i); }
    bool Double(double d) { return document.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return document.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return document.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return document.Key(s, n, copy); }
    // The depth check comes first, so a container that is too deep never reaches the document.
    // Returning false from a handler makes the reader stop with an error.
    bool StartObject() { return enter() && document.StartObject(); }
    bool EndObject(rapidjson::SizeType n) {
        --depth;
        return document.EndObject(n);
    }
    bool StartArray() { return enter() && document.StartArray(); }
    bool EndArray(rapidjson::SizeType n) {
        --depth;
        return document.EndArray(n);
    }
    bool enter() {
        // Objects and arrays count alike. Level 1000 still passes and level 1001 sets the flag,
        // which stays set because no more events follow; read() uses it to word the error.
        tooDeep = ++depth > kMaxDepth;
        return !tooDeep;
    }

    rapidjson::Document& document;
    int depth = 0;
    bool tooDeep = false;
};

}  // namespace


// Reads "rrggbb" or "rrggbbaa" in either letter case; without the last pair alpha stays 1.
// "ff8000" gives 255/255 = 1, 128/255 = about 0.502, 0 and alpha 1. On a bad length or digit it
// returns false and leaves out as it was.
bool parseSkeletonColor(const char* s, Color4F& out) {
    const size_t n = std::strlen(s);
    if (n != 8 && n != 6) return false;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < n; i += 2) {
        const int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color4F(c[0], c[1], c[2], c[3]);
    return true;
}

// The caller keeps its own reference to the loader; this one is given back in the destructor. A
// null loader is accepted here and reported by read().
SkeletonJson::SkeletonJson(AttachmentLoader* loader) : _loader(loader) { safeRetain(_loader); }

// The new loader starts with one reference, which this reader takes over, so a retain here would
// leak it.
SkeletonJson::SkeletonJson(Atlas* atlas) : _loader(new AtlasAttachmentLoader(atlas)) {}

SkeletonJson::~SkeletonJson() { safeRelease(_loader); }

// Puts the new reason in front, so an outer caller can add context to an inner failure: "bad
// colour" becomes "skin ..., attachment ... not read; bad colour". Returns false so that callers
// can report and leave in one statement.
bool SkeletonJson::fail(const std::string& why) {
    _error = _error.empty() ? why : why + "; " + _error;
    return false;
}

// Notes a part that was left out without failing the read. The text joins the end of _error and is
// also kept in _skipped, which read() logs on success.
void SkeletonJson::warn(const std::string& what) {
    _error += _error.empty() ? what : "; " + what;
    _skipped.push_back(what);
}

// Notes a feature once however often the file uses it, so a thousand keys of one kind do not flood
// the message or the log.
void SkeletonJson::unsupported(const std::string& feature) {
    if (std::find(_unsupported.begin(), _unsupported.end(), feature) != _unsupported.end()) return;
    _unsupported.push_back(feature);
    const std::string what = feature + " not supported, skipped";
    _error += _error.empty() ? what : "; " + what;
}

// Gives -1 for an unknown name. Only bones read so far are in the index, which readBones relies on
// to enforce the order of parents.
int SkeletonJson::boneIndex(const char* name) const {
    auto it = _boneIndex.find(std::string_view(name));
    return it == _boneIndex.end() ? -1 : it->second;
}

int SkeletonJson::slotIndex(const char* name) const {
    auto it = _slotIndex.find(std::string_view(name));
    return it == _slotIndex.end() ? -1 : it->second;
}

SkeletonData* SkeletonJson::readSkeletonDataFile(const std::string& path) {
    std::string text = FileUtils::getInstance()->getStringFromFile(path);
    // An empty file is treated like one that cannot be read, since both arrive as empty text.
    if (text.empty()) {
        _error = "cannot read skeleton file " + path;
        Log::print(LOG_WARN, "Skeleton", "%s", _error.c_str());
        return nullptr;
    }
    return read(text.data(), text.size(), path);
}

SkeletonData* SkeletonJson::readSkeletonData(const std::string& json) {
    return read(json.data(), json.size(), "skeleton text");
}

SkeletonData* SkeletonJson::read(const char* text, size_t length, const std::string& origin) {
    // Start afresh, so one reader can take several files in turn without names, messages or queued
    // meshes of the previous one leaking in.
    _error.clear();
    _linkedMeshes.clear();
    _unsupported.clear();
    _skipped.clear();
    _boneIndex.clear();
    _slotIndex.clear();
    _majorVersion = 0;
    // A leading byte-order mark is not JSON.
    if (length >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF) {
        text += 3;
        length -= 3;
    }
    // Parsed in place from a copy (strings point into it), refusing nesting deeper than any
    // skeleton needs before it can exhaust the stack.
    std::vector<char> buffer(text, text + length);
    // The in-place stream has no length and stops at the terminator. The buffer must outlive root,
    // whose strings are pointers into it.
    buffer.push_back('\0');
    rapidjson::Document root;
    rapidjson::ParseResult parsed;
    bool tooDeep = false;
    // Populate() hands its document to this function, which feeds it through the depth-limiting
    // handler, and takes over the built value only when the function returns true. After an error
    // root stays null, so parsed is looked at first.
    auto generate = [&](rapidjson::Document& document) {
        DepthLimitedHandler handler(document);
        rapidjson::InsituStringStream stream(buffer.data());
        rapidjson::Reader reader;
        parsed = reader.Parse<rapidjson::kParseInsituFlag>(stream, handler);
        tooDeep = handler.tooDeep;
        return !parsed.IsError();
    };
    root.Populate(generate);
    // The common way out on failure. Releasing data also drops its skins and their attachments, so
    // the queued linked meshes, which are plain pointers to some of these, are forgotten with it.
    auto failed = [&](SkeletonData* data) -> SkeletonData* {
        if (data) data->release();
        _linkedMeshes.clear();
        Log::print(LOG_WARN, "Skeleton", "%s not read: %s", origin.c_str(), _error.c_str());
        return nullptr;
    };
    if (parsed.IsError()) {
        fail("JSON error at byte " + std::to_string(parsed.Offset()) + ": " +
             (tooDeep ? "nested deeper than " + std::to_string(kMaxDepth) + " levels"
                      : std::string(rapidjson::GetParseError_En(parsed.Code()))));
        return failed(nullptr);
    }
    if (!root.IsObject()) {
        fail("the root is not an object");
        return failed(nullptr);
    }
    // Checked before any data is created, because the attachment readers call the loader without
    // testing it.
    if (!_loader) {
        fail("no attachment loader");
        return failed(nullptr);
    }

    // Its one reference goes to the caller on success and is released by failed() otherwise.
    auto* data = new SkeletonData();
    if (const Value* skeleton = member(root, "skeleton")) {
        data->_width = getFloat(*skeleton, "width", 0) * _scale;
        data->_height = getFloat(*skeleton, "height", 0) * _scale;
        // atoi stops at the first dot, so "3.8.99" gives 3. Without a version the number stays 0.
        if (const char* version = getString(*skeleton, "spine", nullptr)) _majorVersion = std::atoi(version);
    }
    // The order matters: slots name bones, constraints name bones and slots, skins need slots and
    // the number of bones, and linked meshes need all skins. The first reader to fail stops the
    // chain.
    if (!readBones(*data, member(root, "bones")) || !readSlots(*data, member(root, "slots")) ||
        !readConstraints(*data, root) || !readSkins(*data, member(root, "skins")) || !resolveLinkedMeshes(*data) ||
        !readEvents(*data, member(root, "events"))) {
        return failed(data);
    }
    // Animations come last, when the parts of the skeleton are in place. One that fails makes the
    // whole read fail.
    if (const Value* animations = member(root, "animations")) {
        if (animations->IsObject()) {
            for (auto a = animations->MemberBegin(); a != animations->MemberEnd(); ++a) {
                if (!readAnimation(*data, a->name.GetString(), a->value)) return failed(data);
            }
        }
    }
    // Logged one by one only on success; a failed read logs _error, which already holds the same
    // notes.
    for (const std::string& feature : _unsupported) {
        Log::print(LOG_WARN, "Skeleton", "%s: %s not supported, skipped", origin.c_str(), feature.c_str());
    }
    for (const std::string& what : _skipped) Log::print(LOG_WARN, "Skeleton", "%s: %s", origin.c_str(), what.c_str());
    return data;
}

// A file without "bones" is accepted and gives a skeleton without any. A bone that is listed takes
// its position in the array as its index.
bool SkeletonJson::readBones(SkeletonData& data, const Value* bones) {
    if (!bones) return true;
    if (!bones->IsArray()) return fail("\"bones\" is not an array");
    data._bones.reserve(bones->Size());
    for (const Value& b : bones->GetArray()) {
        const char* name = getString(b, "name", nullptr);
        if (!name) return fail("a bone has no name");
        if (boneIndex(name) >= 0) return fail(std::string("bone defined twice: ") + name);
        BoneData* parent = nullptr;
        if (const char* parentName = getString(b, "parent", nullptr)) {
            // The parent must already have been read. This keeps parents before their children in
            // the list and also rules out rings, since a bone is not yet in the index while its
            // own entry is read.
            const int p = boneIndex(parentName);
            if (p < 0) return fail(std::string("parent bone not found: ") + parentName);
            parent = data._bones[static_cast<size_t>(p)].get();
        }
        const int index = static_cast<int>(data._bones.size());
        auto bone = std::make_unique<BoneData>(index, name, parent);
        // _scale applies to lengths and positions only. Angles, scale factors and shear do not
        // depend on the unit and are kept as given.
        bone->length = getFloat(b, "length", 0) * _scale;
        bone->x = getFloat(b, "x", 0) * _scale;
        bone->y = getFloat(b, "y", 0) * _scale;
        bone->rotation = getFloat(b, "rotation", 0);
        bone->scaleX = getFloat(b, "scaleX", 1);
        bone->scaleY = getFloat(b, "scaleY", 1);
        bone->shearX = getFloat(b, "shearX", 0);
        bone->shearY = getFloat(b, "shearY", 0);
        bone->inheritRotation = getBool(b, "inheritRotation", true);
        bone->inheritScale = getBool(b, "inheritScale", true);
        // The two flags are one way to state what a bone inherits. With both false only
        // translation is left; with just one false the matching single restriction is chosen; with
        // neither the mode keeps its default.
        if (!bone->inheritRotation && !bone->inheritScale) bone->transformMode = TransformMode::OnlyTranslation;
        else if (!bone->inheritRotation) bone->transformMode = TransformMode::NoRotationOrReflection;
        else if (!bone->inheritScale) bone->transformMode = TransformMode::NoScale;
        // A named mode, under "transform" or else "inherit", overrides what the flags gave.
        const char* mode = getString(b, "transform", getString(b, "inherit", nullptr));
        if (mode) {
            static const struct { const char* name; TransformMode mode; } kModes[] = {
                {"normal", TransformMode::Normal},
                {"onlyTranslation", TransformMode::OnlyTranslation},
                {"noRotationOrReflection", TransformMode::NoRotationOrReflection},
                {"noScale", TransformMode::NoScale},
                {"noScaleOrReflection", TransformMode::NoScaleOrReflection},
            };
            bool known = false;
            for (const auto& m : kModes) {
                if (std::strcmp(m.name, mode) == 0) {
                    bone->transformMode = m.mode;
                    known = true;
                }
            }
            // An unknown mode does not fail the read: the bone keeps the mode that came from the
            // flags.
            if (!known) unsupported(std::string("bone transform mode ") + mode);
        }
        if (member(b, "flipX") || member(b, "flipY")) unsupported("bone flips");
        // The key is a view of the name stored in the bone, not a copy. The bone stays at its
        // address when its unique_ptr moves into the list on the next line, so the view remains
        // valid.
        _boneIndex.emplace(std::string_view(bone->name), index);
        data._bones.push_back(std::move(bone));
    }
    return true;
}

// Follows the pattern of readBones, but each slot must name a bone that exists, so the bones have
// to be read first.
bool SkeletonJson::readSlots(SkeletonData& data, const Value* slots) {
    if (!slots) return true;
    if (!slots->IsArray()) return fail("\"slots\" is not an array");
    data._slots.reserve(slots->Size());
    for (const Value& s : slots->GetArray()) {
        const char* name = getString(s, "name", nullptr);
        if (!name) return fail("a slot has no name");
        if (slotIndex(name) >= 0) return fail(std::string("slot defined twice: ") + name);
        const char* boneName = getString(s, "bone", nullptr);
        const int bone = boneName ? boneIndex(boneName) : -1;
        if (bone < 0) return fail(std::string("bone of slot ") + name + " not found");
        const int index = static_cast<int>(data._slots.size());
        auto slot = std::make_unique<SlotData>(index, name, data._bones[static_cast<size_t>(bone)].get());
        if (const char* color = getString(s, "color", nullptr)) {
            if (!parseSkeletonColor(color, slot->color)) return fail(std::string("bad colour of slot ") + name);
        }
        if (const char* dark = getString(s, "dark", nullptr)) {
            if (!parseSkeletonColor(dark, slot->darkColor)) return fail(std::string("bad dark colour of slot ") + name);
            // Alpha is forced to 1 even if the text had eight digits. hasDarkColor records that a
            // dark colour was given at all, since the colour value alone cannot tell.
            slot->darkColor.a = 1;
            slot->hasDarkColor = true;
        }
        // Kept as a name, because the skins that hold the attachments are read later.
        slot->attachmentName = getString(s, "attachment", "");
        // The "additive" flag only supplies the default, so an explicit "blend" wins over it.
        // Unlike an unknown bone transform mode, an unknown blend mode fails the read.
        const char* blend = getString(s, "blend", getBool(s, "additive", false) ? "additive" : "normal");
        if (std::strcmp(blend, "normal") == 0) slot->blendMode = BlendMode::Normal;
        else if (std::strcmp(blend, "additive") == 0) slot->blendMode = BlendMode::Additive;
        else if (std::strcmp(blend, "multiply") == 0) slot->blendMode = BlendMode::Multiply;
        else if (std::strcmp(blend, "screen") == 0) slot->blendMode = BlendMode::Screen;
        else return fail(std::string("unknown blend mode ") + blend + " of slot " + name);
        _slotIndex.emplace(std::string_view(slot->name), index);
        data._slots.push_back(std::move(slot));
    }
    return true;
}

// Appends the bones to out in the order listed. A missing or empty list and an unknown name are
// failures; what is the start of the message and tells which constraint it was.
bool SkeletonJson::readConstraintBones(SkeletonData& data, const Value& map, const char* what,
                                       std::vector<BoneData*>& out) {
    const Value* bones = member(map, "bones");
    if (!bones || !bones->IsArray() || bones->Empty()) return fail(std::string(what) + " has no bones");
    for (const Value& b : bones->GetArray()) {
        const int i = b.IsString() ? boneIndex(b.GetString()) : -1;
        if (i < 0) return fail(std::string(what) + ": bone not found");
        out.push_back(data._bones[static_cast<size_t>(i)].get());
    }
    return true;
}

bool SkeletonJson::readConstraints(SkeletonData& data, const Value& root) {
    // Older files give no "order": IK constraints first, then transform, then path, as listed.
    int order = 0;
    if (const Value* list = member(root, "ik")) {
        if (!list->IsArray()) return fail("\"ik\" is not an array");
        for (const Value& c : list->GetArray()) {
            const char* name = getString(c, "name", nullptr);
            if (!name) return fail("an IK constraint has no name");
            auto ik = std::make_unique<IkConstraintData>(name);
            // The counter moves on for each constraint, even one that brings its own "order",
            // because the argument is evaluated either way. Two IK constraints without "order" get
            // 0 and 1, and a transform constraint after them gets 2.
            ik->order = getInt(c, "order", order++);
            if (!readConstraintBones(data, c, ("IK constraint " + ik->name).c_str(), ik->bones)) return false;
            if (ik->bones.size() > 2) return fail("IK constraint " + ik->name + " has more than two bones");
            const char* target = getString(c, "target", "");
            const int t = boneIndex(target);
            if (t < 0) return fail("target of IK constraint " + ik->name + " not found");
            ik->target = data._bones[static_cast<size_t>(t)].get();
            // Stored as a sign, 1 or -1, instead of a flag.
            ik->bendDirection = getBool(c, "bendPositive", true) ? 1 : -1;
            ik->mix = getFloat(c, "mix", 1);
            // The constraint is still added and works without these settings; their use is only
            // reported.
            if (getBool(c, "stretch", false) || getBool(c, "compress", false) || getFloat(c, "softness", 0) != 0)
                unsupported("IK stretch, compress and softness");
            data._ikConstraints.push_back(std::move(ik));
        }
    }
    if (const Value* list = member(root, "transform")) {
        if (!list->IsArray()) return fail("\"transform\" is not an array");
        for (const Value& c : list->GetArray()) {
            const char* name = getString(c, "name", nullptr);
            if (!name) return fail("a transform constraint has no name");
            auto t = std::make_unique<TransformConstraintData>(name);
            t->order = getInt(c, "order", order++);
            if (!readConstraintBones(data, c, ("transform constraint " + t->name).c_str(), t->bones)) return false;
            const int target = boneIndex(getString(c, "target", ""));
            if (target < 0) return fail("target of transform constraint " + t->name + " not found");
            t->target = data._bones[static_cast<size_t>(target)].get();
            t->local = getBool(c, "local", false);
            t->relative = getBool(c, "relative", false);
            t->offsetRotation = getFloat(c, "rotation", 0);
            // Only the x and y offsets are distances, so only these take _scale.
            t->offsetX = getFloat(c, "x", 0) * _scale;
            t->offsetY = getFloat(c, "y", 0) * _scale;
            t->offsetScaleX = getFloat(c, "scaleX", 0);
            t->offsetScaleY = getFloat(c, "scaleY", 0);
            t->offsetShearY = getFloat(c, "shearY", 0);
            // Each mix may stand under two names. The first one wins, then the second, then full
            // strength.
            t->rotateMix = getFloat(c, "rotateMix", getFloat(c, "mixRotate", 1));
            t->translateMix = getFloat(c, "translateMix", getFloat(c, "mixX", 1));
            t->scaleMix = getFloat(c, "scaleMix", getFloat(c, "mixScaleX", 1));
            t->shearMix = getFloat(c, "shearMix", getFloat(c, "mixShearY", 1));
            // One mix serves both axes here. If the file gives mixX 0.5 and mixY 1, translateMix
            // is 0.5 for both and the difference is reported; a missing mixY defaults to the x
            // value and reports nothing.
            if (getFloat(c, "mixY", t->translateMix) != t->translateMix ||
                getFloat(c, "mixScaleY", t->scaleMix) != t->scaleMix)
                unsupported("separate x and y constraint mixes");
            data._transformConstraints.push_back(std::move(t));
        }
    }
    if (const Value* list = member(root, "path")) {
        if (!list->IsArray()) return fail("\"path\" is not an array");
        for (const Value& c : list->GetArray()) {
            const char* name = getString(c, "name", nullptr);
            if (!name) return fail("a path constraint has no name");
            auto p = std::make_unique<PathConstraintData>(name);
            p->order = getInt(c, "order", order++);
            if (!readConstraintBones(data, c, ("path constraint " + p->name).c_str(), p->bones)) return false;
            // A path constraint aims at a slot, not a bone, so the name is looked up among the
            // slots.
            const int target = slotIndex(getString(c, "target", ""));
            if (target < 0) return fail("target slot of path constraint " + p->name + " not found");
            p->target = data._slots[static_cast<size_t>(target)].get();
            const std::string position = getString(c, "positionMode", "percent");
            const std::string spacing = getString(c, "spacingMode", "length");
            const std::string rotate = getString(c, "rotateMode", "tangent");
            // "percent", "length" and "tangent" assign nothing and rely on the initial values of
            // PathConstraintData, so changing those would change what files with these modes mean.
            // An unknown mode is reported and keeps the initial value too.
            if (position == "fixed") p->positionMode = PositionMode::Fixed;
            else if (position != "percent") unsupported("path position mode " + position);
            if (spacing == "fixed") p->spacingMode = SpacingMode::Fixed;
            else if (spacing == "percent") p->spacingMode = SpacingMode::Percent;
            else if (spacing != "length") unsupported("path spacing mode " + spacing);
            if (rotate == "chain") p->rotateMode = RotateMode::Chain;
            else if (rotate == "chainScale") p->rotateMode = RotateMode::ChainScale;
            else if (rotate != "tangent") unsupported("path rotate mode " + rotate);
            p->offsetRotation = getFloat(c, "rotation", 0);
            p->position = getFloat(c, "position", 0);
            // Must follow the choice of mode: a fixed position is a distance and is scaled, a
            // percentage is not. With _scale 0.5, a fixed 100 becomes 50 while a percent position
            // of 0.25 stays 0.25. Spacing below follows the same rule.
            if (p->positionMode == PositionMode::Fixed) p->position *= _scale;
            p->spacing = getFloat(c, "spacing", 0);
            if (p->spacingMode != SpacingMode::Percent) p->spacing *= _scale;
            p->rotateMix = getFloat(c, "rotateMix", getFloat(c, "mixRotate", 1));
            p->translateMix = getFloat(c, "translateMix", getFloat(c, "mixX", 1));
            if (getFloat(c, "mixY", p->translateMix) != p->translateMix) unsupported("separate x and y constraint mixes");
            data._pathConstraints.push_back(std::move(p));
        }
    }
    for (const char* later : {"physics"}) {
        if (member(root, later)) unsupported(std::string(later) + " constraints");
    }
    return true;
}

// Accepts two layouts: an array of objects with "name" and "attachments", or an object whose keys
// are the skin names and whose values are the attachment maps.
bool SkeletonJson::readSkins(SkeletonData& data, const Value* skins) {
    if (!skins) return true;
    if (skins->IsArray()) {
        for (const Value& s : skins->GetArray()) {
            const char* name = getString(s, "name", nullptr);
            if (!name) return fail("a skin has no name");
            for (const char* part : {"bones", "ik", "transform", "path"}) {
                const Value* list = member(s, part);
                // Empty lists limit nothing and are not worth a report. A list with entries is
                // reported and the skin is read without that limit.
                if (list && list->IsArray() && !list->Empty()) unsupported("bones and constraints limited to a skin");
            }
            if (!readSkin(data, name, member(s, "attachments"))) return false;
        }
        return true;
    }
    if (!skins->IsObject()) return fail("\"skins\" is neither an object nor an array");
    for (auto s = skins->MemberBegin(); s != skins->MemberEnd(); ++s) {
        if (!readSkin(data, s->name.GetString(), &s->value)) return false;
    }
    return true;
}

bool SkeletonJson::readSkin(SkeletonData& data, const std::string& name, const Value* slots) {
    if (data.findSkin(name)) return fail("skin defined twice: " + name);
    // The skin joins the data before its attachments are read, so if one of them fails, releasing
    // the data frees the skin and what it already holds.
    data._skins.push_back(std::make_unique<Skin>(name));
    Skin* skin = data._skins.back().get();
    if (name == "default") data._defaultSkin = skin;
    // A skin without attachments is valid and stays in the list.
    if (!slots || !slots->IsObject()) return true;
    for (auto slotMap = slots->MemberBegin(); slotMap != slots->MemberEnd(); ++slotMap) {
        const char* slotName = slotMap->name.GetString();
        const int slot = slotIndex(slotName);
        // An unknown slot costs only its own attachments; a broken attachment in a known slot
        // fails the whole read.
        if (slot < 0) {
            warn("skin " + name + ": unknown slot " + slotName + " skipped");
            continue;
        }
        if (!slotMap->value.IsObject()) continue;
        for (auto entry = slotMap->value.MemberBegin(); entry != slotMap->value.MemberEnd(); ++entry) {
            const char* key = entry->name.GetString();
            // readAttachment returns null both for a failure and for a type left out on purpose.
            // This flag tells them apart, so it has to be reset before each call.
            _skipAttachment = false;
            Attachment* attachment = readAttachment(data, skin, slot, key, entry->value);
            if (!attachment && _skipAttachment) continue;
            if (!attachment) {
                return fail("skin " + name + ", slot " + slotName + ": attachment " + key + " not read");
            }
            // Filed under the key of the map, even when the attachment has a "name" of its own.
            // Linked meshes find their parent by this key.
            skin->addAttachment(slot, key, attachment);
            attachment->release();  // the skin holds it now
        }
    }
    return true;
}

// Tells the two layouts apart by size. Plain data has exactly two numbers per vertex; weighted
// data has at least five (a count and one group of four), so the sizes cannot coincide for a
// positive vertex count. Plain data leaves bones empty.
bool SkeletonJson::readVertices(SkeletonData& data, const Value& map, const char* what, int vertexCount,
                                std::vector<int>& bones, std::vector<float>& vertices) {
    std::vector<float> raw;
    bones.clear();
    vertices.clear();
    if (!getFloats(member(map, "vertices"), raw)) return fail(std::string(what) + ": no \"vertices\" array");
    if (static_cast<int>(raw.size()) == vertexCount * 2) {
        vertices = std::move(raw);
        if (_scale != 1) {
            for (float& v : vertices) v *= _scale;
        }
        return true;
    }
    // Weighted: per vertex a bone count, then (bone index, x, y, weight) per bone.
    const float boneCount = static_cast<float>(data._bones.size());
    size_t i = 0;
    bones.reserve(raw.size() / 4);
    vertices.reserve(raw.size() * 3 / 4);
    for (int v = 0; v < vertexCount; ++v) {
        if (i >= raw.size()) return fail(std::string(what) + ": too few weighted vertices");
        const float countValue = raw[i++];
        // Checked as floats before the cast, since casting an out-of-range float to int is
        // undefined. The negated form also refuses NaN. A count of 2 needs eight more numbers, so
        // the test keeps the inner loop inside raw.
        if (!(countValue >= 1 && countValue <= boneCount) ||
            i + static_cast<size_t>(countValue) * 4 > raw.size()) {
            return fail(std::string(what) + ": bad weights");
        }
        const int count = static_cast<int>(countValue);
        // The input is split in two: bones gets the count and the indices, vertices gets x, y and
        // weight per bone. With _scale 1, the numbers 2, 0, 10, 0, 0.75, 3, -5, 0, 0.25 give bones
        // 2, 0, 3 and vertices 10, 0, 0.75, -5, 0, 0.25.
        bones.push_back(count);
        for (int k = 0; k < count; ++k) {
            if (!(raw[i] >= 0 && raw[i] < boneCount)) return fail(std::string(what) + ": weight names a missing bone");
            bones.push_back(static_cast<int>(raw[i]));
            vertices.push_back(raw[i + 1] * _scale);
            vertices.push_back(raw[i + 2] * _scale);
            // A weight is a share, not a distance, so it is not scaled.
            vertices.push_back(raw[i + 3]);
            i += 4;
        }
    }
    // Numbers left over mean that the vertex count and the data disagree, so the vertices read so
    // far cannot be relied on.
    if (i != raw.size()) return fail(std::string(what) + ": vertices do not match the vertex count");
    return true;
}

// Creates one attachment through the loader and fills it in. The caller gets a reference that it
// must release. Null means either that fail() was called or that _skipAttachment is set. Once the
// loader has returned an object, each failing path has to release it before leaving.
Attachment* SkeletonJson::readAttachment(SkeletonData& data, Skin* skin, int slot, const char* key, const Value& map) {
    // Each name falls back to the one before: without "name" the key serves, and without "path"
    // the name does.
    const std::string name = getString(map, "name", key);
    const std::string path = getString(map, "path", name.c_str());
    const std::string type = getString(map, "type", "region");
    Color4F color(1, 1, 1, 1);
    if (const char* c = getString(map, "color", nullptr)) {
        if (!parseSkeletonColor(c, color)) {
            fail("bad colour");
            return nullptr;
        }
    }
    if (member(map, "sequence")) unsupported("attachment sequences");
    if (type == "regionsequence") {
        // The oldest files' flip-book regions: left out, the rest of the skin is read.
        unsupported("region sequence attachments");
        _skipAttachment = true;
        return nullptr;
    }

    if (type == "region") {
        RegionAttachment* region = _loader->newRegionAttachment(skin, name, path);
        if (!region) {
            fail(_loader->getError());
            return nullptr;
        }
        region->setX(getFloat(map, "x", 0) * _scale);
        region->setY(getFloat(map, "y", 0) * _scale);
        region->setScaleX(getFloat(map, "scaleX", 1));
        region->setScaleY(getFloat(map, "scaleY", 1));
        region->setRotation(getFloat(map, "rotation", 0));
        region->setWidth(getFloat(map, "width", 32) * _scale);
        region->setHeight(getFloat(map, "height", 32) * _scale);
        region->setColor(color);
        // Called last, so the loader sees the attachment with all its values set.
        _loader->configureAttachment(region);
        return region;
    }

    // The type names share one path because the data decides: "parent" makes a mesh linked, and
    // the size of "vertices" makes it weighted.
    if (type == "mesh" || type == "weightedmesh" || type == "skinnedmesh" || type == "linkedmesh" ||
        type == "weightedlinkedmesh") {
        MeshAttachment* mesh = _loader->newMeshAttachment(skin, name, path);
        if (!mesh) {
            fail(_loader->getError());
            return nullptr;
        }
        mesh->setColor(color);
        mesh->setWidth(getFloat(map, "width", 0) * _scale);
        mesh->setHeight(getFloat(map, "height", 0) * _scale);
        if (const char* parent = getString(map, "parent", nullptr)) {
            mesh->setInheritDeform(getBool(map, "deform", getBool(map, "timelines", true)));
            // Returned without geometry and not yet configured; resolveLinkedMeshes does the rest.
            // The queue holds no reference of its own: the mesh stays alive because readSkin hands
            // it to the skin.
            _linkedMeshes.push_back({mesh, getString(map, "skin", "default"), slot, parent});
            return mesh;
        }
        std::vector<float> uvs;
        std::vector<int> triangleIndices, edges, bones;
        std::vector<float> vertices;
        // The number of u, v pairs sets the vertex count that triangles and vertices are checked
        // against, so this comes first.
        if (!getFloats(member(map, "uvs"), uvs) || uvs.size() % 2 != 0 || uvs.empty()) {
            mesh->release();
            fail("mesh: bad \"uvs\"");
            return nullptr;
        }
        const int vertexCount = static_cast<int>(uvs.size() / 2);
        if (!getInts(member(map, "triangles"), triangleIndices) || triangleIndices.size() % 3 != 0) {
            mesh->release();
            fail("mesh: bad \"triangles\"");
            return nullptr;
        }
        std::vector<unsigned short> triangles;
        triangles.reserve(triangleIndices.size());
        for (int t : triangleIndices) {
            // Indices are stored as unsigned short, so 65535 is the highest that fits, even in a
            // mesh with more vertices.
            if (t < 0 || t >= vertexCount || t > 65535) {
                mesh->release();
                fail("mesh: a triangle names a missing vertex");
                return nullptr;
            }
            triangles.push_back(static_cast<unsigned short>(t));
        }
        if (!readVertices(data, map, "mesh", vertexCount, bones, vertices)) {
            mesh->release();
            return nullptr;
        }
        // The result is ignored because a mesh is usable without edges.
        getInts(member(map, "edges"), edges);
        mesh->setGeometry(std::move(bones), std::move(vertices), std::move(uvs), std::move(triangles),
                          getInt(map, "hull", 0), std::move(edges));
        _loader->configureAttachment(mesh);
        return mesh;
    }

    if (type == "boundingbox" || type == "path" || type == "clipping") {
        VertexAttachment* attachment = nullptr;
        if (type == "boundingbox") attachment = _loader->newBoundingBoxAttachment(skin, name);
        else if (type == "path") attachment = _loader->newPathAttachment(skin, name);
        else attachment = _loader->newClippingAttachment(skin, name);
        if (!attachment) {
            fail(_loader->getError());
            return nullptr;
        }
        const std::string what = type == "boundingbox" ? "bounding box" : type;
        std::vector<float> raw;
        // Read here only to size things up; readVertices reads the array again. Without
        // "vertexCount" half the length is taken, which is right for plain data, so weighted data
        // has to state its count.
        getFloats(member(map, "vertices"), raw);
        const int vertexCount = getInt(map, "vertexCount", static_cast<int>(raw.size() / 2));
        std::vector<int> bones;
        std::vector<float> vertices;
        const int least = type == "path" ? 2 : 3;
        // Both layouts take more than one number per vertex, so a count above the array's length
        // cannot be met. Refusing it here also keeps a huge count out of the doubling in
        // readVertices.
        if (vertexCount < least || static_cast<size_t>(vertexCount) > raw.size()) {
            attachment->release();
            fail(vertexCount < least ? what + ": fewer than " + std::to_string(least) + " vertices"
                                     : what + ": too few vertices");
            return nullptr;
        }
        if (!readVertices(data, map, what.c_str(), vertexCount, bones, vertices)) {
            attachment->release();
            return nullptr;
        }
        attachment->setVertices(std::move(bones), std::move(vertices), vertexCount);
        if (type == "path") {
            auto* p = static_cast<PathAttachment*>(attachment);
            p->setClosed(getBool(map, "closed", false));
            p->setConstantSpeed(getBool(map, "constantSpeed", true));
            std::vector<float> lengths;
            getFloats(member(map, "lengths"), lengths);
            // Lengths are distances along the path and have to shrink or grow with its vertices.
            for (float& l : lengths) l *= _scale;
            p->setLengths(std::move(lengths));
        } else if (type == "clipping") {
            if (const char* end = getString(map, "end", nullptr)) {
                const int endSlot = slotIndex(end);
                // A clipping attachment may leave "end" out, but a name that matches no slot fails
                // the read.
                if (endSlot < 0) {
                    attachment->release();
                    fail(std::string("end slot of clipping attachment not found: ") + end);
                    return nullptr;
                }
                static_cast<ClippingAttachment*>(attachment)->setEndSlot(data._slots[static_cast<size_t>(endSlot)].get());
            }
            // Only plain vertices form an outline that can be judged now; weighted ones depend on
            // the pose of their bones. A bad outline gives a warning and the attachment is kept.
            if (!attachment->isWeighted()) {
                const std::vector<float>& v = attachment->getVertices();
                std::vector<Vec2> outline;
                for (size_t i = 0; i + 1 < v.size(); i += 2) outline.emplace_back(v[i], v[i + 1]);
                const std::string why = Triangulator::checkOutline(outline);
                if (!why.empty()) warn("clipping polygon " + name + " clips nothing: " + why);
            }
        }
        _loader->configureAttachment(attachment);
        return attachment;
    }

    if (type == "point") {
        PointAttachment* point = _loader->newPointAttachment(skin, name);
        if (!point) {
            fail(_loader->getError());
            return nullptr;
        }
        point->x = getFloat(map, "x", 0) * _scale;
        point->y = getFloat(map, "y", 0) * _scale;
        point->rotation = getFloat(map, "rotation", 0);
        _loader->configureAttachment(point);
        return point;
    }

    // Unlike the region sequences above, a type not known at all fails the whole read.
    fail("unknown attachment type " + type);
    return nullptr;
}

bool SkeletonJson::resolveLinkedMeshes(SkeletonData& data) {
    // A parent may itself be a linked mesh: the chain is resolved from its root down. A mesh
    // that is its own parent, or a ring of parents, is refused (each would retain the next for ever).
    enum State { Pending, Visiting, Done };
    // Pending links are untouched, Visiting ones lie on the current walk, and Done ones have their
    // parent set.
    std::vector<State> states(_linkedMeshes.size(), Pending);
    std::unordered_map<const Attachment*, size_t> linkIndex;
    // Lets the walk recognise a parent that is itself a linked mesh and go on from its entry.
    for (size_t i = 0; i < _linkedMeshes.size(); ++i) linkIndex[_linkedMeshes[i].mesh] = i;
    std::vector<std::pair<size_t, MeshAttachment*>> chain;
    for (size_t first = 0; first < _linkedMeshes.size(); ++first) {
        chain.clear();
        size_t index = first;
        // Walk up the parents until a plain mesh or an already resolved one.
        while (states[index] != Done) {
            const LinkedMesh& link = _linkedMeshes[index];
            // Meeting an entry of the current walk again means a ring. If hat names cap and cap
            // names hat, the walk marks both and finds hat marked on its return.
            if (states[index] == Visiting) return fail("linked meshes form a cycle of parents at " + link.parent);
            states[index] = Visiting;
            Skin* skin = data.findSkin(link.parentSkin);
            if (!skin) return fail("skin of a linked mesh's parent not found: " + link.parentSkin);
            Attachment* parent = skin->getAttachment(link.slotIndex, link.parent);
            if (parent == link.mesh) return fail("a linked mesh is its own parent: " + link.parent);
            auto pending = parent ? linkIndex.find(parent) : linkIndex.end();
            // A parent that is in the queue is known to be a mesh. Any other must have a mesh
            // type, or the cast below would be wrong.
            if (!parent || (pending == linkIndex.end() && parent->getType() != AttachmentType::Mesh &&
                            parent->getType() != AttachmentType::WeightedMesh)) {
                return fail("parent mesh not found: " + link.parent);
            }
            chain.emplace_back(index, static_cast<MeshAttachment*>(parent));
            // A plain mesh ends the walk; a linked one is followed, and the loop stops there if it
            // is already Done.
            if (pending == linkIndex.end()) break;
            index = pending->second;
        }
        // Backwards, so a mesh is joined only after its parent has been. If hat names cap and cap
        // names a plain mesh, the chain holds hat, then cap; cap is joined first, then hat. The
        // configuring that readAttachment put off follows once the parent is set.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            MeshAttachment* mesh = _linkedMeshes[it->first].mesh;
            mesh->setParentMesh(it->second);
            _loader->configureAttachment(mesh);
            states[it->first] = Done;
        }
    }
    _linkedMeshes.clear();
    return true;
}

// Events are optional, and a value that is not an object is passed over instead of failing the
// read.
bool SkeletonJson::readEvents(SkeletonData& data, const Value* events) {
    if (!events || !events->IsObject()) return true;
    for (auto e = events->MemberBegin(); e != events->MemberEnd(); ++e) {
        auto event = std::make_unique<EventData>(e->name.GetString());
        event->intValue = getInt(e->value, "int", 0);
        event->floatValue = getFloat(e->value, "float", 0);
        if (const char* s = getString(e->value, "string", nullptr)) {
            event->stringValue = s;
            // Set apart from the text, so an event given an empty string differs from one given
            // none.
            event->hasStringValue = true;
        }
        // Only the sound is left out; the event itself is still added with its values.
        if (member(e->value, "audio")) unsupported("event sounds");
        data._events.push_back(std::move(event));
    }
    return true;
}

}  // namespace skeleton
}  // namespace engine
