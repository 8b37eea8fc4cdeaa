/*
 * Builds a wait whose length comes from getNewDuration, once in create and again at the start of
 * each run.
 */
#include "framework/nodes/KivActionDelayTimeRandom.h"

#include <climits>

#include "framework/bridge/KivUtils.h"

KivActionDelayTimeRandom* KivActionDelayTimeRandom::create(float min, float max) {
    auto* action = new KivActionDelayTimeRandom(min, max);
    action->initWithDuration(0.0f);
    action->setDuration(action->getNewDuration());
    action->autorelease();
    return action;
}

float KivActionDelayTimeRandom::getNewDuration() {
    // The range in 0.1 ms steps, truncated toward zero; kept within int so
    // the conversion is defined for any range.
    const double steps = (static_cast<double>(_max) - static_cast<double>(_min)) * 10000.0;
    // With min 1 and max 1.5 this becomes 5000; a draw of 1234 then gives 1 + 0.1234 = 1.1234 s.
    int n = 0;
    if (steps >= static_cast<double>(INT_MAX)) n = INT_MAX;
    else if (steps <= static_cast<double>(INT_MIN)) n = INT_MIN;
    else n = static_cast<int>(static_cast<float>(_max - _min) * 10000.0f);
    return _min + static_cast<float>(KivUtils::randomInt(n)) / 10000.0f;
}

void KivActionDelayTimeRandom::startWithTarget(engine::Node* target) {
    // Drawn before the base start, so that this run begins with the new duration.
    setDuration(getNewDuration());
    engine::DelayTime::startWithTarget(target);
}
