#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KivLayerJsonTestSupport.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/skeleton/Json.h"
#include "engine/timeline/EventFrame.h"
#include "engine/timeline/PositionFrame.h"
#include "engine/timeline/TextureFrame.h"
#include "engine/timeline/Timeline.h"
#include "engine/timeline/TimelineEasing.h"
#include "framework/nodes/KivActionTimeline.h"
#include "framework/nodes/KivInnerActionFrame.h"
#include "framework/nodes/KivSprite.h"

using engine::Node;
using engine::Vec2;
using engine::skeleton::Json;
using engine::skeleton::JsonPtr;
using layouttest::LayoutTest;
using layouttest::newerLayout;

namespace {

constexpr int kTag = KivLayerJson::ANIMATION_ACTION_TAG;

class KivActionTimelineTest : public LayoutTest {
protected:
    // Steps until the playhead of a timeline started outside a frame stands
    // on `frame` (its first step counts no time).
    void playTo(int frame) { stepFrames(frame + 1); }

    // A layout with one sprite "dot" (action tag 5) moving (0, 0) -> (60, 30) over frames 0-60,
    // section "go" 0-60 and "half" 0-30, at the given speed.
    KivLayerJson* dotLayout(const std::string& file, float speed = 1.0f) {
        const std::string animation =
            R"("Animation": {"Duration": 60, "Speed": )" + std::to_string(speed) +
            R"(, "Timelines": [{"ActionTag": 5, "Property": "Position", "Frames": [
                 {"FrameIndex": 0, "X": 0, "Y": 0}, {"FrameIndex": 60, "X": 60, "Y": 30}]}]},
               "AnimationList": [{"Name": "go", "StartIndex": 0, "EndIndex": 60},
                                 {"Name": "half", "StartIndex": 0, "EndIndex": 30}])";
        return loadText(file, newerLayout(R"({"ctype": "SpriteObjectData", "Name": "dot", "ActionTag": 5})",
                                          animation));
    }

    // The position key frames of the timeline of `tag` in a timeline action.
    static std::vector<Vec2> positions(KivActionTimeline* action, int tag) {
        std::vector<Vec2> out;
        for (engine::Timeline* t : action->getTimelines()) {
            if (t->getActionTag() != tag) continue;
            for (engine::Frame* f : t->getFrames()) {
                if (auto* p = dynamic_cast<engine::PositionFrame*>(f)) out.push_back(p->getPosition());
            }
        }
        return out;
    }

    static engine::Timeline* timelineOf(KivActionTimeline* action, int tag) {
        for (engine::Timeline* t : action->getTimelines()) {
            if (t->getActionTag() == tag) return t;
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(KivActionTimelineTest, LayoutWithoutDurationHasNoTimeline) {
    KivLayerJson* layout = load("kinds.json");
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->getActionTimeline(), nullptr);
    EXPECT_EQ(layout->playAllAnimation(false, false, nullptr, nullptr), nullptr);
    EXPECT_EQ(layout->playAnimation("x", false, false, nullptr, nullptr), nullptr);
    EXPECT_EQ(layout->playAnimationOnly("x", false, false, nullptr, nullptr), nullptr);
    EXPECT_EQ(layout->playAnimationFramesOnly("x", false, false, nullptr, nullptr), nullptr);
    EXPECT_EQ(layout->playAnimationRelative(layout, "x", false, false, nullptr), nullptr);
    EXPECT_FLOAT_EQ(layout->getAnimationDuration(""), 0.0f);
    EXPECT_EQ(layout->getNumberOfRunningActions(), 0u);
    // A content without "Animation" has none either.
    EXPECT_EQ(KivActionTimeline::createActionTimeline(nullptr), nullptr);
    JsonPtr noAnimation(Json::parse(R"({"AnimationList": []})"));
    EXPECT_EQ(KivActionTimeline::createActionTimeline(noAnimation.get()), nullptr);
}

TEST_F(KivActionTimelineTest, DurationsInSeconds) {
    KivLayerJson* layout = load("anim.json");
    ASSERT_NE(layout, nullptr);
    EXPECT_FLOAT_EQ(layout->getAnimationDuration(""), 2.0f);
    EXPECT_FLOAT_EQ(layout->getAnimationDuration(nullptr), 2.0f);
    EXPECT_FLOAT_EQ(layout->getAnimationDuration("middle"), 1.0f);
    EXPECT_FLOAT_EQ(layout->getAnimationDuration("intro"), 1.0f);
    EXPECT_FLOAT_EQ(layout->getAnimationDuration("nope"), 0.0f);
    KivLayerJson* slow = dotLayout("slow.json", 0.5f);
    ASSERT_NE(slow, nullptr);
    EXPECT_FLOAT_EQ(slow->getAnimationDuration("half"), 1.0f);
    EXPECT_FLOAT_EQ(slow->getAnimationDuration(""), 2.0f);
}

TEST_F(KivActionTimelineTest, MasterShowsFrameZeroAndIsNotRun) {
    KivLayerJson* layout = load("anim.json");
    ASSERT_NE(layout, nullptr);
    KivActionTimeline* master = layout->getActionTimeline();
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->getTag(), kTag);
    EXPECT_FALSE(master->isPlaying());
    EXPECT_EQ(layout->getNumberOfRunningActions(), 0u);
    // A "Scale" key frame without "X" scales x to 0.
    EXPECT_FLOAT_EQ(layout->getSubNode("scaler")->getScaleX(), 0.0f);
    EXPECT_FLOAT_EQ(layout->getSubNode("scaler")->getScaleY(), 2.0f);
    EXPECT_EQ(layout->getSubNode("stacked")->getLocalZOrder(), 5);
    // Tag 0 is never bound; a plain engine node is found through its user data.
    EXPECT_EQ(layout->getSubNode("untagged")->getPosition(), Vec2(1, 2));
    EXPECT_EQ(layout->getSubNode("plainLabel")->getPosition(), Vec2(70, 7));
    // A property that is not known makes a timeline without key frames.
    engine::Timeline* unknown = nullptr;
    for (engine::Timeline* t : master->getTimelines()) {
        if (t->getActionTag() == 21 && t->getFrames().empty()) unknown = t;
    }
    EXPECT_NE(unknown, nullptr);
}

