/*
 * Applies a stored visibility flag to the frame's node when the key frame is entered, and copies
 * that flag along with the base properties on clone.
 */
#include "engine/timeline/VisibleFrame.h"

#include "engine/2d/Node.h"

namespace engine {

VisibleFrame* VisibleFrame::create() {
    auto* f = new VisibleFrame();
    f->autorelease();
    return f;
}

void VisibleFrame::onEnter(Frame* nextFrame, int currentFrameIndex) {
    Frame::onEnter(nextFrame, currentFrameIndex);
    if (Node* node = getNode()) node->setVisible(_visible);
}

VisibleFrame* VisibleFrame::clone() const {
    VisibleFrame* f = VisibleFrame::create();
    f->cloneProperty(this);
    f->_visible = _visible;
    return f;
}

}  // namespace engine
