#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Ref.h"

using namespace engine;
using actiontest::ActionTest;
using actiontest::TestNode;

// How running actions behave on nodes: order within a frame, callbacks that
// remove their own node or stop their own action, tags, and re-running.

TEST_F(ActionTest, SameFrameSequencesRunInTheOrderTheyWereStarted) {
    struct Row {
        const char* name;
        bool firstOnA;
        const char* expected;
    };
    const Row rows[] = {{"A first", true, "AB"}, {"B first", false, "BA"}};
    for (const Row& r : rows) {
        std::string log;
        TestNode* a = TestNode::create();
        TestNode* b = TestNode::create();
        scene()->addChild(a);
        scene()->addChild(b);
        auto due = [&log](char c) {
            return Sequence::create(DelayTime::create(1), CallFunc::create([&log, c] { log += c; }));
        };
        if (r.firstOnA) {
            a->runAction(due('A'));
            b->runAction(due('B'));
        } else {
            b->runAction(due('B'));
            a->runAction(due('A'));
        }
        stepFrames(61);
        EXPECT_EQ(log, r.expected) << r.name;
        a->removeFromParent();
        b->removeFromParent();
    }
}

TEST_F(ActionTest, ActionsOfOneNodeRunInTheOrderTheyWereRun) {
    // Both set the x position each frame: the one run last wins.
    start(MoveTo::create(1, Vec2(100, 0)));
    start(MoveTo::create(1, Vec2(-100, 0)));
    step(0.5f);
    EXPECT_LT(node->getPositionX(), 0);
}

// The node's only owner drops it in a callback of its own sequence: the rest
// of that step still runs on a live node, and the node goes away afterwards.
TEST_F(ActionTest, NodeRemovedFromItsOwnCallbackStaysAliveForTheStep) {
    struct Row {
        const char* name;
        bool useRemoveSelf;
    };
    for (const Row& r : {Row{"removeFromParent in a call", false}, Row{"RemoveSelf", true}}) {
        TestNode* victim = TestNode::create();
        scene()->addChild(victim);
        WeakPtr<Node> weak(victim);
        bool laterStepRan = false;
        bool stillRunning = true;
        FiniteTimeAction* removal = r.useRemoveSelf ? static_cast<FiniteTimeAction*>(RemoveSelf::create())
                                                    : CallFunc::create([victim] { victim->removeFromParent(); });
        victim->runAction(Sequence::create(DelayTime::create(0.1f), removal, CallFuncN::create([&](Node* n) {
                                               laterStepRan = true;
                                               stillRunning = n->isRunning();
                                               n->setPosition(5, 5);  // touches the node after its removal
                                           }),
                                           MoveBy::create(1, Vec2(1, 1))));
        step(0.2f);
        EXPECT_TRUE(laterStepRan) << r.name;
        EXPECT_FALSE(stillRunning) << r.name;
        EXPECT_EQ(weak.get(), nullptr) << r.name << ": the node is freed once the step is over";
    }
}

