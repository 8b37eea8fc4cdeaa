#pragma once
#include <string>

#include "engine/platform/GLView.h"

namespace engine {
class GLContext;
}

namespace host {

// The engine's view on one of the host's GL contexts (a window or headless):
// its frame size follows the context, and a finished frame is shown through it.
class HostGLView : public engine::GLView {
public:
    // `context` is not owned and must outlive the view; null gives a view
    // without drawing (the frame size given).
    static HostGLView* create(const std::string& name, engine::GLContext* context, float width, float height);

    bool isOpenGLReady() override { return _context != nullptr; }
    void swapBuffers() override;
    // Takes the context's frame size again (after a window resize).
    void syncFrameSize();
    // A new frame size (a resized window). Once a design is set, the whole design stays
    // visible: it keeps its size and is letterboxed into the frame with its own shape
    // (the scene was laid out for it; a width that followed the window would leave it
    // in one part, or cut it).
    void resizeFrame(float width, float height);
    engine::GLContext* context() const { return _context; }

private:
    HostGLView() = default;
    engine::GLContext* _context = nullptr;
};

}  // namespace host
