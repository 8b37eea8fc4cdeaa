#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/timeline/AlphaFrame.h"
#include "engine/timeline/AnchorPointFrame.h"
#include "engine/timeline/ColorFrame.h"
#include "engine/timeline/EventFrame.h"
#include "engine/timeline/InnerActionFrame.h"
#include "engine/timeline/PositionFrame.h"
#include "engine/timeline/RotationSkewFrame.h"
#include "engine/timeline/ScaleFrame.h"
#include "engine/timeline/TextureFrame.h"
#include "engine/timeline/Timeline.h"
#include "engine/timeline/TimelineAction.h"
#include "engine/timeline/TimelineEasing.h"
#include "engine/timeline/TimelineTextureTarget.h"
#include "engine/timeline/VisibleFrame.h"
#include "engine/timeline/ZOrderFrame.h"
#include "tests/support/EngineTest.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::kFrame;

namespace {

constexpr int kTag = 7;

// Records the pictures a texture key frame hands it.
class PictureNode : public Node, public TimelineTextureTarget {
public:
    static PictureNode* create() {
        auto* n = new PictureNode();
        n->init();
        n->autorelease();
        return n;
    }
    void setTimelineTexture(const std::string& path) override { pictures.push_back(path); }
    std::vector<std::string> pictures;
};

template <class F>
F* keyed(F* frame, int index, bool tween = true, int easing = TimelineEasing::LINEAR) {
    frame->setFrameIndex(index);
    frame->setTween(tween);
    frame->setTweenType(easing);
    return frame;
}

PositionFrame* positionAt(int index, float x, float y, bool tween = true) {
    PositionFrame* f = keyed(PositionFrame::create(), index, tween);
    f->setPosition(Vec2(x, y));
    return f;
}

Timeline* timelineOf(int tag, std::initializer_list<Frame*> frames) {
    Timeline* t = Timeline::create();
    t->setActionTag(tag);
    for (Frame* f : frames) t->addFrame(f);
    return t;
}

// A root with one child carrying kTag, and an action of `frames` frames.
class TimelineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = Node::create();
        scene()->addChild(root);
        child = PictureNode::create();
        TimelineAction::setNodeActionTag(child, kTag);
        root->addChild(child);
        action = TimelineAction::create();
        action->retain();
        action->setDurationInFrames(60);
    }
    void TearDown() override {
        if (action) action->release();
        EngineTest::TearDown();
    }
    // Steps the action by hand, `frames` frames of 1/60 s.
    void stepAction(int frames, TimelineAction* a = nullptr) {
        for (int i = 0; i < frames; ++i) (a ? a : action)->step(kFrame);
    }

    Node* root = nullptr;
    PictureNode* child = nullptr;
    TimelineAction* action = nullptr;
};

struct KindCase {
    const char* name;
    std::function<Timeline*()> timeline;
    std::function<float(PictureNode*)> read;
    std::vector<std::pair<int, float>> expected;  // (frame, value)
};

