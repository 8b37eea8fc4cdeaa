/*
 * Pairs a width with a height and offers componentwise arithmetic, a tolerant and an exact
 * comparison, and conversions to and from Vec2.
 */
#pragma once
#include <cmath>

#include "engine/math/Vec2.h"

namespace engine {

// A width and height in points.
struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    // Explicit, as is the conversion back, so a point never becomes a size unless the source says
    // so.
    explicit Size(const Vec2& v) : width(v.x), height(v.y) {}

    static const Size ZERO;

    void setSize(float w, float h) { width = w; height = h; }
    // The tolerance is absolute, not relative: near 100 neighbouring floats lie about 7.6e-6
    // apart, so there it amounts to exact equality.
    bool equals(const Size& o) const {
        return std::fabs(width - o.width) < 1.19209290e-07F && std::fabs(height - o.height) < 1.19209290e-07F;
    }
    explicit operator Vec2() const { return Vec2(width, height); }
    Size operator+(const Size& o) const { return Size(width + o.width, height + o.height); }
    Size operator-(const Size& o) const { return Size(width - o.width, height - o.height); }
    Size operator*(float s) const { return Size(width * s, height * s); }
    Size operator/(float s) const { return Size(width / s, height / s); }
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
};

}  // namespace engine
