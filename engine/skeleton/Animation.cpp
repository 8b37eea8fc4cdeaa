/*
 * Maps a running time onto an animation's own range and hands it to each timeline. Pose timelines
 * get one call at the mapped time; event timelines need the span since the last call, which is
 * split in two when a loop end lies inside it.
 */
#include "engine/skeleton/Animation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace skeleton {

Animation::Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines, float duration)
    : _name(std::move(name)), _timelines(std::move(timelines)), _duration(duration) {}

void Animation::apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<Event*>* events,
                      float alpha, size_t* eventsBeforeLoopEnd) const {
    const size_t firstEvent = events ? events->size() : 0;
    if (eventsBeforeLoopEnd) *eventsBeforeLoopEnd = 0;
    const bool forwards = time >= lastTime;
    bool wrapped = false;
    float t = time, lt = lastTime;
    if (loop && _duration > 0) {
        // With a duration of 2, going from 1.5 to 2.25 crosses from loop 0 to loop 1: wrapped,
        // with lt 1.5 and t 0.25.
        wrapped = forwards && std::floor(std::max(lastTime, 0.0f) / _duration) < std::floor(time / _duration);
        t = std::fmod(time, _duration);
        // fmod keeps the sign: at duration 2, time -0.5 becomes 1.5, counted back from the end.
        if (t < 0) t += _duration;
        if (lt > 0) lt = std::fmod(lt, _duration);
    } else if (t < 0) {
        t = 0;
    }

    for (const auto& timeline : _timelines) {
        if (timeline->getType() != TimelineType::Event) {
            timeline->apply(skeleton, lt, t, nullptr, alpha);
            continue;
        }
        // Events only when playing forwards. Skeleton files give an animation one event timeline.
        if (!events || !forwards) continue;
        if (wrapped) {
            const size_t before = events->size();
            timeline->apply(skeleton, lt, std::numeric_limits<float>::max(), events, alpha);
            if (eventsBeforeLoopEnd) *eventsBeforeLoopEnd += events->size() - before;
            // The second half starts at -1, not 0, because events are taken strictly after the
            // start; one keyed at 0 would otherwise be missed.
            timeline->apply(skeleton, -1, t, events, alpha);
        } else {
            timeline->apply(skeleton, lt, t, events, alpha);
        }
    }
    // Without a wrap all events appended by this call count as before the loop end; those already
    // in the list do not.
    if (eventsBeforeLoopEnd && !wrapped && events) *eventsBeforeLoopEnd = events->size() - firstEvent;
}

}  // namespace skeleton
}  // namespace engine
