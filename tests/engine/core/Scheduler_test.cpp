/*
 * Steps the engine frame by frame and checks on which frames the scheduler calls back, using
 * counters and logs held in each test. A callback is registered under a target address and a key,
 * or as a keyless per-frame update with a priority, and then stepFrames or step lets time pass. A
 * frame lasts 1/60 s, so 0.1 s is six frames. Callbacks capture test locals by reference, so they
 * must not run once those locals are gone. The node tests reach the same scheduler through Node,
 * whose running and paused state decides whether its schedules fire.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "EngineTest.h"
#include "engine/2d/Node.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class SchedulerTest : public EngineTest {
protected:
    Scheduler* sched() { return Director::getInstance()->getScheduler(); }
    int target1 = 0, target2 = 0;  // addresses used as plain targets
};

}  // namespace

TEST_F(SchedulerTest, IntervalRepeatAndDelayGiveTheseFrames) {
    struct Row {
        const char* name;
        float interval;
        unsigned int repeat;
        float delay;
        std::vector<int> frames;  // frames (1-based, after scheduling) on which it fires, over 30 frames
    };
    // The repeat value counts calls after the first, so 2 gives three calls. Without a delay the
    // first call waits one full interval (6, 12, 18); a delay takes the place of that first wait.
    // With delay 0.05 s and interval 0.1 s the calls come on frame 3 and, six frames later, on
    // frame 9.
    const Row rows[] = {
        {"every frame, 2 repeats = 3 calls", 0.0f, 2, 0.0f, {1, 2, 3}},
        {"once, no delay: next frame", 0.0f, 0, 0.0f, {1}},
        {"once after 0.1 s", 0.0f, 0, 0.1f, {6}},
        {"every 0.1 s, 2 repeats", 0.1f, 2, 0.0f, {6, 12, 18}},
        {"delay then interval", 0.1f, 1, 0.05f, {3, 9}},
        {"negative delay is no delay", 0.0f, 0, -1.0f, {1}},
        {"negative interval is every frame", -5.0f, 1, 0.0f, {1, 2}},
    };
    for (const Row& r : rows) {
        std::vector<int> fired;
        int frame = 0;
        sched()->schedule([&](float) { fired.push_back(frame); }, &target1, r.interval, r.repeat, r.delay, false, "k");
        // The loop sets frame before stepping and the callback reads it by reference, so the
        // number recorded is that of the frame being run.
        for (frame = 1; frame <= 30; ++frame) stepFrames(1);
        EXPECT_EQ(fired, r.frames) << r.name;
        EXPECT_FALSE(sched()->isScheduled("k", &target1)) << r.name;
        // A failed EXPECT does not end the loop, so a schedule still alive here would write into
        // this row's fired vector after its destruction.
        sched()->unscheduleAllForTarget(&target1);
    }
}

TEST_F(SchedulerTest, ForeverKeepsFiringAndPassesElapsedTime) {
    std::vector<float> dts;
    sched()->schedule([&](float dt) { dts.push_back(dt); }, &target1, 0.5f, false, "k");
    // 2.0 s holds four intervals of 0.5 s; this overload takes no repeat count and runs until it
    // is removed.
    step(2.0f);
    ASSERT_EQ(dts.size(), 4u);
    EXPECT_NEAR(dts[0], 0.5f, 1e-4);
    EXPECT_TRUE(sched()->isScheduled("k", &target1));
}

TEST_F(SchedulerTest, ScheduleAddedDuringATickRunsOnTheNextTick) {
    std::vector<std::string> log;
    sched()->schedule(
        [&](float) {
            log.push_back("a");
            // Added while the tick is in progress. Even with no delay it waits for the next frame,
            // so the first log holds just "a".
            sched()->schedule([&](float) { log.push_back("b"); }, &target2, 0, 0, 0, false, "b");
        },
        &target1, 0, 0, 0, false, "a");
    stepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    stepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(SchedulerTest, CallbackUnschedulesAndReAddsItselfByKey) {
    int calls = 0;
    std::function<void(float)> self = [&](float) {
        ++calls;
        // Removes the key from inside its own callback, then uses it again. A re-added schedule
        // waits for the following tick, so the three calls fall on frames 1, 2 and 3.
        sched()->unschedule("again", &target1);
        if (calls < 3) sched()->schedule(self, &target1, 0, 0, 0, false, "again");
    };
    sched()->schedule(self, &target1, 0, 0, 0, false, "again");
    stepFrames(1);
    EXPECT_EQ(calls, 1);
    stepFrames(5);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(sched()->isScheduled("again", &target1));
}

TEST_F(SchedulerTest, RemovalDuringATickIsSafe) {
    int a = 0, b = 0;
    sched()->schedule(
        [&](float) {
            ++a;
            // The callback of target1 runs first and removes target2 before its turn in the same
            // tick, which keeps b at 0. It then removes its own target while still executing.
            sched()->unscheduleAllForTarget(&target2);
            sched()->unscheduleAllForTarget(&target1);
        },
        &target1, 0, false, "a");
    sched()->schedule([&](float) { ++b; }, &target2, 0, false, "b");
    stepFrames(3);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

TEST_F(SchedulerTest, ReschedulingAKeyUpdatesIt) {
    int calls = 0;
    sched()->schedule([&](float) { ++calls; }, &target1, 1.0f, false, "k");
    // The same target and key replace both interval and callback: two frames at 10 each give 20.
    // With the old interval of 1 s nothing would fire in two frames.
    sched()->schedule([&](float) { calls += 10; }, &target1, 0.0f, false, "k");
    stepFrames(2);
    EXPECT_EQ(calls, 20);
}

TEST_F(SchedulerTest, PausedTargetsDoNotRun) {
    int calls = 0;
    sched()->schedule([&](float) { ++calls; }, &target1, 0, false, "k");
    sched()->pauseTarget(&target1);
    stepFrames(3);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(sched()->isTargetPaused(&target1));
    sched()->resumeTarget(&target1);
    stepFrames(2);
    EXPECT_EQ(calls, 2);
}

// A target's paused flag goes with its last schedule: the next object at the
// same address starts as its own schedule says.
TEST_F(SchedulerTest, PausedFlagEndsWithTheTargetsLastSchedule) {
    struct Row {
        const char* name;
        bool scheduledPaused;
        bool pausedByCall;
        bool update;  // per-frame update instead of a keyed schedule
    };
    const Row rows[] = {
        {"scheduled paused", true, false, false},
        {"paused by pauseTarget", false, true, false},
        {"update scheduled paused", true, false, true},
        {"update paused by pauseTarget", false, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        int calls = 0;
        auto count = [&](float) { ++calls; };
        if (r.update) sched()->scheduleUpdate(&target1, 0, r.scheduledPaused, count);
        else sched()->schedule(count, &target1, 0, r.scheduledPaused, "k");
        if (r.pausedByCall) sched()->pauseTarget(&target1);
        EXPECT_TRUE(sched()->isTargetPaused(&target1));
        if (r.update) sched()->unscheduleUpdate(&target1);
        else sched()->unschedule("k", &target1);
        EXPECT_FALSE(sched()->isTargetPaused(&target1));

        // Uses the same address for a schedule that asks to run. A paused flag left from the
        // removed one would keep calls at 0.
        sched()->schedule(count, &target1, 0, false, "next");
        stepFrames(2);
        EXPECT_EQ(calls, 2);
        sched()->unschedule("next", &target1);
    }
    // Nothing is kept for a target without schedules.
    sched()->pauseTarget(&target2);
    EXPECT_FALSE(sched()->isTargetPaused(&target2));
}

TEST_F(SchedulerTest, PausedNodeSchedulesStartPaused) {
    int calls = 0;
    Node* n = Node::create();
    scene()->addChild(n);
    n->pause();
    // Both schedules are added to a node that is already paused and take over that state. The
    // later count of 2 comes from "k" alone, as the node's own update does not touch calls.
    n->schedule([&](float) { ++calls; }, "k");
    n->scheduleUpdate();
    stepFrames(2);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Director::getInstance()->getScheduler()->isTargetPaused(n));
    n->resume();
    stepFrames(2);
    EXPECT_EQ(calls, 2);
    n->removeFromParent();
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenArrival) {
    std::vector<std::string> log;
    int t3 = 0;
    sched()->scheduleUpdate(&target1, 5, false, [&](float) { log.push_back("p5"); });
    sched()->scheduleUpdate(&target2, -1, false, [&](float) { log.push_back("p-1"); });
    sched()->scheduleUpdate(&t3, 5, false, [&](float) { log.push_back("p5b"); });
    stepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"p-1", "p5", "p5b"}));
    sched()->unscheduleUpdate(&target2);
    log.clear();
    stepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"p5", "p5b"}));
}

TEST_F(SchedulerTest, UpdateThatAddsAnEarlierUpdateDoesNotRunTwice) {
    int mine = 0, added = 0;
    sched()->scheduleUpdate(&target1, 10, false, [&](float) {
        ++mine;
        // Priority -10 sorts ahead of the update now running. In a walk by position, the insertion
        // would shift the running entry and call it again, making mine 2. On the second frame
        // target2 runs first and is then scheduled anew, which must not earn it another call, so
        // added is 1.
        sched()->scheduleUpdate(&target2, -10, false, [&](float) { ++added; });
    });
    stepFrames(1);
    EXPECT_EQ(mine, 1);
    EXPECT_EQ(added, 0);
    stepFrames(1);
    EXPECT_EQ(mine, 2);
    EXPECT_EQ(added, 1);
}

TEST_F(SchedulerTest, NodeSchedulesPauseWhileNotRunning) {
    int calls = 0;
    Node* n = Node::create();
    n->retain();
    n->schedule([&](float) { ++calls; }, "k");
    stepFrames(2);
    EXPECT_EQ(calls, 0);
    scene()->addChild(n);
    stepFrames(2);
    EXPECT_EQ(calls, 2);
    // Passing false leaves the schedule in place but paused, so the count stays at 2.
    n->removeFromParentAndCleanup(false);
    stepFrames(2);
    EXPECT_EQ(calls, 2);
    n->release();
}

TEST_F(SchedulerTest, DestroyedNodeDropsItsSchedules) {
    int calls = 0;
    Node* n = Node::create();
    scene()->addChild(n);
    n->scheduleOnce([&](float) { ++calls; }, 0.5f, "later");
    n->removeFromParentAndCleanup(false);  // keeps the schedule, node dies at frame end
    // The node dies in this frame, long before its 0.5 s are up; the following second would reach
    // the call if the schedule had outlived it.
    stepFrames(1);
    step(1.0f);
    EXPECT_EQ(calls, 0);
}

TEST_F(SchedulerTest, NullTargetsAndCallbacksAreIgnored) {
    sched()->schedule([](float) {}, nullptr, 0, false, "k");
    sched()->schedule(SchedulerFunc(), &target1, 0, false, "k");
    sched()->scheduleUpdate(nullptr, 0, false, [](float) {});
    EXPECT_FALSE(sched()->isScheduled("k", nullptr));
    EXPECT_FALSE(sched()->isScheduled("k", &target1));
    sched()->unschedule("missing", &target1);
    sched()->unscheduleAllForTarget(nullptr);
    stepFrames(1);
}

TEST_F(SchedulerTest, FunctionsPostedFromOtherThreadsRunOnTheMainThread) {
    std::atomic<int> posted{0};
    std::vector<std::thread::id> ran;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int j = 0; j < 25; ++j) {
                sched()->performFunctionInMainThread([&] { ran.push_back(std::this_thread::get_id()); });
                ++posted;
            }
        });
    }
    // Joining first means that 4 x 25 = 100 functions are queued before the single frame that must
    // run them. The ran vector needs no lock, as it is filled on the main thread during that
    // frame.
    for (auto& t : threads) t.join();
    stepFrames(1);
    ASSERT_EQ(ran.size(), 100u);
    for (auto id : ran) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(SchedulerTest, TimeScaleScalesTheStep) {
    int calls = 0;
    sched()->setTimeScale(2.0f);
    sched()->schedule([&](float) { ++calls; }, &target1, 0.1f, false, "k");
    // At scale 2 this 0.5 s counts as 1.0 s, which holds ten intervals of 0.1 s.
    step(0.5f);
    EXPECT_EQ(calls, 10);
    sched()->setTimeScale(1.0f);
}
