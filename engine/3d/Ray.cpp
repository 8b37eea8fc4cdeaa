/*
 * Tests a ray against both kinds of box with one slab routine, after expressing the ray in the
 * oriented box's axes where needed. set() normalises the direction, so the distances reported are
 * lengths from the origin.
 */
#include "engine/3d/Ray.h"

#include <cfloat>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// Slab test in a frame where the box spans [lo, hi] on each axis.
bool slabs(const float origin[3], const float dir[3], const float lo[3], const float hi[3], float* distance) {
    // The stretch of the ray inside all slabs so far. Starting at 0 ignores boxes behind the
    // origin and gives distance 0 when the origin is inside.
    float tmin = 0.0f, tmax = FLT_MAX;
    for (int i = 0; i < 3; ++i) {
        // The ray runs parallel to these two planes, so the division below is avoided and only the
        // origin's place between them matters.
        if (std::fabs(dir[i]) < 1e-12f) {
            if (origin[i] < lo[i] || origin[i] > hi[i]) return false;
            continue;
        }
        float inv = 1.0f / dir[i];
        float t1 = (lo[i] - origin[i]) * inv, t2 = (hi[i] - origin[i]) * inv;
        // Heading towards -x the high plane comes first: from x = 10, a box from 2 to 5 gives 8
        // and 5, swapped to 5 and 8.
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) tmin = t1;
        if (t2 < tmax) tmax = t2;
        if (tmin > tmax) return false;
    }
    // Written on a hit only; after a miss the caller's value is unchanged.
    if (distance) *distance = tmin;
    return true;
}

}  // namespace

Ray::Ray(const Vec3& origin, const Vec3& direction) { set(origin, direction); }

void Ray::set(const Vec3& origin, const Vec3& direction) {
    _origin = origin;
    _direction = direction.getNormalized();
}

bool Ray::intersects(const AABB& box, float* distance) const {
    if (box.isEmpty()) return false;
    float o[3] = {_origin.x, _origin.y, _origin.z};
    float d[3] = {_direction.x, _direction.y, _direction.z};
    float lo[3] = {box._min.x, box._min.y, box._min.z};
    float hi[3] = {box._max.x, box._max.y, box._max.z};
    return slabs(o, d, lo, hi, distance);
}

bool Ray::intersects(const OBB& box, float* distance) const {
    // The ray in the box's own frame, where the box is axis-aligned.
    Vec3 rel = _origin - box._center;
    float o[3] = {rel.dot(box._xAxis), rel.dot(box._yAxis), rel.dot(box._zAxis)};
    float d[3] = {_direction.dot(box._xAxis), _direction.dot(box._yAxis), _direction.dot(box._zAxis)};
    float hi[3] = {box._extents.x, box._extents.y, box._extents.z};
    float lo[3] = {-hi[0], -hi[1], -hi[2]};
    return slabs(o, d, lo, hi, distance);
}

}  // namespace engine
