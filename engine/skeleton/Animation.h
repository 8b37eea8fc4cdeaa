#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/Timeline.h"

namespace engine {
namespace skeleton {

class Skeleton;
struct Event;

// A named animation: its timelines and its duration in seconds. Owned by the skeleton data.
class Animation {
public:
    Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines, float duration);
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    const std::string& getName() const { return _name; }
    float getDuration() const { return _duration; }
    const std::vector<std::unique_ptr<Timeline>>& getTimelines() const { return _timelines; }

    // Poses `skeleton` at `time` seconds, blended over the current pose by `alpha`. Times may run
    // past the duration: a looping animation wraps, another one holds its last pose. When
    // `events` is given and time moves forwards, appends the events keyed after `lastTime` up
    // to `time` in order; `eventsBeforeLoopEnd` then gets how many of them came before a wrap.
    void apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<Event*>* events,
               float alpha = 1.0f, size_t* eventsBeforeLoopEnd = nullptr) const;

private:
    std::string _name;
    std::vector<std::unique_ptr<Timeline>> _timelines;
    float _duration;
};

}  // namespace skeleton
}  // namespace engine
