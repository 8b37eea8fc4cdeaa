/*
 * Tweens x and y scale separately: onEnter shows this frame's scale and stores the differences to
 * the next scale frame, and onApply adds their eased share.
 */
#include "engine/timeline/ScaleFrame.h"

#include "engine/2d/Node.h"

namespace engine {

ScaleFrame* ScaleFrame::create() {
    auto* f = new ScaleFrame();
    f->autorelease();
    return f;
}

void ScaleFrame::onEnter(Frame* nextFrame, int currentFrameIndex) {
    Frame::onEnter(nextFrame, currentFrameIndex);
    Node* node = getNode();
    if (!node) return;
    if (auto* next = dynamic_cast<ScaleFrame*>(nextFrame)) {
        // The tween is linear in scale, not in ratio: from 1 to 4, progress 0.5 gives 2.5.
        _deltaX = next->_scaleX - _scaleX;
        _deltaY = next->_scaleY - _scaleY;
    } else {
        // Holds the scale when no scale frame follows.
        _hasNext = false;
    }
    node->setScaleX(_scaleX);
    node->setScaleY(_scaleY);
}

void ScaleFrame::onApply(float progress) {
    Node* node = getNode();
    if (!node) return;
    node->setScaleX(_scaleX + _deltaX * progress);
    node->setScaleY(_scaleY + _deltaY * progress);
}

ScaleFrame* ScaleFrame::clone() const {
    ScaleFrame* f = ScaleFrame::create();
    f->cloneProperty(this);
    f->_scaleX = _scaleX;
    f->_scaleY = _scaleY;
    return f;
}

}  // namespace engine
