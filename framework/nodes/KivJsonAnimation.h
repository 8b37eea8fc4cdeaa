#pragma once
#include <vector>

#include "engine/base/Ref.h"

namespace engine {
class Action;
class Node;
}  // namespace engine

// One named animation of an older-generation layout: an engine action per animated node,
// started, stopped and tested together. Owned by its layout. Each action's tag is the node
// entry's action tag, by which it is stopped and found again. Main thread only.
class KivJsonAnimation {
public:
    KivJsonAnimation() = default;
    // Releases the actions.
    ~KivJsonAnimation();
    KivJsonAnimation(const KivJsonAnimation&) = delete;
    KivJsonAnimation& operator=(const KivJsonAnimation&) = delete;

    // Appends a node (held weakly: a node destroyed elsewhere is passed over) and its
    // action (retained).
    void addNodeAction(engine::Node* node, engine::Action* action);

    // Every node stops its action of this tag (with stopAllActions: all its actions) and
    // runs this animation's action again from the start.
    void playAnimation(bool stopAllActions);
    // Every node stops its action of this tag.
    void stopAnimation();
    // Whether any node runs an action with its entry's tag.
    bool isAnimationPlaying() const;

    // Seconds: the latest last key frame over the nodes.
    float getDuration() const { return duration; }
    void setDuration(float seconds) { duration = seconds; }
    bool isLoop() const { return loop; }
    void setLoop(bool on) { loop = on; }

    int getNodeCount() const { return static_cast<int>(nodes.size()); }
    // Null when out of range or the node is gone.
    engine::Node* getNode(int index) const;
    engine::Action* getAction(int index) const;

private:
    std::vector<engine::WeakPtr<engine::Node>> nodes;
    std::vector<engine::Action*> actions;  // parallel to nodes; retained
    float duration = 0.0f;
    bool loop = false;
};
