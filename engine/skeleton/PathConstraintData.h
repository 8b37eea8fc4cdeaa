#pragma once
#include <string>
#include <vector>

namespace engine {
namespace skeleton {

struct BoneData;
struct SlotData;

enum class PositionMode { Fixed, Percent };
enum class SpacingMode { Length, Fixed, Percent };
enum class RotateMode { Tangent, Chain, ChainScale };

// Setup of a path constraint: bones placed one after another along the path attachment shown
// in the target slot. Owned by the skeleton data.
struct PathConstraintData {
    explicit PathConstraintData(std::string name_) : name(std::move(name_)) {}

    std::string name;
    int order = 0;
    std::vector<BoneData*> bones;
    SlotData* target = nullptr;
    PositionMode positionMode = PositionMode::Percent;
    SpacingMode spacingMode = SpacingMode::Length;
    RotateMode rotateMode = RotateMode::Tangent;
    float offsetRotation = 0;  // degrees
    // Where the first bone sits: skeleton units along the path (fixed) or a share of its length.
    float position = 0;
    // Gap between bones: added to each bone's length (length), skeleton units (fixed) or a share
    // of the path's length (percent).
    float spacing = 0;
    float rotateMix = 1, translateMix = 1;
};

}  // namespace skeleton
}  // namespace engine