TEST_F(KivActionTimelineTest, KeyFrameValuesAtChosenFrames) {
    KivLayerJson* layout = load("anim.json");
    ASSERT_NE(layout, nullptr);
    KivActionTimeline* clone = layout->playAnimation("intro", false, false, nullptr, nullptr);
    ASSERT_NE(clone, nullptr);
    const float curve = engine::TimelineEasing::bezierPoints({0, 0, 0, 1, 0, 1, 1, 1}, 0.5f);
    ASSERT_GT(curve, 0.6f);

    playTo(15);
    EXPECT_NEAR(layout->getSubNode("mover")->getPositionX(), 15.0f, 1e-3);
    EXPECT_NEAR(layout->getSubNode("mover")->getPositionY(), 7.5f, 1e-3);
    EXPECT_EQ(layout->getSubNode("mover")->getOpacity(), 205);
    EXPECT_FALSE(layout->getSubNode("blinker")->isVisible());

    stepFrames(15);  // frame 30
    Node* mover = layout->getSubNode("mover");
    EXPECT_NEAR(mover->getPositionX(), 30.0f, 1e-3);
    EXPECT_EQ(mover->getOpacity(), 155);
    EXPECT_EQ(layout->getSubNode("tinted")->getColor(), engine::Color3B(128, 128, 128));
    EXPECT_NEAR(layout->getSubNode("skewed")->getRotationSkewX(), 15.0f, 1e-3);
    EXPECT_NEAR(layout->getSubNode("skewed")->getRotationSkewY(), 30.0f, 1e-3);
    EXPECT_NEAR(layout->getSubNode("anchored")->getAnchorPoint().x, 0.5f, 1e-4);
    EXPECT_EQ(layout->getSubNode("stacked")->getLocalZOrder(), 5);
    EXPECT_NEAR(layout->getSubNode("eased")->getPositionX(), 60.0f * curve, 1e-2) << "custom Bezier easing";
    EXPECT_NEAR(layout->getSubNode("uneased")->getPositionX(), 30.0f, 1e-3) << "points count only with EasingData";

    stepFrames(30);  // frame 60, the end of the section
    EXPECT_EQ(mover->getPosition(), Vec2(60, 30));
    EXPECT_EQ(layout->getSubNode("stacked")->getLocalZOrder(), 50);
    EXPECT_EQ(layout->getSubNode("tinted")->getColor(), engine::Color3B(0, 0, 0));
}

