#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/GLView.h"  // GLContextAttrs

namespace engine {


// An OpenGL ES 2 context and the framebuffer the frame is drawn into: headless
// (EGL on Mesa's surfaceless platform, a pbuffer or an offscreen framebuffer of
// the frame size) or an SDL2 window. Made and used on the main thread; the last
// one made current is the one the engine draws with.
class GLContext {
public:
    virtual ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // Null (with the reason in lastCreateError()) when no context can be made.
    static std::unique_ptr<GLContext> createHeadless(int width, int height, const GLContextAttrs& attrs = {});
    static std::unique_ptr<GLContext> createWindow(const std::string& title, int width, int height,
                                                   const GLContextAttrs& attrs = {});
    static const std::string& lastCreateError();

    virtual bool makeCurrent() = 0;
    // Shows the frame (window); headless contexts only flush.
    virtual void swapBuffers() = 0;
    virtual bool isHeadless() const = 0;
    // Headless: replaces the frame's target with one of the new size (contents lost).
    // Window: resizes the window.
    virtual bool setFrameSize(int width, int height) = 0;

    int getFrameWidth() const { return _width; }
    int getFrameHeight() const { return _height; }
    // GL name of the framebuffer that holds the frame (0 unless the headless
    // context had to make its own framebuffer object).
    unsigned int getDefaultFramebuffer() const { return _defaultFramebuffer; }
    const GLContextAttrs& getAttrs() const { return _attrs; }

    // The context made current last (null before any, or after it was destroyed).
    static GLContext* getCurrent();
    // True on the thread the current context was made current on.
    static bool isGLThread();
    // Id of the current context (0 when none). GL names are deleted only under
    // the context they were made in; the others died with their context.
    static uint64_t currentId();

protected:
    GLContext();
    void becameCurrent();
    static void setCreateError(const std::string& error);

    int _width = 0;
    int _height = 0;
    unsigned int _defaultFramebuffer = 0;
    GLContextAttrs _attrs;

private:
    uint64_t _id;
};

}  // namespace engine
