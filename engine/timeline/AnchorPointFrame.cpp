/*
 * Tweens a node's anchor point: onEnter() stores the vector to the next anchor frame and sets the
 * start, and onApply() moves along it.
 */
#include "engine/timeline/AnchorPointFrame.h"

#include "engine/2d/Node.h"

namespace engine {

AnchorPointFrame* AnchorPointFrame::create() {
    auto* f = new AnchorPointFrame();
    f->autorelease();
    return f;
}

void AnchorPointFrame::onEnter(Frame* nextFrame, int currentFrameIndex) {
    Frame::onEnter(nextFrame, currentFrameIndex);
    Node* node = getNode();
    if (!node) return;
    if (auto* next = dynamic_cast<AnchorPointFrame*>(nextFrame)) {
        _delta = next->_anchorPoint - _anchorPoint;
    } else {
        _hasNext = false;
    }
    node->setAnchorPoint(_anchorPoint);
}

void AnchorPointFrame::onApply(float progress) {
    Node* node = getNode();
    if (!node) return;
    // From (0, 0) to (1, 0.5), progress 0.5 gives (0.5, 0.25).
    node->setAnchorPoint(_anchorPoint + _delta * progress);
}

AnchorPointFrame* AnchorPointFrame::clone() const {
    AnchorPointFrame* f = AnchorPointFrame::create();
    f->cloneProperty(this);
    // The delta stays behind, since it belongs to the original's next frame.
    f->_anchorPoint = _anchorPoint;
    return f;
}

}  // namespace engine
