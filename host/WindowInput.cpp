/*
 * Turns SDL window events into the touches, keys and background changes that the engine
 * understands. Each frame drains the event queue through handle, then runs the director once and
 * sleeps off what is left of the interval. The press, move and release of the mouse share the
 * flags that say whether a gesture is open and with how many fingers.
 */
#include "host/WindowInput.h"

#include <SDL2/SDL.h>

#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/platform/GLContextSDL.h"
#include "host/HostGLView.h"

namespace host {

using engine::Director;
using engine::EventKeyboard;

WindowInput::WindowInput(engine::GLContextSDL* context, HostGLView* view) : _context(context), _view(view) {}

bool WindowInput::ended() { return _quit || EngineInput::ended(); }

// In a 1280 x 720 window with a 2560 x 1440 drawable, (100, 50) becomes (200, 100). A window size
// of zero leaves that coordinate unscaled instead of dividing by it.
engine::Vec2 WindowInput::windowToView(int x, int y, int windowW, int windowH, int frameW, int frameH) {
    float sx = windowW > 0 ? static_cast<float>(frameW) / windowW : 1.0f;
    float sy = windowH > 0 ? static_cast<float>(frameH) / windowH : 1.0f;
    return engine::Vec2(x * sx, y * sy);
}

engine::Vec2 WindowInput::toView(int x, int y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(_context->getWindow(), &ww, &wh);
    return windowToView(x, y, ww, wh, _context->getFrameWidth(), _context->getFrameHeight());
}

// Finger 1 is the point mirrored about the view's centre: in an 800 x 600 view, (200, 150) puts it
// at (600, 450).
void WindowInput::fingers(TouchPhase phase, const engine::Vec2& p) {
    std::vector<intptr_t> ids{0};
    std::vector<float> xs{p.x}, ys{p.y};
    if (_twoFingers) {
        ids.push_back(1);
        xs.push_back(_view->getFrameSize().width - p.x);
        ys.push_back(_view->getFrameSize().height - p.y);
    }
    const int n = static_cast<int>(ids.size());
    switch (phase) {
        case TouchPhase::Began: _view->handleTouchesBegin(n, ids.data(), xs.data(), ys.data()); break;
        case TouchPhase::Moved: _view->handleTouchesMove(n, ids.data(), xs.data(), ys.data()); break;
        case TouchPhase::Ended: _view->handleTouchesEnd(n, ids.data(), xs.data(), ys.data()); break;
        case TouchPhase::Cancelled: _view->handleTouchesCancel(n, ids.data(), xs.data(), ys.data()); break;
    }
}

void WindowInput::keyEvent(int code, bool pressed) {
    EventKeyboard e(static_cast<EventKeyboard::KeyCode>(code), pressed);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&e);
}

void WindowInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: _quit = true; break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT || _mouseDown) break;
            _mouseDown = true;
            // The modifiers are read only at the press and the result kept until release, so
            // letting go of Ctrl halfway cannot leave the second finger without its end.
            _twoFingers = (SDL_GetModState() & (KMOD_CTRL | KMOD_SHIFT)) != 0;
            fingers(TouchPhase::Began, toView(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (_mouseDown) fingers(TouchPhase::Moved, toView(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || !_mouseDown) break;
            // Sent before the flags are cleared, because fingers reads _twoFingers to end the
            // second touch as well.
            fingers(TouchPhase::Ended, toView(e.button.x, e.button.y));
            _mouseDown = false;
            _twoFingers = false;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key counts as one press; otherwise holding F2 would keep switching between
            // background and foreground.
            if (e.key.repeat) break;
            bool down = e.type == SDL_KEYDOWN;
            if (e.key.keysym.sym == SDLK_ESCAPE)
                keyEvent(static_cast<int>(EventKeyboard::KeyCode::KEY_BACK), down);
            else if (e.key.keysym.sym == SDLK_F1)
                keyEvent(static_cast<int>(EventKeyboard::KeyCode::KEY_MENU), down);
            else if (e.key.keysym.sym == SDLK_F2 && down) {
                if (_inBackground)
                    enterForeground();
                else
                    enterBackground();
                _inBackground = !_inBackground;
            }
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                _context->refreshFrameSize();
                _view->syncFrameSize();
            } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !_inBackground) {
                _inBackground = true;
                enterBackground();
            } else if (e.window.event == SDL_WINDOWEVENT_RESTORED && _inBackground) {
                _inBackground = false;
                enterForeground();
            }
            break;
        default: break;
    }
}

void WindowInput::runOneFrame() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    if (_quit) return;
    Director* d = Director::getInstance();
    d->mainLoop();
    // Keep the frame interval when the display does not (no vsync, or in the background).
    double interval = d->getAnimationInterval();
    double now = engine::Clock::monotonicSeconds();
    // At an interval of 16.7 ms with 10 ms gone, this sleeps 6 ms, as the cast drops the fraction.
    // The first frame has no predecessor and does not wait.
    if (_lastFrame > 0 && now - _lastFrame < interval) {
        SDL_Delay(static_cast<Uint32>((interval - (now - _lastFrame)) * 1000.0));
    }
    // Read again after the delay, so the time slept is not counted towards the next frame.
    _lastFrame = engine::Clock::monotonicSeconds();
}

}  // namespace host
