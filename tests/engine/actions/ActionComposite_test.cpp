/*
 * Checks the actions that combine or wrap other actions, mostly by stepping a node through game
 * time and comparing its state or a call count with values worked out by hand. A typical test
 * builds an action and passes it to start(), after which the first update, at time zero, has
 * already happened. It then advances with step(seconds), stepFrames(n) or stepBy(dt) and looks at
 * the node. The sums rest on frames of 1/60 s, and several checks sit one frame before an event
 * and then on it. Actions started one after another in a test share the same node, so later
 * expectations build on where earlier ones left it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/actions/Speed.h"
#include "engine/actions/TargetedAction.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"

using namespace engine;
using actiontest::ActionTest;
using actiontest::CountingInstant;
using actiontest::TestNode;

namespace {

// Frames of `dt` seconds (not 1/60).
void stepBy(float dt, int frames = 1) {
    // The length goes to the director as given, so a large `dt` makes a single frame cross several
    // steps or runs, which the usual short frames cannot do.
    for (int i = 0; i < frames; ++i) Director::getInstance()->stepFrame(dt, false);
}

// A delay that picks its length when it starts, as game code's random delay does.
class DelayChosenAtStart : public DelayTime {
public:
    // The action starts out with a duration of 0 and keeps the real length aside. Anything that
    // reads the duration at creation therefore sees 0, not `chosen`.
    static DelayChosenAtStart* create(float chosen) {
        auto* a = new DelayChosenAtStart();
        a->initWithDuration(0);
        a->_chosen = chosen;
        a->autorelease();
        return a;
    }
    void startWithTarget(Node* target) override {
        // Set before the base class starts, so the start already works with the chosen length.
        setDuration(_chosen);
        DelayTime::startWithTarget(target);
    }

private:
    float _chosen = 0;
};

}  // namespace

// ---- Sequence ----

TEST_F(ActionTest, SequenceRunsStepsInOrderAtTheirTimes) {
    std::vector<std::string> log;
    start(Sequence::create(MoveBy::create(0.5f, Vec2(60, 0)), DelayTime::create(0.25f),
                           CallFunc::create([&] { log.push_back("call"); }), MoveBy::create(0.25f, Vec2(0, 30))));
    step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
    step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);
    // The first move and the delay end at 0.75 s, which is frame 45. This stops on frame 44, where
    // the call must still be waiting, and the single frame after it must fire it.
    step(0.25f - 1.0f / 60);
    EXPECT_TRUE(log.empty());
    stepFrames(1);
    EXPECT_EQ(log.size(), 1u);
    step(0.125f - 1.0f / 120);  // rounds to 7 frames
    // 7 of the last move's 15 frames have run: 30 * 7 / 15 = 14.
    EXPECT_NEAR(node->getPositionY(), 14, 1e-3);
    // Eight frames are left but 15 are run. The surplus must neither push the node past 30 nor
    // fire the call a second time.
    step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(log.size(), 1u);
}

// One frame that crosses several steps gives each its final update, in
// order, instant ones too.
TEST_F(ActionTest, SequenceFrameCrossingSeveralStepsSkipsNone) {
    std::vector<Vec2> seen;
    // The two moves need 0.006 s together, well inside one frame of about 0.0167 s, so both moves
    // and both calls fall due in the same frame. Each call records the position, which shows that
    // the move before it was completed first. The 1 s delay keeps the sequence running after that
    // frame.
    start(Sequence::create({MoveBy::create(0.004f, Vec2(10, 0)), CallFunc::create([&] { seen.push_back(node->getPosition()); }),
                            MoveBy::create(0.002f, Vec2(0, 5)), CallFunc::create([&] { seen.push_back(node->getPosition()); }),
                            DelayTime::create(1)}));
    stepFrames(1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], Vec2(10, 0));
    EXPECT_EQ(seen[1], Vec2(10, 5));
}

// The sequence keeps its own clock: with 0.4 s frames, the second half of
// 0.5 + 0.5 ends at 1.0 s (the third frame), not 0.5 s after the frame in
// which the first half ended.
TEST_F(ActionTest, SequenceDoesNotDriftAcrossSteps) {
    std::vector<int> firedAt;
    int frame = 0;
    // The callbacks capture `frame` by reference and so record the loop's current value. The
    // action's first update counts as time zero, so frames 0 to 3 see 0, 0.4, 0.8 and 1.2 s: 0.5 s
    // is passed on frame 2 and 1.0 s on frame 3. A second delay counted from 0.8 s would not end
    // until frame 4.
    node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { firedAt.push_back(frame); }),
                                     DelayTime::create(0.5f), CallFunc::create([&] { firedAt.push_back(frame); })));
    for (frame = 0; frame <= 4; ++frame) stepBy(0.4f);
    EXPECT_EQ(firedAt, (std::vector<int>{2, 3}));
}

TEST_F(ActionTest, SequenceSkipsNullEntriesAndRunsEmpty) {
    int count = 0;
    // A null argument is dropped and does not end the list: the action after the first null is
    // still kept and run.
    Sequence* s = Sequence::create(nullptr, CountingInstant::create(&count), nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getActions().size(), 1u);
    start(s);
    EXPECT_EQ(count, 1);

    Sequence* empty = Sequence::create({nullptr, nullptr});
    ASSERT_NE(empty, nullptr);
    // With no steps left there is nothing to wait for, so the sequence is over as soon as it has
    // started.
    start(empty);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Steps are retained, never copied, so steps that cannot be copied are fine;
// only copying the whole sequence fails (null and the assertion line).
TEST_F(ActionTest, SequenceHoldsUncopyableStepsWithoutCloning) {
    int count = 0;
    CountingInstant* step1 = CountingInstant::create(&count);
    const unsigned int before = step1->getReferenceCount();
    Log::clearCaptured();
    Sequence* s = Sequence::createWithTwoActions(step1, DelayTime::create(0.1f));
    EXPECT_EQ(s->getActions().at(0), step1);
    // Exactly one more reference than before: the sequence holds this very object, as the pointer
    // comparison above shows.
    EXPECT_EQ(step1->getReferenceCount(), before + 1);
    EXPECT_FALSE(Log::capturedContains("Assert failed"));
    start(s);
    EXPECT_EQ(count, 1);

    EXPECT_EQ(s->clone(), nullptr);
    EXPECT_TRUE(Log::capturedContains("Action::clone"));
    // Cleared again so that the next check cannot be met by a line logged during clone().
    Log::clearCaptured();
    EXPECT_EQ(s->reverse(), nullptr);
    EXPECT_TRUE(Log::capturedContains("Action::reverse"));
}

TEST_F(ActionTest, SequenceCreatedFromAVector) {
    Vector<FiniteTimeAction*> steps;
    steps.pushBack(Place::create(Vec2(5, 5)));
    steps.pushBack(MoveBy::create(0.5f, Vec2(10, 0)));
    start(Sequence::create(steps));
    step(0.5f);
    // Place jumps to (5, 5) first and the relative move then adds (10, 0), giving (15, 5). The
    // other order would end at (5, 5).
    EXPECT_EQ(node->getPosition(), Vec2(15, 5));
}

TEST_F(ActionTest, SequenceReverseAndCloneRunBackwardsAndAgain) {
    Sequence* s = Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(0, 20)));
    // Both are made before the original starts but are run only after many frames, so they go
    // through keep() to stay alive until then.
    Sequence* back = keep(s->reverse());
    Sequence* again = keep(s->clone());
    ASSERT_TRUE(back && again);
    start(s);
    step(1);
    EXPECT_EQ(node->getPosition(), Vec2(10, 20));
    start(back);
    step(0.5f);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4);  // the y move is undone first
    EXPECT_NEAR(node->getPositionY(), 0, 1e-4);
    step(0.5f);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-4);
    // The reversed run has brought the node back to the origin, so the copy must end where the
    // original did.
    start(again);
    step(1);
    EXPECT_EQ(node->getPosition(), Vec2(10, 20));
}

TEST_F(ActionTest, SequenceReadsAStepsDurationWhenItStarts) {
    int count = 0;
    start(Sequence::create(DelayChosenAtStart::create(0.5f), CountingInstant::create(&count)));
    // 29 frames, one short of 0.5 s. A sequence that had taken the step's length at creation, when
    // it was 0, would have run the counter already.
    step(0.5f - 1.0f / 60);
    EXPECT_EQ(count, 0);
    stepFrames(1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, NestedSequencesKeepExactTime) {
    int count = 0;
    // Inner sequences of 10 s each, inside an outer one: the call at 20 s
    // comes on frame 1200 exactly.
    start(Sequence::create(Sequence::create(DelayTime::create(7), DelayTime::create(3)),
                           Sequence::create(DelayTime::create(9), DelayTime::create(1)),
                           CountingInstant::create(&count)));
    // 7 + 3 + 9 + 1 = 20 s, or 1200 frames. The counter must still be 0 one frame earlier, so even
    // a single frame gained or lost across the nested boundaries fails the test.
    stepFrames(1199);
    EXPECT_EQ(count, 0);
    stepFrames(1);
    EXPECT_EQ(count, 1);
}

// ---- Spawn ----

TEST_F(ActionTest, SpawnRunsTogetherAndCallsInstantsOnce) {
    int count = 0;
    node->setOpacity(200);
    Spawn* s = Spawn::create(MoveBy::create(1, Vec2(60, 0)), FadeTo::create(0.5f, 0), CountingInstant::create(&count));
    // The longest member sets the length: 1 s from the move, against 0.5 s for the fade and
    // nothing for the instant.
    EXPECT_FLOAT_EQ(s->getDuration(), 1);
    start(s);
    EXPECT_EQ(count, 1);
    step(0.25f);
    // Half of the 0.5 s fade takes the opacity from 200 to 100, while a quarter of the 1 s move
    // gives 60 / 4 = 15.
    EXPECT_EQ(node->getOpacity(), 100);
    EXPECT_FLOAT_EQ(node->getPositionX(), 15);
    step(0.25f);
    EXPECT_EQ(node->getOpacity(), 0);
    step(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);
    // The instant ran at the start, and the later updates of the spawn must not call it again.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SpawnReverseStartsShorterActionsLate) {
    Spawn* s = keep(Spawn::create(MoveBy::create(1, Vec2(60, 0)), MoveBy::create(0.5f, Vec2(0, 30))));
    start(s);
    step(1);
    EXPECT_EQ(node->getPosition(), Vec2(60, 30));
    // Played backwards, the 0.5 s move has to end together with the 1 s one, so it waits for the
    // first 0.5 s. Halfway through, x has gone from 60 to 30 while y is still 30.
    start(s->reverse());
    step(0.5f);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 30, 1e-3);  // the y move has not begun
    step(0.5f);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-3);
}

// ---- Repeat / RepeatForever ----

TEST_F(ActionTest, RepeatRunsTheGivenNumberOfTimes) {
    start(Repeat::create(MoveBy::create(0.5f, Vec2(10, 0)), 3));
    step(0.75f);
    // 0.75 s is one and a half runs of 0.5 s: 10 + 5 = 15.
    EXPECT_NEAR(node->getPositionX(), 15, 1e-3);
    step(0.75f - 1.0f / 60);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    stepFrames(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatFrameCrossingSeveralRunsFinishesEach) {
    start(Repeat::create(MoveBy::create(0.5f, Vec2(10, 0)), 3));
    // 1.2 s holds two whole runs and 0.4 of the third: 10 + 10 + 4 = 24. The next frame reaches
    // 2.4 s, past the total of 1.5 s, and must stop at 30.
    stepBy(1.2f);
    EXPECT_NEAR(node->getPositionX(), 24, 1e-3);
    stepBy(1.2f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatOfAnInstantRunsItNTimesAtOnce) {
    int count = 0;
    start(Repeat::create(CountingInstant::create(&count), 3));
    // An instant takes no time, so the three runs happen during start() without a frame being
    // stepped.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // A count of zero runs the inner action not even once, and the repeat finishes immediately.
    start(Repeat::create(CountingInstant::create(&count), 0));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// 4294967294 ("-2" as unsigned) is endless: neither a hang nor an overflow.
TEST_F(ActionTest, RepeatWithAHugeCountRunsOnAndDoesNotHang) {
    Repeat* r = Repeat::create(Sequence::create(MoveBy::create(0.1f, Vec2(6, 0)), MoveBy::create(0.1f, Vec2(-6, 0))),
                               4294967294u);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->isEndless());
    EXPECT_GT(r->getDuration(), 1e8f);
    start(r);
    step(10.05f);  // 50 runs and a quarter
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(r->getCompletedRuns(), 50u);
    // A run lasts 0.2 s, so 10.05 s is 50 runs and 0.05 s. That is half of the first 0.1 s move,
    // hence 3 of its 6 points.
    EXPECT_NEAR(node->getPositionX(), 3, 1e-2);

    int count = 0;
    start(Repeat::create(CountingInstant::create(&count), 4294967294u));
    // An endless repeat of something that takes no time could spin inside one update. It makes one
    // run per update instead: one at the start and one in each of the 9 frames.
    stepFrames(9);
    EXPECT_EQ(count, 10);  // once a step
}

TEST_F(ActionTest, RepeatInsideASequenceLetsTheNextStepRun) {
    int count = 0;
    // Four runs of 0.25 s end at exactly 1 s. The zero-length move must be applied in that same
    // frame, because the test looks straight after it.
    start(Sequence::create(Repeat::create(Sequence::create(DelayTime::create(0.25f), CountingInstant::create(&count)), 4),
                           MoveTo::create(0, Vec2(1, 1))));
    step(1);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(node->getPosition(), Vec2(1, 1));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverCyclesWithoutDrift) {
    RepeatForever* r = RepeatForever::create(MoveBy::create(1, Vec2(60, 0)));
    start(r);
    step(2.5f);
    EXPECT_NEAR(node->getPositionX(), 150, 1e-3);
    EXPECT_FALSE(r->isDone());
    step(97.5f);  // 6000 frames in all
    // 100 s at 60 points a second. Any time lost where one run meets the next would add up over
    // the 100 runs, so the tolerance is kept at 0.05 of 6000 points.
    EXPECT_NEAR(node->getPositionX(), 6000, 0.05f);
}

namespace {
// A wait that takes the next length of a list each time it starts.
class ListedWait : public DelayTime {
public:
    // `lengths` must not be empty: its first entry is read here, before the list is moved into the
    // action, and startWithTarget() divides by its size.
    static ListedWait* create(std::vector<float> lengths) {
        auto* w = new ListedWait();
        w->initWithDuration(lengths.front());
        w->_lengths = std::move(lengths);
        w->autorelease();
        return w;
    }
    void startWithTarget(Node* target) override {
        // The index wraps around, so {0.5, 1.0} gives 0.5, 1.0, 0.5, 1.0 and so on over successive
        // starts.
        setDuration(_lengths[_next++ % _lengths.size()]);
        DelayTime::startWithTarget(target);
    }

private:
    std::vector<float> _lengths;
    size_t _next = 0;
};
}  // namespace

TEST_F(ActionTest, RepeatForeverFollowsStepsThatChooseTheirLengthWhenTheyStart) {
    int count = 0;
    start(RepeatForever::create(Sequence::create(ListedWait::create({0.5f, 1.0f}), CountingInstant::create(&count))));
    // Waits of 0.5, 1.0, 0.5 and 1.0 s end at 0.5, 1.5, 2.0 and 3.0 s. The rows look about 0.05 s
    // before or after these moments, and the loop steps just the difference from one row to the
    // next.
    const struct { float at; int count; } rows[] = {{0.45f, 0}, {0.55f, 1}, {1.45f, 1}, {1.55f, 2}, {1.95f, 2}, {2.05f, 3}, {3.05f, 4}};
    float now = 0.0f;
    for (const auto& r : rows) {
        step(r.at - now);
        now = r.at;
        EXPECT_EQ(count, r.count) << "at " << r.at;
    }
}

TEST_F(ActionTest, RepeatForeverOfAPathStartsEachRunAtThePlacement) {
    start(RepeatForever::create(Sequence::create(
        Place::create(Vec2(0, 0)), BezierTo::create(0.5f, BezierConfig(Vec2(100, 0), Vec2(0, 50), Vec2(100, 50))))));
    step(0.25f);
    // The curve at its midpoint: y = 0.375 * 50 + 0.375 * 50 = 37.5.
    EXPECT_NEAR(node->getPositionY(), 37.5f, 1e-3);
    step(0.5f);  // a quarter into the second run
    // At 0.75 s the second run is 0.25 s old, at its midpoint again. Place has put the node back
    // at (0, 0) first, so x is 0.375 * 100 + 0.125 * 100 = 50.
    EXPECT_NEAR(node->getPositionX(), 50, 1e-2);
    EXPECT_NEAR(node->getPositionY(), 37.5f, 1e-2);
}

TEST_F(ActionTest, RepeatForeverOfAnInstantSequenceRunsOnceAStep) {
    int count = 0;
    start(RepeatForever::create(Sequence::create(CountingInstant::create(&count))));
    stepFrames(4);
    EXPECT_EQ(count, 5);
}

TEST_F(ActionTest, RepeatForeverInsideASequenceOrSpawnRunsOnceReached) {
    start(Sequence::create(DelayTime::create(0.5f), RepeatForever::create(MoveBy::create(0.5f, Vec2(10, 0)))));
    step(2);
    // After the 0.5 s delay, 1.5 s remain for three runs of 10 points.
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // The endless move would go on alongside the next action and keep the count of running actions
    // from being 1.
    node->stopAllActions();

    start(Spawn::create(RepeatForever::create(RotateBy::create(1, 90)), MoveBy::create(1, Vec2(0, 10))));
    step(2.5f);
    // 2.5 turns of 90 degrees make 225. The move ended at 1 s, yet the spawn stays running because
    // its endless member does.
    EXPECT_NEAR(node->getRotation(), 225, 1e-2);
    EXPECT_FLOAT_EQ(node->getPositionY(), 10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

// ---- Speed / TargetedAction ----

TEST_F(ActionTest, SpeedScalesTime) {
    start(Speed::create(MoveBy::create(1, Vec2(60, 0)), 2));
    step(0.25f);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    Speed* slow = Speed::create(RepeatForever::create(MoveBy::create(1, Vec2(10, 0))), 0.5f);
    start(slow);
    step(3);
    // The node stands at 60 from the first part. At half speed 3 s count as 1.5 s, which adds 15.
    EXPECT_NEAR(node->getPositionX(), 75, 1e-3);
    // Speed can be changed while the action runs, and at zero the inner action stands still.
    slow->setSpeed(0);
    step(1);
    EXPECT_NEAR(node->getPositionX(), 75, 1e-3);
}

TEST_F(ActionTest, TargetedActionMovesTheOtherNode) {
    TestNode* other = TestNode::create();
    scene()->addChild(other);
    start(Sequence::create(TargetedAction::create(other, MoveBy::create(0.5f, Vec2(20, 0))),
                           MoveBy::create(0.5f, Vec2(0, 10))));
    step(0.25f);
    EXPECT_FLOAT_EQ(other->getPositionX(), 10);
    // The action runs on `node`, but the wrapped step moves `other`. The plain step after it goes
    // back to moving `node`.
    EXPECT_EQ(node->getPosition(), Vec2::ZERO);
    step(0.75f);
    EXPECT_EQ(other->getPosition(), Vec2(20, 0));
    EXPECT_EQ(node->getPosition(), Vec2(0, 10));
}

TEST_F(ActionTest, NullInnerActionsGiveNullAndTheAssertionLine) {
    struct Row {
        const char* name;
        std::function<Action*()> make;
        const char* where;
    };
    // The rows hold functions, not finished actions, so each create() runs after the loop has
    // cleared the log and its message can be matched to its own row.
    const Row rows[] = {
        {"Repeat", [] { return Repeat::create(nullptr, 3); }, "Repeat::initWithAction"},
        {"RepeatForever", [] { return RepeatForever::create(nullptr); }, "RepeatForever::initWithAction"},
        {"Speed", [] { return Speed::create(nullptr, 2); }, "Speed::initWithAction"},
        {"EaseIn", [] { return EaseIn::create(nullptr, 2); }, "ActionEase::initWithAction"},
        {"EaseBackOut", [] { return EaseBackOut::create(nullptr); }, "ActionEase::initWithAction"},
        {"EaseElasticIn", [] { return EaseElasticIn::create(nullptr); }, "ActionEase::initWithAction"},
        {"EaseBezierAction", [] { return EaseBezierAction::create(nullptr); }, "ActionEase::initWithAction"},
        {"TargetedAction no action", [this] { return TargetedAction::create(node, nullptr); },
         "TargetedAction::initWithTarget"},
        {"TargetedAction no target",
         [] { return TargetedAction::create(nullptr, MoveBy::create(1, Vec2(1, 1))); },
         "TargetedAction::initWithTarget"},
    };
    for (const Row& r : rows) {
        Log::clearCaptured();
        EXPECT_EQ(r.make(), nullptr) << r.name;
        EXPECT_TRUE(Log::capturedContains(r.where)) << r.name;
    }
}

TEST_F(ActionTest, CompositeClonesAndReversesFollowTheirInnerActions) {
    int count = 0;
    Log::clearCaptured();
    // Each wrapper needs a copy or reverse of what it holds, and gives null when the inner action
    // has none.
    EXPECT_EQ(Repeat::create(CountingInstant::create(&count), 2)->clone(), nullptr);
    EXPECT_EQ(RepeatForever::create(Sequence::create(CountingInstant::create(&count)))->reverse(), nullptr);
    EXPECT_EQ(Speed::create(MoveTo::create(1, Vec2(1, 1)), 2)->reverse(), nullptr);
    EXPECT_TRUE(Log::capturedContains("Action::reverse"));

    Repeat* r = Repeat::create(MoveBy::create(0.25f, Vec2(4, 0)), 2)->reverse();
    ASSERT_NE(r, nullptr);
    start(r);
    step(0.5f);
    // Two reversed runs of -4 points each.
    EXPECT_FLOAT_EQ(node->getPositionX(), -8);
    Speed* s = Speed::create(MoveBy::create(1, Vec2(8, 0)), 4)->clone();
    ASSERT_NE(s, nullptr);
    start(s);
    // At speed 4 the 1 s move takes 0.25 s. It adds 8 to the -8 left by the repeat, so the node
    // ends at 0.
    step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
}