// Removed without cleanup, the node keeps its sequence; it waits while the
// node is out of the scene and goes on when the node is added back.
TEST_F(ActionTest, RemovedWithoutCleanupTheSequenceGoesOnWhenAddedBack) {
    TestNode* held = TestNode::create();
    held->retain();
    scene()->addChild(held);
    int calls = 0;
    held->runAction(Sequence::create(CallFunc::create([held] { held->removeFromParentAndCleanup(false); }),
                                     MoveBy::create(0.5f, Vec2(30, 0)), CallFunc::create([&] { ++calls; })));
    step(1);
    EXPECT_EQ(held->getParent(), nullptr);
    EXPECT_EQ(held->getNumberOfRunningActions(), 1u);
    EXPECT_FLOAT_EQ(held->getPositionX(), 0);
    scene()->addChild(held);
    step(0.5f);
    EXPECT_FLOAT_EQ(held->getPositionX(), 30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(held->getNumberOfRunningActions(), 0u);
    held->release();
}

TEST_F(ActionTest, StoppedActionCanBeRunAgain) {
    int calls = 0;
    Sequence* s = Sequence::create(MoveBy::create(1, Vec2(60, 0)), CallFunc::create([&] { ++calls; }));
    s->retain();
    start(s);
    step(0.5f);
    node->stopAction(s);
    step(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
    EXPECT_EQ(calls, 0);

    start(s);  // from the start again, at the current position
    step(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 90);
    EXPECT_EQ(calls, 1);

    start(s);  // and again after it finished
    step(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 150);
    EXPECT_EQ(calls, 2);
    s->release();
}

// A callback that stops its own sequence by tag and starts a new one on the
// same node (a drifting cloud re-planning itself).
TEST_F(ActionTest, CallbackStopsItsOwnSequenceAndStartsANewOne) {
    int plans = 0;
    std::function<void()> plan = [&] {
        ++plans;
        node->stopActionByTag(42);
        Action* next = Sequence::create(MoveBy::create(0.25f, Vec2(10, 0)), CallFunc::create([&] { plan(); }));
        next->setTag(42);
        node->runAction(next);
    };
    plan();
    stepFrames(1);
    step(1);
    // Each plan lasts 15 frames plus the first tick of the next one: plans
    // at frames 0, 16, 32 and 48, the last 12 frames into its move.
    EXPECT_EQ(plans, 4);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(42), 1u);
    EXPECT_NEAR(node->getPositionX(), 38, 1e-3);
}

TEST_F(ActionTest, CallbackRerunsTheSameSequenceObject) {
    int calls = 0;
    Sequence* s = nullptr;
    s = Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] {
                             ++calls;
                             node->stopAction(s);
                             node->runAction(s);
                         }),
                         MoveBy::create(0.5f, Vec2(100, 0)));
    s->retain();
    start(s);
    step(0.5f);
    EXPECT_EQ(calls, 1);
    step(0.5f);
    EXPECT_EQ(calls, 1);  // restarted: its first tick counted no time
    stepFrames(1);
    EXPECT_EQ(calls, 2);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);  // the move after the call never ran
    node->stopAllActions();
    s->release();
}

TEST_F(ActionTest, StopAllActionsFromACallbackCancelsPendingCalls) {
    int later = 0;
    start(Spawn::create(Sequence::create(DelayTime::create(0.2f), CallFunc::create([this] { node->stopAllActions(); })),
                        Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++later; }))));
    start(Sequence::create(DelayTime::create(10), CallFunc::create([&] { ++later; })));
    step(11);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, TagsFindRunningActionsOnly) {
    Action* move = MoveBy::create(0.5f, Vec2(1, 0));
    move->setTag(7);
    start(move);
    EXPECT_EQ(node->getActionByTag(7), move);
    step(0.5f);
    EXPECT_EQ(node->getActionByTag(7), nullptr);

    for (int i = 0; i < 3; ++i) {
        Action* a = RepeatForever::create(RotateBy::create(1, 10));
        a->setTag(5);
        node->runAction(a);
    }
    Action* other = RepeatForever::create(RotateBy::create(1, 10));
    other->setTag(6);
    node->runAction(other);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(5), 3u);
    node->stopAllActionsByTag(5);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(5), 0u);
    EXPECT_EQ(node->getActionByTag(6), other);
    node->stopActionByTag(6);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RemovingANodeWithCleanupStopsItsDelayedCalls) {
    TestNode* child = TestNode::create();
    node->addChild(child);
    int calls = 0;
    child->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; })));
    step(0.25f);
    node->removeChild(child);
    step(1);
    EXPECT_EQ(calls, 0);
}

// An action started from a callback is first stepped on the next frame,
// whether its target's actions come before, with or after the caller's.
TEST_F(ActionTest, ActionStartedFromACallbackWaitsForTheNextFrame) {
    struct Row {
        const char* name;
        int target;  // 0: a node stepped before the caller, 1: the caller, 2: a node stepped after it
    };
    const Row rows[] = {{"earlier node", 0}, {"same node", 1}, {"later node", 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TestNode* nodes[3] = {TestNode::create(), TestNode::create(), TestNode::create()};
        for (TestNode* n : nodes) {
            scene()->addChild(n);
            n->runAction(DelayTime::create(100));  // the manager's order: 0, 1, 2
        }
        int steps = 0;
        Node* target = nodes[r.target];
        nodes[1]->runAction(
            CallFunc::create([&steps, target] { target->runAction(actiontest::CountingInstant::create(&steps)); }));
        stepFrames(1);
        EXPECT_EQ(steps, 0);
        stepFrames(1);
        EXPECT_EQ(steps, 1);
        for (TestNode* n : nodes) n->removeFromParent();
    }
}
