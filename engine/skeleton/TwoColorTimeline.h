#pragma once
#include <vector>

#include "engine/skeleton/CurveTimeline.h"

namespace engine {
namespace skeleton {

// Keys of a slot's two tint colours: light r, g, b, a and dark r, g, b (0..1).
class TwoColorTimeline : public CurveTimeline {
public:
    TwoColorTimeline(int frameCount, int index);
    int getIndex() const { return _index; }
    void setFrame(int frameIndex, float time, const float* light, const float* dark);
    const std::vector<float>& getFrames() const { return _frames; }
    // False: the light colour's alpha is left alone (files that key only the colours).
    void setKeysAlpha(bool keysAlpha) { _keysAlpha = keysAlpha; }

    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events,
               float alpha) const override;
    float getLastFrameTime() const override { return _frames.empty() ? 0 : _frames[_frames.size() - 8]; }

private:
    int _index;
    bool _keysAlpha = true;
    std::vector<float> _frames;
};

}  // namespace skeleton
}  // namespace engine
