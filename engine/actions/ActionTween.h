#pragma once
#include <string>

#include "engine/actions/Action.h"

namespace engine {

// A node that takes named float values from ActionTween.
class ActionTweenDelegate {
public:
    virtual ~ActionTweenDelegate() = default;
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

// Hands an ActionTweenDelegate target a value going from `from` to `to`
// under a key, once a step.
class ActionTween : public ActionInterval {
public:
    static ActionTween* create(float duration, const std::string& key, float from, float to);
    bool initWithDuration(float duration, const std::string& key, float from, float to);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    ActionTween* clone() const override;
    ActionTween* reverse() const override;

protected:
    ActionTween() = default;
    ActionTweenDelegate* _delegate = nullptr;  // the target, when it takes tweens
    std::string _key;
    float _from = 0.0f;
    float _to = 0.0f;
};

}  // namespace engine
