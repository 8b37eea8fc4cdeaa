/*
 * When run, writes the tag stored at creation to the target, once convertToKivBase has found its
 * KivBase part.
 */
#include "framework/nodes/KivActionSetUserTag.h"

#include "engine/2d/Node.h"
#include "framework/nodes/KivBase.h"

KivActionSetUserTag* KivActionSetUserTag::create(float tag) {
    auto* action = new KivActionSetUserTag(tag);
    action->autorelease();
    return action;
}

void KivActionSetUserTag::update(float time) {
    engine::ActionInstant::update(time);
    if (KivBase* base = KivBase::convertToKivBase(_target)) base->setUserTag(_tag);
}
