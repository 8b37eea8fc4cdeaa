#include "engine/platform/GLContextSDL.h"

#include <SDL2/SDL.h>

#include "engine/base/Log.h"

namespace engine {

std::unique_ptr<GLContext> GLContext::createWindow(const std::string& title, int width, int height,
                                                   const GLContextAttrs& attrs) {
    return GLContextSDL::create(title, width, height, attrs);
}

std::unique_ptr<GLContextSDL> GLContextSDL::create(const std::string& title, int width, int height,
                                                   const GLContextAttrs& attrs) {
    std::unique_ptr<GLContextSDL> ctx(new GLContextSDL());
    if (!ctx->init(title, width, height, attrs)) return nullptr;
    return ctx;
}

bool GLContextSDL::init(const std::string& title, int width, int height, const GLContextAttrs& attrs) {
    if (width <= 0 || height <= 0) {
        setCreateError("frame size must be positive");
        return false;
    }
    _attrs = attrs;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        setCreateError(std::string("SDL video: ") + SDL_GetError());
        return false;
    }
    _videoInitialised = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!_window) {
        setCreateError(std::string("SDL window: ") + SDL_GetError());
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        setCreateError(std::string("SDL GL context: ") + SDL_GetError());
        return false;
    }
    if (!makeCurrent()) {
        setCreateError(std::string("SDL make current: ") + SDL_GetError());
        return false;
    }
    refreshFrameSize();
    return true;
}

GLContextSDL::~GLContextSDL() {
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(_window);
    if (_videoInitialised) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GLContextSDL::makeCurrent() {
    if (SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context)) != 0) {
        Log::print(LOG_ERROR, "GLContext", "SDL_GL_MakeCurrent: %s", SDL_GetError());
        return false;
    }
    becameCurrent();
    return true;
}

void GLContextSDL::swapBuffers() { SDL_GL_SwapWindow(_window); }

bool GLContextSDL::setFrameSize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    SDL_SetWindowSize(_window, width, height);
    refreshFrameSize();
    return true;
}

void GLContextSDL::setSwapInterval(int interval) { SDL_GL_SetSwapInterval(interval); }

void GLContextSDL::refreshFrameSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    _width = w;
    _height = h;
}

}  // namespace engine
