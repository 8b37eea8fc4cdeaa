/*
 * Wraps an interval action and changes only the dt that reaches it. The wrapper keeps no time of
 * its own, so the inner action decides when it is done. clone() and reverse() wrap a new inner
 * action at the same speed, and give null if that one is no interval action.
 */
#include "engine/actions/Speed.h"

#include "engine/actions/ActionCreate.h"
#include "engine/base/Log.h"

namespace engine {

Speed* Speed::create(ActionInterval* action, float speed) {
    auto* s = new Speed();
    return finishCreate(s, s->initWithAction(action, speed));
}

bool Speed::initWithAction(ActionInterval* action, float speed) {
    if (!action) {
        Log::assertion("Speed::initWithAction", "action must not be null");
        return false;
    }
    assignRetained(_inner, action);
    _speed = speed;
    return true;
}

Speed::~Speed() { safeRelease(_inner); }

void Speed::setInnerAction(ActionInterval* action) {
    // Null is ignored, because the other methods use _inner without a check.
    if (action) assignRetained(_inner, action);
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void Speed::stop() {
    _inner->stop();
    Action::stop();
}

// At speed 2, a dt of 0.1 advances it by 0.2.
void Speed::step(float dt) { _inner->step(dt * _speed); }

bool Speed::isDone() const { return _inner->isDone(); }

Speed* Speed::clone() const {
    auto* inner = dynamic_cast<ActionInterval*>(_inner->clone());
    return inner ? Speed::create(inner, _speed) : nullptr;
}

Speed* Speed::reverse() const {
    auto* inner = dynamic_cast<ActionInterval*>(_inner->reverse());
    return inner ? Speed::create(inner, _speed) : nullptr;
}

}  // namespace engine
