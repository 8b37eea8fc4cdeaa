/*
 * Checks a timer that shows part of a sprite, as a growing bar or a circular sweep, through the
 * outline it computes, the percentage that actions and setters leave in it, and the pixels it
 * draws. Outlines are in fractions of the picture with y up, so they do not depend on its size.
 * The fixture builds timers from a picture with four differently coloured quadrants, so one pixel
 * tells which part is visible. Pixel tests put the timer in the scene, draw a frame and only then
 * read the screen.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RenderFixtures.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionProgress.h"
#include "engine/actions/Sequence.h"

using namespace engine;

namespace {

// Black is expected where nothing of the timer is drawn; the other colours are those
// writeQuadrants() paints, from red at the top-left to white at the bottom-right.
const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kWhite(255, 255, 255, 255);

class ProgressTimerTest : public RenderTest {
protected:
    // The EXPECT does not stop a test, so a failed sprite still reaches create(), which answers
    // null with null. Callers therefore assert the result before using it.
    ProgressTimer* timer() {
        writeQuadrants("quadrants.png", 100, 100);
        Sprite* s = Sprite::create("quadrants.png");
        EXPECT_NE(s, nullptr);
        return ProgressTimer::create(s);
    }
};

::testing::AssertionResult shapeIs(const std::vector<Vec2>& actual, const std::vector<Vec2>& expected) {
    // The sizes must match before the loop, which indexes both lists with the same i.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " points, expected " << expected.size();
    for (size_t i = 0; i < actual.size(); ++i)
        if (!actual[i].fuzzyEquals(expected[i], 1e-4f))
            return ::testing::AssertionFailure() << "point " << i << " is (" << actual[i].x << ", " << actual[i].y
                                                 << "), expected (" << expected[i].x << ", " << expected[i].y << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(ProgressTimerTest, BarGrowsFromTheMidpointAlongTheChangeRate) {
    struct Case {
        const char* name;
        // Fractions of the picture: (0, 1) is its top-left corner. A rate of 0 leaves that axis at
        // full extent.
        Vec2 midpoint, rate;
        float percent;
        bool reverse;
        std::vector<Vec2> shape;  // bottom-left, top-right
    };
    // Along an axis with rate 1 the bar covers the percentage p, starting at midpoint * (1 - p).
    // At 30 percent with midpoint 1 that is 1 * 0.7 = 0.7 up to 1; at 50 percent with midpoint 0.5
    // it is 0.25 to 0.75. At 0 percent the shape has no points at all, not a rectangle without
    // width.
    const Case cases[] = {
        {"left to right, empty", Vec2(0, 1), Vec2(1, 0), 0, false, {}},
        {"left to right, half", Vec2(0, 1), Vec2(1, 0), 50, false, {Vec2(0, 0), Vec2(0.5f, 1)}},
        {"left to right, full", Vec2(0, 1), Vec2(1, 0), 100, false, {Vec2(0, 0), Vec2(1, 1)}},
        {"left to right reversed: from the right", Vec2(0, 1), Vec2(1, 0), 50, true, {Vec2(0.5f, 0), Vec2(1, 1)}},
        {"right to left", Vec2(1, 0.5f), Vec2(1, 0), 30, false, {Vec2(0.7f, 0), Vec2(1, 1)}},
        {"bottom up", Vec2(0.5f, 0), Vec2(0, 1), 25, false, {Vec2(0, 0), Vec2(1, 0.25f)}},
        {"from the centre both ways", Vec2(0.5f, 0.5f), Vec2(1, 1), 50, false,
         {Vec2(0.25f, 0.25f), Vec2(0.75f, 0.75f)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressTimer* t = timer();
        ASSERT_NE(t, nullptr);
        t->setType(ProgressTimer::Type::BAR);
        t->setMidpoint(c.midpoint);
        t->setBarChangeRate(c.rate);
        t->setReverseDirection(c.reverse);
        t->setPercentage(c.percent);
        EXPECT_TRUE(shapeIs(t->getShape(), c.shape));
    }
}

TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTwelveOClock) {
    const Vec2 c(0.5f, 0.5f), top(0.5f, 1);
    struct Case {
        const char* name;
        float percent;
        bool reverse;
        std::vector<Vec2> shape;  // centre, then the rim
    };
    // The rim is that of the square, so its corners become points as the sweep passes them. 12.5
    // percent is 45 degrees and ends exactly on (1, 1), which is listed once. The full circle
    // returns to its start, so the top point appears twice.
    const Case cases[] = {
        {"empty", 0, false, {}},
        {"an eighth: to the top-right corner", 12.5f, false, {c, top, Vec2(1, 1)}},
        {"a quarter: to three o'clock", 25, false, {c, top, Vec2(1, 1), Vec2(1, 0.5f)}},
        {"a half: to six o'clock", 50, false, {c, top, Vec2(1, 1), Vec2(1, 0), Vec2(0.5f, 0)}},
        {"full circle", 100, false, {c, top, Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1), top}},
        {"a quarter counter-clockwise: to nine o'clock", 25, true, {c, top, Vec2(0, 1), Vec2(0, 0.5f)}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ProgressTimer* t = timer();
        ASSERT_NE(t, nullptr);
        // No type has been set yet: radial is the default.
        EXPECT_EQ(t->getType(), ProgressTimer::Type::RADIAL);
        t->setReverseDirection(k.reverse);
        t->setPercentage(k.percent);
        EXPECT_TRUE(shapeIs(t->getShape(), k.shape));
    }
}

TEST_F(ProgressTimerTest, ProgressActionsDriveThePercentage) {
    ProgressTimer* t = timer();
    ASSERT_NE(t, nullptr);
    scene()->addChild(t);
    t->runAction(Sequence::create({ProgressTo::create(4.0f, 100.0f), ProgressTo::create(0.0f, 0.0f)}));
    // The value rises by 25 a second, so the tolerance of 0.5 allows for 0.02 seconds of error in
    // the stepping.
    step(2.0f);
    EXPECT_NEAR(t->getPercentage(), 50.0f, 0.5f);
    step(2.0f);
    EXPECT_NEAR(t->getPercentage(), 100.0f, 0.5f);
    // The sequence gets further frames to move on from the first action to the second.
    stepFrames(2);
    EXPECT_EQ(t->getPercentage(), 0.0f) << "the zero-length step resets at once";
    t->runAction(ProgressFromTo::create(1.0f, 20.0f, 40.0f));
    step(1.0f);
    stepFrames(1);
    EXPECT_FLOAT_EQ(t->getPercentage(), 40.0f);

    // Values set directly are clamped to 0..100.
    t->setPercentage(250.0f);
    EXPECT_EQ(t->getPercentage(), 100.0f);
    t->setPercentage(-3.0f);
    EXPECT_EQ(t->getPercentage(), 0.0f);
}

TEST_F(ProgressTimerTest, DrawsOnlyTheShownPartOfThePicture) {
    struct Probe {
        Vec2 at;  // in the 100 x 100 picture, y up
        Color4B color;
    };
    struct Case {
        const char* name;
        ProgressTimer::Type type;
        float percent;
        std::vector<Probe> probes;
    };
    // The probes sit 20 or more pixels away from the picture's centre lines, where both the
    // colours and these shapes have their edges.
    const Case cases[] = {
        {"bar, left half", ProgressTimer::Type::BAR, 50,
         {{Vec2(20, 80), kRed}, {Vec2(20, 20), kBlue}, {Vec2(80, 80), kBlack}, {Vec2(80, 20), kBlack}}},
        {"radial, first quarter", ProgressTimer::Type::RADIAL, 25,
         {{Vec2(80, 80), kGreen}, {Vec2(20, 80), kBlack}, {Vec2(20, 20), kBlack}, {Vec2(80, 20), kBlack}}},
        {"radial, three quarters", ProgressTimer::Type::RADIAL, 75,
         {{Vec2(80, 80), kGreen}, {Vec2(80, 20), kWhite}, {Vec2(20, 20), kBlue}, {Vec2(20, 80), kBlack}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A timer left over from the previous case would show where this one expects black: the
        // bar paints blue at (20, 20), which the first radial case needs empty.
        scene()->removeAllChildren();
        ProgressTimer* t = timer();
        ASSERT_NE(t, nullptr);
        t->setType(c.type);
        // The bar starts at the left edge, while the sweep turns about the centre.
        t->setMidpoint(c.type == ProgressTimer::Type::BAR ? Vec2(0, 1) : Vec2(0.5f, 0.5f));
        t->setBarChangeRate(Vec2(1, 0));
        t->setPercentage(c.percent);
        t->setPosition(300, 300);  // anchor in the middle: the picture covers (250..350, 250..350)
        scene()->addChild(t);
        drawFrame();
        for (const Probe& p : c.probes)
            EXPECT_COLOR_NEAR(pixel(250 + static_cast<int>(p.at.x), 250 + static_cast<int>(p.at.y)), p.color, 3)
                << "at " << p.at.x << "," << p.at.y;
    }
}

TEST_F(ProgressTimerTest, ColourAndOpacityAreTheSpritesAndTintTheTimer) {
    ProgressTimer* t = timer();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getContentSize(), Size(100, 100));
    t->setType(ProgressTimer::Type::BAR);
    // The whole picture is shown, so the probes below depend on tint and opacity alone.
    t->setPercentage(100);
    t->setColor(Color3B(255, 0, 0));
    t->setOpacity(128);
    EXPECT_EQ(t->getSprite()->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(t->getOpacity(), 128);
    t->setPosition(300, 300);
    scene()->addChild(t);
    drawFrame();
    // Screen (330, 330) is (80, 80) in the picture. Green times red leaves no channel lit; white
    // at (80, 20) keeps its red, and 255 * 128 / 255 gives 128 over the black background.
    EXPECT_COLOR_NEAR(pixel(330, 330), kBlack, 2) << "green quadrant under a red tint";
    EXPECT_COLOR_NEAR(pixel(330, 270), Color4B(128, 0, 0, 255), 2) << "white quadrant, red, half opacity";
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}
