/*
 * Stores a rectangle as origin plus size and derives the edges on demand, so moving or resizing it
 * leaves no other field to update. The edge getters feed the point and overlap tests here as well
 * as the union and the intersection, which build new rectangles.
 */
#pragma once
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

// An axis-aligned rectangle: origin (bottom-left) and size, in points.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    static const Rect ZERO;

    void setRect(float x, float y, float w, float h) { origin.set(x, y); size.setSize(w, h); }
    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    float getMaxY() const { return origin.y + size.height; }

    // The origin must match exactly, as Vec2::equals does, while Size::equals tolerates a tiny
    // difference in the size; operator== is exact in both.
    bool equals(const Rect& r) const { return origin.equals(r.origin) && size.equals(r.size); }
    // Edges count as inside.
    bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Tests whether one rectangle lies wholly past the other on either axis; the strict
    // comparisons let rectangles that share just an edge count as intersecting.
    bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // Smallest rectangle holding both.
    Rect unionWithRect(const Rect& r) const;
    // Overlap of both (zero size when apart).
    Rect intersection(const Rect& r) const;
    void merge(const Rect& r) { *this = unionWithRect(r); }

    bool operator==(const Rect& r) const { return origin == r.origin && size == r.size; }
    bool operator!=(const Rect& r) const { return !(*this == r); }
};

}  // namespace engine
