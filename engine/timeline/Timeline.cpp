/*
 * Turns a playhead position into key frame entries and tween progress for one node. Both gotoFrame
 * and stepToFrame find the span with spanAt, enter it, then let applySpan pass the fraction to the
 * key frame. _cursor remembers the span last entered, so stepping enters just the newly reached
 * key frames.
 */
#include "engine/timeline/Timeline.h"

#include <cmath>

#include "engine/2d/Node.h"

namespace engine {

namespace {
// Frame positions a hair below an integer count as that frame (float sums of dt).
constexpr double kFrameSlack = 1e-4;
// 29.99995 counts as frame 30, but 29.5 as 29.
int wholeFrame(double frame) { return static_cast<int>(std::floor(frame + kFrameSlack)); }
}  // namespace

Timeline* Timeline::create() {
    auto* t = new Timeline();
    t->autorelease();
    return t;
}

Timeline* Timeline::clone() const {
    Timeline* t = Timeline::create();
    t->_actionTag = _actionTag;
    for (Frame* f : _frames) t->addFrame(f->clone());
    return t;
}

void Timeline::setNode(Node* node) { _node = node; }

void Timeline::addFrame(Frame* frame) {
    if (!frame) return;
    // Searching back from the end keeps frames of equal index in the order they were added.
    size_t at = _frames.size();
    while (at > 0 && _frames.at(at - 1)->getFrameIndex() > frame->getFrameIndex()) --at;
    _frames.insert(at, frame);
    frame->setTimeline(this);
    // Span numbers have shifted, so the next step must enter its span afresh.
    _cursor = NO_SPAN;
}

void Timeline::removeFrame(Frame* frame) {
    if (!frame || !_frames.contains(frame)) return;
    // Done before the erase, which may release the last reference to the frame.
    frame->setTimeline(nullptr);
    _frames.eraseObject(frame);
    _cursor = NO_SPAN;
}

// With key frames at 10 and 20, frame 5 gives -1, frame 15 gives 0 and frame 20 gives 1. The early
// break relies on _frames being sorted.
int Timeline::spanAt(int frame) const {
    int span = -1;
    for (size_t i = 0; i < _frames.size(); ++i) {
        if (_frames.at(i)->getFrameIndex() > frame) break;
        span = static_cast<int>(i);
    }
    return span;
}

void Timeline::enterSpan(int span, int currentFrameIndex) {
    // Before the first key frame its value is held, nothing is tweened.
    Frame* frame = _frames.at(span < 0 ? 0 : static_cast<size_t>(span));
    Frame* next = (span >= 0 && static_cast<size_t>(span) + 1 < _frames.size()) ? _frames.at(span + 1) : nullptr;
    frame->onEnter(next, currentFrameIndex);
}

void Timeline::applySpan(double frame) {
    // Also stops here when a callback during onEnter added or removed a key frame, as that resets
    // _cursor.
    if (_cursor < 0 || static_cast<size_t>(_cursor) + 1 >= _frames.size()) return;
    Frame* from = _frames.at(_cursor);
    Frame* to = _frames.at(_cursor + 1);
    const int span = to->getFrameIndex() - from->getFrameIndex();
    // Two key frames on the same index would otherwise divide by zero.
    if (span <= 0) return;
    double percent = (frame - from->getFrameIndex()) / span;
    percent = percent < 0.0 ? 0.0 : (percent > 1.0 ? 1.0 : percent);
    from->apply(static_cast<float>(percent));
}

void Timeline::gotoFrame(double frame) {
    if (_frames.empty() || !getNode()) return;
    RefGuard guard(this);  // a frame's callback may remove this timeline
    const int current = wholeFrame(frame);
    _cursor = spanAt(current);
    enterSpan(_cursor, current);
    applySpan(frame);
}

void Timeline::stepToFrame(double frame) {
    if (_frames.empty() || !getNode()) return;
    RefGuard guard(this);
    const int current = wholeFrame(frame);
    const int target = spanAt(current);
    // On a first step or a move backwards, just the target span is entered, with the playhead's
    // frame rather than the key frame's own index.
    if (_cursor == NO_SPAN || target < _cursor) {
        _cursor = target;
        enterSpan(target, current);
    } else {
        // From cursor 0 to target 2, key frames 1 and 2 are both entered, so a long step skips no
        // key frame's effect.
        while (_cursor < target && !_frames.empty()) {
            ++_cursor;
            if (static_cast<size_t>(_cursor) >= _frames.size()) break;
            enterSpan(_cursor, _frames.at(_cursor)->getFrameIndex());
            if (!getNode()) return;  // destroyed by a callback
        }
    }
    applySpan(frame);
}

}  // namespace engine
