#pragma once
#include <string>
#include <vector>

namespace engine {
namespace skeleton {

struct BoneData;

// Setup of an inverse-kinematics constraint: one or two bones turned so that the chain's end
// reaches the target bone. Owned by the skeleton data.
struct IkConstraintData {
    explicit IkConstraintData(std::string name_) : name(std::move(name_)) {}

    std::string name;
    int order = 0;                 // place among all constraints in the update
    std::vector<BoneData*> bones;  // parent first; one or two
    BoneData* target = nullptr;
    int bendDirection = 1;  // 1: the joint bends counter-clockwise, -1: clockwise
    float mix = 1;          // 0 keeps the pose, 1 reaches the target
};

}  // namespace skeleton
}  // namespace engine