TEST_F(TimelineTest, FrameValuesOfEachKindAtChosenFrames) {
    const std::vector<KindCase> cases = {
        {"position, linear",
         [] { return timelineOf(kTag, {positionAt(0, 0, 0), positionAt(30, 100, -50)}); },
         [](PictureNode* n) { return n->getPositionX(); },
         {{0, 0}, {15, 50}, {30, 100}, {45, 100}}},
        {"position y, linear",
         [] { return timelineOf(kTag, {positionAt(0, 0, 0), positionAt(30, 100, -50)}); },
         [](PictureNode* n) { return n->getPositionY(); },
         {{15, -25}}},
        {"position, tween off holds",
         [] { return timelineOf(kTag, {positionAt(0, 0, 0, false), positionAt(30, 100, 0)}); },
         [](PictureNode* n) { return n->getPositionX(); },
         {{0, 0}, {29, 0}, {30, 100}}},
        {"position before the first key frame holds it",
         [] { return timelineOf(kTag, {positionAt(10, 40, 0), positionAt(20, 80, 0)}); },
         [](PictureNode* n) { return n->getPositionX(); },
         {{5, 40}, {15, 60}}},
        {"scale, quad in",
         [] {
             ScaleFrame* a = keyed(ScaleFrame::create(), 0, true, TimelineEasing::QUAD_IN);
             ScaleFrame* b = keyed(ScaleFrame::create(), 30);
             b->setScaleX(3.0f);
             b->setScaleY(2.0f);
             return timelineOf(kTag, {a, b});
         },
         [](PictureNode* n) { return n->getScaleX(); },
         {{0, 1}, {15, 1.5f}, {30, 3}}},
        {"rotation skew, custom curve",
         [] {
             RotationSkewFrame* a = keyed(RotationSkewFrame::create(), 0, true, TimelineEasing::CUSTOM);
             a->setEasingParams({0, 0, 1.f / 3, 0, 2.f / 3, 1, 1, 1});
             RotationSkewFrame* b = keyed(RotationSkewFrame::create(), 40);
             b->setSkewX(90.0f);
             b->setSkewY(45.0f);
             return timelineOf(kTag, {a, b});
         },
         [](PictureNode* n) { return n->getRotationSkewX(); },
         {{10, 90 * 0.15625f}, {20, 45}, {40, 90}}},
        {"colour red channel",
         [] {
             ColorFrame* a = keyed(ColorFrame::create(), 0);
             a->setColor(Color3B(0, 0, 0));
             ColorFrame* b = keyed(ColorFrame::create(), 30);
             b->setColor(Color3B(200, 100, 50));
             return timelineOf(kTag, {a, b});
         },
         [](PictureNode* n) { return static_cast<float>(n->getColor().r); },
         {{0, 0}, {15, 100}, {30, 200}}},
        {"colour clamped when the curve overshoots",
         [] {
             ColorFrame* a = keyed(ColorFrame::create(), 0, true, TimelineEasing::BACK_IN);
             a->setColor(Color3B(10, 0, 0));
             ColorFrame* b = keyed(ColorFrame::create(), 30);
             b->setColor(Color3B(250, 0, 0));
             return timelineOf(kTag, {a, b});
         },
         [](PictureNode* n) { return static_cast<float>(n->getColor().r); },
         {{10, 0}}},
        {"alpha",
         [] {
             AlphaFrame* a = keyed(AlphaFrame::create(), 0);
             a->setAlpha(255);
             AlphaFrame* b = keyed(AlphaFrame::create(), 30);
             b->setAlpha(55);
             return timelineOf(kTag, {a, b});
         },
         [](PictureNode* n) { return static_cast<float>(n->getOpacity()); },
         {{0, 255}, {15, 155}, {30, 55}}},
        {"anchor point",
         [] {
             AnchorPointFrame* a = keyed(AnchorPointFrame::create(), 0);
             AnchorPointFrame* b = keyed(AnchorPointFrame::create(), 30);
             b->setAnchorPoint(Vec2(1.0f, 0.5f));
             return timelineOf(kTag, {a, b});
         },
         [](PictureNode* n) { return n->getAnchorPoint().x; },
         {{0, 0}, {15, 0.5f}, {30, 1}}},
        {"visible",
         [] {
             VisibleFrame* a = keyed(VisibleFrame::create(), 0);
             a->setVisible(false);
             VisibleFrame* b = keyed(VisibleFrame::create(), 30);
             return timelineOf(kTag, {a, b});
         },
         [](PictureNode* n) { return n->isVisible() ? 1.0f : 0.0f; },
         {{0, 0}, {29, 0}, {30, 1}}},
        {"z order is held, not tweened",
         [] {
             ZOrderFrame* a = keyed(ZOrderFrame::create(), 0);
             a->setZOrder(3);
             ZOrderFrame* b = keyed(ZOrderFrame::create(), 30);
             b->setZOrder(9);
             return timelineOf(kTag, {a, b});
         },
         [](PictureNode* n) { return static_cast<float>(n->getLocalZOrder()); },
         {{0, 3}, {15, 3}, {30, 9}}},
        {"texture picture handed to the node",
         [] {
             TextureFrame* a = keyed(TextureFrame::create(), 0);
             a->setTextureName("/pics/a.png");
             TextureFrame* b = keyed(TextureFrame::create(), 30);
             b->setTextureName("/pics/b.png");
             return timelineOf(kTag, {a, b});
         },
         [](PictureNode* n) {
             if (n->pictures.empty()) return 0.0f;
             return n->pictures.back() == "/pics/a.png" ? 1.0f : (n->pictures.back() == "/pics/b.png" ? 2.0f : -1.0f);
         },
         {{0, 1}, {15, 1}, {30, 2}}},
    };
    for (const KindCase& c : cases) {
        TimelineAction* a = TimelineAction::create();
        a->setDurationInFrames(60);
        a->addTimeline(c.timeline());
        a->startWithTarget(root);  // only started and paused: never in the action manager
        for (const auto& [frame, value] : c.expected) {
            a->gotoFrameAndPause(frame);
            EXPECT_NEAR(c.read(child), value, 1e-3f) << c.name << " at frame " << frame;
        }
        EXPECT_EQ(root->getNumberOfRunningActions(), 0u) << c.name;
    }
}

