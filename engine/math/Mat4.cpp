/*
 * Implements the column-major 4x4 matrix: factories for model, view and projection matrices,
 * multiplication, inversion, and transforms of points, vectors and rectangles. The default
 * constructor yields the identity, and the factories rely on this by writing only the elements
 * that differ. Vectors are columns, so in a product the right-hand matrix acts first. The elements
 * m[12] to m[14] hold the translation.
 */
#include "engine/math/Mat4.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

const Mat4 Mat4::IDENTITY;

Mat4::Mat4() { setIdentity(); }
// Reads 16 floats from the pointer, already in column-major order.
Mat4::Mat4(const float* values) { std::memcpy(m, values, sizeof m); }

void Mat4::setIdentity() {
    std::memset(m, 0, sizeof m);
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

bool Mat4::isIdentity() const { return *this == IDENTITY; }

// Compares bytes, not values: 0.0 and -0.0 count as different, while NaNs with the same bits count
// as equal. isIdentity() follows the same rule.
bool Mat4::operator==(const Mat4& o) const { return std::memcmp(m, o.m, sizeof m) == 0; }

Mat4 Mat4::translation(float x, float y, float z) {
    Mat4 r;
    r.m[12] = x; r.m[13] = y; r.m[14] = z;
    return r;
}

Mat4 Mat4::scaling(float x, float y, float z) {
    Mat4 r;
    r.m[0] = x; r.m[5] = y; r.m[10] = z;
    return r;
}

Mat4 Mat4::rotationZ(float a) {
    Mat4 r;
    float c = std::cos(a), s = std::sin(a);
    r.m[0] = c; r.m[1] = s; r.m[4] = -s; r.m[5] = c;
    return r;
}

// Maps the box to -1..1 on each axis, with z = -n going to -1 and z = -f to 1. For l = 0 and rgt =
// 960, m[0] is 2/960 and m[12] is -1, so x = 480 lands on 0. Each pair of bounds must differ, or
// the divisions are by zero.
Mat4 Mat4::orthographic(float l, float rgt, float b, float t, float n, float f) {
    Mat4 r;
    r.m[0] = 2.0f / (rgt - l);
    r.m[5] = 2.0f / (t - b);
    r.m[10] = -2.0f / (f - n);
    r.m[12] = -(rgt + l) / (rgt - l);
    r.m[13] = -(t + b) / (t - b);
    r.m[14] = -(f + n) / (f - n);
    return r;
}

Mat4 Mat4::perspective(float fovY, float aspect, float n, float f) {
    Mat4 r;
    // Clears the identity's diagonal too: m[15] must be 0 so that w comes from z alone.
    std::memset(r.m, 0, sizeof r.m);
    // Dividing by 360 instead of 180 converts degrees to radians and halves the angle in one step;
    // 90 degrees gives tan(45°) = 1, so t is 1.
    float t = 1.0f / std::tan(fovY * 3.14159265358979f / 360.0f);
    r.m[0] = t / aspect;
    r.m[5] = t;
    r.m[10] = (f + n) / (n - f);
    // Puts -z into w, so the later divide by w shrinks things with distance in front of the
    // camera, which looks down negative z.
    r.m[11] = -1.0f;
    r.m[14] = 2.0f * f * n / (n - f);
    return r;
}

// Builds a view matrix that moves the eye to the origin with the target on the negative z axis.
// The up vector need not be perpendicular to the view direction, because yAxis is rebuilt from the
// other two, but it must not be parallel to it: the cross product would then be zero and give no x
// axis.
Mat4 Mat4::lookAt(const Vec3& eye, const Vec3& target, const Vec3& up) {
    Vec3 zAxis = (eye - target).getNormalized();
    Vec3 xAxis = up.cross(zAxis).getNormalized();
    Vec3 yAxis = zAxis.cross(xAxis).getNormalized();
    Mat4 r;
    // The axes fill the rows, not the columns, which is the inverse of the camera's rotation.
    r.m[0] = xAxis.x; r.m[1] = yAxis.x; r.m[2] = zAxis.x;
    r.m[4] = xAxis.y; r.m[5] = yAxis.y; r.m[6] = zAxis.y;
    r.m[8] = xAxis.z; r.m[9] = yAxis.z; r.m[10] = zAxis.z;
    // The eye's offset is measured along the new axes, since the rotation applies before this
    // translation.
    r.m[12] = -xAxis.dot(eye); r.m[13] = -yAxis.dot(eye); r.m[14] = -zAxis.dot(eye);
    return r;
}

// Applies `o` first, then this matrix: translation(10, 0, 0) * scaling(2, 2, 2) takes x = 3 to 6
// and then to 16. Results go to a separate matrix, so an operand may also be the destination, as
// in operator*=.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    return r;
}

Mat4 Mat4::getTransposed() const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) r.m[row * 4 + c] = m[c * 4 + row];
    return r;
}

// Inverts in place by cofactors: `inv` receives the transposed cofactors, which are then divided
// by the determinant. On failure it returns false and leaves the matrix unchanged, because m is
// written only after the check.
bool Mat4::inverse() {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first column, reusing the cofactors just computed. For scaling(2, 2, 2),
    // inv[0] is 4 and det is 8, so m[0] becomes 0.5.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // The finite test also rejects matrices whose products overflowed or contain NaN.
    if (det == 0.0f || !std::isfinite(det)) return false;
    float invDet = 1.0f / det;
    for (int i = 0; i < 16; ++i) m[i] = inv[i] * invDet;
    return true;
}

Mat4 Mat4::getInversed() const {
    Mat4 r(*this);
    // The identity returned here looks like a real result; a caller that must detect a singular
    // matrix should use inverse().
    if (!r.inverse()) return Mat4();
    return r;
}

// Computes no w and does no perspective divide; use transformVec4 when the matrix is a perspective
// projection.
Vec3 Mat4::transformPoint(const Vec3& p) const {
    return Vec3(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
}

// Leaves out m[12] to m[14], so directions and offsets are rotated and scaled but not moved.
Vec3 Mat4::transformVector(const Vec3& v) const {
    return Vec3(m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z);
}

Vec4 Mat4::transformVec4(const Vec4& v) const {
    return Vec4(m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
                m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w);
}

// Goes through the Vec2 overload, which takes z as 0 and discards the resulting z.
Vec2 PointApplyTransform(const Vec2& p, const Mat4& t) { return t.transformPoint(p); }

// Needs the four corners because rotation can make any of them an extreme. A quarter turn of the
// rectangle at (0, 0) sized 2 by 1 gives one at (-1, 0) sized 1 by 2.
Rect RectApplyTransform(const Rect& rect, const Mat4& t) {
    Vec2 corners[4] = {t.transformPoint(Vec2(rect.getMinX(), rect.getMinY())),
                       t.transformPoint(Vec2(rect.getMaxX(), rect.getMinY())),
                       t.transformPoint(Vec2(rect.getMinX(), rect.getMaxY())),
                       t.transformPoint(Vec2(rect.getMaxX(), rect.getMaxY()))};
    // Starting from a real corner rather than from 0 keeps the origin out of boxes that do not
    // contain it.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x); maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y); maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace engine
