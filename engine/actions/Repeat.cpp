#include "engine/actions/Repeat.h"

#include <algorithm>

#include "engine/actions/ActionCreate.h"
#include "engine/base/Log.h"

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, uint32_t times) {
    auto* r = new Repeat();
    return finishCreate(r, r->initWithAction(action, times));
}

bool Repeat::initWithAction(FiniteTimeAction* action, uint32_t times) {
    if (!action) {
        Log::assertion("Repeat::initWithAction", "action must not be null");
        return false;
    }
    assignRetained(_inner, action);
    _innerInterval = dynamic_cast<ActionInterval*>(action);
    _times = times;
    _run = std::max(0.0f, action->getDuration());
    // Only the float duration the parent actions see; runs are timed in double.
    return ActionInterval::initWithDuration(clampedDuration(_run * static_cast<double>(times)));
}

Repeat::~Repeat() { safeRelease(_inner); }

void Repeat::readRunDuration() { _run = std::max(0.0f, _inner->getDuration()); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++_runId;
    _count = 0;
    _runStart = 0.0;
    _innerRunning = false;
    if (_times == 0) return;
    const unsigned int run = _runId;
    _inner->startWithTarget(target);
    if (run != _runId) return;
    _innerRunning = true;
    readRunDuration();
}

void Repeat::stop() {
    if (_innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

void Repeat::advanceTo(double seconds, bool finish) {
    const unsigned int run = _runId;
    // An endless repeat of an action that takes no time runs it once a step.
    bool ranInstant = false;
    while (_innerRunning) {
        const double end = _runStart + _run;
        const bool runOver = _run <= 0.0 ? !ranInstant || !isEndless()
                                         : (finish && !isEndless()) || seconds + TIME_EPSILON >= end;
        if (!runOver) {
            if (_run <= 0.0) return;
            const double local = std::max(0.0, seconds - _runStart);
            if (_innerInterval) _innerInterval->updateTo(local);
            else _inner->update(static_cast<float>(local / _run));
            return;
        }
        if (_run <= 0.0) ranInstant = true;
        _inner->update(1.0f);
        if (run != _runId) return;
        _innerRunning = false;
        _inner->stop();
        ++_count;
        _runStart = end;
        if (!moreRuns()) return;
        _inner->startWithTarget(_target);
        if (run != _runId) return;
        _innerRunning = true;
        readRunDuration();
    }
}

void Repeat::step(float dt) {
    advanceClock(dt);
    advanceTo(_elapsed, false);
    _done = !moreRuns();
}

void Repeat::update(float time) {
    advanceTo(static_cast<double>(time) * _run * static_cast<double>(_times), time >= 1.0f);
}

void Repeat::updateTo(double seconds) { advanceTo(seconds, false); }

Repeat* Repeat::clone() const {
    auto* inner = dynamic_cast<FiniteTimeAction*>(_inner->clone());
    return inner ? Repeat::create(inner, _times) : nullptr;
}

Repeat* Repeat::reverse() const {
    auto* inner = dynamic_cast<FiniteTimeAction*>(_inner->reverse());
    return inner ? Repeat::create(inner, _times) : nullptr;
}

}  // namespace engine
