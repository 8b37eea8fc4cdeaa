#pragma once
#include "engine/platform/GLContext.h"

struct SDL_Window;

namespace engine {

// GL context of a desktop window: an SDL2 window with an OpenGL ES 2 context.
// The window's events are read by the host, not here.
class GLContextSDL : public GLContext {
public:
    static std::unique_ptr<GLContextSDL> create(const std::string& title, int width, int height,
                                                const GLContextAttrs& attrs);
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
    bool init(const std::string& title, int width, int height, const GLContextAttrs& attrs);

    SDL_Window* _window = nullptr;
    void* _context = nullptr;  // SDL_GLContext
    bool _videoInitialised = false;
};

}  // namespace engine
