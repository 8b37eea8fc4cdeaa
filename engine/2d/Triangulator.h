#pragma once
#include <string>
#include <vector>

#include "engine/2d/PolygonInfo.h"
#include "engine/math/Vec2.h"

namespace engine {

// Cuts a simple polygon into triangles by ear clipping. The outline is given
// in order (either winding), at least 3 points, no repeated points, no
// crossing or touching edges, and a non-zero area; the triangles' vertices are
// the outline points themselves. Points on a straight run are allowed.
class Triangulator {
public:
    // At most this many outline points (16-bit indices).
    static constexpr size_t MAX_POINTS = 65535;

    // Why `outline` is not a polygon the triangulation takes ("" when it is).
    static std::string checkOutline(const std::vector<Vec2>& outline);
    // Indices into `outline`, three a triangle, in the outline's winding.
    // False (and no indices) for an outline checkOutline refuses.
    static bool triangulate(const std::vector<Vec2>& outline, std::vector<unsigned short>& indices);
    // The triangles as a polygon record: one white vertex per outline point
    // (texture coordinates zero), `rect` as given. Empty when refused (logged).
    static PolygonInfo triangulate(const std::vector<Vec2>& outline, const Rect& rect = Rect::ZERO);
};

}  // namespace engine
