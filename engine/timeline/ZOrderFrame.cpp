/*
 * Gives the frame's node a stored local z order on entry, leaves the node alone when it already
 * has that value, and carries the value over on clone.
 */
#include "engine/timeline/ZOrderFrame.h"

#include "engine/2d/Node.h"

namespace engine {

ZOrderFrame* ZOrderFrame::create() {
    auto* f = new ZOrderFrame();
    f->autorelease();
    return f;
}

void ZOrderFrame::onEnter(Frame* nextFrame, int currentFrameIndex) {
    Frame::onEnter(nextFrame, currentFrameIndex);
    Node* node = getNode();
    if (node && node->getLocalZOrder() != _zorder) node->setLocalZOrder(_zorder);
}

ZOrderFrame* ZOrderFrame::clone() const {
    ZOrderFrame* f = ZOrderFrame::create();
    f->cloneProperty(this);
    f->_zorder = _zorder;
    return f;
}

}  // namespace engine
