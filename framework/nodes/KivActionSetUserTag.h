#pragma once
#include "engine/actions/Action.h"

// Instant action that sets the user tag of its target's KivBase part
// (nothing on a plain node). No copy and no reverse: both give null and the
// engine's assertion line.
class KivActionSetUserTag : public engine::ActionInstant {
public:
    // Autoreleased.
    static KivActionSetUserTag* create(float tag);

    void update(float time) override;

    float getUserTag() const { return _tag; }

protected:
    explicit KivActionSetUserTag(float tag) : _tag(tag) {}

    const float _tag;
};
