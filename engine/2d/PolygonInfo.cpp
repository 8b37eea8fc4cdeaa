/*
 * Sums triangle areas and lends the vertex and index arrays out by pointer, uncopied.
 */
#include "engine/2d/PolygonInfo.h"

#include <cmath>

namespace engine {

float PolygonInfo::getArea() const {
    float area = 0.0f;
    // Adding to i, not subtracting from size(), avoids unsigned wrap when empty; a trailing
    // partial triangle is dropped.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] >= verts.size() || indices[i + 1] >= verts.size() || indices[i + 2] >= verts.size()) continue;
        const Vec3& a = verts[indices[i]].vertices;
        const Vec3& b = verts[indices[i + 1]].vertices;
        const Vec3& c = verts[indices[i + 2]].vertices;
        // Half the cross product, whatever the winding: (0,0), (4,0), (0,3) gives 12 * 0.5 = 6.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

TrianglesCommand::Triangles PolygonInfo::getTriangles() const {
    TrianglesCommand::Triangles t;
    // data() of an empty vector may be non-null.
    t.verts = verts.empty() ? nullptr : verts.data();
    t.vertCount = static_cast<int>(verts.size());
    t.indices = indices.empty() ? nullptr : indices.data();
    t.indexCount = static_cast<int>(indices.size());
    return t;
}

}  // namespace engine
