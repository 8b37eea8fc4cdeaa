/*
 * Keeps the registered event listeners and calls the matching ones in a defined order when an
 * event is dispatched. Listeners are filed by listener id and, when tied to a node, by that node
 * too; both tables live in Impl and must change together, through its add() and remove(). A
 * dispatch takes a retained snapshot: negative fixed priorities, then nodes from front to back,
 * then positive ones. Entries are checked again before they are called, so callbacks may add,
 * remove or pause listeners. Touches go to one-by-one listeners first, and those not consumed go
 * on to the all-at-once listeners.
 */
#include "engine/core/EventDispatcher.h"

#include <algorithm>

#include "engine/2d/Node.h"
#include "engine/2d/TransitionScene.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"

namespace engine {

namespace {

// A listener as a dispatch found it when it started. Holds one reference, so a
// listener removed during the dispatch stays alive until the dispatch ends.
struct Held {
    EventListener* listener;
    uint64_t serial;
};

class HeldList {
public:
    HeldList() = default;
    HeldList(const HeldList&) = delete;
    HeldList& operator=(const HeldList&) = delete;
    ~HeldList() {
        for (Held& h : _items) h.listener->release();
    }
    void add(EventListener* l) {
        l->retain();
        _items.push_back({l, l->getRegistrationSerial()});
    }
    bool empty() const { return _items.empty(); }
    const std::vector<Held>& items() const { return _items; }

private:
    std::vector<Held> _items;
};

// Still the registration the dispatch started with (not removed, nor removed
// and added again), enabled, not paused, and its node (if any) running.
bool callable(const Held& h) {
    // Example: a callback removes a listener held with serial 7 and adds it again. It is
    // registered once more, but with serial 8 or later, so the running dispatch skips it.
    EventListener* l = h.listener;
    if (!l->isRegistered() || l->getRegistrationSerial() != h.serial) return false;
    if (!l->isEnabled() || l->isPaused()) return false;
    if (Node* node = l->getAssociatedNode()) return node->isRunning();
    return true;
}

// Retains a list of listeners for a loop whose steps may release others of them.
class RetainedListeners {
public:
    explicit RetainedListeners(std::vector<EventListener*> list) : _list(std::move(list)) {
        for (EventListener* l : _list) l->retain();
    }
    RetainedListeners(const RetainedListeners&) = delete;
    RetainedListeners& operator=(const RetainedListeners&) = delete;
    ~RetainedListeners() {
        for (EventListener* l : _list) l->release();
    }
    const std::vector<EventListener*>& list() const { return _list; }

private:
    std::vector<EventListener*> _list;
};

}  // namespace

struct EventDispatcher::Impl {
    // Registered listeners by listener id, in order of registration; each holds a reference.
    std::unordered_map<std::string, std::vector<EventListener*>> byId;
    // Scene-graph listeners by node, in order of registration. The keys are
    // never dereferenced; an entry goes when the node's listeners are removed.
    std::unordered_map<Node*, std::vector<EventListener*>> byNode;
    // Counts up with each registration, so a serial names one registration and not just one
    // listener.
    uint64_t lastSerial = 0;

    void add(EventListener* l, Node* node, int fixedPriority);
    void remove(EventListener* l);
    bool owns(const EventListener* l) const;

