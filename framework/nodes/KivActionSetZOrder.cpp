/*
 * When run, writes the z-order stored at creation to the target, or does nothing without a target.
 */
#include "framework/nodes/KivActionSetZOrder.h"

#include "engine/2d/Node.h"

KivActionSetZOrder* KivActionSetZOrder::create(int z) {
    auto* action = new KivActionSetZOrder(z);
    action->autorelease();
    return action;
}

void KivActionSetZOrder::update(float time) {
    engine::ActionInstant::update(time);
    if (_target) _target->setLocalZOrder(_z);
}
