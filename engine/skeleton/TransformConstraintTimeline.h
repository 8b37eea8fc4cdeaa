/*
 * Declares a timeline that keeps its keys in one flat array, addressed by a constraint index.
 */
#pragma once
#include <vector>

#include "engine/skeleton/CurveTimeline.h"

namespace engine {
namespace skeleton {

// Keys of a transform constraint's rotate, translate, scale and shear mixes.
class TransformConstraintTimeline : public CurveTimeline {
public:
    TransformConstraintTimeline(int frameCount, int index);
    int getIndex() const { return _index; }
    void setFrame(int frameIndex, float time, float rotateMix, float translateMix, float scaleMix, float shearMix);
    // Per key: time, then the rotate, translate, scale and shear mixes.
    const std::vector<float>& getFrames() const { return _frames; }

    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events,
               float alpha) const override;
    // The last key's time lies five floats from the end; without keys the result is 0.
    float getLastFrameTime() const override { return _frames.empty() ? 0 : _frames[_frames.size() - 5]; }

private:
    // Position in the skeleton's list of transform constraints.
    int _index;
    std::vector<float> _frames;
};

}  // namespace skeleton
}  // namespace engine
