#pragma once
#include <SDL2/SDL_events.h>

#include "host/EngineInput.h"

namespace engine {
class GLContextSDL;
}

namespace host {

class HostGLView;

// EngineInput in a desktop window: every frame first reads the window's
// events, then runs the director's real-time frame and keeps the frame
// interval. The mouse is one finger; holding Ctrl or Shift when the button
// goes down adds a second finger mirrored about the window's centre (pinch
// and turn). Escape is the back key, F1 the menu key, F2 sends the app to the
// background and back; minimising the window does too.
class WindowInput : public EngineInput {
public:
    WindowInput(engine::GLContextSDL* context, HostGLView* view);

    bool ended() override;
    bool quitRequested() const { return _quit; }

    // A mouse point in window coordinates to view pixels, for a window of
    // `windowW` x `windowH` whose drawable is `frameW` x `frameH` pixels (larger
    // on high-density screens).
    static engine::Vec2 windowToView(int x, int y, int windowW, int windowH, int frameW, int frameH);

protected:
    void runOneFrame() override;

private:
    void handle(const SDL_Event& e);
    engine::Vec2 toView(int x, int y) const;
    void fingers(TouchPhase phase, const engine::Vec2& viewPoint);
    void keyEvent(int code, bool pressed);

    engine::GLContextSDL* _context;
    HostGLView* _view;
    bool _quit = false;
    bool _mouseDown = false;
    bool _twoFingers = false;
    bool _inBackground = false;
    double _lastFrame = 0;
};

}  // namespace host
