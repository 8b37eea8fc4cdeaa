/*
 * Checks the actions that run over a duration: their values on the way and at the end, their
 * timing in frames, and how they reverse, clone and combine. Most value checks are rows of one
 * table, run by a single parameterized test; the other tests cover what a row cannot express, such
 * as two actions on one node. The timing rests on one rule: the first tick after an action is run
 * counts no time, so start() spends that frame and step(s) then means s seconds into the action.
 * Actions are autoreleased, so one that has to wait across a frame before it is run must be held
 * with keep().
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionProgress.h"
#include "engine/actions/ActionTween.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"

using namespace engine;
using actiontest::ActionTest;
using actiontest::TestNode;

namespace {

// One row of the table. The action is made by a function and not stored, so it is created inside
// the test that runs it, after setup has put the node in its starting state. The test assumes a
// duration of 1 s, so a row with another duration would fail its frame counts.
struct IntervalCase {
    const char* name;
    std::function<void(TestNode*)> setup;  // the node's state before the action
    std::function<FiniteTimeAction*()> make;
    // Reduces the node's state to one float, so that positions, colours, opacity and visibility (0
    // or 1) share the same comparison.
    std::function<float(TestNode*)> probe;
    float at;        // seconds into the 1 s action
    float expectAt;  // probe at `at`
    float expectEnd;
};

float posX(TestNode* n) { return n->getPosition().x; }
float posY(TestNode* n) { return n->getPosition().y; }
void none(TestNode*) {}

// The rows live in a static inside the function, so they are built on the first call, which comes
// from the suite's instantiation below, and do not depend on the order in which globals are
// initialized.
const std::vector<IntervalCase>& intervalCases() {
    // The RotateTo rows fix how the turn is measured: the start is shifted by whole turns and the
    // end stays as given. From 350 to 10 the path runs from -10, so halfway is 0; from 10 to 300
    // it runs from 370 down, so halfway is 335. Colour bytes are rounded: TintTo takes green from
    // 255 to 100, and 177.5 reads as 178. BezierTo takes absolute points, BezierBy offsets:
    // halfway the curve has 0.75 of the control points' height, so 0.75 * 40 plus the start of 5
    // gives 35.
    static const std::vector<IntervalCase> cases = {
        {"MoveTo", none, [] { return MoveTo::create(1, Vec2(100, 50)); }, posX, 0.5f, 50, 100},
        {"MoveToY", none, [] { return MoveTo::create(1, Vec2(100, 50)); }, posY, 0.25f, 12.5f, 50},
        {"MoveBy", [](TestNode* n) { n->setPosition(10, 10); }, [] { return MoveBy::create(1, Vec2(40, -20)); },
         posY, 0.5f, 0, -10},
        {"ScaleToUniform", none, [] { return ScaleTo::create(1, 3); }, [](TestNode* n) { return n->getScaleY(); },
         0.5f, 2, 3},
        {"ScaleToXY", none, [] { return ScaleTo::create(1, 2, 4); }, [](TestNode* n) { return n->getScaleY(); },
         0.5f, 2.5f, 4},
        {"ScaleBy", [](TestNode* n) { n->setScale(3); }, [] { return ScaleBy::create(1, 2); },
         [](TestNode* n) { return n->getScaleX(); }, 0.5f, 4.5f, 6},
        {"RotateTo", none, [] { return RotateTo::create(1, 90); }, [](TestNode* n) { return n->getRotation(); },
         0.5f, 45, 90},
        // 350 -> 10 turns +20 through 360 and ends on exactly 10.
        {"RotateToShortestWay", [](TestNode* n) { n->setRotation(350); }, [] { return RotateTo::create(1, 10); },
         [](TestNode* n) { return n->getRotation(); }, 0.5f, 0, 10},
        {"RotateToBackwards", [](TestNode* n) { n->setRotation(10); }, [] { return RotateTo::create(1, 300); },
         [](TestNode* n) { return n->getRotation(); }, 0.5f, 335, 300},
        // A whole number of turns away is no turn at all.
        {"RotateToFullTurns", none, [] { return RotateTo::create(1, 1080); },
         [](TestNode* n) { return n->getRotation(); }, 0.5f, 1080, 1080},
        {"RotateToSkewY", none, [] { return RotateTo::create(1, 0, 60); },
         [](TestNode* n) { return n->getRotationSkewY(); }, 0.5f, 30, 60},
        {"RotateBy", [](TestNode* n) { n->setRotation(30); }, [] { return RotateBy::create(1, 720); },
         [](TestNode* n) { return n->getRotation(); }, 0.5f, 390, 750},
        {"FadeTo", none, [] { return FadeTo::create(1, 55); }, [](TestNode* n) { return float(n->getOpacity()); },
         0.5f, 155, 55},
        {"FadeInFromCurrent", [](TestNode* n) { n->setOpacity(153); }, [] { return FadeIn::create(1); },
         [](TestNode* n) { return float(n->getOpacity()); }, 0.5f, 204, 255},
        {"FadeOut", [](TestNode* n) { n->setOpacity(200); }, [] { return FadeOut::create(1); },
         [](TestNode* n) { return float(n->getOpacity()); }, 0.5f, 100, 0},
        {"TintTo", none, [] { return TintTo::create(1, 0, 100, 255); },
         [](TestNode* n) { return float(n->getColor().g); }, 0.5f, 178, 100},
        {"TintByDown", [](TestNode* n) { n->setColor(Color3B(200, 200, 200)); },
         [] { return TintBy::create(1, -100, 0, 50); }, [](TestNode* n) { return float(n->getColor().r); }, 0.5f, 150,
         100},
        {"TintByClamps", [](TestNode* n) { n->setColor(Color3B(250, 250, 250)); },
         [] { return TintBy::create(1, 0, 0, 100); }, [](TestNode* n) { return float(n->getColor().b); }, 0.5f, 255,
         255},
        // Two hops over (100, 0): at a quarter the first hop is at its top.
        {"JumpByTop", none, [] { return JumpBy::create(1, Vec2(100, 0), 50, 2); }, posY, 0.25f, 50, 0},
        {"JumpByX", none, [] { return JumpBy::create(1, Vec2(100, 0), 50, 2); }, posX, 0.25f, 25, 100},
        {"JumpTo", [](TestNode* n) { n->setPosition(0, 0); }, [] { return JumpTo::create(1, Vec2(10, 20), 30, 1); },
         posY, 0.5f, 40, 20},
        {"BezierToX", none,
         [] { return BezierTo::create(1, BezierConfig(Vec2(100, 0), Vec2(0, 100), Vec2(100, 100))); }, posX, 0.5f, 50,
         100},
        {"BezierToY", none,
         [] { return BezierTo::create(1, BezierConfig(Vec2(100, 0), Vec2(0, 100), Vec2(100, 100))); }, posY, 0.5f, 75,
         0},
        {"BezierToFromElsewhere", [](TestNode* n) { n->setPosition(100, 0); },
         [] { return BezierTo::create(1, BezierConfig(Vec2(0, 0), Vec2(100, 100), Vec2(0, 100))); }, posY, 0.5f, 75,
         0},
        {"BezierBy", [](TestNode* n) { n->setPosition(5, 5); },
         [] { return BezierBy::create(1, BezierConfig(Vec2(10, 0), Vec2(0, 40), Vec2(10, 40))); }, posY, 0.5f, 35, 5},
        // Two blinks: hidden in the first half of each half second.
        {"BlinkHidden", none, [] { return Blink::create(1, 2); }, [](TestNode* n) { return float(n->isVisible()); },
         0.1f, 0, 1},
        {"BlinkShown", none, [] { return Blink::create(1, 2); }, [](TestNode* n) { return float(n->isVisible()); },
         0.4f, 1, 1},
        {"BlinkRestoresHidden", [](TestNode* n) { n->setVisible(false); }, [] { return Blink::create(1, 2); },
         [](TestNode* n) { return float(n->isVisible()); }, 0.4f, 1, 0},
        {"DelayTime", [](TestNode* n) { n->setPosition(7, 0); }, [] { return DelayTime::create(1); }, posX, 0.5f, 7,
         7},
        {"ProgressTo", [](TestNode* n) { n->percentage = 20; }, [] { return ProgressTo::create(1, 80); },
         [](TestNode* n) { return n->percentage; }, 0.5f, 50, 80},
        {"ProgressFromTo", [](TestNode* n) { n->percentage = 20; }, [] { return ProgressFromTo::create(1, 100, 0); },
         [](TestNode* n) { return n->percentage; }, 0.25f, 75, 0},
        {"ActionTween", none, [] { return ActionTween::create(1, "width", 10, 20); },
         [](TestNode* n) { return n->tweenKey == "width" ? n->tweenValue : -1.0f; }, 0.5f, 15, 20},
    };
    return cases;
}

// Joins the usual fixture with the row as parameter. Each row gets a fresh fixture and node, so
// setup states only what differs from a new node.
class IntervalTable : public ActionTest, public ::testing::WithParamInterface<IntervalCase> {};

}  // namespace

// Each action at a chosen time, one frame before its end (still running) and
// at its end (finished and removed).
TEST_P(IntervalTable, IntermediateAndEndValues) {
    const IntervalCase& c = GetParam();
    c.setup(node);
    start(c.make());
    step(c.at);
    EXPECT_NEAR(c.probe(node), c.expectAt, 0.01f) << "at " << c.at << " s";
    // Goes on to frame 59 of 60. For a row at 0.25 s, 15 frames are done and 60 - 15 - 1 = 44
    // remain to be stepped. Adding 0.5 before the cast rounds to the nearest frame, since a
    // product such as 0.1f * 60 need not be a whole number in float.
    stepFrames(60 - static_cast<int>(c.at * 60 + 0.5f) - 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "one frame before the end";
    stepFrames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // Tighter than the tolerance on the way, because an action should land on its end value and
    // not merely near it.
    EXPECT_NEAR(c.probe(node), c.expectEnd, 0.001f) << "at the end";
}

// The row's name becomes part of the test's name, so gtest requires it to be unique and to hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Actions, IntervalTable, ::testing::ValuesIn(intervalCases()),
                         [](const ::testing::TestParamInfo<IntervalCase>& i) { return std::string(i.param.name); });

// The tick of the frame an action is run in counts no time: a 1 s move takes
// the following 60 frames of 1/60 s, not 61.
TEST_F(ActionTest, FirstTickCountsNoTimeAndSixtyFramesMakeASecond) {
    // Uses runAction and not start(), which would step the very tick this test looks at.
    node->runAction(MoveTo::create(1, Vec2(60, 0)));
    stepFrames(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    stepFrames(1);
    // 60 units in 60 frames make one unit per frame, so x = 1 means that exactly one frame has
    // been counted.
    EXPECT_NEAR(node->getPositionX(), 1, 1e-4);
    stepFrames(59);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, LongActionsEndOnTheirFrame) {
    // 4 s of float frames add up to a little less than 4; the action still
    // ends on frame 240.
    start(MoveBy::create(4, Vec2(240, 0)));
    // start() has spent the uncounted tick, so these are frames 1 to 239 of the move and it must
    // still be running.
    stepFrames(239);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    stepFrames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(node->getPositionX(), 240);
}

TEST_F(ActionTest, ZeroAndNegativeDurationsFinishOnTheFirstStep) {
    struct Row {
        const char* name;
        std::function<FiniteTimeAction*()> make;
        std::function<bool()> ended;
    };
    // The DelayTime row has no value to look at, so its check is always true and the row rests on
    // the action being gone after one frame.
    const Row rows[] = {
        {"MoveTo 0", [] { return MoveTo::create(0, Vec2(5, 6)); }, [&] { return node->getPosition() == Vec2(5, 6); }},
        {"FadeTo 0", [] { return FadeTo::create(0, 0); }, [&] { return node->getOpacity() == 0; }},
        {"ScaleTo -1", [] { return ScaleTo::create(-1, 2); }, [&] { return node->getScale() == 2; }},
        {"ProgressTo 0", [] { return ProgressTo::create(0, 0); }, [&] { return node->percentage == 0; }},
        {"DelayTime -0.3", [] { return DelayTime::create(-0.3f); }, [] { return true; }},
    };
    for (const Row& r : rows) {
        // A new TestNode has percentage 0, which is also where the ProgressTo row ends; without
        // this the row would pass even if the action did nothing.
        node->percentage = 50;
        node->runAction(r.make());
        stepFrames(1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << r.name;
        EXPECT_TRUE(r.ended()) << r.name;
    }
}

// Actions started by hand without a target change nothing and do not crash.
TEST_F(ActionTest, NullTargetIsHarmless) {
    // Nothing here steps a frame, so the autoreleased actions stay alive through the loop without
    // keep().
    std::vector<FiniteTimeAction*> actions = {
        MoveBy::create(1, Vec2(1, 1)), MoveTo::create(1, Vec2(1, 1)), ScaleTo::create(1, 2), ScaleBy::create(1, 2),
        RotateTo::create(1, 90), RotateBy::create(1, 90), FadeTo::create(1, 9), FadeIn::create(1),
        FadeOut::create(1), TintTo::create(1, Color3B::RED), TintBy::create(1, 1, 2, 3),
        JumpBy::create(1, Vec2(1, 1), 5, 2), JumpTo::create(1, Vec2(1, 1), 5, 2),
        BezierBy::create(1, BezierConfig()), BezierTo::create(1, BezierConfig()), Blink::create(1, 3),
        DelayTime::create(1), ProgressTo::create(1, 50), ProgressFromTo::create(1, 0, 50),
        ActionTween::create(1, "k", 0, 1)};
    for (FiniteTimeAction* a : actions) {
        a->startWithTarget(nullptr);
        // Plays the part of the first tick, which counts no time. The next two steps add 0.5 and
        // 0.6 to 1.1 s, past the 1 s each action lasts.
        a->step(0);
        a->step(0.5f);
        a->step(0.6f);
        EXPECT_TRUE(a->isDone());
        a->stop();
    }
}

TEST_F(ActionTest, ProgressAndTweenOnAPlainNodeLogAndDoNothing) {
    Node* plain = Node::create();
    scene()->addChild(plain);
    Log::clearCaptured();
    // The message is expected right after the first frame, before the action has counted any time.
    start(ProgressTo::create(0.1f, 50), plain);
    EXPECT_TRUE(Log::capturedContains("the target shows no percentage"));
    start(ActionTween::create(0.1f, "k", 0, 1), plain);
    EXPECT_TRUE(Log::capturedContains("the target takes no tweens"));
    // Longer than both 0.1 s actions: on a target they cannot change they still run out and leave
    // the node.
    step(0.2f);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ReversesUndoTheRelativeActions) {
    struct Row {
        const char* name;
        std::function<FiniteTimeAction*()> make;
    };
    const Row rows[] = {
        {"MoveBy", [] { return MoveBy::create(0.5f, Vec2(30, -10)); }},
        {"ScaleBy", [] { return ScaleBy::create(0.5f, 2, 4); }},
        {"RotateBy", [] { return RotateBy::create(0.5f, 200); }},
        {"JumpBy", [] { return JumpBy::create(0.5f, Vec2(20, 5), 10, 3); }},
        {"BezierBy", [] { return BezierBy::create(0.5f, BezierConfig(Vec2(40, 0), Vec2(0, 30), Vec2(40, 30))); }},
        {"TintBy", [] { return TintBy::create(0.5f, -50, -20, -10); }},
    };
    // Position, scale, rotation and colour are set again for each row and checked after each, so
    // an action that disturbs a property it should not touch fails as well. The colours leave room
    // for TintBy: 200, 100 and 50 go down to 150, 80 and 40 and back, so no channel is clamped at
    // 0 and the way back is exact.
    for (const Row& r : rows) {
        node->setPosition(3, 4);
        node->setScale(1.5f);
        node->setRotation(10);
        node->setColor(Color3B(200, 100, 50));
        FiniteTimeAction* a = r.make();
        // The cast gives null both when there is no reverse and when the reverse has no finite
        // duration, and the assertion stops the test before null is used.
        auto* back = dynamic_cast<FiniteTimeAction*>(a->reverse());
        ASSERT_NE(back, nullptr) << r.name;
        // The reverse waits while the first action plays; without this the pool would release it
        // at the end of the first frame, before it is run.
        keep(back);
        start(a);
        step(0.5f);
        start(back);
        step(0.5f);
        EXPECT_NEAR(node->getPositionX(), 3, 1e-3) << r.name;
        EXPECT_NEAR(node->getPositionY(), 4, 1e-3) << r.name;
        EXPECT_NEAR(node->getScaleY(), 1.5f, 1e-5) << r.name;
        EXPECT_NEAR(node->getRotation(), 10, 1e-3) << r.name;
        EXPECT_EQ(node->getColor(), Color3B(200, 100, 50)) << r.name;
    }
}

TEST_F(ActionTest, AbsoluteActionsHaveNoReverse) {
    struct Row {
        const char* name;
        FiniteTimeAction* action;
    };
    // The actions are made together and never run. They last through the loop because no frame is
    // stepped in it.
    const Row rows[] = {
        {"MoveTo", MoveTo::create(1, Vec2(1, 1))},   {"ScaleTo", ScaleTo::create(1, 2)},
        {"RotateTo", RotateTo::create(1, 9)},        {"FadeTo", FadeTo::create(1, 9)},
        {"TintTo", TintTo::create(1, Color3B::RED)}, {"JumpTo", JumpTo::create(1, Vec2(1, 1), 2, 1)},
        {"BezierTo", BezierTo::create(1, {})},       {"ProgressTo", ProgressTo::create(1, 5)},
    };
    for (const Row& r : rows) {
        // Cleared for each row, otherwise the line logged by an earlier row would satisfy the
        // check.
        Log::clearCaptured();
        EXPECT_EQ(r.action->reverse(), nullptr) << r.name;
        EXPECT_TRUE(Log::capturedContains("Action::reverse")) << r.name;
    }
}

TEST_F(ActionTest, FadeInAndOutReverseIntoEachOther) {
    // Both reverses start from the opacity the node has at that moment: this one goes from 255 to
    // 0, and the one below brings it back from 0 to 255.
    FadeTo* out = FadeIn::create(0.5f)->reverse();
    node->setOpacity(255);
    start(out);
    step(0.5f);
    EXPECT_EQ(node->getOpacity(), 0);
    start(FadeOut::create(0.5f)->reverse());
    step(0.5f);
    EXPECT_EQ(node->getOpacity(), 255);
}

// A clone is an independent copy: it runs on another node with the same
// parameters, and the original stays usable.
TEST_F(ActionTest, ClonesRunIndependently) {
    TestNode* other = TestNode::create();
    scene()->addChild(other);
    // Another start than the first node's origin, so the same offset must lead to different ends:
    // (10, 20) there and (110, 120) here.
    other->setPosition(100, 100);
    MoveBy* move = MoveBy::create(0.5f, Vec2(10, 20));
    MoveBy* copy = move->clone();
    ASSERT_NE(copy, move);
    node->runAction(move);
    other->runAction(copy);
    // One shared first tick for both actions; calling start() for each would put the first a frame
    // ahead of the second.
    stepFrames(1);
    step(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(10, 20));
    EXPECT_EQ(other->getPosition(), Vec2(110, 120));
}

// A MoveBy subclass that bends the path, as game code writes (it reads the
// start position the base recorded).
TEST_F(ActionTest, MoveBySubclassReadsTheStartPosition) {
    // Follows the create pattern of a subclass: construct, initialize through the base with
    // duration and offset, then autorelease, so the caller does not own the result.
    class Arc : public MoveBy {
    public:
        static Arc* create(float d, const Vec2& delta) {
            auto* a = new Arc();
            a->initWithDuration(d, delta);
            a->autorelease();
            return a;
        }
        // Sets the position from the recorded start instead of adding to the current one. The
        // arc's height is 100 * t * (1 - t), which peaks at 25 for t = 0.5; x is then 10 + 50 *
        // 0.5 = 35. The y part of the offset is not used.
        void update(float t) override {
            _target->setPosition(_startPosition + Vec2(_positionDelta.x * t, 100 * t * (1 - t)));
        }
    };
    node->setPosition(10, 0);
    start(Arc::create(1, Vec2(50, 0)));
    step(0.5f);
    EXPECT_NEAR(node->getPositionX(), 35, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 25, 1e-3);
}

// Relative moves add up with other moves made meanwhile; absolute ones end
// exactly on their value, whatever the float rounding of the path.
TEST_F(ActionTest, RelativeMovesAddUpAndAbsoluteOnesLandExactly) {
    start(MoveBy::create(1, Vec2(60, 0)));
    // This start() also steps the move, which therefore runs one frame ahead; both are over after
    // the two half seconds below.
    start(JumpBy::create(1, Vec2(0, 10), 5, 1));
    step(0.5f);
    // Comes in the middle of both actions. The final y is 10 from the jump plus these 100, so
    // neither action may write back a position computed from its start alone.
    node->setPositionY(node->getPositionY() + 100);  // someone else moves it
    step(0.5f);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 110, 1e-3);

    node->setPosition(0.1f, 0.2f);
    node->setScale(0.3f);
    start(Spawn::create(MoveTo::create(1, Vec2(0.3f, 0.7f)), ScaleTo::create(1, 0.7f)));
    step(1);
    // Compared without a tolerance, unlike the relative moves above: 0.1 plus the full difference
    // to 0.3 may miss 0.3 in float, so the end value itself has to be set.
    EXPECT_EQ(node->getPosition(), Vec2(0.3f, 0.7f));
    EXPECT_EQ(node->getScale(), 0.7f);
}
