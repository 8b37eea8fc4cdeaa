#include "engine/actions/ActionTween.h"

#include "engine/2d/Node.h"
#include "engine/actions/ActionCreate.h"
#include "engine/base/Log.h"

namespace engine {

ActionTween* ActionTween::create(float duration, const std::string& key, float from, float to) {
    auto* a = new ActionTween();
    return finishCreate(a, a->initWithDuration(duration, key, from, to));
}

bool ActionTween::initWithDuration(float duration, const std::string& key, float from, float to) {
    _key = key;
    _from = from;
    _to = to;
    return ActionInterval::initWithDuration(duration);
}

void ActionTween::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _delegate = dynamic_cast<ActionTweenDelegate*>(target);
    if (target && !_delegate) Log::assertion("ActionTween::startWithTarget", "the target takes no tweens");
}

void ActionTween::update(float time) {
    if (_target && _delegate) _delegate->updateTweenAction(_from + (_to - _from) * time, _key);
}

ActionTween* ActionTween::clone() const { return ActionTween::create(_duration, _key, _from, _to); }
ActionTween* ActionTween::reverse() const { return ActionTween::create(_duration, _key, _to, _from); }

}  // namespace engine
