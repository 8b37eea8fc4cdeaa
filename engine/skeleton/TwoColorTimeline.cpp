/*
 * Animates a slot's light and dark tint: setFrame() packs each key into eight floats, and apply()
 * moves the slot's colours toward the values for a time by alpha.
 */
#include "engine/skeleton/TwoColorTimeline.h"

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/Slot.h"

namespace engine {
namespace skeleton {

TwoColorTimeline::TwoColorTimeline(int frameCount, int index)
    : CurveTimeline(TimelineType::TwoColor, frameCount), _index(index),
      _frames(static_cast<size_t>(getFrameCount()) * 8, 0.0f) {}

// The light array must hold four floats and the dark one three. An index out of range changes
// nothing.
void TwoColorTimeline::setFrame(int frameIndex, float time, const float* light, const float* dark) {
    if (frameIndex < 0 || frameIndex >= getFrameCount()) return;
    float* f = &_frames[static_cast<size_t>(frameIndex * 8)];
    f[0] = time;
    for (int i = 0; i < 4; ++i) f[1 + i] = light[i];
    for (int i = 0; i < 3; ++i) f[5 + i] = dark[i];
}

void TwoColorTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float alpha) const {
    float v[7];
    if (!valuesAt(_frames, 8, time, v)) return;
    Slot& slot = *skeleton.getSlots()[static_cast<size_t>(_index)];
    float* light[4] = {&slot.color.r, &slot.color.g, &slot.color.b, &slot.color.a};
    float* dark[3] = {&slot.darkColor.r, &slot.darkColor.g, &slot.darkColor.b};
    // Without keyed alpha v[3] is skipped but keeps its place, so the dark values start at v[4]
    // either way.
    for (int i = 0; i < (_keysAlpha ? 4 : 3); ++i) *light[i] += (v[i] - *light[i]) * alpha;
    for (int i = 0; i < 3; ++i) *dark[i] += (v[4 + i] - *dark[i]) * alpha;
}

}  // namespace skeleton
}  // namespace engine
