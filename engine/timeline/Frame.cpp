/*
 * Gates and eases the tween for key frame subclasses: onEnter notes whether a next frame exists,
 * and apply then hands eased progress to onApply.
 */
#include "engine/timeline/Frame.h"

#include "engine/timeline/Timeline.h"
#include "engine/timeline/TimelineEasing.h"

namespace engine {

Node* Frame::getNode() const { return _timeline ? _timeline->getNode() : nullptr; }

void Frame::onEnter(Frame* nextFrame, int) { _hasNext = nextFrame != nullptr; }

void Frame::apply(float percent) {
    if (!_tween || !_hasNext) return;
    onApply(tweenPercent(percent));
}

float Frame::tweenPercent(float percent) const { return TimelineEasing::ease(_tweenType, _easingParams, percent); }

// Empty by default, so a subclass without a tweened value just holds what onEnter set.
void Frame::onApply(float) {}

void Frame::cloneProperty(const Frame* from) {
    _frameIndex = from->_frameIndex;
    _tween = from->_tween;
    _tweenType = from->_tweenType;
    _easingParams = from->_easingParams;
}

}  // namespace engine
