/*
 * Provides the default behaviour of actions and the clocks of timed and instant ones. A start
 * resets the clock, each step turns elapsed seconds into a progress value, and update applies that
 * value, so a subclass normally overrides update alone.
 */
#include "engine/actions/Action.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

Action* Action::clone() const {
    Log::assertion("Action::clone", "this action cannot be copied");
    return nullptr;
}

Action* Action::reverse() const {
    Log::assertion("Action::reverse", "this action cannot be reversed");
    return nullptr;
}

bool Action::isDone() const { return true; }

void Action::startWithTarget(Node* target) {
    _originalTarget = _target = target;
}

void Action::stop() { _target = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
    // A zero or negative duration finishes on its first step.
    _duration = (duration > 0.0f) ? duration : 0.0f;
    _elapsed = 0.0;
    _firstTick = true;
    _done = false;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0;
    _firstTick = true;
    _done = false;
}

void ActionInterval::advanceClock(float dt) {
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0;
    } else {
        _elapsed += dt;
    }
}

void ActionInterval::step(float dt) {
    // Must come first: after a start this sets the elapsed time to 0, so the first update gets 0
    // unless the duration is within the slack.
    advanceClock(dt);
    // For a zero duration, 0 + 1e-6 >= 0 holds on the first step, so t is 1 and the division is
    // not reached.
    const bool finished = _elapsed + TIME_EPSILON >= _duration;
    float t = finished ? 1.0f : static_cast<float>(std::max(0.0, std::min(1.0, _elapsed / _duration)));
    update(t);
    _done = finished;
}

// Leaves the action's own clock and done flag alone.
void ActionInterval::updateTo(double seconds) {
    if (_duration <= 0.0f || seconds + TIME_EPSILON >= _duration) {
        update(1.0f);
        return;
    }
    update(static_cast<float>(std::max(0.0, seconds / _duration)));
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    // Set before update, since an override need not call the base version.
    _done = true;
    update(1.0f);
}

void ActionInstant::update(float) { _done = true; }

}  // namespace engine
