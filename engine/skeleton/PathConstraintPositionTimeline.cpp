/*
 * Keeps time and value pairs for one number of a path constraint, either its position or its
 * spacing as chosen at construction, and moves the live constraint towards the value at the
 * playback time.
 */
#include "engine/skeleton/PathConstraintPositionTimeline.h"

#include "engine/skeleton/PathConstraint.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {
namespace skeleton {

PathConstraintPositionTimeline::PathConstraintPositionTimeline(int frameCount, int index, bool spacing)
    : CurveTimeline(spacing ? TimelineType::PathConstraintSpacing : TimelineType::PathConstraintPosition, frameCount),
      _index(index), _spacing(spacing), _frames(static_cast<size_t>(getFrameCount()) * 2, 0.0f) {}

void PathConstraintPositionTimeline::setFrame(int frameIndex, float time, float value) {
    // An index out of range is ignored, so no write lands outside the array.
    if (frameIndex < 0 || frameIndex >= getFrameCount()) return;
    _frames[static_cast<size_t>(frameIndex * 2)] = time;
    _frames[static_cast<size_t>(frameIndex * 2 + 1)] = value;
}

void PathConstraintPositionTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event*>*,
                                           float alpha) const {
    float v;
    if (!valuesAt(_frames, 2, time, &v)) return;
    PathConstraint& c = *skeleton.getPathConstraints()[static_cast<size_t>(_index)];
    // A reference, so the blend below writes into the constraint itself.
    float& value = _spacing ? c.spacing : c.position;
    value += (v - value) * alpha;
}

}  // namespace skeleton
}  // namespace engine
