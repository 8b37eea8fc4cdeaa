/*
 * Holds a 2D transform as six floats, starting as the identity, and converts it to and from the
 * 4x4 matrix. Both apply overloads and the free functions that forward to them use the same point
 * formula.
 */
#pragma once
#include "engine/math/Mat4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"

namespace engine {

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    static const AffineTransform IDENTITY;

    static AffineTransform make(float a, float b, float c, float d, float tx, float ty) {
        AffineTransform t;
        t.a = a; t.b = b; t.c = c; t.d = d; t.tx = tx; t.ty = ty;
        return t;
    }
    // Keeps just the x and y parts of the matrix; z and perspective terms are dropped, so a round
    // trip through here loses them.
    static AffineTransform fromMat4(const Mat4& m) { return make(m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]); }
    Mat4 toMat4() const;

    Vec2 apply(const Vec2& p) const { return Vec2(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty); }
    Rect apply(const Rect& r) const;
    // this, then `t2` (t2 * this).
    AffineTransform concat(const AffineTransform& t2) const;
    AffineTransform translate(float x, float y) const;
    AffineTransform scale(float sx, float sy) const;
    // Rotation by `radians` counter-clockwise.
    AffineTransform rotate(float radians) const;
    AffineTransform invert() const;
    // Exact float comparison, so transforms reached by different arithmetic may differ by
    // rounding, and one holding a NaN is unequal even to itself.
    bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
};

inline Vec2 PointApplyAffineTransform(const Vec2& p, const AffineTransform& t) { return t.apply(p); }
inline Rect RectApplyAffineTransform(const Rect& r, const AffineTransform& t) { return t.apply(r); }

}  // namespace engine