TEST_F(TimelineTest, PlayedValuesMatchFramesStepByStep) {
    action->addTimeline(timelineOf(kTag, {positionAt(0, 0, 0), positionAt(60, 60, 0)}));
    action->startWithTarget(root);
    action->gotoFrameAndPlay(0, false);
    stepAction(1);  // first step after the start: no time
    EXPECT_NEAR(child->getPositionX(), 0.0f, 1e-3f);
    stepAction(15);
    EXPECT_NEAR(child->getPositionX(), 15.0f, 1e-3f);
    EXPECT_EQ(action->getCurrentFrame(), 15);
}

TEST_F(TimelineTest, TimeSpeedScalesTheFramesPerStep) {
    action->addTimeline(timelineOf(kTag, {positionAt(0, 0, 0), positionAt(60, 60, 0)}));
    action->setTimeSpeed(2.0f);
    action->startWithTarget(root);
    action->gotoFrameAndPlay(0, false);
    stepAction(1 + 10);
    EXPECT_NEAR(child->getPositionX(), 20.0f, 1e-3f);
}

TEST_F(TimelineTest, SectionPlayWrapsWhenLooping) {
    action->addTimeline(timelineOf(kTag, {positionAt(0, 0, 0), positionAt(60, 60, 0)}));
    action->addSection({"walk", 10, 20});
    int ends = 0;
    action->setLastFrameCallFunc([&] { ++ends; });
    action->startWithTarget(root);
    ASSERT_TRUE(action->play("walk", true));
    EXPECT_NEAR(child->getPositionX(), 10.0f, 1e-3f);
    stepAction(1 + 9);
    EXPECT_NEAR(child->getPositionX(), 19.0f, 1e-3f);
    EXPECT_EQ(ends, 0);
    stepAction(1);  // reaches frame 20: the lap ends and starts again at 10
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(child->getPositionX(), 10.0f, 1e-3f);
    stepAction(3);
    EXPECT_NEAR(child->getPositionX(), 13.0f, 1e-3f);
    EXPECT_TRUE(action->isPlaying());
    EXPECT_FALSE(action->isDone());
    stepAction(100);
    EXPECT_FALSE(action->isDone());
    EXPECT_EQ(ends, 1 + 10);
}

TEST_F(TimelineTest, SectionPlayWithoutLoopStopsOnItsEndFrame) {
    action->addTimeline(timelineOf(kTag, {positionAt(0, 0, 0), positionAt(60, 60, 0)}));
    action->addSection({"walk", 10, 20});
    int ends = 0;
    action->setLastFrameCallFunc([&] {
        ++ends;
        EXPECT_FALSE(action->isPlaying());
    });
    action->startWithTarget(root);
    ASSERT_TRUE(action->play("walk", false));
    stepAction(1 + 9);
    EXPECT_FALSE(action->isDone());
    stepAction(1);
    EXPECT_NEAR(child->getPositionX(), 20.0f, 1e-3f);
    EXPECT_TRUE(action->isDone());
    stepAction(5);
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(child->getPositionX(), 20.0f, 1e-3f);
}

