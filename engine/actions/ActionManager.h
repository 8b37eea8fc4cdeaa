#pragma once
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

// Steps the running actions once a frame. Targets are stepped in the order
// their first action was added, each target's actions in the order they were
// run. A target with actions is retained until its last action is removed.
// Finished actions are removed at once; actions run during a step are first
// stepped on the next frame. Callbacks may remove any action or node.
class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // Retains `action`, starts it on `target` at once.
    void addAction(Action* action, Node* target, bool paused);

    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeActionsByFlags(unsigned int flags, Node* target);

    // The first running action with `tag`, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActionsByTag(const Node* target, int tag) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Entry {
        Node* target = nullptr;
        std::vector<Action*> actions;  // null slots are removed actions awaiting compaction
        size_t live = 0;
        size_t due = 0;  // the first `due` slots were there when the frame's step began
        bool paused = false;
        bool locked = false;
    };
    Entry* find(const Node* target) const;
    void removeAt(Entry* e, size_t index);
    void compact(Entry* e);
    void deleteEntryIfEmpty(Entry* e);

    std::vector<Entry*> _entries;  // in order of arrival
    std::unordered_map<const Node*, Entry*> _index;
    bool _updating = false;
};

}  // namespace engine
