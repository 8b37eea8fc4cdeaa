/*
 * Stores one easing curve per key and turns a share of elapsed time into a share of the value
 * change. valuesAt serves timelines with flat key arrays: it finds the surrounding keys, asks
 * getCurvePercent for the eased share and interpolates each value. Curves start zeroed, which is
 * the linear kind, so only other kinds need setting.
 */
#include "engine/skeleton/CurveTimeline.h"

#include <algorithm>

namespace engine {
namespace skeleton {

namespace {
constexpr int kStride = 5;

// One coordinate of the curve; the start point 0 drops out of the sum and the end point 1 leaves t
// cubed.
float bezier(float t, float p1, float p2) {
    const float u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}
}  // namespace

CurveTimeline::CurveTimeline(TimelineType type, int frameCount)
    : Timeline(type), _frameCount(std::max(frameCount, 0)), _curves(static_cast<size_t>(_frameCount) * kStride, 0.0f) {}

void CurveTimeline::setLinear(int frameIndex) {
    if (frameIndex < 0 || frameIndex >= _frameCount) return;
    _curves[static_cast<size_t>(frameIndex * kStride)] = LINEAR;
}

void CurveTimeline::setStepped(int frameIndex) {
    if (frameIndex < 0 || frameIndex >= _frameCount) return;
    _curves[static_cast<size_t>(frameIndex * kStride)] = STEPPED;
}

void CurveTimeline::setCurve(int frameIndex, float cx1, float cy1, float cx2, float cy2) {
    if (frameIndex < 0 || frameIndex >= _frameCount) return;
    float* c = &_curves[static_cast<size_t>(frameIndex * kStride)];
    c[0] = BEZIER;
    // Only x is clamped, to keep time from running backwards; y may leave 0..1, so the eased share
    // can overshoot.
    c[1] = std::clamp(cx1, 0.0f, 1.0f);
    c[2] = cy1;
    c[3] = std::clamp(cx2, 0.0f, 1.0f);
    c[4] = cy2;
}

float CurveTimeline::getCurvePercent(int frameIndex, float percent) const {
    percent = std::clamp(percent, 0.0f, 1.0f);
    if (frameIndex < 0 || frameIndex >= _frameCount) return percent;
    const float* c = &_curves[static_cast<size_t>(frameIndex * kStride)];
    if (c[0] == LINEAR) return percent;
    // A share of 0 holds this key's value until the next key takes over.
    if (c[0] == STEPPED) return 0;
    // x(t) rises monotonically with clamped control points: find t for x = percent by bisection.
    float low = 0, high = 1, t = percent;
    // Twenty halvings narrow t to about a millionth. With both x controls 0 and both y controls 1,
    // a share of 0.125 finds t = 0.5 and returns 0.875.
    for (int i = 0; i < 20; ++i) {
        t = (low + high) * 0.5f;
        if (bezier(t, c[1], c[3]) < percent) low = t; else high = t;
    }
    return bezier((low + high) * 0.5f, c[2], c[4]);
}

bool CurveTimeline::valuesAt(const std::vector<float>& frames, int stride, float time, float* out, int* previous) const {
    const int count = getFrameCount();
    // On false neither out nor previous is written. Otherwise out must have room for stride - 1
    // floats.
    if (count == 0 || time < frames[0]) return false;
    const int next = findFrameAfter(frames, count, stride, time);
    // From the last key on its values are held, with no curve involved.
    if (next >= count) {
        for (int i = 1; i < stride; ++i) out[i - 1] = frames[static_cast<size_t>((count - 1) * stride + i)];
        if (previous) *previous = count - 1;
        return true;
    }
    const float* prev = &frames[static_cast<size_t>((next - 1) * stride)];
    const float* nxt = &frames[static_cast<size_t>(next * stride)];
    const float span = nxt[0] - prev[0];
    const float percent = getCurvePercent(next - 1, span > 0 ? (time - prev[0]) / span : 1.0f);
    for (int i = 1; i < stride; ++i) out[i - 1] = prev[i] + (nxt[i] - prev[i]) * percent;
    if (previous) *previous = next - 1;
    return true;
}

}  // namespace skeleton
}  // namespace engine