TEST_F(TimelineTest, UnknownSectionChangesNothing) {
    action->addTimeline(timelineOf(kTag, {positionAt(0, 0, 0), positionAt(60, 60, 0)}));
    action->startWithTarget(root);
    action->gotoFrameAndPause(30);
    EXPECT_FALSE(action->play("nothing", true));
    EXPECT_FALSE(action->isPlaying());
    EXPECT_NEAR(child->getPositionX(), 30.0f, 1e-3f);
}

TEST_F(TimelineTest, RunInTheActionManagerItIsRemovedAfterItsLastFrame) {
    action->addTimeline(timelineOf(kTag, {positionAt(0, 0, 0), positionAt(30, 30, 0)}));
    action->setTag(32);
    int ends = 0;
    action->setLastFrameCallFunc([&] { ++ends; });
    root->runAction(action);
    action->gotoFrameAndPlay(0, 30, false);
    stepFrames(30);
    EXPECT_NE(root->getActionByTag(32), nullptr);
    EXPECT_NEAR(child->getPositionX(), 29.0f, 1e-3f);
    stepFrames(1);
    EXPECT_NEAR(child->getPositionX(), 30.0f, 1e-3f);
    EXPECT_EQ(root->getActionByTag(32), nullptr);
    EXPECT_EQ(ends, 1);
}

TEST_F(TimelineTest, EventFramesCallTheCallbackWithTheirText) {
    EventFrame* hit = keyed(EventFrame::create(), 5, false);
    hit->setEvent("hit");
    EventFrame* bang = keyed(EventFrame::create(), 6, false);
    bang->setEvent("bang");
    action->addTimeline(timelineOf(kTag, {hit, bang}));
    std::vector<std::string> events;
    action->setFrameEventCallFunc([&](const std::string& event, EventFrame* frame) {
        events.push_back(event);
        EXPECT_EQ(frame->getNode(), child);
    });
    action->startWithTarget(root);

    action->gotoFrameAndPause(3);  // inside no event's frame
    EXPECT_TRUE(events.empty());
    action->gotoFrameAndPause(5);
    EXPECT_EQ(events, std::vector<std::string>({"hit"}));

    events.clear();
    action->gotoFrameAndPlay(0, false);
    action->step(kFrame);
    action->step(0.2f);  // 12 frames at once: both events are passed
    EXPECT_EQ(events, std::vector<std::string>({"hit", "bang"}));
    stepAction(10);
    EXPECT_EQ(events.size(), 2u);

    // Each lap of a loop passes them again.
    events.clear();
    action->gotoFrameAndPlay(0, 10, true);
    stepAction(1 + 10 + 10);
    EXPECT_EQ(events, std::vector<std::string>({"hit", "bang", "hit", "bang"}));
}

TEST_F(TimelineTest, CloneIsIndependent) {
    PositionFrame* first = positionAt(0, 0, 0);
    action->addTimeline(timelineOf(kTag, {first, positionAt(30, 30, 0)}));
    action->addSection({"walk", 0, 30});
    action->setTimeSpeed(0.5f);
    action->startWithTarget(root);

    TimelineAction* copy = action->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDurationInFrames(), 60);
    EXPECT_FLOAT_EQ(copy->getTimeSpeed(), 0.5f);
    ASSERT_TRUE(copy->hasSection("walk"));
    EXPECT_EQ(copy->getSection("walk").endIndex, 30);
    ASSERT_EQ(copy->getTimelines().size(), 1u);
    Timeline* copied = copy->getTimelines().at(0);
    EXPECT_NE(copied, action->getTimelines().at(0));
    EXPECT_EQ(copied->getActionTag(), kTag);
    EXPECT_EQ(copied->getNode(), nullptr);
    ASSERT_EQ(copied->getFrames().size(), 2u);
    EXPECT_NE(copied->getFrames().at(0), first);
    EXPECT_EQ(copied->getActionTimeline(), copy);

    // Changing the copy leaves the original alone, and the reverse.
    static_cast<PositionFrame*>(copied->getFrames().at(0))->setPosition(Vec2(500, 0));
    copy->addSection({"run", 1, 2});
    action->gotoFrameAndPause(0);
    EXPECT_NEAR(child->getPositionX(), 0.0f, 1e-3f);
    EXPECT_FALSE(action->hasSection("run"));

    // The copy binds on its own start, to another tree.
    Node* otherRoot = Node::create();
    Node* other = Node::create();
    TimelineAction::setNodeActionTag(other, kTag);
    otherRoot->addChild(other);
    copy->startWithTarget(otherRoot);
    copy->gotoFrameAndPause(0);
    EXPECT_NEAR(other->getPositionX(), 500.0f, 1e-3f);
    EXPECT_NEAR(child->getPositionX(), 0.0f, 1e-3f);
    EXPECT_EQ(action->getTimelines().at(0)->getNode(), child);
}

