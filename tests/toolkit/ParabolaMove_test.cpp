/*
 * Drives ParabolaMove in two ways: by hand, with startWithTarget and update(1), to read where a
 * throw ends, and through runAction with timed frames, to follow the path and the spin. The end
 * position is always the settled throw minus the fall, so adding GRAVITY_DROP back gives the throw
 * components that the table and random tests compare.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ToolkitTestSupport.h"
#include "engine/2d/Node.h"
#include "engine/base/Ref.h"
#include "toolkit/ParabolaMove.h"

using engine::Node;
using engine::Vec2;

namespace {

class ParabolaMoveTest : public toolkittest::ToolkitTest {
protected:
    // Where a throw of `delta` ends for a node starting at (0, 0), and the
    // throw components read back from it (the fall of 245 added again).
    Vec2 throwOf(const Vec2& delta) {
        Node* node = Node::create();
        engine::RefGuard guard(node);
        ParabolaMove* move = ParabolaMove::create(1.0f, delta);
        EXPECT_NE(move, nullptr);
        if (!move) return Vec2();
        // No action manager is involved: startWithTarget must come first, as it gives the action
        // its node, and update takes the progress from 0 to 1, so one call with 1 jumps to the
        // end.
        move->startWithTarget(node);
        move->update(1.0f);
        return node->getPosition() + Vec2(0, ParabolaMove::GRAVITY_DROP);
    }
};

TEST_F(ParabolaMoveTest, ThrowComponentsAreSettledFromTheDelta) {
    struct Case {
        const char* name;
        Vec2 delta;
        Vec2 expected;
    } cases[] = {
        {"up only, clamped from below", Vec2(0, 300), Vec2(0, 500)},
        {"down only becomes up", Vec2(0, -800), Vec2(0, 500)},
        {"up only, clamped from above", Vec2(0, 1500), Vec2(0, 1000)},
        {"up only, within range", Vec2(0, 600), Vec2(0, 600)},
        {"left only becomes right", Vec2(-700, 0), Vec2(500, 0)},
        {"tiny y counts as none", Vec2(2000, 0.05f), Vec2(1000, 0)},
        {"both small: larger one scaled to 500", Vec2(100, 200), Vec2(250, 500)},
        {"both small, signs kept", Vec2(-100, -50), Vec2(-500, -250)},
        {"one large: larger one scaled to 1000", Vec2(2000, 500), Vec2(1000, 250)},
        {"one large, signs kept", Vec2(-300, 3000), Vec2(-100, 1000)},
        {"in range", Vec2(600, 700), Vec2(600, 700)},
        {"one under 500 is kept", Vec2(400, 800), Vec2(400, 800)},
    };
    for (const Case& c : cases) {
        const Vec2 got = throwOf(c.delta);
        EXPECT_NEAR(got.x, c.expected.x, 0.01f) << c.name;
        EXPECT_NEAR(got.y, c.expected.y, 0.01f) << c.name;
    }
}

TEST_F(ParabolaMoveTest, NoDeltaThrowsAtRandomBetween300And800EachWay) {
    bool sawLeft = false, sawRight = false, sawUp = false, sawDown = false;
    for (int i = 0; i < 50; ++i) {
        // Both parts are small enough to count as none, which selects the random throw; fifty
        // rounds give each sign ample chance to turn up.
        const Vec2 got = throwOf(Vec2(0.05f, -0.05f));
        for (float c : {got.x, got.y}) {
            EXPECT_GE(std::fabs(c), 300.0f);
            EXPECT_LT(std::fabs(c), 800.0f);
        }
        sawLeft |= got.x < 0;
        sawRight |= got.x > 0;
        sawDown |= got.y < 0;
        sawUp |= got.y > 0;
    }
    EXPECT_TRUE(sawLeft && sawRight && sawUp && sawDown);
}

TEST_F(ParabolaMoveTest, FliesAlongTheParabolaAndSpinsEveryFrame) {
    Node* node = Node::create();
    node->setPosition(100, 50);
    scene()->addChild(node);
    node->runAction(ParabolaMove::create(1.0f, Vec2(0, 600)));
    mark();
    struct Sample {
        float t;
        // At t = 0.25 this is 50 + 150 - 15.3125 = 184.6875.
        float y;  // 50 + 600 t - 245 t^2
    } samples[] = {{0.0f, 50.0f}, {0.25f, 184.6875f}, {0.5f, 288.75f}, {0.75f, 362.1875f}, {1.0f, 405.0f}};
    float lastRotation = 0.0f;
    for (const Sample& s : samples) {
        stepTo(s.t);
        EXPECT_NEAR(node->getPositionX(), 100.0f, 0.001f) << s.t;
        EXPECT_NEAR(node->getPositionY(), s.y, 0.01f) << s.t;
    }
    // The end: 355 points above the start, one 15-degree turn per frame (61
    // updates: the start frame and sixty more).
    EXPECT_NEAR(node->getPositionY() - 50.0f, 355.0f, 0.01f);
    EXPECT_NEAR(node->getRotation(), 61 * 15.0f, 0.01f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    lastRotation = node->getRotation();
    // Frames after the end must not turn the node further.
    stepFrames(5);
    EXPECT_EQ(node->getRotation(), lastRotation);
}

TEST_F(ParabolaMoveTest, ACloneThrowsTheSameWay) {
    ParabolaMove* move = ParabolaMove::create(0.5f, Vec2(100, 200));
    ASSERT_NE(move, nullptr);
    ParabolaMove* copy = move->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDuration(), 0.5f);
    Node* node = Node::create();
    engine::RefGuard guard(node);
    copy->startWithTarget(node);
    // The argument is progress, not seconds, so the half-second copy also reaches its end here:
    // (250, 500) less the fall.
    copy->update(1.0f);
    EXPECT_NEAR(node->getPositionX(), 250.0f, 0.01f);
    EXPECT_NEAR(node->getPositionY(), 500.0f - ParabolaMove::GRAVITY_DROP, 0.01f);
}

}  // namespace
