/*
 * When run, sets the visible flag of the node given to create, provided that weakly held node
 * still exists.
 */
#include "framework/nodes/KivActionShow.h"

#include "engine/2d/Node.h"

KivActionShow::KivActionShow(engine::Node* node) : _node(node) {}

KivActionShow* KivActionShow::create(engine::Node* node) {
    auto* action = new KivActionShow(node);
    action->autorelease();
    return action;
}

void KivActionShow::update(float time) {
    engine::ActionInstant::update(time);
    if (engine::Node* node = _node.get()) node->setVisible(true);
}
