/*
 * Tweens a node's opacity: onEnter() stores the difference to the next alpha frame and sets the
 * starting value, and onApply() sets the value for the progress between them.
 */
#include "engine/timeline/AlphaFrame.h"

#include "engine/2d/Node.h"
#include "engine/timeline/TimelineChannel.h"

namespace engine {

AlphaFrame* AlphaFrame::create() {
    auto* f = new AlphaFrame();
    f->autorelease();
    return f;
}

void AlphaFrame::onEnter(Frame* nextFrame, int currentFrameIndex) {
    Frame::onEnter(nextFrame, currentFrameIndex);
    Node* node = getNode();
    if (!node) return;
    if (auto* next = dynamic_cast<AlphaFrame*>(nextFrame)) {
        _delta = next->_alpha - _alpha;
    } else {
        // A last frame, or a next frame of another type, leaves nothing to tween to.
        _hasNext = false;
    }
    node->setOpacity(_alpha);
}

void AlphaFrame::onApply(float progress) {
    Node* node = getNode();
    if (!node) return;
    node->setOpacity(timelineChannel(_alpha, _delta, progress));
}

AlphaFrame* AlphaFrame::clone() const {
    AlphaFrame* f = AlphaFrame::create();
    f->cloneProperty(this);
    // The delta is not copied, as it depends on the next frame.
    f->_alpha = _alpha;
    return f;
}

}  // namespace engine
