#include <gtest/gtest.h>

#include <cmath>

#include "ActionTestSupport.h"
#include "engine/actions/OrbitCamera.h"
#include "engine/actions/Sequence.h"

using namespace engine;
using actiontest::ActionTest;

namespace {

class OrbitCameraTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        node->setContentSize(Size(100, 50));
        node->setAnchorPoint(Vec2(0.5f, 0.5f));
        node->setPosition(Vec2(200, 100));
    }
    // World place of a point of the node's content.
    Vec2 at(float x, float y) const { return node->convertToWorldSpace(Vec2(x, y)); }
};

}  // namespace

// Angle Z from 0 by -90 with angle X 0 turns the node about its vertical axis
// through its anchor until it is edge on; its own position, scale and rotation
// stay, and the view stays when the turn is over.
TEST_F(OrbitCameraTest, ATurnOfAngleZShowsTheNodeEdgeOnAboutItsVerticalAxis) {
    start(OrbitCamera::create(1, 1, 0, 0, -90, 0, 0));
    EXPECT_NEAR(at(100, 25).x, 250, 0.01f) << "face on at the start";
    step(0.5f);
    EXPECT_NEAR(at(100, 25).x, 200 + 50 * std::cos(0.7853982f), 0.05f);
    EXPECT_NEAR(at(100, 50).y, 125, 0.01f) << "heights stay";
    stepFrames(30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(at(100, 25).x, 200, 0.01f);
    EXPECT_NEAR(at(0, 25).x, 200, 0.01f);
    EXPECT_NEAR(at(50, 50).y, 125, 0.01f);
    EXPECT_TRUE(node->getPosition().equals(Vec2(200, 100)));
    EXPECT_FLOAT_EQ(node->getScaleX(), 1);
    EXPECT_FLOAT_EQ(node->getRotation(), 0);
    EXPECT_TRUE(node->hasAdditionalTransform());

    node->setAdditionalTransform(nullptr);
    EXPECT_NEAR(at(100, 25).x, 250, 0.01f);
}

// From edge on (angle Z 90) back by -90 to face on; and a turn's reverse comes back.
TEST_F(OrbitCameraTest, ATurnFromEdgeOnEndsFaceOnAndAReverseUndoesATurn) {
    start(OrbitCamera::create(0.35f, 1, 0, 90, -90, 0, 0));
    EXPECT_NEAR(at(100, 25).x, 200, 0.01f);
    step(0.35f);
    EXPECT_NEAR(at(100, 25).x, 250, 0.01f);
    EXPECT_NEAR(at(0, 25).x, 150, 0.01f);

    OrbitCamera* turn = OrbitCamera::create(1, 1, 0, 0, -60, 0, 0);
    start(Sequence::create(turn, turn->reverse(), nullptr));
    step(1.0f);
    EXPECT_NEAR(at(100, 25).x, 200 + 50 * 0.5f, 0.05f);
    step(1.0f);
    EXPECT_NEAR(at(100, 25).x, 250, 0.01f);
}

// Angle X 90 swings the eye below the node: angle Z -90 then shows it edge on
// about its horizontal axis, widths kept.
TEST_F(OrbitCameraTest, AngleXChoosesTheAxisOfTheTurn) {
    start(OrbitCamera::create(0, 1, 0, -90, 0, 90, 0));
    stepFrames(1);
    EXPECT_NEAR(at(50, 50).y, 100, 0.01f);
    EXPECT_NEAR(at(100, 25).x, 250, 0.01f);
    EXPECT_NEAR(at(100, 25).y, 100, 0.01f);
}
