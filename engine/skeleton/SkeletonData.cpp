/*
 * Looks up the parts of a skeleton by name with linear scans, so a caller that needs a part often
 * does better to keep the result. The pointer finders for bones, slots and events use the same
 * search as the index finders and turn -1 into null. The pointers stay owned by the SkeletonData.
 */
#include "engine/skeleton/SkeletonData.h"

namespace engine {
namespace skeleton {

namespace {
// Needs items with a name field. The first match wins if a name occurs twice; -1 means no match,
// also for an empty list.
template <class T>
int indexByName(const std::vector<std::unique_ptr<T>>& items, const std::string& name) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->name == name) return static_cast<int>(i);
    }
    return -1;
}
}  // namespace

BoneData* SkeletonData::findBone(const std::string& name) const {
    const int i = indexByName(_bones, name);
    return i < 0 ? nullptr : _bones[static_cast<size_t>(i)].get();
}

int SkeletonData::findBoneIndex(const std::string& name) const { return indexByName(_bones, name); }

SlotData* SkeletonData::findSlot(const std::string& name) const {
    const int i = indexByName(_slots, name);
    return i < 0 ? nullptr : _slots[static_cast<size_t>(i)].get();
}

int SkeletonData::findSlotIndex(const std::string& name) const { return indexByName(_slots, name); }

EventData* SkeletonData::findEvent(const std::string& name) const {
    const int i = indexByName(_events, name);
    return i < 0 ? nullptr : _events[static_cast<size_t>(i)].get();
}

// Skins give their name through getName(), not a field, so indexByName cannot serve here or in
// findAnimation.
Skin* SkeletonData::findSkin(const std::string& name) const {
    for (const auto& s : _skins) {
        if (s->getName() == name) return s.get();
    }
    return nullptr;
}

Animation* SkeletonData::findAnimation(const std::string& name) const {
    for (const auto& a : _animations) {
        if (a->getName() == name) return a.get();
    }
    return nullptr;
}

int SkeletonData::findIkConstraintIndex(const std::string& name) const { return indexByName(_ikConstraints, name); }

int SkeletonData::findTransformConstraintIndex(const std::string& name) const {
    return indexByName(_transformConstraints, name);
}

int SkeletonData::findPathConstraintIndex(const std::string& name) const { return indexByName(_pathConstraints, name); }

}  // namespace skeleton
}  // namespace engine
