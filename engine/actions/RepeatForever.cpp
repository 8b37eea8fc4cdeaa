/*
 * Keeps an interval action going by finishing and restarting it whenever the time of its run is
 * used up. step() and updateTo() both turn their clock into a time difference and hand it to
 * advance(), which owns the run loop. _runId changes at every start, so code that has called into
 * the inner action can tell that it was restarted meanwhile and must leave the newer state alone.
 */
#include "engine/actions/RepeatForever.h"

#include <algorithm>
#include <cfloat>

#include "engine/actions/ActionCreate.h"
#include "engine/base/Log.h"

namespace engine {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto* r = new RepeatForever();
    return finishCreate(r, r->initWithAction(action));
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    if (!action) {
        Log::assertion("RepeatForever::initWithAction", "action must not be null");
        return false;
    }
    assignRetained(_inner, action);
    _run = std::max(0.0f, action->getDuration());
    return ActionInterval::initWithDuration(FLT_MAX);
}

RepeatForever::~RepeatForever() { safeRelease(_inner); }

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const unsigned int run = ++_runId;
    _runTime = 0.0;
    _parentTime = 0.0;
    _innerRunning = false;
    _inner->startWithTarget(target);
    if (run != _runId) return;
    _innerRunning = true;
    _run = std::max(0.0f, _inner->getDuration());
}

void RepeatForever::stop() {
    if (_innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

// With runs of 0.5 s and 0.4 s already used, 0.3 s more gives 0.7: the run ends, 0.2 carries over
// and the next run is brought to 0.2.
void RepeatForever::advance(double seconds) {
    _runTime += seconds;
    const unsigned int run = _runId;
    bool ranInstant = false;
    while (_innerRunning) {
        if (_run > 0.0) {
            // A run may choose its length as it goes (a sequence whose step draws
            // its own duration when it starts): bring it up to date, then read it.
            _inner->updateTo(_runTime);
            if (run != _runId) return;
            _run = std::max(0.0f, _inner->getDuration());
        }
        // An instant run passes once, then ranInstant ends the loop; without it a zero length
        // would never leave.
        if (_run <= 0.0 ? ranInstant : _runTime + TIME_EPSILON < _run) break;
        ranInstant = _run <= 0.0;
        _inner->update(1.0f);
        if (run != _runId) return;
        _innerRunning = false;
        _inner->stop();
        _runTime = std::max(0.0, _runTime - _run);
        _inner->startWithTarget(_target);
        if (run != _runId) return;
        _innerRunning = true;
        _run = std::max(0.0f, _inner->getDuration());
    }
}

void RepeatForever::step(float dt) {
    // Uses the clock's difference, not dt, so the runs follow what advanceClock made of dt.
    const double before = _elapsed;
    advanceClock(dt);
    advance(_elapsed - before);
}

void RepeatForever::updateTo(double seconds) {
    // A parent time that goes back counts as 0 and does not lower _parentTime.
    const double dt = std::max(0.0, seconds - _parentTime);
    _parentTime = std::max(_parentTime, seconds);
    advance(dt);
}

// Only reached through an easing; a forever action has no place in its time.
void RepeatForever::update(float) {}

RepeatForever* RepeatForever::clone() const {
    auto* inner = dynamic_cast<ActionInterval*>(_inner->clone());
    return inner ? RepeatForever::create(inner) : nullptr;
}

RepeatForever* RepeatForever::reverse() const {
    auto* inner = dynamic_cast<ActionInterval*>(_inner->reverse());
    return inner ? RepeatForever::create(inner) : nullptr;
}

}  // namespace engine
