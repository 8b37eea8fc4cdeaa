/*
 * When run, clears the visible flag of the node given to create, provided that weakly held node
 * still exists.
 */
#include "framework/nodes/KivActionHide.h"

#include "engine/2d/Node.h"

KivActionHide::KivActionHide(engine::Node* node) : _node(node) {}

KivActionHide* KivActionHide::create(engine::Node* node) {
    auto* action = new KivActionHide(node);
    action->autorelease();
    return action;
}

void KivActionHide::update(float time) {
    engine::ActionInstant::update(time);
    if (engine::Node* node = _node.get()) node->setVisible(false);
}
