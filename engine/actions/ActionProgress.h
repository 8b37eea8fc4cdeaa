#pragma once
#include "engine/actions/Action.h"

namespace engine {

// A node showing a percentage (the progress timer); the progress actions act
// on targets that have it.
class Progressable {
public:
    virtual ~Progressable() = default;
    // 0..100.
    virtual void setPercentage(float percentage) = 0;
    virtual float getPercentage() const = 0;
};

// Moves a Progressable target's percentage from its current value to another.
// No reverse.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    bool initWithDuration(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    ProgressTo* clone() const override;
    ProgressTo* reverse() const override;

protected:
    ProgressTo() = default;
    Progressable* _progressable = nullptr;  // the target, when it shows a percentage
    float _to = 0.0f;
    float _from = 0.0f;
};

// Moves a Progressable target's percentage from one value to another.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    bool initWithDuration(float duration, float fromPercent, float toPercent);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;

protected:
    ProgressFromTo() = default;
    Progressable* _progressable = nullptr;
    float _from = 0.0f;
    float _to = 0.0f;
};

}  // namespace engine
