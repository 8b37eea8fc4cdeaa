#pragma once
#include <memory>
#include <vector>

#include "engine/physics/Physics.h"

// The geometry of one pumpkin cut, free of any scene: point lists in metres, in the
// frame of the body being cut. A cut line splits a convex polygon into side A (left of
// the directed line) and side B (on or right of it); each side is ordered and, when it
// has more points than a polygon may hold, split into a fan of smaller ones.
class P012Slicing {
public:
    using Points = std::vector<b2Vec2>;

    // Smallest squared distance (m^2) between two accepted points of a polygon (0.05 m).
    static constexpr float MIN_POINT_DISTANCE_SQ = 0.0025f;
    // Smallest convex-hull area (m^2) of a polygon handed to the physics library.
    static constexpr float MIN_POLYGON_AREA = 1.0e-4f;
    // Skin radius of every polygon a cut makes.
    static constexpr float POLYGON_RADIUS = 0.01f;

    // A fixture definition that owns its polygon.
    struct SliceFixture {
        b2FixtureDef def;
        b2PolygonShape shape;
    };
    using SliceFixtures = std::vector<std::unique_ptr<SliceFixture>>;

    // Twice the signed area of the triangle; positive when the third point lies left of
    // the directed line from the first to the second.
    static float det(float x1, float y1, float x2, float y2, float x3, float y3);
    static float det(const b2Vec2& a, const b2Vec2& b, const b2Vec2& c) { return det(a.x, a.y, b.x, b.y, c.x, c.y); }

    // Orders the points of a convex polygon counter-clockwise (y up): from the lower points
    // in rising x, through the right-most, along the upper ones to the left-most.
    static Points arrageClockwise(Points points);

    // Whether the first min(n, 8) points hold more than 2 that lie 0.05 m apart and span a
    // convex hull of at least MIN_POLYGON_AREA that the physics library accepts.
    static bool checkCanCreatePolygon(const b2Vec2* points, int n);

    // Splits an ordered side of n (more than 8) points into fan pieces sharing their
    // boundary points, each small enough for one polygon.
    static std::vector<Points> spliteToNormalShape(Points points, int n);

    // Area of the convex hull of the points (0 for fewer than 3).
    static float hullArea(const b2Vec2* points, int n);
    static float hullArea(const Points& points) { return hullArea(points.data(), static_cast<int>(points.size())); }

    // Splits the vertices by the body-local cut line from `in` to `out` into the two
    // ordered sides, each starting as [in, out]; a vertex on the line goes to side B.
    static void splitVertices(const Points& vertices, const b2Vec2& in, const b2Vec2& out, Points& sideA,
                              Points& sideB);

    // The polygons (at most 8 points each, every one acceptable to the library) of one side.
    static std::vector<Points> sidePolygons(Points side);

    // A new fixture definition of the template with a polygon of the points; null when the
    // points cannot form one.
    static std::unique_ptr<SliceFixture> createSliceFixture(const b2Vec2* points, int n, const b2FixtureDef& tmpl);
    // The list is replaced by its ordered form first.
    static std::unique_ptr<SliceFixture> createSliceFixture(Points& points, const b2FixtureDef& tmpl);

    // The template of a fixture being split: its material, sensor flag and filter, no shape.
    static b2FixtureDef fixtureTemplate(const b2Fixture* fixture);

    // Cuts one polygon fixture shape (placed by `xf`) by the world line p1 -> p2 (metres),
    // appending the definitions of both sides. A line that misses the polygon, or whose
    // reverse cast finds no way out, sends the polygon whole to the side of its first vertex.
    // True when the polygon was cut.
    static bool slicePolygon(const b2PolygonShape& shape, const b2Transform& xf, const b2Vec2& p1, const b2Vec2& p2,
                             const b2FixtureDef& tmpl, SliceFixtures& sideA, SliceFixtures& sideB);
};
