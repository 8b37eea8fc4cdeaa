#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Event.h"
#include "engine/core/EventListener.h"

namespace engine {

class Node;
class Touch;

// Delivers events to listeners, in this order: fixed priority < 0 (lower
// first), then scene-graph listeners front-most (last drawn) first, then fixed
// priority > 0 (lower first; equal priorities in order of registration).
// Scene-graph order is the drawing order of the running scene reversed (global
// z first, then Node::visit order; a transition's outgoing and incoming scenes
// count as drawn before it); of one node's listeners the last added goes
// first. Listeners of nodes that are not running, not in the running scene or
// paused do not fire.
//
// Touches: one-by-one listeners run first, touch by touch; `onTouchBegan`
// returning true claims a touch, and only claimers get its moves, end and
// cancel. A claimer whose swallow switch is on (read after its callback), or
// a callback that stops propagation, ends that touch's round: later one-by-one
// listeners do not see it and it is left out of the all-at-once set. Claims
// are forgotten when the touch ends or is cancelled and when the listener is
// removed.
//
// Each dispatch works on the listeners registered when it began: listeners
// added during it are not called by it, removed ones are not called any more,
// priorities changed take effect with the next dispatch. The dispatcher
// retains its listeners; during a call it also holds the listener and its
// node, so a node may remove and release itself from its own callback.
// Nodes are not retained, and once a node's listeners are removed the
// dispatcher keeps no pointer to it.
class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    // The listener follows the node: paused while the node is not running,
    // removed with the node. The node is not retained.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // `fixedPriority` must not be 0.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    // Adds a custom listener at fixed priority 1; the dispatcher owns it.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForType(EventListener::Type type);
    void removeCustomEventListeners(const std::string& eventName);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    // Fixed-priority listeners only; `fixedPriority` must not be 0.
    void setPriority(EventListener* listener, int fixedPriority);
    // While disabled, touch and keyboard events are dropped (transitions block
    // input this way); custom events, which the program sends itself, still go.
    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }

    // Synchronous: every listener has run when it returns.
    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* optionalUserData = nullptr);

    bool hasEventListener(const std::string& listenerID) const;
    size_t getListenerCount() const;

private:
    void dispatchTouchEvent(EventTouch* event);
    // One-by-one listeners drop their claims on these touches.
    void forgetTouches(const std::vector<Touch*>& touches);

    struct Impl;
    Impl* _impl;
    bool _isEnabled = true;
};

}  // namespace engine
