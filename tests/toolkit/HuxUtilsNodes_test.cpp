/*
 * Runs the node helpers of HuxUtils against a real scene and checks the geometry they leave
 * behind. A test builds parents and nodes with known transforms, notes the world position of some
 * corners, calls a helper, then compares world points, so the results hold whatever the local
 * coordinates became. Timed helpers are driven by stepping frames, and checks are made both during
 * and after the action. The heading tracker keeps its positions in a static map that outlives a
 * test, so the fixture empties it on both sides of each one. Parentless and null nodes are covered
 * beside the ordinary cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/HuxUtils.h"

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// World points pass through several float matrix products, so they are compared within a
// thousandth of a point, not exactly.
constexpr float kEps = 1e-3f;

// Copies both arguments into locals, so each is evaluated once although both axes are compared.
// The do/while wrapper makes it a single statement, which lets the loops below use it as a body
// without braces. `why` is expanded twice and should have no side effects.
#define EXPECT_VEC2_NEAR(a, b, why)                 \
    do {                                            \
        const Vec2 va_ = (a), vb_ = (b);            \
        EXPECT_NEAR(va_.x, vb_.x, kEps) << (why);   \
        EXPECT_NEAR(va_.y, vb_.y, kEps) << (why);   \
    } while (0)

class HuxUtilsNodeTest : public enginetest::EngineTest {
protected:
    // The map is static, so an entry left under the same key by another test would act as a
    // previous position here. The base fixture goes up first and, in TearDown, comes down last.
    void SetUp() override {
        EngineTest::SetUp();
        HuxUtils::s_movePositionMap.clear();
    }
    void TearDown() override {
        HuxUtils::s_movePositionMap.clear();
        EngineTest::TearDown();
    }

    // A plain node of `size` under `parent` at `position`.
    static Node* add(Node* parent, const Vec2& position, const Size& size = Size(40, 20)) {
        // A null parent is allowed and gives a node outside any tree; the tests use that for the
        // cases where there is no parent space to convert from.
        Node* n = Node::create();
        n->setContentSize(size);
        n->setPosition(position);
        if (parent) parent->addChild(n);
        return n;
    }
    static KivLayer* addLayer(Node* parent, const Vec2& position, const Size& size) {
        KivLayer* n = KivLayer::create();
        n->setContentSize(size);
        n->setPosition(position);
        parent->addChild(n);
        return n;
    }
    // The world points of three corners: where the node is, how big and how turned.
    static std::vector<Vec2> corners(const Node* n) {
        // Three corners are enough: they fix the origin and both axes of the node's transform, so
        // any change of place, scale, rotation or skew moves at least one of them. The fourth
        // corner follows from these three.
        const Size& s = n->getContentSize();
        return {n->convertToWorldSpace(Vec2(0, 0)), n->convertToWorldSpace(Vec2(s.width, 0)),
                n->convertToWorldSpace(Vec2(0, s.height))};
    }
};

// ---------------------------------------------------------------- re-parenting

TEST_F(HuxUtilsNodeTest, ReparentingKeepsTheWorldPlaceSizeAndAngle) {
    struct Side {
        Vec2 position;
        float scale;
        float rotation;
    };
    // The expected scale is node scale * old parent scale / new parent scale. For "turned and
    // scaled" that is 1 * 2 / 0.8 = 2.5, and for "into a parent scaled 0.5" it is 1.5 * 1 / 0.5 =
    // 3.
    struct Row {
        const char* name;
        Side from, to;
        Side node;
        float expectedScale;
    } rows[] = {
        {"translated parents", {{100, 50}, 1, 0}, {{300, 200}, 1, 0}, {{10, 20}, 1, 0}, 1.0f},
        {"from a parent scaled 2 to one scaled 1", {{100, 50}, 2, 0}, {{0, 0}, 1, 0}, {{10, 20}, 1, 0}, 2.0f},
        {"into a parent scaled 0.5", {{0, 0}, 1, 0}, {{400, 100}, 0.5f, 0}, {{30, 40}, 1.5f, 0}, 3.0f},
        {"turned parents", {{200, 200}, 1, 30}, {{500, 300}, 1, -15}, {{25, -10}, 1, 10}, 1.0f},
        {"turned and scaled", {{200, 300}, 2, 45}, {{700, 100}, 0.8f, 90}, {{-5, 8}, 1, 0}, 2.5f},
    };
    for (const Row& r : rows) {
        Node* from = add(scene(), r.from.position);
        from->setScale(r.from.scale);
        from->setRotation(r.from.rotation);
        Node* to = add(scene(), r.to.position);
        to->setScale(r.to.scale);
        to->setRotation(r.to.rotation);
        Node* node = add(from, r.node.position);
        node->setScale(r.node.scale);
        node->setRotation(r.node.rotation);
        node->setAnchorPoint(Vec2(0.5f, 0.5f));
        // Must be taken while the node is still under the old parent, since it is the reference
        // for the comparison after the move.
        const std::vector<Vec2> before = corners(node);

        HuxUtils::reorderNodeToOtherParent(node, to);
        EXPECT_EQ(node->getParent(), to) << r.name;
        EXPECT_NEAR(node->getScaleX(), r.expectedScale, kEps) << r.name;
        const std::vector<Vec2> after = corners(node);
        for (size_t i = 0; i < before.size(); ++i) EXPECT_VEC2_NEAR(after[i], before[i], r.name);
    }
}

TEST_F(HuxUtilsNodeTest, ReparentingKeepsZUnlessGivenAndLeavesActionsRunning) {
    Node* from = add(scene(), Vec2(0, 0));
    Node* to = add(scene(), Vec2(100, 0));
    Node* node = add(from, Vec2(0, 0));
    node->setLocalZOrder(7);
    node->setTag(12);
    node->setAnchorPoint(Vec2(0.2f, 0.7f));
    // The action is caught half way: about 30 of the 60 points are done when the parent changes.
    // The new parent sits at x = 100, so the local x becomes about 30 - 100 = -70.
    node->runAction(engine::MoveBy::create(1.0f, Vec2(60, 0)));
    step(0.5f);
    const float xHalfWay = node->getPositionX();

    // A z of -1 stands for "keep the node's own", so the 7 set above survives; the call with 3
    // further down replaces it.
    HuxUtils::reorderNodeToOtherParent(node, to, -1);
    EXPECT_EQ(node->getLocalZOrder(), 7);
    EXPECT_EQ(node->getTag(), 12);
    EXPECT_EQ(node->getAnchorPoint(), Vec2(0.2f, 0.7f));
    EXPECT_NEAR(node->getPositionX(), xHalfWay - 100, kEps);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // 0.5 s + 0.6 s passes the end of the 1 s move. The remaining 30 points must be added to the
    // converted position, giving local -40 and world 60; an action that wrote positions counted
    // from its old start would end at local 60, world 160.
    step(0.6f);
    EXPECT_NEAR(to->convertToWorldSpace(node->getPosition()).x, 60, 0.5f) << "the move went on under the new parent";

    HuxUtils::reorderNodeToOtherParent(node, from, 3);
    EXPECT_EQ(node->getLocalZOrder(), 3);
}

TEST_F(HuxUtilsNodeTest, ReparentingIntoItselfOrItsOwnTreeChangesNothing) {
    Node* parent = add(scene(), Vec2(10, 10));
    Node* node = add(parent, Vec2(5, 5));
    Node* child = add(node, Vec2(1, 1));
    // The expectations read `node` even if a call has dropped it from the tree, so a reference is
    // taken before the first attempt.
    engine::RefGuard hold(node);

    HuxUtils::reorderNodeToOtherParent(node, node);
    EXPECT_EQ(node->getParent(), parent) << "the node was lost from the tree";
    // Hanging a node under its own child would close a loop in the tree, so the request must be
    // refused with both links left as they were.
    HuxUtils::reorderNodeToOtherParent(node, child);
    EXPECT_EQ(node->getParent(), parent);
    EXPECT_EQ(child->getParent(), node);
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));

    // A null on either side is ignored too; in particular a null target does not detach the node.
    HuxUtils::reorderNodeToOtherParent(nullptr, parent);
    HuxUtils::reorderNodeToOtherParent(node, nullptr);
    EXPECT_EQ(node->getParent(), parent);
}

TEST_F(HuxUtilsNodeTest, AParentlessNodeKeepsItsPositionValues) {
    Node* to = add(scene(), Vec2(300, 300));
    to->setScale(2.0f);
    // Without an old parent there is no world place to keep, so (12, 34) is taken over as local
    // coordinates. The scale is still divided by the new parent's: 1 / 2 = 0.5.
    Node* loose = add(nullptr, Vec2(12, 34));
    HuxUtils::reorderNodeToOtherParent(loose, to);
    EXPECT_EQ(loose->getParent(), to);
    EXPECT_EQ(loose->getPosition(), Vec2(12, 34));
    EXPECT_FLOAT_EQ(loose->getScaleX(), 0.5f);
}

TEST_F(HuxUtilsNodeTest, AParentScaledToNothingLeavesTheScale) {
    Node* from = add(scene(), Vec2(0, 0));
    Node* to = add(scene(), Vec2(50, 50));
    // Only the x axis is zero, so converting the node's 1.5 would divide by 0 and give infinity.
    // On y the divisor is 1, so 2.0 is the result whether that axis is converted or left alone.
    to->setScale(0.0f, 1.0f);
    Node* node = add(from, Vec2(1, 1));
    node->setScale(1.5f, 2.0f);
    HuxUtils::reorderNodeToOtherParent(node, to);
    EXPECT_EQ(node->getParent(), to);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.5f) << "not an endless scale";
    EXPECT_FLOAT_EQ(node->getScaleY(), 2.0f);
}

// ---------------------------------------------------------------- off-screen placement

TEST_F(HuxUtilsNodeTest, OutScreenPlacesJustBeyondTheVisibleEdge) {
    engine::Director* d = engine::Director::getInstance();
    const Vec2 o = d->getVisibleOrigin();
    const Size s = d->getVisibleSize();
    // The node is shifted past the edge by its size times the larger of its scale and 1: 40 * 2 =
    // 80 at scale 2, but still 20 at scale 0.5. A width below 5 replaces both dimensions with 600,
    // which is why the last row moves 600 downwards although its height is 20.
    struct Row {
        const char* name;
        int side;
        Size size;
        float scale;
        Vec2 expected;  // world position; the other coordinate stays
    } rows[] = {
        {"left", DirectionLeft, {40, 20}, 1.0f, {o.x - 40, 77}},
        {"right", DirectionRight, {40, 20}, 1.0f, {o.x + s.width + 40, 77}},
        {"top", DirectionTop, {40, 20}, 1.0f, {55, o.y + s.height + 20}},
        {"bottom", DirectionBottom, {40, 20}, 1.0f, {55, o.y - 20}},
        {"another value is the bottom", DirectionPoint, {40, 20}, 1.0f, {55, o.y - 20}},
        {"scaled 2: the scaled size", DirectionLeft, {40, 20}, 2.0f, {o.x - 80, 77}},
        {"scaled 0.5: the unscaled size", DirectionTop, {40, 20}, 0.5f, {55, o.y + s.height + 20}},
        {"width 0: 600 points", DirectionRight, {0, 20}, 1.0f, {o.x + s.width + 600, 77}},
        {"width under 5: 600 both ways", DirectionBottom, {4, 20}, 1.0f, {55, o.y - 600}},
    };
    // The parent's offset plus the node's start, (30 + 25, 40 + 37), gives the world point (55,
    // 77), the source of the untouched coordinate in each expected value. It also shows that the
    // edge is converted into the parent's space.
    Node* parent = add(scene(), Vec2(30, 40));
    for (const Row& r : rows) {
        Node* node = add(parent, Vec2(25, 37), r.size);
        node->setScale(r.scale);
        // Start nearly transparent and hidden, so that the checks below prove the call resets
        // both.
        node->setOpacity(10);
        node->setVisible(false);
        HuxUtils::setNodeOutScreen(node, static_cast<_eDirection>(r.side));
        EXPECT_VEC2_NEAR(parent->convertToWorldSpace(node->getPosition()), r.expected, r.name);
        EXPECT_TRUE(node->isVisible()) << r.name;
        EXPECT_EQ(node->getOpacity(), 255) << r.name;
    }
    // With no parent the screen edge cannot be converted, so the position stays, but the node is
    // shown all the same.
    Node* loose = add(nullptr, Vec2(3, 4));
    loose->setVisible(false);
    HuxUtils::setNodeOutScreen(loose, DirectionLeft);
    EXPECT_EQ(loose->getPosition(), Vec2(3, 4));
    EXPECT_TRUE(loose->isVisible());
}

// ---------------------------------------------------------------- drag area and anchor

TEST_F(HuxUtilsNodeTest, DragAreaIsTheVisibleScreenInTheParentsSpace) {
    engine::Director* d = engine::Director::getInstance();
    const Vec2 o = d->getVisibleOrigin();
    const Size s = d->getVisibleSize();
    Node* parent = add(scene(), Vec2(100, 50));
    // The parent's offset and scale must both be undone: a screen edge at world x becomes (x -
    // 100) / 2 in the parent's space, and lengths are halved.
    parent->setScale(2.0f);
    KivLayer* layer = addLayer(parent, Vec2(0, 0), Size(10, 10));
    HuxUtils::setNodeJustMoveAbleInScreen(layer, false, Vec2(0.5f, 0.5f));
    const Rect r = layer->getMoveAbleRect();
    EXPECT_NEAR(r.origin.x, (o.x - 100) / 2, kEps);
    EXPECT_NEAR(r.origin.y, (o.y - 50) / 2, kEps);
    EXPECT_NEAR(r.size.width, s.width / 2, kEps);
    EXPECT_NEAR(r.size.height, s.height / 2, kEps);

    // A plain node has no drag area to set.
    HuxUtils::setNodeJustMoveAbleInScreen(add(parent, Vec2()), true, Vec2());
    // Reaching the end of the test is the check here, as neither of these two calls has a result
    // to compare.
    HuxUtils::setNodeJustMoveAbleInScreen(nullptr, true, Vec2());
}

TEST_F(HuxUtilsNodeTest, NewAnchorPointDoesNotMoveThePicture) {
    Node* parent = add(scene(), Vec2(200, 100));
    parent->setRotation(20);
    parent->setScale(1.5f);
    // Changing only the anchor would shift the picture, so the position has to make up for it
    // through the node's rotation and scale. In the first row, going from the centre to the corner
    // of a 60 x 30 node takes the position from (40, -30) to (10, -45). The turned and unevenly
    // scaled rows need the same offset scaled first and then rotated.
    struct Row {
        Vec2 from, to;
        float rotation, scaleX, scaleY;
    } rows[] = {
        {{0.5f, 0.5f}, {0, 0}, 0, 1, 1},
        {{0, 0}, {1, 1}, 30, 2, 1},
        {{0.2f, 0.9f}, {0.7f, 0.1f}, -45, 0.5f, 3},
    };
    for (const Row& r : rows) {
        Node* node = add(parent, Vec2(40, -30), Size(60, 30));
        node->setAnchorPoint(r.from);
        node->setRotation(r.rotation);
        node->setScale(r.scaleX, r.scaleY);
        const std::vector<Vec2> before = corners(node);
        HuxUtils::setNodeNewAnchorPoint(node, r.to);
        EXPECT_EQ(node->getAnchorPoint(), r.to);
        const std::vector<Vec2> after = corners(node);
        for (size_t i = 0; i < before.size(); ++i) EXPECT_VEC2_NEAR(after[i], before[i], "anchor change");
    }
    // A node without a parent gets the new anchor but no position correction.
    Node* loose = add(nullptr, Vec2(5, 5));
    HuxUtils::setNodeNewAnchorPoint(loose, Vec2(1, 1));
    EXPECT_EQ(loose->getAnchorPoint(), Vec2(1, 1));
    EXPECT_EQ(loose->getPosition(), Vec2(5, 5));
}

// ---------------------------------------------------------------- return to an area

TEST_F(HuxUtilsNodeTest, AdjustMovesAStrayNodeToTheNearestEdgeMiddle) {
    // Area 200 x 100 at (300, 300); edge middles (300, 350), (400, 400), (500, 350), (400, 300).
    Node* area = add(scene(), Vec2(300, 300), Size(200, 100));
    // Targets are for the node's position, not its centre: in the first row (300, 350) is where
    // the node's origin lands. In the far row the target is the start plus half the node's size,
    // 1800 + 20 and 1500 + 10. The touching node spans x from 280 to 320 and so overlaps the area
    // that begins at 300.
    struct Row {
        const char* name;
        Vec2 start;
        Vec2 target;
    } rows[] = {
        {"left of it", {200, 340}, {300, 350}},
        {"above it", {390, 480}, {400, 400}},
        {"right of it", {600, 360}, {500, 350}},
        {"below it", {420, 220}, {400, 300}},
        {"farther than 1000: to its own centre", {1800, 1500}, {1820, 1510}},
        {"touching: stays", {280, 340}, {280, 340}},
    };
    for (const Row& r : rows) {
        Node* node = add(scene(), r.start, Size(40, 20));
        HuxUtils::adjustNodePostion(node, area, Rect());
        // Long enough for the whole move; a longer duration in the helper would make these checks
        // read a position on the way.
        step(0.3f);
        EXPECT_VEC2_NEAR(node->getPosition(), r.target, r.name);
    }
}

TEST_F(HuxUtilsNodeTest, AdjustGivesEachNodeOfTheTreeBackItsOwnEnabledState) {
    Node* area = add(scene(), Vec2(300, 300), Size(200, 100));
    KivLayer* node = addLayer(scene(), Vec2(100, 340), Size(40, 20));
    KivLayer* open = addLayer(node, Vec2(), Size(5, 5));
    KivLayer* locked = addLayer(node, Vec2(), Size(5, 5));
    KivLayer* lockedChild = addLayer(locked, Vec2(), Size(5, 5));
    KivLayer* gone = addLayer(node, Vec2(), Size(5, 5));
    // The second false keeps the change to this layer: `lockedChild` stays enabled and is expected
    // back enabled at the end.
    locked->setEnabled(false, false);

    // The whole subtree is disabled for the time of the move, so each node's state has to be
    // remembered separately. Simply enabling everything afterwards would unlock `locked`.
    HuxUtils::adjustNodePostion(node, area, Rect());
    for (KivLayer* n : {node, open, locked, lockedChild, gone}) EXPECT_FALSE(n->isEnabled()) << "during the move";
    // The restoring step runs when the move ends, after this layer has left the tree, so it must
    // not rely on the list of nodes it started with still being alive.
    gone->removeFromParent();  // destroyed during the move
    step(0.3f);
    EXPECT_TRUE(node->isEnabled());
    EXPECT_TRUE(open->isEnabled());
    EXPECT_FALSE(locked->isEnabled()) << "the scene locked it before the move";
    EXPECT_TRUE(lockedChild->isEnabled());

    // A disabled node is just moved and stays disabled.
    node->setPosition(100, 340);
    node->setEnabled(false, false);
    HuxUtils::adjustNodePostion(node, area, Rect());
    // Checked before any frame runs: when the moved node itself is disabled, its children are not
    // switched off even during the move.
    EXPECT_TRUE(open->isEnabled());
    step(0.3f);
    EXPECT_FALSE(node->isEnabled());
    EXPECT_EQ(node->getPosition(), Vec2(300, 350));
}

// ---------------------------------------------------------------- children, delays, heading

TEST_F(HuxUtilsNodeTest, ChildrenCallbackRunsOverACopyOfTheList) {
    Node* parent = add(scene(), Vec2());
    std::vector<Node*> kids;
    for (int i = 0; i < 4; ++i) kids.push_back(add(parent, Vec2()));
    std::vector<Node*> seen;
    // The callback changes the very list being walked. Iterating the live list would skip children
    // after each removal or reach the newly added ones; with a copy, the four originals are seen
    // and four replacements remain.
    HuxUtils::makeNodeChildrenPerformCallback(parent, [&](Node* child) {
        seen.push_back(child);
        child->removeFromParent();  // removing every child as it comes
        parent->addChild(Node::create());
    });
    EXPECT_EQ(seen, kids) << "child order, once each";
    EXPECT_EQ(parent->getChildrenCount(), 4u);
    HuxUtils::makeNodeChildrenPerformCallback(nullptr, [](Node*) { FAIL(); });
}

TEST_F(HuxUtilsNodeTest, DelayedCallsRunAtTheirFrame) {
    Node* node = add(scene(), Vec2());
    std::vector<std::pair<int, int>> calls;  // (which, frame)
    int frame = 0;
    struct Row {
        int which;
        float seconds;
        int expectedFrame;
    } rows[] = {{0, 0.0f, 1}, {1, 0.5f, 30}, {2, 1.0f, 60}, {3, 0.25f, 15}};
    // The lambda takes the row by value, as the loop variable is gone when the action fires, and
    // `calls` and `frame` by reference. The expected frame is seconds * 60, for example 0.25 * 60
    // = 15; a delay of 0 still waits for the first frame.
    for (const Row& r : rows)
        HuxUtils::delayExecuteWithNode(node, r.seconds,
                                       engine::CallFunc::create([&, r]() { calls.emplace_back(r.which, frame); }));
    // Neither a null action nor a null node may start anything; the second would fail the test if
    // its callback ran.
    HuxUtils::delayExecuteWithNode(node, 0.1f, nullptr);
    HuxUtils::delayExecuteWithNode(nullptr, 0.1f, engine::CallFunc::create([]() { FAIL(); }));
    // The loop variable is what the callbacks record, so it must hold the number of the frame
    // being stepped. Running to 70 leaves room after the last call at 60.
    for (frame = 1; frame <= 70; ++frame) stepFrames(1);
    ASSERT_EQ(calls.size(), 4u);
    for (const Row& r : rows) {
        bool found = false;
        for (const auto& c : calls)
            if (c.first == r.which) {
                found = true;
                // One frame of slack, since summed float frame times can cross the delay slightly
                // early or late.
                EXPECT_NEAR(c.second, r.expectedFrame, 1) << "call " << r.which;
            }
        EXPECT_TRUE(found) << r.which;
    }

    // Untagged: only stopping every action cancels one.
    bool ran = false;
    HuxUtils::delayExecuteWithNode(node, 0.2f, engine::CallFunc::create([&]() { ran = true; }));
    node->stopActionByTag(HuxUtils::HEADING_ACTION_TAG);
    node->stopAllActions();
    // Steps well past the 0.2 s delay, so a call that was still pending would have run by now.
    step(0.5f);
    EXPECT_FALSE(ran);
}

TEST_F(HuxUtilsNodeTest, HeadingTrackerTurnsTheNodeTheWayItMoves) {
    // Angles are in degrees with counter-clockwise negative. For DirectionLeft a move to the right
    // gives 0 and a move up gives -90; the same move to the right with DirectionRight gives 180.
    struct Row {
        const char* name;
        int side;
        Vec2 move;
        float rotation;
    } rows[] = {
        {"faces left, moves right", DirectionLeft, {100, 0}, 0.0f},
        {"faces left, moves up", DirectionLeft, {0, 100}, -90.0f},
        {"faces right, moves right", DirectionRight, {100, 0}, 180.0f},
        {"faces top, moves left", DirectionTop, {-100, 0}, -90.0f},
        {"faces bottom, moves down", DirectionBottom, {0, -100}, 0.0f},
    };
    for (const Row& r : rows) {
        Node* node = add(scene(), Vec2(500, 400));
        // A start angle that matches no row, so the result shows that the tracker sets the
        // rotation and does not add to it.
        node->setRotation(33);
        // A key of its own for each row, so that one row's last position is not taken as the
        // previous position of the next node.
        const std::string key = r.name;
        HuxUtils::updateAngleWhenMove(node, key, static_cast<_eDirection>(r.side), 1.0f);
        EXPECT_NE(node->getActionByTag(HuxUtils::HEADING_ACTION_TAG), nullptr);
        node->runAction(engine::MoveBy::create(0.5f, r.move));
        // 0.3 s lies inside the 0.5 s move, so the angle is read while the node is still
        // travelling.
        step(0.3f);
        EXPECT_NEAR(node->getRotation(), r.rotation, 0.01f) << r.name;
        // Now 1.3 s in all, past the tracker's 1 s. The move ended at 0.5 s, so the last position
        // the tracker stored is the final one.
        step(1.0f);
        EXPECT_EQ(node->getActionByTag(HuxUtils::HEADING_ACTION_TAG), nullptr) << r.name << ": ends after its time";
        EXPECT_VEC2_NEAR(HuxUtils::s_movePositionMap[key], node->getPosition(), r.name);
    }
}

TEST_F(HuxUtilsNodeTest, HeadingTrackerKeepsStillNodesAndReplacesItself) {
    Node* node = add(scene(), Vec2(10, 10));
    node->setRotation(12);
    HuxUtils::updateAngleWhenMove(node, "still", DirectionLeft, 0.3f);
    // Starting again must replace the running tracker; two of them would share one key and
    // overwrite each other's previous position.
    HuxUtils::updateAngleWhenMove(node, "still", DirectionLeft, 0.3f);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(HuxUtils::HEADING_ACTION_TAG), 1u);
    node->setPosition(10.005f, 9.995f);  // under 0.01: no turn
    // Stays below the 0.3 s lifetime, so the tracker is still running and chooses not to turn the
    // node for an offset of 0.005 on each axis.
    step(0.2f);
    EXPECT_FLOAT_EQ(node->getRotation(), 12.0f);

    // A negative time starts no tracker (an unsigned count would run for ever).
    HuxUtils::updateAngleWhenMove(node, "still", DirectionLeft, -1.0f);
    // The earlier tracker had about 0.1 s left, so finding none also shows that the refused call
    // has stopped the running one.
    EXPECT_EQ(node->getActionByTag(HuxUtils::HEADING_ACTION_TAG), nullptr);
}

}  // namespace
