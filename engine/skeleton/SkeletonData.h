#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/BoneData.h"
#include "engine/skeleton/EventData.h"
#include "engine/skeleton/IkConstraintData.h"
#include "engine/skeleton/PathConstraintData.h"
#include "engine/skeleton/Skin.h"
#include "engine/skeleton/SlotData.h"
#include "engine/skeleton/TransformConstraintData.h"

namespace engine {
namespace skeleton {

// A parsed skeleton file: bones (parents first), slots (in setup drawing order), skins, events
// and animations. Immutable once read, so skeletons on any thread may share it.
class SkeletonData : public Ref {
public:
    // An empty skeleton with one reference, owned by the caller (the skeleton reader fills it).
    SkeletonData() = default;
    ~SkeletonData() override = default;

    const std::vector<std::unique_ptr<BoneData>>& getBones() const { return _bones; }
    const std::vector<std::unique_ptr<SlotData>>& getSlots() const { return _slots; }
    const std::vector<std::unique_ptr<Skin>>& getSkins() const { return _skins; }
    const std::vector<std::unique_ptr<EventData>>& getEvents() const { return _events; }
    const std::vector<std::unique_ptr<Animation>>& getAnimations() const { return _animations; }
    const std::vector<std::unique_ptr<IkConstraintData>>& getIkConstraints() const { return _ikConstraints; }
    const std::vector<std::unique_ptr<TransformConstraintData>>& getTransformConstraints() const {
        return _transformConstraints;
    }
    const std::vector<std::unique_ptr<PathConstraintData>>& getPathConstraints() const { return _pathConstraints; }
    // The skin named "default", or null.
    Skin* getDefaultSkin() const { return _defaultSkin; }

    BoneData* findBone(const std::string& name) const;
    int findBoneIndex(const std::string& name) const;
    SlotData* findSlot(const std::string& name) const;
    int findSlotIndex(const std::string& name) const;
    Skin* findSkin(const std::string& name) const;
    EventData* findEvent(const std::string& name) const;
    Animation* findAnimation(const std::string& name) const;
    int findIkConstraintIndex(const std::string& name) const;
    int findTransformConstraintIndex(const std::string& name) const;
    int findPathConstraintIndex(const std::string& name) const;

    // Size of the setup pose's box as the editor saved it (skeleton units; 0 when not given).
    float getWidth() const { return _width; }
    float getHeight() const { return _height; }

private:
    friend class SkeletonJson;

    std::vector<std::unique_ptr<BoneData>> _bones;
    std::vector<std::unique_ptr<SlotData>> _slots;
    std::vector<std::unique_ptr<Skin>> _skins;
    Skin* _defaultSkin = nullptr;
    std::vector<std::unique_ptr<EventData>> _events;
    std::vector<std::unique_ptr<Animation>> _animations;
    std::vector<std::unique_ptr<IkConstraintData>> _ikConstraints;
    std::vector<std::unique_ptr<TransformConstraintData>> _transformConstraints;
    std::vector<std::unique_ptr<PathConstraintData>> _pathConstraints;
    float _width = 0, _height = 0;
};

}  // namespace skeleton
}  // namespace engine
