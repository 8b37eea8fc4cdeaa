/*
 * Checks a framework layer as a container: the rectangle its content covers, the calls it passes
 * down to its children, the protected node it keeps beside them, and what a clone takes along. The
 * tests mix framework nodes with plain engine sprites, because the layer treats the two
 * differently in its content rectangle and when cloning. Each test builds its nodes from small
 * pictures that the fixture writes first, then compares the results with values worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NodesTestSupport.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/Actions.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivSprite.h"

using namespace engine;
using namespace nodestest;

namespace {

// btn_on.png is btn.png with "_" and "on" put before the extension, so the suffix test switches
// between two files that both exist.
class KivLayerTest : public NodesTest {
protected:
    void SetUp() override {
        NodesTest::SetUp();
        writePng(KivSprite::PLACEHOLDER_FILE, 2, 2, Color4B(128, 128, 128, 255));
        writePng("btn.png", 10, 10, Color4B::RED);
        writePng("btn_on.png", 12, 12, Color4B::GREEN);
    }
};

// A layer whose content rectangle starts from preset edges.
class PresetEdgeLayer : public KivLayer {
public:
    // The autorelease pool takes over the only reference, so a caller that wants to keep the layer
    // must give it a parent or retain it.
    static PresetEdgeLayer* create() {
        auto* l = new PresetEdgeLayer();
        l->init();
        l->autorelease();
        return l;
    }
    // The edges written here are the starting values that the children's rectangles then widen, so
    // the result can grow beyond 0 to 5 but does not shrink below it.
    void initContentRectInWorldEdge(float* minX, float* minY, float* maxX, float* maxY) override {
        *minX = 0;
        *minY = 0;
        *maxX = 5;
        *maxY = 5;
    }
};

TEST_F(KivLayerTest, ContentRectangles) {
    KivLayer* layer = addLayer(Vec2(10, 20), Size(30, 40));
    EXPECT_EQ(layer->getSelfRectInNode(), Rect(0, 0, 30, 40));
    EXPECT_EQ(layer->getContentRectInWorld(), Rect(10, 20, 30, 40));

    // Plain engine children never count.
    Sprite* plain = Sprite::create("btn.png");
    plain->setPosition(500, 500);
    layer->addChild(plain);
    EXPECT_EQ(layer->getContentRectInWorld(), Rect(10, 20, 30, 40));

    // One framework child far away: exactly its rectangle, outside the layer.
    KivSprite* far = KivSprite::create("btn.png", true);
    // World centre (10 + 1000, 20 + 480) = (1010, 500); half of the 10-point picture off each side
    // gives (1005, 495). In the layer's own space the same corner is (995, 475).
    far->setPosition(1000, 480);
    layer->addChild(far);
    EXPECT_EQ(layer->getContentRectInWorld(), Rect(1005, 495, 10, 10));
    EXPECT_EQ(layer->getContentScaleSize(), Size(10, 10));
    EXPECT_EQ(layer->getContentRectInNode(), Rect(995, 475, 10, 10));

    KivSprite* near = KivSprite::create("btn.png", true);
    // The near sprite covers (10, 20) to (20, 30) in the world and the far one ends at (1015,
    // 505), so the union is 1005 by 485.
    near->setPosition(5, 5);
    layer->addChild(near);
    EXPECT_EQ(layer->getContentRectInWorld(), Rect(10, 20, 1005, 485));

    PresetEdgeLayer* preset = PresetEdgeLayer::create();
    preset->setContentSize(Size(1, 1));
    scene()->addChild(preset);
    KivSprite* child = KivSprite::create("btn.png", true);
    // The child covers 95 to 105 on both axes. Joined with the preset 0 to 5 this gives 0 to 105;
    // without the preset edges it would start at 95.
    child->setPosition(100, 100);
    preset->addChild(child);
    EXPECT_EQ(preset->getContentRectInWorld(), Rect(0, 0, 105, 105));
}

TEST_F(KivLayerTest, LoadingShowsAndUnloadingHides) {
    KivLayer* layer = addLayer(Vec2::ZERO, Size(10, 10));
    KivSprite* child = KivSprite::create("btn.png", true);
    KivLayer* inner = KivLayer::create();
    KivSprite* grandchild = KivSprite::create("btn.png", true);
    inner->addChild(grandchild);
    layer->addChild(child);
    layer->addChild(inner);
    layer->addChild(Sprite::create("btn.png"));

    // The call goes down through the inner layer to the grandchild. Layers answer by hiding and
    // sprites by dropping their picture, so both effects are checked at both depths.
    layer->unloadSpriteTexture();
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(child->isSpriteLoaded());
    EXPECT_FALSE(inner->isVisible());
    EXPECT_FALSE(grandchild->isSpriteLoaded());

    layer->loadSpriteTexture(false);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(inner->isVisible());
    EXPECT_TRUE(child->isSpriteLoaded());
    EXPECT_EQ(grandchild->getContentSize(), Size(10, 10));
}

TEST_F(KivLayerTest, SuffixCallsReachFrameworkChildren) {
    KivLayer* layer = addLayer(Vec2::ZERO, Size(10, 10));
    KivSprite* child = KivSprite::create("btn.png", true);
    layer->addChild(child);
    layer->loadSpriteTextureAddSuffix("_", "on", false);
    EXPECT_EQ(child->getSpriteFileName(), "btn_on.png");
    layer->loadSpriteTextureRemoveSuffix("_", false);
    EXPECT_EQ(child->getSpriteFileName(), "btn.png");
}

TEST_F(KivLayerTest, ProtectedNodeFollowsTheLayer) {
    KivLayer* layer = KivLayer::create();
    EXPECT_FALSE(layer->hasProtectedNode());
    // The first call creates the node and later calls return the same one. It has no parent, so
    // engine calls on the layer do not reach it through the child list; the layer has to pass them
    // on itself.
    Node* p = layer->getProtectedNode();
    EXPECT_TRUE(layer->hasProtectedNode());
    EXPECT_EQ(layer->getProtectedNode(), p);
    EXPECT_EQ(p->getParent(), nullptr);
    Sprite* picture = Sprite::create("btn.png");
    p->addChild(picture);

    // Set before the layer enters the scene: opacity and colour must reach the protected node even
    // while nothing runs.
    layer->setOpacity(100);
    layer->setColor(Color3B::GREEN);
    EXPECT_EQ(picture->getDisplayedOpacity(), 100);
    EXPECT_EQ(picture->getDisplayedColor(), Color3B::GREEN);

    scene()->addChild(layer);
    EXPECT_TRUE(picture->isRunning());
    picture->runAction(MoveBy::create(10, Vec2(1, 1)));
    layer->setCameraMask(4, true);
    EXPECT_EQ(picture->getCameraMask(), 4);

    // With cascading off, the picture falls back to its own opacity of 255 and its own white,
    // although the layer keeps 100 and green.
    layer->setCascadeOpacityEnabled(false);
    EXPECT_EQ(picture->getDisplayedOpacity(), 255);
    layer->setCascadeColorEnabled(false);
    EXPECT_EQ(picture->getDisplayedColor(), Color3B::WHITE);

    // Keeps the layer, and with it the picture, alive after the scene lets go, so that the picture
    // can still be examined.
    layer->retain();
    layer->removeFromParentAndCleanup(true);
    EXPECT_FALSE(picture->isRunning());
    EXPECT_EQ(picture->getNumberOfRunningActions(), 0u);
    layer->release();

    // Made while the layer runs, it runs at once.
    KivLayer* running = addLayer(Vec2::ZERO, Size(1, 1));
    EXPECT_TRUE(running->getProtectedNode()->isRunning());
}

TEST_F(KivLayerTest, Clone) {
    KivLayer* layer = addLayer(Vec2(5, 6), Size(70, 80));
    layer->setIgnoreAnchorPointForPosition(false);
    layer->setClipArea(Rect(0, 0, 10, 10), false);
    layer->setOpacity(40);
    layer->setColor(Color3B::RED);
    layer->setName("bar");
    // Tag 1 marks a plain engine sprite and tag 2 a framework sprite, so the two clones below can
    // be told apart by which tags they hold.
    layer->getProtectedNode()->addChild(Sprite::create("btn.png"), 0, 1);
    layer->getProtectedNode()->addChild(KivSprite::create("btn.png", true), 0, 2);
    layer->addChild(KivSprite::create("btn.png", true), 3, 4);

    // Size, anchor mode, position, name and children are carried over, while opacity 40 and red
    // come back as 255 and white. The child keeps its z-order 3 and tag 4.
    auto* c = static_cast<KivLayer*>(layer->clone(false, true));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getContentSize(), Size(70, 80));
    EXPECT_FALSE(c->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(c->getPosition(), Vec2(5, 6));
    EXPECT_EQ(c->getName(), "bar");
    EXPECT_FALSE(c->isClipAreaEnabled());
    EXPECT_EQ(c->getOpacity(), 255);
    EXPECT_EQ(c->getColor(), Color3B::WHITE);
    ASSERT_TRUE(c->hasProtectedNode());
    EXPECT_NE(c->getProtectedNode()->getChildByTag(1), nullptr);
    EXPECT_NE(c->getProtectedNode()->getChildByTag(2), nullptr);
    Node* child = c->getChildByTag(4);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->getLocalZOrder(), 3);

    // The second argument decides whether plain engine nodes are cloned: with false, tag 1 is
    // missing from the protected node while tag 2 is still there.
    auto* noPlain = static_cast<KivLayer*>(layer->clone(false, false));
    EXPECT_EQ(noPlain->getProtectedNode()->getChildByTag(1), nullptr);
    EXPECT_NE(noPlain->getProtectedNode()->getChildByTag(2), nullptr);
}

}  // namespace
