#pragma once
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Node;
class Touch;

// Something dispatched to listeners: touches, keys, or a named custom event.
class Event : public Ref {
public:
    enum class Type { TOUCH, KEYBOARD, CUSTOM };

    Type getType() const { return _type; }
    // Listeners after the current one do not get this event.
    void stopPropagation() { _isStopped = true; }
    bool isStopped() const { return _isStopped; }
    // The node of the scene-graph listener being called (null for fixed priority).
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* target) { _currentTarget = target; }
    void resetStopped() { _isStopped = false; }

protected:
    explicit Event(Type type) : _type(type) {}
    Type _type;
    bool _isStopped = false;
    Node* _currentTarget = nullptr;
};

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
    static constexpr int MAX_TOUCHES = 15;

    EventTouch() : Event(Type::TOUCH) {}
    EventCode getEventCode() const { return _eventCode; }
    void setEventCode(EventCode code) { _eventCode = code; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }

private:
    EventCode _eventCode = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

class EventKeyboard : public Event {
public:
    // Key codes the game reacts to; the host maps device keys to them.
    enum class KeyCode : int {
        KEY_NONE = 0,
        KEY_BACK = 6,  // the Android back key (Escape on a desktop)
        KEY_ESCAPE = 6,
        KEY_MENU = 18,  // the Android menu key (F1 on a desktop)
        KEY_SPACE = 59,
        KEY_ENTER = 35,
    };

    EventKeyboard(KeyCode code, bool pressed) : Event(Type::KEYBOARD), _keyCode(code), _isPressed(pressed) {}
    KeyCode getKeyCode() const { return _keyCode; }
    bool isPressed() const { return _isPressed; }

private:
    KeyCode _keyCode;
    bool _isPressed;
};

class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& name) : Event(Type::CUSTOM), _eventName(name) {}
    const std::string& getEventName() const { return _eventName; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

private:
    std::string _eventName;
    void* _userData = nullptr;
};

}  // namespace engine
