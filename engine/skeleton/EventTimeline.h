#pragma once
#include <memory>

#include "engine/skeleton/Event.h"
#include "engine/skeleton/Timeline.h"

namespace engine {
namespace skeleton {

// Keyed events of an animation, in time order. Owns its events.
class EventTimeline : public Timeline {
public:
    explicit EventTimeline(int frameCount);
    // Takes the event; its time is the key time.
    void setFrame(int frameIndex, std::unique_ptr<Event> event);
    const std::vector<float>& getFrames() const { return _frames; }
    Event* getEvent(int frameIndex) const { return _events[static_cast<size_t>(frameIndex)].get(); }

    // Appends the events keyed in (lastTime, time]; when lastTime > time (the animation looped),
    // those after lastTime and then those from the start up to time.
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events,
               float alpha) const override;
    int getFrameCount() const override { return static_cast<int>(_frames.size()); }
    float getLastFrameTime() const override { return _frames.empty() ? 0 : _frames.back(); }

private:
    void collect(float after, float upTo, std::vector<Event*>& events) const;

    std::vector<float> _frames;
    std::vector<std::unique_ptr<Event>> _events;
};

}  // namespace skeleton
}  // namespace engine
