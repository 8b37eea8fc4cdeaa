/*
 * Checks the geometry helpers of HuxUtils: crossing segments, overlapping nodes, points in a
 * skeleton's bounding box and placing a skeleton off screen. The segment test is pure arithmetic,
 * while the others place nodes in an engine scene because the answers depend on position, scale,
 * rotation and pose. Most cases are table rows, and the symmetric questions are also asked with
 * the arguments exchanged. The skeleton fixture writes its own small skeleton and clears the
 * shared data cache before and after each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "EngineTest.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/graphics/KivSkeletonDataCache.h"
#include "engine/core/Director.h"
#include "engine/platform/Image.h"
#include "toolkit/HuxUtils.h"

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

TEST(HuxUtilsSegments, CrossingTouchingAndApart) {
    // Touching counts as crossing, down to two equal points. In "boxes overlap, lines miss" the
    // bounding boxes share x 3 to 4 and y 0 to 1, so a box check alone would say yes. With the
    // large coordinates a cross product reaches 200000 x 200000 = 4e10, more than a 32-bit integer
    // holds.
    struct Row {
        const char* name;
        Vec2 p, q, r, s;
        bool crosses;
    } rows[] = {
        {"collinear, apart", {0, 0}, {2, 0}, {3, 0}, {4, 0}, false},
        {"collinear, overlapping", {0, 0}, {2, 0}, {1, 0}, {4, 0}, true},
        {"collinear, ends touch", {0, 0}, {2, 0}, {2, 0}, {4, 0}, true},
        {"an X", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
        {"ends meet", {0, 0}, {1, 1}, {1, 1}, {2, 0}, true},
        {"a T", {0, 0}, {4, 0}, {2, 0}, {2, 3}, true},
        {"parallel", {0, 0}, {4, 0}, {0, 1}, {4, 1}, false},
        {"boxes overlap, lines miss", {0, 0}, {4, 4}, {3, 0}, {4, 1}, false},
        {"near miss past an end", {0, 0}, {1, 1}, {1.01f, 0}, {2, -1}, false},
        {"points, same", {1, 1}, {1, 1}, {1, 1}, {1, 1}, true},
        {"large coordinates", {-100000, -100000}, {100000, 100000}, {-100000, 100000}, {100000, -100000}, true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(HuxUtils::isSegmentIntersect(r.p, r.q, r.r, r.s), r.crosses) << r.name;
        // The answer may depend neither on which segment comes first nor on the direction of
        // either one.
        EXPECT_EQ(HuxUtils::isSegmentIntersect(r.r, r.s, r.p, r.q), r.crosses) << r.name << " (swapped)";
        EXPECT_EQ(HuxUtils::isSegmentIntersect(r.q, r.p, r.s, r.r), r.crosses) << r.name << " (reversed)";
    }
}

class HuxUtilsOverlapTest : public enginetest::EngineTest {
protected:
    // A plain node is placed, turned and scaled about its lower left corner, so a position in the
    // tables is that corner. Positive angles turn clockwise: the 40 x 4 strip at -45 points up and
    // to the right, into the box at (20, 20).
    Node* add(const Vec2& position, const Size& size, float rotation = 0.0f, float scale = 1.0f) {
        Node* n = Node::create();
        n->setContentSize(size);
        n->setPosition(position);
        n->setRotation(rotation);
        n->setScale(scale);
        scene()->addChild(n);
        return n;
    }
};

TEST_F(HuxUtilsOverlapTest, NodesOverlapByTheirTransformedRectangles) {
    struct Box {
        Vec2 position;
        Size size;
        float rotation, scale;
    };
    // The rows need two kinds of check. A small box wholly inside a large one has no crossing
    // edges, so a corner must be tested for containment; in the cross no corner lies inside the
    // other bar, so edges must be tested. "Scaled into reach" works because 10 x 2.5 = 25 passes
    // the neighbour's left edge at 22.
    struct Row {
        const char* name;
        Box a, b;
        bool overlap;
    } rows[] = {
        {"apart", {{0, 0}, {10, 10}, 0, 1}, {{20, 0}, {10, 10}, 0, 1}, false},
        {"crossing edges", {{0, 0}, {10, 10}, 0, 1}, {{5, 5}, {10, 10}, 0, 1}, true},
        {"small wholly inside large", {{40, 40}, {5, 5}, 0, 1}, {{0, 0}, {100, 100}, 0, 1}, true},
        {"large around small", {{0, 0}, {100, 100}, 0, 1}, {{40, 40}, {5, 5}, 0, 1}, true},
        {"sharing one edge", {{0, 0}, {10, 10}, 0, 1}, {{10, 0}, {10, 10}, 0, 1}, true},
        {"scaled into reach", {{0, 0}, {10, 10}, 0, 2.5f}, {{22, 0}, {10, 10}, 0, 1}, true},
        {"turned out of reach", {{0, 0}, {10, 10}, 45, 1}, {{12, 12}, {10, 10}, 0, 1}, false},
        {"turned into reach", {{0, 0}, {40, 4}, -45, 1}, {{20, 20}, {10, 10}, 0, 1}, true},
        {"a cross, no corner inside", {{0, 20}, {100, 10}, 0, 1}, {{45, 0}, {10, 100}, 0, 1}, true},
    };
    for (const Row& r : rows) {
        Node* a = add(r.a.position, r.a.size, r.a.rotation, r.a.scale);
        Node* b = add(r.b.position, r.b.size, r.b.rotation, r.b.scale);
        EXPECT_EQ(HuxUtils::isNodeIntersectsAnotherNode(a, b), r.overlap) << r.name;
        EXPECT_EQ(HuxUtils::isNodeIntersectsAnotherNode(b, a), r.overlap) << r.name << " (swapped)";
        a->removeFromParent();
        b->removeFromParent();
    }
    Node* a = add(Vec2(), Size(1, 1));
    // A missing node on either side counts as no overlap.
    EXPECT_FALSE(HuxUtils::isNodeIntersectsAnotherNode(a, nullptr));
    EXPECT_FALSE(HuxUtils::isNodeIntersectsAnotherNode(nullptr, a));
}

// A skeleton "hitbody" in the writable folder: bone "root" at the origin, bone "arm" at
// (50, 0); slot "hit" shows a bounding box (a triangle (0,0), (40,0), (0,40)) on the arm,
// slot "body" a 20 x 20 region, slot "empty" nothing; "swap" (1 s) puts the box away.
class HuxUtilsSkeletonHitTest : public enginetest::EngineTest {
protected:
    // Cached data is dropped before the files are written, so the skeleton is read from them. The
    // page's 32 x 32 has to match the size stated in the atlas.
    void SetUp() override {
        EngineTest::SetUp();
        KivSkeletonDataCache::getInstance()->removeAllSkeletonData();
        engine::Image page;
        ASSERT_TRUE(page.initWithColor(32, 32, 255, 255, 255, 255));
        ASSERT_TRUE(page.saveToFile(writablePath() + "hitbody.png", false));
        write("hitbody.atlas",
              "\nhitbody.png\nsize: 32,32\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
              "body\n  rotate: false\n  xy: 0, 0\n  size: 20, 20\n  orig: 20, 20\n  offset: 0, 0\n  index: -1\n");
        // "empty" names no attachment, so the slot exists but shows nothing. In "swap" a null name
        // at time 0 clears the "hit" slot from the animation's first moment.
        write("hitbody.json", R"({
  "skeleton": { "width": 100, "height": 60 },
  "bones": [ { "name": "root" }, { "name": "arm", "parent": "root", "x": 50 } ],
  "slots": [
    { "name": "body", "bone": "root", "attachment": "body" },
    { "name": "hit", "bone": "arm", "attachment": "hit" },
    { "name": "empty", "bone": "root" }
  ],
  "skins": { "default": {
    "body": { "body": { "width": 20, "height": 20 } },
    "hit": { "hit": { "type": "boundingbox", "vertexCount": 3, "vertices": [ 0, 0, 40, 0, 0, 40 ] } }
  } },
  "animations": {
    "swap": { "slots": { "hit": { "attachment": [ { "time": 0, "name": null } ] } } }
  }
})");
    }
    void TearDown() override {
        KivSkeletonDataCache::getInstance()->removeAllSkeletonData();
        EngineTest::TearDown();
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(writablePath() + name) << text;
    }
    // Loads by full path without an extension, so no search path is needed. The zero-length update
    // comes last and works out the pose without advancing time. Null is returned after a failed
    // load, and callers must check for it.
    KivSkeletonAnimation* skeleton(const Vec2& position, float scale) {
        KivSkeletonAnimation* s = KivSkeletonAnimation::createWithFile((writablePath() + "hitbody").c_str());
        EXPECT_NE(s, nullptr);
        if (!s) return nullptr;
        s->setPosition(position);
        s->setScale(scale);
        scene()->addChild(s);
        s->update(0.0f);
        return s;
    }
};

TEST_F(HuxUtilsSkeletonHitTest, PointsInsideTheSlotsPolygon) {
    KivSkeletonAnimation* s = skeleton(Vec2(200, 100), 2.0f);
    ASSERT_NE(s, nullptr);
    // Node space (50..90, 0..40) triangle; world = (200, 100) + 2 x node.
    struct Row {
        const char* name;
        Vec2 world;
        // The rows for "empty" and "nothing" use a point that lies inside the "hit" box, so the
        // slot name alone decides them.
        const char* slot;
        bool inside;
    } rows[] = {
        {"inside near the right angle", {200 + 2 * 55, 100 + 2 * 5}, "hit", true},
        {"inside near the tip", {200 + 2 * 52, 100 + 2 * 35}, "hit", true},
        {"past the long side", {200 + 2 * 80, 100 + 2 * 30}, "hit", false},
        {"left of the box", {200 + 2 * 45, 100 + 2 * 5}, "hit", false},
        {"unscaled it would be inside", {200 + 55, 100 + 5}, "hit", false},
        {"a region is no box", {200, 100}, "body", false},
        {"an empty slot", {200 + 2 * 55, 100 + 2 * 5}, "empty", false},
        {"no such slot", {200 + 2 * 55, 100 + 2 * 5}, "nothing", false},
    };
    // Seen from the arm at (50, 0), a point is inside while x + y stays below 40: (5, 5) and (2,
    // 35) are in, (30, 30) is out. World (255, 105) goes back to node (27.5, 2.5), left of the
    // arm, so a helper that ignored the scale would get that row wrong.
    for (const Row& r : rows)
        EXPECT_EQ(HuxUtils::isPointInSkeletonBoundbox(r.world, s, r.slot), r.inside) << r.name;
    EXPECT_FALSE(HuxUtils::isPointInSkeletonBoundbox(Vec2(), nullptr, "hit"));
    EXPECT_FALSE(HuxUtils::isPointInSkeletonBoundbox(Vec2(), s, nullptr));
}

TEST_F(HuxUtilsSkeletonHitTest, TheBoxFollowsTheCurrentPose) {
    KivSkeletonAnimation* s = skeleton(Vec2(0, 0), 1.0f);
    ASSERT_NE(s, nullptr);
    const Vec2 p(55, 5);
    EXPECT_TRUE(HuxUtils::isPointInSkeletonBoundbox(p, s, "hit"));
    // No update runs between the move and the two checks, so the node's position has to be read at
    // the time of the call.
    s->setPosition(300, 0);
    EXPECT_FALSE(HuxUtils::isPointInSkeletonBoundbox(p, s, "hit"));
    EXPECT_TRUE(HuxUtils::isPointInSkeletonBoundbox(p + Vec2(300, 0), s, "hit"));
    s->playAnimation("swap", false);
    // The update applies the key that clears the slot; the point is the one that was inside just
    // before.
    s->update(0.1f);
    EXPECT_FALSE(HuxUtils::isPointInSkeletonBoundbox(p + Vec2(300, 0), s, "hit")) << "the slot shows nothing now";
}

TEST_F(HuxUtilsSkeletonHitTest, OutScreenMeasuresASkeletonByItsPose) {
    Node* parent = Node::create();
    scene()->addChild(parent);
    KivSkeletonAnimation* s = skeleton(Vec2(0, 0), 1.0f);
    ASSERT_NE(s, nullptr);
    // skeleton() has already added it to the scene, and a node can have one parent only. The new
    // parent stays at the origin, so positions in it can be compared directly with the visible
    // origin.
    s->removeFromParent();
    parent->addChild(s);
    s->setPosition(300, 200);
    // Measured before the move. The minimum width makes sure that the distance checked below is a
    // real one and not close to zero.
    const Size pose = s->getContentRectInNode().size;
    ASSERT_GE(pose.width, 5.0f);
    const Vec2 o = engine::Director::getInstance()->getVisibleOrigin();
    HuxUtils::setNodeOutScreen(s, DirectionLeft);
    // The skeleton moves left of the visible area by its full width: a pose 20 wide with the
    // origin at 0 would end at x = -20. The vertical position is left alone.
    EXPECT_NEAR(s->getPositionX(), o.x - pose.width, 1e-3f) << "the pose's width, not the node's content size";
    EXPECT_FLOAT_EQ(s->getPositionY(), 200.0f);
}

}  // namespace
