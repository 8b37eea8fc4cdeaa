#pragma once
#include "engine/actions/Action.h"

namespace engine {

// Runs an action on another node than the one it is run on (for example a
// step of a sequence that moves a second node). Retains that node.
class TargetedAction : public ActionInterval {
public:
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    bool initWithTarget(Node* target, FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;
    void updateTo(double seconds) override;
    TargetedAction* clone() const override;
    TargetedAction* reverse() const override;

    Node* getForcedTarget() const { return _forcedTarget; }
    FiniteTimeAction* getAction() const { return _action; }

protected:
    TargetedAction() = default;
    ~TargetedAction() override;

    Node* _forcedTarget = nullptr;
    FiniteTimeAction* _action = nullptr;
    ActionInterval* _actionInterval = nullptr;  // _action when it is an interval action
};

}  // namespace engine
