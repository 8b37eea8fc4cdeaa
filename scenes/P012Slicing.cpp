/*
 * Cuts convex polygons along a line and turns the parts into fixture definitions for new bodies.
 * slicePolygon leads: it casts the line both ways to find where it enters and leaves, brings these
 * points into the body's frame and lets splitVertices share out the corners. sidePolygons then
 * breaks up a side with too many points and drops what makes no valid polygon, and
 * createSliceFixture wraps the rest. The functions keep no state between calls; results are
 * appended to the lists the caller passes in.
 */
#include "scenes/P012Slicing.h"

#include <algorithm>

float P012Slicing::det(float x1, float y1, float x2, float y2, float x3, float y3) {
    return x1 * y2 + x2 * y3 + x3 * y1 - y1 * x2 - y2 * x3 - y3 * x1;
}

// Sorted by falling x, the first point is the right-most and the last the left-most. Points above
// the line between them go to the back, the others to the front. For (1, 0), (0, 1), (0, -1), (-1,
// 0) the result is (0, -1), (1, 0), (0, 1), (-1, 0).
P012Slicing::Points P012Slicing::arrageClockwise(Points points) {
    if (points.size() < 2) return points;
    std::sort(points.begin(), points.end(), [](const b2Vec2& a, const b2Vec2& b) { return a.x > b.x; });
    const b2Vec2 first = points.front();
    const b2Vec2 last = points.back();
    Points ordered;
    ordered.reserve(points.size());
    ordered.push_back(first);
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const b2Vec2& p = points[i];
        if (det(first, last, p) < 0.0f)
            ordered.push_back(p);
        else
            ordered.insert(ordered.begin(), p);
    }
    ordered.push_back(last);
    return ordered;
}

// Sorts a copy, so the order of the input does not matter. Points on a hull edge and duplicates
// are popped because their det is 0.
float P012Slicing::hullArea(const b2Vec2* points, int n) {
    if (!points || n < 3) return 0.0f;
    Points sorted(points, points + n);
    std::sort(sorted.begin(), sorted.end(),
              [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Monotone chain: lower hull, then upper hull.
    Points hull(2 * sorted.size());
    size_t k = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        while (k >= 2 && det(hull[k - 2], hull[k - 1], sorted[i]) <= 0.0f) --k;
        hull[k++] = sorted[i];
    }
    // t keeps the finished lower hull from being popped while the upper one is built.
    for (size_t i = sorted.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && det(hull[k - 2], hull[k - 1], sorted[i - 1]) <= 0.0f) --k;
        hull[k++] = sorted[i - 1];
    }
    // A triangle already gives k = 4, so anything less is a point or a line.
    if (k < 4) return 0.0f;  // the first point closes the chain
    float twice = 0.0f;
    // Shoelace sum over the closed chain; the hull runs counter-clockwise, so the result is
    // positive.
    for (size_t i = 0; i + 1 < k; ++i) twice += hull[i].x * hull[i + 1].y - hull[i + 1].x * hull[i].y;
    return 0.5f * twice;
}

// Points past the limit are ignored. Two points 0.04 m apart have a squared distance of 0.0016,
// below 0.0025, so they count as one; at least three have to remain.
bool P012Slicing::checkCanCreatePolygon(const b2Vec2* points, int n) {
    if (!points || n < 3) return false;
    const int count = std::min(n, static_cast<int>(b2_maxPolygonVertices));
    b2Vec2 accepted[b2_maxPolygonVertices];
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        bool apart = true;
        for (int j = 0; j < kept && apart; ++j) apart = b2DistanceSquared(points[i], accepted[j]) >= MIN_POINT_DISTANCE_SQ;
        if (apart) accepted[kept++] = points[i];
    }
    if (kept <= 2) return false;
    // Points spaced apart may still lie on one line: such a sliver has no polygon.
    if (hullArea(points, count) < MIN_POLYGON_AREA) return false;
    return engine::physics::isValidPolygon(points, count);
}

std::vector<P012Slicing::Points> P012Slicing::spliteToNormalShape(Points points, int n) {
    std::vector<Points> pieces;
    n = std::min(n, static_cast<int>(points.size()));
    if (n <= 0) return pieces;
    // For n = 10: m = 9 / 8 = 1, k = 2 and per = 5. The first piece takes points 0 to 5. The
    // second begins with point 5 again, takes 6 to 9 and closes with point 0, so both have 6
    // points and share the edge between 5 and 0.
    const int m = (n - 1) / b2_maxPolygonVertices;
    const int k = m + 1;
    const int per = n / k;
    size_t next = 0;
    const size_t total = static_cast<size_t>(n);
    for (int i = 0; i < k && next < total; ++i) {
        Points piece;
        if (i > 0) piece.push_back(pieces.back().back());
        const size_t take = static_cast<size_t>(i == 0 ? per + 1 : per);
        const size_t end = std::min(total, next + take);
        piece.insert(piece.end(), points.begin() + next, points.begin() + end);
        next = end;
        if (i == k - 1) {
            piece.insert(piece.end(), points.begin() + next, points.begin() + total);
            next = total;
            piece.push_back(pieces.empty() ? piece.front() : pieces.front().front());
        }
        pieces.push_back(piece);
    }
    return pieces;
}

