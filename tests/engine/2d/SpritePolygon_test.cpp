/*
 * Checks how an outline is cut into triangles and how a sprite built from an outline draws. The
 * triangulator tests are pure geometry: they compare area, winding and position of the triangles
 * with the outline, using the small helpers at the top. The sprite tests put a picture with four
 * coloured quarters into the fixture's scene, draw a frame and read pixels back, so the colour
 * found tells which part of the picture landed there. Outlines are in picture coordinates with (0,
 * 0) at the bottom-left and y upwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RenderFixtures.h"
#include "engine/2d/SpritePolygon.h"
#include "engine/2d/Triangulator.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

// Black is what a drawn frame shows where no sprite covers it.
const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);

// Twice the signed area of triangle o, a, b: positive when it turns counter-clockwise with y up.
// For (0,0), (10,0), (0,10) it gives 10 * 10 - 0 * 0 = 100. Each difference is taken in double, so
// float rounding does not blur the area sums.
double cross(const Vec2& o, const Vec2& a, const Vec2& b) {
    return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
           (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

// Shoelace formula: adds the cross products of neighbouring points seen from the origin and halves
// the sum. The 100 x 100 square gives 0 + 10000 + 10000 + 0, so 10000; listed clockwise it gives
// -10000. The modulo closes the outline from the last point to the first.
double polygonArea(const std::vector<Vec2>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) a += cross(Vec2::ZERO, p[i], p[(i + 1) % p.size()]);
    return a / 2;
}

// Even-odd test, strictly inside.
bool insidePolygon(const Vec2& q, const std::vector<Vec2>& p) {
    // Counts the edges met by a ray running right from q; an odd number means inside.
    bool in = false;
    // j trails i by one and starts at the last point, so the closing edge is tested too.
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        // Comparing both ends with > counts a corner at the ray's height for one side alone, and
        // it skips level edges, so the division below never has a zero divisor.
        if ((p[i].y > q.y) != (p[j].y > q.y) &&
            q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
            in = !in;
    }
    return in;
}

// Corners run counter-clockwise from the lower left; the sprite test relies on that order when it
// reads verts[0] and verts[2].
std::vector<Vec2> square(float x0, float y0, float x1, float y1) {
    return {Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1), Vec2(x0, y1)};
}

}  // namespace

TEST(TriangulatorTest, SimpleOutlinesBecomeTrianglesCoveringThemExactly) {
    struct Case {
        const char* name;
        std::vector<Vec2> outline;
    };
    // Reversed by index in the table below, which gives the same square with a negative area.
    const std::vector<Vec2> sq = square(0, 0, 100, 100);
    const Case cases[] = {
        {"triangle", {Vec2(0, 0), Vec2(10, 0), Vec2(0, 10)}},
        {"square, counter-clockwise", sq},
        {"square, clockwise", {sq[3], sq[2], sq[1], sq[0]}},
        {"L shape (concave)", {Vec2(0, 0), Vec2(100, 0), Vec2(100, 40), Vec2(40, 40), Vec2(40, 100), Vec2(0, 100)}},
        {"arrow (reflex tip)", {Vec2(0, 0), Vec2(50, 30), Vec2(100, 0), Vec2(50, 100)}},
        {"comb", {Vec2(0, 0), Vec2(70, 0), Vec2(70, 50), Vec2(60, 50), Vec2(60, 10), Vec2(50, 10), Vec2(50, 50),
                  Vec2(40, 50), Vec2(40, 10), Vec2(30, 10), Vec2(30, 50), Vec2(20, 50), Vec2(20, 10), Vec2(10, 10),
                  Vec2(10, 50), Vec2(0, 50)}},
        {"straight runs", {Vec2(0, 0), Vec2(50, 0), Vec2(100, 0), Vec2(100, 50), Vec2(100, 100), Vec2(50, 100),
                           Vec2(0, 100), Vec2(0, 50)}},
        {"octagon", {Vec2(30, 0), Vec2(70, 0), Vec2(100, 30), Vec2(100, 70), Vec2(70, 100), Vec2(30, 100),
                     Vec2(0, 70), Vec2(0, 30)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty string means the outline is acceptable; otherwise the text is the reason.
        EXPECT_EQ(Triangulator::checkOutline(c.outline), "");
        std::vector<unsigned short> idx;
        ASSERT_TRUE(Triangulator::triangulate(c.outline, idx));
        ASSERT_EQ(idx.size() % 3, 0u);
        // A simple polygon of n points splits into n - 2 triangles. Fewer are allowed because
        // points on a straight run, as in the eight-point square, need not become corners.
        EXPECT_LE(idx.size() / 3, c.outline.size() - 2);
        const double area = polygonArea(c.outline);
        double sum = 0;
        for (size_t i = 0; i < idx.size(); i += 3) {
            ASSERT_LT(idx[i + 2], c.outline.size());
            const Vec2 &a = c.outline[idx[i]], &b = c.outline[idx[i + 1]], &d = c.outline[idx[i + 2]];
            double t = cross(a, b, d) / 2;
            // The product is positive only if both signed areas are non-zero and have the same
            // sign, so one check covers flat triangles and wrong winding for outlines of either
            // direction.
            EXPECT_GT(t * area, 0) << "triangle " << i / 3 << " is not flat and winds like the outline";
            sum += std::fabs(t);
            // The centroid lies strictly inside its triangle. In concave shapes such as the comb,
            // a triangle laid across a notch would put it outside the outline.
            Vec2 centre((a.x + b.x + d.x) / 3, (a.y + b.y + d.y) / 3);
            EXPECT_TRUE(insidePolygon(centre, c.outline)) << "triangle " << i / 3 << " lies outside";
        }
        // Overlaps push the sum above the outline's area and gaps pull it below; the small
        // tolerance is for rounding.
        EXPECT_NEAR(sum, std::fabs(area), 1e-3) << "the triangles cover the outline once";
    }
}

TEST(TriangulatorTest, OutlinesThatAreNotSimplePolygonsAreRefused) {
    struct Case {
        const char* name;
        std::vector<Vec2> outline;
        const char* reason;
    };
    // Each outline breaks one rule. The bow tie's diagonals meet at (5, 5); the point (10, 0) sits
    // in the middle of the edge from (0, 0) to (20, 0); the spike climbs x = 10 up to y = 10 and
    // comes back down to y = 5.
    const Case cases[] = {
        {"two points", {Vec2(0, 0), Vec2(1, 1)}, "fewer than 3 points"},
        {"repeated point", {Vec2(0, 0), Vec2(10, 0), Vec2(10, 10), Vec2(10, 0)}, "repeated point"},
        {"bow tie", {Vec2(0, 0), Vec2(10, 10), Vec2(10, 0), Vec2(0, 10)}, "edges cross or touch"},
        {"a corner on another edge", {Vec2(0, 0), Vec2(20, 0), Vec2(20, 20), Vec2(10, 0), Vec2(0, 20)},
         "edges cross or touch"},
        {"spike", {Vec2(0, 0), Vec2(10, 0), Vec2(10, 10), Vec2(10, 5), Vec2(0, 10)}, "fold back"},
        {"all on one line", {Vec2(0, 0), Vec2(5, 0), Vec2(10, 0)}, "no area"},
        {"not a number", {Vec2(0, 0), Vec2(NAN, 0), Vec2(0, 10)}, "not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(Triangulator::checkOutline(c.outline).find(c.reason), std::string::npos)
            << Triangulator::checkOutline(c.outline);
        // Filled beforehand, so an empty list afterwards shows that a refusal clears old indices
        // rather than leaving them in place.
        std::vector<unsigned short> idx = {1, 2, 3};
        EXPECT_FALSE(Triangulator::triangulate(c.outline, idx));
        EXPECT_TRUE(idx.empty());
        // Cleared after the two-argument call, so the log line must come from the overload that
        // returns the list.
        Log::clearCaptured();
        EXPECT_TRUE(Triangulator::triangulate(c.outline).empty());
        EXPECT_TRUE(Log::capturedContains("not triangulated"));
    }
}

namespace {

class SpritePolygonTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // 200 x 200: top-left red, top-right green, bottom-left blue, bottom-right white.
        writeQuadrants("pumpkin.png", 200, 200);
    }
    // With the anchor at zero, an outline point plus `at` is its window pixel: (50, 50) placed at
    // (300, 300) shows at (350, 350). A failed creation is recorded here and null is returned, so
    // callers assert on the result before using it.
    SpritePolygon* placed(const std::vector<Vec2>& outline, const Vec2& at) {
        SpritePolygon* s = SpritePolygon::create("pumpkin.png", outline);
        EXPECT_NE(s, nullptr);
        if (!s) return nullptr;
        s->setAnchorPoint(Vec2::ZERO);
        s->setPosition(at);
        scene()->addChild(s);
        return s;
    }
};

}  // namespace

TEST_F(SpritePolygonTest, SquareOutlineShowsTheBottomLeftQuarter) {
    SpritePolygon* s = placed(square(0, 0, 100, 100), Vec2(300, 300));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(200, 200)) << "the zero rectangle is the whole picture";
    EXPECT_EQ(s->getPolygonInfo().rect, Rect(0, 0, 200, 200));
    const PolygonInfo& info = s->getPolygonInfo();
    ASSERT_EQ(info.getVertCount(), 4u);
    EXPECT_EQ(info.getTrianglesCount(), 2u);
    EXPECT_FLOAT_EQ(info.getArea(), 10000.0f);
    // Texture coordinates are fractions of the 200 x 200 picture with v counted from the top: u =
    // x / 200 and v = 1 - y / 200. Corner (100, 100) gives 0.5 and 0.5, and y = 0 gives v = 1.
    EXPECT_EQ(info.verts[2].vertices, Vec3(100, 100, 0));
    EXPECT_FLOAT_EQ(info.verts[2].texCoords.u, 0.5f);
    EXPECT_FLOAT_EQ(info.verts[2].texCoords.v, 0.5f);
    EXPECT_FLOAT_EQ(info.verts[0].texCoords.v, 1.0f) << "(0, 0) is the picture's bottom-left";
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(350, 350), kBlue, 0);
    EXPECT_COLOR_NEAR(pixel(310, 390), kBlue, 0);
    // Picture point (150, 50) is in the white quarter and (50, 150) below in the red one, so
    // drawing the whole picture would colour both pixels.
    EXPECT_COLOR_NEAR(pixel(450, 350), kBlack, 0) << "outside the outline";
    EXPECT_COLOR_NEAR(pixel(350, 450), kBlack, 0);
}

TEST_F(SpritePolygonTest, SpritesOfOnePictureKeepTheirOwnOutlines) {
    SpritePolygon* lowerLeft = placed({Vec2(0, 0), Vec2(200, 0), Vec2(0, 200)}, Vec2(100, 100));
    SpritePolygon* topRight = placed(square(100, 100, 200, 200), Vec2(400, 100));
    ASSERT_NE(lowerLeft, nullptr);
    ASSERT_NE(topRight, nullptr);
    // The texture is shared while each sprite has its own outline, so a polygon stored per picture
    // would fail the counts below.
    EXPECT_EQ(lowerLeft->getTexture(), topRight->getTexture());
    EXPECT_EQ(lowerLeft->getPolygonInfo().getVertCount(), 3u);
    EXPECT_EQ(topRight->getPolygonInfo().getVertCount(), 4u);
    drawFrame();
    // Picture point (15, 170): 15 + 170 = 185 is under 200, so it is inside the long side, while
    // (180, 180) on the next line adds up to 360 and is outside.
    EXPECT_COLOR_NEAR(pixel(115, 270), kRed, 0) << "the triangle's top corner: the red quarter";
    EXPECT_COLOR_NEAR(pixel(280, 280), kBlack, 0) << "beyond the triangle's long side";
    EXPECT_COLOR_NEAR(pixel(580, 280), kGreen, 0) << "the other sprite: the green quarter";
    // Picture point (20, 20) is left out by this sprite's square but would be blue under the other
    // sprite's triangle.
    EXPECT_COLOR_NEAR(pixel(420, 120), kBlack, 0);
}

TEST_F(SpritePolygonTest, ConcaveOutlineLeavesItsNotchEmpty) {
    SpritePolygon* s =
        placed({Vec2(0, 0), Vec2(200, 0), Vec2(200, 80), Vec2(80, 80), Vec2(80, 200), Vec2(0, 200)}, Vec2(300, 300));
    ASSERT_NE(s, nullptr);
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(340, 460), kRed, 0) << "the L's upright";
    EXPECT_COLOR_NEAR(pixel(460, 340), Color4B(255, 255, 255, 255), 0) << "the L's foot";
    // Picture point (160, 160) has both coordinates above 80; a filled notch would show green
    // here.
    EXPECT_COLOR_NEAR(pixel(460, 460), kBlack, 0) << "the notch";
}

TEST_F(SpritePolygonTest, BadOutlineGivesAnEmptySpriteAndAMissingPictureNone) {
    Log::clearCaptured();
    // The bow tie again: creation still returns a sprite, which has no triangles but keeps the
    // picture's size, so code that reads its size goes on working.
    SpritePolygon* s = placed({Vec2(0, 0), Vec2(100, 100), Vec2(100, 0), Vec2(0, 100)}, Vec2(300, 300));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(Log::capturedContains("edges cross or touch"));
    EXPECT_TRUE(s->getPolygonInfo().empty());
    EXPECT_EQ(s->getContentSize(), Size(200, 200));
    drawFrame();
    EXPECT_EQ(frameInk(kBlack).count, 0) << "draws nothing";

    // The outline is valid here, so the null result comes from the picture alone.
    EXPECT_EQ(SpritePolygon::create("missing.png", square(0, 0, 10, 10)), nullptr);

    // The outline is 10 x 10 and the rectangle 50 x 60, so the two possible sources of the content
    // size cannot be confused.
    SpritePolygon* sized = SpritePolygon::create("pumpkin.png", square(0, 0, 10, 10), Rect(0, 0, 50, 60));
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->getContentSize(), Size(50, 60)) << "the rectangle's size";
}