    // Nodes with listeners in the running scene, front-most (last drawn) first.
    std::vector<Node*> nodesFrontFirst() const;
    void walk(Node* node, std::vector<Node*>& out) const;
    // The listeners of `id` in calling order, held for a dispatch.
    void collect(const std::string& id, const std::vector<Node*>& nodes, HeldList& out) const;
    bool hasSceneGraphListeners(const std::string& id) const;
};

// Both public add methods end here after checking their arguments. A listener that is already
// registered must not reach this point, or it would be filed and retained twice. A null node means
// fixed priority; a node listener carries priority 0.
void EventDispatcher::Impl::add(EventListener* l, Node* node, int fixedPriority) {
    l->retain();
    l->setRegistered(true);
    l->setRegistrationSerial(++lastSerial);
    l->setAssociatedNode(node);
    l->setFixedPriority(fixedPriority);
    // A listener on a node that is not running starts paused and stays so until
    // resumeEventListenersForTarget() or setPaused(false) clears the flag.
    l->setPaused(node ? !node->isRunning() : false);
    byId[l->getListenerID()].push_back(l);
    if (node) byNode[node].push_back(l);
}

bool EventDispatcher::Impl::owns(const EventListener* l) const {
    auto it = byId.find(l->getListenerID());
    return it != byId.end() && std::find(it->second.begin(), it->second.end(), l) != it->second.end();
}

// A listener not found under its id is left untouched, with no release, so a repeated call changes
// nothing. If the table held the last reference, the listener is destroyed in this call; callers
// that need it afterwards must hold their own.
void EventDispatcher::Impl::remove(EventListener* l) {
    auto it = byId.find(l->getListenerID());
    if (it == byId.end()) return;
    auto pos = std::find(it->second.begin(), it->second.end(), l);
    if (pos == it->second.end()) return;
    it->second.erase(pos);
    if (it->second.empty()) byId.erase(it);
    if (Node* node = l->getAssociatedNode()) {
        auto n = byNode.find(node);
        if (n != byNode.end()) {
            n->second.erase(std::remove(n->second.begin(), n->second.end(), l), n->second.end());
            if (n->second.empty()) byNode.erase(n);
        }
    }
    // Bookkeeping is consistent before the release, which may run destructors
    // that come back into the dispatcher.
    l->setRegistered(false);
    l->setAssociatedNode(nullptr);
    l->setPaused(false);
    // Claims belong to the registration: if it is added again later, the listener must not receive
    // the rest of a touch it claimed before.
    if (l->getType() == EventListener::Type::TOUCH_ONE_BY_ONE)
        static_cast<EventListenerTouchOneByOne*>(l)->forgetAllTouches();
    l->release();
}

// Drawing order is Node::visit's: children sorted by (local z, arrival),
// those with z < 0 before the node, the rest after. A transition draws its
// outgoing and incoming scenes (not its children) before itself, so they are
// walked there too, outgoing first. Hidden nodes are walked like the others:
// visibility does not stop listeners.
void EventDispatcher::Impl::walk(Node* node, std::vector<Node*>& out) const {
    if (auto* transition = dynamic_cast<TransitionScene*>(node)) {
        if (transition->getOutScene()) walk(transition->getOutScene(), out);
        if (transition->getInScene()) walk(transition->getInScene(), out);
    }
    const Vector<Node*>& children = node->getChildren();
    // Example: with a listener on each, children at local z -1, 0 and 2 give the order -1, node,
    // 0, 2. At equal global z nodesFrontFirst() reverses this, so the child at 2 is asked first
    // and the one at -1 last. Nodes without listeners are passed through but not listed.
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) walk(children[i], out);
    if (byNode.count(node)) out.push_back(node);
    for (; i < children.size(); ++i) walk(children[i], out);
}

// Builds the list anew on each call, so changes to the tree or to z orders count from the next
// dispatch. Visit order A, B, C with global z 0, 1, 0 sorts to A, C, B, and reversed gives B, C,
// A: the highest global z first, and among equals the one drawn last.
std::vector<Node*> EventDispatcher::Impl::nodesFrontFirst() const {
    std::vector<Node*> order;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || byNode.empty()) return order;
    walk(scene, order);
    // The renderer draws by global z first and visit order second.
    std::stable_sort(order.begin(), order.end(),
                     [](const Node* a, const Node* b) { return a->getGlobalZOrder() < b->getGlobalZOrder(); });
    std::reverse(order.begin(), order.end());
    return order;
}

// Lets a dispatch skip the walk over the whole scene when no node listener could use its result.
bool EventDispatcher::Impl::hasSceneGraphListeners(const std::string& id) const {
    auto it = byId.find(id);
    if (it == byId.end()) return false;
    for (const EventListener* l : it->second)
        if (l->getAssociatedNode()) return true;
    return false;
}

// With fixed priorities 5, -1, 1 and -2 and some node listeners, the calling order is -2, -1, the
// node listeners, 1, 5. Sorting happens at each dispatch, which is why setPriority() needs to
// store just the number.
void EventDispatcher::Impl::collect(const std::string& id, const std::vector<Node*>& nodes, HeldList& out) const {
    auto it = byId.find(id);
    if (it == byId.end()) return;
    std::vector<EventListener*> below, above;
    bool sceneGraph = false;
    for (EventListener* l : it->second) {
        if (l->getAssociatedNode()) sceneGraph = true;
        else if (l->getFixedPriority() < 0) below.push_back(l);
        else above.push_back(l);
    }
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        return a->getFixedPriority() < b->getFixedPriority();
    };
    // Equal priorities keep the order of registration.
    std::stable_sort(below.begin(), below.end(), byPriority);
    std::stable_sort(above.begin(), above.end(), byPriority);
    for (EventListener* l : below) out.add(l);
    if (sceneGraph) {
        // Listeners on nodes outside the running scene are absent from this list and so are not
        // collected.
        for (Node* node : nodes) {
            auto n = byNode.find(node);
            if (n == byNode.end()) continue;
            // Of one node's listeners, the one added last goes first.
            for (auto l = n->second.rbegin(); l != n->second.rend(); ++l)
                if ((*l)->getListenerID() == id) out.add(*l);
        }
    }
    for (EventListener* l : above) out.add(l);
}

