/*
 * Tweens a node's colour: onEnter() stores the difference to the next colour frame for each
 * channel and sets the starting colour, and onApply() works out the three channels for the
 * progress.
 */
#include "engine/timeline/ColorFrame.h"

#include "engine/2d/Node.h"
#include "engine/timeline/TimelineChannel.h"

namespace engine {

ColorFrame* ColorFrame::create() {
    auto* f = new ColorFrame();
    f->autorelease();
    return f;
}

void ColorFrame::onEnter(Frame* nextFrame, int currentFrameIndex) {
    Frame::onEnter(nextFrame, currentFrameIndex);
    Node* node = getNode();
    if (!node) return;
    if (auto* next = dynamic_cast<ColorFrame*>(nextFrame)) {
        // Differences are signed: red 200 followed by 50 gives -150.
        _deltaR = next->_color.r - _color.r;
        _deltaG = next->_color.g - _color.g;
        _deltaB = next->_color.b - _color.b;
    } else {
        // Without a colour frame next, this one has no end colour to tween to.
        _hasNext = false;
    }
    node->setColor(_color);
}

void ColorFrame::onApply(float progress) {
    Node* node = getNode();
    if (!node) return;
    node->setColor(Color3B(timelineChannel(_color.r, _deltaR, progress), timelineChannel(_color.g, _deltaG, progress),
                           timelineChannel(_color.b, _deltaB, progress)));
}

ColorFrame* ColorFrame::clone() const {
    ColorFrame* f = ColorFrame::create();
    f->cloneProperty(this);
    f->_color = _color;
    return f;
}

}  // namespace engine
