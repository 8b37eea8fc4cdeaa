// The geometry of one pumpkin cut without a scene: the turn test, the ordering of a
// side, the polygon check, the fan split of long sides and the cut of one polygon by
// a stroke (areas kept, no degenerate polygon handed to the physics library).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scenes/P012Slicing.h"

namespace {

using Points = P012Slicing::Points;

float area(const Points& p) {
    float twice = 0.0f;
    for (size_t i = 0; i < p.size(); ++i) {
        const b2Vec2& a = p[i];
        const b2Vec2& b = p[(i + 1) % p.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return 0.5f * twice;
}

float area(const b2PolygonShape& shape) {
    return area(Points(shape.m_vertices, shape.m_vertices + shape.m_count));
}

b2PolygonShape polygon(const Points& points) {
    b2PolygonShape shape;
    shape.Set(points.data(), static_cast<int32>(points.size()));
    return shape;
}

std::string text(const Points& points) {
    std::string s;
    for (const b2Vec2& p : points) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return s;
}

TEST(P012SlicingTest, DetIsPositiveForAPointLeftOfTheLine) {
    struct Case {
        b2Vec2 a, b, c;
        float expected;
    };
    const Case cases[] = {
        {{0, 0}, {1, 0}, {0, 1}, 1.0f},      // left
        {{0, 0}, {1, 0}, {0, -1}, -1.0f},    // right
        {{0, 0}, {1, 0}, {5, 0}, 0.0f},      // on the line
        {{0, 0}, {2, 2}, {0, 2}, 4.0f},      // left of a diagonal
        {{1, 1}, {1, 3}, {0, 2}, 2.0f},      // left of an upward line
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(P012Slicing::det(c.a.x, c.a.y, c.b.x, c.b.y, c.c.x, c.c.y), c.expected)
            << text({c.a, c.b, c.c});
}

TEST(P012SlicingTest, ArrangeOrdersASideCounterClockwiseFromItsLowerPoints) {
    struct Case {
        const char* name;
        Points in;
        Points expected;
    };
    const Case cases[] = {
        {"pentagon", {{0, 0}, {2, -1}, {4, 0}, {3, 2}, {1, 2}}, {{2, -1}, {4, 0}, {3, 2}, {1, 2}, {0, 0}}},
        {"shuffled pentagon", {{3, 2}, {0, 0}, {1, 2}, {4, 0}, {2, -1}}, {{2, -1}, {4, 0}, {3, 2}, {1, 2}, {0, 0}}},
        {"triangle", {{0, 0}, {1, 3}, {2, 1}}, {{2, 1}, {1, 3}, {0, 0}}},
        {"two points", {{0, 0}, {1, 1}}, {{1, 1}, {0, 0}}},
        {"one point", {{5, 5}}, {{5, 5}}},
    };
    for (const Case& c : cases) {
        const Points out = P012Slicing::arrageClockwise(c.in);
        ASSERT_EQ(out.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_FLOAT_EQ(out[i].x, c.expected[i].x) << c.name << " " << text(out);
            EXPECT_FLOAT_EQ(out[i].y, c.expected[i].y) << c.name << " " << text(out);
        }
        if (out.size() >= 3) {
            EXPECT_GT(area(out), 0.0f) << c.name;
        }
    }
}

TEST(P012SlicingTest, APolygonNeedsThreeSpacedPointsAndAnArea) {
    struct Case {
        const char* name;
        Points points;
        bool expected;
    };
    const Case cases[] = {
        {"none", {}, false},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, true},
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"two of three points 0.04 m apart", {{0, 0}, {1, 0}, {1, 0.04f}}, false},
        {"a fourth point too close to the third leaves three", {{0, 0}, {1, 0}, {1, 1}, {1.01f, 1}}, true},
        // Spaced apart but on one line: the library finds no hull.
        {"collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false},
        {"a sliver along a cut", {{0, 0}, {2, 0}, {1, 0.00005f}}, false},
        {"a thin but real strip", {{0, 0}, {2, 0}, {2, 0.06f}, {0, 0.06f}}, true},
        // Only the first eight points count: the ninth cannot make a line a polygon.
        {"nine points, the first eight collinear",
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {3, 3}},
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(P012Slicing::checkCanCreatePolygon(c.points.data(), static_cast<int>(c.points.size())), c.expected)
            << c.name;
}

TEST(P012SlicingTest, ALongSideIsSplitIntoAFanSharingItsBoundaryPoints) {
    struct Case {
        int n;
        std::vector<std::vector<int>> pieces;  // indices into the side
    };
    const Case cases[] = {
        {9, {{0, 1, 2, 3, 4}, {4, 5, 6, 7, 8, 0}}},
        {10, {{0, 1, 2, 3, 4, 5}, {5, 6, 7, 8, 9, 0}}},
        {16, {{0, 1, 2, 3, 4, 5, 6, 7, 8}, {8, 9, 10, 11, 12, 13, 14, 15, 0}}},
        {17, {{0, 1, 2, 3, 4, 5}, {5, 6, 7, 8, 9, 10}, {10, 11, 12, 13, 14, 15, 16, 0}}},
    };
    for (const Case& c : cases) {
        Points side;
        for (int i = 0; i < c.n; ++i) side.emplace_back(static_cast<float>(i), 0.0f);
        const std::vector<Points> pieces = P012Slicing::spliteToNormalShape(side, c.n);
        ASSERT_EQ(pieces.size(), c.pieces.size()) << c.n;
        for (size_t k = 0; k < pieces.size(); ++k) {
            ASSERT_EQ(pieces[k].size(), c.pieces[k].size()) << c.n << " piece " << k << " " << text(pieces[k]);
            for (size_t j = 0; j < pieces[k].size(); ++j)
                EXPECT_FLOAT_EQ(pieces[k][j].x, static_cast<float>(c.pieces[k][j])) << c.n << " piece " << k;
        }
    }
}

TEST(P012SlicingTest, AVertexOnTheCutLineGoesToSideB) {
    const Points square = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    Points a, b;
    // The diagonal from (0, 0) to (2, 2): (0, 2) is left of it, (2, 0) right, both ends on it.
    P012Slicing::splitVertices(square, b2Vec2(0, 0), b2Vec2(2, 2), a, b);
    EXPECT_EQ(a.size(), 3u) << text(a);
    EXPECT_EQ(b.size(), 5u) << text(b);
    for (const b2Vec2& p : a) EXPECT_GE(P012Slicing::det(b2Vec2(0, 0), b2Vec2(2, 2), p), 0.0f) << text(a);
    for (const b2Vec2& p : b) EXPECT_LE(P012Slicing::det(b2Vec2(0, 0), b2Vec2(2, 2), p), 0.0f) << text(b);
}

TEST(P012SlicingTest, ASideOfNineOrTenPointsBecomesTwoPolygons) {
    struct Case {
        int n;
        std::vector<size_t> sizes;
    };
    const Case cases[] = {{8, {8}}, {9, {5, 6}}, {10, {6, 6}}};
    for (const Case& c : cases) {
        // Points on a half circle: a convex side.
        Points side;
        for (int i = 0; i < c.n; ++i) {
            const float t = 3.14159265f * static_cast<float>(i) / static_cast<float>(c.n - 1);
            side.emplace_back(3.0f * std::cos(t), 3.0f * std::sin(t));
        }
        const std::vector<Points> polygons = P012Slicing::sidePolygons(side);
        ASSERT_EQ(polygons.size(), c.sizes.size()) << c.n;
        float sum = 0.0f;
        for (size_t k = 0; k < polygons.size(); ++k) {
            EXPECT_EQ(polygons[k].size(), c.sizes[k]) << c.n << " polygon " << k;
            sum += area(polygons[k]);
        }
        EXPECT_NEAR(sum, P012Slicing::hullArea(side), 1e-3f) << c.n;
    }
}

// One polygon fixture cut by world strokes: areas kept on the two sides, every polygon
// a real one, and strokes that miss send the polygon whole to one side.
TEST(P012SlicingTest, StrokesSplitAPolygonIntoSidesWhoseAreasAddUp) {
    // The pumpkin's left half (metres), placed by a transform.
    const Points half = {{0, 1.875f}, {1.25f, 0.3125f}, {4.6875f, 0}, {4.6875f, 7.5f}, {1.25f, 7.1875f},
                         {0, 5.625f}};
    const b2PolygonShape shape = polygon(half);
    const float whole = area(shape);
    struct Case {
        const char* name;
        b2Transform xf;
        b2Vec2 p1, p2;
        bool cut;
        int polygonsA, polygonsB;
    };
    b2Transform home;
    home.SetIdentity();
    b2Transform moved(b2Vec2(10, 3), b2Rot(0.5f));
    const b2Vec2 centre = b2Mul(moved, b2Vec2(2.3f, 3.75f));
    const b2Vec2 across = b2Mul(moved.q, b2Vec2(0, 10));
    const Case cases[] = {
        {"downward through the middle", home, {2.3f, 9}, {2.3f, -2}, true, 1, 1},
        {"left to right, low", home, {-1, 1}, {6, 1}, true, 1, 1},
        {"through two corners", home, {1.25f, 9}, {1.25f, -2}, true, 1, 1},
        {"placed and turned", moved, centre + across, centre - across, true, 1, 1},
        {"missing above, the polygon on the right", home, {-1, 9}, {6, 9}, false, 0, 1},
        {"missing below, the polygon on the left", home, {-1, -1}, {6, -1}, false, 1, 0},
        {"missing, the other way", home, {6, -1}, {-1, -1}, false, 0, 1},
    };
    for (const Case& c : cases) {
        const b2FixtureDef tmpl;
        P012Slicing::SliceFixtures a, b;
        EXPECT_EQ(P012Slicing::slicePolygon(shape, c.xf, c.p1, c.p2, tmpl, a, b), c.cut) << c.name;
        EXPECT_EQ(static_cast<int>(a.size()), c.polygonsA) << c.name;
        EXPECT_EQ(static_cast<int>(b.size()), c.polygonsB) << c.name;
        float sum = 0.0f;
        for (const auto* side : {&a, &b}) {
            for (const auto& fixture : *side) {
                ASSERT_EQ(fixture->def.shape, &fixture->shape) << c.name;
                EXPECT_GE(fixture->shape.m_count, 3) << c.name;
                EXPECT_LE(fixture->shape.m_count, b2_maxPolygonVertices) << c.name;
                EXPECT_GT(area(fixture->shape), 0.0f) << c.name;
                EXPECT_FLOAT_EQ(fixture->shape.m_radius, P012Slicing::POLYGON_RADIUS) << c.name;
                sum += area(fixture->shape);
            }
        }
        EXPECT_NEAR(sum, whole, whole * 1e-3f) << c.name;
    }
}

TEST(P012SlicingTest, SideAIsLeftOfTheStroke) {
    const b2PolygonShape square = polygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    b2Transform xf;
    xf.SetIdentity();
    P012Slicing::SliceFixtures a, b;
    ASSERT_TRUE(P012Slicing::slicePolygon(square, xf, b2Vec2(0.5f, 3), b2Vec2(0.5f, -1), b2FixtureDef(), a, b));
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    // Going down, the left is +x: the wide part.
    EXPECT_NEAR(area(a.front()->shape), 3.0f, 1e-4f);
    EXPECT_NEAR(area(b.front()->shape), 1.0f, 1e-4f);
}

TEST(P012SlicingTest, TheTemplateCarriesTheFixturesMaterialAndFilter) {
    b2World world(b2Vec2(0, -10));
    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&bodyDef);
    b2PolygonShape box;
    box.SetAsBox(1, 1);
    b2FixtureDef def;
    def.shape = &box;
    def.friction = 0.3f;
    def.restitution = 0.2f;
    def.density = 2.5f;
    def.isSensor = true;
    def.filter.categoryBits = 4;
    def.filter.maskBits = 0x00F0;
    def.filter.groupIndex = -3;
    b2Fixture* fixture = body->CreateFixture(&def);

    const b2FixtureDef tmpl = P012Slicing::fixtureTemplate(fixture);
    EXPECT_EQ(tmpl.shape, nullptr);
    EXPECT_FLOAT_EQ(tmpl.friction, 0.3f);
    EXPECT_FLOAT_EQ(tmpl.restitution, 0.2f);
    EXPECT_FLOAT_EQ(tmpl.density, 2.5f);
    EXPECT_TRUE(tmpl.isSensor);
    EXPECT_EQ(tmpl.filter.categoryBits, 4);
    EXPECT_EQ(tmpl.filter.maskBits, 0x00F0);
    EXPECT_EQ(tmpl.filter.groupIndex, -3);

    P012Slicing::SliceFixtures a, b;
    ASSERT_TRUE(P012Slicing::slicePolygon(box, body->GetTransform(), b2Vec2(0, 3), b2Vec2(0, -3), tmpl, a, b));
    for (const auto* side : {&a, &b}) {
        ASSERT_EQ(side->size(), 1u);
        EXPECT_FLOAT_EQ(side->front()->def.density, 2.5f);
        EXPECT_EQ(side->front()->def.filter.groupIndex, -3);
    }
}

// Faults a cut must not carry into the physics library.
TEST(P012SlicingTest, ACutThatLeavesASliverGivesThatSideNoPolygon) {
    // A square whose top edge bends up by 0.02 mm in the middle; a cut just under the top
    // edge leaves above it three points far apart that span almost no area.
    const b2PolygonShape shape = polygon({{0, 0}, {2, 0}, {2, 2}, {1, 2.00002f}, {0, 2}});
    ASSERT_EQ(shape.m_count, 5);
    b2Transform xf;
    xf.SetIdentity();
    P012Slicing::SliceFixtures a, b;
    EXPECT_TRUE(P012Slicing::slicePolygon(shape, xf, b2Vec2(-1, 1.99999f), b2Vec2(3, 1.99999f), b2FixtureDef(), a, b));
    EXPECT_TRUE(a.empty()) << "a sliver along the cut reached the library";
    ASSERT_EQ(b.size(), 1u);
    EXPECT_NEAR(area(b.front()->shape), 4.0f, 1e-3f);

    // Nicking a corner: the side's points lie closer together than a polygon allows.
    const b2PolygonShape square = polygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    P012Slicing::SliceFixtures c, d;
    EXPECT_TRUE(P012Slicing::slicePolygon(square, xf, b2Vec2(1.89f, 2.1f), b2Vec2(2.1f, 1.89f), b2FixtureDef(), c, d));
    EXPECT_TRUE(c.empty());
    ASSERT_EQ(d.size(), 1u);
}

TEST(P012SlicingTest, AStrokeEndingInsideThePolygonLeavesItWhole) {
    // The reverse cast starts inside and finds no way out: no cut, the polygon to one side.
    const b2PolygonShape square = polygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    b2Transform xf;
    xf.SetIdentity();
    P012Slicing::SliceFixtures a, b;
    EXPECT_FALSE(P012Slicing::slicePolygon(square, xf, b2Vec2(1, 3), b2Vec2(1.2f, 1), b2FixtureDef(), a, b));
    EXPECT_EQ(a.size() + b.size(), 1u);
    for (const auto* side : {&a, &b})
        for (const auto& fixture : *side) EXPECT_NEAR(area(fixture->shape), 4.0f, 1e-4f);
}

}  // namespace
