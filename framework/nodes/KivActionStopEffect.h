#pragma once
#include "engine/actions/Action.h"

// Instant action that stops a sound effect by its audio id
// (KivUtils::stopEffect); its target is not used. No copy and no reverse:
// both give null and the engine's assertion line.
class KivActionStopEffect : public engine::ActionInstant {
public:
    // Autoreleased.
    static KivActionStopEffect* create(unsigned int id);

    void update(float time) override;

    unsigned int getEffectId() const { return _id; }

protected:
    explicit KivActionStopEffect(unsigned int id) : _id(id) {}

    const unsigned int _id;
};
