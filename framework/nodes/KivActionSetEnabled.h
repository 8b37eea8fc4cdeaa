#pragma once
#include "engine/actions/Action.h"

// Instant action that calls setEnabled(enabled, recursive) on its target's
// KivBase part (nothing on a plain node). It has no copy and no reverse:
// both give null and the engine's assertion line, so a sequence holding it
// is run, not copied.
class KivActionSetEnabled : public engine::ActionInstant {
public:
    // Autoreleased.
    static KivActionSetEnabled* create(bool enabled, bool recursive);

    void update(float time) override;

    bool getEnabled() const { return _enabled; }
    bool getRecursive() const { return _recursive; }

protected:
    KivActionSetEnabled(bool enabled, bool recursive) : _enabled(enabled), _recursive(recursive) {}

    const bool _enabled;
    const bool _recursive;
};
