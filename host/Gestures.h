#pragma once
#include "engine/math/Vec2.h"
#include "host/HostInput.h"

namespace host {

// Finger gestures played on a HostInput frame by frame; points in design points.
class Gestures {
public:
    // Down, `holdFrames` frames, up, one frame.
    static void tap(HostInput& input, const engine::Vec2& p, int holdFrames = 2, int id = 0);
    // Down at `from`, one move a frame for `frames` frames to `to`, then up
    // (or cancelled, as when the system takes the touch away), one frame.
    static void drag(HostInput& input, const engine::Vec2& from, const engine::Vec2& to, int frames, int id = 0,
                     bool cancel = false);
    // Two fingers (`id`, `id` + 1) on opposite sides of `centre`, `fromDistance`
    // apart to `toDistance` apart, turning `degrees` anticlockwise over `frames` frames.
    static void pinch(HostInput& input, const engine::Vec2& centre, float fromDistance, float toDistance, float degrees,
                      int frames, int id = 0);
};

}  // namespace host
