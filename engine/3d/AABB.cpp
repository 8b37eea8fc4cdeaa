/*
 * Holds a box as two corners and grows it by per-axis minimum and maximum. reset() inverts the
 * corners to the float extremes, so the first merge takes over the other box whole; updateMinMax
 * and transform rely on this to rebuild a box from points.
 */
#include "engine/3d/AABB.h"

#include <algorithm>
#include <cfloat>

namespace engine {

AABB::AABB() { reset(); }

AABB::AABB(const Vec3& min, const Vec3& max) { set(min, max); }

Vec3 AABB::getCenter() const {
    return Vec3((_min.x + _max.x) * 0.5f, (_min.y + _max.y) * 0.5f, (_min.z + _max.z) * 0.5f);
}

void AABB::getCorners(Vec3* dst) const {
    dst[0] = Vec3(_min.x, _max.y, _max.z);
    dst[1] = Vec3(_min.x, _min.y, _max.z);
    dst[2] = Vec3(_max.x, _min.y, _max.z);
    dst[3] = Vec3(_max.x, _max.y, _max.z);
    dst[4] = Vec3(_max.x, _max.y, _min.z);
    dst[5] = Vec3(_max.x, _min.y, _min.z);
    dst[6] = Vec3(_min.x, _min.y, _min.z);
    dst[7] = Vec3(_min.x, _max.y, _min.z);
}

bool AABB::intersects(const AABB& o) const {
    // An inverted box can still pass the comparisons below: x from 3 to 2 against 0 to 5 gives 3
    // <= 5 and 2 >= 0.
    if (isEmpty() || o.isEmpty()) return false;
    return _min.x <= o._max.x && _max.x >= o._min.x && _min.y <= o._max.y && _max.y >= o._min.y &&
           _min.z <= o._max.z && _max.z >= o._min.z;
}

bool AABB::containPoint(const Vec3& p) const {
    return p.x >= _min.x && p.x <= _max.x && p.y >= _min.y && p.y <= _max.y && p.z >= _min.z && p.z <= _max.z;
}

void AABB::merge(const AABB& o) {
    _min = Vec3(std::min(_min.x, o._min.x), std::min(_min.y, o._min.y), std::min(_min.z, o._min.z));
    _max = Vec3(std::max(_max.x, o._max.x), std::max(_max.y, o._max.y), std::max(_max.z, o._max.z));
}

void AABB::set(const Vec3& min, const Vec3& max) {
    _min = min;
    _max = max;
}

void AABB::reset() {
    _min = Vec3(FLT_MAX, FLT_MAX, FLT_MAX);
    // Not FLT_MIN, which is the smallest positive normal value and would stay above the maximum of
    // all-negative points.
    _max = Vec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
}

bool AABB::isEmpty() const { return _min.x > _max.x || _min.y > _max.y || _min.z > _max.z; }

void AABB::updateMinMax(const Vec3* points, size_t count) {
    reset();
    for (size_t i = 0; i < count; ++i) merge(AABB(points[i], points[i]));
}

void AABB::transform(const Mat4& m) {
    // The extreme corners of a reset box would otherwise turn into a huge box that no longer
    // counts as empty.
    if (isEmpty()) return;
    Vec3 corners[8];
    getCorners(corners);
    for (Vec3& c : corners) c = m.transformPoint(c);
    updateMinMax(corners, 8);
}

}  // namespace engine
