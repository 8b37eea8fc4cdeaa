/*
 * Runs several actions side by side from a common start. startWithTarget() starts them together
 * and takes the longest duration as _total; step(), update() and updateTo() give the elapsed
 * seconds to advanceTo(), which updates unfinished actions and ends those whose own duration is
 * over. _finished marks per action whether it still needs a stop(), and _running counts what is
 * left. A changed _runId means that a child restarted the spawn.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

#include "engine/actions/ActionCreate.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Sequence.h"

namespace engine {

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create({first, second});
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    auto* s = new Spawn();
    return finishCreate(s, s->init(std::vector<FiniteTimeAction*>(actions)));
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn();
    return finishCreate(s, s->init(actions.data()));
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    const bool ok = initGroup(actions, true);
    // Marked finished until started, so a stop() before the first start reaches no child.
    _finished.assign(_actions.size(), 1);
    _running = 0;
    return ok;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const unsigned int run = ++_runId;
    _finished.assign(_actions.size(), 0);
    _running = _actions.size();
    _total = 0.0;
    for (size_t i = 0; i < _actions.size(); ++i) {
        _actions[i]->startWithTarget(target);
        if (run != _runId) return;
        _durations[i] = std::max(0.0f, _actions[i]->getDuration());
        _total = std::max(_total, _durations[i]);
    }
    _duration = clampedDuration(_total);
}

void Spawn::stop() {
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (!_finished[i]) {
            _finished[i] = 1;
            _actions[i]->stop();
        }
    }
    _running = 0;
    ActionInterval::stop();
}

// With children of 1 and 3 s, 1.2 s ends the first; the second gets 1.2 s, or the fraction 0.4 if
// it is no interval action.
void Spawn::advanceTo(double seconds, bool finish) {
    const unsigned int run = _runId;
    for (size_t i = 0; i < _actions.size() && _running > 0; ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* a = _actions[i];
        const double d = _durations[i];
        if (finish || seconds + TIME_EPSILON >= d) {
            a->update(1.0f);
            if (run != _runId) return;
            // Marked before a->stop(), so a stop() of the spawn from inside that call skips this
            // child.
            _finished[i] = 1;
            --_running;
            a->stop();
        } else if (ActionInterval* iv = _intervals[i]) {
            iv->updateTo(std::max(0.0, seconds));
            if (run != _runId) return;
        } else {
            a->update(static_cast<float>(std::max(0.0, seconds) / d));
            if (run != _runId) return;
        }
    }
}

void Spawn::step(float dt) {
    advanceClock(dt);
    advanceTo(_elapsed, false);
    _done = _running == 0;
}

// A time of 1 ends the remaining children without comparing durations.
void Spawn::update(float time) { advanceTo(static_cast<double>(time) * _total, time >= 1.0f); }

void Spawn::updateTo(double seconds) { advanceTo(seconds, false); }

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    if (!cloneChildren(copies)) return nullptr;
    auto* s = new Spawn();
    return finishCreate(s, s->init(copies));
}

Spawn* Spawn::reverse() const {
    // Shorter actions end with the spawn, so reversed they start late.
    std::vector<FiniteTimeAction*> reversed;
    for (size_t i = 0; i < _actions.size(); ++i) {
        auto* r = dynamic_cast<FiniteTimeAction*>(_actions[i]->reverse());
        if (!r) return nullptr;
        // In a 3 s spawn, a 1 s child waits 2 s before its reverse, which then ends with the
        // longest one.
        const double wait = _total - _durations[i];
        if (wait > TIME_EPSILON) r = Sequence::create({DelayTime::create(static_cast<float>(wait)), r});
        reversed.push_back(r);
    }
    auto* s = new Spawn();
    return finishCreate(s, s->init(reversed));
}

}  // namespace engine
