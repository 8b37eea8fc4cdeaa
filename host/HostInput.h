#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"

namespace host {

// One finger of a touch event: an id and a point in design points (y up).
struct TouchPoint {
    int id = 0;
    engine::Vec2 point;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// What scripts and the monkey drive: frames, fingers, keys, the app's
// background and foreground, screenshots. The headless runner, the window
// and the tests each provide one.
class HostInput {
public:
    static constexpr float FRAME_SECONDS = 1.0f / 60.0f;

    virtual ~HostInput() = default;

    // Runs `count` frames.
    virtual void stepFrames(int count) = 0;
    virtual void touches(TouchPhase phase, const std::vector<TouchPoint>& points) = 0;
    // The key goes down and up (pressed, then released events).
    virtual void key(engine::EventKeyboard::KeyCode code) = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
    // The frame (a window, or the headless target) takes `width` x `height` pixels; false
    // with the reason when this input cannot.
    virtual bool resizeFrame(int width, int height, std::string& error) {
        (void)width;
        (void)height;
        error = "this input has no frame to resize";
        return false;
    }
    // Draws the next frame into a PNG at `path`; false with the reason in `error`.
    virtual bool screenshot(const std::string& path, std::string& error) = 0;
    // Name of the running scene, as scripts' expect-scene compares it.
    virtual std::string sceneName() = 0;
    // The visible area in design points.
    virtual engine::Rect visibleRect() = 0;
    // True once the app has ended (the director ended).
    virtual bool ended() = 0;
    // Seconds of the main thread's CPU time of the longest frame since the last call (0 when
    // none ran): what the frame cost, whatever else the machine was doing meanwhile.
    virtual double takeLongestFrame() = 0;
};

}  // namespace host
