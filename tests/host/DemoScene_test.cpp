/*
 * Drives the demo scene with simulated touches, keys and background changes, and checks its
 * counters and boxes. The fixture makes the scene the running one, and input passes through an
 * EngineInput, directly or by way of the Gestures helpers. Frames move on only when a test steps
 * them, so presses made without a step in between all fall at the same moment.
 */
#include "host/DemoScene.h"

#include <gtest/gtest.h>

#include "EngineTest.h"
#include "engine/2d/LayerColor.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "host/EngineInput.h"
#include "host/Gestures.h"

namespace {

using engine::EventKeyboard;
using engine::Vec2;

class DemoSceneTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        demo = host::DemoScene::create();
        ASSERT_NE(demo, nullptr);
        // The fixture keeps its own reference so that the pointer stays valid until TearDown,
        // whatever the director does with the scene.
        demo->retain();
        engine::Director::getInstance()->replaceScene(demo);
        stepFrames(1);
        demo->unschedule("demoSparks");  // the sparks would change the counts below
    }
    void TearDown() override {
        demo->release();
        EngineTest::TearDown();
    }
    // Box 3 only changes colour, so it stays where it was put.
    Vec2 box3() const { return Vec2(1363 * (0.15f + 0.175f * 3), 768 * 0.68f); }

    host::DemoScene* demo = nullptr;
    host::EngineInput input;
};

TEST_F(DemoSceneTest, IsNamedDemoAndHasItsBoxes) {
    EXPECT_EQ(demo->getName(), "demo");
    EXPECT_EQ(demo->boxCount(), 6u);
    ASSERT_NE(demo->bigBox(), nullptr);
}

TEST_F(DemoSceneTest, ATapOnABoxCountsAsATapAndADragMovesIt) {
    host::Gestures::tap(input, box3());
    EXPECT_EQ(demo->taps(), 1);
    EXPECT_EQ(demo->drags(), 0);

    host::Gestures::tap(input, Vec2(5, 5));
    EXPECT_EQ(demo->taps(), 1) << "a tap beside every box is nobody's";

    host::Gestures::drag(input, box3(), box3() + Vec2(100, -50), 10);
    EXPECT_EQ(demo->drags(), 1);
    bool moved = false;
    for (const auto& child : demo->getChildren()) {
        // The cast leaves out children that are not colour boxes, such as a label that might lie
        // under the same point.
        if (child->getBoundingBox().containsPoint(box3() + Vec2(100, -50)) && dynamic_cast<engine::LayerColor*>(child))
            moved = true;
    }
    EXPECT_TRUE(moved) << "a box is under the finger where the drag ended";
}

TEST_F(DemoSceneTest, TwoFingersScaleAndTurnTheBigBoxAndBackResetsIt) {
    engine::LayerColor* big = demo->bigBox();
    // The finger distance grows from 100 to 200, hence the scale of 2. Positive rotation is
    // clockwise in the engine, so an anticlockwise turn of 30 degrees reads as -30.
    host::Gestures::pinch(input, big->getPosition(), 100, 200, 30, 12);
    EXPECT_EQ(demo->gestures(), 1);
    EXPECT_NEAR(big->getScale(), 2.0f, 0.01f);
    EXPECT_NEAR(big->getRotation(), -30.0f, 0.1f) << "fingers turning anticlockwise turn the box anticlockwise";

    input.key(EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_EQ(demo->backKeys(), 1);
    EXPECT_FLOAT_EQ(big->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(big->getRotation(), 0.0f);
}

TEST_F(DemoSceneTest, TheMenuKeyAddsABoxThatRemovesItselfAndTheirNumberIsCapped) {
    // Taken before the key press, so it serves as the baseline both for the added box and for its
    // removal.
    const size_t children = demo->getChildrenCount();
    input.key(EventKeyboard::KeyCode::KEY_MENU);
    EXPECT_EQ(demo->menuKeys(), 1);
    EXPECT_EQ(demo->transientCount(), 1);
    EXPECT_EQ(demo->getChildrenCount(), children + 1);
    step(3.0f);
    EXPECT_EQ(demo->transientCount(), 0);
    EXPECT_EQ(demo->getChildrenCount(), children) << "the box removed itself from its own action";

    // No frame is stepped between the presses, so no box can expire meanwhile and the ten surplus
    // presses meet a full scene.
    for (int i = 0; i < host::DemoScene::MAX_TRANSIENTS + 10; ++i) input.key(EventKeyboard::KeyCode::KEY_MENU);
    EXPECT_EQ(demo->transientCount(), host::DemoScene::MAX_TRANSIENTS);
}

TEST_F(DemoSceneTest, ComingBackToTheForegroundIsCountedWithoutALogLine) {
    // Drops whatever starting the scene has logged, so that a match can come only from the three
    // rounds below.
    engine::Log::clearCaptured();
    for (int i = 0; i < 3; ++i) {
        input.enterBackground();
        stepFrames(2);
        input.enterForeground();
        stepFrames(1);
    }
    EXPECT_EQ(demo->foregrounds(), 3);
    EXPECT_FALSE(engine::Log::capturedContains("foreground")) << "the monkey comes back hundreds of times a run";
}

}  // namespace