TEST_F(KivActionTimelineTest, SectionPlayCallsBackAndEnds) {
    struct Case {
        const char* name;
        bool loop;
        int frames;
        int lastFrameCalls;
        size_t runningAfter;
    } cases[] = {
        {"first", false, 30, 1, 0},
        {"first", true, 32, 3, 1},
        {"", false, 200, 1, 0},
    };
    for (const Case& c : cases) {
        KivLayerJson* layout = load("anim.json");
        ASSERT_NE(layout, nullptr);
        int lastFrames = 0;
        int starts = 0;
        KivActionTimeline* started = nullptr;
        KivActionTimeline* clone = layout->playAnimation(
            c.name, false, c.loop, nullptr, [&](KivActionTimeline* t) {
                ++starts;
                started = t;
                // Before the first frame: bound and running on the layout, not playing yet.
                EXPECT_EQ(layout->getActionByTag(kTag), t);
                EXPECT_FALSE(t->isPlaying());
                t->setLastFrameCallFunc([&] { ++lastFrames; });
            });
        EXPECT_EQ(starts, *c.name ? 1 : 0) << "no start callback for the whole timeline";
        if (*c.name) {
            EXPECT_EQ(started, clone);
        }
        ASSERT_NE(clone, nullptr);
        EXPECT_NE(clone, layout->getActionTimeline());
        EXPECT_EQ(clone->getTag(), kTag);
        if (!*c.name) clone->setLastFrameCallFunc([&] { ++lastFrames; });
        stepFrames(c.frames);
        EXPECT_EQ(lastFrames, c.lastFrameCalls) << c.name << " loop " << c.loop;
        EXPECT_EQ(layout->getNumberOfRunningActionsByTag(kTag), c.runningAfter) << c.name << " loop " << c.loop;
        layout->stopAllAnimation();
        EXPECT_EQ(layout->getNumberOfRunningActionsByTag(kTag), 0u);
        layout->removeFromParentAndCleanup(true);
    }
}

