/*
 * Drives a set of timelines from one play clock. startWithTarget binds timelines to descendants by
 * tag; the goto methods set the range and jump, and step advances _time and shows the matching
 * frame, finishing or wrapping at the end. Showing a frame can run user callbacks that start
 * another play, so each goto raises _playGeneration and the running loops give up when it has
 * changed.
 */
#include "engine/timeline/TimelineAction.h"

#include <cmath>
#include <cstdint>

#include "engine/2d/Node.h"
#include "engine/base/Log.h"
#include "engine/timeline/EventFrame.h"

namespace engine {

namespace {
constexpr double kTimeSlack = 1e-6;  // seconds

// Visits a child before its own children; the starting node itself is not passed to `fn`.
void forEachDescendant(Node* node, const std::function<void(Node*)>& fn) {
    for (Node* child : node->getChildren()) {
        fn(child);
        forEachDescendant(child, fn);
    }
}
}  // namespace

TimelineAction* TimelineAction::create() {
    auto* a = new TimelineAction();
    a->init();
    a->autorelease();
    return a;
}

bool TimelineAction::init() {
    initWithDuration(0.0f);
    _time = 0.0;
    _playing = false;
    _currentFrame = _startFrame = _endFrame = 0;
    return true;
}

TimelineAction::~TimelineAction() {
    // Timelines are reference counted and may outlive this action, so their plain back pointer
    // must be cleared.
    for (Timeline* t : _timelineList) t->setActionTimeline(nullptr);
}

void TimelineAction::setNodeActionTag(Node* node, int tag) {
    // The integer takes the place of the user data pointer, so a tagged node can't use that field
    // for anything else.
    if (node) node->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(tag)));
}

int TimelineAction::getNodeActionTag(const Node* node) {
    return node ? static_cast<int>(reinterpret_cast<intptr_t>(node->getUserData())) : 0;
}

TimelineAction* TimelineAction::clone() const {
    TimelineAction* a = TimelineAction::create();
    // Must precede setDurationInFrames, which multiplies the frame count by the interval to get
    // seconds.
    a->setFrameInterval(_frameInterval);
    a->setDurationInFrames(_durationFrames);
    a->setTimeSpeed(_timeSpeed);
    a->_sections = _sections;
    for (Timeline* t : _timelineList) a->addTimeline(t->clone());
    return a;
}

bool TimelineAction::isDone() const {
    // A pause before the end also clears _playing, so the time test keeps a paused action from
    // counting as done.
    return !_playing && _time + kTimeSlack >= static_cast<double>(_endFrame) * _frameInterval;
}

void TimelineAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Timelines whose tag is absent under the new target would otherwise go on moving the old
    // nodes.
    unbindAll();
    if (!target) return;
    forEachDescendant(target, [this](Node* child) { bindNode(child, actionTagOf(child)); });
}

void TimelineAction::bindNode(Node* node, int tag) {
    if (tag == 0) return;
    auto it = _timelineMap.find(tag);
    if (it == _timelineMap.end()) return;
    for (Timeline* t : it->second) t->setNode(node);
}

void TimelineAction::unbindAll() {
    for (Timeline* t : _timelineList) t->setNode(nullptr);
}

void TimelineAction::setDurationInFrames(int frames) {
    _durationFrames = frames > 0 ? frames : 0;
    // Also drops the end of a section being played, so set the length before starting a play.
    _endFrame = _durationFrames;
    setDuration(static_cast<float>(_durationFrames) * _frameInterval);
}

void TimelineAction::showFrame(double frame, bool jump) {
    _currentFrame = static_cast<int>(std::floor(frame + 1e-4));
    // A copy: callbacks of the frames may add or remove timelines.
    const Vector<Timeline*> timelines = _timelineList;
    const unsigned generation = _playGeneration;
    for (Timeline* t : timelines) {
        // The copy may still hold a timeline that an earlier callback removed.
        if (!_timelineList.contains(t)) continue;
        if (jump) {
            t->gotoFrame(frame);
        } else {
            t->stepToFrame(frame);
        }
        if (generation != _playGeneration) return;  // a callback jumped elsewhere
    }
}

void TimelineAction::gotoFrameAndPause(int frame) {
    ++_playGeneration;
    _playing = false;
    // _endFrame stays as it was, and isDone() goes on comparing against it.
    _startFrame = frame;
    _time = static_cast<double>(frame) * _frameInterval;
    RefGuard guard(this);
    showFrame(frame, true);
}

// Ends at the full duration, whatever range was played before.
void TimelineAction::gotoFrameAndPlay(int start, bool loop) { gotoFrameAndPlay(start, _durationFrames, start, loop); }

void TimelineAction::gotoFrameAndPlay(int start, int end, bool loop) { gotoFrameAndPlay(start, end, start, loop); }

