#pragma once
#include <vector>

namespace engine {
namespace skeleton {

class Bone;
class Skeleton;
struct IkConstraintData;

// An inverse-kinematics constraint of a posed skeleton: turns its one or two bones so that the
// end of the chain points at (or reaches) the target bone. Owned by its skeleton.
class IkConstraint {
public:
    IkConstraint(const IkConstraintData& data, Skeleton& skeleton);
    IkConstraint(const IkConstraint&) = delete;
    IkConstraint& operator=(const IkConstraint&) = delete;

    const IkConstraintData& getData() const { return _data; }
    const std::vector<Bone*>& getBones() const { return _bones; }
    Bone* getTarget() const { return _target; }

    void setToSetupPose();
    // Turns the bones (their parents and the target must be up to date).
    void update();

    // Turns `bone` so that its x axis points at the target (skeleton space), by `alpha` (0..1).
    static void apply(Bone& bone, float targetX, float targetY, float alpha);
    // Turns `parent` and `child` so that the child's end reaches the target, the joint bending
    // counter-clockwise for `bendDirection` 1 and clockwise for -1.
    static void apply(Bone& parent, Bone& child, float targetX, float targetY, int bendDirection, float alpha);

    // Animated values; the setup pose restores them from the data.
    float mix = 1;
    int bendDirection = 1;

private:
    const IkConstraintData& _data;
    std::vector<Bone*> _bones;
    Bone* _target = nullptr;
};

}  // namespace skeleton
}  // namespace engine
