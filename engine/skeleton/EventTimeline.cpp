/*
 * Reports the events whose keys were passed since the last call, in time order, and changes
 * nothing on the skeleton. The pointers handed out still belong to the timeline.
 */
#include "engine/skeleton/EventTimeline.h"

#include <limits>

namespace engine {
namespace skeleton {

EventTimeline::EventTimeline(int frameCount)
    : Timeline(TimelineType::Event), _frames(static_cast<size_t>(frameCount > 0 ? frameCount : 0), 0.0f),
      _events(_frames.size()) {}

void EventTimeline::setFrame(int frameIndex, std::unique_ptr<Event> event) {
    if (frameIndex < 0 || frameIndex >= getFrameCount() || !event) return;
    // The time is read before the move below empties the pointer.
    _frames[static_cast<size_t>(frameIndex)] = event->time;
    _events[static_cast<size_t>(frameIndex)] = std::move(event);
}

void EventTimeline::collect(float after, float upTo, std::vector<Event*>& events) const {
    const int count = getFrameCount();
    for (int i = findFrameAfter(_frames, count, 1, after); i < count && _frames[static_cast<size_t>(i)] <= upTo; ++i) {
        events.push_back(_events[static_cast<size_t>(i)].get());
    }
}

void EventTimeline::apply(Skeleton&, float lastTime, float time, std::vector<Event*>* events, float) const {
    if (!events || _frames.empty()) return;
    if (lastTime > time) {
        collect(lastTime, std::numeric_limits<float>::max(), *events);
        // A start below zero lets a key at time 0 count after a loop. With keys at 0, 0.5 and 0.9,
        // going from 0.8 to 0.1 reports 0.9 and then 0.
        lastTime = -1;
    }
    collect(lastTime, time, *events);
}

}  // namespace skeleton
}  // namespace engine