void P012Slicing::splitVertices(const Points& vertices, const b2Vec2& in, const b2Vec2& out, Points& sideA,
                                Points& sideB) {
    // Both sides get the two cut points, so the halves share the new edge. In a unit square cut
    // from (0, 0.5) to (1, 0.5), the corner (0, 1) has det 0.5 and goes to side A, while (0, 0)
    // goes to side B.
    sideA = {in, out};
    sideB = {in, out};
    for (const b2Vec2& v : vertices) {
        if (det(in, out, v) > 0.0f)
            sideA.push_back(v);
        else
            sideB.push_back(v);
    }
    sideA = arrageClockwise(sideA);
    sideB = arrageClockwise(sideB);
}

// A side holds at most the 8 corners of a shape plus the two cut points. A list that fails the
// check is left out, so thin slivers disappear from the result.
std::vector<P012Slicing::Points> P012Slicing::sidePolygons(Points side) {
    std::vector<Points> lists;
    if (side.size() > static_cast<size_t>(b2_maxPolygonVertices))
        lists = spliteToNormalShape(side, static_cast<int>(side.size()));
    else
        lists.push_back(side);
    std::vector<Points> polygons;
    for (Points& list : lists) {
        list = arrageClockwise(list);
        if (list.size() > static_cast<size_t>(b2_maxPolygonVertices)) continue;
        if (checkCanCreatePolygon(list.data(), static_cast<int>(list.size()))) polygons.push_back(list);
    }
    return polygons;
}

std::unique_ptr<P012Slicing::SliceFixture> P012Slicing::createSliceFixture(const b2Vec2* points, int n,
                                                                           const b2FixtureDef& tmpl) {
    if (!checkCanCreatePolygon(points, n)) return nullptr;
    // def.shape points at the shape in the same heap object. Moving the unique_ptr into a list
    // keeps that address valid, whereas copying the struct would leave the copy pointing at the
    // old shape.
    auto fixture = std::make_unique<SliceFixture>();
    fixture->def = tmpl;
    if (!engine::physics::setPolygon(fixture->shape, points, std::min(n, static_cast<int>(b2_maxPolygonVertices))))
        return nullptr;
    fixture->shape.m_radius = POLYGON_RADIUS;
    fixture->def.shape = &fixture->shape;
    return fixture;
}

std::unique_ptr<P012Slicing::SliceFixture> P012Slicing::createSliceFixture(Points& points, const b2FixtureDef& tmpl) {
    points = arrageClockwise(points);
    b2Vec2 array[b2_maxPolygonVertices];
    const int n = std::min(static_cast<int>(points.size()), static_cast<int>(b2_maxPolygonVertices));
    std::copy(points.begin(), points.begin() + n, array);
    return createSliceFixture(array, n, tmpl);
}

// A null fixture gives the library's default definition. The shape stays null until
// createSliceFixture sets it, so the template cannot be used for a fixture directly.
b2FixtureDef P012Slicing::fixtureTemplate(const b2Fixture* fixture) {
    b2FixtureDef tmpl;
    tmpl.shape = nullptr;
    if (!fixture) return tmpl;
    tmpl.friction = fixture->GetFriction();
    tmpl.restitution = fixture->GetRestitution();
    tmpl.density = fixture->GetDensity();
    tmpl.isSensor = fixture->IsSensor();
    tmpl.filter = fixture->GetFilterData();
    return tmpl;
}

bool P012Slicing::slicePolygon(const b2PolygonShape& shape, const b2Transform& xf, const b2Vec2& p1, const b2Vec2& p2,
                               const b2FixtureDef& tmpl, SliceFixtures& sideA, SliceFixtures& sideB) {
    const Points vertices(shape.m_vertices, shape.m_vertices + shape.m_count);
    b2RayCastInput forward;
    forward.p1 = p1;
    forward.p2 = p2;
    forward.maxFraction = 1.0f;
    b2RayCastOutput enter;
    if (shape.RayCast(&enter, forward, xf, 0)) {
        b2RayCastInput backward;
        backward.p1 = p2;
        backward.p2 = p1;
        backward.maxFraction = 1.0f;
        b2RayCastOutput leave;
        // A reverse cast that finds no way out (a grazing line) leaves the polygon whole.
        if (shape.RayCast(&leave, backward, xf, 0)) {
            // Each fraction counts from the start of its own ray. For a line from x = 0 to 4 and a
            // polygon from 1 to 3, both are 0.25: the entry is 0 + 0.25 * 4 = 1 and the exit 4 -
            // 0.25 * 4 = 3. b2MulT then undoes the body's transform, as the vertices are local.
            const b2Vec2 in = b2MulT(xf, p1 + enter.fraction * (p2 - p1));
            const b2Vec2 out = b2MulT(xf, p2 + leave.fraction * (p1 - p2));
            Points a;
            Points b;
            splitVertices(vertices, in, out, a, b);
            for (Points& list : sidePolygons(a))
                if (auto def = createSliceFixture(list, tmpl)) sideA.push_back(std::move(def));
            for (Points& list : sidePolygons(b))
                if (auto def = createSliceFixture(list, tmpl)) sideB.push_back(std::move(def));
            return true;
        }
    }
    // An uncut polygon goes through the same checks as a slice; if it fails them it lands on
    // neither side.
    auto whole = createSliceFixture(vertices.data(), static_cast<int>(vertices.size()), tmpl);
    if (!whole || vertices.empty()) return false;
    // The first vertex alone decides the side, measured against the line extended beyond both
    // ends.
    if (det(b2MulT(xf, p1), b2MulT(xf, p2), vertices.front()) > 0.0f)
        sideA.push_back(std::move(whole));
    else
        sideB.push_back(std::move(whole));
    return false;
}