// ---- EventDispatcher ----

EventDispatcher::EventDispatcher() : _impl(new Impl()) {}

EventDispatcher::~EventDispatcher() {
    // Releasing listeners can run destructors that call this dispatcher again, so _impl must
    // outlive the removal.
    removeAllEventListeners();
    delete _impl;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        Log::assertion("EventDispatcher::addEventListenerWithSceneGraphPriority", "listener and node must not be null");
        return;
    }
    if (listener->isRegistered()) {
        Log::assertion("EventDispatcher::addEventListenerWithSceneGraphPriority", "listener was already added");
        return;
    }
    if (!listener->checkAvailable()) {
        Log::assertion("EventDispatcher::addEventListenerWithSceneGraphPriority", "listener has no callback");
        return;
    }
    _impl->add(listener, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!listener) {
        Log::assertion("EventDispatcher::addEventListenerWithFixedPriority", "listener must not be null");
        return;
    }
    // 0 is kept for node listeners; collect() places the fixed ones before or after them by sign.
    if (fixedPriority == 0) {
        Log::assertion("EventDispatcher::addEventListenerWithFixedPriority", "0 is the scene-graph priority");
        return;
    }
    if (listener->isRegistered()) {
        Log::assertion("EventDispatcher::addEventListenerWithFixedPriority", "listener was already added");
        return;
    }
    if (!listener->checkAvailable()) {
        Log::assertion("EventDispatcher::addEventListenerWithFixedPriority", "listener has no callback");
        return;
    }
    _impl->add(listener, nullptr, fixedPriority);
}

// Priority 1 places the callback after node listeners for the same event name. The returned
// listener is the handle for removeEventListener(), and it is returned even if the registration
// was refused.
EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             const std::function<void(EventCustom*)>& callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->isRegistered()) return;
    _impl->remove(listener);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    // Collected first, because remove() erases from the very map this loop walks. Retaining the
    // list covers the case where releasing one listener makes its owner remove another one in it:
    // the later remove() finds nothing and returns.
    std::vector<EventListener*> found;
    for (auto& kv : _impl->byId)
        for (EventListener* l : kv.second)
            if (l->getType() == type) found.push_back(l);
    RetainedListeners keep(std::move(found));
    for (EventListener* l : keep.list()) _impl->remove(l);
}

// The type test matters because an event name may equal the id under which another kind of
// listener is filed.
void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    auto it = _impl->byId.find(eventName);
    if (it == _impl->byId.end()) return;
    std::vector<EventListener*> found;
    for (EventListener* l : it->second)
        if (l->getType() == EventListener::Type::CUSTOM) found.push_back(l);
    RetainedListeners keep(std::move(found));
    for (EventListener* l : keep.list()) _impl->remove(l);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    if (!target) return;
    // Only a look-up by address: the node may be in its destructor.
    auto it = _impl->byNode.find(target);
    if (it != _impl->byNode.end()) {
        RetainedListeners keep(it->second);
        for (EventListener* l : keep.list()) _impl->remove(l);
    }
    if (recursive) {
        // The recursive form reads the child list, so it needs a target whose children are still
        // intact. The copied Vector retains the children while listeners are released, which may
        // change the tree.
        Vector<Node*> children = target->getChildren();
        for (Node* child : children) removeEventListenersForTarget(child, true);
    }
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> all;
    for (auto& kv : _impl->byId) all.insert(all.end(), kv.second.begin(), kv.second.end());
    RetainedListeners keep(std::move(all));
    for (EventListener* l : keep.list()) _impl->remove(l);
}

