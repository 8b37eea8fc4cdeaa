/*
 * Wraps an interval action so that its progress follows a curve. The wrapper keeps the clock: the
 * inherited step works out linear progress, the easing's update bends it, and the inner action
 * receives the result through its own update. The macros generate create, update, clone and
 * reverse for each named easing, while the Bezier easing is written by hand because its four
 * control values have to be carried along. An easing must have been initialised with an inner
 * action before it is started, updated, copied or stopped, as those calls use the inner action
 * unchecked.
 */
#include "engine/actions/ActionEase.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/TweenFunction.h"
#include "engine/base/Log.h"

namespace engine {

// ---- ActionEase ----

bool ActionEase::initWithAction(ActionInterval* action) {
    // The single cause of failure in the init chain; finishCreate turns the false into a null
    // result of create.
    if (!action) {
        Log::assertion("ActionEase::initWithAction", "action must not be null");
        return false;
    }
    // The reference taken here is the one the destructor gives back.
    assignRetained(_inner, action);
    // Copies the duration now, so that getDuration already answers before the start. This also
    // resets the wrapper's clock.
    return ActionInterval::initWithDuration(action->getDuration());
}

ActionEase::~ActionEase() { safeRelease(_inner); }

// Starts the wrapper's clock and the inner action on the same target. The inner action is later
// driven by update and not by step, so the easing does not advance its clock.
void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
    // The inner action may choose its duration when it starts.
    _duration = _inner->getDuration();
}

// The inner action is stopped first, while the wrapper still has its target; the base call then
// forgets that target.
void ActionEase::stop() {
    _inner->stop();
    ActionInterval::stop();
}

// Progress goes through unchanged, which makes a bare ActionEase play exactly like its inner
// action.
void ActionEase::update(float time) { _inner->update(time); }

// clone is declared to return a plain Action, hence the cast. It gives null both when the inner
// action cannot be copied and when the copy is not an interval action.
ActionInterval* ActionEase::cloneInner() const { return dynamic_cast<ActionInterval*>(_inner->clone()); }

// Same rule as cloneInner: null means that the easing cannot be reversed either, and callers must
// check for it.
ActionInterval* ActionEase::reverseInner() const { return dynamic_cast<ActionInterval*>(_inner->reverse()); }

// Builds a bare wrapper without a curve, so an easing with its own update must override this, or
// its copies would run linearly. The macros below do so.
ActionEase* ActionEase::clone() const {
    ActionInterval* inner = cloneInner();
    // Checked before the wrapper is allocated, so a failed copy leaves nothing to release and adds
    // no second assertion line about a null action.
    if (!inner) return nullptr;
    auto* e = new ActionEase();
    return finishCreate(e, e->initWithAction(inner));
}

// Reversing the inner action is enough here, because unbent progress is its own time-mirror.
ActionEase* ActionEase::reverse() const {
    ActionInterval* inner = reverseInner();
    if (!inner) return nullptr;
    auto* e = new ActionEase();
    return finishCreate(e, e->initWithAction(inner));
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    // Stored even when the action turns out to be null; the object is then discarded by create.
    _rate = rate;
    return ActionEase::initWithAction(action);
}

// The call to the base has to stay qualified. Because period has a default, a plain
// initWithAction(action) would pick this same method, set the period back to 0.3 and recurse
// without end.
bool EaseElastic::initWithAction(ActionInterval* action, float period) {
    _period = period;
    return ActionEase::initWithAction(action);
}

// ---- the easings ----
// Each is defined by its curve and by the easing its reverse uses (the
// time-mirror of an "in" curve is the matching "out" curve).

#define ENGINE_EASE_PLAIN_IMPL(Name, curve, Reverse)                                    \
    Name* Name::create(ActionInterval* action) {                                        \
        auto* e = new Name();                                                           \
        return finishCreate(e, e->initWithAction(action));                              \
    }                                                                                   \
    void Name::update(float time) { _inner->update(tweenfunc::curve(time)); }          \
    Name* Name::clone() const {                                                         \
        ActionInterval* inner = cloneInner();                                           \
        return inner ? Name::create(inner) : nullptr;                                   \
    }                                                                                   \
    ActionEase* Name::reverse() const {                                                 \
        ActionInterval* inner = reverseInner();                                         \
        return inner ? Reverse::create(inner) : nullptr;                                \
    }

