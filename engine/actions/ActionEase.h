#pragma once
#include "engine/actions/Action.h"

// Easing wrappers: each runs an interval action with its time bent by one of
// the curves of TweenFunction.h. They take the inner action's duration; a
// null inner action makes create() return null (with the assertion line).

namespace engine {

// Base of the easings: holds (retains) the inner action.
class ActionEase : public ActionInterval {
public:
    bool initWithAction(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    // Plain pass-through; the easings bend the time.
    void update(float time) override;
    ActionEase* clone() const override;
    ActionEase* reverse() const override;

    ActionInterval* getInnerAction() const { return _inner; }

protected:
    ActionEase() = default;
    ~ActionEase() override;
    // Copies of the inner action, or null (the inner action wrote why).
    ActionInterval* cloneInner() const;
    ActionInterval* reverseInner() const;

    ActionInterval* _inner = nullptr;
};

// An easing with a rate (the exponent of the curve).
class EaseRateAction : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float rate);
    void setRate(float rate) { _rate = rate; }
    float getRate() const { return _rate; }

protected:
    EaseRateAction() = default;
    float _rate = 2.0f;
};

// An easing with an oscillation period (a fraction of the duration).
class EaseElastic : public ActionEase {
public:
    static constexpr float DEFAULT_PERIOD = 0.3f;
    bool initWithAction(ActionInterval* action, float period = DEFAULT_PERIOD);
    void setPeriod(float period) { _period = period; }
    float getPeriod() const { return _period; }

protected:
    EaseElastic() = default;
    float _period = DEFAULT_PERIOD;
};

// The declarations every easing shares.
#define ENGINE_EASE_COMMON(Name)                \
public:                                         \
    void update(float time) override;           \
    Name* clone() const override;               \
    ActionEase* reverse() const override;       \
                                                \
protected:                                      \
    Name() = default;

#define ENGINE_EASE_PLAIN_DECL(Name)                   \
    class Name : public ActionEase {                   \
    public:                                            \
        static Name* create(ActionInterval* action);   \
        ENGINE_EASE_COMMON(Name)                       \
    };

#define ENGINE_EASE_RATE(Name)                                     \
    class Name : public EaseRateAction {                           \
    public:                                                        \
        static Name* create(ActionInterval* action, float rate);   \
        ENGINE_EASE_COMMON(Name)                                   \
    };

#define ENGINE_EASE_ELASTIC(Name)                                                                \
    class Name : public EaseElastic {                                                            \
    public:                                                                                      \
        static Name* create(ActionInterval* action, float period = EaseElastic::DEFAULT_PERIOD); \
        ENGINE_EASE_COMMON(Name)                                                                 \
    };

// Rate curves: t^rate, t^(1/rate), and the two joined.
ENGINE_EASE_RATE(EaseIn)
ENGINE_EASE_RATE(EaseOut)
ENGINE_EASE_RATE(EaseInOut)

// Sine curves.
ENGINE_EASE_PLAIN_DECL(EaseSineIn)
ENGINE_EASE_PLAIN_DECL(EaseSineOut)
ENGINE_EASE_PLAIN_DECL(EaseSineInOut)

// Quadratic curves.
ENGINE_EASE_PLAIN_DECL(EaseQuadraticActionIn)
ENGINE_EASE_PLAIN_DECL(EaseQuadraticActionOut)
ENGINE_EASE_PLAIN_DECL(EaseQuadraticActionInOut)

// Cubic curves.
ENGINE_EASE_PLAIN_DECL(EaseCubicActionIn)
ENGINE_EASE_PLAIN_DECL(EaseCubicActionOut)
ENGINE_EASE_PLAIN_DECL(EaseCubicActionInOut)

// Quartic curves.
ENGINE_EASE_PLAIN_DECL(EaseQuarticActionIn)
ENGINE_EASE_PLAIN_DECL(EaseQuarticActionOut)
ENGINE_EASE_PLAIN_DECL(EaseQuarticActionInOut)

// Quintic curves.
ENGINE_EASE_PLAIN_DECL(EaseQuinticActionIn)
ENGINE_EASE_PLAIN_DECL(EaseQuinticActionOut)
ENGINE_EASE_PLAIN_DECL(EaseQuinticActionInOut)

// Exponential curves.
ENGINE_EASE_PLAIN_DECL(EaseExponentialIn)
ENGINE_EASE_PLAIN_DECL(EaseExponentialOut)
ENGINE_EASE_PLAIN_DECL(EaseExponentialInOut)

// Circular curves.
ENGINE_EASE_PLAIN_DECL(EaseCircleActionIn)
ENGINE_EASE_PLAIN_DECL(EaseCircleActionOut)
ENGINE_EASE_PLAIN_DECL(EaseCircleActionInOut)

// Elastic curves (springs past the ends), period default 0.3.
ENGINE_EASE_ELASTIC(EaseElasticIn)
ENGINE_EASE_ELASTIC(EaseElasticOut)
ENGINE_EASE_ELASTIC(EaseElasticInOut)

// Back curves (go a little past, then come back).
ENGINE_EASE_PLAIN_DECL(EaseBackIn)
ENGINE_EASE_PLAIN_DECL(EaseBackOut)
ENGINE_EASE_PLAIN_DECL(EaseBackInOut)

// Bounce curves.
ENGINE_EASE_PLAIN_DECL(EaseBounceIn)
ENGINE_EASE_PLAIN_DECL(EaseBounceOut)
ENGINE_EASE_PLAIN_DECL(EaseBounceInOut)

// A custom curve: a one-dimensional cubic Bezier through four values (the
// easing data of the newer editor's timelines).
class EaseBezierAction : public ActionEase {
public:
    static EaseBezierAction* create(ActionInterval* action);
    void setBezierParamer(float p0, float p1, float p2, float p3);
    ENGINE_EASE_COMMON(EaseBezierAction)

    float _p0 = 0.0f, _p1 = 0.0f, _p2 = 1.0f, _p3 = 1.0f;
};

#undef ENGINE_EASE_PLAIN_DECL
#undef ENGINE_EASE_RATE
#undef ENGINE_EASE_ELASTIC
#undef ENGINE_EASE_COMMON

}  // namespace engine
