/*
 * Starts or freezes a nested TimelineAction when the outer playhead lands on or passes this key
 * frame. onEnter finds the inner action on the bound node, and playInner chooses its frame range
 * and trims it to the outer frames left.
 */
#include "engine/timeline/InnerActionFrame.h"

#include "engine/2d/Node.h"
#include "engine/timeline/Timeline.h"
#include "engine/timeline/TimelineAction.h"

namespace engine {

const char* const InnerActionFrame::AnimationAllName = "-- ALL --";

InnerActionFrame* InnerActionFrame::create() {
    auto* f = new InnerActionFrame();
    f->autorelease();
    return f;
}

void InnerActionFrame::setAnimationName(const std::string& name) {
    _animationName = name;
    _enterWithName = true;
}

void InnerActionFrame::onEnter(Frame* nextFrame, int currentFrameIndex) {
    Frame::onEnter(nextFrame, currentFrameIndex);
    Node* node = getNode();
    // Playing over the frame passes its own index, but a jump passes its destination, so jumping
    // into the middle of the span starts nothing.
    if (!node || currentFrameIndex != _frameIndex || _innerActionTag == Action::INVALID_TAG) return;
    if (auto* inner = dynamic_cast<TimelineAction*>(node->getActionByTag(_innerActionTag))) playInner(inner);
}

void InnerActionFrame::playInner(TimelineAction* inner) const {
    if (!inner) return;
    if (_innerActionType == SingleFrame) {
        inner->gotoFrameAndPause(_singleFrameIndex);
        return;
    }
    int start = _startFrameIndex;
    int end = _endFrameIndex;
    if (_enterWithName) {
        if (_animationName == AnimationAllName) {
            start = 0;
            end = inner->getDurationInFrames();
        } else if (inner->hasSection(_animationName)) {
            const TimelineSection section = inner->getSection(_animationName);
            start = section.startIndex;
            end = section.endIndex;
        }
    }
    const TimelineAction* outer = _timeline ? _timeline->getActionTimeline() : nullptr;
    if (outer) {
        // With an outer length of 60 and this frame at 50, 10 frames are left, so an inner range
        // 0..40 becomes 0..10. A range that already fits is unchanged, and a looping play repeats
        // the trimmed range.
        const int left = outer->getDurationInFrames() - _frameIndex;  // outer frames still to play
        if (start + left - end < 0) end = start + left;
    }
    inner->gotoFrameAndPlay(start, end, _innerActionType == LoopAction);
}

void InnerActionFrame::cloneInnerProperty(const InnerActionFrame* from) {
    _innerActionType = from->_innerActionType;
    _singleFrameIndex = from->_singleFrameIndex;
    _startFrameIndex = from->_startFrameIndex;
    _endFrameIndex = from->_endFrameIndex;
    _animationName = from->_animationName;
    _enterWithName = from->_enterWithName;
    _innerActionTag = from->_innerActionTag;
}

InnerActionFrame* InnerActionFrame::clone() const {
    InnerActionFrame* f = InnerActionFrame::create();
    f->cloneProperty(this);
    f->cloneInnerProperty(this);
    return f;
}

}  // namespace engine
