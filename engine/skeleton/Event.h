#pragma once
#include <string>

namespace engine {
namespace skeleton {

struct EventData;

// One keyed event of an event timeline: its time and values (the event data's unless the key
// sets its own). Owned by its timeline.
struct Event {
    Event(const EventData* data_, float time_) : data(data_), time(time_) {}

    const EventData* data;
    float time;  // seconds into the animation
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    bool hasStringValue = false;
};

}  // namespace skeleton
}  // namespace engine
