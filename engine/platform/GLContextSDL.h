#pragma once
#include "engine/platform/GLContext.h"

struct SDL_Window;

namespace engine {

// GL context of a desktop window: an SDL2 window with an OpenGL ES 2 context.
// The window's events are read by the host, not here.
class GLContextSDL : public GLContext {
public:
    // How the window's size is chosen: exactly as asked, or shrunk (keeping the
    // asked aspect) until the window with its frame fits the display's usable area.
    enum class Fit { Exact, ShrinkToDisplay };

    // Null (with the reason in lastCreateError()) when no window can be made;
    // noDisplay() then tells whether there was no display to show one on.
    static std::unique_ptr<GLContextSDL> create(const std::string& title, int width, int height,
                                                const GLContextAttrs& attrs, Fit fit = Fit::Exact);
    // True when the last create failed because nothing would be seen: SDL could
    // not reach a display, or fell back to a driver that draws off screen (a
    // stale DISPLAY does that) without being asked for it in SDL_VIDEODRIVER.
    static bool noDisplay();

    // The largest size of the aspect of `width` x `height`, no larger than it,
    // that fits `availableWidth` x `availableHeight` (at least 1 x 1).
    static void fitInside(int& width, int& height, int availableWidth, int availableHeight);
    ~GLContextSDL() override;

    bool makeCurrent() override;
    void swapBuffers() override;
    bool isHeadless() const override { return false; }
    bool setFrameSize(int width, int height) override;

    // 0 draws as fast as possible, 1 waits for the display's refresh.
    void setSwapInterval(int interval);
    // Reads the drawable size again (after the window was resized by the user).
    void refreshFrameSize();
    SDL_Window* getWindow() const { return _window; }

private:
    GLContextSDL() = default;
    bool init(const std::string& title, int width, int height, const GLContextAttrs& attrs, Fit fit);
    void shrinkToDisplay(int width, int height);

    SDL_Window* _window = nullptr;
    void* _context = nullptr;  // SDL_GLContext
    bool _videoInitialised = false;
};

}  // namespace engine
