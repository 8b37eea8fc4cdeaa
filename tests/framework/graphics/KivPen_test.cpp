/*
 * Draws with brush pens into small render textures and compares the pixels that took ink with
 * expected coordinates and colours. A test sets up a pen, hands its drawing calls to the fixture's
 * paint(), which opens the target, closes it and runs the renderer, and then reads the texture
 * back. Points sit on pixel centres, so x = 10.5 with the one-pixel brush inks pixel 10. Where a
 * stamp lands follows from the draw step and from whether a continuous line is open, so most tests
 * fix the step first and work out the stamps by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "PaintTestSupport.h"
#include "engine/2d/RenderTexture.h"
#include "engine/renderer/Renderer.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/HuxPen.h"
#include "framework/graphics/KivCanvas.h"
#include "framework/graphics/KivPen.h"
#include "framework/graphics/KivPenDouble.h"
#include "framework/graphics/KivPenSprite.h"

using engine::Color3B;
using engine::Color4B;
using engine::RenderTexture;
using engine::Vec2;
using painttest::PixelSet;

namespace {

// Supplies pens and targets to the tests. The tests never release either of them; the plain `new`
// allocations are the point lists of the smooth line test.
class KivPenTest : public painttest::PaintTest {
protected:
    // The check is EXPECT and not ASSERT because gtest's fatal assertions compile only in
    // functions returning void. A failed creation is therefore reported, and the null still goes
    // back to the caller.
    KivPen* pen(const char* file = "dot.png") {
        KivPen* p = KivPen::create(file);
        EXPECT_NE(p, nullptr);
        return p;
    }
    RenderTexture* target(int w = 128, int h = 64) {
        RenderTexture* rt = RenderTexture::create(w, h);
        EXPECT_NE(rt, nullptr);
        return rt;
    }
    // Runs `drawing` with `rt` open, then has the renderer draw.
    template <class F>
    void paint(RenderTexture* rt, F drawing) {
        // The target has to run in the same mode as the canvas switch. This must come before
        // begin(), so that opening the target, the stamps and end() all go the same way, queued or
        // immediate.
        rt->setQueueRenderMode(KivCanvas::isUseRenderQueueMode());
        rt->begin();
        drawing();
        rt->end();
        // Goes back to queued mode whatever the canvas switch says, so a test that drew in
        // immediate mode hands on a target in the same state as the others.
        rt->setQueueRenderMode(true);
        // In queued mode the stamps are only commands until now, so pixels may be read only after
        // this call.
        renderer()->render();
    }
};

}  // namespace

TEST_F(KivPenTest, CreationFailsWithoutABrushPicture) {
    EXPECT_EQ(KivPen::create("missing.png"), nullptr);
    EXPECT_EQ(HuxPen::create("missing.png"), nullptr);
    // The double pen needs both of its pictures, so the missing file is tried as the inner brush
    // and then as the outer one.
    EXPECT_EQ(KivPenDouble::create("dot.png", 128, "missing.png"), nullptr);
    EXPECT_EQ(KivPenDouble::create("missing.png", 128, "dot.png"), nullptr);
    EXPECT_EQ(KivPenSprite::create("missing.png"), nullptr);
    EXPECT_EQ(KivPenSprite::createWithTexture(nullptr), nullptr);

    KivPen* p = pen();
    EXPECT_EQ(p->getPenImageFileName(), "dot.png");
    EXPECT_EQ(p->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FALSE(p->isIgnoreAnchorPointForPosition());
    EXPECT_FALSE(p->isDoublePen());
    KivPenDouble* d = KivPenDouble::create("bar.png", 100, "dot.png");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isDoublePen());
    EXPECT_EQ(d->getPenOpacity(), 100);
    // The inner pen is a child node of the outer one, which ties its lifetime to the outer pen.
    EXPECT_EQ(d->getInnerPen()->getParent(), d);
    EXPECT_EQ(d->getInnerPen()->getLocalZOrder(), 1);
}

// Stamps of one outermost draw (a fresh start) along a row, 1 px brush.
TEST_F(KivPenTest, LineStampsTheDrawStepApart) {
    struct Case {
        const char* name;
        int step;
        float fromX, toX;
        PixelSet expected;
    };
    // Stamps begin at the first point and repeat every step while they still fit. From 10 to 110
    // with step 30 they fall on 10, 40, 70 and 100; the 10 px left over get none, not even at the
    // end point. Only a line shorter than one step is stamped at its end instead: 10 to 30 is 20
    // px, less than 30, which leaves the single stamp at 30.
    const std::vector<Case> cases = {
        {"step 1 over 10 px gives 11 stamps", 1, 10.5f, 20.5f, rowRange(20, 10, 20)},
        {"step 30 over 100 px gives 0, 30, 60, 90", 30, 10.5f, 110.5f, row(20, {10, 40, 70, 100})},
        {"a point stamps once", 5, 42.5f, 42.5f, row(20, {42})},
        {"shorter than the step: only the end point", 30, 10.5f, 30.5f, row(20, {30})},
        {"right to left", 4, 30.5f, 18.5f, row(20, {30, 26, 22, 18})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new pen and a new target for each case keep ink and leftover distance from reaching
        // the next one.
        KivPen* p = pen();
        p->setDrawStep(c.step);
        RenderTexture* rt = target();
        paint(rt, [&] { p->drawLine(Vec2(c.fromX, 20.5f), Vec2(c.toX, 20.5f)); });
        EXPECT_EQ(inkOf(rt), c.expected);
    }
}

// Inside a continuous line the distance is measured from the last stamp, not from the start of
// each piece. The first piece is 4 px, less than the step of 10, and stamps its end at 14. The
// second ends 6 px further on, too near. The third runs to 40 and stamps 24 and 34, since 44 would
// lie beyond its end.
TEST_F(KivPenTest, ContinuousLineCarriesTheRemainderToTheNextPiece) {
    KivPen* p = pen();
    p->setDrawStep(10);
    RenderTexture* rt = target();
    paint(rt, [&] {
        p->beginDrawContinuousLine();
        p->drawLine(Vec2(10.5f, 20.5f), Vec2(14.5f, 20.5f));  // first point: stamped at its end
        p->drawLine(Vec2(14.5f, 20.5f), Vec2(20.5f, 20.5f));  // 6 px: nothing yet
        p->drawLine(Vec2(20.5f, 20.5f), Vec2(40.5f, 20.5f));  // from the last stamp at 14
        p->endDrawContinuousLine();
    });
    EXPECT_EQ(inkOf(rt), row(20, {14, 24, 34}));
    EXPECT_FALSE(p->isDrawContinuousLine());

    // Outside a continuous line each line starts at its own first point.
    RenderTexture* rt2 = target();
    // The same pen is used again after its line was closed, so distance carried over from the
    // first target would show here. The 4 px line stamps only its end at 14, and the 10 px line
    // stamps 50 and 60.
    paint(rt2, [&] {
        p->drawLine(Vec2(10.5f, 20.5f), Vec2(14.5f, 20.5f));
        p->drawLine(Vec2(50.5f, 20.5f), Vec2(60.5f, 20.5f));
    });
    EXPECT_EQ(inkOf(rt2), row(20, {14, 50, 60}));
}

TEST_F(KivPenTest, BezierStampsFollowTheCurve) {
    KivPen* p = pen();
    // Collinear controls: the stamps cover the segment exactly, with no gaps.
    RenderTexture* rt = target();
    // The controls are evenly spaced on one row, so the curve runs from 10 to 70 and with the
    // untouched step of a new pen inks all 61 pixels. A gap would mean that the pieces of the
    // curve do not carry their distance over to each other.
    paint(rt, [&] {
        p->drawBezier(Vec2(10.5f, 20.5f), Vec2(30.5f, 20.5f), Vec2(50.5f, 20.5f), Vec2(70.5f, 20.5f));
    });
    EXPECT_EQ(inkOf(rt), rowRange(20, 10, 70));

    // A control polygon shorter than 4 px is one piece to the end point.
    p->setDrawStep(3);
    RenderTexture* tiny = target();
    // The control polygon is 3 px long, so with step 3 the one piece gives exactly two stamps, at
    // 10 and 13.
    paint(tiny, [&] {
        p->drawBezier(Vec2(10.5f, 20.5f), Vec2(11.5f, 20.5f), Vec2(12.5f, 20.5f), Vec2(13.5f, 20.5f));
    });
    EXPECT_EQ(inkOf(tiny), row(20, {10, 13}));

    // A quadratic arch passes through its midpoint 0.25 p0 + 0.5 c + 0.25 p2.
    p->setDrawStep(1);
    RenderTexture* arch = target(128, 128);
    // The midpoint is 0.25 * 10.5 + 0.5 * 50.5 + 0.25 * 90.5 = 50.5 in x and 0.25 * 10.5 + 0.5 *
    // 90.5 + 0.25 * 10.5 = 50.5 in y, hence pixel (50, 50). Pixel (50, 10) lies on the chord and
    // would take ink if the curve were drawn flat.
    paint(arch, [&] { p->drawQuadraticBezier(Vec2(10.5f, 10.5f), Vec2(50.5f, 90.5f), Vec2(90.5f, 10.5f)); });
    PixelSet ink = inkOf(arch);
    EXPECT_TRUE(ink.count({10, 10}));
    EXPECT_TRUE(ink.count({50, 50}));
    EXPECT_TRUE(ink.count({90, 10}));
    EXPECT_FALSE(ink.count({50, 10}));
    EXPECT_FALSE(ink.count({50, 90})) << "the control point is not on the curve";
}

TEST_F(KivPenTest, SmoothLineRoundsWideCornersAndKeepsSharpOnes) {
    // Builds a list in the form drawSmoothLine takes, a heap vector of heap points. The test keeps
    // ownership and gives each list to releaseCcpArray at its end.
    auto points = [](std::vector<Vec2> v) {
        auto* list = new std::vector<Vec2*>();
        for (const Vec2& p : v) list->push_back(new Vec2(p));
        return list;
    };
    // Ink within one pixel of (x, y): stamps keep their spacing, so an end point may fall between two.
    auto near = [](const PixelSet& ink, int x, int y) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (ink.count({x + dx, y + dy})) return true;
        return false;
    };
    // Counts inked pixels under row y; the comparison adds 1 or 0 for each pixel. Any ink under
    // the row that holds the first two points shows that the piece between them is bent.
    auto below = [](const PixelSet& ink, int y) {
        int n = 0;
        for (const auto& px : ink) n += px.second < y;
        return n;
    };
    KivPen* p = pen();
    // A right angle: the tangent at the corner runs along the diagonal, so the
    // first piece swings below its chord.
    std::vector<Vec2*>* corner = points({{10.5f, 20.5f}, {100.5f, 20.5f}, {100.5f, 110.5f}});
    RenderTexture* rounded = target(128, 128);
    paint(rounded, [&] { p->drawSmoothLine(corner, 0); });
    PixelSet ink = inkOf(rounded);
    EXPECT_TRUE(near(ink, 10, 20) && near(ink, 100, 20) && near(ink, 100, 110));
    EXPECT_GT(below(ink, 20), 0);

    // A corner of 15 degrees or less stays sharp: both pieces are straight.
    std::vector<Vec2*>* sharp = points({{10.5f, 20.5f}, {100.5f, 20.5f}, {10.5f, 40.5f}});
    RenderTexture* pointed = target(128, 128);
    paint(pointed, [&] { p->drawSmoothLine(sharp, 0); });
    ink = inkOf(pointed);
    EXPECT_TRUE(near(ink, 100, 20));
    EXPECT_EQ(below(ink, 20), 0);
    // Row 20 must hold exactly the 91 pixels from 10 to 100. The way back touches that row too,
    // for about 2 px until it has risen half a pixel, but those pixels are already in the set and
    // are not counted twice.
    EXPECT_EQ(rowRange(20, 10, 100).size(), static_cast<size_t>(std::count_if(
                                                  ink.begin(), ink.end(), [](const auto& px) { return px.second == 20; })))
        << "the first piece is the straight row itself";

    // A closed list is drawn as a loop through its points and left as it was.
    std::vector<Vec2*>* loop = points({{30.5f, 30.5f}, {90.5f, 30.5f}, {90.5f, 90.5f}, {30.5f, 90.5f}, {30.5f, 30.5f}});
    RenderTexture* ring = target(128, 128);
    paint(ring, [&] { p->drawSmoothLine(loop, 0); });
    ink = inkOf(ring);
    for (size_t i = 0; i < loop->size(); ++i)
        EXPECT_TRUE(near(ink, static_cast<int>((*loop)[i]->x), static_cast<int>((*loop)[i]->y)));
    // The first and the last point have equal values, which is what makes the list closed. After
    // drawing it must still hold five points with their old values, because the caller goes on
    // using it and frees it.
    ASSERT_EQ(loop->size(), 5u);
    EXPECT_EQ(*(*loop)[0], Vec2(30.5f, 30.5f));
    EXPECT_EQ(*(*loop)[3], Vec2(30.5f, 90.5f));

    // One and two points are plain lines.
    std::vector<Vec2*>* one = points({{20.5f, 20.5f}});
    std::vector<Vec2*>* two = points({{20.5f, 30.5f}, {25.5f, 30.5f}});
    RenderTexture* small = target();
    paint(small, [&] {
        p->drawSmoothLine(one, 0);
        p->drawSmoothLine(two, 0);
    });
    // The two-point line is 5 px long and gives the six pixels 20 to 25 on row 30; the single
    // point adds one pixel on row 20.
    PixelSet expected = rowRange(30, 20, 25);
    expected.insert({20, 20});
    EXPECT_EQ(inkOf(small), expected);
    for (auto* list : {corner, sharp, loop, one, two}) KivUtils::releaseCcpArray(list);
}

TEST_F(KivPenTest, RandomRotationStaysWithinItsBound) {
    KivPen* p = pen("bar.png");
    p->setRandomPenRotate(true, 30);
    // Collects the angles of twelve draws. A rotation that stayed fixed would pass the range
    // checks below but leave one entry in this set.
    std::set<float> seen;
    for (int i = 0; i < 12; ++i) {
        RenderTexture* rt = target();
        paint(rt, [&] { p->drawLine(Vec2(40.5f, 20.5f), Vec2(40.5f, 20.5f)); });
        // The first stamp of a batch is drawn by the main brush sprite.
        p->resetBatchIndex();
        const float r = p->getPenRotation();
        // The range is open at the bottom and closed at the top: -30 itself may not occur, +30
        // may.
        EXPECT_GT(r, -30.0f);
        EXPECT_LE(r, 30.0f);
        seen.insert(r);
    }
    EXPECT_GT(seen.size(), 1u);
}

// With no positive bound there is no range to draw an angle from, so the pen has to keep the
// rotation of 0 set before. The brush is a bar 9 px wide, centred on the stamp, so a level stamp
// at 40 inks exactly 36 to 44, and any real turn would move ink off row 20.
TEST_F(KivPenTest, RandomRotationBoundOfZeroOrLessTurnsNothing) {
    for (int bound : {0, -5}) {
        SCOPED_TRACE(bound);
        KivPen* p = pen("bar.png");
        p->setPenRotate(0);
        p->setRandomPenRotate(true, bound);
        RenderTexture* rt = target();
        paint(rt, [&] { p->drawLine(Vec2(40.5f, 20.5f), Vec2(40.5f, 20.5f)); });
        EXPECT_EQ(p->getPenRotation(), 0.0f);
        EXPECT_EQ(inkOf(rt), rowRange(20, 36, 44)) << "the bar stays level";
    }
}

TEST_F(KivPenTest, AutoRotateTurnsStampsAlongTheTravel) {
    KivPen* p = pen("bar.png");
    p->setPenAutoRotate(true);
    p->setDrawStep(20);
    RenderTexture* rt = target(128, 128);
    // The line is 40 px long, which with step 20 gives stamps at 20, 40 and 60. Each 9 px bar
    // turned upright covers four pixels above and below its centre, so 27 pixels are expected,
    // with gaps between the stamps.
    paint(rt, [&] {
        p->beginDrawContinuousLine();
        p->drawLine(Vec2(40.5f, 20.5f), Vec2(40.5f, 60.5f));  // straight up
        p->endDrawContinuousLine();
    });
    // Upwards is 90 degrees counter-clockwise, so the clockwise rotation is -90.
    EXPECT_FLOAT_EQ(p->getPenRotation(), -90.0f);
    PixelSet ink = inkOf(rt);
    PixelSet column;
    for (int centre : {20, 40, 60})
        for (int y = centre - 4; y <= centre + 4; ++y) column.insert({40, y});
    EXPECT_EQ(ink, column) << "stamps at 20, 40 and 60 turned upright";

    // A lone point waits for the end of the line, which stamps it once.
    KivPen* q = pen();
    q->setPenAutoRotate(true);
    RenderTexture* tap = target();
    rt = tap;
    // This line stays open across two paint() calls on one target, so the waiting point has to be
    // kept in the pen and not in the target.
    q->beginDrawContinuousLine();
    paint(tap, [&] { q->drawLine(Vec2(30.5f, 30.5f), Vec2(30.5f, 30.5f)); });
    EXPECT_TRUE(inkOf(tap).empty());
    // Closing the line draws the stamp, so the call needs an open target and runs inside paint().
    paint(tap, [&] { q->endDrawContinuousLine(); });
    EXPECT_EQ(inkOf(tap), row(30, {30}));
}

// A place in the gradient is a palette entry and a step towards the next entry, and the last entry
// leads back to the first. With 4 steps the channels are cut down to whole numbers: 255 * 3 / 4 =
// 191.25 becomes 191 and 255 / 4 = 63.75 becomes 63. Blue comes twice in a row, as the last step
// of entry 0 and as step 0 of entry 1.
TEST_F(KivPenTest, GradientColoursStepThroughThePalette) {
    KivPen* p = pen();
    p->setPenColorArray({Color3B(255, 0, 0), Color3B(0, 0, 255)});
    // The step count takes effect although the switch for a new colour at each stamp is off; the
    // colours below are asked for by hand.
    p->setSmoothPenColorEveryPoint(false, 4);
    p->setSmoothPenColor(0, 0);
    EXPECT_EQ(p->getPenColor(), Color3B(255, 0, 0));
    const std::vector<Color3B> expected = {
        {191, 0, 63}, {127, 0, 127}, {63, 0, 191}, {0, 0, 255},  // red to blue
        {0, 0, 255},  {63, 0, 191},                               // next entry, then back to red
    };
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(p->getNextSmoothPenColor(), expected[i]) << i;

    // Places outside the gradient wrap: 9 steps of 4 from entry 0 is entry 0 (two wraps), step 1.
    p->setSmoothPenColor(0, 9);
    EXPECT_EQ(p->getPenColor(), Color3B(191, 0, 63));
    p->setSmoothPenColor(3, 2);
    EXPECT_EQ(p->getPenColor(), Color3B(127, 0, 127)) << "entry 3 is entry 1, half way back to red";
    // The step wraps to 3 without moving the entry a second time: -1 is entry 1, three quarters of
    // the way back to red, which gives (191, 0, 63). Entry 0 at step 3 would give (63, 0, 191).
    p->setSmoothPenColor(-1, -1);
    EXPECT_EQ(p->getPenColor(), Color3B(191, 0, 63)) << "entry 1, step 3";

    // Each stamp takes the next colour.
    p->setSmoothPenColorEveryPoint(true, 4);
    p->setSmoothPenColor(0, 0);
    p->setDrawStep(10);
    RenderTexture* rt = target();
    // The colour advances before a stamp is drawn, so the first stamp already shows step 1 and the
    // starting red never reaches the target.
    paint(rt, [&] { p->drawLine(Vec2(10.5f, 20.5f), Vec2(30.5f, 20.5f)); });
    EXPECT_COLOR_NEAR(at(rt, 10, 20), Color4B(191, 0, 63, 255), 1);
    EXPECT_COLOR_NEAR(at(rt, 20, 20), Color4B(127, 0, 127, 255), 1);
    EXPECT_COLOR_NEAR(at(rt, 30, 20), Color4B(63, 0, 191, 255), 1);
}

TEST_F(KivPenTest, GradientStepsAreAtLeastOne) {
    KivPen* p = pen();
    p->setPenColorArray({Color3B(255, 0, 0), Color3B(0, 0, 255)});
    // Both counts have to act as 1. Setting the place back to (0, 0) in each round keeps the
    // second round from starting where the first one stopped.
    for (int steps : {0, -3}) {
        SCOPED_TRACE(steps);
        p->setSmoothPenColorEveryPoint(true, steps);
        p->setSmoothPenColor(0, 0);
        EXPECT_EQ(p->getPenColor(), Color3B(255, 0, 0));
        // One step a colour: blue, then blue again at the start of the next entry, then red.
        EXPECT_EQ(p->getNextSmoothPenColor(), Color3B(0, 0, 255));
        EXPECT_EQ(p->getNextSmoothPenColor(), Color3B(0, 0, 255));
        EXPECT_EQ(p->getNextSmoothPenColor(), Color3B(255, 0, 0));
    }
}

// With no palette there is nothing to mix: the set colour stays, asking for the next colour gives
// white, and the random call only has to return.
TEST_F(KivPenTest, EmptyPaletteGradientChangesNothing) {
    KivPen* p = pen();
    p->setPenColor(Color3B(10, 20, 30));
    p->setSmoothPenColorEveryPoint(true, 4);
    p->setSmoothPenColor(3, 2);
    EXPECT_EQ(p->getPenColor(), Color3B(10, 20, 30));
    EXPECT_EQ(p->getNextSmoothPenColor(), Color3B::WHITE);
    p->randomSmoothPenColor();
    // A palette smaller than the place set earlier starts again at entry 0.
    p->setPenColorArray({Color3B(1, 2, 3), Color3B(4, 5, 6), Color3B(7, 8, 9)});
    p->setSmoothPenColor(2, 0);
    // Entry 2 no longer exists in the palette of one. That entry leads back to itself, so the
    // result is (40, 40, 40) at whatever step it is taken.
    p->setPenColorArray({Color3B(40, 40, 40)});
    EXPECT_EQ(p->getNextSmoothPenColor(), Color3B(40, 40, 40));
}

TEST_F(KivPenTest, RandomColoursComeFromThePalette) {
    KivPen* p = pen();
    const std::vector<Color3B> palette = {Color3B(255, 0, 0), Color3B(0, 255, 0)};
    p->setPenColorArray(palette);
    for (int i = 0; i < 20; ++i) {
        const Color3B c = p->getPenRandomColor();
        EXPECT_TRUE(c == palette[0] || c == palette[1]);
    }
    p->setRandomPenColorEveryPoint(true);
    p->setDrawStep(5);
    RenderTexture* rt = target();
    paint(rt, [&] { p->drawLine(Vec2(10.5f, 20.5f), Vec2(60.5f, 20.5f)); });
    // The red channel is enough to tell the entries apart, 255 for one and 0 for the other, so two
    // values in the set mean both were used. Step 5 from 10 to 60 gives the 11 stamps.
    std::set<int> reds;
    for (int x = 10; x <= 60; x += 5) {
        const Color4B c = at(rt, x, 20);
        EXPECT_TRUE(c == Color4B(255, 0, 0, 255) || c == Color4B(0, 255, 0, 255)) << x;
        reds.insert(c.r);
    }
    EXPECT_EQ(reds.size(), 2u) << "both entries appear over 11 stamps";

    // randomPenColor picks a palette entry; backup and restore bring the colour back.
    p->setPenColor(Color3B(9, 9, 9));
    // Has to come before randomPenColor(), which overwrites the colour that restorePenColor() is
    // expected to bring back.
    p->backupPenColor();
    p->randomPenColor();
    const Color3B c = p->getPenColor();
    EXPECT_TRUE(c == palette[0] || c == palette[1]);
    p->restorePenColor();
    EXPECT_EQ(p->getPenColor(), Color3B(9, 9, 9));
}

TEST_F(KivPenTest, EraserClearsUnderTheBrush) {
    KivPen* p = pen();
    p->setPenEraserMode(true);
    EXPECT_EQ(p->getPenBlendMode().src, engine::BlendFunc::ZERO);
    RenderTexture* rt = target();
    // The target starts as opaque blue, so erased pixels differ from those never touched. The
    // stamps reach from 10 to 12: pixel 11 must end fully transparent and pixel 13 must keep its
    // blue.
    rt->clear(0, 0, 1, 1);
    paint(rt, [&] { p->drawLine(Vec2(10.5f, 20.5f), Vec2(12.5f, 20.5f)); });
    EXPECT_EQ(at(rt, 11, 20), Color4B(0, 0, 0, 0));
    EXPECT_EQ(at(rt, 13, 20), Color4B(0, 0, 255, 255));
    p->setPenEraserMode(false);
    EXPECT_EQ(p->getPenBlendMode(), engine::BlendFunc::ALPHA_PREMULTIPLIED);
}

TEST_F(KivPenTest, SizeStepAndRandomSize) {
    KivPen* p = pen("bar.png");
    // Steps of 0 and below are ignored and the last good value stays. A step of 0 would never move
    // the next stamp forward.
    p->setDrawStep(7);
    p->setDrawStep(0);
    p->setDrawStep(-2);
    EXPECT_EQ(p->getDrawStep(), 7);
    // Equal bounds leave one possible size, which makes the result exact: the 9 px bar at size 2
    // measures 18.
    p->setRandomPenSize(2, 2);
    EXPECT_FLOAT_EQ(p->getPenSize(), 2.0f);
    EXPECT_EQ(p->getPenTextureSize(), 18);

    // A random size per stamp within [1, 3): a stamped bar is 9 to 26 px wide.
    p->setPenSize(1);
    p->setRandomPenSize(1, 3);
    for (int i = 0; i < 5; ++i) {
        RenderTexture* rt = target();
        paint(rt, [&] { p->drawLine(Vec2(60.5f, 30.5f), Vec2(60.5f, 30.5f)); });
        PixelSet ink = inkOf(rt);
        // The start values lie outside the target, so a target without ink gives -1 - 1000 + 1 =
        // -1000 and fails the lower check. The limits of 8 and 28 leave a little room for how the
        // scaled edges fall on pixels.
        int minX = 1000, maxX = -1;
        for (const auto& px : ink) {
            minX = std::min(minX, px.first);
            maxX = std::max(maxX, px.first);
        }
        EXPECT_GE(maxX - minX + 1, 8);
        EXPECT_LE(maxX - minX + 1, 28);
    }
}

// The clone of a double pen is a single pen with the outer brush's picture, size, colour, opacity,
// rotation, blend mode and step. The switches that change stamps on their own and the palette stay
// behind, so the clone keeps the colour and angle it was given. The white result stands for an
// empty palette.
TEST_F(KivPenTest, CloneCopiesTheBrushButNoRandomSwitches) {
    KivPenDouble* d = KivPenDouble::create("bar.png", 90, "dot.png");
    ASSERT_NE(d, nullptr);
    d->setPenSize(2);
    d->setPenColor(Color3B(1, 2, 3));
    d->setPenRotate(15);
    d->setPenEraserMode(true);
    d->setDrawStep(6);
    d->setPenColorArray({Color3B(255, 0, 0)});
    d->setRandomPenColorEveryPoint(true);
    d->setSmoothPenColorEveryPoint(true, 3);
    d->setPenAutoRotate(true);
    KivPen* copy = d->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isDoublePen());
    EXPECT_EQ(copy->getPenImageFileName(), "bar.png");
    EXPECT_FLOAT_EQ(copy->getPenSize(), 2.0f);
    EXPECT_EQ(copy->getPenColor(), Color3B(1, 2, 3));
    EXPECT_EQ(copy->getPenOpacity(), 90);
    EXPECT_FLOAT_EQ(copy->getPenRotation(), 15.0f);
    EXPECT_EQ(copy->getPenBlendMode().src, engine::BlendFunc::ZERO);
    EXPECT_EQ(copy->getDrawStep(), 6);
    EXPECT_FALSE(copy->isRandomPenColorEveryPoint());
    EXPECT_FALSE(copy->isSmoothPenColorEveryPoint());
    EXPECT_FALSE(copy->isPenAutoRotate());
    EXPECT_EQ(copy->getNextSmoothPenColor(), Color3B::WHITE) << "no palette";

    HuxPen* hux = HuxPen::create("dot.png");
    ASSERT_NE(hux, nullptr);
    EXPECT_EQ(dynamic_cast<HuxPen*>(hux->clone()), nullptr) << "a plain pen";
}

// This pen is given its two targets through setPenRender and opens them itself, so paint() is not
// used and the test calls the renderer. The step set on the outer pen reaches the inner one, but
// the colours stay apart: only the inner pen is set to red, and the outer stamps must remain
// white.
TEST_F(KivPenTest, DoublePenDrawsBothPensIntoTheirOwnTargets) {
    KivPenDouble* d = KivPenDouble::create("dot.png", 255, "dot.png");
    ASSERT_NE(d, nullptr);
    d->setDrawStep(5);
    EXPECT_EQ(d->getInnerPen()->getDrawStep(), 5);
    d->getInnerPen()->setPenColor(Color3B(255, 0, 0));
    RenderTexture* outer = target();
    RenderTexture* inner = target();
    d->setPenRender(outer, inner);
    d->beginDrawContinuousLine();
    d->drawLine(Vec2(10.5f, 20.5f), Vec2(30.5f, 20.5f));
    d->endDrawContinuousLine();
    renderer()->render();
    EXPECT_EQ(inkOf(outer), row(20, {10, 15, 20, 25, 30}));
    EXPECT_EQ(inkOf(inner), row(20, {10, 15, 20, 25, 30}));
    EXPECT_EQ(at(outer, 15, 20), Color4B(255, 255, 255, 255));
    EXPECT_EQ(at(inner, 15, 20), Color4B(255, 0, 0, 255));
    EXPECT_FALSE(d->isDrawContinuousLine());
    EXPECT_FALSE(d->getInnerPen()->isDrawContinuousLine());
    // The double negation means that isQueueRenderMode() must be true.
    EXPECT_FALSE(outer->isQueueRenderMode() == false) << "the target is back in queued mode";
}

TEST_F(KivPenTest, ImmediateModeDrawsEachStampAtOnce) {
    // Must be set before paint(), which copies this switch to the target when it opens it.
    KivCanvas::setUseRenderQueueMode(false);
    KivPen* p = pen();
    p->setDrawStep(2);
    RenderTexture* rt = target();
    paint(rt, [&] { p->drawLine(Vec2(10.5f, 20.5f), Vec2(16.5f, 20.5f)); });
    EXPECT_EQ(inkOf(rt), row(20, {10, 12, 14, 16}));
    EXPECT_EQ(renderer()->getQueuedCommandCount(), 0u);
}
