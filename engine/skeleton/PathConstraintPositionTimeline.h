#pragma once
#include <vector>

#include "engine/skeleton/CurveTimeline.h"

namespace engine {
namespace skeleton {

// Keys of a path constraint's position, or (made with `spacing` true) of its spacing.
class PathConstraintPositionTimeline : public CurveTimeline {
public:
    PathConstraintPositionTimeline(int frameCount, int index, bool spacing);
    int getIndex() const { return _index; }
    void setFrame(int frameIndex, float time, float value);
    const std::vector<float>& getFrames() const { return _frames; }

    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events,
               float alpha) const override;
    float getLastFrameTime() const override { return _frames.empty() ? 0 : _frames[_frames.size() - 2]; }

private:
    int _index;
    bool _spacing;
    std::vector<float> _frames;
};

}  // namespace skeleton
}  // namespace engine
