#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <limits>

#include "engine/skeleton/BoundingBoxAttachment.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {
namespace skeleton {

namespace {
const unsigned short kQuadIndices[6] = {0, 1, 2, 2, 3, 0};

Color4F multiply(const Color4F& a, const Color4F& b) { return Color4F(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }
}  // namespace

Skeleton::Skeleton(SkeletonData* data) : _data(data) {
    safeRetain(_data);
    if (!_data) return;
    for (const auto& boneData : _data->getBones()) {
        Bone* parent = boneData->parent ? _bones[static_cast<size_t>(boneData->parent->index)] : nullptr;
        _boneStorage.push_back(std::make_unique<Bone>(*boneData, *this, parent));
        Bone* bone = _boneStorage.back().get();
        if (parent) parent->addChild(bone);
        _bones.push_back(bone);
    }
    for (const auto& slotData : _data->getSlots()) {
        _slotStorage.push_back(std::make_unique<Slot>(*slotData, *_bones[static_cast<size_t>(slotData->boneData->index)]));
        _slots.push_back(_slotStorage.back().get());
    }
    setToSetupPose();
    updateWorldTransform();
}

Skeleton::~Skeleton() {
    _slotStorage.clear();
    _boneStorage.clear();
    safeRelease(_data);
}

void Skeleton::updateWorldTransform() {
    for (Bone* bone : _bones) bone->updateWorldTransform();
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone* bone : _bones) bone->setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    _drawOrder = _slots;
    for (Slot* slot : _slots) slot->setToSetupPose();
}

Bone* Skeleton::findBone(const std::string& name) const {
    const int i = findBoneIndex(name);
    return i < 0 ? nullptr : _bones[static_cast<size_t>(i)];
}

int Skeleton::findBoneIndex(const std::string& name) const { return _data ? _data->findBoneIndex(name) : -1; }

Slot* Skeleton::findSlot(const std::string& name) const {
    const int i = findSlotIndex(name);
    return i < 0 ? nullptr : _slots[static_cast<size_t>(i)];
}

int Skeleton::findSlotIndex(const std::string& name) const { return _data ? _data->findSlotIndex(name) : -1; }

void Skeleton::setSkin(Skin* skin) {
    if (skin) {
        if (_skin) {
            skin->attachAll(*this, *_skin);
        } else {
            for (Slot* slot : _slots) {
                const std::string& name = slot->getData().attachmentName;
                if (name.empty()) continue;
                if (Attachment* a = skin->getAttachment(slot->getData().index, name)) slot->setAttachment(a);
            }
        }
    }
    _skin = skin;
}

bool Skeleton::setSkinByName(const char* name) {
    if (!name || !*name) {
        setSkin(nullptr);
        return true;
    }
    Skin* skin = _data ? _data->findSkin(name) : nullptr;
    if (!skin) return false;
    setSkin(skin);
    return true;
}

Attachment* Skeleton::getAttachment(int slotIndex, const std::string& attachmentName) const {
    if (_skin) {
        if (Attachment* a = _skin->getAttachment(slotIndex, attachmentName)) return a;
    }
    Skin* fallback = _data ? _data->getDefaultSkin() : nullptr;
    return fallback ? fallback->getAttachment(slotIndex, attachmentName) : nullptr;
}

Attachment* Skeleton::getAttachment(const std::string& slotName, const std::string& attachmentName) const {
    const int index = findSlotIndex(slotName);
    return index < 0 ? nullptr : getAttachment(index, attachmentName);
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    Slot* slot = findSlot(slotName);
    if (!slot) return false;
    if (attachmentName.empty()) {
        slot->setAttachment(nullptr);
        return true;
    }
    Attachment* a = getAttachment(slot->getData().index, attachmentName);
    if (!a) return false;
    slot->setAttachment(a);
    return true;
}

void Skeleton::computeWorldVertices(const Slot& slot, std::vector<float>& out) const {
    out.clear();
    Attachment* a = slot.getAttachment();
    if (!a) return;
    if (a->getType() == AttachmentType::Region) {
        out.resize(8);
        static_cast<RegionAttachment*>(a)->computeWorldVertices(slot.getBone(), out.data());
        return;
    }
    auto* v = static_cast<VertexAttachment*>(a);
    out.resize(static_cast<size_t>(v->getWorldVerticesLength()));
    v->computeWorldVertices(slot, out.data());
}

bool Skeleton::getBounds(Rect& out, bool includeBoundingBoxes) const {
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    bool any = false;
    for (const Slot* slot : _drawOrder) {
        const Attachment* a = slot->getAttachment();
        if (!a || (a->getType() == AttachmentType::BoundingBox && !includeBoundingBoxes)) continue;
        computeWorldVertices(*slot, _scratch);
        for (size_t i = 0; i + 1 < _scratch.size(); i += 2) {
            minX = std::min(minX, _scratch[i]);
            maxX = std::max(maxX, _scratch[i]);
            minY = std::min(minY, _scratch[i + 1]);
            maxY = std::max(maxY, _scratch[i + 1]);
            any = true;
        }
    }
    out = any ? Rect(minX, minY, maxX - minX, maxY - minY) : Rect::ZERO;
    return any;
}

void Skeleton::collectTriangles(std::vector<SlotTriangles>& out) const {
    size_t used = 0;
    for (const Slot* slot : _drawOrder) {
        Attachment* a = slot->getAttachment();
        if (!a || a->getType() == AttachmentType::BoundingBox) continue;
        if (used == out.size()) out.emplace_back();
        SlotTriangles& t = out[used++];
        t.slot = slot;
        t.blendMode = slot->getData().blendMode;
        computeWorldVertices(*slot, t.positions);
        t.uvs.clear();
        t.indices.clear();
        if (a->getType() == AttachmentType::Region) {
            auto* region = static_cast<RegionAttachment*>(a);
            t.texture = region->getTexture();
            t.color = multiply(multiply(color, slot->color), region->getColor());
            t.uvs.assign(region->getUVs(), region->getUVs() + 8);
            t.indices.assign(kQuadIndices, kQuadIndices + 6);
        } else {
            auto* mesh = static_cast<MeshAttachment*>(a);
            t.texture = mesh->getTexture();
            t.color = multiply(multiply(color, slot->color), mesh->getColor());
            t.uvs = mesh->getUVs();
            t.indices = mesh->getTriangles();
        }
    }
    out.resize(used);
}

}  // namespace skeleton
}  // namespace engine
