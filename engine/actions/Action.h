#pragma once
#include "engine/base/Ref.h"

namespace engine {

class Node;

// Base of every action: something that changes a target node over time.
// `startWithTarget` is called when the action is run; `step(dt)` once a frame
// by the action manager, which removes it once `isDone()`.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // A copy that can run on another target; null (and the engine's assertion
    // line) for actions that cannot be copied.
    virtual Action* clone() const;
    // The opposite action; null (and the assertion line) when there is none.
    virtual Action* reverse() const;

    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    // Called when the action is removed; the target is forgotten.
    virtual void stop();
    // Called every frame with the seconds since the last frame.
    virtual void step(float dt);
    // `time` runs from 0 to 1 over the action's duration.
    virtual void update(float time);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* target) { _originalTarget = target; }

    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    unsigned int getFlags() const { return _flags; }
    void setFlags(unsigned int flags) { _flags = flags; }

protected:
    Action() = default;

    Node* _originalTarget = nullptr;
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
    unsigned int _flags = 0;
};

// An action with a duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

protected:
    FiniteTimeAction() = default;
    float _duration = 0.0f;
};

// An action that runs over its duration. The first step after a start counts
// no time (an action started inside a frame gets no dt from that frame).
class ActionInterval : public FiniteTimeAction {
public:
    // Slack in seconds when comparing elapsed time with a duration, so that
    // n frames of dt finish an action of n*dt despite rounding.
    static constexpr double TIME_EPSILON = 1e-6;

    bool initWithDuration(float duration);

    float getElapsed() const { return static_cast<float>(_elapsed); }
    void setElapsed(float e) { _elapsed = e; }
    bool isDone() const override { return _done; }
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    // Drives the action to `seconds` after its start (0..duration). Composite
    // actions override it to hand exact times to their children; the default
    // calls update(seconds / duration).
    virtual void updateTo(double seconds);

    // Speed factor of the ease helpers that wrap the action's time.
    void setAmplitudeRate(float rate) { _amplitudeRate = rate; }
    float getAmplitudeRate() const { return _amplitudeRate; }

protected:
    ActionInterval() = default;
    // Applies the first-tick rule and adds `dt` to the elapsed time.
    void advanceClock(float dt);

    double _elapsed = 0.0;  // seconds since the start; double so frames add up exactly
    bool _firstTick = true;
    bool _done = false;
    float _amplitudeRate = 1.0f;
};

// An action that happens at once: its first step performs it and it is done.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float time) override;

protected:
    ActionInstant() = default;
    bool _done = false;
};

}  // namespace engine
