#pragma once
#include "engine/skeleton/Timeline.h"

namespace engine {
namespace skeleton {

// Keys that reorder the slots' drawing: each key lists slot indices in drawing order, or is
// empty for the setup order.
class DrawOrderTimeline : public Timeline {
public:
    explicit DrawOrderTimeline(int frameCount);
    void setFrame(int frameIndex, float time, std::vector<int> drawOrder);
    const std::vector<float>& getFrames() const { return _frames; }
    const std::vector<std::vector<int>>& getDrawOrders() const { return _orders; }

    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events,
               float alpha) const override;
    int getFrameCount() const override { return static_cast<int>(_frames.size()); }
    float getLastFrameTime() const override { return _frames.empty() ? 0 : _frames.back(); }

private:
    std::vector<float> _frames;
    std::vector<std::vector<int>> _orders;
};

}  // namespace skeleton
}  // namespace engine
