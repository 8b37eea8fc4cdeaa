/*
 * Describes a turned box by a centre, unit axes and half sizes, and keeps the products of axis and
 * half size, from which getCorners and transform work. These products are derived data, so each
 * method here that sets an axis or an extent finishes with computeExtAxis.
 */
#include "engine/3d/OBB.h"

#include <cmath>

namespace engine {

OBB::OBB() { reset(); }

OBB::OBB(const AABB& box) {
    _center = box.getCenter();
    _xAxis = Vec3(1, 0, 0);
    _yAxis = Vec3(0, 1, 0);
    _zAxis = Vec3(0, 0, 1);
    // An empty box would give negative half sizes, so it becomes a point; for a reset box that is
    // the origin, as its extreme corners cancel out.
    _extents = box.isEmpty() ? Vec3() : (box._max - box._min) * 0.5f;
    computeExtAxis();
}

void OBB::reset() {
    _center = Vec3();
    _xAxis = Vec3(1, 0, 0);
    _yAxis = Vec3(0, 1, 0);
    _zAxis = Vec3(0, 0, 1);
    _extents = Vec3();
    computeExtAxis();
}

void OBB::computeExtAxis() {
    _extentX = _xAxis * _extents.x;
    _extentY = _yAxis * _extents.y;
    _extentZ = _zAxis * _extents.z;
}

bool OBB::containPoint(const Vec3& point) const {
    const float eps = 1e-5f;
    Vec3 d = point - _center;
    // A dot product with a unit axis is the signed distance along it, so the axes must stay unit
    // length. `eps` absorbs rounding for points on the border.
    return std::fabs(d.dot(_xAxis)) <= _extents.x + eps && std::fabs(d.dot(_yAxis)) <= _extents.y + eps &&
           std::fabs(d.dot(_zAxis)) <= _extents.z + eps;
}

void OBB::getCorners(Vec3* dst) const {
    dst[0] = _center - _extentX + _extentY + _extentZ;
    dst[1] = _center - _extentX - _extentY + _extentZ;
    dst[2] = _center + _extentX - _extentY + _extentZ;
    dst[3] = _center + _extentX + _extentY + _extentZ;
    dst[4] = _center + _extentX + _extentY - _extentZ;
    dst[5] = _center + _extentX - _extentY - _extentZ;
    dst[6] = _center - _extentX - _extentY - _extentZ;
    dst[7] = _center - _extentX + _extentY - _extentZ;
}

void OBB::transform(const Mat4& m) {
    _center = m.transformPoint(_center);
    // The length of a transformed half axis is the new half size: an extent of 2 under a scale of
    // 3 gives length 6, which the loop splits into extent 6 and a unit axis.
    Vec3 axes[3] = {m.transformVector(_extentX), m.transformVector(_extentY), m.transformVector(_extentZ)};
    Vec3 units[3] = {m.transformVector(_xAxis), m.transformVector(_yAxis), m.transformVector(_zAxis)};
    Vec3* dstAxis[3] = {&_xAxis, &_yAxis, &_zAxis};
    float* dstExt[3] = {&_extents.x, &_extents.y, &_extents.z};
    for (int i = 0; i < 3; ++i) {
        float len = axes[i].length();
        *dstExt[i] = len;
        // A flat box keeps a direction for its axis.
        *dstAxis[i] = len > 0.0f ? axes[i] * (1.0f / len) : units[i].getNormalized();
    }
    computeExtAxis();
}

}  // namespace engine
