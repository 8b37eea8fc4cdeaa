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
    v->autorelease();
    return v;
}

void HostGLView::swapBuffers() {
    if (_context) _context->swapBuffers();
}

void HostGLView::syncFrameSize() {
    if (!_context) return;
    float w = static_cast<float>(_context->getFrameWidth()), h = static_cast<float>(_context->getFrameHeight());
    if (w == getFrameSize().width && h == getFrameSize().height) return;
    setFrameSize(w, h);
    // The design width follows the frame under the fixed-height policy: the projection must follow it.
    engine::Director* d = engine::Director::getInstance();
    if (d->getOpenGLView() == this) d->setProjection(d->getProjection());
}

}  // namespace host
