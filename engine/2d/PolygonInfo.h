#pragma once
#include <vector>

#include "engine/math/Rect.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

// A textured triangle list and the rectangle of the picture it belongs to:
// what a polygon sprite draws. Vertices are in the sprite's own space (points),
// three indices a triangle. A plain value: every copy owns its arrays.
struct PolygonInfo {
    Rect rect;
    std::vector<V3F_C4B_T2F> verts;
    std::vector<unsigned short> indices;

    size_t getVertCount() const { return verts.size(); }
    size_t getIndexCount() const { return indices.size(); }
    size_t getTrianglesCount() const { return indices.size() / 3; }
    bool empty() const { return indices.empty(); }
    // Sum of the triangles' areas (points squared).
    float getArea() const;
    // A view of the arrays for a triangles command (valid while this lives unchanged).
    TrianglesCommand::Triangles getTriangles() const;
};

}  // namespace engine
