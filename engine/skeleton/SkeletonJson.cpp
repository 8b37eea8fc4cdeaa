#include "engine/skeleton/SkeletonJson.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/skeleton/AtlasAttachmentLoader.h"
#include "engine/skeleton/AttachmentTimeline.h"
#include "engine/skeleton/BoundingBoxAttachment.h"
#include "engine/skeleton/ColorTimeline.h"
#include "engine/skeleton/DrawOrderTimeline.h"
#include "engine/skeleton/EventTimeline.h"
#include "engine/skeleton/Json.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/RotateTimeline.h"
#include "engine/skeleton/ScaleTimeline.h"
#include "engine/skeleton/ShearTimeline.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/TranslateTimeline.h"

namespace engine {
namespace skeleton {

struct SkeletonJson::LinkedMesh {
    MeshAttachment* mesh;  // retained by its skin
    std::string parentSkin;
    int slotIndex;
    std::string parent;
};

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "rrggbbaa" or "rrggbb".
bool parseColor(const std::string& s, Color4F& out) {
    if (s.size() != 8 && s.size() != 6) return false;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < s.size(); i += 2) {
        const int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color4F(c[0], c[1], c[2], c[3]);
    return true;
}

bool readFloats(Json* array, std::vector<float>& out) {
    out.clear();
    if (!array || !array->isArray()) return false;
    for (Json* v = array->getChild(); v; v = v->getNext()) {
        if (!v->isNumber()) return false;
        out.push_back(v->getValueFloat());
    }
    return true;
}

bool readInts(Json* array, std::vector<int>& out) {
    out.clear();
    if (!array || !array->isArray()) return false;
    for (Json* v = array->getChild(); v; v = v->getNext()) {
        if (!v->isNumber()) return false;
        out.push_back(v->getValueInt());
    }
    return true;
}

// Keys of one timeline: an array of objects with rising "time".
bool keysInOrder(Json* keys, std::string& why) {
    if (!keys->isArray()) {
        why = "keys are not an array";
        return false;
    }
    float last = -1;
    for (Json* k = keys->getChild(); k; k = k->getNext()) {
        if (!k->isObject()) {
            why = "a key is not an object";
            return false;
        }
        const float t = k->getFloat("time", 0);
        if (t < last || t < 0) {
            why = "key times out of order";
            return false;
        }
        last = t;
    }
    return true;
}

}  // namespace

SkeletonJson::SkeletonJson(AttachmentLoader* loader) : _loader(loader) { safeRetain(_loader); }

SkeletonJson::SkeletonJson(Atlas* atlas) : _loader(new AtlasAttachmentLoader(atlas)) {}

SkeletonJson::~SkeletonJson() { safeRelease(_loader); }

bool SkeletonJson::fail(const std::string& why) {
    _error = _error.empty() ? why : why + "; " + _error;
    return false;
}

void SkeletonJson::warn(const std::string& what) { _error += _error.empty() ? what : "; " + what; }

SkeletonData* SkeletonJson::readSkeletonDataFile(const std::string& path) {
    std::string text = FileUtils::getInstance()->getStringFromFile(path);
    if (text.empty()) {
        _error = "cannot read skeleton file " + path;
        Log::print(LOG_WARN, "Skeleton", "%s", _error.c_str());
        return nullptr;
    }
    return read(text, path);
}

SkeletonData* SkeletonJson::readSkeletonData(const std::string& json) { return read(json, "skeleton text"); }

SkeletonData* SkeletonJson::read(const std::string& text, const std::string& origin) {
    _error.clear();
    _linkedMeshes.clear();
    Json::Error parseError;
    JsonPtr root(Json::parse(text, &parseError));
    auto failed = [&](SkeletonData* data) -> SkeletonData* {
        if (data) data->release();
        _linkedMeshes.clear();
        Log::print(LOG_WARN, "Skeleton", "%s not read: %s", origin.c_str(), _error.c_str());
        return nullptr;
    };
    if (!root) {
        fail("JSON error at byte " + std::to_string(parseError.offset) + ": " + parseError.message);
        return failed(nullptr);
    }
    if (!root->isObject()) {
        fail("the root is not an object");
        return failed(nullptr);
    }
    if (!_loader) {
        fail("no attachment loader");
        return failed(nullptr);
    }

    auto* data = new SkeletonData();
    if (Json* skeleton = root->getItem("skeleton")) {
        data->_width = skeleton->getFloat("width", 0) * _scale;
        data->_height = skeleton->getFloat("height", 0) * _scale;
    }
    if (!readBones(*data, root->getItem("bones")) || !readSlots(*data, root->getItem("slots")) ||
        !readSkins(*data, root->getItem("skins")) || !resolveLinkedMeshes(*data) ||
        !readEvents(*data, root->getItem("events"))) {
        return failed(data);
    }
    if (Json* animations = root->getItem("animations")) {
        for (Json* a = animations->getChild(); a; a = a->getNext()) {
            if (!readAnimation(*data, a)) return failed(data);
        }
    }
    return data;
}

bool SkeletonJson::readBones(SkeletonData& data, Json* bones) {
    if (!bones) return true;
    if (!bones->isArray()) return fail("\"bones\" is not an array");
    for (Json* b = bones->getChild(); b; b = b->getNext()) {
        const char* name = b->getString("name", nullptr);
        if (!name) return fail("a bone has no name");
        if (data.findBone(name)) return fail(std::string("bone defined twice: ") + name);
        BoneData* parent = nullptr;
        if (const char* parentName = b->getString("parent", nullptr)) {
            parent = data.findBone(parentName);
            if (!parent) return fail(std::string("parent bone not found: ") + parentName);
        }
        auto bone = std::make_unique<BoneData>(static_cast<int>(data._bones.size()), name, parent);
        bone->length = b->getFloat("length", 0) * _scale;
        bone->x = b->getFloat("x", 0) * _scale;
        bone->y = b->getFloat("y", 0) * _scale;
        bone->rotation = b->getFloat("rotation", 0);
        bone->scaleX = b->getFloat("scaleX", 1);
        bone->scaleY = b->getFloat("scaleY", 1);
        bone->shearX = b->getFloat("shearX", 0);
        bone->shearY = b->getFloat("shearY", 0);
        bone->inheritRotation = b->getBool("inheritRotation", true);
        bone->inheritScale = b->getBool("inheritScale", true);
        data._bones.push_back(std::move(bone));
    }
    return true;
}

bool SkeletonJson::readSlots(SkeletonData& data, Json* slots) {
    if (!slots) return true;
    if (!slots->isArray()) return fail("\"slots\" is not an array");
    for (Json* s = slots->getChild(); s; s = s->getNext()) {
        const char* name = s->getString("name", nullptr);
        if (!name) return fail("a slot has no name");
        if (data.findSlot(name)) return fail(std::string("slot defined twice: ") + name);
        const char* boneName = s->getString("bone", nullptr);
        BoneData* bone = boneName ? data.findBone(boneName) : nullptr;
        if (!bone) return fail(std::string("bone of slot ") + name + " not found");
        auto slot = std::make_unique<SlotData>(static_cast<int>(data._slots.size()), name, bone);
        if (const char* color = s->getString("color", nullptr)) {
            if (!parseColor(color, slot->color)) return fail(std::string("bad colour of slot ") + name);
        }
        slot->attachmentName = s->getString("attachment", "");
        const std::string blend = s->getString("blend", s->getBool("additive", false) ? "additive" : "normal");
        if (blend == "normal") slot->blendMode = BlendMode::Normal;
        else if (blend == "additive") slot->blendMode = BlendMode::Additive;
        else if (blend == "multiply") slot->blendMode = BlendMode::Multiply;
        else if (blend == "screen") slot->blendMode = BlendMode::Screen;
        else return fail("unknown blend mode " + blend + " of slot " + name);
        data._slots.push_back(std::move(slot));
    }
    return true;
}

bool SkeletonJson::readSkins(SkeletonData& data, Json* skins) {
    if (!skins) return true;
    if (skins->isArray()) {
        for (Json* s = skins->getChild(); s; s = s->getNext()) {
            const char* name = s->getString("name", nullptr);
            if (!name) return fail("a skin has no name");
            if (!readSkin(data, name, s->getItem("attachments"))) return false;
        }
        return true;
    }
    if (!skins->isObject()) return fail("\"skins\" is neither an object nor an array");
    for (Json* s = skins->getChild(); s; s = s->getNext()) {
        if (!readSkin(data, s->getName(), s)) return false;
    }
    return true;
}

bool SkeletonJson::readSkin(SkeletonData& data, const std::string& name, Json* slots) {
    if (data.findSkin(name)) return fail("skin defined twice: " + name);
    data._skins.push_back(std::make_unique<Skin>(name));
    Skin* skin = data._skins.back().get();
    if (name == "default") data._defaultSkin = skin;
    if (!slots) return true;
    for (Json* slotMap = slots->getChild(); slotMap; slotMap = slotMap->getNext()) {
        const int slotIndex = data.findSlotIndex(slotMap->getName());
        if (slotIndex < 0) {
            warn("skin " + name + ": unknown slot " + slotMap->getName() + " skipped");
            continue;
        }
        for (Json* entry = slotMap->getChild(); entry; entry = entry->getNext()) {
            Attachment* attachment = readAttachment(data, skin, slotIndex, entry);
            if (!attachment) return fail("skin " + name + ", slot " + slotMap->getName() + ": attachment " +
                                         entry->getName() + " not read");
            skin->addAttachment(slotIndex, entry->getName(), attachment);
            attachment->release();  // the skin holds it now
        }
    }
    return true;
}

bool SkeletonJson::readVertices(SkeletonData& data, Json* map, const char* what, int vertexCount,
                                std::vector<int>& bones, std::vector<float>& vertices) {
    std::vector<float> raw;
    bones.clear();
    vertices.clear();
    if (!readFloats(map->getItem("vertices"), raw)) return fail(std::string(what) + ": no \"vertices\" array");
    if (static_cast<int>(raw.size()) == vertexCount * 2) {
        vertices = std::move(raw);
        for (float& v : vertices) v *= _scale;
        return true;
    }
    // Weighted: per vertex a bone count, then (bone index, x, y, weight) per bone.
    const float boneCount = static_cast<float>(data._bones.size());
    size_t i = 0;
    for (int v = 0; v < vertexCount; ++v) {
        if (i >= raw.size()) return fail(std::string(what) + ": too few weighted vertices");
        const float countValue = raw[i++];
        if (!(countValue >= 1 && countValue <= boneCount) ||
            i + static_cast<size_t>(countValue) * 4 > raw.size()) {
            return fail(std::string(what) + ": bad weights");
        }
        const int count = static_cast<int>(countValue);
        bones.push_back(count);
        for (int k = 0; k < count; ++k) {
            if (!(raw[i] >= 0 && raw[i] < boneCount)) return fail(std::string(what) + ": weight names a missing bone");
            const int bone = static_cast<int>(raw[i]);
            bones.push_back(bone);
            vertices.push_back(raw[i + 1] * _scale);
            vertices.push_back(raw[i + 2] * _scale);
            vertices.push_back(raw[i + 3]);
            i += 4;
        }
    }
    if (i != raw.size()) return fail(std::string(what) + ": vertices do not match the vertex count");
    return true;
}

Attachment* SkeletonJson::readAttachment(SkeletonData& data, Skin* skin, int slotIndex, Json* map) {
    const std::string name = map->getString("name", map->getName().c_str());
    const std::string path = map->getString("path", name.c_str());
    const std::string type = map->getString("type", "region");
    Color4F color(1, 1, 1, 1);
    if (const char* c = map->getString("color", nullptr)) {
        if (!parseColor(c, color)) {
            fail("bad colour");
            return nullptr;
        }
    }

    if (type == "region") {
        RegionAttachment* region = _loader->newRegionAttachment(skin, name, path);
        if (!region) {
            fail(_loader->getError());
            return nullptr;
        }
        region->setX(map->getFloat("x", 0) * _scale);
        region->setY(map->getFloat("y", 0) * _scale);
        region->setScaleX(map->getFloat("scaleX", 1));
        region->setScaleY(map->getFloat("scaleY", 1));
        region->setRotation(map->getFloat("rotation", 0));
        region->setWidth(map->getFloat("width", 32) * _scale);
        region->setHeight(map->getFloat("height", 32) * _scale);
        region->setColor(color);
        _loader->configureAttachment(region);
        return region;
    }

    if (type == "mesh" || type == "weightedmesh" || type == "skinnedmesh" || type == "linkedmesh" ||
        type == "weightedlinkedmesh") {
        MeshAttachment* mesh = _loader->newMeshAttachment(skin, name, path);
        if (!mesh) {
            fail(_loader->getError());
            return nullptr;
        }
        mesh->setColor(color);
        mesh->setWidth(map->getFloat("width", 0) * _scale);
        mesh->setHeight(map->getFloat("height", 0) * _scale);
        if (const char* parent = map->getString("parent", nullptr)) {
            mesh->setInheritDeform(map->getBool("deform", true));
            _linkedMeshes.push_back({mesh, map->getString("skin", "default"), slotIndex, parent});
            return mesh;
        }
        std::vector<float> uvs;
        std::vector<int> triangleIndices, edges, bones;
        std::vector<float> vertices;
        if (!readFloats(map->getItem("uvs"), uvs) || uvs.size() % 2 != 0 || uvs.empty()) {
            mesh->release();
            fail("mesh: bad \"uvs\"");
            return nullptr;
        }
        const int vertexCount = static_cast<int>(uvs.size() / 2);
        if (!readInts(map->getItem("triangles"), triangleIndices) || triangleIndices.size() % 3 != 0) {
            mesh->release();
            fail("mesh: bad \"triangles\"");
            return nullptr;
        }
        std::vector<unsigned short> triangles;
        for (int t : triangleIndices) {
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
        if (Json* e = map->getItem("edges")) readInts(e, edges);
        mesh->setGeometry(std::move(bones), std::move(vertices), std::move(uvs), std::move(triangles),
                          map->getInt("hull", 0), std::move(edges));
        _loader->configureAttachment(mesh);
        return mesh;
    }

    if (type == "boundingbox") {
        BoundingBoxAttachment* box = _loader->newBoundingBoxAttachment(skin, name);
        if (!box) {
            fail(_loader->getError());
            return nullptr;
        }
        std::vector<float> raw;
        readFloats(map->getItem("vertices"), raw);
        const int vertexCount = map->getInt("vertexCount", static_cast<int>(raw.size() / 2));
        std::vector<int> bones;
        std::vector<float> vertices;
        if (vertexCount < 3 || static_cast<size_t>(vertexCount) > raw.size()) {
            box->release();
            fail(vertexCount < 3 ? "bounding box: fewer than 3 vertices" : "bounding box: too few vertices");
            return nullptr;
        }
        if (!readVertices(data, map, "bounding box", vertexCount, bones, vertices)) {
            box->release();
            return nullptr;
        }
        box->setVertices(std::move(bones), std::move(vertices), vertexCount);
        _loader->configureAttachment(box);
        return box;
    }

    fail("unknown attachment type " + type);
    return nullptr;
}

bool SkeletonJson::resolveLinkedMeshes(SkeletonData& data) {
    // A parent may itself be a linked mesh: the chain is resolved from its root down. A mesh
    // that is its own parent, or a ring of parents, is refused (each would retain the next for ever).
    enum State { Pending, Visiting, Done };
    std::vector<State> states(_linkedMeshes.size(), Pending);
    std::unordered_map<const Attachment*, size_t> linkIndex;
    for (size_t i = 0; i < _linkedMeshes.size(); ++i) linkIndex[_linkedMeshes[i].mesh] = i;
    std::vector<std::pair<size_t, MeshAttachment*>> chain;
    for (size_t first = 0; first < _linkedMeshes.size(); ++first) {
        chain.clear();
        size_t index = first;
        // Walk up the parents until a plain mesh or an already resolved one.
        while (states[index] != Done) {
            const LinkedMesh& link = _linkedMeshes[index];
            if (states[index] == Visiting) return fail("linked meshes form a cycle of parents at " + link.parent);
            states[index] = Visiting;
            Skin* skin = data.findSkin(link.parentSkin);
            if (!skin) return fail("skin of a linked mesh's parent not found: " + link.parentSkin);
            Attachment* parent = skin->getAttachment(link.slotIndex, link.parent);
            if (parent == link.mesh) return fail("a linked mesh is its own parent: " + link.parent);
            auto pending = parent ? linkIndex.find(parent) : linkIndex.end();
            if (!parent || (pending == linkIndex.end() && parent->getType() != AttachmentType::Mesh &&
                            parent->getType() != AttachmentType::WeightedMesh)) {
                return fail("parent mesh not found: " + link.parent);
            }
            chain.emplace_back(index, static_cast<MeshAttachment*>(parent));
            if (pending == linkIndex.end()) break;
            index = pending->second;
        }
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

bool SkeletonJson::readEvents(SkeletonData& data, Json* events) {
    if (!events) return true;
    for (Json* e = events->getChild(); e; e = e->getNext()) {
        auto event = std::make_unique<EventData>(e->getName());
        event->intValue = e->getInt("int", 0);
        event->floatValue = e->getFloat("float", 0);
        if (const char* s = e->getString("string", nullptr)) {
            event->stringValue = s;
            event->hasStringValue = true;
        }
        data._events.push_back(std::move(event));
    }
    return true;
}

bool SkeletonJson::readCurve(CurveTimeline& timeline, int frameIndex, Json* key) {
    Json* curve = key->getItem("curve");
    if (!curve) return true;
    if (curve->isString()) {
        if (curve->getValueString() == "stepped") timeline.setStepped(frameIndex);
        else if (curve->getValueString() == "linear") timeline.setLinear(frameIndex);
        else warn("unknown curve " + curve->getValueString() + " read as linear");
        return true;
    }
    std::vector<float> c;
    if (curve->isArray() && readFloats(curve, c) && c.size() == 4) {
        timeline.setCurve(frameIndex, c[0], c[1], c[2], c[3]);
        return true;
    }
    if (curve->isNumber()) {
        timeline.setCurve(frameIndex, curve->getValueFloat(), key->getFloat("c2", 0), key->getFloat("c3", 1),
                          key->getFloat("c4", 1));
        return true;
    }
    return fail("bad curve");
}

bool SkeletonJson::readAnimation(SkeletonData& data, Json* map) {
    const std::string name = map->getName();
    if (data.findAnimation(name)) return fail("animation defined twice: " + name);
    std::vector<std::unique_ptr<Timeline>> timelines;
    std::string why;
    auto badKeys = [&](const std::string& where) { return fail("animation " + name + ", " + where + ": " + why); };

    for (Json* section = map->getChild(); section; section = section->getNext()) {
        const std::string& kind = section->getName();
        if (kind == "bones") {
            for (Json* boneMap = section->getChild(); boneMap; boneMap = boneMap->getNext()) {
                const int boneIndex = data.findBoneIndex(boneMap->getName());
                if (boneIndex < 0) {
                    warn("animation " + name + ": unknown bone " + boneMap->getName() + " skipped");
                    continue;
                }
                for (Json* keys = boneMap->getChild(); keys; keys = keys->getNext()) {
                    const std::string& type = keys->getName();
                    if (type != "rotate" && type != "translate" && type != "scale" && type != "shear") {
                        warn("animation " + name + ": bone timeline " + type + " not supported, skipped");
                        continue;
                    }
                    if (!keysInOrder(keys, why)) return badKeys("bone " + boneMap->getName() + " " + type);
                    const int count = keys->getSize();
                    if (type == "rotate") {
                        auto t = std::make_unique<RotateTimeline>(count, boneIndex);
                        int i = 0;
                        for (Json* k = keys->getChild(); k; k = k->getNext(), ++i) {
                            t->setFrame(i, k->getFloat("time", 0), k->getFloat("angle", k->getFloat("value", 0)));
                            if (!readCurve(*t, i, k)) return false;
                        }
                        timelines.push_back(std::move(t));
                        continue;
                    }
                    std::unique_ptr<TranslateTimeline> t;
                    float def = 0, scale = 1;
                    if (type == "translate") {
                        t = std::make_unique<TranslateTimeline>(count, boneIndex);
                        scale = _scale;
                    } else if (type == "scale") {
                        t = std::make_unique<ScaleTimeline>(count, boneIndex);
                        def = 1;
                    } else {
                        t = std::make_unique<ShearTimeline>(count, boneIndex);
                    }
                    int i = 0;
                    for (Json* k = keys->getChild(); k; k = k->getNext(), ++i) {
                        t->setFrame(i, k->getFloat("time", 0), k->getFloat("x", def) * scale, k->getFloat("y", def) * scale);
                        if (!readCurve(*t, i, k)) return false;
                    }
                    timelines.push_back(std::move(t));
                }
            }
        } else if (kind == "slots") {
            for (Json* slotMap = section->getChild(); slotMap; slotMap = slotMap->getNext()) {
                const int slotIndex = data.findSlotIndex(slotMap->getName());
                if (slotIndex < 0) {
                    warn("animation " + name + ": unknown slot " + slotMap->getName() + " skipped");
                    continue;
                }
                for (Json* keys = slotMap->getChild(); keys; keys = keys->getNext()) {
                    const std::string& type = keys->getName();
                    if (type != "attachment" && type != "color") {
                        warn("animation " + name + ": slot timeline " + type + " not supported, skipped");
                        continue;
                    }
                    if (!keysInOrder(keys, why)) return badKeys("slot " + slotMap->getName() + " " + type);
                    const int count = keys->getSize();
                    int i = 0;
                    if (type == "attachment") {
                        auto t = std::make_unique<AttachmentTimeline>(count, slotIndex);
                        for (Json* k = keys->getChild(); k; k = k->getNext(), ++i) {
                            t->setFrame(i, k->getFloat("time", 0), k->getString("name", ""));
                        }
                        timelines.push_back(std::move(t));
                    } else {
                        auto t = std::make_unique<ColorTimeline>(count, slotIndex);
                        for (Json* k = keys->getChild(); k; k = k->getNext(), ++i) {
                            Color4F c(1, 1, 1, 1);
                            if (!parseColor(k->getString("color", "ffffffff"), c)) {
                                return fail("animation " + name + ": bad colour key");
                            }
                            t->setFrame(i, k->getFloat("time", 0), c.r, c.g, c.b, c.a);
                            if (!readCurve(*t, i, k)) return false;
                        }
                        timelines.push_back(std::move(t));
                    }
                }
            }
        } else if (kind == "drawOrder" || kind == "draworder") {
            if (!keysInOrder(section, why)) return badKeys("draw order");
            const int slotCount = static_cast<int>(data._slots.size());
            auto t = std::make_unique<DrawOrderTimeline>(section->getSize());
            int i = 0;
            for (Json* k = section->getChild(); k; k = k->getNext(), ++i) {
                std::vector<int> order;
                Json* offsets = k->getItem("offsets");
                if (offsets && offsets->getSize() > 0) {
                    order.assign(static_cast<size_t>(slotCount), -1);
                    std::vector<int> unchanged;
                    int original = 0;
                    for (Json* o = offsets->getChild(); o; o = o->getNext()) {
                        const int slotIndex = data.findSlotIndex(o->getString("slot", ""));
                        if (slotIndex < original) return fail("animation " + name + ": bad draw order offsets");
                        while (original != slotIndex) unchanged.push_back(original++);
                        const long long target = static_cast<long long>(original) + o->getInt("offset", 0);
                        if (target < 0 || target >= slotCount || order[static_cast<size_t>(target)] != -1) {
                            return fail("animation " + name + ": draw order offset out of range");
                        }
                        order[static_cast<size_t>(target)] = original++;
                    }
                    while (original < slotCount) unchanged.push_back(original++);
                    for (int j = slotCount - 1; j >= 0; --j) {
                        if (order[static_cast<size_t>(j)] != -1) continue;
                        order[static_cast<size_t>(j)] = unchanged.back();
                        unchanged.pop_back();
                    }
                }
                t->setFrame(i, k->getFloat("time", 0), std::move(order));
            }
            timelines.push_back(std::move(t));
        } else if (kind == "events") {
            if (!keysInOrder(section, why)) return badKeys("events");
            auto t = std::make_unique<EventTimeline>(section->getSize());
            int i = 0;
            for (Json* k = section->getChild(); k; k = k->getNext()) {
                const EventData* eventData = data.findEvent(k->getString("name", ""));
                if (!eventData) {
                    warn("animation " + name + ": unknown event " + k->getString("name", "") + " skipped");
                    continue;
                }
                auto event = std::make_unique<Event>(eventData, k->getFloat("time", 0));
                event->intValue = k->getInt("int", eventData->intValue);
                event->floatValue = k->getFloat("float", eventData->floatValue);
                if (const char* s = k->getString("string", nullptr)) {
                    event->stringValue = s;
                    event->hasStringValue = true;
                } else {
                    event->stringValue = eventData->stringValue;
                    event->hasStringValue = eventData->hasStringValue;
                }
                t->setFrame(i++, std::move(event));
            }
            if (i < t->getFrameCount()) {
                // Some keys were skipped: rebuild without the empty tail.
                auto compact = std::make_unique<EventTimeline>(i);
                for (int j = 0; j < i; ++j) {
                    const Event* e = t->getEvent(j);
                    auto copy = std::make_unique<Event>(*e);
                    compact->setFrame(j, std::move(copy));
                }
                t = std::move(compact);
            }
            if (t->getFrameCount() > 0) timelines.push_back(std::move(t));
        } else {
            warn("animation " + name + ": " + kind + " timelines not supported, skipped");
        }
    }

    float duration = 0;
    for (const auto& t : timelines) duration = std::max(duration, t->getLastFrameTime());
    data._animations.push_back(std::make_unique<Animation>(name, std::move(timelines), duration));
    return true;
}

}  // namespace skeleton
}  // namespace engine