// Differs from the plain version in handing _period to the curve and on to both copies. A period
// changed with setPeriod is therefore kept by a clone and by the reverse made afterwards.
#define ENGINE_EASE_ELASTIC_IMPL(Name, curve, Reverse)                                  \
    Name* Name::create(ActionInterval* action, float period) {                          \
        auto* e = new Name();                                                           \
        return finishCreate(e, e->initWithAction(action, period));                      \
    }                                                                                   \
    void Name::update(float time) { _inner->update(tweenfunc::curve(time, _period)); } \
    Name* Name::clone() const {                                                         \
        ActionInterval* inner = cloneInner();                                           \
        return inner ? Name::create(inner, _period) : nullptr;                          \
    }                                                                                   \
    ActionEase* Name::reverse() const {                                                 \
        ActionInterval* inner = reverseInner();                                         \
        return inner ? Reverse::create(inner, _period) : nullptr;                       \
    }

// Rate easings: the reverse of t^r is t^(1/r).
#define ENGINE_EASE_RATE_IMPL(Name, curve, reverseRate)                                 \
    Name* Name::create(ActionInterval* action, float rate) {                            \
        auto* e = new Name();                                                           \
        return finishCreate(e, e->initWithAction(action, rate));                        \
    }                                                                                   \
    void Name::update(float time) { _inner->update(tweenfunc::curve(time, _rate)); }   \
    Name* Name::clone() const {                                                         \
        ActionInterval* inner = cloneInner();                                           \
        return inner ? Name::create(inner, _rate) : nullptr;                            \
    }                                                                                   \
    ActionEase* Name::reverse() const {                                                 \
        ActionInterval* inner = reverseInner();                                         \
        return inner ? Name::create(inner, reverseRate) : nullptr;                      \
    }

// The third argument is pasted into reverse() as text, so _rate there is the rate at the time of
// that call. Unlike the plain easings, the reverse keeps its class and changes the rate: EaseIn
// with rate 2 reverses to EaseIn with rate 0.5, and reversing that gives 2 again. EaseInOut keeps
// its rate.
ENGINE_EASE_RATE_IMPL(EaseIn, easeIn, 1.0f / _rate)
ENGINE_EASE_RATE_IMPL(EaseOut, easeOut, 1.0f / _rate)
ENGINE_EASE_RATE_IMPL(EaseInOut, easeInOut, _rate)

ENGINE_EASE_PLAIN_IMPL(EaseSineIn, sineEaseIn, EaseSineOut)
ENGINE_EASE_PLAIN_IMPL(EaseSineOut, sineEaseOut, EaseSineIn)
ENGINE_EASE_PLAIN_IMPL(EaseSineInOut, sineEaseInOut, EaseSineInOut)

ENGINE_EASE_PLAIN_IMPL(EaseQuadraticActionIn, quadEaseIn, EaseQuadraticActionOut)
ENGINE_EASE_PLAIN_IMPL(EaseQuadraticActionOut, quadEaseOut, EaseQuadraticActionIn)
ENGINE_EASE_PLAIN_IMPL(EaseQuadraticActionInOut, quadEaseInOut, EaseQuadraticActionInOut)

ENGINE_EASE_PLAIN_IMPL(EaseCubicActionIn, cubicEaseIn, EaseCubicActionOut)
ENGINE_EASE_PLAIN_IMPL(EaseCubicActionOut, cubicEaseOut, EaseCubicActionIn)
ENGINE_EASE_PLAIN_IMPL(EaseCubicActionInOut, cubicEaseInOut, EaseCubicActionInOut)

ENGINE_EASE_PLAIN_IMPL(EaseQuarticActionIn, quartEaseIn, EaseQuarticActionOut)
ENGINE_EASE_PLAIN_IMPL(EaseQuarticActionOut, quartEaseOut, EaseQuarticActionIn)
ENGINE_EASE_PLAIN_IMPL(EaseQuarticActionInOut, quartEaseInOut, EaseQuarticActionInOut)

ENGINE_EASE_PLAIN_IMPL(EaseQuinticActionIn, quintEaseIn, EaseQuinticActionOut)
ENGINE_EASE_PLAIN_IMPL(EaseQuinticActionOut, quintEaseOut, EaseQuinticActionIn)
ENGINE_EASE_PLAIN_IMPL(EaseQuinticActionInOut, quintEaseInOut, EaseQuinticActionInOut)

