/*
 * When run, hands the id stored at creation, cast to int, to KivUtils::stopEffect, whatever the
 * target is.
 */
#include "framework/nodes/KivActionStopEffect.h"

#include "framework/bridge/KivUtils.h"

KivActionStopEffect* KivActionStopEffect::create(unsigned int id) {
    auto* action = new KivActionStopEffect(id);
    action->autorelease();
    return action;
}

void KivActionStopEffect::update(float time) {
    engine::ActionInstant::update(time);
    KivUtils::stopEffect(static_cast<int>(_id));
}
