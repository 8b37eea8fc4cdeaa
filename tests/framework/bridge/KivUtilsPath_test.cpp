/*
 * Checks how KivUtils turns a property list of path points and index strings into curves: as raw
 * points with handles, as sampled point lists and as move actions. Each test that reads a file
 * writes a small one into the writable folder first and compares the result with values worked out
 * by hand or with a cubic evaluated here. The action tests also run the result on a node and check
 * where it stands after a number of frames. A frame is 1/60 s, so a 0.5 s move takes 30 of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/2d/Node.h"
#include "engine/actions/Action.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "framework/bridge/KivUtils.h"

using engine::Vec2;

namespace {

using PathPoint = KivUtils::BezierPathPoint;

class KivUtilsPathTest : public enginetest::EngineTest {
protected:
    // A path file in the writable folder; its full path.
    std::string writePath(const std::string& name, const std::vector<std::string>& points,
                          const std::vector<std::string>& curves) {
        // The readers look for two arrays of strings: "points" holds entries of the form
        // anchor|in|out, and "curves" holds comma-separated indices into that array.
        engine::ValueMap dict;
        engine::ValueVector p, c;
        for (const std::string& s : points) p.emplace_back(s);
        for (const std::string& s : curves) c.emplace_back(s);
        dict["points"] = engine::Value(p);
        dict["curves"] = engine::Value(c);
        return writeDict(name, dict);
    }
    std::string writeDict(const std::string& name, const engine::ValueMap& dict) {
        std::string path = writablePath() + name;
        // A failed write is reported but does not end the test, so failures further down may only
        // be the result of this one.
        EXPECT_TRUE(engine::FileUtils::getInstance()->writeValueMapToFile(dict, path));
        return path;
    }
    // Runs the actions in sequence on a new node in the scene, through the frame that
    // starts them (an action's first step counts no time).
    engine::Node* runOnNode(const engine::Vector<engine::FiniteTimeAction*>& actions) {
        engine::Node* node = engine::Node::create();
        // Far from the paths used here, so a placement action that did not take effect shows in
        // the position checks.
        node->setPosition(Vec2(-500.0f, -500.0f));
        scene()->addChild(node);
        node->runAction(engine::Sequence::create(actions));
        // This frame carries out the placement and starts the first move at t = 0, so callers
        // count their frames from the start of that move.
        stepFrames(1);
        return node;
    }
};

// A straight path along x: 0 -> 100 with the handles a third and two thirds of the way.
const std::vector<std::string> kLine = {"{0,0}|{0,0}|{33.333333,0}", "{100,0}|{66.666667,0}|{100,0}"};

// Bernstein form of a cubic Bezier: the four weights add up to 1, with p0 at t = 0 and p3 at t =
// 1. For (0,0), (0,100), (100,100), (100,0) at t = 0.5 the weights are 0.125, 0.375, 0.375, 0.125,
// which gives (50,75).
Vec2 cubic(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3, float t) {
    const float u = 1.0f - t;
    return p0 * (u * u * u) + c1 * (3.0f * u * u * t) + c2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

void expectNear(const Vec2& got, const Vec2& want, const std::string& what, float tolerance = 0.05f) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
}

// ---- point lists ----

TEST_F(KivUtilsPathTest, StraightCurveIsSampledBySpacingAndEndsOnItsAnchor) {
    // With handles at the thirds the cubic becomes x = 100 t, so lengths can be worked out by
    // hand. Eight segments give seven counted chords of 12.5, together 87.5; divided by the
    // spacing 10 and truncated, that makes 8 samples. They stand at t = i / 8, so the real
    // distance between them is 12.5, not 10.
    const std::string file = writePath("line.plist", kLine, {"0,1"});
    // The length estimate leaves out the last of the `segments` chords.
    struct Row {
        int spacing, segments;
        size_t samples;  // evenly spaced in t from 0, before the end point
    } rows[] = {
        {10, 8, 8},   // estimate 87.5: x = 0, 12.5, ..., 87.5
        {0, 8, 87},   // spacing below 1 is 1
        {-4, 8, 87},
        {10, 1, 5},   // segments below 2 are 2: estimate 50
        {10, 2, 5},
        {25, 4, 3},   // estimate 75
        {100, 8, 0},  // estimate below the spacing: only the end point
    };
    for (const Row& r : rows) {
        const std::string what = "spacing " + std::to_string(r.spacing) + " segments " + std::to_string(r.segments);
        std::vector<std::vector<Vec2>> curves = KivUtils::readBezierPonitsFromPlist(file, r.spacing, r.segments);
        ASSERT_EQ(curves.size(), 1u) << what;
        const std::vector<Vec2>& list = curves[0];
        ASSERT_EQ(list.size(), r.samples + 1) << what;
        for (size_t i = 0; i < r.samples; ++i)
            expectNear(list[i], Vec2(100.0f * i / r.samples, 0.0f), what + " point " + std::to_string(i), 0.01f);
        EXPECT_EQ(list.back(), Vec2(100.0f, 0.0f)) << what;
    }
}

TEST_F(KivUtilsPathTest, SegmentShorterThanTheSpacingAddsOnlyTheEndPoint) {
    const std::string file =
        writePath("short.plist", {"{0,0}|{0,0}|{1,0}", "{5,0}|{4,0}|{5,0}", "{100,0}|{60,0}|{100,0}"},
                  {"0,1", "0", "", "0,1,2"});
    // The spacing of 10 is longer than the first segment, which therefore has no samples, not even
    // its start point. The end anchor is added once for a curve of two or more points, which is
    // why "0,1" still gives one entry while "0" and the empty string give none.
    std::vector<std::vector<Vec2>> curves = KivUtils::readBezierPonitsFromPlist(file, 10, 8);
    ASSERT_EQ(curves.size(), 4u);
    EXPECT_EQ(curves[0], std::vector<Vec2>{Vec2(5.0f, 0.0f)});
    EXPECT_TRUE(curves[1].empty());  // a single path point
    EXPECT_TRUE(curves[2].empty());
    // 0 -> 5 adds nothing, 5 -> 100 adds its samples from 5 on, then 100.
    ASSERT_GE(curves[3].size(), 3u);
    EXPECT_EQ(curves[3].front(), Vec2(5.0f, 0.0f));
    EXPECT_EQ(curves[3].back(), Vec2(100.0f, 0.0f));
}

TEST_F(KivUtilsPathTest, CurvedSegmentSamplesLieOnTheCubic) {
    const Vec2 p0(0, 0), c1(0, 100), c2(100, 100), p3(100, 0);
    // Starts with a marker entry to show that getPointVector keeps what the caller already has in
    // the list.
    std::vector<Vec2> out{Vec2(-1, -1)};
    KivUtils::getPointVector(out, p0, c1, c2, p3, 10, 8);
    ASSERT_GT(out.size(), 2u);
    EXPECT_EQ(out[0], Vec2(-1, -1));  // appended to what was there
    EXPECT_EQ(out[1], p0);
    const size_t m = out.size() - 1;
    // The number of samples m is taken from the result, since only their even spacing in t is
    // checked. Sample j belongs to t = j / m; t = 1 would be j = m, which is p3 and not in the
    // list.
    for (size_t j = 0; j < m; ++j) {
        expectNear(out[j + 1], cubic(p0, c1, c2, p3, static_cast<float>(j) / m), "sample " + std::to_string(j),
                   0.01f);
    }
    EXPECT_LT(out.back().x, 100.0f);  // p3 itself is not appended
}

// ---- reading the file ----

TEST_F(KivUtilsPathTest, PathPointsFollowTheCurveIndicesAndMissingHandlesAreTheAnchor) {
    // A third part that is absent falls back to the anchor, but one that is present and empty
    // repeats the incoming handle. So "{10,20}|{30,40}" has the outgoing handle (10,20), while the
    // same text with a trailing '|' has (30,40).
    const std::string file = writePath("points.plist",
                                       {
                                           "{1,2}|{3,4}|{5,6}",
                                           "{10,20}",             // no handles
                                           "{10,20}|{30,40}",     // no outgoing handle
                                           "{10,20}|{}|{50,60}",  // a part without a comma keeps what was read
                                           "{10,20}|{30,40}|",
                                       },
                                       {"0,1,2,3,4", "4,0,0"});
    std::vector<std::vector<PathPoint>> curves = KivUtils::preReadBezierPlist(file);
    ASSERT_EQ(curves.size(), 2u);
    struct Row {
        Vec2 anchor, in, out;
    } rows[] = {
        {{1, 2}, {3, 4}, {5, 6}},     {{10, 20}, {10, 20}, {10, 20}}, {{10, 20}, {30, 40}, {10, 20}},
        {{10, 20}, {10, 20}, {50, 60}}, {{10, 20}, {30, 40}, {30, 40}},
    };
    ASSERT_EQ(curves[0].size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(curves[0][i].anchor, rows[i].anchor) << i;
        EXPECT_EQ(curves[0][i].in, rows[i].in) << i;
        EXPECT_EQ(curves[0][i].out, rows[i].out) << i;
    }
    ASSERT_EQ(curves[1].size(), 3u);  // an index may repeat
    EXPECT_EQ(curves[1][0].anchor, Vec2(10, 20));
    EXPECT_EQ(curves[1][2].out, Vec2(5, 6));
}

TEST_F(KivUtilsPathTest, IndicesOutsideThePointsAreSkipped) {
    // An index out of range is dropped and its neighbours join up, so "0,7,1" reads as 0,1. With
    // two points only 0 and 1 are valid, which also removes -1 and 2. A curve left without points
    // stays in the result as an empty list, so curve numbers still match the file.
    const std::string file = writePath("range.plist", kLine, {"0,7,1", "-1,0,1,2", "9"});
    std::vector<std::vector<PathPoint>> curves = KivUtils::preReadBezierPlist(file);
    ASSERT_EQ(curves.size(), 3u);
    for (size_t c = 0; c < 2; ++c) {
        ASSERT_EQ(curves[c].size(), 2u) << c;
        EXPECT_EQ(curves[c][0].anchor, Vec2(0, 0));
        EXPECT_EQ(curves[c][1].anchor, Vec2(100, 0));
    }
    EXPECT_TRUE(curves[2].empty());

    std::vector<std::vector<Vec2>> lists = KivUtils::readBezierPonitsFromPlist(file, 10, 8);
    ASSERT_EQ(lists.size(), 3u);
    // Eight samples and the end point, the same as for the plain line "0,1".
    EXPECT_EQ(lists[0].size(), 9u);
    EXPECT_TRUE(lists[2].empty());

    std::vector<engine::Vector<engine::FiniteTimeAction*>> actions = KivUtils::readBezierActionPlist(file, 0.5f, false);
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].size(), 2u);  // placement and one move
    EXPECT_EQ(actions[1].size(), 2u);
    EXPECT_EQ(actions[2].size(), 0u);
}

// Both arrays are needed, and a file that is not there counts the same as one lacking them. The
// outer list itself is empty then, unlike the case of a curve whose indices are all out of range.
TEST_F(KivUtilsPathTest, FilesWithoutPointsOrCurvesGiveNoCurves) {
    engine::ValueMap onlyPoints;
    onlyPoints["points"] = engine::Value(engine::ValueVector{engine::Value("{0,0}")});
    engine::ValueMap onlyCurves;
    onlyCurves["curves"] = engine::Value(engine::ValueVector{engine::Value("0")});
    const std::string files[] = {writeDict("p.plist", onlyPoints), writeDict("c.plist", onlyCurves),
                                 writablePath() + "missing.plist"};
    for (const std::string& f : files) {
        EXPECT_TRUE(KivUtils::preReadBezierPlist(f).empty()) << f;
        EXPECT_TRUE(KivUtils::readBezierPonitsFromPlist(f, 10, 8).empty()) << f;
        EXPECT_TRUE(KivUtils::readBezierActionPlist(f, 0.2f, false).empty()) << f;
    }
}

// ---- move actions ----

// Points with distinct handles, so that a wrong control point shows mid-move.
const std::vector<std::string> kSquare = {
    "{0,0}|{-10,-20}|{30,-20}",
    "{200,0}|{170,-30}|{230,40}",
    "{200,200}|{240,170}|{160,230}",
};

TEST_F(KivUtilsPathTest, ActionsPlaceThenMoveWithTheHandlesOfThePointsEntries) {
    const std::string file = writePath("square.plist", kSquare, {"0,1,2", "0,2"});
    std::vector<engine::Vector<engine::FiniteTimeAction*>> curves = KivUtils::readBezierActionPlist(file, 0.5f, false);
    ASSERT_EQ(curves.size(), 2u);
    ASSERT_EQ(curves[0].size(), 3u);

    engine::Node* node = runOnNode(curves[0]);
    const Vec2 a0(0, 0), a1(200, 0), a2(200, 200);
    struct Row {
        // With 0.5 s a move, frame f of the first move is t = f / 30 and the second one runs from
        // frame 30 to 60. The row at frame 70 shows that the node stays at the last anchor.
        int frames;  // since the start
        Vec2 at;
    } rows[] = {
        {1, cubic(a0, Vec2(30, -20), Vec2(170, -30), a1, 1.0f / 30)},
        {15, cubic(a0, Vec2(30, -20), Vec2(170, -30), a1, 0.5f)},
        {30, a1},
        {45, cubic(a1, Vec2(230, 40), Vec2(240, 170), a2, 0.5f)},
        {60, a2},
        {70, a2},
    };
    int done = 0;
    for (const Row& r : rows) {
        stepFrames(r.frames - done);
        done = r.frames;
        expectNear(node->getPosition(), r.at, "frame " + std::to_string(r.frames));
    }

    // 0,2: the first control point is the outgoing handle of entry 1, not of point 0.
    engine::Node* skip = runOnNode(curves[1]);
    // A move to point k takes its first control point from entry k - 1, whatever point it starts
    // at. In "0,1,2" that is also the start point, so only a skipped index tells the two apart:
    // (230,40) here against (30,-20) of point 0.
    stepFrames(15);
    expectNear(skip->getPosition(), cubic(a0, Vec2(230, 40), Vec2(240, 170), a2, 0.5f), "0,2 half way");
}

TEST_F(KivUtilsPathTest, SingleIndexGivesOnlyThePlacement) {
    const std::string file = writePath("one.plist", kSquare, {"1"});
    // Closing is switched on, yet a single index leaves no move to close with, so the duration is
    // not used either.
    std::vector<engine::Vector<engine::FiniteTimeAction*>> curves = KivUtils::readBezierActionPlist(file, 0.35f, true);
    ASSERT_EQ(curves.size(), 1u);
    ASSERT_EQ(curves[0].size(), 1u);
    engine::Node* node = runOnNode(curves[0]);
    stepFrames(1);
    EXPECT_EQ(node->getPosition(), Vec2(200, 0));
}

TEST_F(KivUtilsPathTest, ClosingMovesBackToPointZeroFromTheLastEntrysHandle) {
    const std::string file = writePath("closed.plist", kSquare, {"0,1,2,0", "0,1,2,7"});
    for (int c = 0; c < 2; ++c) {
        std::vector<engine::Vector<engine::FiniteTimeAction*>> curves =
            KivUtils::readBezierActionPlist(file, 0.25f, true);
        ASSERT_EQ(curves.size(), 2u);
        // Four actions: the placement, 0 to 1, 1 to 2 and the closing move. With closing on, the
        // final index only stands for the way back to point 0, so 7 gives the same curve as 0.
        ASSERT_EQ(curves[c].size(), 4u) << c;  // the last index is not used, even outside the points
        engine::Node* node = runOnNode(curves[c]);
        // A move of 0.25 s takes 15 frames: 30 frames finish the first two, and 8 more reach t =
        // 8/15 of the closing one.
        stepFrames(30 + 8);
        const Vec2 a0(0, 0), a2(200, 200);
        // Half way from point 2 back to 0: controls = out of entry 2 and in of point 0.
        expectNear(node->getPosition(), cubic(a2, Vec2(160, 230), Vec2(-10, -20), a0, 8.0f / 15),
                   "closing half way " + std::to_string(c), 0.1f);
        stepFrames(10);
        EXPECT_EQ(node->getPosition(), a0);
    }
}

TEST_F(KivUtilsPathTest, PointZeroLaterWithoutClosingTakesTheLastEntrysHandle) {
    // There is no entry before point 0, so the outgoing handle comes from the last entry,
    // (160,230), just as in a closing move, although closing is off here.
    const std::string file = writePath("back.plist", kSquare, {"2,0"});
    std::vector<engine::Vector<engine::FiniteTimeAction*>> curves = KivUtils::readBezierActionPlist(file, 0.5f, false);
    ASSERT_EQ(curves.size(), 1u);
    ASSERT_EQ(curves[0].size(), 2u);
    engine::Node* node = runOnNode(curves[0]);
    stepFrames(15);
    expectNear(node->getPosition(), cubic(Vec2(200, 200), Vec2(160, 230), Vec2(-10, -20), Vec2(0, 0), 0.5f),
               "2,0 half way");
    stepFrames(20);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
}

}  // namespace
