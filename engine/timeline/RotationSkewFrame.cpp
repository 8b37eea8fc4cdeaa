/*
 * Tweens the node's two skew angles independently: onEnter shows this frame's angles and stores
 * the differences to the next frame, which onApply scales by eased progress.
 */
#include "engine/timeline/RotationSkewFrame.h"

#include "engine/2d/Node.h"

namespace engine {

RotationSkewFrame* RotationSkewFrame::create() {
    auto* f = new RotationSkewFrame();
    f->autorelease();
    return f;
}

void RotationSkewFrame::onEnter(Frame* nextFrame, int currentFrameIndex) {
    Frame::onEnter(nextFrame, currentFrameIndex);
    Node* node = getNode();
    if (!node) return;
    if (auto* next = dynamic_cast<RotationSkewFrame*>(nextFrame)) {
        // A plain difference, not the shortest turn: 350 to 10 gives -340, so halfway the angle is
        // 180.
        _deltaX = next->_skewX - _skewX;
        _deltaY = next->_skewY - _skewY;
    } else {
        // Makes apply() hold the angles instead of using old differences.
        _hasNext = false;
    }
    node->setRotationSkewX(_skewX);
    node->setRotationSkewY(_skewY);
}

void RotationSkewFrame::onApply(float progress) {
    Node* node = getNode();
    if (!node) return;
    node->setRotationSkewX(_skewX + _deltaX * progress);
    node->setRotationSkewY(_skewY + _deltaY * progress);
}

RotationSkewFrame* RotationSkewFrame::clone() const {
    RotationSkewFrame* f = RotationSkewFrame::create();
    f->cloneProperty(this);
    f->_skewX = _skewX;
    f->_skewY = _skewY;
    return f;
}

}  // namespace engine
