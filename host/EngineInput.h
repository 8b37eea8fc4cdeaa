#pragma once
#include <pthread.h>
#include <time.h>

#include <atomic>

#include "host/HostInput.h"

namespace host {

// HostInput on the engine as it stands: fixed 1/60 s frames through
// Director::stepFrame (drawn when the director has a renderer), touches
// through the view, keys through the director's event dispatcher, the
// application object's background and foreground. Main thread.
class EngineInput : public HostInput {
public:
    void stepFrames(int count) override;
    void touches(TouchPhase phase, const std::vector<TouchPoint>& points) override;
    void key(engine::EventKeyboard::KeyCode code) override;
    void enterBackground() override;
    bool resizeFrame(int width, int height, std::string& error) override;
    void enterForeground() override;
    bool screenshot(const std::string& path, std::string& error) override;
    std::string sceneName() override;
    engine::Rect visibleRect() override;
    bool ended() override;
    double takeLongestFrame() override;

    // Monotonic seconds at which the frame now running began; 0 between frames
    // (read by the watchdog thread).
    double frameStartedAt() const { return _frameStart.load(); }
    // Seconds of the main thread's CPU time the frame now running has taken; 0 between
    // frames (read by the watchdog thread: a busy machine stretches the wall time, not this).
    double frameCpuSeconds() const;
    int64_t framesRun() const { return _frames.load(); }

    // From now on the wall clock the game reads stands still between frames and
    // moves on by the frame's 1/60 s in each one (headless runs play the same
    // whatever the machine's speed).
    void stepWallClock();

protected:
    // One frame; the window runner also reads its events and keeps the pace.
    virtual void runOneFrame();
    void timedFrame();

private:
    std::atomic<double> _frameStart{0.0};
    std::atomic<double> _frameCpuStart{0.0};
    // The main thread's CPU clock, taken at its first frame.
    std::atomic<bool> _haveCpuClock{false};
    clockid_t _cpuClock = CLOCK_MONOTONIC;
    double _longest = 0.0;
    std::atomic<int64_t> _frames{0};
    bool _steppedClock = false;
    int64_t _clockStartMs = 0;
    int64_t _clockFrames = 0;
};

}  // namespace host
