/*
 * Plays a tap, drag or pinch as touch events on a HostInput, running frames between them so that
 * time passes while the fingers are down, and one more frame after they lift.
 */
#include "host/Gestures.h"

#include <algorithm>
#include <cmath>

namespace host {

void Gestures::tap(HostInput& input, const engine::Vec2& p, int holdFrames, int id) {
    input.touches(TouchPhase::Began, {{id, p}});
    input.stepFrames(std::max(0, holdFrames));
    input.touches(TouchPhase::Ended, {{id, p}});
    input.stepFrames(1);
}

void Gestures::drag(HostInput& input, const engine::Vec2& from, const engine::Vec2& to, int frames, int id,
                    bool cancel) {
    // At least one move, so the division by `frames` holds and the finger gets to `to` before it
    // lifts: 4 frames give moves at 1/4, 1/2, 3/4 and the end.
    frames = std::max(1, frames);
    input.touches(TouchPhase::Began, {{id, from}});
    for (int i = 1; i <= frames; ++i) {
        input.stepFrames(1);
        input.touches(TouchPhase::Moved, {{id, from.lerp(to, static_cast<float>(i) / static_cast<float>(frames))}});
    }
    input.stepFrames(1);
    input.touches(cancel ? TouchPhase::Cancelled : TouchPhase::Ended, {{id, to}});
    input.stepFrames(1);
}

void Gestures::pinch(HostInput& input, const engine::Vec2& centre, float fromDistance, float toDistance, float degrees,
                     int frames, int id) {
    frames = std::max(1, frames);
    auto fingers = [&](float t) {
        // Half the distance, as the fingers sit on both sides of the centre: from 100 to 200
        // apart, t = 0.5 gives 75 each way.
        float d = (fromDistance + (toDistance - fromDistance) * t) / 2.0f;
        float a = degrees * t * static_cast<float>(M_PI) / 180.0f;
        engine::Vec2 off(d * std::cos(a), d * std::sin(a));
        return std::vector<TouchPoint>{{id, centre - off}, {id + 1, centre + off}};
    };
    input.touches(TouchPhase::Began, fingers(0));
    for (int i = 1; i <= frames; ++i) {
        input.stepFrames(1);
        input.touches(TouchPhase::Moved, fingers(static_cast<float>(i) / static_cast<float>(frames)));
    }
    input.stepFrames(1);
    input.touches(TouchPhase::Ended, fingers(1));
    input.stepFrames(1);
}

}  // namespace host
