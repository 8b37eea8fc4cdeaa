/*
 * Animates the four mixes of one transform constraint: setFrame() packs each key into five floats,
 * and apply() blends the values for a time into the constraint, whose update() then uses them.
 */
#include "engine/skeleton/TransformConstraintTimeline.h"

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/TransformConstraint.h"

namespace engine {
namespace skeleton {

TransformConstraintTimeline::TransformConstraintTimeline(int frameCount, int index)
    : CurveTimeline(TimelineType::TransformConstraint, frameCount), _index(index),
      _frames(static_cast<size_t>(getFrameCount()) * 5, 0.0f) {}

void TransformConstraintTimeline::setFrame(int frameIndex, float time, float rotateMix, float translateMix,
                                           float scaleMix, float shearMix) {
    if (frameIndex < 0 || frameIndex >= getFrameCount()) return;
    float* f = &_frames[static_cast<size_t>(frameIndex * 5)];
    f[0] = time; f[1] = rotateMix; f[2] = translateMix; f[3] = scaleMix; f[4] = shearMix;
}

void TransformConstraintTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event*>*,
                                        float alpha) const {
    float v[4];
    if (!valuesAt(_frames, 5, time, v)) return;
    TransformConstraint& c = *skeleton.getTransformConstraints()[static_cast<size_t>(_index)];
    // Blends from the current mix: a mix of 1, a keyed 0 and alpha 0.25 give 0.75.
    c.rotateMix += (v[0] - c.rotateMix) * alpha;
    c.translateMix += (v[1] - c.translateMix) * alpha;
    c.scaleMix += (v[2] - c.scaleMix) * alpha;
    c.shearMix += (v[3] - c.shearMix) * alpha;
}

}  // namespace skeleton
}  // namespace engine
