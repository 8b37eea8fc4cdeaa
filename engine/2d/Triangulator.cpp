/*
 * Cuts a simple polygon outline into triangles by ear clipping. checkOutline first rejects
 * outlines the clipping cannot handle, using the cross product and segment helpers; triangulate
 * then removes one corner at a time from a list of point indices. The PolygonInfo overload wraps
 * both, logs a failure and pairs the indices with vertices in outline order.
 */
#include "engine/2d/Triangulator.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Twice the signed area of the triangle oab, positive for a left turn with y up: (0,0), (1,0),
// (0,1) gives 1. It works in double because callers compare the result with exactly 0.
double cross(const Vec2& o, const Vec2& a, const Vec2& b) {
    return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
           (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

// This is only a bounding-box test, so it is valid just for a point already known to lie on the
// line through a and b.
bool onSegment(const Vec2& p, const Vec2& a, const Vec2& b) {
    return std::fmin(a.x, b.x) <= p.x && p.x <= std::fmax(a.x, b.x) && std::fmin(a.y, b.y) <= p.y &&
           p.y <= std::fmax(a.y, b.y);
}

// Segments ab and cd meet (crossing, touching or overlapping).
bool segmentsMeet(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
    // Each pair of signs tells whether one segment's ends lie on opposite sides of the other's
    // line. A zero means an end on that line, which counts only if it also falls within the
    // segment.
    double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    if (d1 == 0 && onSegment(a, c, d)) return true;
    if (d2 == 0 && onSegment(b, c, d)) return true;
    if (d3 == 0 && onSegment(c, a, b)) return true;
    if (d4 == 0 && onSegment(d, a, b)) return true;
    return false;
}

// Positive for a counter-clockwise outline with y up; the unit square taken that way gives 1.
double signedArea(const std::vector<Vec2>& p) {
    double a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[(i + 1) % n];
        a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
    }
    return a * 0.5;
}

// `p` inside or on the border of the counter-clockwise triangle abc.
bool inTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

}  // namespace

// Returns an empty string for a usable outline, otherwise the reason. The size limit comes before
// the pairwise loops, whose work grows with the square of the point count.
std::string Triangulator::checkOutline(const std::vector<Vec2>& p) {
    const size_t n = p.size();
    if (n < 3) return "fewer than 3 points";
    if (n > MAX_POINTS) return "too many points";
    for (const Vec2& v : p)
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return "a point is not a number";
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (p[i].equals(p[j])) return "repeated point";
    // Zero cross with a negative dot product is a fold: (0,0), (2,0), (1,0) gives -2, while (0,0),
    // (2,0), (3,0) gives 2 and is allowed as a straight run. A flat triangle is left to the area
    // test.
    for (size_t i = 0; i < n; ++i) {
        const Vec2& a = p[i];
        const Vec2& b = p[(i + 1) % n];
        const Vec2& c = p[(i + 2) % n];
        // A spike: the next edge runs back along this one.
        if (n > 3 && cross(a, b, c) == 0 &&
            (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.x) - b.x) +
                    (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.y) - b.y) <
                0)
            return "edges fold back on each other";
        // Starting at i + 2 skips the next edge, which shares a point with this one and would
        // always count as touching.
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            if (segmentsMeet(a, b, p[j], p[(j + 1) % n])) return "edges cross or touch";
        }
    }
    if (std::fabs(signedArea(p)) <= 1e-9) return "no area";
    return std::string();
}

bool Triangulator::triangulate(const std::vector<Vec2>& p, std::vector<unsigned short>& indices) {
    indices.clear();
    if (!checkOutline(p).empty()) return false;
    const bool ccw = signedArea(p) > 0;
    // Work counter-clockwise; emit in the outline's own winding.
    std::vector<unsigned short> v;
    v.reserve(p.size());
    // A clockwise outline is listed backwards, so 4 points become 3, 2, 1, 0 and a convex corner
    // has a positive cross product either way. emit turns each triangle round again.
    for (size_t i = 0; i < p.size(); ++i) v.push_back(static_cast<unsigned short>(ccw ? i : p.size() - 1 - i));
    auto emit = [&](unsigned short a, unsigned short b, unsigned short c) {
        if (ccw) indices.insert(indices.end(), {a, b, c});
        else indices.insert(indices.end(), {c, b, a});
    };

    // Each pass removes exactly one point or gives up, so the loop ends.
    while (v.size() > 3) {
        const size_t m = v.size();
        bool clipped = false;
        for (size_t i = 0; i < m && !clipped; ++i) {
            unsigned short ia = v[(i + m - 1) % m], ib = v[i], ic = v[(i + 1) % m];
            const Vec2 &a = p[ia], &b = p[ib], &c = p[ic];
            if (cross(a, b, c) <= 0) continue;  // reflex or straight: not an ear
            bool blocked = false;
            for (size_t k = 0; k < m && !blocked; ++k) {
                unsigned short ik = v[k];
                // The ear's own corners lie on its border, which inTriangle counts as inside, so
                // they would block every ear.
                if (ik == ia || ik == ib || ik == ic) continue;
                blocked = inTriangle(p[ik], a, b, c);
            }
            if (blocked) continue;
            emit(ia, ib, ic);
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (clipped) continue;
        // Only points on straight runs are left to take out (no triangle lost).
        for (size_t i = 0; i < m && !clipped; ++i) {
            if (cross(p[v[(i + m - 1) % m]], p[v[i]], p[v[(i + 1) % m]]) != 0) continue;
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (!clipped) {
            indices.clear();
            return false;
        }
    }
    // The last three points can lie on one line, and then they add no triangle.
    if (cross(p[v[0]], p[v[1]], p[v[2]]) > 0) emit(v[0], v[1], v[2]);
    return !indices.empty();
}

PolygonInfo Triangulator::triangulate(const std::vector<Vec2>& outline, const Rect& rect) {
    PolygonInfo info;
    info.rect = rect;
    std::string why = checkOutline(outline);
    // An empty reason with a failed triangulation means the outline passed the checks but clipping
    // got stuck. The caller then gets the rect with no vertices or indices.
    if (!why.empty() || !triangulate(outline, info.indices)) {
        Log::print(LOG_WARN, "Triangulator", "outline of %zu points not triangulated: %s", outline.size(),
                   why.empty() ? "no ear found" : why.c_str());
        info.indices.clear();
        return info;
    }
    info.verts.resize(outline.size());
    for (size_t i = 0; i < outline.size(); ++i) {
        info.verts[i].vertices = Vec3(outline[i].x, outline[i].y, 0);
        info.verts[i].colors = Color4B(255, 255, 255, 255);
    }
    return info;
}

}  // namespace engine
