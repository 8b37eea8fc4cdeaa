/*
 * Builds, combines and applies 2D affine transforms, each operation returning a new value and
 * leaving its operands as they were. The order of combination differs: concat applies its argument
 * after this transform, while translate, scale and rotate act on the point before it.
 */
#include "engine/math/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

const AffineTransform AffineTransform::IDENTITY;

Mat4 AffineTransform::toMat4() const {
    Mat4 m;
    // The Mat4 starts as identity, so z passes through unchanged; the translation goes in the
    // fourth column.
    m.m[0] = a; m.m[1] = b; m.m[4] = c; m.m[5] = d; m.m[12] = tx; m.m[13] = ty;
    return m;
}

// Bounds the four transformed corners, since a rotation or a negative scale changes which corner
// is the smallest.
Rect AffineTransform::apply(const Rect& r) const {
    Vec2 p[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
                 apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x); maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y); maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::concat(const AffineTransform& t2) const {
    return make(a * t2.a + b * t2.c, a * t2.b + b * t2.d, c * t2.a + d * t2.c, c * t2.b + d * t2.d,
                tx * t2.a + ty * t2.c + t2.tx, tx * t2.b + ty * t2.d + t2.ty);
}

AffineTransform AffineTransform::translate(float x, float y) const {
    return make(a, b, c, d, tx + a * x + c * y, ty + b * x + d * y);
}

AffineTransform AffineTransform::scale(float sx, float sy) const { return make(a * sx, b * sx, c * sy, d * sy, tx, ty); }

AffineTransform AffineTransform::rotate(float r) const {
    float s = std::sin(r), co = std::cos(r);
    return make(a * co + c * s, b * co + d * s, c * co - a * s, d * co - b * s, tx, ty);
}

// A zero determinant gives the identity. With a = d = 2 and tx = 10, the result has a = 0.5 and tx
// = -5, taking 16 back to 3.
AffineTransform AffineTransform::invert() const {
    float det = a * d - b * c;
    if (det == 0.0f) return IDENTITY;
    float k = 1.0f / det;
    return make(k * d, -k * b, -k * c, k * a, k * (c * ty - d * tx), k * (b * tx - a * ty));
}

}  // namespace engine
