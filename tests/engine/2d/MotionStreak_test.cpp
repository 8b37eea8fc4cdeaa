/*
 * Moves the head of a motion streak frame by frame and checks the points it lays, how they fade
 * and the ribbon drawn through them. The fixture writes the picture first, and streak() creates a
 * streak from it and puts it in the scene. Setting the position just moves the head; the next
 * frame step decides whether a point is laid there and ages the others. Frames last a sixtieth of
 * a second, which is where the expected counts come from.
 */
#include <gtest/gtest.h>

#include "RenderFixtures.h"
#include "engine/2d/MotionStreak.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

const Color4B kBlack(0, 0, 0, 255);

class MotionStreakTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A white picture leaves the streak's own colour unchanged when the two are multiplied.
        writeSolid("streak.png", 8, 8, Color4B(255, 255, 255, 255));
    }
    MotionStreak* streak(float fade, float minSeg, float stroke, const Color3B& color = Color3B::WHITE) {
        MotionStreak* s = MotionStreak::create(fade, minSeg, stroke, color, "streak.png");
        // A failed creation is recorded here, and null still goes back, so callers check before
        // using the streak.
        EXPECT_NE(s, nullptr);
        if (s) scene()->addChild(s);
        return s;
    }
};

}  // namespace

TEST_F(MotionStreakTest, HeadLaysAPointOncePastTheMinimumSegment) {
    MotionStreak* s = streak(1.0f, 10.0f, 8.0f);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getMaxPoints(), 62u) << "fade x 60 + 2";
    stepFrames(1);
    EXPECT_EQ(s->getPointCount(), 0u) << "nothing before the first position";
    struct Move {
        Vec2 to;
        unsigned int points;
    };
    // The distance is measured from the last point laid, not from the head's last place. 105 is 5
    // from 100 and lays nothing; 112 is only 7 from 105 but 12 from 100, so it does. 118 is 6 from
    // 112 and is passed over again.
    const Move moves[] = {
        {Vec2(100, 100), 1}, {Vec2(105, 100), 1}, {Vec2(112, 100), 2}, {Vec2(118, 100), 2},
        {Vec2(140, 100), 3}, {Vec2(140, 120), 4},
    };
    for (const Move& m : moves) {
        s->setPosition(m.to);
        stepFrames(1);
        EXPECT_EQ(s->getPointCount(), m.points) << "at " << m.to.x << "," << m.to.y;
    }
    EXPECT_EQ(s->getPointAt(3), Vec2(140, 120));
    EXPECT_EQ(s->getPosition(), Vec2(140, 120)) << "the head";
    // The position is kept as the head and left out of the node's transform, or the points would
    // be moved by it a second time.
    EXPECT_EQ(PointApplyTransform(Vec2(5, 7), s->getNodeToParentTransform()), Vec2(5, 7))
        << "the node stays put: points are in the parent's space";

    MotionStreak* auto5 = MotionStreak::create(1.0f, -1.0f, 25.0f, Color3B::WHITE, "streak.png");
    ASSERT_NE(auto5, nullptr);
    EXPECT_FLOAT_EQ(auto5->getMinSeg(), 5.0f) << "-1: a fifth of the stroke";
}

TEST_F(MotionStreakTest, PointsFadeOverTheFadeTimeAndResetClears) {
    // 0.525 s: a point lives 31.5 frames, so it is gone 32 frames after it was laid.
    MotionStreak* s = streak(0.525f, 1.0f, 8.0f);
    ASSERT_NE(s, nullptr);
    // One point per frame, at x 100, 110 and so on up to 190.
    for (int i = 0; i < 10; ++i) {
        s->setPosition(100.0f + 10.0f * i, 100);
        stepFrames(1);
    }
    EXPECT_EQ(s->getPointCount(), 10u);
    // 1 - 9 / 31.5 is about 0.71.
    EXPECT_NEAR(s->getPointStateAt(0), 1.0f - 9.0f / 31.5f, 1e-4f) << "the oldest has faded nine frames";
    EXPECT_FLOAT_EQ(s->getPointStateAt(9), 1.0f);
    stepFrames(25);  // the head stands still: no new point
    // After 25 more frames the point laid in round i is 34 - i frames old. Rounds 0 to 2 have
    // reached 32 and are gone; round 3, at x 130, is 31 frames old and is now the oldest.
    EXPECT_EQ(s->getPointCount(), 7u) << "the three laid 32 frames ago or more are gone";
    EXPECT_EQ(s->getPointAt(0), Vec2(130, 100));
    stepFrames(10);
    // By now even the last moving point is 35 frames old. Once the trail is empty, the resting
    // head lays a new point.
    ASSERT_EQ(s->getPointCount(), 1u) << "only a fresh point at the resting head";
    EXPECT_EQ(s->getPointAt(0), Vec2(190, 100));
    s->reset();
    EXPECT_EQ(s->getPointCount(), 0u);
    s->setPosition(500, 500);
    stepFrames(1);
    ASSERT_EQ(s->getPointCount(), 1u);
    EXPECT_EQ(s->getPointAt(0), Vec2(500, 500)) << "the trail starts again at the head";
}

TEST_F(MotionStreakTest, ActionsMoveTheHead) {
    MotionStreak* s = streak(1.0f, 2.0f, 8.0f);
    ASSERT_NE(s, nullptr);
    s->setPosition(0, 0);
    s->runAction(MoveTo::create(1.0f, Vec2(200, 0)));
    step(0.5f);
    // Half of the way in half the time. The head covers about 3.3 units a frame, so 4 allows for
    // roughly one frame of difference.
    EXPECT_NEAR(s->getPositionX(), 100.0f, 4.0f);
    // Half a second is 30 frames, each moving further than the minimum of 2, so about 30 points
    // are expected.
    EXPECT_GT(s->getPointCount(), 20u);
}

TEST_F(MotionStreakTest, DrawsAStrokeWideRibbonInItsColour) {
    MotionStreak* s = streak(1.0f, 2.0f, 10.0f, Color3B(255, 0, 0));
    ASSERT_NE(s, nullptr);
    for (int x = 100; x <= 400; x += 20) {
        s->setPosition(static_cast<float>(x), 300);
        stepFrames(1);
    }
    drawFrame();
    Color4B mid = pixel(250, 300);
    // The points around x 250 are about 7.5 frames old out of 60, which leaves roughly 0.875 x 255
    // = 223.
    EXPECT_GT(mid.r, 180) << "red, a little faded";
    EXPECT_LT(mid.g, 10);
    EXPECT_LT(mid.b, 10);
    EXPECT_GT(pixel(390, 300).r, pixel(110, 300).r) << "older parts are fainter";
    // A stroke of 10 reaches 5 to each side of the path, so it covers y 295 to 305.
    EXPECT_COLOR_NEAR(pixel(250, 304), mid, 12) << "inside the 10-point stroke";
    EXPECT_COLOR_NEAR(pixel(250, 307), kBlack, 0) << "outside it";
    EXPECT_COLOR_NEAR(pixel(420, 300), kBlack, 0) << "nothing past the head";
}

TEST_F(MotionStreakTest, BadSettingsGiveNoStreak) {
    Log::clearCaptured();
    EXPECT_EQ(MotionStreak::create(1.0f, 2.0f, 8.0f, Color3B::WHITE, "missing.png"), nullptr);
    EXPECT_TRUE(Log::capturedContains("missing.png"));
    // A fade time of zero is refused even with a picture that exists.
    EXPECT_EQ(MotionStreak::create(0.0f, 2.0f, 8.0f, Color3B::WHITE, "streak.png"), nullptr);
}
