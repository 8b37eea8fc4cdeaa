#pragma once
#include "engine/skeleton/TranslateTimeline.h"

namespace engine {
namespace skeleton {

// Keys of a bone's scale (multiplying the setup scale).
class ScaleTimeline : public TranslateTimeline {
public:
    ScaleTimeline(int frameCount, int boneIndex) : TranslateTimeline(TimelineType::Scale, frameCount, boneIndex) {}

protected:
    void blend(Bone& bone, float x, float y, float alphaX, float alphaY) const override;
};

}  // namespace skeleton
}  // namespace engine
