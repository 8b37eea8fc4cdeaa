/*
 * Checks where a parallax node puts its children: each lands at minus the node's absolute
 * position, plus that position scaled by the child's ratio, plus the child's offset. A static
 * visit offset is added to the absolute position first; it outlives any single node, so the
 * fixture puts it back to zero after each test. The tests build a small tree, draw a frame and
 * then read child positions or pixels.
 */
#include <gtest/gtest.h>

#include "RenderFixtures.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/ParallaxNode.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

class ParallaxNodeTest : public RenderTest {
protected:
    // The first test ends with the offset at (3, 4), and a failed check can leave a loop early, so
    // the reset belongs here, where it runs in either case.
    void TearDown() override {
        ParallaxNode::setVisitPositionOffset(Vec2::ZERO);
        RenderTest::TearDown();
    }
};

}  // namespace

TEST_F(ParallaxNodeTest, ChildrenMoveAtTheirRatesOfTheAbsolutePositionPlusTheVisitOffset) {
    // Child "half" at ratio (0.5, 1) offset (10, 20); child "still" at ratio (0, 0) offset (5, 5).
    struct Case {
        const char* name;
        Vec2 holder, parallax, visitOffset;
        Vec2 half, still;  // positions in the parallax node
    };
    // With the node at (100, 40), half gets x = -100 + 100 * 0.5 + 10 = -40 and y = -40 + 40 * 1 +
    // 20 = 20. In the third row 60 from the parent and 40 from the node make the same 100.
    const Case cases[] = {
        {"at rest", Vec2(0, 0), Vec2(0, 0), Vec2(0, 0), Vec2(10, 20), Vec2(5, 5)},
        {"node moved", Vec2(0, 0), Vec2(100, 40), Vec2(0, 0), Vec2(-40, 20), Vec2(-95, -35)},
        {"parent moved: the absolute position counts", Vec2(60, 0), Vec2(40, 40), Vec2(0, 0), Vec2(-40, 20),
         Vec2(-95, -35)},
        {"visit offset added", Vec2(0, 0), Vec2(100, 40), Vec2(-100, -40), Vec2(10, 20), Vec2(5, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene()->removeAllChildren();
        Node* holder = Node::create();
        holder->setPosition(c.holder);
        scene()->addChild(holder);
        ParallaxNode* p = ParallaxNode::create();
        p->setPosition(c.parallax);
        holder->addChild(p);
        Node* half = Node::create();
        Node* still = Node::create();
        p->addChild(half, 1, Vec2(0.5f, 1.0f), Vec2(10, 20));
        p->addChild(still, 2, Vec2(0, 0), Vec2(5, 5));
        ParallaxNode::setVisitPositionOffset(c.visitOffset);
        // The visit offset is set after the children are added and still counts, so positions are
        // worked out while drawing; read them only after this frame.
        drawFrame();
        EXPECT_TRUE(half->getPosition().fuzzyEquals(c.half, 1e-4f))
            << half->getPosition().x << "," << half->getPosition().y;
        EXPECT_TRUE(still->getPosition().fuzzyEquals(c.still, 1e-4f))
            << still->getPosition().x << "," << still->getPosition().y;
        ParallaxNode::setVisitPositionOffset(Vec2::ZERO);
    }
    ParallaxNode::setVisitPositionOffset(Vec2(3, 4));
    EXPECT_EQ(ParallaxNode::getVisitPositionOffset(), Vec2(3, 4));
}

TEST_F(ParallaxNodeTest, TheOffsetPlacesChildrenForTheFrameItIsSetIn) {
    ParallaxNode* p = ParallaxNode::create();
    p->setPosition(200, 0);
    scene()->addChild(p);
    LayerColor* far = LayerColor::create(Color4B(255, 0, 0, 255), 20, 20);
    p->addChild(far, 0, Vec2(0, 0), Vec2(300, 300));  // stays at (300, 300) in the world
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(310, 310), Color4B(255, 0, 0, 255), 0);
    // A capture moved the tree by -200 and gives the parallax the matching offset.
    ParallaxNode::setVisitPositionOffset(Vec2(200, 0));
    // The absolute x counts as 0 + 200, so the child stays at -200 + 300 = 100 inside the node.
    // With the node itself at 0, it now covers 100 to 120 in the world.
    p->setPosition(0, 0);
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(110, 310), Color4B(255, 0, 0, 255), 0) << "placed as if the node were still at 200";
    ParallaxNode::setVisitPositionOffset(Vec2::ZERO);
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(310, 310), Color4B(255, 0, 0, 255), 0);
}

TEST_F(ParallaxNodeTest, OnlyParallaxChildrenAreTaken) {
    ParallaxNode* p = ParallaxNode::create();
    Node* plain = Node::create();
    Log::clearCaptured();
    // Neither of these overloads carries a ratio and an offset, so the node refuses the child and
    // stays empty.
    p->addChild(plain);
    p->addChild(plain, 3, 7);
    EXPECT_EQ(p->getChildrenCount(), 0u);
    EXPECT_TRUE(Log::capturedContains("use addChild(child, z, ratio, offset)"));
    Node* child = Node::create();
    p->addChild(child, 0, Vec2(1, 2), Vec2(3, 4));
    Vec2 ratio, offset;
    ASSERT_TRUE(p->getParallaxOf(child, &ratio, &offset));
    EXPECT_EQ(ratio, Vec2(1, 2));
    EXPECT_EQ(offset, Vec2(3, 4));
    p->removeChild(child, true);
    EXPECT_FALSE(p->getParallaxOf(child, nullptr, nullptr));
    EXPECT_EQ(p->getChildrenCount(), 0u);
}
