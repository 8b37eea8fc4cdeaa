#pragma once
#include "engine/3d/AABB.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

namespace engine {

// An oriented box: a centre, three unit axes and the half extents along them.
class OBB {
public:
    OBB();  // a point at the origin with the world axes
    explicit OBB(const AABB& box);

    // Points on the border count as inside.
    bool containPoint(const Vec3& point) const;
    // The corners in the order of AABB::getCorners, with the box's axes.
    void getCorners(Vec3* dst) const;
    // Moves, turns and scales the box by `m` (scaling changes the extents).
    void transform(const Mat4& m);
    void reset();

    Vec3 _center;
    Vec3 _xAxis, _yAxis, _zAxis;  // unit
    Vec3 _extents;                // half sizes along the axes
    Vec3 _extentX, _extentY, _extentZ;  // axis x extent

private:
    void computeExtAxis();
};

}  // namespace engine
