#pragma once
#include "engine/skeleton/CurveTimeline.h"

namespace engine {
namespace skeleton {

class Bone;

// Keys of a bone's position (skeleton units, added to the setup position). Also the key layout
// of the scale and shear timelines.
class TranslateTimeline : public CurveTimeline {
public:
    TranslateTimeline(int frameCount, int boneIndex);
    int getBoneIndex() const { return _boneIndex; }
    void setFrame(int frameIndex, float time, float x, float y);
    const std::vector<float>& getFrames() const { return _frames; }  // time, x, y per key
    // Which of x and y the timeline sets (both by default; files that key one axis alone).
    void setChannels(bool x, bool y) {
        _x = x;
        _y = y;
    }

    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events,
               float alpha) const override;
    float getLastFrameTime() const override;

protected:
    TranslateTimeline(TimelineType type, int frameCount, int boneIndex);
    // The keyed (x, y) at `time`; false before the first key.
    bool valueAt(float time, float& x, float& y) const;
    // Blends the keyed value into the bone, x by `alphaX` and y by `alphaY`.
    virtual void blend(Bone& bone, float x, float y, float alphaX, float alphaY) const;

private:
    int _boneIndex;
    bool _x = true, _y = true;
    std::vector<float> _frames;
};

}  // namespace skeleton
}  // namespace engine