// Sets a flag and runs no callbacks, so the table can be walked directly. callable() reads the
// flag before each call, so pausing takes effect even within a running dispatch.
void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    if (!target) return;
    auto it = _impl->byNode.find(target);
    if (it != _impl->byNode.end())
        for (EventListener* l : it->second) l->setPaused(true);
    if (recursive)
        for (Node* child : target->getChildren()) pauseEventListenersForTarget(child, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    if (!target) return;
    auto it = _impl->byNode.find(target);
    if (it != _impl->byNode.end())
        for (EventListener* l : it->second) l->setPaused(false);
    if (recursive)
        for (Node* child : target->getChildren()) resumeEventListenersForTarget(child, true);
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    if (!listener || !_impl->owns(listener)) return;
    if (listener->getAssociatedNode()) {
        Log::assertion("EventDispatcher::setPriority", "a scene-graph listener has no fixed priority");
        return;
    }
    if (fixedPriority == 0) {
        Log::assertion("EventDispatcher::setPriority", "0 is the scene-graph priority");
        return;
    }
    listener->setFixedPriority(fixedPriority);
}

// The event lives on the stack, so a listener may use it during the callback but must not keep a
// pointer to it.
void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* optionalUserData) {
    EventCustom event(eventName);
    event.setUserData(optionalUserData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event) return;
    // A callback may drop the last outside reference to the dispatcher; the guard keeps _impl
    // alive until the loop is done.
    RefGuard keepSelf(this);
    event->resetStopped();
    if (event->getType() == Event::Type::TOUCH) {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
        return;
    }
    // Switching the dispatcher off blocks touches and keys; custom events still go through.
    if (!_isEnabled && event->getType() == Event::Type::KEYBOARD) return;

    const std::string& id = event->getType() == Event::Type::CUSTOM
                                ? static_cast<EventCustom*>(event)->getEventName()
                                : EventListenerKeyboard::LISTENER_ID;
    std::vector<Node*> nodes;
    if (_impl->hasSceneGraphListeners(id)) nodes = _impl->nodesFrontFirst();
    HeldList held;
    _impl->collect(id, nodes, held);
    for (const Held& h : held.items()) {
        if (event->isStopped()) break;
        if (!callable(h)) continue;
        Node* node = h.listener->getAssociatedNode();
        // The callback may remove the node from the scene; the guard keeps the event's current
        // target valid until the call returns.
        RefGuard keepNode(node);
        event->setCurrentTarget(node);
        if (event->getType() == Event::Type::CUSTOM) {
            auto* l = static_cast<EventListenerCustom*>(h.listener);
            if (l->onEvent) l->onEvent(static_cast<EventCustom*>(event));
        } else {
            auto* l = static_cast<EventListenerKeyboard*>(h.listener);
            auto* key = static_cast<EventKeyboard*>(event);
            if (key->isPressed()) {
                if (l->onKeyPressed) l->onKeyPressed(key->getKeyCode(), event);
            } else if (l->onKeyReleased) {
                l->onKeyReleased(key->getKeyCode(), event);
            }
        }
        event->setCurrentTarget(nullptr);
    }
}

// Goes through the current table and not a snapshot, so one-by-one listeners added during the
// dispatch are covered too.
void EventDispatcher::forgetTouches(const std::vector<Touch*>& touches) {
    auto it = _impl->byId.find(EventListenerTouchOneByOne::LISTENER_ID);
    if (it == _impl->byId.end()) return;
    for (EventListener* l : it->second)
        for (Touch* t : touches) static_cast<EventListenerTouchOneByOne*>(l)->forgetTouch(t);
}

