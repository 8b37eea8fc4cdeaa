/*
 * Runs the finger, pinch and node-effect hints of HuxTipHelper on a live node tree and compares
 * opacity, position, running actions and sounds at chosen moments. Every test gets a fresh layer
 * in the scene from the fixture. A timed test starts a hint, calls mark() to set time zero, then
 * calls stepTo() with rising times counted from that mark, while stepFrames() advances by whole
 * frames. Checks placed directly after a start see the state before the first frame has stepped
 * the actions. The record of pinch hints already shown outlives a single test, so the fixture
 * clears it on both sides.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ToolkitTestSupport.h"
#include "engine/2d/Node.h"
#include "engine/base/Ref.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/graphics/KivSkeletonDataCache.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxTipHelper.h"
#include "widgets/Model.h"

using engine::Node;
using engine::Vec2;
using T = HuxTipHelper;

namespace {

// Repeat count for hints that must still be running when a test inspects, restarts or stops them,
// so their end can only come from that test.
constexpr unsigned int kUntilStopped = 4294967294u;

// Gives each test a finger picture, an empty pinch record and a layer at a known offset. The pinch
// skeleton is left to the tests that need it, through writePinchSkeleton().
class HuxTipHelperTest : public toolkittest::ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // The finger hints return nullptr without this picture, so it has to exist before a test
        // starts one.
        writePng(T::FINGER_FILE, 8, 8);
        T::clearFingerPinchTipsState();
        layer = KivLayer::create();
        layer->setContentSize(engine::Size(600, 400));
        // The offset makes world and layer coordinates differ, so a hint that takes a world point
        // has to convert it: world (300, 300) is (200, 200) in here.
        layer->setPosition(100, 100);
        scene()->addChild(layer);
    }
    void TearDown() override {
        // Cleared here as well as in SetUp, so a game number used by one test does not suppress
        // the pinch hint for code that runs later.
        T::clearFingerPinchTipsState();
        ToolkitTest::TearDown();
    }

    // The pinch skeleton with "aniTips" of 0.5 s and "aniTips2" of 0.25 s.
    void writePinchSkeleton() {
        // Has to run before the first pinch call of a test. The names must agree across the three
        // files: the atlas page names the picture, and the attachment "finger" in the JSON is
        // looked up as the atlas region "finger".
        writePng("game/skeleton/common/finger/finger.png", 16, 16);
        writeFile("game/skeleton/common/finger/finger.atlas",
                  "\nfinger.png\nsize: 16,16\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                  "finger\n  rotate: false\n  xy: 0, 0\n  size: 16, 16\n  orig: 16, 16\n  offset: 0, 0\n"
                  "  index: -1\n");
        writeFile("game/skeleton/common/finger/finger.json", R"({
  "skeleton": { "width": 16, "height": 16 },
  "bones": [ { "name": "root" } ],
  "slots": [ { "name": "finger", "bone": "root", "attachment": "finger" } ],
  "skins": { "default": { "finger": { "finger": { "width": 16, "height": 16 } } } },
  "animations": {
    "aniTips": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.5, "angle": 10 } ] } } },
    "aniTips2": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.25, "angle": 10 } ] } } }
  }
})");
    }

    // Counts direct children only, by adding each comparison as 0 or 1. Used to show that a
    // repeated call reused a child instead of adding another of the same name.
    int childrenNamed(Node* node, const std::string& name) {
        int n = 0;
        for (Node* child : node->getChildren()) n += child->getName() == name;
        return n;
    }

    // Set anew in SetUp and kept alive by the scene it was added to, so tests neither retain nor
    // release it.
    KivLayer* layer = nullptr;
};

// ---------------------------------------------------------------- the finger hints

TEST_F(HuxTipHelperTest, DragFingerIsANamedChildMadeOnceAndRestartedFromItsStart) {
    // The move time of 0 asks for one derived from the distance: 300 points at 250 a second is 1.2
    // s.
    KivSprite* finger = T::playFingerDragTip(layer, Vec2(0, 0), Vec2(300, 0), 0.5f, kUntilStopped, nullptr, 0, 1);
    ASSERT_NE(finger, nullptr);
    EXPECT_EQ(finger->getParent(), layer);
    EXPECT_EQ(finger->getName(), T::FINGER_DRAG_NAME);
    EXPECT_EQ(finger->getLocalZOrder(), T::FINGER_Z);
    EXPECT_EQ(finger->getAnchorPoint(), Vec2(0.3f, 1.0f));
    EXPECT_EQ(finger->getOpacity(), 0);
    EXPECT_EQ(finger->getUserTag(), 0.0f);
    // At 60 frames a second this is 1 s: the 0.5 s delay and the 0.1 s fade in are over and the
    // finger is partway through its 1.2 s move.
    stepFrames(60);
    EXPECT_NE(finger->getActionByTag(T::TAG_FINGER_DRAG), nullptr);
    EXPECT_NE(finger->getPosition(), Vec2(0, 0));

    // The second call comes in mid-move, so the same pointer, the start position and the zero
    // opacity together show that the running cycle was dropped and the finger rewound.
    EXPECT_EQ(T::playFingerDragTip(layer, Vec2(0, 0), Vec2(300, 0), 0.5f, 1, nullptr, 0, 1), finger);
    EXPECT_EQ(childrenNamed(layer, T::FINGER_DRAG_NAME), 1);
    EXPECT_EQ(finger->getPosition(), Vec2(0, 0));
    EXPECT_EQ(finger->getOpacity(), 0);
    EXPECT_EQ(finger->getActionByTag(T::TAG_FINGER_DRAG), nullptr);  // waits for its delay again
}

// A move time of 0 means distance / 250 with a ceiling of 1.5 s: 200 points give 0.8 s, while 500
// would give 2.0 s and are cut to 1.5 s. The finger turns by -90 degrees only when the vertical
// distance exceeds the horizontal one, up or down alike; equal distances, as in (100, 100), leave
// it upright.
TEST_F(HuxTipHelperTest, FingerMoveTimeAndTurn) {
    struct Case {
        const char* name;
        Vec2 from, to;
        float moveTime;
        float expectedTime;
        float rotation;
    } cases[] = {
        {"500 points: capped", Vec2(0, 0), Vec2(500, 0), 0, 1.5f, 0},
        {"200 points at 250 a second", Vec2(0, 0), Vec2(200, 0), 0, 0.8f, 0},
        {"given time", Vec2(0, 0), Vec2(200, 0), 0.5f, 0.5f, 0},
        {"mainly down", Vec2(0, 0), Vec2(10, -100), 0.5f, 0.5f, -90},
        {"mainly up", Vec2(0, 0), Vec2(-10, 100), 0.5f, 0.5f, -90},
        {"diagonal is not vertical", Vec2(0, 0), Vec2(100, 100), 0.5f, 0.5f, 0},
    };
    for (const Case& c : cases) {
        // Makes the next call build a new finger, so no rotation carries over between cases. It
        // also drops the previous finger, whose callback refers to the cycles counter of the
        // iteration that has ended, before any more frames are stepped.
        layer->removeAllChildren();
        int cycles = 0;
        KivSprite* finger =
            T::playFingerDragTip(layer, c.from, c.to, 0.2f, 1, [&] { ++cycles; }, c.moveTime, 0.5f);
        ASSERT_NE(finger, nullptr) << c.name;
        EXPECT_EQ(finger->getRotation(), c.rotation) << c.name;
        // The cycle starts the frame after the delay: call, 0.1 s fade in, then the move.
        mark();
        // Halfway through the move the finger must be at the midpoint, which pins down the move
        // time. For the 200 point case this is 0.2 + 1/60 + 0.1 + 0.4, about 0.72 s, at x = 100.
        stepTo(0.2f + 1.0f / 60.0f + 0.1f + c.expectedTime / 2);
        // The callback belongs to the start of a cycle, so it has already been called once
        // although the move is unfinished.
        EXPECT_EQ(cycles, 1) << c.name;
        EXPECT_NEAR(finger->getPositionX(), (c.from.x + c.to.x) / 2, 1.0f) << c.name;
        EXPECT_NEAR(finger->getPositionY(), (c.from.y + c.to.y) / 2, 1.0f) << c.name;
        EXPECT_EQ(finger->getOpacity(), 255) << c.name;
    }
}

// Guards against a delayed start that survives a restart. Each hint waits 1 s, so a second call
// after 0.5 s finds the first still pending; if that one were not cancelled, two cycles would move
// the same finger.
TEST_F(HuxTipHelperTest, AFingerHintStartedTwiceRunsOneCycle) {
    struct Case {
        const char* name;
        std::function<KivSprite*()> run;
        int tag;
    } cases[] = {
        {"drag",
         [this] { return T::playFingerDragTip(layer, Vec2(0, 0), Vec2(100, 0), 1, kUntilStopped, nullptr, 0, 1); },
         T::TAG_FINGER_DRAG},
        {"drag once",
         [this] { return T::playFingerDragOnceTip(layer, Vec2(0, 0), Vec2(100, 0), 1, kUntilStopped, nullptr, 0, 1); },
         T::TAG_FINGER_DRAG_ONCE},
        {"place", [this] { return T::playFingerPlaceTip(layer, Vec2(0, 0), Vec2(100, 0), 1, kUntilStopped, 0, 1); },
         T::TAG_FINGER_PLACE},
        {"point",
         [this] { return T::playFingerPointTip(layer, DirectionLeft, Vec2(300, 300), 1, 1, kUntilStopped); },
         T::TAG_FINGER_POINT},
    };
    for (const Case& c : cases) {
        KivSprite* finger = c.run();
        ASSERT_NE(finger, nullptr) << c.name;
        stepFrames(30);  // the first start still waits
        EXPECT_EQ(c.run(), finger) << c.name;
        // These 1.5 s go past the moment both starts would fall due, 0.5 s and 1 s after the
        // second call, so a leftover would show up by now.
        stepFrames(90);
        EXPECT_EQ(finger->getNumberOfRunningActionsByTag(c.tag), 1u) << c.name;
        // The count without a tag also catches a leftover delay action, which the tagged count
        // would miss.
        EXPECT_EQ(finger->getNumberOfRunningActions(), 1u) << c.name;
    }
}

// One cycle is a 0.1 s fade in, four moves of 0.5 s and a 0.1 s fade out. The moves therefore end
// at 0.6, 1.1, 1.6 and 2.1 s, alternating between x = 100 and x = 0.
TEST_F(HuxTipHelperTest, PlaceFingerGoesThereAndBackTwice) {
    KivSprite* finger = T::playFingerPlaceTip(layer, Vec2(0, 0), Vec2(100, 0), 0, 1, 0.5f, 0.3f);
    ASSERT_NE(finger, nullptr);
    mark();
    struct Sample {
        float t, x;
    } samples[] = {{0.1f, 0}, {0.6f, 100}, {1.1f, 0}, {1.6f, 100}, {2.1f, 0}};
    for (const Sample& s : samples) {
        // The extra frame allows for the cycle starting one frame after the call, even with a
        // delay of 0.
        stepTo(s.t + 1.0f / 60.0f);
        EXPECT_NEAR(finger->getPositionX(), s.x, 0.5f) << s.t;
    }
    // The last move ends at 2.1 s, and the fade out takes it to 2.2 s.
    stepTo(2.2f + 1.0f / 60.0f);
    EXPECT_EQ(finger->getOpacity(), 0);
    // Leaves room for the 0.3 passed as the last argument, after which a single repeat must have
    // ended without leaving an action behind.
    stepTo(2.6f);
    EXPECT_EQ(finger->getNumberOfRunningActions(), 0u);
}

// Each direction has its own rotation and its own offset from the target point. The direction
// number is part of the child's name, so fingers for several directions can stand on one layer
// together.
TEST_F(HuxTipHelperTest, PointFingerTurnsAndSitsBySide) {
    struct Case {
        _eDirection direction;
        float rotation;
        Vec2 offset;
    } cases[] = {
        {DirectionLeft, 90, Vec2(-16, 0)},  {DirectionRight, -90, Vec2(16, 0)}, {DirectionTop, 180, Vec2(0, 16)},
        {DirectionBottom, 0, Vec2(0, -16)}, {DirectionPoint, -135, Vec2(16, 16)},
    };
    const Vec2 world(300, 300);  // (200, 200) in the layer
    for (const Case& c : cases) {
        KivSprite* finger = T::playFingerPointTip(layer, c.direction, world, 0, 0.5f, 1);
        ASSERT_NE(finger, nullptr) << c.direction;
        EXPECT_EQ(finger->getName(), std::string(T::FINGER_POINT_NAME) + "_" + std::to_string(c.direction));
        EXPECT_EQ(finger->getLocalZOrder(), T::FINGER_POINT_Z);
        EXPECT_EQ(finger->getRotation(), c.rotation) << c.direction;
        EXPECT_EQ(finger->getPosition(), Vec2(200, 200) + c.offset) << c.direction;
        // The resting place is saved on the finger too, not just set as its current position.
        EXPECT_EQ(finger->getSavedPosition(), Vec2(200, 200) + c.offset) << c.direction;
        EXPECT_EQ(finger->getOpacity(), 0);
        // The poke reaches halfway to the point.
        mark();
        // One frame to start, 0.1 s of fade in, then 0.15 s of poke. For DirectionLeft the finger
        // goes from x = 184 to 192, half of its 16 point offset.
        stepTo(1.0f / 60.0f + 0.1f + 0.15f);
        EXPECT_NEAR(finger->getPositionX(), 200 + c.offset.x / 2, 0.01f) << c.direction;
        EXPECT_NEAR(finger->getPositionY(), 200 + c.offset.y / 2, 0.01f) << c.direction;
    }
    EXPECT_EQ(childrenNamed(layer, "finger_point_tip_4"), 1);
    // A direction value without a placement gives nullptr instead of a finger at some default
    // side.
    EXPECT_EQ(T::playFingerPointTip(layer, static_cast<_eDirection>(5), world, 0, 0, 1), nullptr);
}

// A stop ends the hint's actions and fades the finger, but leaves it on the layer, where the next
// start finds it by name. The touch hint fades in 0.15 s, the others in 0.2 s.
TEST_F(HuxTipHelperTest, StopsFadeTheFingerAndKeepItForTheNextHint) {
    struct Case {
        const char* name;
        std::function<KivSprite*()> run;
        std::function<void()> stop;
        float fade;
    } cases[] = {
        {"drag",
         [this] { return T::playFingerDragTip(layer, Vec2(0, 0), Vec2(100, 0), 0, kUntilStopped, nullptr, 0, 0); },
         [this] { T::stopFingerDragTip(layer); }, 0.2f},
        {"drag once",
         [this] { return T::playFingerDragOnceTip(layer, Vec2(0, 0), Vec2(100, 0), 0, kUntilStopped, nullptr, 0, 0); },
         [this] { T::stopFingerDragOnceTip(layer); }, 0.2f},
        {"place", [this] { return T::playFingerPlaceTip(layer, Vec2(0, 0), Vec2(100, 0), 0, kUntilStopped, 0, 0); },
         [this] { T::stopFingerPlaceTip(layer); }, 0.2f},
        {"point", [this] { return T::playFingerPointTip(layer, DirectionTop, Vec2(300, 300), 0, 0, kUntilStopped); },
         [this] { T::stopFingerPointTip(layer); }, 0.2f},
        {"touch", [this] { return T::playFingerTouchTip(layer, Vec2(50, 50), 1.0f); },
         [this] { T::stopFingerTouchTip(layer); }, 0.15f},
    };
    for (const Case& c : cases) {
        KivSprite* finger = c.run();
        ASSERT_NE(finger, nullptr) << c.name;
        stepFrames(12);
        // Forces full opacity, since the hints are at different points of their cycles after 12
        // frames. The fade then has a visible finger to hide, and the zero below is its doing.
        finger->setOpacity(255);
        c.stop();
        mark();
        stepTo(c.fade);
        EXPECT_EQ(finger->getOpacity(), 0) << c.name;
        EXPECT_EQ(finger->getNumberOfRunningActions(), 0u) << c.name;
        EXPECT_EQ(finger->getParent(), layer) << c.name;
        EXPECT_EQ(c.run(), finger) << c.name << ": reused";
    }
}

// Each stop has to accept a node that never had the hint, without creating a finger or starting a
// fade on it. The drag stop is also given a null node.
TEST_F(HuxTipHelperTest, StopsWithoutTheFingerDoNothing) {
    Node* plain = Node::create();
    scene()->addChild(plain);
    T::stopFingerDragTip(plain);
    T::stopFingerDragOnceTip(plain);
    T::stopFingerPlaceTip(plain);
    T::stopFingerPointTip(plain);
    T::stopFingerTouchTip(plain);
    T::stopPropertyTip(plain, true);
    T::stopFingerDragTip(nullptr);
    EXPECT_EQ(plain->getChildrenCount(), 0u);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

// stopFingerPointTip() covers the side directions but passes over DirectionPoint, so a corner
// finger keeps poking while a side finger on the same layer ends.
TEST_F(HuxTipHelperTest, PointStopLeavesTheUpperRightFinger) {
    KivSprite* side = T::playFingerPointTip(layer, DirectionRight, Vec2(300, 300), 0, 0, kUntilStopped);
    KivSprite* corner = T::playFingerPointTip(layer, DirectionPoint, Vec2(300, 300), 0, 0, kUntilStopped);
    stepFrames(10);
    T::stopFingerPointTip(layer);
    // 20 frames are about 0.33 s, longer than the 0.2 s fade, so the stop has finished its work on
    // the side finger.
    stepFrames(20);
    EXPECT_EQ(side->getActionByTag(T::TAG_FINGER_POINT), nullptr);
    EXPECT_NE(corner->getActionByTag(T::TAG_FINGER_POINT), nullptr);
}

// Unlike the delayed hints, this one is visible at its place as soon as the call returns. A second
// call moves the same finger and swaps both of its loops, blinking and sound, so the action count
// stays at 2.
TEST_F(HuxTipHelperTest, TouchFingerBlinksAndASecondCallReplacesTheBlinking) {
    KivSprite* finger = T::playFingerTouchTip(layer, Vec2(50, 60), 1.0f);
    ASSERT_NE(finger, nullptr);
    EXPECT_EQ(finger->getLocalZOrder(), T::FINGER_TOUCH_Z);
    EXPECT_EQ(finger->getOpacity(), 255);
    EXPECT_EQ(finger->getPosition(), Vec2(50, 60));
    stepFrames(30);
    EXPECT_EQ(T::playFingerTouchTip(layer, Vec2(70, 80), 1.0f), finger);
    EXPECT_EQ(finger->getPosition(), Vec2(70, 80));
    EXPECT_EQ(finger->getNumberOfRunningActions(), 2u) << "one blinking and one sound loop";
    // 4 blinks in 2 s, then hidden for the pause.
    mark();
    stepTo(2.5f);
    EXPECT_FALSE(finger->isVisible());
    EXPECT_EQ(childrenNamed(layer, T::FINGER_TOUCH_NAME), 1);
}

TEST_F(HuxTipHelperTest, TouchFingerSoundsAtOnceAndEveryTenSecondsUntilStopped) {
    // Nothing is heard until a frame has been stepped, because the sound waits for the action to
    // run.
    ASSERT_NE(T::playFingerTouchTip(layer, Vec2(50, 60), 1.0f), nullptr);
    EXPECT_EQ(played(), Keys{}) << "the sound is a step of the finger's actions";
    stepFrames(1);
    EXPECT_EQ(played(), Keys{"Common:026"}) << "at once";
    forgetSounds();
    ASSERT_NE(T::playFingerTouchTip(layer, Vec2(50, 60), 1.0f), nullptr);
    // Times from here on count from the second call, whose loop sounds right away and again at 10
    // s.
    mark();
    stepTo(0.1f);
    EXPECT_EQ(played(), Keys{"Common:026"}) << "a second call starts its own sound at once";
    forgetSounds();
    stepTo(9.9f);
    EXPECT_EQ(played(), Keys{}) << "and replaces the first call's loop";
    stepTo(10.1f);
    EXPECT_EQ(played(), Keys{"Common:026"}) << "10 s later";
    forgetSounds();
    T::stopFingerTouchTip(layer);
    // Without the stop, the 10 s loop would have sounded again at 20 s and 30 s, both inside this
    // wait.
    stepTo(30.5f);
    EXPECT_EQ(played(), Keys{}) << "the stop ends the sound too";
}

// The first cycle is silent and the second sounds, so with four cycles the sounds fall just after
// 2.4 s and 7.2 s. The sample at 10.0 s lies past the end of the tip at 9.6 s. With the sound
// turned off, the same times stay silent.
TEST_F(HuxTipHelperTest, BounceTipSoundsOnEverySecondCycle) {
    // A cycle lasts 3 x 0.3 s + 1.5 s = 2.4 s; its sound step comes first.
    struct Sample {
        float t;
        bool sound, sounded;
    } samples[] = {
        {0.1f, true, false}, {2.5f, true, true}, {4.9f, true, false}, {7.3f, true, true}, {10.0f, true, false},
        {0.1f, false, false}, {2.5f, false, false}, {7.3f, false, false},
    };
    // Starts as the opposite of the first sample, so that the loop sees a change at once and
    // starts the tip. It starts a second tip where the samples switch to no sound.
    bool sound = !samples[0].sound;
    for (const Sample& s : samples) {
        if (s.sound != sound) {
            sound = s.sound;
            T::playBounceTip(layer, 4, sound);
            // Restarts the clock, which is why the sample times can begin again at 0.1 s.
            mark();
        }
        // Clears the list before stepping, so each check sees just the sounds made since the
        // previous sample.
        forgetSounds();
        stepTo(s.t);
        EXPECT_EQ(played(), s.sounded ? Keys{"Common:001"} : Keys{}) << s.sound << " " << s.t;
    }
}

// The sound belongs to the end of the 0.5 s delay, not to the call: silent at 0.45 s, heard at
// 0.55 s.
TEST_F(HuxTipHelperTest, MoveInSoundsWhenTheSlideStarts) {
    // The slide ends at the saved position, so the properties are saved before the call moves the
    // layer.
    layer->saveCurrentProperties();
    T::playMoveinScaleSupenTip(layer, DirectionLeft, 0.5f);
    mark();
    stepTo(0.45f);
    EXPECT_EQ(played(), Keys{});
    stepTo(0.55f);
    EXPECT_EQ(played(), Keys{"Common:003"});
    forgetSounds();
    stepTo(3.0f);
    EXPECT_EQ(played(), Keys{}) << "once";
}

TEST_F(HuxTipHelperTest, AMissingFingerPictureGivesNoHint) {
    engine::FileUtils::getInstance()->removeFile(writablePath() + T::FINGER_FILE);
    // Drops remembered lookups as well, so that the deleted picture is not still found through an
    // earlier one.
    engine::FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_EQ(T::playFingerDragTip(layer, Vec2(0, 0), Vec2(1, 1), 0, 1, nullptr, 0, 0), nullptr);
    // The failed call must not leave an empty finger node behind on the layer.
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

// ---------------------------------------------------------------- pinch

TEST_F(HuxTipHelperTest, PinchShowsOncePerGameUntilTheRecordIsCleared) {
    writePinchSkeleton();
    KivSkeletonAnimation* pinch = T::playFingerPinchTip(7, layer, Vec2(40, 50), 0);
    ASSERT_NE(pinch, nullptr);
    EXPECT_EQ(pinch->getName(), T::FINGER_PINCH_NAME);
    EXPECT_EQ(pinch->getLocalZOrder(), T::FINGER_PINCH_Z);
    EXPECT_EQ(pinch->getPosition(), Vec2(40, 50));
    EXPECT_EQ(pinch->getOpacity(), 0);
    EXPECT_EQ(T::playFingerPinchTip(7, layer, Vec2(0, 0), 0), nullptr);
    EXPECT_NE(T::playFingerPinchTip(8, layer, Vec2(0, 0), 0), nullptr);  // another game
    T::clearFingerPinchTipsState();
    EXPECT_EQ(T::playFingerPinchTip(7, layer, Vec2(40, 50), 0), pinch);
    EXPECT_EQ(childrenNamed(layer, T::FINGER_PINCH_NAME), 1);
}

// The timeline is a 0.15 s fade in, four plays of 0.5 s and a 0.15 s fade out: fully visible from
// 0.15 s to 2.15 s and gone at 2.3 s, with no action left.
TEST_F(HuxTipHelperTest, PinchFadesInForFourPlaysOfItsAnimation) {
    writePinchSkeleton();
    KivSkeletonAnimation* pinch = T::playFingerPinchTip(3, layer, Vec2(40, 50), 0);
    ASSERT_NE(pinch, nullptr);
    mark();
    stepTo(0.15f);
    EXPECT_EQ(pinch->getOpacity(), 255);
    EXPECT_STREQ(pinch->getAnimationName(0), "aniTips");
    stepTo(0.15f + 4 * 0.5f);
    EXPECT_EQ(pinch->getOpacity(), 255);
    stepTo(0.15f + 4 * 0.5f + 0.15f);
    EXPECT_EQ(pinch->getOpacity(), 0);
    EXPECT_EQ(pinch->getNumberOfRunningActions(), 0u);
}

// When the parent is a Model the hint uses "aniTips2" six times: 0.15 + 6 x 0.25 = 1.65 s fully
// visible, then gone at 1.8 s. The type of the parent decides, as the plain layer below shows.
TEST_F(HuxTipHelperTest, PinchOnACharacterPlaysTheShortAnimationSixTimes) {
    writePinchSkeleton();
    // The heroine's skeleton, as small as a character can be.
    writePng("game/skeleton/p001/quenna.png", 8, 8);
    writeFile("game/skeleton/p001/quenna.atlas",
              "\nquenna.png\nsize: 8,8\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
              "body\n  rotate: false\n  xy: 0, 0\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n  index: -1\n");
    writeFile("game/skeleton/p001/quenna.json", R"({
  "skeleton": { "width": 8, "height": 8 },
  "bones": [ { "name": "root" } ],
  "slots": [ { "name": "body", "bone": "root", "attachment": "body" } ],
  "skins": { "default": { "body": { "body": { "width": 8, "height": 8 } } } },
  "animations": { "aniIdle": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 0 } ] } } } }
})");
    // Loads the skeleton from the files written above, so they must be in place first.
    Model* character = Model::create(nullptr, "quenna", false, false);
    ASSERT_NE(character, nullptr);
    scene()->addChild(character);
    KivSkeletonAnimation* pinch = T::playFingerPinchTip(4, character, Vec2(0, 300), 0);
    ASSERT_NE(pinch, nullptr);
    EXPECT_EQ(pinch->getParent(), character);
    mark();
    stepTo(0.15f);
    EXPECT_STREQ(pinch->getAnimationName(0), "aniTips2");
    stepTo(0.15f + 6 * 0.25f);
    EXPECT_EQ(pinch->getOpacity(), 255);
    stepTo(0.15f + 6 * 0.25f + 0.15f);
    EXPECT_EQ(pinch->getOpacity(), 0);

    // A plain node plays the long one four times.
    T::clearFingerPinchTipsState();
    KivSkeletonAnimation* plain = T::playFingerPinchTip(4, layer, Vec2(0, 0), 0);
    ASSERT_NE(plain, nullptr);
    mark();
    stepTo(0.15f);
    EXPECT_STREQ(plain->getAnimationName(0), "aniTips");
    // The cache outlives this test, so the tiny skeleton is taken out before another test can get
    // it under the same path.
    KivSkeletonDataCache::getInstance()->removeSkeletonData("game/skeleton/p001/quenna.json");
}

// ---------------------------------------------------------------- effects on the node itself

TEST_F(HuxTipHelperTest, BounceTipPulsesAroundTheSavedScale) {
    layer->setScale(2.0f);
    layer->saveCurrentProperties();
    T::playBounceTip(layer, 2, false);
    // Starting again replaces the first bounce; two at once would both drive the scale.
    T::playBounceTip(layer, 2, true);
    EXPECT_EQ(layer->getNumberOfRunningActionsByTag(T::TAG_BOUNCE), 1u);
    mark();
    struct Sample {
        float t, scale;
    } samples[] = {{0.15f, 2.2f}, {0.3f, 2.0f}, {0.75f, 2.2f}, {0.9f, 2.0f}, {2.55f, 2.2f}};
    for (const Sample& s : samples) {
        stepTo(s.t);
        EXPECT_NEAR(layer->getScaleX(), s.scale, 0.01f) << s.t;
    }
    // Two cycles of 2.4 s are over: the tag is free again and the scale is back at the saved
    // value.
    stepTo(4.8f);
    EXPECT_EQ(layer->getActionByTag(T::TAG_BOUNCE), nullptr);
    EXPECT_FLOAT_EQ(layer->getScaleX(), 2.0f);
    // Two cycles flip it twice, which brings it back to false.
    EXPECT_FALSE(T::s_bounceSoundToggle);  // flipped once per cycle
}

// The layer is shown at once with opacity 0 and waits out the delay. It then rises to 255 in 1.5 s
// and falls in another 1.5 s to 20, not to 0, so it stays faintly visible between repeats.
TEST_F(HuxTipHelperTest, RepeatFadeStartedTwiceRunsOneFade) {
    layer->setVisible(false);
    T::playRepeatFadeTip(layer, 1.0f);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(layer->getOpacity(), 0);
    stepFrames(30);  // the first start still waits
    T::playRepeatFadeTip(layer, 1.0f);
    mark();
    // The first start would have fallen due 0.5 s after the mark, so a second fade would be
    // counted by now.
    stepTo(1.0f + 1.0f / 60.0f);
    EXPECT_EQ(layer->getNumberOfRunningActionsByTag(T::TAG_REPEAT_FADE), 1u);
    stepTo(1.0f + 1.0f / 60.0f + 1.5f);
    EXPECT_EQ(layer->getOpacity(), 255);
    stepTo(1.0f + 1.0f / 60.0f + 3.0f);
    EXPECT_EQ(layer->getOpacity(), 20);
    EXPECT_EQ(layer->getNumberOfRunningActions(), 1u);
}

// The whole subtree is disabled while the layer moves in, and afterwards each node gets back its
// own earlier state. A blanket enable at the end would wrongly switch on the child that was off.
TEST_F(HuxTipHelperTest, MoveInGivesEachNodeItsOwnEnabledStateAndThenFloats) {
    layer->saveCurrentProperties();
    KivLayer* on = KivLayer::create();
    KivLayer* off = KivLayer::create();
    layer->addChild(on);
    layer->addChild(off);
    off->setEnabled(false, false);
    T::playMoveinScaleSupenTip(layer, DirectionLeft, 0.5f);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(layer->isEnabled());
    EXPECT_FALSE(on->isEnabled());
    mark();
    // The 0.5 s delay is followed by 0.5 s and 0.6 s of entrance. At 1.6 s the layer is in place
    // and usable, but the floating has not begun.
    stepTo(0.5f + 0.5f + 0.6f);
    EXPECT_EQ(layer->getPosition(), Vec2(100, 100));
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(layer->isEnabled());
    EXPECT_TRUE(on->isEnabled());
    EXPECT_FALSE(off->isEnabled());
    EXPECT_EQ(layer->getActionByTag(HuxActionHelper::TAG_SUSPEN), nullptr);
    // Floating begins 0.3 s after the entrance; the two extra frames allow for the steps that
    // start it.
    stepTo(0.5f + 0.5f + 0.6f + 0.3f + 2.0f / 60.0f);
    EXPECT_NE(layer->getActionByTag(HuxActionHelper::TAG_SUSPEN), nullptr);
}

TEST_F(HuxTipHelperTest, MoveInLeavesADisabledNodeDisabled) {
    layer->saveCurrentProperties();
    layer->setEnabled(false, true);
    T::playMoveinScaleSupenTip(layer, DirectionBottom, 0.0f);
    // 120 frames are 2 s, longer than the 1.1 s entrance without delay, so the restoring step has
    // run and must have kept the layer disabled.
    stepFrames(120);
    EXPECT_FALSE(layer->isEnabled());
    Node* plain = Node::create();
    scene()->addChild(plain);
    T::playMoveinScaleSupenTip(plain, DirectionBottom, 0.0f);
    // A plain engine node is passed over: the call returns without giving it any action.
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

// The ring and its clone pulse in turn. The clone is a sibling one z step above, reachable through
// the ring's user object, and only the ring carries the helper child named CIRCLE_ACTION_NAME.
TEST_F(HuxTipHelperTest, RippleClonesAPartnerRingAndStopRemovesIt) {
    KivSprite* ring = KivSprite::create(T::FINGER_FILE, true);
    ring->setPosition(30, 30);
    layer->addChild(ring, 4);
    T::playCircleTip(ring, 1.0f);
    auto* partner = dynamic_cast<KivSprite*>(ring->getUserObject());
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(partner->getParent(), layer);
    EXPECT_EQ(partner->getLocalZOrder(), 5);
    EXPECT_EQ(partner->getChildByName(T::CIRCLE_ACTION_NAME), nullptr);
    ASSERT_NE(ring->getChildByName(T::CIRCLE_ACTION_NAME), nullptr);
    EXPECT_FALSE(ring->isVisible());
    EXPECT_FLOAT_EQ(ring->getScaleX(), 1.3f);
    EXPECT_EQ(ring->getUserTag(), 0.0f);
    mark();
    // The 1 s delay and two starting frames come first, then 0.1 s and 1.2 s of pulse. The ring is
    // then down to a hundredth of its 1.3 starting scale, while the partner, 1 s behind, is still
    // in its own pulse.
    stepTo(1.0f + 2.0f / 60.0f + 0.1f + 1.2f);  // the sprite's pulse has shrunk it
    EXPECT_EQ(ring->getUserTag(), 1.0f);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_NEAR(ring->getScaleX(), 1.3f * 0.01f, 0.001f);
    EXPECT_TRUE(partner->isVisible());  // pulsed 1 s after it

    T::playCircleTip(ring, 0.5f);  // again: the same partner
    EXPECT_EQ(ring->getUserObject(), partner);
    EXPECT_EQ(childrenNamed(ring, T::CIRCLE_ACTION_NAME), 1);

    // The stop removes the partner from the layer and clears the user object, so this reference
    // keeps it valid for the getParent() check below.
    engine::RefGuard keep(partner);
    T::stopCircleTip(ring);
    EXPECT_EQ(ring->getChildByName(T::CIRCLE_ACTION_NAME), nullptr);
    EXPECT_EQ(ring->getUserObject(), nullptr);
    EXPECT_EQ(partner->getParent(), nullptr);
    // Only the clone is removed. The ring stays on the layer, hidden and with its saved opacity,
    // ready to be started again.
    EXPECT_EQ(ring->getParent(), layer);
    EXPECT_FALSE(ring->isVisible());
    EXPECT_EQ(ring->getOpacity(), ring->getSavedOpacity());
}

// Without animation the saved values are back when the call returns; with it they are reached
// after 0.2 s. In both cases the bounce ends.
TEST_F(HuxTipHelperTest, PropertyStopRestoresTheSavedValues) {
    for (bool animated : {false, true}) {
        layer->setPosition(100, 100);
        layer->setScale(1.5f);
        layer->setRotation(20);
        layer->setOpacity(180);
        // Has to come before the bounce and the displaced values below, since this snapshot is
        // what the stop returns to.
        layer->saveCurrentProperties();
        T::playBounceTip(layer, 3, false);
        layer->setPosition(0, 0);
        layer->setRotation(0);
        layer->setOpacity(0);
        T::stopPropertyTip(layer, animated);
        EXPECT_EQ(layer->getActionByTag(T::TAG_BOUNCE), nullptr);
        if (animated) {
            // Directly after an animated stop the layer has not moved yet; this separates it from
            // the immediate one.
            EXPECT_EQ(layer->getPosition(), Vec2(0, 0));
            mark();
            stepTo(0.2f);
        }
        EXPECT_EQ(layer->getPosition(), Vec2(100, 100)) << animated;
        EXPECT_FLOAT_EQ(layer->getScaleX(), 1.5f) << animated;
        EXPECT_FLOAT_EQ(layer->getRotation(), 20.0f) << animated;
        EXPECT_EQ(layer->getOpacity(), 180) << animated;
    }
}

}  // namespace