TEST_F(KivActionTimelineTest, StopAllStopsEveryCloneOnTheLayoutOnly) {
    KivLayerJson* layout = load("anim.json");
    ASSERT_NE(layout, nullptr);
    KivSprite* outside = KivSprite::create();
    scene()->addChild(outside);
    layout->playAnimation("intro", false, true, nullptr, nullptr);
    layout->playAnimation("middle", false, true, nullptr, nullptr);
    KivActionTimeline* onTarget = layout->playAnimation("intro", false, true, outside, nullptr);
    ASSERT_NE(onTarget, nullptr);
    EXPECT_EQ(onTarget->getAnimationTarget(), outside);
    stepFrames(5);
    EXPECT_EQ(layout->getNumberOfRunningActionsByTag(kTag), 2u) << "two clones run side by side";
    EXPECT_EQ(outside->getNumberOfRunningActionsByTag(kTag), 1u);

    layout->stopAllAnimation();
    EXPECT_EQ(layout->getNumberOfRunningActionsByTag(kTag), 0u);
    EXPECT_EQ(outside->getNumberOfRunningActionsByTag(kTag), 1u);

    // Playing with stopOthers also stops the actions of the nodes the timeline animates.
    Node* mover = layout->getSubNode("mover");
    Node* untagged = layout->getSubNode("untagged");
    mover->runAction(engine::MoveBy::create(10, Vec2(1, 1)));
    untagged->runAction(engine::MoveBy::create(10, Vec2(1, 1)));
    layout->playAnimation("intro", false, false, nullptr, nullptr);
    layout->playAnimation("intro", true, false, nullptr, nullptr);
    EXPECT_EQ(layout->getNumberOfRunningActionsByTag(kTag), 1u);
    EXPECT_EQ(mover->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(untagged->getNumberOfRunningActions(), 1u);
}

TEST_F(KivActionTimelineTest, TargetedPlayAnimatesOnlyTheTarget) {
    KivLayerJson* layout = dotLayout("dot.json");
    ASSERT_NE(layout, nullptr);
    Node* dot = layout->getSubNode("dot");
    Node* target = Node::create();
    scene()->addChild(target);
    layout->playAnimation("go", false, false, target, nullptr);
    playTo(60);
    EXPECT_EQ(target->getPosition(), Vec2(60, 30));
    EXPECT_EQ(dot->getPosition(), Vec2::ZERO);
}

TEST_F(KivActionTimelineTest, RelativePlayMovesTheTargetFromWhereItStands) {
    KivLayerJson* layout = dotLayout("dot.json");
    ASSERT_NE(layout, nullptr);
    Node* target = Node::create();
    target->setPosition(Vec2(100, 100));
    scene()->addChild(target);
    KivActionTimeline* clone = layout->playAnimationRelative(target, "go", true, false, nullptr);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(target->getPosition(), Vec2(100, 100));
    playTo(60);
    EXPECT_EQ(target->getPosition(), Vec2(160, 130));
    // Again from there: the master's key frames were not moved.
    layout->playAnimationRelative(target, nullptr, true, false, nullptr);
    playTo(60);
    EXPECT_EQ(target->getPosition(), Vec2(220, 160));
    EXPECT_EQ(layout->getSubNode("dot")->getPosition(), Vec2::ZERO);
    EXPECT_EQ(layout->playAnimationRelative(nullptr, "go", true, false, nullptr), nullptr);
}

TEST_F(KivActionTimelineTest, PositionHelpersChangeTheCloneOnly) {
    KivLayerJson* layout = dotLayout("dot.json");
    ASSERT_NE(layout, nullptr);
    layout->getSubNode("dot")->setPosition(Vec2(9, 9));
    struct Case {
        const char* what;
        void (*change)(KivActionTimeline*);
        std::vector<Vec2> expected;
    } cases[] = {
        {"offset", [](KivActionTimeline* t) { t->setPositionFrameOffset(Vec2(10, 5)); }, {{10, 5}, {70, 35}}},
        {"offset by name", [](KivActionTimeline* t) { t->setPositionFrameOffset("dot", Vec2(1, 1)); },
         {{1, 1}, {61, 31}}},
        {"offset by another name", [](KivActionTimeline* t) { t->setPositionFrameOffset("other", Vec2(1, 1)); },
         {{0, 0}, {60, 30}}},
        {"last", [](KivActionTimeline* t) { t->setLastKeyframePosition(Vec2(7, 7)); }, {{0, 0}, {7, 7}}},
        {"index 0", [](KivActionTimeline* t) { t->setKeyframePosition(0, Vec2(3, 3)); }, {{3, 3}, {60, 30}}},
        {"index 5", [](KivActionTimeline* t) { t->setKeyframePosition(5, Vec2(3, 3)); }, {{0, 0}, {60, 30}}},
        {"first from the node", [](KivActionTimeline* t) { t->setFirstKeyframePosition(); }, {{9, 9}, {60, 30}}},
    };
    for (const Case& c : cases) {
        std::vector<Vec2> seen;
        layout->playAnimationOnly("go", true, false, nullptr, [&](KivActionTimeline* t) {
            c.change(t);
            seen = positions(t, 5);
        });
        EXPECT_EQ(seen, c.expected) << c.what;
        EXPECT_EQ(positions(layout->getActionTimeline(), 5), (std::vector<Vec2>{{0, 0}, {60, 30}})) << c.what;
        layout->stopAllAnimation();
        layout->getSubNode("dot")->setPosition(Vec2(9, 9));
    }
}

TEST_F(KivActionTimelineTest, SectionOnlyPlaysKeepTheSectionsTimelines) {
    KivLayerJson* layout = load("anim.json");
    ASSERT_NE(layout, nullptr);
    // Section "first" covers frames 0-10: tag 23 has key frames at 20 and 40, tag 24 at 5 and 30.
    KivActionTimeline* only = layout->playAnimationOnly("first", false, false, nullptr, nullptr);
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(timelineOf(only, 23), nullptr);
    ASSERT_NE(timelineOf(only, 24), nullptr);
    EXPECT_EQ(timelineOf(only, 24)->getFrames().size(), 2u);
    EXPECT_NE(timelineOf(only, 21), nullptr);

    KivActionTimeline* cut = layout->playAnimationFramesOnly("first", false, false, nullptr, nullptr);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(timelineOf(cut, 23), nullptr);
    ASSERT_NE(timelineOf(cut, 24), nullptr);
    ASSERT_EQ(timelineOf(cut, 24)->getFrames().size(), 1u);
    EXPECT_EQ(timelineOf(cut, 24)->getFrames().at(0)->getFrameIndex(), 5);
    // A timeline without key frames stays.
    bool emptyKept = false;
    for (engine::Timeline* t : cut->getTimelines()) emptyKept = emptyKept || t->getFrames().empty();
    EXPECT_TRUE(emptyKept);
    EXPECT_NE(timelineOf(layout->getActionTimeline(), 23), nullptr) << "the master keeps everything";

    // An unknown section removes nothing.
    KivActionTimeline* unknown = layout->playAnimationFramesOnly("nope", false, false, nullptr, nullptr);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->getTimelines().size(), layout->getActionTimeline()->getTimelines().size());
}

