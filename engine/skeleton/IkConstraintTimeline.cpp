/*
 * Keys the mix and bend direction of one IK constraint, kept as flat triples of time, mix and
 * bend. Applying a time blends the mix toward the keyed value by alpha but switches the bend
 * direction outright.
 */
#include "engine/skeleton/IkConstraintTimeline.h"

#include "engine/skeleton/IkConstraint.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {
namespace skeleton {

IkConstraintTimeline::IkConstraintTimeline(int frameCount, int index)
    : CurveTimeline(TimelineType::IkConstraint, frameCount), _index(index),
      _frames(static_cast<size_t>(getFrameCount()) * 3, 0.0f) {}

void IkConstraintTimeline::setFrame(int frameIndex, float time, float mix, int bendDirection) {
    if (frameIndex < 0 || frameIndex >= getFrameCount()) return;
    float* f = &_frames[static_cast<size_t>(frameIndex * 3)];
    f[0] = time;
    f[1] = mix;
    f[2] = static_cast<float>(bendDirection);
}

void IkConstraintTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float alpha) const {
    float v[2];
    int previous = 0;
    if (!valuesAt(_frames, 3, time, v, &previous)) return;
    IkConstraint& c = *skeleton.getIkConstraints()[static_cast<size_t>(_index)];
    c.mix += (v[0] - c.mix) * alpha;
    // A bend direction has no halfway value, so it is taken whole from the key at `previous`,
    // whatever the alpha.
    c.bendDirection = _frames[static_cast<size_t>(previous * 3 + 2)] < 0 ? -1 : 1;
}

}  // namespace skeleton
}  // namespace engine
