/*
 * Redirects an action to a fixed node while its timing comes from the run it is part of. The
 * target given at the start goes to the base class only; the wrapped action gets _forcedTarget.
 * Time passes through as a fraction in update() or as seconds in updateTo().
 */
#include "engine/actions/TargetedAction.h"

#include <algorithm>

#include "engine/2d/Node.h"
#include "engine/actions/ActionCreate.h"
#include "engine/base/Log.h"

namespace engine {

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    auto* t = new TargetedAction();
    return finishCreate(t, t->initWithTarget(target, action));
}

bool TargetedAction::initWithTarget(Node* target, FiniteTimeAction* action) {
    if (!target || !action) {
        Log::assertion("TargetedAction::initWithTarget", "target and action must not be null");
        return false;
    }
    assignRetained(_forcedTarget, target);
    assignRetained(_action, action);
    // The same object as _action, so it is not retained a second time.
    _actionInterval = dynamic_cast<ActionInterval*>(action);
    return ActionInterval::initWithDuration(action->getDuration());
}

TargetedAction::~TargetedAction() {
    safeRelease(_action);
    safeRelease(_forcedTarget);
}

void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _action->startWithTarget(_forcedTarget);
    // Read after the start, since an action may choose its duration there.
    _duration = std::max(0.0f, _action->getDuration());
}

void TargetedAction::stop() {
    _action->stop();
    ActionInterval::stop();
}

void TargetedAction::update(float time) { _action->update(time); }

void TargetedAction::updateTo(double seconds) {
    // With a duration of 2 s, 1.5 is forwarded as seconds, while 2 goes to the base class.
    if (_actionInterval && seconds + TIME_EPSILON < _duration) _actionInterval->updateTo(seconds);
    else ActionInterval::updateTo(seconds);
}

TargetedAction* TargetedAction::clone() const {
    // The copy acts on the same node; only the action is cloned.
    auto* a = dynamic_cast<FiniteTimeAction*>(_action->clone());
    return a ? TargetedAction::create(_forcedTarget, a) : nullptr;
}

TargetedAction* TargetedAction::reverse() const {
    auto* a = dynamic_cast<FiniteTimeAction*>(_action->reverse());
    return a ? TargetedAction::create(_forcedTarget, a) : nullptr;
}

}  // namespace engine
