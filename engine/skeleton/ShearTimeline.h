#pragma once
#include "engine/skeleton/TranslateTimeline.h"

namespace engine {
namespace skeleton {

// Keys of a bone's shear (degrees, added to the setup shear).
class ShearTimeline : public TranslateTimeline {
public:
    ShearTimeline(int frameCount, int boneIndex) : TranslateTimeline(TimelineType::Shear, frameCount, boneIndex) {}

protected:
    void blend(Bone& bone, float x, float y, float alphaX, float alphaY) const override;
};

}  // namespace skeleton
}  // namespace engine
