/*
 * Runs the static recipes of H on nodes placed in a test scene, steps time forward and compares
 * position, scale, rotation, enabled state and played sounds with figures worked out by hand. A
 * typical test builds a node with framed(), starts a recipe, calls mark() to set time zero and
 * then stepTo() with rising times counted from that mark. Recipes work from the values a node
 * saved, so the tests often save one state and show another. The scroll bar tests at the end add a
 * fixture that builds bars of a chosen length. H::s_demoMap is static and shared by all tests, so
 * the fixture empties it around each one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "ToolkitTestSupport.h"
#include "engine/2d/Node.h"
#include "engine/actions/Action.h"
#include "engine/base/Vector.h"
#include "engine/core/Director.h"
#include "engine/platform/GLView.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivScrollItem.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivVScrollLayer.h"
#include "toolkit/HuxActionHelper.h"

using engine::Node;
using engine::Vec2;
using H = HuxActionHelper;

namespace {

// Shared fixture: supplies nodes with known saved values and short ways to read enabled states.
class HuxActionHelperTest : public toolkittest::ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // The map outlives a single test. Without this, a key demonstrated in one test would count
        // as already shown in the next, and the results would depend on test order.
        H::s_demoMap.clear();
    }
    void TearDown() override {
        H::s_demoMap.clear();
        ToolkitTest::TearDown();
    }

    // A framework layer in the scene whose saved values are the given ones.
    KivLayer* framed(const Vec2& position, float scaleX = 1.0f, float scaleY = 1.0f, float rotation = 0.0f) {
        KivLayer* layer = KivLayer::create();
        layer->setContentSize(engine::Size(100, 100));
        layer->setPosition(position);
        layer->setScaleX(scaleX);
        layer->setScaleY(scaleY);
        layer->setRotation(rotation);
        // Saving must come after the setters, because the recipes read the saved values. A test
        // that wants a node away from its home moves it after framed() returns, as the restore and
        // move-rotate tests do.
        layer->saveCurrentProperties();
        scene()->addChild(layer);
        return layer;
    }
    // Two framework children: "on" enabled, "off" disabled on purpose.
    void addChildren(KivLayer* layer) {
        // "on" keeps the state create() gives it, which the tests expect to be enabled. The pair
        // shows whether a recipe gives back each child's own state or simply enables everything.
        for (const char* name : {"on", "off"}) {
            KivLayer* child = KivLayer::create();
            child->setName(name);
            layer->addChild(child);
        }
        KivBase::convertToKivBase(layer->getChildByName("off"))->setEnabled(false, false);
    }
    static bool enabledOf(Node* layer, const char* child) {
        // Works only on a layer that went through addChildren(), since the child found by name is
        // used directly.
        return KivBase::convertToKivBase(layer->getChildByName(child))->isEnabled();
    }
    static bool enabled(Node* node) { return KivBase::convertToKivBase(node)->isEnabled(); }
};

// ---------------------------------------------------------------- tags

TEST_F(HuxActionHelperTest, EachRecipeRunsUnderItsTagAndARestartReplacesIt) {
    // One row per recipe that owns a tag. The lambdas hide the differing parameter lists, so the
    // same checks can run over all of them.
    struct Case {
        const char* name;
        int tag;
        std::function<void(Node*)> run;
    } cases[] = {
        {"jump deformation", H::TAG_JUMP_DEFORMATION, [](Node* n) { H::playJumpDeformationAction(n, 2, nullptr); }},
        {"whereabouts", H::TAG_WHEREABOUTS, [](Node* n) { H::playWhereaboutsAction(n); }},
        {"blink", H::TAG_BLINK_FOREVER, [](Node* n) { H::playBlinkForeverAction(n); }},
        {"fall", H::TAG_FALL_FROM_SKY, [](Node* n) { H::playFallFromSkyAction(n, Vec2(10, 10), 0.5f, nullptr); }},
        {"move in", H::TAG_EASE_MOVE_IN_SCREEN,
         [](Node* n) { H::playEaseMoveInScreenAction(n, DirectionLeft, Vec2(10, 10), 0.5f, nullptr, false); }},
        {"move out", H::TAG_EASE_MOVE_OUT_SCREEN,
         [](Node* n) { H::playEaseMoveOutScreenAction(n, DirectionRight, 0.5f, nullptr, true); }},
        {"bounce", H::TAG_BOUNCE, [](Node* n) { H::playBounceAction(n, 2, true); }},
        {"breath", H::TAG_BREATH, [](Node* n) { H::playBreathAction(n, true, 1.1f); }},
        {"float", H::TAG_SUSPEN, [](Node* n) { H::playSuspenAction(n); }},
        {"swing", H::TAG_CLOCK_SWING, [](Node* n) { H::playClockSwingAction(n, 0.8f, 3); }},
        {"double jump", H::TAG_JUMP_IN_SITU, [](Node* n) { H::playJumpInSituAction(n, 30, 2); }},
        {"cloud", H::TAG_CLOUD_MOVE, [](Node* n) { H::playCloudMoveAction(n); }},
        {"throw", H::TAG_THROW, [](Node* n) { H::playThrowAction(n, Vec2(0, 600), 1.0f); }},
        {"spin in", H::TAG_SCALE_ROTATE_IN, [](Node* n) { H::playScaleRotateInAction(n, 0.2f); }},
        {"move rotate in", H::TAG_MOVE_ROTATE_IN, [](Node* n) { H::moveRotateInAction(n, 0.5f, 0.1f, nullptr); }},
    };
    for (const Case& c : cases) {
        KivLayer* node = framed(Vec2(400, 300));
        c.run(node);
        // The second start comes before any frame has passed, so the first action is still running
        // and has to be replaced, not joined.
        c.run(node);
        EXPECT_EQ(node->getNumberOfRunningActionsByTag(c.tag), 1u) << c.name;
        // The count without a tag catches helper actions started beside the tagged one, which the
        // count by tag would miss.
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << c.name;
        stepFrames(3);
        // A few frames later the recipe must still be one action under its tag, so that stopping
        // by tag, checked next, ends the whole of it and leaves nothing running.
        EXPECT_EQ(node->getNumberOfRunningActionsByTag(c.tag), 1u) << c.name;
        node->stopActionByTag(c.tag);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.name;
    }
}

TEST_F(HuxActionHelperTest, RestoreRunsUntaggedAndStopsEverythingElse) {
    KivLayer* node = framed(Vec2(400, 300));
    H::playBreathAction(node, false, 1.2f);
    H::playSuspenAction(node);
    // The duration has to be above zero here: a restore at once leaves no action to count. Breath
    // and float run under two different tags, and both must be gone while the one remaining action
    // carries no tag of its own.
    H::restoreNodeToSavedProperty(node, 0.5f, nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(engine::Action::INVALID_TAG), 1u);
}

TEST_F(HuxActionHelperTest, NullNodesAreRefusedWithALogLine) {
    H::playBounceAction(nullptr, 1, false);
    H::playSuspenAction(nullptr);
    H::playThrowAction(nullptr, Vec2(1, 1), 1.0f);
    // The return value is the delay plus the demonstration time. With no layer there is no
    // demonstration, so the delay of 0.5 comes back unchanged.
    EXPECT_EQ(H::playScrollBarDemoAction(nullptr, 0.5f, "key"), 0.5f);
    H::moveRotateInAction(nullptr, 1, 0, [] { FAIL() << "no callback for a null node"; });
    H::restoreNodeToSavedProperty(nullptr, 0, [] { FAIL() << "no callback for a null node"; });
}

// ---------------------------------------------------------------- scale and turn recipes over time

TEST_F(HuxActionHelperTest, BounceSqueezesAroundTheSavedScalesAndEndsOnThem) {
    // Unequal scales show that each axis is squeezed relative to its own saved value. The factors
    // are 0.8, 1.1, 0.9 and 1.0, one every 0.15 s, so the first sample is 2.0 * 0.8 = 1.6 and 1.0
    // * 0.8 = 0.8.
    KivLayer* node = framed(Vec2(0, 0), 2.0f, 1.0f);
    H::playBounceAction(node, 2, false);
    mark();
    struct Sample {
        float t, sx, sy;
    } samples[] = {
        {0.15f, 1.6f, 0.8f}, {0.30f, 2.2f, 1.1f}, {0.45f, 1.8f, 0.9f}, {0.60f, 2.0f, 1.0f},
        {3.60f, 2.0f, 1.0f}, {3.75f, 1.6f, 0.8f}, {4.20f, 2.0f, 1.0f},
    };
    for (const Sample& s : samples) {
        stepTo(s.t);
        EXPECT_NEAR(node->getScaleX(), s.sx, 0.01f) << s.t;
        EXPECT_NEAR(node->getScaleY(), s.sy, 0.01f) << s.t;
    }
    // The squeeze takes 0.6 s, but a repetition lasts 3.6 s including its rest. At 4.2 s the
    // second squeeze is over and the action is still running; it ends at 2 * 3.6 = 7.2 s.
    EXPECT_NE(node->getActionByTag(H::TAG_BOUNCE), nullptr);
    stepTo(7.2f);
    EXPECT_EQ(node->getActionByTag(H::TAG_BOUNCE), nullptr);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.0f);
}

TEST_F(HuxActionHelperTest, BreathAlternatesWithOrWithoutSplitAxes) {
    // Without split both axes grow by 1.1 and return together. With split they take turns: at 1 s
    // x is 2.0 * 1.1 = 2.2 while y is at 1.0, and at 2 s x is back at 2.0 while y is at 1.1.
    struct Case {
        bool split;
        float sx1, sy1, sx2, sy2;  // at 1 s and 2 s
    } cases[] = {
        {false, 2.2f, 1.1f, 2.0f, 1.0f},
        {true, 2.2f, 1.0f, 2.0f, 1.1f},  // never back to the saved scale
    };
    for (const Case& c : cases) {
        KivLayer* node = framed(Vec2(0, 0), 2.0f, 1.0f);
        H::playBreathAction(node, c.split, 1.1f);
        mark();
        stepTo(1.0f);
        EXPECT_NEAR(node->getScaleX(), c.sx1, 0.01f) << c.split;
        EXPECT_NEAR(node->getScaleY(), c.sy1, 0.01f) << c.split;
        stepTo(2.0f);
        EXPECT_NEAR(node->getScaleX(), c.sx2, 0.01f) << c.split;
        EXPECT_NEAR(node->getScaleY(), c.sy2, 0.01f) << c.split;
        stepTo(40.0f);
        EXPECT_NE(node->getActionByTag(H::TAG_BREATH), nullptr) << "for ever";
    }
}

TEST_F(HuxActionHelperTest, SwingTurnsTenDegreesEitherSideOfTheSavedRotation) {
    KivLayer* node = framed(Vec2(0, 0), 1.0f, 1.0f, 30.0f);
    H::playClockSwingAction(node, 0.8f, 1);
    mark();
    // One swing of 0.8 s has four quarters of 0.2 s: saved 30 plus 10, back, minus 10, back.
    // Starting from 30 instead of 0 shows that the angles are relative to the saved rotation.
    struct Sample {
        float t, rotation;
    } samples[] = {{0.2f, 40.0f}, {0.4f, 30.0f}, {0.6f, 20.0f}, {0.8f, 30.0f}};
    for (const Sample& s : samples) {
        stepTo(s.t);
        EXPECT_NEAR(node->getRotation(), s.rotation, 0.01f) << s.t;
    }
    stepFrames(1);
    EXPECT_EQ(node->getActionByTag(H::TAG_CLOCK_SWING), nullptr);
}

TEST_F(HuxActionHelperTest, JumpDeformationDrivesTheShadowWithTheNodesSavedScale) {
    KivLayer* node = framed(Vec2(50, 50), 2.0f, 2.0f);
    Node* shadow = Node::create();
    // The shadow's own scale of 5 must not matter. It follows the node's saved 2.0: 2.0 * 1.1 =
    // 2.2 at 0.1 s, 2.0 * 0.6 = 1.2 at 0.4 s, and 2.0 instead of 5 after landing.
    shadow->setScale(5.0f);
    scene()->addChild(shadow);
    H::playJumpDeformationAction(node, 1, shadow);
    mark();
    stepTo(0.1f);
    EXPECT_NEAR(node->getScaleX(), 2.2f, 0.01f);
    EXPECT_NEAR(node->getScaleY(), 1.8f, 0.01f);
    EXPECT_NEAR(shadow->getScaleX(), 2.2f, 0.01f);
    stepTo(0.3f);
    EXPECT_NEAR(node->getPositionY(), 70.0f, 0.01f);  // 20 points up at the top of the jump
    stepTo(0.4f);
    EXPECT_NEAR(shadow->getScaleX(), 1.2f, 0.01f);
    stepTo(0.9f);
    EXPECT_NEAR(node->getPositionY(), 50.0f, 0.01f);
    EXPECT_NEAR(shadow->getScaleX(), 2.0f, 0.01f);
    stepTo(3.9f);
    EXPECT_EQ(node->getActionByTag(H::TAG_JUMP_DEFORMATION), nullptr);
    // The shadow runs an action of its own under the same tag, so both nodes are checked for
    // leftovers.
    EXPECT_EQ(shadow->getActionByTag(H::TAG_JUMP_DEFORMATION), nullptr);
}

TEST_F(HuxActionHelperTest, SpinInEndsAtScaleOneWhateverTheSavedScale) {
    KivLayer* node = framed(Vec2(0, 0), 3.0f, 3.0f, 45.0f);
    H::playScaleRotateInAction(node, 0.5f);
    // Scale and rotation are zeroed by the call itself, before any frame, so the node does not
    // show at its old size during the 0.5 s delay.
    EXPECT_EQ(node->getScaleX(), 0.0f);
    EXPECT_EQ(node->getRotation(), 0.0f);
    mark();
    stepTo(0.9f);
    EXPECT_NEAR(node->getScaleX(), 1.6f, 0.01f);
    // Two full turns fit in the first 0.4 s after the delay and a third in the next 0.2 s. The
    // node ends upright, but getRotation() reports the sum, 3 * 360 = 1080, and not 0.
    EXPECT_NEAR(node->getRotation(), 720.0f, 0.01f);
    stepTo(1.1f);
    EXPECT_NEAR(node->getScaleX(), 1.0f, 0.01f);
    EXPECT_NEAR(node->getRotation(), 1080.0f, 0.01f);
}

// ---------------------------------------------------------------- moves

TEST_F(HuxActionHelperTest, FloatTwiceKeepsOneFloatAroundTheSavedPosition) {
    KivLayer* node = framed(Vec2(100, 100));
    H::playSuspenAction(node);
    mark();
    stepTo(0.5f);
    // The restart happens while the node is already lifted. If the new float took the current
    // position as its base, the peak would lie above 115, which is the saved 100 plus 15.
    H::playSuspenAction(node);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(H::TAG_SUSPEN), 1u);
    // Moves time zero to the restart, so the times below count from the second float and not the
    // first.
    mark();
    stepTo(1.0f);
    EXPECT_NEAR(node->getPositionY(), 115.0f, 0.01f);
    stepTo(2.0f);
    EXPECT_NEAR(node->getPositionY(), 100.0f, 0.01f);
}

TEST_F(HuxActionHelperTest, ThrowFliesFadesAndRemovesTheNode) {
    Node* node = Node::create();
    node->setPosition(200, 100);
    scene()->addChild(node);
    H::playThrowAction(node, Vec2(0, 600), 1.0f);
    mark();
    stepTo(0.1f);
    EXPECT_EQ(node->getPosition(), Vec2(200, 100));
    stepTo(0.6f);
    // The vector acts as a starting speed. With t counted from the end of the 0.1 s delay, the
    // height gained is 600t - 245t²: at t = 0.5 that is 300 - 61.25 = 238.75, and at t = 1 it is
    // 355, giving y = 455. The tolerance is wider here because the node is moving fast.
    EXPECT_NEAR(node->getPositionY(), 100.0f + 238.75f, 0.5f);
    stepTo(1.1f);
    EXPECT_NEAR(node->getPositionY(), 455.0f, 0.01f);
    EXPECT_EQ(node->getParent(), scene());
    stepTo(1.6f);
    // Asks the scene and not the node, because a removed node may no longer exist.
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

TEST_F(HuxActionHelperTest, MoveRotateInGoesHomeAndUprightThenCallsBack) {
    KivLayer* node = framed(Vec2(100, 50));
    // Moves the node away after its home (100, 50) and rotation 0 were saved. With a 1.0 s move
    // after a 0.5 s delay, time 1.0 is the halfway point: x = 50 and 45 degrees left.
    node->setPosition(0, 0);
    node->setRotation(90);
    int calls = 0;
    H::moveRotateInAction(node, 1.0f, 0.5f, [&] { ++calls; });
    mark();
    stepTo(1.0f);
    EXPECT_NEAR(node->getPositionX(), 50.0f, 0.01f);
    EXPECT_NEAR(node->getRotation(), 45.0f, 0.01f);
    EXPECT_EQ(calls, 0);
    stepTo(1.5f);
    EXPECT_EQ(node->getPosition(), Vec2(100, 50));
    EXPECT_EQ(node->getRotation(), 0.0f);
    EXPECT_EQ(calls, 1);

    // A plain Node has no saved home to go to. The recipe does nothing with it, and the count
    // staying at 1 shows that the callback is not called either.
    Node* plain = Node::create();
    scene()->addChild(plain);
    H::moveRotateInAction(plain, 1.0f, 0.0f, [&] { ++calls; });
    stepFrames(120);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(calls, 1);
}

TEST_F(HuxActionHelperTest, RestoreAtOnceOrOverTime) {
    struct Case {
        float duration;
        bool zRestored;
    } cases[] = {{0.0f, false}, {0.005f, false}, {0.5f, true}};
    for (const Case& c : cases) {
        KivLayer* node = framed(Vec2(100, 50), 2.0f, 2.0f, 30.0f);
        node->setOpacity(200);
        node->setLocalZOrder(3);
        // Saves a second time because framed() saved before opacity and z order were set.
        node->saveCurrentProperties();
        node->setPosition(0, 0);
        node->setScale(1.0f);
        node->setRotation(0);
        node->setOpacity(10);
        node->setLocalZOrder(7);
        int calls = 0;
        H::restoreNodeToSavedProperty(node, c.duration, [&] { ++calls; });
        // For the short durations no frame is stepped, so the checks below also prove that the
        // callback ran before restoreNodeToSavedProperty() returned.
        if (c.duration > 0.01f) {
            EXPECT_EQ(calls, 0) << c.duration;
            mark();
            stepTo(c.duration);
        }
        EXPECT_EQ(calls, 1) << c.duration;
        EXPECT_EQ(node->getPosition(), Vec2(100, 50)) << c.duration;
        EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f) << c.duration;
        EXPECT_FLOAT_EQ(node->getRotation(), 30.0f) << c.duration;
        EXPECT_EQ(node->getOpacity(), 200) << c.duration;
        EXPECT_EQ(node->getLocalZOrder(), c.zRestored ? 3 : 7) << c.duration;
    }
}

TEST_F(HuxActionHelperTest, SlideOutStopsTheFloatAndLeavesTheNodeOutsideAndEnabled) {
    KivLayer* node = framed(Vec2(400, 300));
    H::playSuspenAction(node);
    H::playJumpInSituAction(node, 20, 3);
    int calls = 0;
    H::playEaseMoveOutScreenAction(node, DirectionRight, 0.2f, [&] { ++calls; }, false);
    // Float and double jump run under different tags, and the slide must stop both, otherwise they
    // would keep pulling the node about during the move. No frame has passed yet, so the node is
    // still at its start.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(node->getPosition(), Vec2(400, 300));
    mark();
    stepTo(0.7f);
    EXPECT_EQ(calls, 1);
    // The visible area need not begin at x = 0, so its right edge is origin plus width.
    const float right = engine::Director::getInstance()->getVisibleOrigin().x +
                        engine::Director::getInstance()->getVisibleSize().width;
    EXPECT_GT(node->getPositionX(), right);
    EXPECT_EQ(node->getPositionY(), 300.0f);
    EXPECT_TRUE(enabled(node));
}

// ---------------------------------------------------------------- sounds

TEST_F(HuxActionHelperTest, BounceSoundsAtTheStartOfEachRepetitionWhenAsked) {
    for (bool withSound : {false, true}) {
        KivLayer* node = framed(Vec2(0, 0));
        forgetSounds();
        H::playBounceAction(node, 2, withSound);
        mark();
        // The sound belongs to the running action, so a little time has to pass before it can be
        // heard. Each forgetSounds() clears the record, so every check covers only the stretch
        // since the last one.
        stepTo(0.1f);
        EXPECT_EQ(played(), withSound ? Keys{"Common:001"} : Keys{}) << withSound << ": first repetition";
        forgetSounds();
        stepTo(3.5f);
        EXPECT_EQ(played(), Keys{}) << withSound << ": nothing in between";
        stepTo(3.7f);
        EXPECT_EQ(played(), withSound ? Keys{"Common:001"} : Keys{}) << withSound << ": second, 3.6 s later";
        forgetSounds();
        // Two repetitions end at 7.2 s; going on to 8.0 s would reveal a third.
        stepTo(8.0f);
        EXPECT_EQ(played(), Keys{}) << withSound << ": two repetitions only";
        node->removeFromParent();
    }
}

TEST_F(HuxActionHelperTest, SlidesSoundAsTheyStartAfterTheDelayWhenAsked) {
    struct Case {
        const char* name;
        std::function<void(Node*, bool)> run;
    } cases[] = {
        {"in", [](Node* n, bool s) { H::playEaseMoveInScreenAction(n, DirectionLeft, Vec2(300, 200), 0.5f, nullptr, s); }},
        {"out", [](Node* n, bool s) { H::playEaseMoveOutScreenAction(n, DirectionRight, 0.5f, nullptr, s); }},
    };
    for (const Case& c : cases) {
        for (bool withSound : {false, true}) {
            KivLayer* node = framed(Vec2(400, 300));
            forgetSounds();
            c.run(node, withSound);
            mark();
            // The delay is 0.5 s, so 0.45 and 0.55 lie just either side of the start. The later
            // 1.5 s is past the end of the move and shows that the sound is not repeated.
            stepTo(0.45f);
            EXPECT_EQ(played(), Keys{}) << c.name << withSound << ": still waiting";
            stepTo(0.55f);
            EXPECT_EQ(played(), withSound ? Keys{"Common:003"} : Keys{}) << c.name << withSound;
            forgetSounds();
            stepTo(1.5f);
            EXPECT_EQ(played(), Keys{}) << c.name << withSound << ": once";
            node->removeFromParent();
        }
    }
}

// ---------------------------------------------------------------- enabled states across a move

TEST_F(HuxActionHelperTest, FallAndSlideInGiveEachNodeItsOwnEnabledStateBack) {
    struct Case {
        const char* name;
        std::function<void(Node*, const std::function<void()>&)> run;
        float length;  // delay + move
    } cases[] = {
        {"fall from sky",
         [](Node* n, const std::function<void()>& cb) { H::playFallFromSkyAction(n, Vec2(300, 200), 0.5f, cb); },
         0.9f},
        {"slide in",
         [](Node* n, const std::function<void()>& cb) {
             H::playEaseMoveInScreenAction(n, DirectionLeft, Vec2(300, 200), 0.5f, cb, false);
         },
         1.0f},
    };
    for (const Case& c : cases) {
        KivLayer* node = framed(Vec2(0, 0));
        addChildren(node);
        int calls = 0;
        bool enabledAtCallback = false;
        // The callback records the node's state at the moment it runs, which proves that the
        // enabled states are given back first and the callback may already use the node.
        c.run(node, [&] {
            ++calls;
            enabledAtCallback = enabled(node);
        });
        EXPECT_FALSE(enabled(node)) << c.name;
        EXPECT_FALSE(enabledOf(node, "on")) << c.name;
        mark();
        stepTo(0.6f);
        // Started again mid-move: the states it gives back are still the first ones.
        c.run(node, [&] {
            ++calls;
            enabledAtCallback = enabled(node);
        });
        mark();
        stepTo(c.length);
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_TRUE(enabledAtCallback) << c.name;
        EXPECT_EQ(node->getPosition(), Vec2(300, 200)) << c.name;
        EXPECT_TRUE(enabled(node)) << c.name;
        EXPECT_TRUE(enabledOf(node, "on")) << c.name;
        EXPECT_FALSE(enabledOf(node, "off")) << c.name << ": disabled on purpose, stays so";
    }
}

TEST_F(HuxActionHelperTest, FallFromSkyDropsThenBounces) {
    KivLayer* node = framed(Vec2(0, 0));
    H::playFallFromSkyAction(node, Vec2(300, 200), 0.5f, nullptr);
    const float top = engine::Director::getInstance()->getVisibleOrigin().y +
                      engine::Director::getInstance()->getVisibleSize().height;
    // The call itself lifts the node above the visible area, so it waits out the delay off screen
    // although it is visible.
    EXPECT_GT(node->getPositionY(), top);
    EXPECT_TRUE(node->isVisible());
    mark();
    // After the 0.5 s delay the drop takes 0.2 s. The bounce then rises 50 points by 0.8 s and
    // lands at 0.9 s, which is the length used for this recipe in the test above.
    stepTo(0.7f);
    EXPECT_NEAR(node->getPositionY(), 200.0f, 0.01f);
    stepTo(0.8f);
    EXPECT_NEAR(node->getPositionY(), 250.0f, 0.01f);
    stepTo(0.9f);
    EXPECT_NEAR(node->getPositionY(), 200.0f, 0.01f);
}

TEST_F(HuxActionHelperTest, AMoveStoppedOnTheWayIsGivenBackByTheNextOne) {
    KivLayer* node = framed(Vec2(0, 0));
    addChildren(node);
    H::playEaseMoveInScreenAction(node, DirectionTop, Vec2(300, 200), 0.5f, nullptr, false);
    stepFrames(10);
    // Stopping from outside means the end of the slide, where states are given back, is never
    // reached. The next recipe has to return the states from before the first one, not the
    // disabled ones it finds.
    node->stopAllActions();  // the node stays disabled, as the move left it
    H::playFallFromSkyAction(node, Vec2(300, 200), 0.0f, nullptr);
    stepFrames(60);
    EXPECT_TRUE(enabled(node));
    EXPECT_TRUE(enabledOf(node, "on"));
    EXPECT_FALSE(enabledOf(node, "off"));
}

// ---------------------------------------------------------------- cloud drift

TEST_F(HuxActionHelperTest, CloudFromTheLeftLimitDriftsRightAtTwentyPointsPerSecond) {
    Node* cloud = Node::create();
    // The limits lie 300 points outside the visible area on both sides. From the left one the only
    // way to go is right, so the direction is certain: 10 s at 20 points per second is 200 points.
    const float left = engine::Director::getInstance()->getVisibleOrigin().x - 300.0f;
    cloud->setPosition(left, 600);
    scene()->addChild(cloud);
    H::playCloudMoveAction(cloud);
    mark();
    stepTo(10.0f);  // a leg is at least 400 points: 20 s
    EXPECT_NEAR(cloud->getPositionX(), left + 200.0f, 0.05f);
    EXPECT_EQ(cloud->getPositionY(), 600.0f);
    EXPECT_NE(cloud->getActionByTag(H::TAG_CLOUD_MOVE), nullptr);
}

TEST_F(HuxActionHelperTest, CloudStaysInsideTheLimitsLegAfterLeg) {
    Node* cloud = Node::create();
    cloud->setPosition(600, 600);
    scene()->addChild(cloud);
    H::playCloudMoveAction(cloud);
    const float origin = engine::Director::getInstance()->getVisibleOrigin().x;
    const float width = engine::Director::getInstance()->getVisibleSize().width;
    float lowest = cloud->getPositionX(), highest = lowest;
    // 24000 frames read every 30th give 800 readings, enough for many legs in both directions.
    for (int i = 0; i < 60 * 400; i += 30) {
        stepFrames(30);
        lowest = std::min(lowest, cloud->getPositionX());
        highest = std::max(highest, cloud->getPositionX());
    }
    EXPECT_GE(lowest, origin - 300.0f);
    EXPECT_LE(highest, origin + width + 300.0f);
    EXPECT_LT(lowest, 200.0f);  // it went both ways
    EXPECT_GT(highest, 1000.0f);
}

TEST_F(HuxActionHelperTest, CloudOnAScreenTooNarrowForALegStaysPut) {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    view->setFrameSize(100, 768);
    view->setDesignResolutionSize(1363, 768, engine::ResolutionPolicy::FIXED_HEIGHT);
    // The fixed height gives a scale of 1 and a visible width of 100. Adding 300 on each side
    // makes 700 points, so the cloud in the middle has 350 either way, less than a leg of 400.
    // From a width of 200 on, a leg would fit and the test would prove nothing, hence the ASSERT.
    ASSERT_LT(engine::Director::getInstance()->getVisibleSize().width, 200.0f);
    Node* cloud = Node::create();
    cloud->setPosition(engine::Director::getInstance()->getVisibleOrigin().x + 50.0f, 600);
    scene()->addChild(cloud);
    const Vec2 start = cloud->getPosition();
    H::playCloudMoveAction(cloud);
    stepFrames(120);
    EXPECT_EQ(cloud->getPosition(), start);
    EXPECT_NE(cloud->getActionByTag(H::TAG_CLOUD_MOVE), nullptr);  // still planning every frame
}

// ---------------------------------------------------------------- item-bar demonstration

class ScrollBarDemoTest : public HuxActionHelperTest {
protected:
    // A vertical bar with a 200 x 400 window at (100, 100) and `count` items 100 high.
    KivVScrollLayer* bar(int count) {
        writePng("item.png", 20, 20);
        engine::Vector<KivScrollItem*> items;
        for (int i = 0; i < count; ++i) {
            KivSprite* sprite = KivSprite::create("item.png", true);
            items.pushBack(KivScrollItem::create(sprite, 200, 100));
        }
        KivVScrollLayer* layer = KivVScrollLayer::create();
        layer->initWithItems(items, engine::Rect(100, 100, 200, 400), nullptr, false, 255, engine::Color3B::WHITE,
                             false, false, false, 0, 0);
        scene()->addChild(layer);
        return layer;
    }
};

TEST_F(ScrollBarDemoTest, DemonstrationTimeFollowsTheDistanceWithinItsLimits) {
    // The travel is 100, 500 and 1200 points. At 600 points per second that is 0.17 s, raised to
    // 0.3; 0.83 s, kept; and 2 s, cut to 1.5.
    struct Case {
        int items;
        float seconds;  // far end (items * 100 - 400) / 600, within 0.3 to 1.5
    } cases[] = {{5, 0.3f}, {9, 500.0f / 600.0f}, {16, 1.5f}};
    for (const Case& c : cases) {
        KivVScrollLayer* layer = bar(c.items);
        const Vec2 home(layer->getPositionX(), layer->getMinPosition());
        EXPECT_NEAR(H::playScrollBarDemoAction(layer, 0.5f, nullptr), 0.5f + c.seconds, 0.001f) << c.items;
        EXPECT_TRUE(layer->isScrollPaused()) << c.items;
        // The bar jumps to its far end within the call, then scrolls home. The absolute value
        // leaves the direction open.
        EXPECT_NEAR(std::fabs(layer->getPositionY() - home.y), c.items * 100.0f - 400.0f, 0.01f) << c.items;
        mark();
        stepTo(0.5f + c.seconds);
        EXPECT_EQ(layer->getPosition(), home) << c.items;
        // Scrolling is given back slightly after the bar is home, so the check allows another 0.2
        // s.
        stepTo(0.5f + c.seconds + 0.2f);
        EXPECT_FALSE(layer->isScrollPaused()) << c.items;
        layer->removeFromParent();
    }
}

TEST_F(ScrollBarDemoTest, AKeyIsDemonstratedOncePerRunANullKeyEveryTime) {
    // The calls run in order and share the map, so each row depends on those before it. A repeated
    // key is refused even after a different key or a null one came in between.
    struct Call {
        const char* key;
        bool demonstrated;
    } calls[] = {
        {"p005_camera_scroll", true}, {"p005_camera_scroll", false}, {nullptr, true},
        {nullptr, true},              {"p005_other", true},          {"p005_camera_scroll", false},
    };
    for (const Call& c : calls) {
        KivVScrollLayer* layer = bar(5);  // a bar of a later scene: the key is still known
        const Vec2 home(layer->getPositionX(), layer->getMinPosition());
        const float got = H::playScrollBarDemoAction(layer, 0.5f, c.key);
        // Five items take the minimum of 0.3 s, so a demonstration returns 0.5 + 0.3 = 0.8. A
        // refused one returns the bare delay and leaves the bar at home.
        EXPECT_NEAR(got, c.demonstrated ? 0.8f : 0.5f, 0.001f) << (c.key ? c.key : "null");
        EXPECT_EQ(layer->getPosition() == home, !c.demonstrated) << (c.key ? c.key : "null");
        layer->removeFromParent();
    }
    // Two keys were recorded, and the null calls left no entry. The size is checked before
    // operator[] is used, because that would insert a missing key.
    EXPECT_EQ(H::s_demoMap.size(), 2u);
    EXPECT_EQ(H::s_demoMap["p005_camera_scroll"], H::DEMOED_MARK);
}

}  // namespace
