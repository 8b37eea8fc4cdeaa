/*
 * Maps an action's progress onto a stretch of animation time and records the point reached. Both
 * create overloads end in initWithAnimation, which checks its arguments before it retains the
 * animation.
 */
#include "engine/3d/Animate3D.h"

#include <cmath>

#include "engine/3d/Animation3D.h"
#include "engine/actions/ActionCreate.h"

namespace engine {

Animate3D* Animate3D::create(Animation3D* animation) {
    return create(animation, 0.0f, animation ? animation->getDuration() : 0.0f);
}

Animate3D* Animate3D::create(Animation3D* animation, float fromTime, float duration) {
    auto* a = new Animate3D();
    return finishCreate(a, a->initWithAnimation(animation, fromTime, duration));
}

Animate3D::~Animate3D() { safeRelease(_animation); }

bool Animate3D::initWithAnimation(Animation3D* animation, float fromTime, float duration) {
    // The negated comparisons also refuse NaN, which `fromTime < 0` would let through.
    if (!animation || !(fromTime >= 0.0f) || !(duration >= 0.0f) || !std::isfinite(duration)) return false;
    assignRetained(_animation, animation);
    _start = fromTime;
    _current = fromTime;
    return ActionInterval::initWithDuration(duration);
}

// `t` is the progress from 0 to 1: with _start 2 and _duration 4, t = 0.25 gives 3 seconds.
void Animate3D::update(float t) {
    // The curves would be sampled here; an animation without curves has nothing to move.
    _current = _start + t * _duration;
}

Animate3D* Animate3D::clone() const { return Animate3D::create(_animation, _start, _duration); }

Animate3D* Animate3D::reverse() const {
    Action::reverse();
    return nullptr;
}

}  // namespace engine
