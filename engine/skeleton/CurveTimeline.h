#pragma once
#include "engine/skeleton/Timeline.h"

namespace engine {
namespace skeleton {

// A timeline whose keys are interpolated towards the next key: linearly, not at all (stepped),
// or along a cubic Bezier curve from (0, 0) to (1, 1) with two control points.
class CurveTimeline : public Timeline {
public:
    int getFrameCount() const override { return _frameCount; }

    // The curve from key `frameIndex` to the next one.
    void setLinear(int frameIndex);
    void setStepped(int frameIndex);
    // Control points with x in 0..1 (clamped): time goes from 0 to 1 along x, the value along y.
    void setCurve(int frameIndex, float cx1, float cy1, float cx2, float cy2);
    // Eased share (0..1) of the way to the next key for a share `percent` of the time.
    float getCurvePercent(int frameIndex, float percent) const;

protected:
    CurveTimeline(TimelineType type, int frameCount);
    // The keyed values at `time` in `frames` (time then `stride` - 1 values per key) into `out`;
    // false before the first key. `previous`, when given, gets the index of the key at or before `time`.
    bool valuesAt(const std::vector<float>& frames, int stride, float time, float* out, int* previous = nullptr) const;

private:
    enum Kind { LINEAR = 0, STEPPED = 1, BEZIER = 2 };
    int _frameCount;
    std::vector<float> _curves;  // per key: kind, cx1, cy1, cx2, cy2
};

}  // namespace skeleton
}  // namespace engine
