#pragma once
#include "engine/actions/Action.h"
#include "engine/base/Ref.h"

namespace engine {
class Node;
}  // namespace engine

// Instant action that shows a given node (not its own target). The node is
// held weakly: once it is destroyed the action does nothing. No copy and no
// reverse: both give null and the engine's assertion line.
class KivActionShow : public engine::ActionInstant {
public:
    // Autoreleased.
    static KivActionShow* create(engine::Node* node);

    void update(float time) override;

    engine::Node* getNode() const { return _node.get(); }

protected:
    explicit KivActionShow(engine::Node* node);

    engine::WeakPtr<engine::Node> _node;
};
