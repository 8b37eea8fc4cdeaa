#pragma once
#include <cstddef>

#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

namespace engine {

// An axis-aligned box (minimum and maximum corner). A reset box is empty
// (minimum above maximum) and merging into it gives the other box.
class AABB {
public:
    AABB();  // empty
    AABB(const Vec3& min, const Vec3& max);

    Vec3 getCenter() const;
    // The 8 corners: near face (z = max) counter-clockwise from the top-left
    // (0 left-top, 1 left-bottom, 2 right-bottom, 3 right-top), then the far
    // face (z = min) from the right-top (4 right-top, 5 right-bottom,
    // 6 left-bottom, 7 left-top). Edges join 0-1-2-3-0, 4-5-6-7-4 and
    // 0-7, 1-6, 2-5, 3-4.
    void getCorners(Vec3* dst) const;
    bool intersects(const AABB& other) const;
    // Points on the border count as inside.
    bool containPoint(const Vec3& point) const;
    void merge(const AABB& other);
    void set(const Vec3& min, const Vec3& max);
    void reset();
    bool isEmpty() const;
    // The box of the points (empty when there are none).
    void updateMinMax(const Vec3* points, size_t count);
    // Becomes the axis-aligned box of this box's corners transformed by `m`.
    void transform(const Mat4& m);

    Vec3 _min;
    Vec3 _max;
};

}  // namespace engine
