/*
 * Builds, copies and tears down the listener kinds that an event dispatcher calls. The create()
 * and clone() functions return autoreleased objects, and clone() goes through copySettingsFrom()
 * so that registration state stays behind. Only the one-by-one touch kind holds further resources:
 * a list of claimed touches, with one retain per entry that is given back when the touch is
 * forgotten or the listener is destroyed.
 */
#include "engine/core/EventListener.h"

#include <algorithm>

#include "engine/core/Touch.h"

namespace engine {

// The ids of the built-in kinds cannot be mistaken for custom event names the game uses.
const std::string EventListenerTouchOneByOne::LISTENER_ID = "__engine_touch_one_by_one";
const std::string EventListenerTouchAllAtOnce::LISTENER_ID = "__engine_touch_all_at_once";
const std::string EventListenerKeyboard::LISTENER_ID = "__engine_keyboard";

// ---- one by one ----

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

// Gives back the retains of touches still claimed when the listener dies in mid-gesture.
EventListenerTouchOneByOne::~EventListenerTouchOneByOne() { forgetAllTouches(); }

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() const {
    auto* l = new EventListenerTouchOneByOne();
    l->copySettingsFrom(*this);
    // Copying a std::function copies its captures: values are duplicated, while captured pointers
    // still refer to the same objects.
    l->onTouchBegan = onTouchBegan;
    l->onTouchMoved = onTouchMoved;
    l->onTouchEnded = onTouchEnded;
    l->onTouchCancelled = onTouchCancelled;
    l->_needSwallow = _needSwallow;
    l->autorelease();
    return l;
}

void EventListenerTouchOneByOne::claimTouch(Touch* touch) {
    // A second claim of the same touch is ignored, which keeps one retain per entry for
    // forgetTouch() to match with one release.
    if (!touch || hasClaimedTouch(touch)) return;
    touch->retain();
    _claimedTouches.push_back(touch);
}

bool EventListenerTouchOneByOne::hasClaimedTouch(const Touch* touch) const {
    return std::find(_claimedTouches.begin(), _claimedTouches.end(), touch) != _claimedTouches.end();
}

void EventListenerTouchOneByOne::forgetTouch(Touch* touch) {
    auto it = std::find(_claimedTouches.begin(), _claimedTouches.end(), touch);
    if (it == _claimedTouches.end()) return;
    // The entry goes before the release, since the release may destroy the touch and the list must
    // not hold a dead pointer.
    _claimedTouches.erase(it);
    touch->release();
}

void EventListenerTouchOneByOne::forgetAllTouches() {
    std::vector<Touch*> claimed;
    // Swapping first leaves the member list empty before any touch is released.
    claimed.swap(_claimedTouches);
    for (Touch* t : claimed) t->release();
}

// ---- all at once ----

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    auto* l = new EventListenerTouchAllAtOnce();
    l->autorelease();
    return l;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone() const {
    auto* l = new EventListenerTouchAllAtOnce();
    l->copySettingsFrom(*this);
    l->onTouchesBegan = onTouchesBegan;
    l->onTouchesMoved = onTouchesMoved;
    l->onTouchesEnded = onTouchesEnded;
    l->onTouchesCancelled = onTouchesCancelled;
    l->autorelease();
    return l;
}

// ---- keyboard ----

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::clone() const {
    auto* l = new EventListenerKeyboard();
    l->copySettingsFrom(*this);
    l->onKeyPressed = onKeyPressed;
    l->onKeyReleased = onKeyReleased;
    l->autorelease();
    return l;
}

// ---- custom ----

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback) {
    auto* l = new EventListenerCustom(eventName);
    l->onEvent = callback;
    l->autorelease();
    return l;
}

EventListenerCustom* EventListenerCustom::clone() const {
    // The id is passed on here because it is the event name and differs per listener, unlike the
    // constant ids of the other kinds.
    auto* l = new EventListenerCustom(_listenerID);
    l->copySettingsFrom(*this);
    l->onEvent = onEvent;
    l->autorelease();
    return l;
}

}  // namespace engine
