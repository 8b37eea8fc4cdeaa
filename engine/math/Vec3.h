/*
 * Supplies 3D vector arithmetic, by value and in place, along with a plain four-component holder
 * that has no operations of its own.
 */
#pragma once
#include <cmath>

namespace engine {

// A 3D point or vector.
struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    float dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    // Perpendicular to both inputs, and the order matters: (1, 0, 0) with (0, 1, 0) gives (0, 0,
    // 1), swapped it gives (0, 0, -1).
    Vec3 cross(const Vec3& o) const { return Vec3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x); }
    Vec3 getNormalized() const {
        float l = length();
        // A zero vector has no direction and is returned as it is, so nothing is divided by zero.
        return l == 0.0f ? *this : Vec3(x / l, y / l, z / l);
    }
    void normalize() { *this = getNormalized(); }
    Vec3 operator+(const Vec3& o) const { return Vec3(x + o.x, y + o.y, z + o.z); }
    Vec3 operator-(const Vec3& o) const { return Vec3(x - o.x, y - o.y, z - o.z); }
    Vec3 operator-() const { return Vec3(-x, -y, -z); }
    Vec3 operator*(float s) const { return Vec3(x * s, y * s, z * s); }
    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vec3& o) const { return !(*this == o); }
};

// A 4D vector (homogeneous point).
struct Vec4 {
    // In homogeneous coordinates w = 0 means a direction, so a point needs its w passed
    // explicitly.
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
};

}  // namespace engine
