/*
 * Drives the engine one fixed frame at a time and feeds it input from outside. Touches and keys
 * are handed over at once, between frames. Stepped frames and the one a screenshot needs go
 * through timedFrame, which puts time marks around runOneFrame for frameStartedAt and
 * frameCpuSeconds. The marks are atomic because a watchdog thread reads them, while the longest
 * frame and the stepped clock are plain values for the main thread.
 */
#include "host/EngineInput.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/base/AsyncLockstep.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLContext.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Renderer.h"
#include "host/GameEntry.h"
#include "host/HostGLView.h"

namespace host {

using engine::Director;

// Freezes the clock at the present moment, from which later frames are counted. Calling it again
// starts the count anew.
void EngineInput::stepWallClock() {
    _steppedClock = true;
    _clockStartMs = engine::Clock::nowMs();
    _clockFrames = 0;
    engine::Clock::setFixed(_clockStartMs);
    // Background loads finish on a fixed frame too.
    engine::AsyncLockstep::setEnabled(true);
}

void EngineInput::runOneFrame() {
    if (_steppedClock) {
        ++_clockFrames;
        // Worked out from the total count, so rounding errors do not add up: frames 1, 2 and 3
        // stand at 17, 33 and 50 ms, and frame 60 at exactly 1000.
        engine::Clock::setFixed(_clockStartMs + std::llround(_clockFrames * 1000.0 * FRAME_SECONDS));
    }
    Director* d = Director::getInstance();
    d->stepFrame(FRAME_SECONDS, d->getRenderer() != nullptr);
}

void EngineInput::timedFrame() {
    // Outside the frame's time: waiting for the workers is not the frame being slow.
    if (_steppedClock) engine::AsyncLockstep::waitIdle();
    // Tried again in each frame until it works. The flag is set after _cpuClock is filled in, so a
    // thread that sees it true can use the clock id.
    if (!_haveCpuClock.load() && pthread_getcpuclockid(pthread_self(), &_cpuClock) == 0) _haveCpuClock.store(true);
    double start = engine::Clock::monotonicSeconds();
    const double cpuStart = engine::Clock::threadCpuSeconds();
    // Must be stored before _frameStart, because a reader takes a start above zero as the sign
    // that a frame is running and then relies on this mark.
    _frameCpuStart.store(cpuStart);
    _frameStart.store(start);
    runOneFrame();
    // Measures this thread's CPU time, so waiting or being preempted does not make a frame count
    // as long.
    const double took = engine::Clock::threadCpuSeconds() - cpuStart;
    _frameStart.store(0.0);
    _longest = std::max(_longest, took);
    ++_frames;
}

void EngineInput::stepFrames(int count) {
    // The end is checked before each frame, so fewer than count frames may run, and none once the
    // director has ended.
    for (int i = 0; i < count && !ended(); ++i) timedFrame();
}

double EngineInput::frameCpuSeconds() const {
    if (_frameStart.load() <= 0 || !_haveCpuClock.load()) return 0.0;
    timespec now{};
    if (clock_gettime(_cpuClock, &now) != 0) return 0.0;
    const double cpu = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    // The frame can end and the next one begin after the clock was read. The mark is then later
    // than the reading, and the difference would be negative.
    return std::max(0.0, cpu - _frameCpuStart.load());
}

// Each call begins a new measuring span, so a second call with no frame in between returns 0.
double EngineInput::takeLongestFrame() {
    double l = _longest;
    _longest = 0;
    return l;
}

void EngineInput::touches(TouchPhase phase, const std::vector<TouchPoint>& points) {
    engine::GLView* view = Director::getInstance()->getOpenGLView();
    if (!view || points.empty()) return;
    std::vector<intptr_t> ids;
    std::vector<float> xs, ys;
    for (const TouchPoint& p : points) {
        // Points come in world coordinates and the view's handlers take view coordinates. The
        // three arrays run in parallel, one index per finger.
        engine::Vec2 v = view->worldToView(p.point);
        ids.push_back(p.id);
        xs.push_back(v.x);
        ys.push_back(v.y);
    }
    const int n = static_cast<int>(ids.size());
    switch (phase) {
        case TouchPhase::Began: view->handleTouchesBegin(n, ids.data(), xs.data(), ys.data()); break;
        case TouchPhase::Moved: view->handleTouchesMove(n, ids.data(), xs.data(), ys.data()); break;
        case TouchPhase::Ended: view->handleTouchesEnd(n, ids.data(), xs.data(), ys.data()); break;
        case TouchPhase::Cancelled: view->handleTouchesCancel(n, ids.data(), xs.data(), ys.data()); break;
    }
}

// Sends press and release in one go with no frame in between, so a key is never held down across
// frames. The events live on the stack and end with this call.
void EngineInput::key(engine::EventKeyboard::KeyCode code) {
    engine::EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    engine::EventKeyboard down(code, true);
    dispatcher->dispatchEvent(&down);
    engine::EventKeyboard up(code, false);
    dispatcher->dispatchEvent(&up);
}

void EngineInput::enterBackground() {
    if (engine::Application* app = engine::Application::getInstance())
        app->enterBackground();
    else
        Director::getInstance()->stopAnimation();
}

void EngineInput::enterForeground() {
    if (engine::Application* app = engine::Application::getInstance()) {
        app->enterForeground();
    } else {
        Director::getInstance()->startAnimation();
        // With no application object to go through, the event is sent from here, after the
        // animation runs again, so that its listeners still hear of the return.
        Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
            engine::Application::EVENT_COME_TO_FOREGROUND);
    }
}

