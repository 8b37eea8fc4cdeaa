/*
 * Keeps colour keys in one flat float array and writes the interpolated colour into a slot.
 * Applying finds the keys on either side of the time, eases between them with the curve held by
 * the base class, then mixes the result into the slot's present colour by alpha. Keys must be
 * stored in ascending time, as the first is taken for the earliest.
 */
#include "engine/skeleton/ColorTimeline.h"

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/Slot.h"

namespace engine {
namespace skeleton {

namespace {
constexpr int kStride = 5;
}

ColorTimeline::ColorTimeline(int frameCount, int slotIndex)
    : CurveTimeline(TimelineType::Color, frameCount), _slotIndex(slotIndex),
      _frames(static_cast<size_t>(getFrameCount()) * kStride, 0.0f) {}

void ColorTimeline::setFrame(int frameIndex, float time, float r, float g, float b, float a) {
    if (frameIndex < 0 || frameIndex >= getFrameCount()) return;
    float* f = &_frames[static_cast<size_t>(frameIndex * kStride)];
    f[0] = time; f[1] = r; f[2] = g; f[3] = b; f[4] = a;
}

// The time comes first in each key, so the last key's time lies one stride before the end.
float ColorTimeline::getLastFrameTime() const { return _frames.empty() ? 0 : _frames[_frames.size() - kStride]; }

void ColorTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float alpha) const {
    const int count = getFrameCount();
    // Before the first key the slot's colour is left as it is.
    if (count == 0 || time < _frames[0]) return;
    float c[4];
    // The check above guarantees a key at or before the time, so next is at least 1 and next - 1
    // is a valid key.
    const int next = findFrameAfter(_frames, count, kStride, time);
    if (next >= count) {
        for (int i = 0; i < 4; ++i) c[i] = _frames[static_cast<size_t>((count - 1) * kStride + 1 + i)];
    } else {
        const float* prev = &_frames[static_cast<size_t>((next - 1) * kStride)];
        const float* nxt = &_frames[static_cast<size_t>(next * kStride)];
        const float span = nxt[0] - prev[0];
        const float percent = getCurvePercent(next - 1, span > 0 ? (time - prev[0]) / span : 1.0f);
        for (int i = 0; i < 4; ++i) c[i] = prev[1 + i] + (nxt[1 + i] - prev[1 + i]) * percent;
    }
    Color4F& color = skeleton.getSlots()[static_cast<size_t>(_slotIndex)]->color;
    if (_rgb) {
        // With red keyed 0 at 1 s and 1 at 3 s, a linear curve gives 0.25 at 1.5 s; alpha 0.5 over
        // a slot red of 1 then yields 0.625.
        color.r = alpha < 1 ? color.r + (c[0] - color.r) * alpha : c[0];
        color.g = alpha < 1 ? color.g + (c[1] - color.g) * alpha : c[1];
        color.b = alpha < 1 ? color.b + (c[2] - color.b) * alpha : c[2];
    }
    if (_alpha) color.a = alpha < 1 ? color.a + (c[3] - color.a) * alpha : c[3];
}

}  // namespace skeleton
}  // namespace engine
