#pragma once
#include "engine/actions/ActionInterval.h"
#include "engine/math/Vec2.h"

// The thrown move: a relative move along a parabola that spins its target.
// Over the whole move the target goes by the throw components (points) and
// falls 245 points; every update turns it by 15 degrees (so the spin follows
// the frame rate, not the duration). The base move's own delta stays zero; the
// start position is the one the base records when the action starts.
class ParabolaMove : public engine::MoveBy {
public:
    // Points the target falls over the whole move.
    static constexpr float GRAVITY_DROP = 245.0f;
    // Degrees added to the rotation by every update.
    static constexpr float SPIN_PER_UPDATE = 15.0f;

    // Autoreleased; null when the timed action cannot be initialised.
    static ParabolaMove* create(float duration, const engine::Vec2& delta);
    // Duration in seconds. The throw components come from `delta`: a delta of
    // (almost) zero throws 300 to 800 points each way at random; one along a
    // single axis is kept 500 to 1000 points along it (forward); others are
    // scaled, keeping their direction, so that the larger component is at
    // most 1000 and, when both are under 500, exactly 500 in size.
    bool init(float duration, const engine::Vec2& delta);

    ~ParabolaMove() override;
    void update(float time) override;
    // The same throw (the base would copy only its zero delta).
    ParabolaMove* clone() const override;

protected:
    ParabolaMove() = default;

    float _throwX = 0.0f;
    float _throwY = 0.0f;
};
