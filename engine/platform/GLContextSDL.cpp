/*
 * Opens an SDL2 window with a GLES2 context, or reports why none can be shown. init() starts SDL
 * video, refuses drivers that show nothing, creates the window and fits it to the display, then
 * creates the context and reads back the real drawable size. A failing step leaves its message for
 * lastCreateError(), and s_noDisplay separately marks failures that mean there is no screen. The
 * destructor undoes only the steps that were reached.
 */
#include "engine/platform/GLContextSDL.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Describes the latest create() call only, which resets it; window or context failures leave it
// false.
bool s_noDisplay = false;

// SDL drivers that show nothing on a screen.
bool drawsOffScreen(const char* driver) {
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
           std::strcmp(driver, "evdev") == 0;
}

// Ignores case, so SDL_VIDEODRIVER=Dummy matches SDL's "dummy" and a run that asked for an
// off-screen driver is not refused.
bool driverAskedFor(const char* driver) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return driver && asked && SDL_strcasecmp(asked, driver) == 0;
}

std::string displayName() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    if (w && *w) return std::string("WAYLAND_DISPLAY=") + w;
    if (x && *x) return std::string("DISPLAY=") + x;
    return "no DISPLAY";
}

// Without a runtime folder no Wayland display can be reached, and trying prints
// a line of its own: SDL then tries only X11 and the console.
void skipUnreachableWayland() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // The hint is not set when Wayland may be reachable: a runtime folder is named, or
    // WAYLAND_DISPLAY is an absolute path that needs none. A driver chosen through SDL_VIDEODRIVER
    // also stands.
    if ((runtime && *runtime) || (wayland && wayland[0] == '/') || std::getenv("SDL_VIDEODRIVER")) return;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM");
}

}  // namespace

std::unique_ptr<GLContext> GLContext::createWindow(const std::string& title, int width, int height,
                                                   const GLContextAttrs& attrs) {
    return GLContextSDL::create(title, width, height, attrs);
}

std::unique_ptr<GLContextSDL> GLContextSDL::create(const std::string& title, int width, int height,
                                                   const GLContextAttrs& attrs, Fit fit) {
    s_noDisplay = false;
    std::unique_ptr<GLContextSDL> ctx(new GLContextSDL());
    if (!ctx->init(title, width, height, attrs, fit)) return nullptr;
    return ctx;
}

bool GLContextSDL::noDisplay() { return s_noDisplay; }

// Shrinks a size to the area, keeping its proportions; one that already fits, or is not positive,
// stays as it is. Cross products in 64 bits find the tighter side without rounding. For 1920x1080
// into 1280x1000, 1920*1000 is more than 1080*1280, so the width becomes 1280 and the height
// 1080*1280/1920 = 720.
void GLContextSDL::fitInside(int& width, int& height, int availableWidth, int availableHeight) {
    if (width <= 0 || height <= 0 || (width <= availableWidth && height <= availableHeight)) return;
    const long long w = width, h = height, aw = std::max(0, availableWidth), ah = std::max(0, availableHeight);
    // In whole pixels, rounded down, so the fitted size never passes the area.
    if (w * ah <= h * aw) {
        width = static_cast<int>(w * ah / h);
        height = static_cast<int>(ah);
    } else {
        width = static_cast<int>(aw);
        height = static_cast<int>(h * aw / w);
    }
    // An extreme shape or an empty area would round a side to 0, so both stay at least 1.
    width = std::max(1, width);
    height = std::max(1, height);
}

bool GLContextSDL::init(const std::string& title, int width, int height, const GLContextAttrs& attrs, Fit fit) {
    if (width <= 0 || height <= 0) {
        setCreateError("frame size must be positive");
        return false;
    }
    _attrs = attrs;
    skipUnreachableWayland();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        s_noDisplay = true;
        setCreateError("no window can be shown (" + displayName() + "): SDL video: " + SDL_GetError());
        return false;
    }
    _videoInitialised = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL can start with a driver that draws nowhere; that counts as no display unless the
    // environment asked for it.
    if (drawsOffScreen(driver) && !driverAskedFor(driver)) {
        s_noDisplay = true;
        setCreateError("no window can be shown: nothing answers on " + displayName() + " (SDL fell back to its '" +
                       (driver ? driver : "?") + "' video driver)");
        return false;
    }
    // The requested size is kept, since the second fit starts from it again and not from the
    // already shrunk size.
    int asked = width, askedHeight = height;
    SDL_Rect usable;
    if (fit == Fit::ShrinkToDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        fitInside(width, height, usable.w, usable.h);
    }
    // These attributes must be set before the window is created, because SDL picks the pixel
    // format then.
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

    // Shown before the last fit: the size of the window's frame (title bar, borders) is known only then.
    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!_window) {
        setCreateError(std::string("SDL window: ") + SDL_GetError());
        return false;
    }
    SDL_ShowWindow(_window);
    if (fit == Fit::ShrinkToDisplay) shrinkToDisplay(asked, askedHeight);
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

void GLContextSDL::shrinkToDisplay(int width, int height) {
    int display = std::max(0, SDL_GetWindowDisplayIndex(_window));
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(_window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    // The borders lie outside the size SDL sets, so they come off the area first: 1000 usable rows
    // with a 30 row title bar and no bottom border leave 970.
    fitInside(width, height, usable.w - left - right, usable.h - top - bottom);
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    if (w == width && h == height) return;
    SDL_SetWindowSize(_window, width, height);
    // The position is that of the content, so the left and top borders are added to half the space
    // left over. With no borders, a width of 800 in 1000 starts 100 in.
    SDL_SetWindowPosition(_window, usable.x + left + (usable.w - left - right - width) / 2,
                          usable.y + top + (usable.h - top - bottom - height) / 2);
}

// Released in the reverse order of creation: the context needs its window, and the window needs
// the video subsystem.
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
    // The system may grant another size than asked, so the frame size is read back.
    refreshFrameSize();
    return true;
}

// SDL applies the interval to the current context, so one must be current.
void GLContextSDL::setSwapInterval(int interval) { SDL_GL_SetSwapInterval(interval); }

void GLContextSDL::refreshFrameSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    _width = w;
    _height = h;
}

}  // namespace engine
