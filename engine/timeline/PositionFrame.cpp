/*
 * Moves the node in a straight line between two position key frames: onEnter stores the offset
 * once, and onApply adds its eased share.
 */
#include "engine/timeline/PositionFrame.h"

#include "engine/2d/Node.h"

namespace engine {

PositionFrame* PositionFrame::create() {
    auto* f = new PositionFrame();
    f->autorelease();
    return f;
}

void PositionFrame::onEnter(Frame* nextFrame, int currentFrameIndex) {
    Frame::onEnter(nextFrame, currentFrameIndex);
    Node* node = getNode();
    if (!node) return;
    if (auto* next = dynamic_cast<PositionFrame*>(nextFrame)) {
        _delta = next->_position - _position;
    } else {
        // Without a following position frame, apply() must not use a _delta left from an earlier
        // entry.
        _hasNext = false;
    }
    node->setPosition(_position);
}

void PositionFrame::onApply(float progress) {
    Node* node = getNode();
    if (!node) return;
    // From x 10 to x 30, progress 0.25 gives 15.
    node->setPosition(_position + _delta * progress);
}

PositionFrame* PositionFrame::clone() const {
    PositionFrame* f = PositionFrame::create();
    f->cloneProperty(this);
    f->_position = _position;
    return f;
}

}  // namespace engine
