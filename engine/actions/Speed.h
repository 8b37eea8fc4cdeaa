#pragma once
#include "engine/actions/Action.h"

namespace engine {

// Runs an interval action faster or slower: each step advances it by
// dt * speed. Not an interval action itself, so it cannot sit in a sequence.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);
    bool initWithAction(ActionInterval* action, float speed);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    Speed* clone() const override;
    Speed* reverse() const override;

    float getSpeed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed; }
    ActionInterval* getInnerAction() const { return _inner; }
    void setInnerAction(ActionInterval* action);

protected:
    Speed() = default;
    ~Speed() override;

    ActionInterval* _inner = nullptr;
    float _speed = 1.0f;
};

}  // namespace engine
