#pragma once
#include <string>
#include <vector>

namespace engine {
namespace skeleton {

struct BoneData;

// Setup of a transform constraint: bones take on the target bone's rotation, position, scale
// and shear by the mixes (0..1), plus the offsets. Owned by the skeleton data.
struct TransformConstraintData {
    explicit TransformConstraintData(std::string name_) : name(std::move(name_)) {}

    std::string name;
    int order = 0;
    std::vector<BoneData*> bones;
    BoneData* target = nullptr;
    float rotateMix = 1, translateMix = 1, scaleMix = 1, shearMix = 1;
    // Degrees, skeleton units (in the target's space), scale added, degrees.
    float offsetRotation = 0, offsetX = 0, offsetY = 0, offsetScaleX = 0, offsetScaleY = 0, offsetShearY = 0;
    bool local = false;     // work on the local pose instead of world transforms
    bool relative = false;  // add the target's transform instead of copying it
};

}  // namespace skeleton
}  // namespace engine
