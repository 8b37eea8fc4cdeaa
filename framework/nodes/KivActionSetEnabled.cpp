/*
 * When run, passes the two flags stored at creation to setEnabled, once convertToKivBase has found
 * a KivBase part on the target.
 */
#include "framework/nodes/KivActionSetEnabled.h"

#include "engine/2d/Node.h"
#include "framework/nodes/KivBase.h"

KivActionSetEnabled* KivActionSetEnabled::create(bool enabled, bool recursive) {
    auto* action = new KivActionSetEnabled(enabled, recursive);
    action->autorelease();
    return action;
}

void KivActionSetEnabled::update(float time) {
    engine::ActionInstant::update(time);
    if (KivBase* base = KivBase::convertToKivBase(_target)) base->setEnabled(_enabled, _recursive);
}
