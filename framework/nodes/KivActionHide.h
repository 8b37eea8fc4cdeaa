#pragma once
#include "engine/actions/Action.h"
#include "engine/base/Ref.h"

namespace engine {
class Node;
}  // namespace engine

// Instant action that hides a given node (not its own target). The node is
// held weakly: once it is destroyed the action does nothing. No copy and no
// reverse: both give null and the engine's assertion line.
class KivActionHide : public engine::ActionInstant {
public:
    // Autoreleased.
    static KivActionHide* create(engine::Node* node);

    void update(float time) override;

    engine::Node* getNode() const { return _node.get(); }

protected:
    explicit KivActionHide(engine::Node* node);

    engine::WeakPtr<engine::Node> _node;
};
