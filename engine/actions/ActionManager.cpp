#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/2d/Node.h"
#include "engine/actions/Action.h"
#include "engine/base/Log.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = _index.find(target);
    return it == _index.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        Log::assertion("ActionManager::addAction", "action and target must not be null");
        return;
    }
    Entry* e = find(target);
    if (!e) {
        e = new Entry();
        e->target = target;
        e->paused = paused;
        target->retain();
        _entries.push_back(e);
        _index[target] = e;
    }
    if (std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end()) {
        Log::assertion("ActionManager::addAction", "action is already running on this target");
        return;
    }
    action->retain();
    e->actions.push_back(action);
    ++e->live;
    action->startWithTarget(target);
}

void ActionManager::removeAt(Entry* e, size_t index) {
    Action* a = e->actions[index];
    if (!a) return;
    if (e->locked) e->actions[index] = nullptr;
    else {
        e->actions.erase(e->actions.begin() + static_cast<long>(index));
        if (index < e->due) --e->due;
    }
    --e->live;
    // No stop() here: the action may be inside its own step (a callback
    // removing its node); only finished actions are stopped, in update().
    a->release();
}

void ActionManager::compact(Entry* e) {
    e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
}

void ActionManager::deleteEntryIfEmpty(Entry* e) {
    if (_updating || e->locked || e->live > 0) return;
    _index.erase(e->target);
    _entries.erase(std::find(_entries.begin(), _entries.end(), e));
    Node* target = e->target;
    delete e;
    target->release();
}

void ActionManager::removeAllActions() {
    std::vector<Node*> targets;
    for (Entry* e : _entries) targets.push_back(e->target);
    for (Node* t : targets) removeAllActionsFromTarget(t);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = e->actions.size(); i-- > 0;) {
        if (i < e->actions.size()) removeAt(e, i);
    }
    deleteEntryIfEmpty(e);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Entry* e = find(action->getOriginalTarget());
    if (!e) {
        // Targets can change (nested actions); search every entry.
        for (Entry* x : _entries)
            if (std::find(x->actions.begin(), x->actions.end(), action) != x->actions.end()) { e = x; break; }
        if (!e) return;
    }
    auto it = std::find(e->actions.begin(), e->actions.end(), action);
    if (it == e->actions.end()) return;
    removeAt(e, static_cast<size_t>(it - e->actions.begin()));
    deleteEntryIfEmpty(e);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            removeAt(e, i);
            break;
        }
    }
    deleteEntryIfEmpty(e);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = e->actions.size(); i-- > 0;) {
        if (i < e->actions.size() && e->actions[i] && e->actions[i]->getTag() == tag) removeAt(e, i);
    }
    deleteEntryIfEmpty(e);
}

void ActionManager::removeActionsByFlags(unsigned int flags, Node* target) {
    if (flags == 0) return;
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = e->actions.size(); i-- > 0;) {
        if (i < e->actions.size() && e->actions[i] && (e->actions[i]->getFlags() & flags)) removeAt(e, i);
    }
    deleteEntryIfEmpty(e);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Entry* e = find(target);
    return e ? e->live : 0;
}

size_t ActionManager::getNumberOfRunningActionsByTag(const Node* target, int tag) const {
    Entry* e = find(target);
    if (!e) return 0;
    size_t n = 0;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) ++n;
    return n;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (Entry* e : _entries) n += e->live;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Entry* e = find(target);
    return e && e->paused;
}

void ActionManager::update(float dt) {
    bool wasUpdating = _updating;
    _updating = true;
    // Actions added from here on (to any target) are first stepped next frame.
    if (!wasUpdating)
        for (Entry* e : _entries) e->due = e->actions.size();
    const size_t n = _entries.size();
    for (size_t i = 0; i < n && i < _entries.size(); ++i) {
        Entry* e = _entries[i];
        if (e->paused || e->live == 0 || e->locked) continue;
        Node* target = e->target;
        target->retain();  // a callback may remove the node from its parent
        e->locked = true;
        for (size_t j = 0; j < e->due && j < e->actions.size(); ++j) {
            Action* a = e->actions[j];
            if (!a) continue;
            a->retain();
            a->step(dt);
            if (e->actions[j] == a && a->isDone()) {
                a->stop();
                removeAt(e, j);
            }
            a->release();
            if (e->paused) break;
        }
        e->locked = false;
        e->due = 0;
        compact(e);
        target->release();
    }
    _updating = wasUpdating;
    if (_updating) return;
    for (size_t i = _entries.size(); i-- > 0;) {
        if (i < _entries.size() && _entries[i]->live == 0) deleteEntryIfEmpty(_entries[i]);
    }
}

}  // namespace engine
