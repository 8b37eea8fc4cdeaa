// The rules of the batter and pouring steps as tables: butter rubbing and smears, the
// rubbing sparkles, the beater's path, the oil, the pour reach and the hint's place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "scenes/P011.h"
#include "scenes/P011_002.h"
#include "tests/app/AppTestSupport.h"

using engine::Vec2;

namespace {

// The result flag comes back through the third argument, next to the returned distance. 999 plus 2
// makes 1001, which is over 1000, so the step is reported and the count restarts at 0, not at 1.
TEST(P011Rules, RubbingCountsHorizontalTravelAndDropsTheExcess) {
    struct Case {
        float distance, dx, after;
        bool step;
    } cases[] = {
        {0, 500, 500, false},    {400, -300, 700, false},  // leftward strokes count in full
        {0, 0, 0, false},                                   // a purely vertical move adds nothing
        {1000, 0, 1000, false},                             // exactly 1000 is not over
        {999, 2, 0, true},       {900, -150, 0, true},      // the part beyond 1000 is not carried over
        {0, 1500, 0, true},
    };
    for (const Case& c : cases) {
        // Seeded with the opposite of the expected value, so a call that leaves the flag untouched
        // fails in either direction.
        bool step = !c.step;
        EXPECT_FLOAT_EQ(P011::rubDistanceAfter(c.distance, c.dx, step), c.after) << c.distance << " + " << c.dx;
        EXPECT_EQ(step, c.step) << c.distance << " + " << c.dx;
    }
}

// The x is clamped to the range from the saved x to the saved x plus 300. With a saved x of 100,
// 401 comes back as 400 and 50 as 100; a negative saved x of -20 holds in the same way.
TEST(P011Rules, ButterSlidesOnlyWithinThreeHundredRightOfItsPlace) {
    struct Case {
        float x, saved, expected;
    } cases[] = {{50, 100, 100}, {100, 100, 100}, {250, 100, 250}, {400, 100, 400}, {401, 100, 400}, {-900, -20, -20}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(P011::butterSlideX(c.x, c.saved), c.expected) << c.x;
}

// The array is changed in place, so each call builds on the one before and the order of the rows
// matters. A smear goes 50, 100, 150 and then jumps to 255. Steps 4 and 7 touch two smears at
// once, which is why three smears are full after ten steps and not twelve.
TEST(P011Rules, ElevenButterStepsFillTheThreeSmearsThenFinish) {
    // Opacities of the three smears after each step; the step that completes a smear gives the next its first 50.
    const int expected[11][3] = {{50, 0, 0},     {100, 0, 0},     {150, 0, 0},     {255, 50, 0},
                                 {255, 100, 0},  {255, 150, 0},   {255, 255, 50},  {255, 255, 100},
                                 {255, 255, 150}, {255, 255, 255}, {255, 255, 255}};
    int opacity[P011::SMEAR_COUNT] = {0, 0, 0};
    int shrinks = 0;
    for (int step = 0; step < 11; ++step) {
        const P011::ButterStep result = P011::butterStep(opacity);
        shrinks += result.opacitySteps;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(opacity[i], expected[step][i]) << "step " << step + 1 << " smear " << i + 1;
        // The tenth step fills the last smear but does not finish yet; the eleventh changes no
        // opacity and reports the end.
        EXPECT_EQ(result.finished, step == 10) << "step " << step + 1;
    }
    // The same total of 0.24 is taken off the butter's scale in the played scene, so a change to
    // the shrink or the step count shows in both tests.
    EXPECT_NEAR(shrinks * P011::BUTTER_SHRINK, 0.24f, 1e-5f);
}

// The wait since the last start is 1500 ms plus the particle duration in seconds: for 0.8 that is
// 2300 ms, so 2299 is still too early. A system that is still active is not restarted, however
// long ago it began.
TEST(P011Rules, SparklesRestartOnlyWhenIdleLongEnough) {
    struct Case {
        bool active;
        int64_t now, last;
        float duration;
        bool due;
    } cases[] = {
        {false, 2300, 0, 0.8f, true},  {false, 2299, 0, 0.8f, false}, {true, 99999, 0, 0.8f, false},
        {false, 1500, 0, 0.0f, true},  {false, 10000, 9000, 0.8f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(P011::particleRestartDue(c.active, c.now, c.last, c.duration), c.due) << c.now << " " << c.last;
}

class P011PathTest : public apptest::AppTest {
protected:
    // Writes points as "{x,y}" strings and curves as strings of point indices. A failed write is a
    // non-fatal failure and the path is returned all the same.
    std::string writePath(const std::string& name, const std::vector<std::string>& points,
                          const std::vector<std::string>& curves) {
        engine::ValueMap dict;
        engine::ValueVector p, c;
        for (const std::string& s : points) p.emplace_back(s);
        for (const std::string& s : curves) c.emplace_back(s);
        dict["points"] = engine::Value(p);
        // An empty list leaves the key out altogether, so the first case tests a missing entry and
        // not an empty array.
        if (!curves.empty()) dict["curves"] = engine::Value(c);
        const std::string path = writablePath() + name;
        EXPECT_TRUE(engine::FileUtils::getInstance()->writeValueMapToFile(dict, path));
        return path;
    }
};

// The curve "0,1,2" over three points gives three actions. A curve of one index has nowhere to
// move to, and indices 4 and 5 lie outside a list of one point; both must give an empty list.
TEST_F(P011PathTest, BeaterRunsOnlyAlongACurveWithAMove) {
    struct Case {
        const char* name;
        std::vector<std::string> points, curves;
        size_t actions;
    } cases[] = {
        {"nocurves.plist", {"{1,2}", "{5,6}"}, {}, 0},
        {"onepoint.plist", {"{1,2}"}, {"0"}, 0},
        {"outside.plist", {"{1,2}"}, {"4,5"}, 0},
        {"three.plist", {"{1,2}", "{5,6}", "{9,2}"}, {"0,1,2"}, 3},
    };
    for (const Case& c : cases) {
        const std::string path = writePath(c.name, c.points, c.curves);
        // Cleared per case so that a line logged for an earlier file cannot count for this one.
        engine::Log::clearCaptured();
        const auto actions = P011::beaterActions(path, 0.35f);
        EXPECT_EQ(actions.size(), c.actions) << c.name;
        bool logged = false;
        for (const std::string& line : engine::Log::captured()) logged = logged || line.find(c.name) != std::string::npos;
        // An empty result has to be logged with the file's name, and a usable path must not be.
        EXPECT_EQ(logged, c.actions == 0) << c.name;
    }
}

// A pour adds 60, but the last one jumps to full: 180 gives 255, not 240. 150 also finishes,
// although 150 plus 60 is only 210, and a pan already at 255 stays there and still reports done.
TEST(P011_002Rules, FourPoursOilThePan) {
    struct Case {
        int before, after;
        bool done;
    } cases[] = {{0, 60, false}, {60, 120, false}, {120, 180, false}, {180, 255, true}, {150, 255, true},
                 {255, 255, true}};
    for (const Case& c : cases) {
        bool done = !c.done;
        EXPECT_EQ(P011_002::oilOpacityAfterPour(c.before, done), c.after) << c.before;
        EXPECT_EQ(done, c.done) << c.before;
    }
}

// The result is an index from 0, or -1 for no pour, while the case names count places from 1. The
// bowl at y 340 is 45 points from both places 0 and 2, so the list order decides, and a taken
// place 0 passes the pour to 2.
TEST(P011_002Rules, TheBowlPoursOnTheFirstFreePlaceWithinReach) {
    const std::vector<Vec2> places{{455, 385}, {665, 385}, {455, 295}, {665, 295}};
    struct Case {
        const char* what;
        Vec2 bowl;
        std::vector<int> tags;
        bool running;
        int expected;
    } cases[] = {
        {"far from every place", {1100, 430}, {0, 0, 0, 0}, false, -1},
        {"over place 2", {665, 390}, {0, 0, 0, 0}, false, 1},
        {"exactly 170 away", {665 + 170, 385}, {0, 0, 0, 0}, false, 1},
        {"just beyond 170", {665 + 170.5f, 385}, {0, 0, 0, 0}, false, -1},
        {"two in reach: list order", {455, 340}, {0, 0, 0, 0}, false, 0},
        {"the first taken: the next in reach", {455, 340}, {1, 0, 0, 0}, false, 2},
        {"a poured place never pours again", {665, 385}, {0, 1, 0, 1}, false, -1},
        {"a pour is running", {665, 385}, {0, 0, 0, 0}, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(P011_002::pourPlaceIndex(c.bowl, places, c.tags, c.running), c.expected) << c.what;
}

// The third argument picks among the free places when the drawn one is taken. It may exceed their
// number, as draw 5 does with one place left, and an empty list must give -1 without being
// indexed.
TEST(P011_002Rules, HintsPointOnlyAtFreePlaces) {
    struct Case {
        std::vector<int> tags;
        int drawn, draw, expected;
    } cases[] = {
        {{0, 0, 0, 0}, 2, 0, 2},   // a free drawn place is kept
        {{0, 1, 0, 1}, 1, 0, 0},   // a taken one: the first free for draw 0
        {{0, 1, 0, 1}, 1, 1, 2},   // the second free for draw 1
        {{1, 1, 1, 0}, 0, 5, 3},   // one free place: always that one
        {{1, 1, 1, 1}, 2, 0, -1},  // none free: no hint, and no endless redrawing
        {{}, 0, 0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(P011_002::hintPlaceIndex(c.tags, c.drawn, c.draw), c.expected);
}

TEST(P011_002Rules, TheVoiceComesWithTheFirstAndThirdPours) {
    const bool expected[] = {false, true, false, true, false};
    for (unsigned int n = 0; n < 5; ++n) EXPECT_EQ(P011_002::isVoicePour(n), expected[n]) << n;
}

}  // namespace
