#pragma once
#include <memory>

#include "framework/graphics/Line.h"

// One polygon of an outline, as its closed chain of edges: edge k runs from point k to point k + 1
// and the last edge back to point 0, so point k is the start of edge k. Each owns the next polygon
// of the same outline.
class MulPolygon {
public:
    static constexpr int MAX_POINTS = 8;

    // Zeroed, with no edges.
    MulPolygon();
    // Destroys the rest of the list.
    ~MulPolygon();
    MulPolygon(const MulPolygon&) = delete;
    MulPolygon& operator=(const MulPolygon&) = delete;

    // A point-for-point copy of this polygon and every one after it.
    std::unique_ptr<MulPolygon> copyList() const;

    // Number of points, which is the number of edges; at most MAX_POINTS.
    int count = 0;
    // Entries at and beyond `count` are zero.
    Line edges[MAX_POINTS];
    std::unique_ptr<MulPolygon> next;
};
