#pragma once
#include "engine/skeleton/CurveTimeline.h"

namespace engine {
namespace skeleton {

// Keys of a bone's rotation (degrees, added to the setup rotation); turns the short way.
class RotateTimeline : public CurveTimeline {
public:
    RotateTimeline(int frameCount, int boneIndex);
    int getBoneIndex() const { return _boneIndex; }
    void setFrame(int frameIndex, float time, float angle);
    const std::vector<float>& getFrames() const { return _frames; }  // time, angle per key

    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events,
               float alpha) const override;
    float getLastFrameTime() const override;

private:
    int _boneIndex;
    std::vector<float> _frames;
};

}  // namespace skeleton
}  // namespace engine
