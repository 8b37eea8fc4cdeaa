#pragma once
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {

// A 4x4 matrix in column-major order (m[col * 4 + row]), as GL takes it.
struct Mat4 {
    float m[16];

    Mat4();  // identity
    explicit Mat4(const float* values);

    static const Mat4 IDENTITY;

    void setIdentity();
    bool isIdentity() const;

    static Mat4 translation(float x, float y, float z);
    static Mat4 scaling(float x, float y, float z);
    // Rotation about z by `radians`, counter-clockwise.
    static Mat4 rotationZ(float radians);
    static Mat4 orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
    static Mat4 perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    static Mat4 lookAt(const Vec3& eye, const Vec3& target, const Vec3& up);

    Mat4 operator*(const Mat4& o) const;
    Mat4& operator*=(const Mat4& o) { *this = *this * o; return *this; }
    bool operator==(const Mat4& o) const;
    bool operator!=(const Mat4& o) const { return !(*this == o); }

    // Inverse; the identity when singular.
    Mat4 getInversed() const;
    bool inverse();
    Mat4 getTransposed() const;

    Vec3 transformPoint(const Vec3& p) const;   // w = 1
    Vec3 transformVector(const Vec3& v) const;  // w = 0
    Vec4 transformVec4(const Vec4& v) const;
    Vec2 transformPoint(const Vec2& p) const { Vec3 r = transformPoint(Vec3(p.x, p.y, 0)); return Vec2(r.x, r.y); }

    void translate(float x, float y, float z) { *this = *this * translation(x, y, z); }
};

// Axis-aligned box of `rect` transformed by `t` (x/y only).
Rect RectApplyTransform(const Rect& rect, const Mat4& t);
Vec2 PointApplyTransform(const Vec2& p, const Mat4& t);

}  // namespace engine
