#pragma once
#include "engine/actions/Action.h"

namespace engine {

class Animation3D;

// Plays a part of a 3D model's animation on a Sprite3D: `duration` seconds
// from `fromTime` of the animation. An animation without curves (a model with
// no animation data) moves nothing: the action only takes its time.
class Animate3D : public ActionInterval {
public:
    // The whole animation. Null without an animation.
    static Animate3D* create(Animation3D* animation);
    // Null without an animation or for a negative time or duration.
    static Animate3D* create(Animation3D* animation, float fromTime, float duration);
    bool initWithAnimation(Animation3D* animation, float fromTime, float duration);

    Animation3D* getAnimation() const { return _animation; }
    float getStartTime() const { return _start; }
    // The animation time the last update reached (seconds).
    float getCurrentTime() const { return _current; }

    void update(float t) override;
    Animate3D* clone() const override;
    Animate3D* reverse() const override;

protected:
    Animate3D() = default;
    ~Animate3D() override;

    Animation3D* _animation = nullptr;  // retained
    float _start = 0.0f;
    float _current = 0.0f;
};

}  // namespace engine
