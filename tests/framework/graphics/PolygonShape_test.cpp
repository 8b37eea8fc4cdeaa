/*
 * Runs the shape registry against plist files written by the tests and compares the resulting
 * outlines with hand-worked coordinates. Most tests take the same path: load a file, bind a shape
 * name to a node, mount the registry in the scene, then step frames so that the outline catches up
 * with the node. The registry is one shared instance, so the fixture resets it around each test.
 * The geometry helpers are tested apart from it with plain points, and there the random seed is
 * fixed because the point test draws on rand().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "GraphicsTestSupport.h"
#include "ShapeFileSupport.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/Node.h"
#include "engine/base/Ref.h"
#include "framework/graphics/PolygonShape.h"

using namespace shapefile;
using engine::Node;
using engine::Vec2;
using graphicstest::kivLogLinesWith;

namespace {

// A 60 x 10 bar centred on the origin. Its first corner, (-30, -5), is what firstPoint() returns
// for an outline that has not moved, so many expected values below are the node's centre plus that
// offset.
const Points kPlank = {{-30, -5}, {30, -5}, {30, 5}, {-30, 5}};

// The base class must be up before the registry is touched, and the registry is reset before the
// base class goes down, hence the mirrored order in SetUp and TearDown.
class PolygonShapeTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Shapes, bindings and the copy counter outlive a test unless they are reset, and the
        // expected names such as "0011" depend on the counter starting at 0.
        PolygonShape::getInstance()->reset();
    }
    void TearDown() override {
        PolygonShape::getInstance()->reset();
        EngineTest::TearDown();
    }
    // Asks for the instance on each call because reset() replaces it; a pointer kept across a
    // reset would still mean the old registry.
    static PolygonShape* shapes() { return PolygonShape::getInstance(); }

    // A 20 x 20 node in the scene whose world bounding box is centred on `centre`.
    Node* nodeAt(const Vec2& centre) {
        Node* n = Node::create();
        n->setContentSize(engine::Size(20, 20));
        n->setAnchorPoint(Vec2(0.5f, 0.5f));
        n->setPosition(centre);
        // The scene keeps the node alive, so the returned pointer is good until the node is
        // removed from it.
        scene()->addChild(n);
        return n;
    }
    // Uses EXPECT and not ASSERT because gtest's fatal assertions need a function returning void.
    // A test therefore carries on after a failed load.
    std::string load(const std::string& name, const ValueMap& root) {
        const std::string p = write(writablePath() + name, root);
        EXPECT_TRUE(shapes()->addShapesWithFile(p));
        return p;
    }
    // Needs a shape with at least one polygon; neither pointer is checked here.
    static Vec2 firstPoint(PolygonDef* def) { return def->polygons->edges[0].start; }
};

// The tolerance absorbs float rounding from turning and scaling. A failure is reported at these
// lines, not at the caller's.
void expectNear(const Vec2& got, const Vec2& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
}

TEST_F(PolygonShapeTest, FilePolygonsBecomeClosedEdgeChainsInFileOrder) {
    load("edges.plist", file({{"tri", body({polygons({{{0, 0}, {10, 0}, {0, 10}}}),
                                           polygons({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}})})}}));
    PolygonDef* def = shapes()->getPolygon("tri");
    ASSERT_NE(def, nullptr);
    EXPECT_FALSE(def->isBound());
    EXPECT_EQ(def->boundNode.get(), nullptr);
    expectNear(def->position, Vec2(0, 0));
    EXPECT_EQ(def->rotation, 0.0f);
    EXPECT_EQ(def->scaleX, 1.0f);
    EXPECT_EQ(def->scaleY, 1.0f);

    const MulPolygon* p = def->polygons.get();
    ASSERT_NE(p, nullptr);
    // Three points give three edges: each runs from one point to the next, and the last, (0, 10)
    // to (0, 0), closes the outline.
    EXPECT_EQ(p->count, 3);
    const Vec2 edges[3][2] = {{{0, 0}, {10, 0}}, {{10, 0}, {0, 10}}, {{0, 10}, {0, 0}}};
    for (int k = 0; k < 3; ++k) {
        expectNear(p->edges[k].start, edges[k][0]);
        expectNear(p->edges[k].end, edges[k][1]);
    }
    // Slots past count stay zeroed up to the fixed capacity, so a loop over edges must stop at
    // count or it would take in edges at the origin.
    for (int k = 3; k < MulPolygon::MAX_POINTS; ++k) {
        expectNear(p->edges[k].start, Vec2(0, 0));
        expectNear(p->edges[k].end, Vec2(0, 0));
    }
    // The two polygons come from separate fixtures of one body, yet end up in a single list linked
    // through next, in file order.
    ASSERT_NE(p->next, nullptr);
    EXPECT_EQ(p->next->count, 4);
    EXPECT_EQ(p->next->next, nullptr);

    // The template is an untouched copy under the same name.
    ASSERT_NE(def->templateDef, nullptr);
    EXPECT_EQ(def->templateDef->name, "tri");
    // Templates go one level deep: the copy kept for later bindings has none of its own.
    EXPECT_EQ(def->templateDef->templateDef, nullptr);
    EXPECT_EQ(def->templateDef->polygons->next->count, 4);
}

struct PointCase {
    std::string name;
    Vec2 point;
    int inside;
};

// Found by gtest through argument lookup, so a failing case prints its name instead of the raw
// bytes of the struct.
void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

// Each case runs as a test of its own, named by the generator passed at instantiation. Those names
// must be unique and hold only letters, digits and underscores.
class PointInSquare : public ::testing::TestWithParam<PointCase> {};

TEST_P(PointInSquare, BorderCountsAsInside) {
    // The point test casts towards a far point built from rand(), so a fixed seed makes each case
    // repeatable.
    std::srand(1);
    const Vec2 square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(PointInPolygon(GetParam().point, square, 4), GetParam().inside);
}

// The delicate cases are points on the outline, which count as inside, and (20, 0), which lies on
// the extension of the bottom edge but past its end at x = 10. The two "Just" cases show that the
// border tolerance is below 0.01.
INSTANTIATE_TEST_SUITE_P(Cases, PointInSquare,
                         ::testing::Values(PointCase{"Centre", {5, 5}, 1}, PointCase{"Right", {15, 5}, 0},
                                           PointCase{"OnEdge", {10, 5}, 1}, PointCase{"OnBottomEdge", {3, 0}, 1},
                                           PointCase{"OnVertex", {0, 0}, 1}, PointCase{"OnFarVertex", {10, 10}, 1},
                                           PointCase{"JustAbove", {5, 10.01f}, 0},
                                           PointCase{"JustLeft", {-0.01f, 5}, 0},
                                           PointCase{"InLineWithAnEdge", {20, 0}, 0}),
                         [](const ::testing::TestParamInfo<PointCase>& info) { return info.param.name; });

TEST(PolygonGeometry, ConcaveOutlineAndEmptyPolygon) {
    std::srand(3);
    // A "U": the notch is outside.
    const Vec2 u[8] = {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};
    // x = 15 is between the arms (10 to 20) and y = 20 is above the notch floor at 10, so the
    // point is outside although it is within the bounding box.
    EXPECT_EQ(PointInPolygon(Vec2(15, 20), u, 8), 0);
    EXPECT_EQ(PointInPolygon(Vec2(15, 5), u, 8), 1);
    EXPECT_EQ(PointInPolygon(Vec2(25, 25), u, 8), 1);
    // A count of 0 must give "outside" even though the array passed holds points.
    EXPECT_EQ(PointInPolygon(Vec2(5, 5), u, 0), 0);
}

TEST(PolygonGeometry, FarPointNearTheTopOfRandStillWorks) {
    // With this seed the first rand() is within 1000 of RAND_MAX: the far point's sum wraps in
    // 32 bits, and must do so without signed overflow (the sanitizer builds trap on it).
    std::srand(488295);
    const Vec2 square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(PointInPolygon(Vec2(5, 5), square, 4), 1);
    // Seeds again because the call above has used up the first value. The sequence for a seed
    // belongs to the C library, so another library may not reach the wrapping case with this
    // number.
    std::srand(488295);
    EXPECT_EQ(PointInPolygon(Vec2(15, 5), square, 4), 0);
}

// Pins the difference between the two tests: isLineCross accepts collinear segments with a gap,
// such as x from 0 to 1 and from 2 to 3, while Intersect must reject them. In the last case the
// extended lines would meet at (1.5, 1.5), beyond the end of both segments.
TEST(PolygonGeometry, SegmentTests) {
    struct Case {
        const char* name;
        Line a, b;
        bool lineCross, intersect;
    };
    const Case cases[] = {
        {"Crossing", {{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, true, true},
        {"CollinearApart", {{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}, true, false},
        {"Parallel", {{0, 0}, {2, 0}}, {{0, 1}, {2, 1}}, false, false},
        {"Touching", {{0, 0}, {2, 0}}, {{1, 0}, {1, 3}}, true, true},
        {"ShortOfEachOther", {{0, 0}, {1, 1}}, {{3, 0}, {2, 1}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isLineCross(c.a, c.b), c.lineCross);
        EXPECT_EQ(Intersect(c.a, c.b), c.intersect);
    }
    const Line seg{{0, 0}, {4, 4}};
    EXPECT_TRUE(IsOnline(Vec2(2, 2), seg));
    EXPECT_TRUE(IsOnline(Vec2(4, 4), seg));
    // (5, 5) is on the same line but past the end, and (2, 2.5) is within the segment's bounding
    // box but off the line, so IsOnline has to check both conditions.
    EXPECT_FALSE(IsOnline(Vec2(5, 5), seg));
    EXPECT_FALSE(IsOnline(Vec2(2, 2.5f), seg));
    // Points in counter-clockwise order give a positive value, and swapping the last two flips the
    // sign.
    EXPECT_DOUBLE_EQ(cross(Vec2(0, 0), Vec2(1, 0), Vec2(0, 1)), 1.0);
    EXPECT_DOUBLE_EQ(cross(Vec2(0, 0), Vec2(0, 1), Vec2(1, 0)), -1.0);
}

TEST_F(PolygonShapeTest, AabbInWorldFollowsTheParents) {
    Node* parent = nodeAt(Vec2(300, 300));
    parent->setScale(2.0f);
    Node* child = Node::create();
    child->setContentSize(engine::Size(10, 10));
    child->setPosition(Vec2(10, 10));  // anchor (0, 0) inside the 20 x 20 parent
    parent->addChild(child);
    // The parent covers 280 to 320 on both axes, so the child's corner is at 280 + 2 * 10 = 300
    // and its side is 10 * 2 = 20.
    const engine::Rect box = calculateAABBInWorld(child);
    // The parent's corner lies at (280, 280) and its units are 2 world points.
    EXPECT_NEAR(box.origin.x, 300.0f, 1e-3f);
    EXPECT_NEAR(box.origin.y, 300.0f, 1e-3f);
    EXPECT_NEAR(box.size.width, 20.0f, 1e-3f);
    // Without a parent the box is in the node's own position space: the middle is 1 + 4 / 2 = 3
    // across and 2 + 6 / 2 = 5 up.
    Node* loose = Node::create();
    loose->setContentSize(engine::Size(4, 6));
    loose->setPosition(Vec2(1, 2));
    EXPECT_NEAR(calculateAABBInWorld(loose).getMidX(), 3.0f, 1e-4f);
    EXPECT_NEAR(calculateAABBInWorld(loose).getMidY(), 5.0f, 1e-4f);
}

TEST_F(PolygonShapeTest, OutlineFollowsMovesTurnsAndScales) {
    load("plank.plist", file({{"001", body({polygons({kPlank, {{10, 0}, {20, 5}, {20, -5}}})})}}));
    Node* node = nodeAt(Vec2(100, 200));
    ASSERT_TRUE(shapes()->bindShapeToSprite("001", node));
    // The first flag makes outlines follow their nodes, the second turns on debug drawing.
    shapes()->mountNode(scene(), true, false);
    EXPECT_TRUE(shapes()->isScheduled("step"));
    PolygonDef* def = shapes()->getPolygon(node);
    ASSERT_NE(def, nullptr);
    // Read again after each step below, so stepping has to rewrite the points in place and not
    // replace the polygon. Being second in the list, it also shows that the whole list is moved.
    const MulPolygon* triangle = def->polygons->next.get();

    struct Probe {
        Vec2 point;
        bool inside;
    };
    auto probe = [&](const char* when, std::vector<Probe> probes) {
        SCOPED_TRACE(when);
        for (const Probe& p : probes) {
            EXPECT_EQ(shapes()->isPointInPolygon(p.point, node), p.inside) << p.point.x << "," << p.point.y;
        }
    };
    // Before the first step the outline is the file's, about the origin.
    probe("unmoved", {{{0, 0}, true}, {{100, 200}, false}});

    stepFrames(1);
    // The outline's origin goes to the centre of the node: (10, 0) + (100, 200).
    expectNear(triangle->edges[0].start, Vec2(110, 200));
    // The plank now spans x 70 to 130 and y 195 to 205, so (130, 205) is its corner and counts as
    // inside.
    probe("moved", {{{125, 200}, true}, {{130, 205}, true}, {{100, 215}, false}, {{0, 0}, false}});

    node->setPosition(Vec2(150, 100));
    stepFrames(1);
    expectNear(triangle->edges[0].start, Vec2(160, 100));
    node->setPosition(Vec2(100, 200));
    stepFrames(1);

    node->setRotation(90.0f);  // clockwise
    stepFrames(1);
    expectNear(def->position, Vec2(100, 200));
    // The node's angle grows clockwise while the outline stores it counter-clockwise, hence the
    // sign. The offset (10, 0) turns to (0, -10), which puts the corner at (100, 190).
    EXPECT_FLOAT_EQ(def->rotation, -90.0f);
    expectNear(triangle->edges[0].start, Vec2(100, 190));
    // The plank now stands upright, spanning x 95 to 105 and y 170 to 230.
    probe("turned", {{{125, 200}, false}, {{100, 225}, true}, {{100, 175}, true}, {{104, 200}, true}});

    node->setScale(2.0f);
    stepFrames(1);
    expectNear(triangle->edges[0].start, Vec2(100, 180));
    // Both half-sizes double about the centre, giving x 90 to 110 and y 140 to 260.
    probe("scaled", {{{100, 250}, true}, {{108, 200}, true}, {{112, 200}, false}, {{100, 265}, false}});

    // The scale acts along the world axes.
    node->setScale(2.0f, 1.0f);
    stepFrames(1);
    expectNear(triangle->edges[0].start, Vec2(100, 190));
    // Only the world x axis stays doubled, so the upright plank keeps its width of 20 and returns
    // to y 170 to 230. Scaling along the turned node's own axis would lengthen it instead and put
    // (100, 235) inside.
    probe("squashed", {{{108, 200}, true}, {{100, 235}, false}, {{100, 225}, true}});
}

TEST_F(PolygonShapeTest, ZeroScaleSkipsTheRescale) {
    load("plank.plist", file({{"001", body({polygons({kPlank})})}}));
    Node* node = nodeAt(Vec2(100, 200));
    shapes()->bindShapeToSprite("001", node);
    shapes()->mountNode(scene(), true, false);
    stepFrames(1);
    PolygonDef* def = shapes()->getPolygon(node);
    // Taken by value, since later steps rewrite the edge it comes from. It is (70, 195).
    const Vec2 before = firstPoint(def);

    node->setScale(0.0f);
    // Two frames, so that a step also runs with zero as the scale already in force, not just as
    // the new one.
    stepFrames(2);
    node->setScale(0.0f, 1.0f);
    stepFrames(1);
    node->setScale(1.0f);
    stepFrames(1);
    // Without the guard every point becomes NaN for good.
    expectNear(firstPoint(def), before);
    EXPECT_EQ(def->scaleX, 1.0f);
    EXPECT_TRUE(shapes()->isPointInPolygon(Vec2(125, 200), node));

    // While one axis is 0 the other still follows.
    node->setScale(0.0f, 2.0f);
    stepFrames(1);
    // The y offset of -5 doubles to -10, giving 200 - 10 = 190, while x keeps its last good value.
    expectNear(firstPoint(def), Vec2(before.x, 190));
}

// The first binding takes the registered outline itself; later ones get a copy named after the
// shape plus a running counter, so "001" is followed by "0011" and "0012". Copies can be looked up
// by name too, but carry no template.
TEST_F(PolygonShapeTest, BindingsAreCopiedAfterTheFirstAndNamedByCounter) {
    load("dumpling.plist", file({{"001", body({polygons({kPlank})})}}));
    Node* a = nodeAt(Vec2(100, 200));
    Node* b = nodeAt(Vec2(300, 200));
    Node* c = nodeAt(Vec2(500, 200));
    ASSERT_TRUE(shapes()->bindShapeToSprite("001", a));
    ASSERT_TRUE(shapes()->bindShapeToSprite("001", b));
    ASSERT_TRUE(shapes()->bindShapeToSprite("001", c));
    EXPECT_EQ(shapes()->getPolygon(a)->name, "001");
    EXPECT_EQ(shapes()->getPolygon(b)->name, "0011");
    EXPECT_EQ(shapes()->getPolygon(c)->name, "0012");
    EXPECT_EQ(shapes()->getPolygon("0012"), shapes()->getPolygon(c));
    EXPECT_EQ(PolygonDef::copyTimes, 2);
    EXPECT_EQ(shapes()->getPolygon(c)->templateDef, nullptr);

    shapes()->mountNode(scene(), true, false);
    stepFrames(1);
    // The first outline has moved; a later copy starts from the untouched template.
    shapes()->destroyShapeData(a);
    EXPECT_EQ(shapes()->getPolygon(a), nullptr);
    // Dropping the node's binding does not free the outline, so the next binding of "001" still
    // makes a copy and the counter moves on to 3.
    EXPECT_TRUE(shapes()->getPolygon("001")->isBound());
    Node* d = nodeAt(Vec2(700, 200));
    ASSERT_TRUE(shapes()->bindShapeToSprite("001", d));
    PolygonDef* copy = shapes()->getPolygon(d);
    EXPECT_EQ(copy->name, "0013");
    expectNear(firstPoint(copy), Vec2(-30, -5));
    stepFrames(1);
    // From the untouched start, (-30, -5) + (700, 200). A copy of the moved outline would have
    // started at (70, 195) instead.
    expectNear(firstPoint(copy), Vec2(670, 195));

    // A node keeps its first binding.
    load("other.plist", file({{"002", body({polygons({{{0, 0}, {1, 0}, {0, 1}}})})}}));
    // Returns true although nothing changes, so success here means that the node has a shape, not
    // that it has the one asked for.
    ASSERT_TRUE(shapes()->bindShapeToSprite("002", b));
    EXPECT_EQ(shapes()->getPolygon(b)->name, "0011");
}

TEST_F(PolygonShapeTest, ResetStartsANewRegistry) {
    load("dumpling.plist", file({{"001", body({polygons({kPlank})})}}));
    // Turns false once the registry is destroyed, which shows whether anything still holds it.
    engine::WeakPtr<PolygonShape> old = shapes();
    Node* a = nodeAt(Vec2(100, 200));
    Node* b = nodeAt(Vec2(300, 200));
    shapes()->bindShapeToSprite("001", a);
    shapes()->bindShapeToSprite("001", b);
    shapes()->reset();
    // Never mounted: nothing else held it.
    EXPECT_FALSE(old);

    load("dumpling.plist", file({{"001", body({polygons({kPlank})})}}));
    // The counter is static, not a field of the registry, so a new instance alone would not
    // restart it.
    EXPECT_EQ(PolygonDef::copyTimes, 0);
    shapes()->bindShapeToSprite("001", a);
    shapes()->bindShapeToSprite("001", b);
    EXPECT_EQ(shapes()->getPolygon(b)->name, "0011");

    // A mounted registry stays in the tree after reset, doing nothing.
    engine::WeakPtr<PolygonShape> mounted = shapes();
    shapes()->mountNode(scene(), true, true);
    stepFrames(1);
    mounted->reset();
    stepFrames(2);
    ASSERT_TRUE(mounted);
    EXPECT_EQ(mounted->getParent(), scene());
    // The mounted registry is kept by the scene, but getInstance() must already hand out another
    // one with no shapes in it.
    EXPECT_NE(shapes(), mounted.get());
    EXPECT_EQ(shapes()->getPolygon("001"), nullptr);
}

TEST_F(PolygonShapeTest, RegistryDestroyedWithItsParentIsNoLongerCurrent) {
    load("dumpling.plist", file({{"001", body({polygons({kPlank})})}}));
    Node* holder = Node::create();
    scene()->addChild(holder);
    engine::WeakPtr<PolygonShape> mounted = shapes();
    shapes()->mountNode(holder, true, false);
    stepFrames(1);
    // The parent goes without a reset: the next registry is a new, empty one.
    holder->removeFromParent();
    stepFrames(1);
    EXPECT_FALSE(mounted);
    // This call comes after the old registry has gone with its holder, so it must produce a new
    // instance and not return a stale pointer.
    EXPECT_EQ(shapes()->getPolygon("001"), nullptr);
    load("dumpling.plist", file({{"001", body({polygons({kPlank})})}}));
    EXPECT_TRUE(shapes()->bindShapeToSprite("001", nodeAt(Vec2(100, 200))));
}

TEST_F(PolygonShapeTest, DestroyedNodeLosesItsBinding) {
    load("dumpling.plist", file({{"001", body({polygons({kPlank})})}}));
    Node* keep = nodeAt(Vec2(100, 200));
    Node* gone = nodeAt(Vec2(300, 200));
    shapes()->bindShapeToSprite("001", keep);
    shapes()->bindShapeToSprite("001", gone);
    shapes()->mountNode(scene(), true, true);
    stepFrames(1);

    // The scene held the only reference: the node is destroyed here, without destroyShapeData.
    gone->removeFromParent();
    // The frames run with following and drawing both on, so each of them has to pass over the
    // binding whose node is gone.
    stepFrames(3);
    // From here on, gone is just an address to look up; the node behind it no longer exists and
    // must not be dereferenced.
    EXPECT_EQ(shapes()->getPolygon(gone), nullptr);
    EXPECT_FALSE(shapes()->isPointInPolygon(Vec2(300, 200), gone));
    EXPECT_TRUE(shapes()->isPointInPolygon(Vec2(100, 200), keep));
    // Its outline stays registered and marked as bound.
    EXPECT_TRUE(shapes()->getPolygon("0011")->isBound());
}

TEST_F(PolygonShapeTest, DebugDrawingDrawsTheBoundOutlines) {
    load("dumpling.plist", file({{"001", body({polygons({kPlank})})}}));
    shapes()->bindShapeToSprite("001", nodeAt(Vec2(100, 200)));
    shapes()->mountNode(scene(), false, true);
    // Mounting adds the drawing node as a sibling of the registry, so it is searched for among the
    // children of the scene.
    engine::DrawNode* draw = nullptr;
    for (Node* child : scene()->getChildren()) {
        if (auto* d = dynamic_cast<engine::DrawNode*>(child)) draw = d;
    }
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->getLocalZOrder(), 1000);
    EXPECT_EQ(shapes()->getParent(), scene());
    stepFrames(1);
    EXPECT_GT(draw->getTriangleCount(), 0u);
    const size_t once = draw->getTriangleCount();
    stepFrames(1);
    // Cleared before each drawing.
    EXPECT_EQ(draw->getTriangleCount(), once);
    // Not following: the outline stays where the file put it.
    expectNear(firstPoint(shapes()->getPolygon("001")), Vec2(-30, -5));

    shapes()->mountNode(scene(), true, true);
    // A second mount is refused with one log line.
    EXPECT_EQ(kivLogLinesWith("already mounted"), 1);
}

TEST_F(PolygonShapeTest, OverlapIsOneSidedAndReadsEveryPolygon) {
    std::vector<Points> many;
    // These small triangles lie along the x axis, none beyond x = 600, far from the square that
    // starts at 1000. A search that stops early would therefore find no overlap.
    for (int i = 0; i < 600; ++i) many.push_back({{i * 1.0, 0}, {i + 0.5, 0}, {i * 1.0, 0.5}});
    // Only the last of 600 polygons lies inside the big square.
    many.push_back({{1040, 1040}, {1060, 1040}, {1050, 1060}});
    load("cross.plist", file({{"big", body({polygons({{{1000, 1000}, {1100, 1000}, {1100, 1100}, {1000, 1100}}})})},
                              {"many", body({polygons(many)})},
                              {"small", body({polygons({{{1040, 1040}, {1060, 1040}, {1050, 1060}}})})}}));
    // The nodes are never placed or stepped, so the outlines keep the coordinates from the file.
    Node* big = Node::create();
    Node* lots = Node::create();
    Node* small = Node::create();
    shapes()->bindShapeToSprite("big", big);
    shapes()->bindShapeToSprite("many", lots);
    shapes()->bindShapeToSprite("small", small);

    EXPECT_TRUE(shapes()->isMulPolygonCross(big, small));
    // The small triangle lies wholly within the square and no edges cross, so the answer depends
    // on which node comes first: the first has to contain part of the second.
    EXPECT_FALSE(shapes()->isMulPolygonCross(small, big));
    EXPECT_TRUE(shapes()->isMulPolygonCross(big, lots));
    EXPECT_FALSE(shapes()->isMulPolygonCross(small, Node::create()));
}

TEST_F(PolygonShapeTest, ReplacedOutlineStaysWithItsNodes) {
    load("first.plist", file({{"001", body({polygons({kPlank})})}}));
    Node* old = nodeAt(Vec2(100, 200));
    shapes()->bindShapeToSprite("001", old);
    load("second.plist", file({{"001", body({polygons({{{0, 0}, {5, 0}, {0, 5}}})})}}));
    // Loading a name again replaces the entry for later bindings; a node bound earlier keeps the
    // outline it has, here with 4 points.
    EXPECT_EQ(shapes()->getPolygon(old)->polygons->count, 4);
    Node* fresh = nodeAt(Vec2(300, 200));
    shapes()->bindShapeToSprite("001", fresh);
    EXPECT_EQ(shapes()->getPolygon(fresh)->polygons->count, 3);
    // The new entry has not been bound yet, so it is handed out itself, under its plain name and
    // without a counter.
    EXPECT_EQ(shapes()->getPolygon(fresh)->name, "001");
}

TEST_F(PolygonShapeTest, UnknownNamesAndNodesDoNothingAndLog) {
    load("dumpling.plist", file({{"001", body({polygons({kPlank})})}}));
    Node* node = nodeAt(Vec2(100, 200));
    EXPECT_FALSE(shapes()->bindShapeToSprite("999", node));
    EXPECT_EQ(kivLogLinesWith("unknown shape 999"), 1);
    EXPECT_EQ(shapes()->getPolygon("999"), nullptr);
    EXPECT_FALSE(shapes()->bindShapeToSprite("001", nullptr));

    EXPECT_FALSE(shapes()->isPointInPolygon(Vec2(0, 0), node));
    EXPECT_EQ(shapes()->getPolygon(node), nullptr);
    shapes()->changePos(node);
    shapes()->changeRotate(node);
    shapes()->changeScale(node);
    // One line for each of the five calls above: the point test, the lookup by node and the three
    // change calls. A helper that logged a second time would break the count.
    EXPECT_EQ(kivLogLinesWith("node has no shape"), 5);
    shapes()->destroyShapeData(node);

    // A bound copy has no template to copy from.
    shapes()->bindShapeToSprite("001", node);
    Node* other = nodeAt(Vec2(300, 200));
    ASSERT_TRUE(shapes()->bindShapeToSprite("001", other));
    EXPECT_FALSE(shapes()->bindShapeToSprite("0011", nodeAt(Vec2(500, 200))));
    EXPECT_EQ(kivLogLinesWith("a bound copy cannot be copied again"), 1);
}

TEST_F(PolygonShapeTest, BadPolygonsAndFilesAreRefused) {
    ValueMap noPolygons;
    noPolygons["fixture_type"] = Value("POLYGON");
    Points nine;
    // The angles run from 0 to 5.6 radians, less than a full turn, so these are nine distinct
    // corners of a convex outline, refused for their number and not their shape.
    for (int i = 0; i < 9; ++i) nine.push_back({std::cos(i * 0.7) * 10, std::sin(i * 0.7) * 10});
    load("bad.plist", file({{"001", body({polygons({{{0, 0}, {10, 0}}, kPlank, nine, {{0, 0}, {5, 5}, {10, 10}}, {}}),
                                          noPolygons, polygons({{{0, 0}, {4, 0}, {0, 4}}})})}}));
    // The four are the two-point polygon, the nine-point one, the three points on one line and the
    // empty one.
    EXPECT_EQ(kivLogLinesWith("polygon refused"), 4);
    EXPECT_EQ(kivLogLinesWith("no \"polygons\" in a fixture of body 001"), 1);
    PolygonDef* def = shapes()->getPolygon("001");
    ASSERT_NE(def, nullptr);
    ASSERT_NE(def->polygons, nullptr);
    EXPECT_EQ(def->polygons->count, 4);
    // A refused polygon or a fixture without polygons is skipped on its own, so the plank and the
    // last fixture's triangle end up next to each other in the list.
    ASSERT_NE(def->polygons->next, nullptr);
    EXPECT_EQ(def->polygons->next->count, 3);
    EXPECT_EQ(def->polygons->next->next, nullptr);

    EXPECT_FALSE(shapes()->addShapesWithFile(writablePath() + "missing.plist"));
    ValueMap noBodies = file({});
    // Leaves a file that can be read but lacks the top-level entry for bodies, which must fail
    // just as a missing file does.
    noBodies.erase("bodies");
    write(writablePath() + "nobodies.plist", noBodies);
    EXPECT_FALSE(shapes()->addShapesWithFile(writablePath() + "nobodies.plist"));
}

}  // namespace