// Works in two stages. Each touch is offered singly to the one-by-one listeners, which claim it by
// returning true from onTouchBegan and then get its later events; what is left goes as a group to
// the all-at-once listeners. With touches T1 and T2, where a swallowing listener claims T1, the
// second stage passes on just T2, though event->getTouches() still lists both.
void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    using Code = EventTouch::EventCode;
    const Code code = event->getEventCode();
    const bool finishing = code == Code::ENDED || code == Code::CANCELLED;
    std::vector<Touch*> touches;
    for (Touch* t : event->getTouches())
        if (t) touches.push_back(t);
    if (touches.empty()) return;

    if (!_isEnabled) {
        // Dropped, but a finished touch is no one's any more.
        if (finishing) forgetTouches(touches);
        return;
    }

    const std::string& oneId = EventListenerTouchOneByOne::LISTENER_ID;
    const std::string& allId = EventListenerTouchAllAtOnce::LISTENER_ID;
    std::vector<Node*> nodes;
    // One walk of the scene serves both ids. The bare node pointers are used up by collect()
    // before the first callback could destroy a node.
    if (_impl->hasSceneGraphListeners(oneId) || _impl->hasSceneGraphListeners(allId))
        nodes = _impl->nodesFrontFirst();
    // Both lists are taken now: listeners added by one-by-one callbacks are
    // not called in this dispatch, whichever kind they are.
    HeldList oneByOne, allAtOnce;
    _impl->collect(oneId, nodes, oneByOne);
    _impl->collect(allId, nodes, allAtOnce);

    std::vector<Touch*> rest = touches;
    if (!oneByOne.empty()) {
        for (Touch* touch : touches) {
            RefGuard keepTouch(touch);
            bool consumed = false;
            for (const Held& h : oneByOne.items()) {
                // A touch cancelled by an earlier began callback is offered to no one else.
                if (code == Code::BEGAN && touch->isEnded()) break;
                if (!callable(h)) continue;
                auto* l = static_cast<EventListenerTouchOneByOne*>(h.listener);
                Node* node = l->getAssociatedNode();
                RefGuard keepNode(node);
                event->setCurrentTarget(node);
                bool claimed = false;
                if (code == Code::BEGAN) {
                    claimed = l->onTouchBegan && l->onTouchBegan(touch, event);
                    // A listener that removed itself in the callback keeps nothing;
                    // one that removed and added itself again keeps the touch.
                    // A touch cancelled inside the callback is not claimed.
                    if (claimed && l->isRegistered() && !touch->isEnded()) l->claimTouch(touch);
                } else if (l->hasClaimedTouch(touch)) {
                    claimed = true;
                    // Dropped before the end or cancel callback runs, so code inside it already
                    // finds the touch unclaimed.
                    if (finishing) l->forgetTouch(touch);
                    if (code == Code::MOVED) {
                        if (l->onTouchMoved) l->onTouchMoved(touch, event);
                    } else if (code == Code::ENDED) {
                        if (l->onTouchEnded) l->onTouchEnded(touch, event);
                    } else if (l->onTouchCancelled) {
                        l->onTouchCancelled(touch, event);
                    }
                }
                event->setCurrentTarget(nullptr);
                // The swallow switch is read now, after the callback.
                if (event->isStopped() || (claimed && l->isSwallowTouches())) {
                    // A consumed touch is kept from the remaining one-by-one listeners and from
                    // the all-at-once stage. A listener that claims without swallowing lets it go
                    // on, so several can follow the same touch.
                    consumed = true;
                    break;
                }
            }
            // stopPropagation() in this stage counts for one touch; without the reset the next
            // touch would count as stopped after its first listener.
            event->resetStopped();
            if (consumed) rest.erase(std::remove(rest.begin(), rest.end(), touch), rest.end());
        }
    }
    // Listeners that did not get the end (swallowed, paused) forget the touch too.
    if (finishing) forgetTouches(touches);
    // A touch that ended inside a one-by-one callback is not announced as begun after the fact.
    if (code == Code::BEGAN)
        rest.erase(std::remove_if(rest.begin(), rest.end(), [](Touch* t) { return t->isEnded(); }), rest.end());

    if (rest.empty() || allAtOnce.empty()) return;
    for (const Held& h : allAtOnce.items()) {
        // Here a stop ends the whole stage, because each listener gets the remaining touches as
        // one group.
        if (event->isStopped()) break;
        if (!callable(h)) continue;
        auto* l = static_cast<EventListenerTouchAllAtOnce*>(h.listener);
        Node* node = l->getAssociatedNode();
        RefGuard keepNode(node);
        event->setCurrentTarget(node);
        switch (code) {
            case Code::BEGAN:
                if (l->onTouchesBegan) l->onTouchesBegan(rest, event);
                break;
            case Code::MOVED:
                if (l->onTouchesMoved) l->onTouchesMoved(rest, event);
                break;
            case Code::ENDED:
                if (l->onTouchesEnded) l->onTouchesEnded(rest, event);
                break;
            case Code::CANCELLED:
                if (l->onTouchesCancelled) l->onTouchesCancelled(rest, event);
                break;
        }
        event->setCurrentTarget(nullptr);
    }
}

bool EventDispatcher::hasEventListener(const std::string& listenerID) const {
    auto it = _impl->byId.find(listenerID);
    return it != _impl->byId.end() && !it->second.empty();
}

// A registration has one entry in byId, so counting there does not count node listeners twice.
size_t EventDispatcher::getListenerCount() const {
    size_t n = 0;
    for (auto& kv : _impl->byId) n += kv.second.size();
    return n;
}

}  // namespace engine
