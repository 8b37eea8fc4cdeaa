/*
 * Keeps keys of a path constraint's two mix values in one flat array, three floats to a key, and
 * moves the live constraint towards the values at the playback time.
 */
#include "engine/skeleton/PathConstraintMixTimeline.h"

#include "engine/skeleton/PathConstraint.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {
namespace skeleton {

PathConstraintMixTimeline::PathConstraintMixTimeline(int frameCount, int index)
    : CurveTimeline(TimelineType::PathConstraintMix, frameCount), _index(index),
      _frames(static_cast<size_t>(getFrameCount()) * 3, 0.0f) {}

void PathConstraintMixTimeline::setFrame(int frameIndex, float time, float rotateMix, float translateMix) {
    if (frameIndex < 0 || frameIndex >= getFrameCount()) return;
    float* f = &_frames[static_cast<size_t>(frameIndex * 3)];
    f[0] = time; f[1] = rotateMix; f[2] = translateMix;
}

void PathConstraintMixTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float alpha) const {
    float v[2];
    // Without a value for this time the constraint keeps the mixes it has.
    if (!valuesAt(_frames, 3, time, v)) return;
    PathConstraint& c = *skeleton.getPathConstraints()[static_cast<size_t>(_index)];
    // Alpha is the share of the way: from 1 towards 0.5 at alpha 0.5 gives 0.75.
    c.rotateMix += (v[0] - c.rotateMix) * alpha;
    c.translateMix += (v[1] - c.translateMix) * alpha;
}

}  // namespace skeleton
}  // namespace engine
