#pragma once
#include "engine/3d/AABB.h"
#include "engine/3d/OBB.h"
#include "engine/math/Vec3.h"

namespace engine {

// A half-line from an origin along a unit direction.
class Ray {
public:
    Ray() = default;
    // `direction` is normalised.
    Ray(const Vec3& origin, const Vec3& direction);
    void set(const Vec3& origin, const Vec3& direction);

    // Whether the ray meets the box; `distance` gets how far along it enters
    // (0 when the origin is inside).
    bool intersects(const AABB& box, float* distance = nullptr) const;
    bool intersects(const OBB& box, float* distance = nullptr) const;

    Vec3 _origin;
    Vec3 _direction{0, 0, -1};
};

}  // namespace engine