TEST_F(TimelineTest, PausedOnlyMasterShowsFrameWithoutTheActionManager) {
    action->addTimeline(timelineOf(kTag, {positionAt(0, 10, 20), positionAt(60, 70, 20)}));
    action->startWithTarget(root);
    action->gotoFrameAndPause(0);
    EXPECT_EQ(child->getPosition(), Vec2(10, 20));
    EXPECT_FALSE(action->isDone());
    EXPECT_EQ(root->getNumberOfRunningActions(), 0u);
    stepFrames(10);  // the engine does not move it
    EXPECT_EQ(child->getPosition(), Vec2(10, 20));
    action->gotoFrameAndPause(60);
    EXPECT_TRUE(action->isDone());  // paused at its end
}

TEST_F(TimelineTest, BindingFollowsTheUserDataTag) {
    Node* zero = Node::create();  // tag 0: never bound
    root->addChild(zero);
    Node* deep = Node::create();
    TimelineAction::setNodeActionTag(deep, 9);
    Node* holder = Node::create();
    holder->addChild(deep);
    root->addChild(holder);
    Node* later = Node::create();
    TimelineAction::setNodeActionTag(later, 9);
    root->addChild(later);
    EXPECT_EQ(TimelineAction::getNodeActionTag(deep), 9);

    Timeline* byNine = timelineOf(9, {positionAt(0, 5, 5)});
    Timeline* byZero = timelineOf(0, {positionAt(0, 7, 7)});
    action->addTimeline(byNine);
    action->addTimeline(byZero);
    action->startWithTarget(root);
    EXPECT_EQ(byNine->getNode(), later);  // visited last
    EXPECT_EQ(byZero->getNode(), nullptr);
    action->gotoFrameAndPause(0);
    EXPECT_EQ(zero->getPosition(), Vec2(0, 0));
}

TEST_F(TimelineTest, TimelineWithoutNodeHasNoEffect) {
    Timeline* lost = timelineOf(99, {positionAt(0, 0, 0), positionAt(30, 30, 0)});
    action->addTimeline(lost);
    action->addTimeline(timelineOf(kTag, {positionAt(0, 0, 0), positionAt(30, 30, 0)}));
    action->startWithTarget(root);
    EXPECT_EQ(lost->getNode(), nullptr);
    action->gotoFrameAndPlay(0, true);
    stepAction(1 + 15);
    EXPECT_NEAR(child->getPositionX(), 15.0f, 1e-3f);
    EXPECT_EQ(root->getPosition(), Vec2(0, 0));
}

TEST_F(TimelineTest, NodeDestroyedWhileItsTimelineRuns) {
    Timeline* t = timelineOf(kTag, {positionAt(0, 0, 0), positionAt(30, 30, 0)});
    action->addTimeline(t);
    root->runAction(action);
    action->gotoFrameAndPlay(0, true);
    stepFrames(5);
    EXPECT_EQ(t->getNode(), child);
    child->removeFromParent();  // the root held the only reference
    child = nullptr;
    EXPECT_EQ(t->getNode(), nullptr);
    stepFrames(40);
    action->gotoFrameAndPause(10);
    EXPECT_FALSE(action->isPlaying());
}

