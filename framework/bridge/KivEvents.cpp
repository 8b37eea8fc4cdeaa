/*
 * Checks names against the event table and sends its events; an id outside the table, COUNT
 * included, is dropped silently.
 */
#include "framework/bridge/KivEvents.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"

bool KivEvents::isInternal(const std::string& name) {
    for (const char* n : NAMES)
        if (name == n) return true;
    return false;
}

void KivEvents::dispatch(Id id, void* userData) {
    if (id < 0 || id >= COUNT) return;
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(NAMES[id], userData);
}
