/*
 * Checks the events Monkey draws from a seed, then whole runs against a FakeInput that can be slow
 * or ended, and last a run on the demo scene through EngineInput. Options are filled in before a
 * Monkey is built from them. next() gives one event at a time, while run() plays events into an
 * input and fills a Report, which summary() turns into text.
 */
#include "host/Monkey.h"

#include <gtest/gtest.h>

#include "EngineTest.h"
#include "FakeInput.h"
#include "engine/core/Director.h"
#include "host/DemoScene.h"
#include "host/EngineInput.h"

namespace {

using host::Monkey;
using hosttest::FakeInput;

// Each call builds a fresh Monkey, so two calls share no generator state and equal texts mean that
// the seed alone fixes the events.
std::vector<std::string> stream(unsigned seed, int n) {
    Monkey::Options o;
    o.seed = seed;
    Monkey m(o);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(m.next(engine::Rect(0, 0, 1363, 768)).describe());
    return out;
}

TEST(Monkey, TheSameSeedGivesTheSameStream) {
    EXPECT_EQ(stream(7, 200), stream(7, 200));
    EXPECT_NE(stream(7, 200), stream(8, 200));
}

TEST(Monkey, TheStreamHoldsEveryKindOfEventInsideTheVisibleArea) {
    Monkey::Options o;
    o.seed = 3;
    Monkey m(o);
    // The origin lies away from zero to catch events placed as if the area began at (0, 0): a
    // point such as (50, 20) would fit the size but is outside this rectangle.
    const engine::Rect visible(100, 50, 800, 600);
    std::map<Monkey::Event::Kind, int> kinds;
    int cancelled = 0;
    for (int i = 0; i < 2000; ++i) {
        Monkey::Event e = m.next(visible);
        ++kinds[e.kind];
        cancelled += e.cancel ? 1 : 0;
        if (e.kind == Monkey::Event::Kind::Tap || e.kind == Monkey::Event::Kind::Drag) {
            EXPECT_TRUE(visible.containsPoint(e.a)) << e.describe();
        }
        if (e.kind == Monkey::Event::Kind::Drag) {
            EXPECT_TRUE(visible.containsPoint(e.b)) << e.describe();
        }
    }
    EXPECT_EQ(kinds.size(), 7u) << "taps, drags, pinches, both keys, background and waits";
    EXPECT_GT(cancelled, 0) << "some drags end in a cancel";
}

TEST(Monkey, ASlowFrameFailsTheRunAndReportsTheLastEvents) {
    FakeInput input;
    input.slowFrameSeconds = 2.0;
    Monkey::Options o;
    o.events = 50;
    o.frameLimitSeconds = 1.0;
    Monkey m(o);
    Monkey::Report report;
    // A 2 s frame breaks the 1 s limit during the first of the 50 events. That event still counts
    // as played, and the run stops there with 2.
    EXPECT_EQ(m.run(input, report), 2);
    EXPECT_EQ(report.eventsPlayed, 1);
    EXPECT_NE(report.failure.find("a frame took 2000 ms (limit 1000 ms) during event 1"), std::string::npos)
        << report.failure;
    std::string summary = Monkey::summary(o, report);
    EXPECT_NE(summary.find("FAILED"), std::string::npos);
    EXPECT_NE(summary.find(report.recent.back()), std::string::npos);
}

TEST(Monkey, AnAppThatEndsStopsTheRunWithoutFailing) {
    FakeInput input;
    input.hasEnded = true;
    Monkey::Options o;
    o.events = 10;
    Monkey m(o);
    Monkey::Report report;
    EXPECT_EQ(m.run(input, report), 0);
    EXPECT_TRUE(report.appEnded);
    EXPECT_EQ(report.eventsPlayed, 0);
}

// A few hundred events on the demo scene, frames stepped without drawing.
class MonkeyOnDemoTest : public enginetest::EngineTest {};

TEST_F(MonkeyOnDemoTest, PlaysTheDemoWithoutFailing) {
    host::DemoScene* demo = host::DemoScene::create();
    ASSERT_NE(demo, nullptr);
    // This reference keeps the scene alive until its counters are read after the run; the release
    // at the end gives it back.
    demo->retain();
    engine::Director::getInstance()->replaceScene(demo);
    stepFrames(1);
    host::EngineInput input;
    Monkey::Options o;
    o.events = 400;
    o.seed = 11;
    o.frameLimitSeconds = 30;  // not about speed here
    Monkey m(o);
    Monkey::Report report;
    EXPECT_EQ(m.run(input, report), 0) << Monkey::summary(o, report);
    EXPECT_EQ(report.eventsPlayed, 400);
    EXPECT_GT(demo->taps() + demo->drags(), 0) << "some fingers found a box";
    EXPECT_GT(demo->backKeys(), 0);
    EXPECT_GT(demo->menuKeys(), 0);
    EXPECT_LE(demo->transientCount(), host::DemoScene::MAX_TRANSIENTS);
    demo->release();
}

}  // namespace