TEST_F(KivActionTimelineTest, CloneCopiesFramesAndSectionsButNoTarget) {
    KivLayerJson* layout = load("anim.json");
    ASSERT_NE(layout, nullptr);
    KivActionTimeline* master = layout->getActionTimeline();
    Node* target = Node::create();
    master->setAnimationTarget(target);
    KivActionTimeline* copy = master->clone();
    master->setAnimationTarget(nullptr);
    EXPECT_EQ(copy->getAnimationTarget(), nullptr);
    EXPECT_EQ(copy->getDurationInFrames(), 120);
    EXPECT_FLOAT_EQ(copy->getTimeSpeed(), 1.0f);
    EXPECT_EQ(copy->getSections().size(), 3u);
    EXPECT_EQ(copy->getTimelines().size(), master->getTimelines().size());
    for (engine::Timeline* t : copy->getTimelines()) {
        EXPECT_EQ(t->getNode(), nullptr);
        EXPECT_EQ(t->getActionTimeline(), copy);
    }
    EXPECT_EQ(timelineOf(copy, 21)->getFrames().size(), 3u);
}

TEST_F(KivActionTimelineTest, FrameEventsAndPictures) {
    auto* blue = engine::TextureCache::getInstance()->addImage("pics/blue.png");
    ASSERT_NE(blue, nullptr);
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::createWithTexture(blue, engine::Rect(0, 0, 30, 30)), "frame_blue");
    KivLayerJson* layout = load("anim.json");
    ASSERT_NE(layout, nullptr);
    auto* pictured = dynamic_cast<engine::Sprite*>(layout->getSubNode("pictured"));
    ASSERT_NE(pictured, nullptr);
    ASSERT_NE(pictured->getTexture(), nullptr);
    EXPECT_EQ(pictured->getTexture()->getPath(), engine::FileUtils::getInstance()->fullPathForFilename("pics/red.png"));

    std::vector<std::string> events;
    std::vector<Node*> eventNodes;
    layout->playAnimation("middle", false, false, nullptr, [&](KivActionTimeline* t) {
        t->setFrameEventCallFunc([&](const std::string& e, engine::EventFrame* f) {
            events.push_back(e);
            eventNodes.push_back(f->getNode());
        });
    });
    playTo(60);
    EXPECT_EQ(events, std::vector<std::string>{"boom"});
    EXPECT_EQ(eventNodes, std::vector<Node*>{layout->getSubNode("events")});
    EXPECT_TRUE(pictured->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("frame_blue")))
        << "a picture that is not \"Normal\" is a sprite-frame name";
}

TEST_F(KivActionTimelineTest, DestroyedNodesAreLeftAlone) {
    KivLayerJson* layout = load("anim.json");
    ASSERT_NE(layout, nullptr);
    layout->playAnimation("intro", false, false, nullptr, nullptr);
    stepFrames(5);
    layout->getSubNode("mover")->removeFromParentAndCleanup(true);
    engine::AutoreleasePool::getInstance()->clear();
    ASSERT_EQ(layout->getSubNode("mover"), nullptr);
    playTo(30);
    EXPECT_NEAR(layout->getSubNode("skewed")->getRotationSkewX(), 17.0f, 0.6f);
    // A new play binds only the nodes that are left.
    layout->playAnimation("intro", true, false, nullptr, nullptr);
    playTo(60);
    EXPECT_EQ(layout->getNumberOfRunningActionsByTag(kTag), 0u);
}

// ---------------------------------------------------------------- nested layouts

namespace {

// An outer layout of 60 frames whose nested layout (action tag 40) gets an
// inner-action key frame at frame 50 with these keys; the nested file has a
// sprite "dot" moving x 0 -> 60 over its 60 frames and a section "part" 0-30.
std::string outerWithInnerAction(const std::string& frameKeys) {
    return newerLayout(
        R"({"ctype": "ProjectNodeObjectData", "Name": "child", "ActionTag": 40,
            "FileData": {"Type": "Normal", "Path": "inner_anim.json", "Plist": ""}})",
        R"("Animation": {"Duration": 60, "Speed": 1.0, "Timelines": [
             {"ActionTag": 40, "Property": "ActionValue", "Frames": [{"FrameIndex": 50, "Tween": false, )" +
            frameKeys + R"(}]}]},
           "AnimationList": [])");
}

}  // namespace