bool EngineInput::resizeFrame(int width, int height, std::string& error) {
    auto* view = dynamic_cast<HostGLView*>(Director::getInstance()->getOpenGLView());
    if (!view) {
        error = "the director has no host view";
        return false;
    }
    // With a GL context the context takes the size first and the view then follows it; a refusal
    // returns before the view is touched. Without one the view is given the size directly.
    if (engine::GLContext* context = view->context()) {
        if (!context->setFrameSize(width, height)) {
            error = "the frame cannot take " + std::to_string(width) + "x" + std::to_string(height);
            return false;
        }
        view->syncFrameSize();
    } else {
        view->resizeFrame(static_cast<float>(width), static_cast<float>(height));
    }
    return true;
}

bool EngineInput::screenshot(const std::string& path, std::string& error) {
    Director* d = Director::getInstance();
    engine::Renderer* renderer = d->getRenderer();
    if (!renderer || !engine::GLContext::getCurrent()) {
        error = "no frame capture: the runner has no GL renderer";
        if (!engine::GLContext::lastCreateError().empty()) error += " (" + engine::GLContext::lastCreateError() + ")";
        return false;
    }
    // Shared with the request: a frame that is never drawn leaves the request
    // queued, and it must not point into this call's stack.
    struct Capture {
        std::string path;
        bool captured = false;
        bool saved = false;
    };
    auto capture = std::make_shared<Capture>();
    capture->path = path;
    // The two flags tell a frame that was never drawn from a file that could not be written, which
    // give different errors below.
    renderer->requestFrameCapture([capture](engine::Image* image) {
        capture->captured = image != nullptr;
        if (image) capture->saved = image->saveToFile(capture->path, true);
    });
    // The capture is filled in while this frame is drawn. It is a full frame: game time moves on
    // and framesRun counts it.
    timedFrame();
    const bool captured = capture->captured, saved = capture->saved;
    if (!captured) {
        error = "no frame was drawn (is the app in the background?)";
        return false;
    }
    if (!saved) {
        error = "could not write '" + path + "'";
        return false;
    }
    return true;
}

std::string EngineInput::sceneName() { return runningSceneName(); }

engine::Rect EngineInput::visibleRect() {
    Director* d = Director::getInstance();
    return engine::Rect(d->getVisibleOrigin(), d->getVisibleSize());
}

bool EngineInput::ended() { return Director::getInstance()->hasEnded(); }

}  // namespace host