TEST_F(TimelineTest, CallbackMayStopAndReleaseTheAction) {
    action->addTimeline(timelineOf(kTag, {positionAt(0, 0, 0), positionAt(10, 10, 0)}));
    root->runAction(action);
    int ends = 0;
    action->setLastFrameCallFunc([this, &ends] {
        ++ends;
        root->stopAllActions();
        action->release();  // the last reference: the action lives on until the step returns
        action = nullptr;
    });
    action->gotoFrameAndPlay(0, 10, true);
    stepFrames(20);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(root->getNumberOfRunningActions(), 0u);
}

TEST_F(TimelineTest, CallbackMayJumpElsewhere) {
    action->addTimeline(timelineOf(kTag, {positionAt(0, 0, 0), positionAt(60, 60, 0)}));
    action->startWithTarget(root);
    action->setLastFrameCallFunc([this] { action->gotoFrameAndPause(40); });
    action->gotoFrameAndPlay(0, 10, true);
    stepAction(1 + 10);
    EXPECT_FALSE(action->isPlaying());
    EXPECT_NEAR(child->getPositionX(), 40.0f, 1e-3f);
}

TEST_F(TimelineTest, InnerActionFramePlaysTheNodesTimeline) {
    // The child's own animation: 0..40 with a section 0..30.
    TimelineAction* inner = TimelineAction::create();
    inner->setDurationInFrames(40);
    inner->addSection({"wave", 0, 30});
    inner->setTag(5);
    child->runAction(inner);

    InnerActionFrame* start = keyed(InnerActionFrame::create(), 50, false);
    start->setInnerActionTag(5);
    start->setInnerActionType(InnerActionFrame::LoopAction);
    start->setAnimationName("wave");
    InnerActionFrame* copy = start->clone();
    EXPECT_TRUE(copy->isEnterWithName());
    EXPECT_EQ(copy->getAnimationName(), "wave");
    action->addTimeline(timelineOf(kTag, {start}));
    action->startWithTarget(root);

    action->gotoFrameAndPause(20);  // not on the frame: nothing starts
    EXPECT_FALSE(inner->isPlaying());
    action->gotoFrameAndPlay(45, false);
    stepAction(1 + 5);
    // 10 outer frames are left after frame 50, so the inner play is cut to 0..10.
    EXPECT_TRUE(inner->isPlaying());
    EXPECT_TRUE(inner->isLoop());
    EXPECT_EQ(inner->getStartFrame(), 0);
    EXPECT_EQ(inner->getEndFrame(), 10);

    start->setInnerActionType(InnerActionFrame::SingleFrame);
    start->setSingleFrameIndex(7);
    action->gotoFrameAndPause(50);
    EXPECT_FALSE(inner->isPlaying());
    EXPECT_EQ(inner->getCurrentFrame(), 7);

    start->setInnerActionType(InnerActionFrame::NoLoopAction);
    start->setAnimationName(InnerActionFrame::AnimationAllName);
    action->setDurationInFrames(200);
    action->gotoFrameAndPause(50);
    EXPECT_FALSE(inner->isLoop());
    EXPECT_EQ(inner->getEndFrame(), 40);
}

TEST_F(TimelineTest, RemovedTimelineAndFramesStopAnimating) {
    Timeline* t = timelineOf(kTag, {positionAt(0, 0, 0), positionAt(30, 30, 0)});
    action->addTimeline(t);
    action->startWithTarget(root);
    action->removeTimeline(t);
    EXPECT_TRUE(action->getTimelineMap().empty());
    EXPECT_EQ(t->getActionTimeline(), nullptr);
    action->gotoFrameAndPause(30);
    EXPECT_EQ(child->getPosition(), Vec2(0, 0));

    Timeline* u = timelineOf(kTag, {positionAt(30, 30, 0), positionAt(0, 0, 0)});
    EXPECT_EQ(u->getFrames().at(0)->getFrameIndex(), 0);  // kept in frame order
    u->removeFrame(u->getFrames().at(1));
    action->addTimeline(u);
    action->startWithTarget(root);
    action->gotoFrameAndPause(30);
    EXPECT_EQ(child->getPosition(), Vec2(0, 0));
}

}  // namespace
