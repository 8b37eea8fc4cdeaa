#pragma once
#include "engine/actions/ActionInterval.h"

// A wait of random length in [min, max) in steps of 0.0001 s, drawn with
// KivUtils::randomInt (rand()) when made and again each time it starts, so a
// repeated wait varies from run to run. Its copy and reverse are plain waits
// of the last drawn duration.
class KivActionDelayTimeRandom : public engine::DelayTime {
public:
    // Autoreleased; times in seconds.
    static KivActionDelayTimeRandom* create(float min, float max);

    // Draws a new duration: min + randomInt(int((max - min) * 10000)) / 10000.
    float getNewDuration();
    void startWithTarget(engine::Node* target) override;

    float getMin() const { return _min; }
    float getMax() const { return _max; }

protected:
    KivActionDelayTimeRandom(float min, float max) : _min(min), _max(max) {}

    const float _min;
    const float _max;
};
