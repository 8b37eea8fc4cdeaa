/*
 * Provides the 2D arithmetic that Size and Rect build on. Binary operators return new values,
 * while set, normalize and the compound operators change the object in place. The larger helpers
 * rest on smaller ones: distance on subtraction and length, lerp on scaling and addition,
 * normalize on getNormalized.
 */
#pragma once
#include <cmath>

namespace engine {

// A 2D point or vector in points (y up).
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;

    void set(float x_, float y_) { x = x_; y = y_; }
    bool isZero() const { return x == 0.0f && y == 0.0f; }
    bool equals(const Vec2& o) const { return x == o.x && y == o.y; }
    // The limit holds for each axis by itself and is inclusive, so it accepts a square around `o`,
    // not a circle.
    bool fuzzyEquals(const Vec2& o, float variance) const {
        return std::fabs(x - o.x) <= variance && std::fabs(y - o.y) <= variance;
    }

    float length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root; compare it with a squared limit, such as 25 for a length of 5.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    float distanceSquared(const Vec2& o) const { return (*this - o).lengthSquared(); }
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Positive when `o` lies counter-clockwise from this vector, negative when clockwise, zero
    // when the two are parallel.
    float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    // Angle of this vector in radians, from the x axis, counter-clockwise.
    float getAngle() const { return std::atan2(y, x); }
    // Signed angle in radians from this vector to `o`.
    float getAngle(const Vec2& o) const;
    Vec2 getNormalized() const;
    void normalize() { *this = getNormalized(); }
    // A quarter turn counter-clockwise: (1, 0) becomes (0, 1).
    Vec2 getPerp() const { return Vec2(-y, x); }
    Vec2 getMidpoint(const Vec2& o) const { return Vec2((x + o.x) * 0.5f, (y + o.y) * 0.5f); }
    // `alpha` is not clamped, so values outside 0 to 1 extrapolate. From x = 10 to x = 20 at 0.25
    // gives 7.5 + 5 = 12.5.
    Vec2 lerp(const Vec2& to, float alpha) const { return *this * (1.0f - alpha) + to * alpha; }
    // Rotates by `angle` radians counter-clockwise around `pivot`.
    Vec2 rotateByAngle(const Vec2& pivot, float angle) const;
    static Vec2 forAngle(float a) { return Vec2(std::cos(a), std::sin(a)); }

    Vec2 operator+(const Vec2& o) const { return Vec2(x + o.x, y + o.y); }
    Vec2 operator-(const Vec2& o) const { return Vec2(x - o.x, y - o.y); }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    Vec2 operator/(float s) const { return Vec2(x / s, y / s); }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    Vec2& operator/=(float s) { x /= s; y /= s; return *this; }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
    // Orders by x, then by y, which lets ordered containers use Vec2 as a key as long as no
    // component is NaN.
    bool operator<(const Vec2& o) const { return x < o.x || (x == o.x && y < o.y); }
};

inline Vec2 operator*(float s, const Vec2& v) { return v * s; }

using Point = Vec2;

}  // namespace engine
