#pragma once
#include <vector>

namespace engine {
namespace skeleton {

class Bone;
class Skeleton;
struct TransformConstraintData;

// A transform constraint of a posed skeleton: its bones take on the target's rotation,
// position, scale and shear by the mixes. Owned by its skeleton.
class TransformConstraint {
public:
    TransformConstraint(const TransformConstraintData& data, Skeleton& skeleton);
    TransformConstraint(const TransformConstraint&) = delete;
    TransformConstraint& operator=(const TransformConstraint&) = delete;

    const TransformConstraintData& getData() const { return _data; }
    const std::vector<Bone*>& getBones() const { return _bones; }
    Bone* getTarget() const { return _target; }

    void setToSetupPose();
    // Changes the bones' world transforms (the bones and the target must be up to date).
    void update();

    // Animated mixes (0..1); the setup pose restores them from the data.
    float rotateMix = 1, translateMix = 1, scaleMix = 1, shearMix = 1;

private:
    void applyAbsoluteWorld();
    void applyRelativeWorld();
    void applyLocal(bool relative);

    const TransformConstraintData& _data;
    std::vector<Bone*> _bones;
    Bone* _target = nullptr;
};

}  // namespace skeleton
}  // namespace engine
