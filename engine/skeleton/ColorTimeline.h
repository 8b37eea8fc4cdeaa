#pragma once
#include "engine/skeleton/CurveTimeline.h"

namespace engine {
namespace skeleton {

// Keys of a slot's colour (r, g, b, a in 0..1).
class ColorTimeline : public CurveTimeline {
public:
    ColorTimeline(int frameCount, int slotIndex);
    int getSlotIndex() const { return _slotIndex; }
    void setFrame(int frameIndex, float time, float r, float g, float b, float a);
    const std::vector<float>& getFrames() const { return _frames; }  // time, r, g, b, a per key
    // Which of the colour and the alpha the timeline sets (both by default).
    void setChannels(bool rgb, bool alpha) {
        _rgb = rgb;
        _alpha = alpha;
    }

    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events,
               float alpha) const override;
    float getLastFrameTime() const override;

private:
    int _slotIndex;
    bool _rgb = true, _alpha = true;
    std::vector<float> _frames;
};

}  // namespace skeleton
}  // namespace engine
