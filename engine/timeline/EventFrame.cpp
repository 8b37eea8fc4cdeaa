/*
 * Reports an event frame to its timeline's action on entry, at most once per onEnter() call.
 */
#include "engine/timeline/EventFrame.h"

#include "engine/timeline/Timeline.h"
#include "engine/timeline/TimelineAction.h"

namespace engine {

EventFrame* EventFrame::create() {
    auto* f = new EventFrame();
    f->autorelease();
    return f;
}

void EventFrame::onEnter(Frame* nextFrame, int currentFrameIndex) {
    Frame::onEnter(nextFrame, currentFrameIndex);
    // Entering inside the span stays silent: a frame at 10 entered with index 12 emits nothing.
    if (currentFrameIndex != _frameIndex || !getNode()) return;
    // A frame without a timeline, or a timeline without an action, emits nothing.
    if (TimelineAction* action = _timeline ? _timeline->getActionTimeline() : nullptr) action->emitFrameEvent(this);
}

EventFrame* EventFrame::clone() const {
    EventFrame* f = EventFrame::create();
    f->cloneProperty(this);
    f->_event = _event;
    return f;
}

}  // namespace engine
