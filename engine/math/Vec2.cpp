/*
 * Defines the shared vector constants and the longer vector operations: signed angle, unit vector
 * and rotation around a pivot.
 */
#include "engine/math/Vec2.h"

namespace engine {

const Vec2 Vec2::ZERO(0.0f, 0.0f);
const Vec2 Vec2::ONE(1.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_LEFT(0.0f, 1.0f);
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT(1.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_RIGHT(1.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT(0.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT(1.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_TOP(0.5f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM(0.5f, 0.0f);

float Vec2::getAngle(const Vec2& o) const {
    Vec2 a = getNormalized();
    Vec2 b = o.getNormalized();
    // For unit vectors the cross product is the sine and the dot product the cosine, so the sign
    // survives: (1, 0) to (0, 1) gives atan2(1, 0), a quarter turn.
    float angle = std::atan2(a.cross(b), a.dot(b));
    if (std::fabs(angle) < 1e-7f) return 0.0f;
    return angle;
}

Vec2 Vec2::getNormalized() const {
    float n = lengthSquared();
    // A zero vector comes back unchanged, which avoids dividing by zero.
    if (n == 1.0f || n == 0.0f) return *this;
    float l = std::sqrt(n);
    return Vec2(x / l, y / l);
}

Vec2 Vec2::rotateByAngle(const Vec2& pivot, float angle) const {
    Vec2 d = *this - pivot;
    float c = std::cos(angle), s = std::sin(angle);
    return pivot + Vec2(d.x * c - d.y * s, d.x * s + d.y * c);
}

}  // namespace engine
