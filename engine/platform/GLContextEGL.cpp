/*
 * Builds a headless GLES2 context through EGL and gives it a frame to draw into. init() opens the
 * display, picks a configuration and creates the context, then takes one of two paths: a pbuffer
 * surface, or a framebuffer object when no pbuffer configuration matches. setFrameSize() follows
 * the same path again to rebuild the target. Handles are stored in members as soon as they exist,
 * so the destructor can release a half-built context when init() fails.
 */
#include "engine/platform/GLContextEGL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/Log.h"

namespace engine {

namespace {
// Displays are shared by every headless context of the process; terminated with the last.
int g_displayUsers = 0;

// Matches whole names in a space-separated list: a hit counts only when it starts the list or
// follows a space, and ends at a space or the terminator. Looking for "EGL_foo" in "EGL_foo_bar
// EGL_foo" skips the first hit, since '_' follows it, and accepts the second.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

// eglGetError() also resets the stored error, so call this once, right after the failing call.
std::string eglErrorText(const char* what) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04x)", what, static_cast<unsigned>(eglGetError()));
    return buf;
}

EGLDisplay openDisplay() {
    const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (hasExtension(clientExt, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (d != EGL_NO_DISPLAY) return d;
        }
    }
    // Without the extension Mesa picks its platform from this variable (kept if set).
    setenv("EGL_PLATFORM", "surfaceless", 0);
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}
}  // namespace

std::unique_ptr<GLContext> GLContext::createHeadless(int width, int height, const GLContextAttrs& attrs) {
    return GLContextEGL::create(width, height, attrs);
}

std::unique_ptr<GLContextEGL> GLContextEGL::create(int width, int height, const GLContextAttrs& attrs) {
    std::unique_ptr<GLContextEGL> ctx(new GLContextEGL());
    if (!ctx->init(width, height, attrs)) return nullptr;
    return ctx;
}

bool GLContextEGL::init(int width, int height, const GLContextAttrs& attrs) {
    if (width <= 0 || height <= 0) {
        setCreateError("frame size must be positive");
        return false;
    }
    _attrs = attrs;
    EGLDisplay display = openDisplay();
    if (display == EGL_NO_DISPLAY) {
        setCreateError(eglErrorText("eglGetDisplay"));
        return false;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        setCreateError(eglErrorText("eglInitialize"));
        return false;
    }
    _display = display;
    // Counted only after eglInitialize succeeded, together with _display: the destructor returns
    // early without _display and otherwise gives the count back.
    ++g_displayUsers;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        setCreateError(eglErrorText("eglBindAPI"));
        return false;
    }

    // Has no EGL_NONE of its own: the 14 values are copied into a larger array, where a surface
    // type pair and EGL_NONE follow, 17 of 32 places in all.
    const EGLint base[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_RED_SIZE, attrs.redBits, EGL_GREEN_SIZE,
                           attrs.greenBits, EGL_BLUE_SIZE, attrs.blueBits, EGL_ALPHA_SIZE, attrs.alphaBits,
                           EGL_DEPTH_SIZE, attrs.depthBits, EGL_STENCIL_SIZE, attrs.stencilBits};
    EGLint withPbuffer[32];
    size_t n = sizeof base / sizeof base[0];
    std::memcpy(withPbuffer, base, sizeof base);
    withPbuffer[n++] = EGL_SURFACE_TYPE;
    withPbuffer[n++] = EGL_PBUFFER_BIT;
    withPbuffer[n++] = EGL_NONE;

    EGLConfig config = nullptr;
    EGLint count = 0;
    bool pbuffer = eglChooseConfig(display, withPbuffer, &config, 1, &count) && count > 0;
    if (!pbuffer) {
        EGLint anySurface[32];
        size_t m = sizeof base / sizeof base[0];
        std::memcpy(anySurface, base, sizeof base);
        anySurface[m++] = EGL_SURFACE_TYPE;
        // A surface type mask of 0 asks for no particular surface; left out, EGL would default to
        // requiring window support.
        anySurface[m++] = 0;
        anySurface[m++] = EGL_NONE;
        if (!eglChooseConfig(display, anySurface, &config, 1, &count) || count == 0) config = nullptr;
    }
    const char* displayExt = eglQueryString(display, EGL_EXTENSIONS);
    // Without a pbuffer the context must be made current with no surface, which needs this
    // extension.
    if (!pbuffer && !hasExtension(displayExt, "EGL_KHR_surfaceless_context")) {
        setCreateError("no pbuffer configuration and no surfaceless contexts");
        return false;
    }
    if (!config && !hasExtension(displayExt, "EGL_KHR_no_config_context")) {
        setCreateError("no GLES2 configuration");
        return false;
    }
    _config = config;

    const EGLint contextAttrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttrs);
    if (context == EGL_NO_CONTEXT) {
        setCreateError(eglErrorText("eglCreateContext"));
        return false;
    }
    _context = context;

    if (pbuffer) {
        if (!makePbuffer(width, height)) return false;
    } else {
        // The context has to be current before makeFramebuffer(), whose GL calls act on the
        // current context.
        if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
            setCreateError(eglErrorText("eglMakeCurrent"));
            return false;
        }
        if (!makeFramebuffer(width, height)) return false;
    }
    _width = width;
    _height = height;
    if (!makeCurrent()) return false;
    // A context first made current without a surface starts with a 0 by 0 viewport, so the size is
    // set here for both paths.
    glViewport(0, 0, width, height);
    return true;
}

