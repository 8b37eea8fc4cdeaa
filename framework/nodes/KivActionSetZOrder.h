#pragma once
#include "engine/actions/Action.h"

// Instant action that sets its target's local z-order. No copy and no
// reverse: both give null and the engine's assertion line.
class KivActionSetZOrder : public engine::ActionInstant {
public:
    // Autoreleased.
    static KivActionSetZOrder* create(int z);

    void update(float time) override;

    int getZOrder() const { return _z; }

protected:
    explicit KivActionSetZOrder(int z) : _z(z) {}

    const int _z;
};
