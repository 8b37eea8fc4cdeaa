#pragma once
#include "engine/platform/GLContext.h"

namespace engine {

// Headless GL context: EGL on Mesa's surfaceless platform, drawing into a
// pbuffer of the frame size, or into a framebuffer object of its own when the
// driver offers no pbuffer configuration.
class GLContextEGL : public GLContext {
public:
    static std::unique_ptr<GLContextEGL> create(int width, int height, const GLContextAttrs& attrs);
    ~GLContextEGL() override;

    bool makeCurrent() override;
    void swapBuffers() override;
    bool isHeadless() const override { return true; }
    bool setFrameSize(int width, int height) override;

    // True when the frame lives in the context's own framebuffer object.
    bool usesOwnFramebuffer() const { return _ownFramebuffer; }

private:
    GLContextEGL() = default;
    bool init(int width, int height, const GLContextAttrs& attrs);
    bool makePbuffer(int width, int height);
    bool makeFramebuffer(int width, int height);
    void deleteFramebuffer();

    void* _display = nullptr;  // EGLDisplay
    void* _config = nullptr;   // EGLConfig
    void* _context = nullptr;  // EGLContext
    void* _surface = nullptr;  // EGLSurface (pbuffer), null when surfaceless
    bool _ownFramebuffer = false;
    unsigned int _colorRenderbuffer = 0;
    unsigned int _depthStencilRenderbuffer = 0;
};

}  // namespace engine
