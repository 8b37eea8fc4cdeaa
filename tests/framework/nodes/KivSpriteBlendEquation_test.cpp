/*
 * Draws sprites over a flat background with the blend function ONE, ONE and reads pixels back to
 * tell which blend equation was in force. The fixture puts the background at z -10, the tests add
 * sprites above it, and drawFrame() has to run before at() can sample a result. EquationNode slips
 * an equation in between the two, which shows that add mode inherits what it finds, while the
 * subtract modes set their own and leave plain add to what is drawn after them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NodesTestSupport.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/math/BlendFunc.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"
#include "framework/nodes/KivSpriteBlendEquation.h"

using namespace engine;
using namespace nodestest;

namespace {

// Background and sprite colours chosen so that add, subtract and reverse
// subtract (with the blend function ONE, ONE) give three different results,
// with clamping at 0 and 255.
const Color4B kBackground(200, 100, 50, 255);
const Color4B kPicture(100, 150, 20, 255);
// Channel by channel: 200 + 100 = 300 clamps to 255, 100 + 150 = 250, 50 + 20 = 70.
const Color4B kAdded(255, 250, 70, 255);
// 100 - 200 and 20 - 50 clamp to 0, 150 - 100 leaves 50; two opaque alphas cancel out.
const Color4B kSubtracted(0, 50, 0, 0);            // picture - background (alpha too)
const Color4B kReverseSubtracted(100, 0, 30, 0);  // background - picture
const BlendFunc kOneOne{GL_ONE, GL_ONE};

// A node whose drawing sets the blend equation directly, as other code may.
class EquationNode : public Node {
public:
    static EquationNode* create(GLenum mode) {
        auto* n = new EquationNode();
        n->_mode = mode;
        n->autorelease();
        return n;
    }
    void draw(Renderer* renderer, const Mat4&, uint32_t) override {
        _command.init(_globalZOrder);
        GLenum mode = _mode;
        // Runs when the renderer works through its queue, not inside draw(), so the mode is
        // captured by value. The command is a member because the queue is given its address, which
        // has to outlive this call.
        _command.func = [mode]() { glBlendEquation(mode); };
        renderer->addCommand(&_command);
    }

private:
    GLenum _mode = GL_FUNC_ADD;
    CustomCommand _command;
};

class KivSpriteBlendEquationTest : public NodesGLTest {
protected:
    void SetUp() override {
        NodesGLTest::SetUp();
        writePng("pic.png", 20, 20, kPicture);
        // Gives the blending a known destination colour. At z -10 there is still room for a node
        // between it and the sprites at z 0.
        scene()->addChild(LayerColor::create(kBackground, 1363, 768), -10);
    }
    KivSpriteBlendEquation* addSprite(const Vec2& at, int mode) {
        KivSpriteBlendEquation* s = KivSpriteBlendEquation::create("pic.png");
        EXPECT_NE(s, nullptr);
        s->setBlendFunc(kOneOne);
        // Mode 0 calls no setter, so an add sprite is tested just as create() left it.
        if (mode == 1) s->setBlendGlFuncSubtract();
        else if (mode == 2) s->setBlendGlFuncReverseSutract();
        s->setPosition(at);
        scene()->addChild(s);
        return s;
    }
    Sprite* addPlainSprite(Node* parent, const Vec2& at) {
        Sprite* s = Sprite::create("pic.png");
        s->setBlendFunc(kOneOne);
        s->setPosition(at);
        parent->addChild(s);
        return s;
    }
    Color4B at(const Vec2& p) const { return pixel(static_cast<int>(p.x), static_cast<int>(p.y)); }
};

TEST_F(KivSpriteBlendEquationTest, CreateLoadsThePictureOrGivesNull) {
    KivSpriteBlendEquation* s = KivSpriteBlendEquation::create("pic.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(20, 20));
    EXPECT_EQ(s->getBlendEquationMode(), 0);
    EXPECT_EQ(s->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_EQ(KivSpriteBlendEquation::create("missing.png"), nullptr);
    EXPECT_EQ(KivSpriteBlendEquation::create(nullptr), nullptr);
}

TEST_F(KivSpriteBlendEquationTest, EachModeDrawsWithItsEquation) {
    struct Row {
        const char* name;
        int mode;
        Color4B expected;
    };
    const std::vector<Row> rows = {
        {"add", 0, kAdded},
        {"subtract: picture minus background, clamped at 0", 1, kSubtracted},
        {"reverse subtract: background minus picture, clamped at 0", 2, kReverseSubtracted},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KivSpriteBlendEquation* s = addSprite(Vec2(100, 100), row.mode);
        drawFrame();
        EXPECT_COLOR_NEAR(at(Vec2(100, 100)), row.expected, 1);
        // Otherwise the next row would blend with this sprite's output as well as with the
        // background.
        s->removeFromParent();
    }
}

TEST_F(KivSpriteBlendEquationTest, ChildrenShareTheEquationAndTheNextSpriteAddsAgain) {
    KivSpriteBlendEquation* s = addSprite(Vec2(100, 100), 1);
    // The parent's lower left corner is at (90, 90), hence 90 + 70 and 90 + 10. The child lies
    // clear of its 20 pixel parent, so the sampled pixel is the child's alone.
    addPlainSprite(s, Vec2(70, 10));         // world (160, 100)
    addPlainSprite(scene(), Vec2(300, 100));  // drawn after the sprite and its child
    drawFrame();
    EXPECT_COLOR_NEAR(at(Vec2(100, 100)), kSubtracted, 1);
    EXPECT_COLOR_NEAR(at(Vec2(160, 100)), kSubtracted, 1);
    EXPECT_COLOR_NEAR(at(Vec2(300, 100)), kAdded, 1);

    // The next frame starts over too.
    s->setBlendGlFuncReverseSutract();
    drawFrame();
    EXPECT_COLOR_NEAR(at(Vec2(100, 100)), kReverseSubtracted, 1);
    EXPECT_COLOR_NEAR(at(Vec2(300, 100)), kAdded, 1);
}

TEST_F(KivSpriteBlendEquationTest, AddModeLeavesTheEquationAsItFindsIt) {
    // Whatever equation is in force reaches an add-mode sprite unchanged:
    // neither a new sprite nor one switched back to add makes a GL call.
    scene()->addChild(EquationNode::create(GL_FUNC_REVERSE_SUBTRACT), -5);
    // Drawn after the node at z -5, so the equation set there is the one this sprite meets.
    KivSpriteBlendEquation* s = addSprite(Vec2(100, 100), 0);
    drawFrame();
    EXPECT_COLOR_NEAR(at(Vec2(100, 100)), kReverseSubtracted, 1);

    s->setBlendGlFuncSubtract();
    drawFrame();
    EXPECT_COLOR_NEAR(at(Vec2(100, 100)), kSubtracted, 1);

    // Shows that the subtract setting is really dropped: the result follows the node's equation
    // again, not plain add.
    s->setBlendGlFuncAdd();
    drawFrame();
    EXPECT_COLOR_NEAR(at(Vec2(100, 100)), kReverseSubtracted, 1);
}

TEST_F(KivSpriteBlendEquationTest, VisitWithoutARendererQueuesNothing) {
    // Frames visited without drawing (no GL context) pass no renderer.
    KivSpriteBlendEquation* s = addSprite(Vec2(100, 100), 1);
    // Uses a subtract mode because that is the one with an equation to set around its drawing.
    s->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(renderer()->getQueuedCommandCount(), 0u);
}

}  // namespace
