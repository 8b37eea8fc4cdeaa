/*
 * Plays a list of actions in order against one clock. step(), update() and updateTo() give their
 * time as seconds since the start to advanceTo(), which starts, updates and ends steps from
 * _current on. A step is started only when it is reached, and _total is corrected if its duration
 * changes then. After a step's start or final update, _runId shows whether the sequence was
 * restarted from inside that call.
 */
#include "engine/actions/Sequence.h"

#include <algorithm>

#include "engine/actions/ActionCreate.h"

namespace engine {

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create({first, second});
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    auto* s = new Sequence();
    return finishCreate(s, s->init(std::vector<FiniteTimeAction*>(actions)));
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    return finishCreate(s, s->init(actions.data()));
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) { return initGroup(actions, false); }

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++_runId;
    _current = 0;
    _currentStarted = false;
    _currentStart = 0.0;
    _total = 0.0;
    for (size_t i = 0; i < _actions.size(); ++i) {
        _durations[i] = std::max(0.0f, _actions[i]->getDuration());
        _total += _durations[i];
    }
    _duration = clampedDuration(_total);
}

void Sequence::stop() {
    if (_currentStarted && _current < _actions.size()) _actions[_current]->stop();
    _currentStarted = false;
    ActionInterval::stop();
}

// With steps of 1, 0 and 2 s, a jump to 1.5 ends the first, starts and ends the second, then
// starts the third and brings it to 0.5 s.
void Sequence::advanceTo(double seconds, bool finish) {
    const unsigned int run = _runId;
    while (_current < _actions.size()) {
        FiniteTimeAction* a = _actions[_current];
        if (!_currentStarted) {
            // Set before the call, so a stop() coming from inside it also stops this step.
            _currentStarted = true;
            a->startWithTarget(_target);
            if (run != _runId) return;
            // A step may choose its duration when it starts.
            const double d = std::max(0.0f, a->getDuration());
            if (d != _durations[_current]) {
                // A step counted as 1 s that starts with 1.5 raises a total of 3 to 3.5.
                _total += d - _durations[_current];
                _durations[_current] = d;
                _duration = clampedDuration(_total);
            }
        }
        const double end = _currentStart + _durations[_current];
        if (finish || seconds + TIME_EPSILON >= end) {
            a->update(1.0f);
            if (run != _runId) return;
            a->stop();
            _currentStarted = false;
            // The planned end, not `seconds`, so the overshoot counts for the next step.
            _currentStart = end;
            ++_current;
            continue;
        }
        const double local = std::max(0.0, seconds - _currentStart);
        if (ActionInterval* iv = _intervals[_current]) iv->updateTo(local);
        else a->update(static_cast<float>(local / _durations[_current]));
        return;
    }
}

void Sequence::step(float dt) {
    advanceClock(dt);
    advanceTo(_elapsed, false);
    _done = _current >= _actions.size();
}

// At 1 the finish flag ends the steps whatever rounding does to the product.
void Sequence::update(float time) { advanceTo(static_cast<double>(time) * _total, time >= 1.0f); }

void Sequence::updateTo(double seconds) { advanceTo(seconds, false); }

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    if (!cloneChildren(copies)) return nullptr;
    auto* s = new Sequence();
    return finishCreate(s, s->init(copies));
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    // Tests before it decrements, so the unsigned index runs from size - 1 down to 0.
    for (size_t i = _actions.size(); i-- > 0;) {
        auto* r = dynamic_cast<FiniteTimeAction*>(_actions[i]->reverse());
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    auto* s = new Sequence();
    return finishCreate(s, s->init(reversed));
}

}  // namespace engine