ENGINE_EASE_PLAIN_IMPL(EaseExponentialIn, expoEaseIn, EaseExponentialOut)
ENGINE_EASE_PLAIN_IMPL(EaseExponentialOut, expoEaseOut, EaseExponentialIn)
ENGINE_EASE_PLAIN_IMPL(EaseExponentialInOut, expoEaseInOut, EaseExponentialInOut)

ENGINE_EASE_PLAIN_IMPL(EaseCircleActionIn, circEaseIn, EaseCircleActionOut)
ENGINE_EASE_PLAIN_IMPL(EaseCircleActionOut, circEaseOut, EaseCircleActionIn)
ENGINE_EASE_PLAIN_IMPL(EaseCircleActionInOut, circEaseInOut, EaseCircleActionInOut)

ENGINE_EASE_ELASTIC_IMPL(EaseElasticIn, elasticEaseIn, EaseElasticOut)
ENGINE_EASE_ELASTIC_IMPL(EaseElasticOut, elasticEaseOut, EaseElasticIn)
ENGINE_EASE_ELASTIC_IMPL(EaseElasticInOut, elasticEaseInOut, EaseElasticInOut)

ENGINE_EASE_PLAIN_IMPL(EaseBackIn, backEaseIn, EaseBackOut)
ENGINE_EASE_PLAIN_IMPL(EaseBackOut, backEaseOut, EaseBackIn)
ENGINE_EASE_PLAIN_IMPL(EaseBackInOut, backEaseInOut, EaseBackInOut)

ENGINE_EASE_PLAIN_IMPL(EaseBounceIn, bounceEaseIn, EaseBounceOut)
ENGINE_EASE_PLAIN_IMPL(EaseBounceOut, bounceEaseOut, EaseBounceIn)
ENGINE_EASE_PLAIN_IMPL(EaseBounceInOut, bounceEaseInOut, EaseBounceInOut)

#undef ENGINE_EASE_PLAIN_IMPL
#undef ENGINE_EASE_ELASTIC_IMPL
#undef ENGINE_EASE_RATE_IMPL

// ---- EaseBezierAction ----

EaseBezierAction* EaseBezierAction::create(ActionInterval* action) {
    // Starts with the control values 0, 0, 1, 1, a smooth curve from 0 to 1, until
    // setBezierParamer replaces them.
    auto* e = new EaseBezierAction();
    return finishCreate(e, e->initWithAction(action));
}

// The values are stored as given and take effect at the next update. The last step passes progress
// 1, where the curve equals p3, so p3 has to be 1 for the inner action to finish at its end;
// likewise p0 is where it begins.
void EaseBezierAction::setBezierParamer(float p0, float p1, float p2, float p3) {
    _p0 = p0;
    _p1 = p1;
    _p2 = p2;
    _p3 = p3;
}

void EaseBezierAction::update(float time) { _inner->update(tweenfunc::bezierAt(_p0, _p1, _p2, _p3, time)); }

EaseBezierAction* EaseBezierAction::clone() const {
    ActionInterval* inner = cloneInner();
    if (!inner) return nullptr;
    EaseBezierAction* e = EaseBezierAction::create(inner);
    // create sets only the default curve, so the values are copied by hand. It cannot have
    // returned null for a failed init, because inner was checked above and a null action is the
    // only failure.
    e->setBezierParamer(_p0, _p1, _p2, _p3);
    return e;
}

// The time-mirror of the curve p(t) is 1 - p(1 - t).
ActionEase* EaseBezierAction::reverse() const {
    // Both halves are needed: the inner action runs backwards and the curve is mirrored, so the
    // reversed easing at time t shows what the original showed at 1 - t.
    ActionInterval* inner = reverseInner();
    if (!inner) return nullptr;
    EaseBezierAction* e = EaseBezierAction::create(inner);
    // Mirroring swaps the order of the values and takes each from 1: 0, 0.1, 0.4, 1 becomes 0,
    // 0.6, 0.9, 1. The default values map onto themselves.
    e->setBezierParamer(1.0f - _p3, 1.0f - _p2, 1.0f - _p1, 1.0f - _p0);
    return e;
}

}  // namespace engine
