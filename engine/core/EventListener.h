#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Event.h"

namespace engine {

class Node;
class Touch;

// Base of the listeners the event dispatcher calls.
class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, TOUCH_ALL_AT_ONCE, KEYBOARD, CUSTOM };

    Type getType() const { return _type; }
    // Custom listeners: the event name; others: a name per type.
    const std::string& getListenerID() const { return _listenerID; }
    virtual bool checkAvailable() const = 0;
    virtual EventListener* clone() const = 0;

    // A disabled listener is skipped.
    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }

    // Dispatcher bookkeeping.
    void setPaused(bool paused) { _paused = paused; }
    bool isPaused() const { return _paused; }
    void setRegistered(bool r) { _isRegistered = r; }
    bool isRegistered() const { return _isRegistered; }
    void setFixedPriority(int p) { _fixedPriority = p; }
    int getFixedPriority() const { return _fixedPriority; }
    void setAssociatedNode(Node* node) { _node = node; }
    // The node of a scene-graph-priority listener (not retained), or null.
    Node* getAssociatedNode() const { return _node; }
    // Changes with every registration, so a dispatch can tell a listener that
    // was removed and added again from the one it started with.
    void setRegistrationSerial(uint64_t serial) { _registrationSerial = serial; }
    uint64_t getRegistrationSerial() const { return _registrationSerial; }

protected:
    EventListener(Type type, const std::string& id) : _type(type), _listenerID(id) {}
    // Copies the switches a clone keeps (enabled), not the registration.
    void copySettingsFrom(const EventListener& other) { _isEnabled = other._isEnabled; }

    Type _type;
    std::string _listenerID;
    bool _isEnabled = true;
    bool _paused = false;
    bool _isRegistered = false;
    int _fixedPriority = 0;
    Node* _node = nullptr;
    uint64_t _registrationSerial = 0;
};

// Touches one at a time. `onTouchBegan` returning true claims the touch: the
// listener then gets its moves, end or cancel. A swallowing listener that
// claims a touch hides it from the listeners after it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static const std::string LISTENER_ID;
    static EventListenerTouchOneByOne* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { _needSwallow = swallow; }
    bool isSwallowTouches() const { return _needSwallow; }

    bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }
    // A copy with the same callbacks and swallow switch, not registered, no touches claimed.
    EventListenerTouchOneByOne* clone() const override;

    // Dispatcher bookkeeping: claiming retains the touch until it is forgotten,
    // so a finished touch's address cannot be mistaken for a new touch.
    void claimTouch(Touch* touch);
    bool hasClaimedTouch(const Touch* touch) const;
    void forgetTouch(Touch* touch);
    void forgetAllTouches();

    // Touches this listener has claimed, retained; change through the functions above.
    std::vector<Touch*> _claimedTouches;

private:
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE, LISTENER_ID) {}
    ~EventListenerTouchOneByOne() override;
    bool _needSwallow = false;
};

// All changed touches of one event at once.
class EventListenerTouchAllAtOnce : public EventListener {
public:
    static const std::string LISTENER_ID;
    static EventListenerTouchAllAtOnce* create();

    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

    bool checkAvailable() const override {
        return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
    }
    EventListenerTouchAllAtOnce* clone() const override;

private:
    EventListenerTouchAllAtOnce() : EventListener(Type::TOUCH_ALL_AT_ONCE, LISTENER_ID) {}
};

// Key presses and releases; every keyboard listener gets every key.
class EventListenerKeyboard : public EventListener {
public:
    static const std::string LISTENER_ID;
    static EventListenerKeyboard* create();

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

    bool checkAvailable() const override { return onKeyPressed || onKeyReleased; }
    EventListenerKeyboard* clone() const override;

private:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD, LISTENER_ID) {}
};

// A named custom event.
class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName, const std::function<void(EventCustom*)>& callback);

    std::function<void(EventCustom*)> onEvent;

    bool checkAvailable() const override { return static_cast<bool>(onEvent); }
    EventListenerCustom* clone() const override;

private:
    explicit EventListenerCustom(const std::string& name) : EventListener(Type::CUSTOM, name) {}
};

}  // namespace engine