TEST_F(KivActionTimelineTest, InnerActionPlaysTheNestedTimelineWithinTheOuterOne) {
    writeText("inner_anim.json",
              newerLayout(R"({"ctype": "SpriteObjectData", "Name": "dot", "ActionTag": 41})",
                          R"("Animation": {"Duration": 60, "Speed": 1.0, "Timelines": [
                               {"ActionTag": 41, "Property": "Position", "Frames": [
                                 {"FrameIndex": 0, "X": 0, "Y": 0}, {"FrameIndex": 60, "X": 60, "Y": 0}]}]},
                             "AnimationList": [{"Name": "part", "StartIndex": 0, "EndIndex": 30}])"));
    struct Case {
        const char* what;
        const char* keys;
        float dotX;
        size_t innerRunning;
    } cases[] = {
        // Named section 0-30 started at outer frame 50 of 60: cut to frames 0-10.
        {"once, section", R"("InnerActionType": "NoLoopAction", "CurrentAniamtionName": "part")", 10.0f, 0},
        {"once, all", R"("InnerActionType": "NoLoopAction")", 10.0f, 0},
        {"once, unknown name keeps 0-0", R"("InnerActionType": "NoLoopAction", "CurrentAniamtionName": "x")", 0.0f,
         0},
        {"single frame", R"("InnerActionType": "SingleFrame", "SingleFrameIndex": 20)", 20.0f, 1},
    };
    int i = 0;
    for (const Case& c : cases) {
        KivLayerJson* outer = loadText("outer" + std::to_string(i++) + ".json", outerWithInnerAction(c.keys));
        ASSERT_NE(outer, nullptr) << c.what;
        KivLayerJson* child = outer->getSubLayerJson("child");
        ASSERT_NE(child, nullptr);
        Node* dot = child->getSubNode("dot");
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(child->getNumberOfRunningActions(), 0u) << c.what;
        outer->playAllAnimation(false, false, nullptr, nullptr);
        stepFrames(49);
        EXPECT_EQ(child->getNumberOfRunningActions(), 0u) << c.what << ": not before frame 50";
        stepFrames(60);
        EXPECT_NEAR(dot->getPositionX(), c.dotX, 1e-3) << c.what;
        EXPECT_EQ(child->getNumberOfRunningActions(), c.innerRunning) << c.what;
        outer->removeFromParentAndCleanup(true);
    }
}

TEST_F(KivActionTimelineTest, LoopingInnerActionRunsOneCloneAtATime) {
    writeText("inner_anim.json",
              newerLayout(R"({"ctype": "SpriteObjectData", "Name": "dot", "ActionTag": 41})",
                          R"("Animation": {"Duration": 60, "Speed": 1.0, "Timelines": [
                               {"ActionTag": 41, "Property": "Position", "Frames": [
                                 {"FrameIndex": 0, "X": 0, "Y": 0}, {"FrameIndex": 60, "X": 60, "Y": 0}]}]},
                             "AnimationList": [])"));
    KivLayerJson* outer = loadText("outer.json", outerWithInnerAction(R"("InnerActionType": "LoopAction")"));
    ASSERT_NE(outer, nullptr);
    KivLayerJson* child = outer->getSubLayerJson("child");
    ASSERT_NE(child, nullptr);
    Node* dot = child->getSubNode("dot");
    ASSERT_NE(dot, nullptr);
    outer->playAllAnimation(false, true, nullptr, nullptr);
    float maxX = 0.0f;
    for (int f = 0; f < 250; ++f) {
        stepFrames(1);
        maxX = std::max(maxX, dot->getPositionX());
        EXPECT_LE(child->getNumberOfRunningActions(), 1u) << "frame " << f;
    }
    EXPECT_EQ(child->getNumberOfRunningActions(), 1u);
    EXPECT_LE(maxX, 10.0f + 1e-3) << "the inner loop is cut to the outer frames left";
    EXPECT_GT(maxX, 5.0f);
}