void TimelineAction::gotoFrameAndPlay(int start, int end, int current, bool loop) {
    ++_playGeneration;
    if (start < 0) start = 0;
    // Start 10, end 5 and current 20 become 10, 10 and 10: a range of one frame. The end is not
    // limited to the duration.
    if (end < start) end = start;
    if (current < start) current = start;
    if (current > end) current = end;
    _startFrame = start;
    _endFrame = end;
    _loop = loop;
    _playing = true;
    _time = static_cast<double>(current) * _frameInterval;
    RefGuard guard(this);
    showFrame(current, true);
}

bool TimelineAction::play(const std::string& name, bool loop) {
    if (!hasSection(name)) {
        Log::print(LOG_WARN, "TimelineAction", "no section named %s", name.c_str());
        return false;
    }
    const TimelineSection s = getSection(name);
    gotoFrameAndPlay(s.startIndex, s.endIndex, s.startIndex, loop);
    return true;
}

void TimelineAction::step(float dt) {
    advanceClock(dt);  // only for the first-tick rule; the play time is ours
    if (!_playing) return;
    RefGuard guard(this);  // callbacks may stop and release this action
    const unsigned generation = _playGeneration;
    // The tick that leaves _elapsed at zero adds no play time but still shows the current frame.
    if (_elapsed > 0.0) _time += static_cast<double>(dt) * _timeSpeed;
    _elapsed = 0.0;
    const double startTime = static_cast<double>(_startFrame) * _frameInterval;
    const double endTime = static_cast<double>(_endFrame) * _frameInterval;
    // The slack lets a sum of steps that falls just short of the end count as having reached it.
    if (_time + kTimeSlack < endTime) {
        showFrame(_time / _frameInterval, false);
        return;
    }
    const double over = _time - endTime;
    // Shows the exact end frame even when the step overshot, so key frames up to it are entered
    // before finishing or wrapping.
    showFrame(_endFrame, false);
    if (generation != _playGeneration) return;
    if (!_loop) {
        // The state is settled before the callback runs, so a new play started there is not
        // overwritten.
        _playing = false;
        _time = endTime;
        if (_lastFrameCallback) _lastFrameCallback();
        return;
    }
    if (_lastFrameCallback) {
        _lastFrameCallback();
        // The callback may have jumped or paused; wrapping now would undo that.
        if (generation != _playGeneration || !_playing) return;
    }
    // Wrap: the lap restarts at the start frame with the time left over.
    const double lap = endTime - startTime;
    // For a lap from 0 to 1 s, a time of 2.3 s leaves 1.3 over, and play restarts at 0.3 s. An
    // empty lap restarts at the start frame, as fmod by zero gives NaN.
    _time = startTime + (lap > 0.0 ? std::fmod(over, lap) : 0.0);
    // Jumps to the start before stepping on, so key frames between the start and the leftover time
    // are entered too.
    showFrame(_startFrame, true);
    if (generation == _playGeneration && _time > startTime + kTimeSlack) showFrame(_time / _frameInterval, false);
}

// Does nothing because step() sets the frames itself.
void TimelineAction::update(float) {}

void TimelineAction::addTimeline(Timeline* timeline) {
    if (!timeline || _timelineList.contains(timeline)) return;
    _timelineList.pushBack(timeline);
    // Filed under the tag it has now; changing the tag while it is held here would make bindNode
    // and removeTimeline look in the wrong place.
    _timelineMap[timeline->getActionTag()].pushBack(timeline);
    timeline->setActionTimeline(this);
}

void TimelineAction::removeTimeline(Timeline* timeline) {
    if (!timeline || !_timelineList.contains(timeline)) return;
    // Keeps the timeline alive while both containers let go of it.
    RefGuard guard(timeline);
    auto it = _timelineMap.find(timeline->getActionTag());
    if (it != _timelineMap.end()) {
        it->second.eraseObject(timeline);
        if (it->second.empty()) _timelineMap.erase(it);
    }
    timeline->setActionTimeline(nullptr);
    _timelineList.eraseObject(timeline);
}

void TimelineAction::addSection(const TimelineSection& section) {
    for (TimelineSection& s : _sections) {
        if (s.name == section.name) {
            s = section;
            return;
        }
    }
    _sections.push_back(section);
}

void TimelineAction::removeSection(const std::string& name) {
    for (auto it = _sections.begin(); it != _sections.end(); ++it) {
        if (it->name == name) {
            _sections.erase(it);
            // Leaves at once, since the erase invalidated the iterator.
            return;
        }
    }
}

bool TimelineAction::hasSection(const std::string& name) const {
    for (const TimelineSection& s : _sections) {
        if (s.name == name) return true;
    }
    return false;
}

TimelineSection TimelineAction::getSection(const std::string& name) const {
    for (const TimelineSection& s : _sections) {
        if (s.name == name) return s;
    }
    return TimelineSection{};
}

void TimelineAction::emitFrameEvent(EventFrame* frame) {
    if (_frameEventCallback && frame) _frameEventCallback(frame->getEvent(), frame);
}

}  // namespace engine