bool GLContextEGL::makePbuffer(int width, int height) {
    const EGLint pbufferAttrs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(_display, _config, pbufferAttrs);
    if (surface == EGL_NO_SURFACE) {
        setCreateError(eglErrorText("eglCreatePbufferSurface"));
        return false;
    }
    // The old pbuffer, if there is one, is destroyed only once the context has moved to the new
    // one.
    EGLSurface old = _surface;
    _surface = surface;
    if (!eglMakeCurrent(_display, surface, surface, _context)) {
        setCreateError(eglErrorText("eglMakeCurrent"));
        return false;
    }
    if (old) eglDestroySurface(_display, old);
    return true;
}

bool GLContextEGL::makeFramebuffer(int width, int height) {
    _ownFramebuffer = true;
    // Names are generated once and kept; a resize only gives the renderbuffers new storage, so
    // getDefaultFramebuffer() keeps returning the same name.
    if (!_defaultFramebuffer) {
        GLuint fbo = 0, color = 0, depth = 0;
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
        _defaultFramebuffer = fbo;
        _colorRenderbuffer = color;
        _depthStencilRenderbuffer = depth;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, _colorRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthStencilRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, _defaultFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colorRenderbuffer);
    // One packed renderbuffer serves both depth and stencil, attached twice because core GLES2 has
    // no combined attachment point.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthStencilRenderbuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencilRenderbuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        setCreateError("offscreen framebuffer incomplete");
        return false;
    }
    return true;
}

void GLContextEGL::deleteFramebuffer() {
    if (!_defaultFramebuffer) return;
    GLuint fbo = _defaultFramebuffer, color = _colorRenderbuffer, depth = _depthStencilRenderbuffer;
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    _defaultFramebuffer = _colorRenderbuffer = _depthStencilRenderbuffer = 0;
}

GLContextEGL::~GLContextEGL() {
    if (!_display) return;
    // GL names can be deleted only while their context is current, so it is made current first;
    // when that fails they go with the context itself.
    if (_context && eglMakeCurrent(_display, _surface ? _surface : EGL_NO_SURFACE,
                                   _surface ? _surface : EGL_NO_SURFACE, _context)) {
        deleteFramebuffer();
    }
    // Released before destruction, because EGL defers destroying a surface or context that is
    // still current.
    eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (_surface) eglDestroySurface(_display, _surface);
    if (_context) eglDestroyContext(_display, _context);
    // eglTerminate() ends the display for the whole process, so only the last user calls it.
    if (--g_displayUsers == 0) eglTerminate(_display);
}

bool GLContextEGL::makeCurrent() {
    EGLSurface s = _surface ? _surface : EGL_NO_SURFACE;
    if (!eglMakeCurrent(_display, s, s, _context)) {
        Log::print(LOG_ERROR, "GLContext", "%s", eglErrorText("eglMakeCurrent").c_str());
        return false;
    }
    becameCurrent();
    // On this path no surface stands behind framebuffer 0, so the context's own framebuffer has to
    // be bound for drawing to reach the frame.
    if (_ownFramebuffer) glBindFramebuffer(GL_FRAMEBUFFER, _defaultFramebuffer);
    return true;
}

void GLContextEGL::swapBuffers() { glFlush(); }

bool GLContextEGL::setFrameSize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (width == _width && height == _height) return true;
    bool ok = _ownFramebuffer ? makeFramebuffer(width, height) : makePbuffer(width, height);
    if (!ok) {
        Log::print(LOG_ERROR, "GLContext", "resize to %dx%d failed: %s", width, height, lastCreateError().c_str());
        return false;
    }
    // The recorded size changes only after the new target exists, so a failed resize keeps
    // reporting the old size.
    _width = width;
    _height = height;
    return makeCurrent();
}

}  // namespace engine
