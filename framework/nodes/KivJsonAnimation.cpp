/*
 * Runs a group of engine actions, one per node entry, as a single animation. Nodes and actions are
 * parallel lists filled by addNodeAction; playing, stopping and querying walk them by index and
 * find running actions by tag.
 */
#include "framework/nodes/KivJsonAnimation.h"

#include "engine/2d/Node.h"
#include "engine/actions/Action.h"

KivJsonAnimation::~KivJsonAnimation() {
    for (engine::Action* action : actions) action->release();
}

void KivJsonAnimation::addNodeAction(engine::Node* node, engine::Action* action) {
    if (!node || !action) return;
    // The destructor gives this reference back; until then the action survives being stopped and
    // can be run again.
    action->retain();
    nodes.emplace_back(node);
    actions.push_back(action);
}

void KivJsonAnimation::playAnimation(bool stopAllActions) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        engine::Node* node = nodes[i].get();
        if (!node) continue;
        if (stopAllActions) {
            node->stopAllActions();
        } else {
            // The same action object is run again below, so its earlier run has to end first.
            node->stopActionByTag(actions[i]->getTag());
        }
        node->runAction(actions[i]);
    }
}

void KivJsonAnimation::stopAnimation() {
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (engine::Node* node = nodes[i].get()) node->stopActionByTag(actions[i]->getTag());
    }
}

bool KivJsonAnimation::isAnimationPlaying() const {
    for (size_t i = 0; i < nodes.size(); ++i) {
        engine::Node* node = nodes[i].get();
        if (node && node->getActionByTag(actions[i]->getTag())) return true;
    }
    return false;
}

engine::Node* KivJsonAnimation::getNode(int index) const {
    if (index < 0 || index >= getNodeCount()) return nullptr;
    return nodes[static_cast<size_t>(index)].get();
}

engine::Action* KivJsonAnimation::getAction(int index) const {
    if (index < 0 || index >= getNodeCount()) return nullptr;
    return actions[static_cast<size_t>(index)];
}