TEST_F(KivActionTimelineTest, InnerActionFrameReadAndClone) {
    JsonPtr json(Json::parse(R"({"FrameIndex": 7, "InnerActionType": "LoopAction", "SingleFrameIndex": 3})"));
    auto* frame = dynamic_cast<KivInnerActionFrame*>(KivActionTimeline::readInnerActionFrame(json.get()));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getInnerActionType(), engine::InnerActionFrame::LoopAction);
    EXPECT_EQ(frame->getSingleFrameIndex(), 3);
    EXPECT_TRUE(frame->isEnterWithName());
    EXPECT_EQ(frame->getAnimationName(), "-- ALL --");

    struct Case {
        const char* type;
        engine::InnerActionFrame::InnerActionType expected;
    } types[] = {
        {"NoLoopAction", engine::InnerActionFrame::NoLoopAction},
        {"SingleFrame", engine::InnerActionFrame::SingleFrame},
        {"", engine::InnerActionFrame::SingleFrame},
    };
    for (const Case& c : types) {
        JsonPtr j(Json::parse(std::string(R"({"InnerActionType": ")") + c.type + "\"}"));
        auto* f = dynamic_cast<KivInnerActionFrame*>(KivActionTimeline::readInnerActionFrame(j.get()));
        EXPECT_EQ(f->getInnerActionType(), c.expected) << c.type;
    }

    frame->setFrameIndex(7);
    frame->setTween(false);
    KivInnerActionFrame* copy = frame->clone();
    EXPECT_EQ(copy->getFrameIndex(), 7);
    EXPECT_FALSE(copy->isTween());
    EXPECT_EQ(copy->getAnimationName(), "-- ALL --");
    EXPECT_TRUE(copy->isEnterWithName());

    KivInnerActionFrame* byRange = KivInnerActionFrame::create();
    byRange->setStartFrameIndex(4);
    byRange->setEndFrameIndex(9);
    KivInnerActionFrame* rangeCopy = byRange->clone();
    EXPECT_FALSE(rangeCopy->isEnterWithName());
    EXPECT_EQ(rangeCopy->getStartFrameIndex(), 4);
    EXPECT_EQ(rangeCopy->getEndFrameIndex(), 9);
}

TEST_F(KivActionTimelineTest, KeyFrameReaders) {
    JsonPtr json(Json::parse(R"({"TextureFile": {"Type": "Normal", "Path": "pics/red.png", "Plist": "p"}})"));
    auto* normal = dynamic_cast<engine::TextureFrame*>(KivActionTimeline::readTextureFrame(json.get()));
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->getTextureName(), engine::FileUtils::getInstance()->fullPathForFilename("pics/red.png"));
    JsonPtr sheet(Json::parse(R"({"TextureFile": {"Type": "MarkedSubImage", "Path": "x.png", "Plist": "p.plist"}})"));
    EXPECT_EQ(dynamic_cast<engine::TextureFrame*>(KivActionTimeline::readTextureFrame(sheet.get()))->getTextureName(),
              "p.plist");
    JsonPtr none(Json::parse(R"({})"));
    EXPECT_EQ(dynamic_cast<engine::TextureFrame*>(KivActionTimeline::readTextureFrame(none.get()))->getTextureName(),
              "");

    // Easing type and points; points without easing data are ignored.
    KivActionTimeline* action = KivActionTimeline::create();
    JsonPtr timeline(Json::parse(R"({"ActionTag": 3, "Property": "Position", "Frames": [
        {"FrameIndex": 4, "Tween": false, "X": 1.239, "EasingData": {"Type": 5}, "Points": [{"X": 0.1, "Y": 0.2}]},
        {"FrameIndex": 9, "Points": [{"X": 0.5, "Y": 0.5}]}]})"));
    engine::Timeline* t = action->readTimeline(timeline.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getActionTag(), 3);
    ASSERT_EQ(t->getFrames().size(), 2u);
    engine::Frame* first = t->getFrames().at(0);
    EXPECT_EQ(first->getFrameIndex(), 4);
    EXPECT_FALSE(first->isTween());
    EXPECT_EQ(first->getTweenType(), 5);
    EXPECT_EQ(first->getEasingParams(), (std::vector<float>{0.1f, 0.2f}));
    EXPECT_EQ(dynamic_cast<engine::PositionFrame*>(first)->getPosition(), Vec2(1.23f, 0));
    engine::Frame* second = t->getFrames().at(1);
    EXPECT_TRUE(second->isTween());
    EXPECT_EQ(second->getTweenType(), 0);
    EXPECT_TRUE(second->getEasingParams().empty());
}
