/*
 * Ties the engine's view to a GL context it does not own: the frame size is read from the context
 * at creation and in syncFrameSize(), and resizeFrame() carries a new size on to the director.
 */
#include "host/HostGLView.h"

#include "engine/core/Director.h"
#include "engine/platform/GLContext.h"

namespace host {

HostGLView* HostGLView::create(const std::string& name, engine::GLContext* context, float width, float height) {
    auto* v = new HostGLView();
    v->_viewName = name;
    v->_context = context;
    if (context) {
        width = static_cast<float>(context->getFrameWidth());
        height = static_cast<float>(context->getFrameHeight());
    }
    v->setFrameSize(width, height);
    // The caller must retain the view to keep it beyond the next clearing of the pool.
    v->autorelease();
    return v;
}

void HostGLView::swapBuffers() {
    if (_context) _context->swapBuffers();
}

void HostGLView::syncFrameSize() {
    if (!_context) return;
    resizeFrame(static_cast<float>(_context->getFrameWidth()), static_cast<float>(_context->getFrameHeight()));
}

void HostGLView::resizeFrame(float width, float height) {
    if (width == getFrameSize().width && height == getFrameSize().height) return;
    const engine::ResolutionPolicy policy = getResolutionPolicy();
    const engine::Size design = getDesignResolutionSize();
    // UNKNOWN means no design is set yet, so just the frame size changes.
    if (policy != engine::ResolutionPolicy::UNKNOWN && policy != engine::ResolutionPolicy::SHOW_ALL &&
        design.width > 0 && design.height > 0) {
        setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::SHOW_ALL);
    }
    setFrameSize(width, height);
    engine::Director* d = engine::Director::getInstance();
    if (d->getOpenGLView() == this) {
        // Passing the current projection back in makes the director set it up again for the new
        // size.
        d->setProjection(d->getProjection());
        d->setViewport();
    }
}

}  // namespace host
