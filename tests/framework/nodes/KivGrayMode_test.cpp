/*
 * Checks how grey mode spreads through a node tree, first by the shader program each node ends up
 * with and then by the pixels drawn. GrayModeFixture writes the test pictures and builds one mixed
 * tree; it is instantiated over NodesTest for the program checks and over NodesGLTest for the
 * checks that draw. Programs are compared by pointer, so a node counts as grey when it uses the
 * very program that KivSpriteShaderGray::getShader() returns. The tests switch grey mode through
 * setGrayEnabled, whose second argument decides whether the children are visited, or through the
 * onInit hook.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NodesTestSupport.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "framework/graphics/KivSpriteShaderBlur.h"
#include "framework/graphics/KivSpriteShaderGray.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivSpriteImageView.h"

using namespace engine;
using namespace nodestest;

namespace {

GLProgram* greyProgram() { return KivSpriteShaderGray::getShader(); }
GLProgram* standardProgram() {
    return GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
}
// Colour layers draw without a texture and so have a standard program of their own; a layer left
// alone is compared with this one.
GLProgram* colourLayerProgram() {
    return GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP);
}

// The tree of the grey-mode cases: a framework layer holding a framework
// sprite (with a framework sprite of its own), a plain sprite (with a plain
// sprite under it) and a plain colour layer.
struct Tree {
    // Plain pointers that own nothing; the other nodes hang below this layer.
    KivLayer* layer;
    KivSprite* sprite;
    KivSprite* innerSprite;
    Sprite* plain;
    Sprite* plainChild;
    LayerColor* colour;
};

// The base is a template parameter, so its members, such as writePng, have to be reached through
// this->.
template <class Base>
class GrayModeFixture : public Base {
protected:
    void SetUp() override {
        // The base is set up before its writePng is used, and the files have to exist before a
        // test creates a sprite from them.
        Base::SetUp();
        this->writePng("red.png", 20, 20, Color4B(255, 0, 0, 255));
        this->writePng("green.png", 20, 20, Color4B(0, 255, 0, 255));
        this->writePng("blue.png", 20, 20, Color4B(0, 0, 255, 255));
        this->writePng("white.png", 20, 20, Color4B::WHITE);
    }
    // Framework sprite centred at (50, 50), its inner framework sprite at
    // (450, 50), plain sprite at (150, 50), the plain sprite's child at
    // (200, 50), colour layer over (300..320, 40..60).
    Tree makeTree() {
        Tree t;
        t.layer = this->addLayer(Vec2::ZERO, Size(1363, 768));
        t.sprite = KivSprite::create("red.png", true);
        t.sprite->setPosition(50, 50);
        t.layer->addChild(t.sprite);
        t.innerSprite = KivSprite::create("red.png", true);
        // Relative to the lower left corner of the parent, not its centre. The parent is 20 x 20
        // around (50, 50), so its corner is (40, 40) and the child lands at (450, 50).
        t.innerSprite->setPosition(410, 10);
        t.sprite->addChild(t.innerSprite);
        t.plain = Sprite::create("green.png");
        t.plain->setPosition(150, 50);
        t.layer->addChild(t.plain);
        t.plainChild = Sprite::create("blue.png");
        // Same reckoning: the parent's corner is (140, 40), which puts this child at (200, 50).
        t.plainChild->setPosition(60, 10);
        t.plain->addChild(t.plainChild);
        t.colour = LayerColor::create(Color4B(255, 0, 0, 255), 20, 20);
        // For the colour layer this is the lower left corner, unlike the centre given for the
        // sprites.
        t.colour->setPosition(300, 40);
        t.layer->addChild(t.colour);
        return t;
    }
    // The node must already have a program state, as it is used unchecked.
    static GLProgram* programOf(Node* n) { return n->getGLProgramState()->getGLProgram(); }
};

using KivGrayModeTest = GrayModeFixture<NodesTest>;
using KivGrayModePixelTest = GrayModeFixture<NodesGLTest>;

TEST_F(KivGrayModeTest, FlagStartsOffAndIsNotCloned) {
    KivSprite* s = KivSprite::create("red.png", true);
    EXPECT_FALSE(s->isGrayEnabled());
    EXPECT_EQ(programOf(s), standardProgram());
    s->setGrayEnabled(true, false);
    EXPECT_TRUE(s->isGrayEnabled());
    EXPECT_EQ(programOf(s), greyProgram());

    // Cloned while the original is grey, so both the flag and the program of the copy show that
    // grey mode was not carried over.
    auto* copy = dynamic_cast<KivSprite*>(s->clone(true, true));
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isGrayEnabled());
    EXPECT_EQ(programOf(copy), standardProgram());
}

TEST_F(KivGrayModeTest, WithoutRecursionOnlyTheNodeItself) {
    Tree t = makeTree();
    t.layer->setGrayEnabled(true, false);
    EXPECT_TRUE(t.layer->isGrayEnabled());
    EXPECT_EQ(programOf(t.layer), greyProgram());
    EXPECT_FALSE(t.sprite->isGrayEnabled());
    EXPECT_EQ(programOf(t.sprite), standardProgram());
    EXPECT_EQ(programOf(t.plain), standardProgram());
}

// Framework nodes pass the call on to their own children, which is how the inner framework sprite
// is reached. A plain sprite only has its program swapped by the framework node above it, so the
// sprite below it keeps the standard program. The colour layer is neither kind and is skipped.
TEST_F(KivGrayModeTest, RecursionReachesFrameworkNodesAndOneLevelOfPlainSprites) {
    Tree t = makeTree();
    t.layer->setGrayEnabled(true, true);
    struct Row {
        const char* name;
        Node* node;
        GLProgram* expected;
    };
    const std::vector<Row> rows = {
        {"framework sprite", t.sprite, greyProgram()},
        {"framework sprite under a framework sprite", t.innerSprite, greyProgram()},
        {"plain sprite", t.plain, greyProgram()},
        {"plain sprite under a plain sprite", t.plainChild, standardProgram()},
        {"plain colour layer", t.colour, colourLayerProgram()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(programOf(row.node), row.expected);
    }
    EXPECT_TRUE(t.sprite->isGrayEnabled());
    EXPECT_TRUE(t.innerSprite->isGrayEnabled());
}

// The flag of the layer is already set at the second call, yet its children must still be visited,
// or nodes added after the first call would stay in colour.
TEST_F(KivGrayModeTest, SecondCallWalksTheChildrenAgain) {
    Tree t = makeTree();
    t.layer->setGrayEnabled(true, true);
    // Kept to show that the second call does not replace the layer's own program state.
    GLProgramState* layerState = t.layer->getGLProgramState();

    KivSprite* late = KivSprite::create("red.png", true);
    Sprite* latePlain = Sprite::create("green.png");
    t.layer->addChild(late);
    t.layer->addChild(latePlain);
    t.layer->setGrayEnabled(true, true);

    EXPECT_EQ(t.layer->getGLProgramState(), layerState);  // the node itself is left as it is
    EXPECT_TRUE(late->isGrayEnabled());
    EXPECT_EQ(programOf(late), greyProgram());
    EXPECT_EQ(programOf(latePlain), greyProgram());
}

// Switching off does not bring back an earlier program: the blur set on two of the nodes is gone
// afterwards and both have the standard one. Code that uses its own shader has to set it again
// after grey mode.
TEST_F(KivGrayModeTest, OffGivesEveryReachedNodeTheStandardProgram) {
    Tree t = makeTree();
    // Programs of their own before greying.
    t.plain->setGLProgram(KivSpriteShaderBlur::getShader());
    t.sprite->setGLProgram(KivSpriteShaderBlur::getShader());
    t.layer->setGrayEnabled(true, true);
    t.layer->setGrayEnabled(false, true);

    // The child of the plain sprite is listed too; it was never greyed and has the standard
    // program throughout.
    for (Node* n : std::vector<Node*>{t.layer, t.sprite, t.innerSprite, t.plain, t.plainChild}) {
        EXPECT_EQ(programOf(n), standardProgram()) << n->getDescription();
    }
    EXPECT_EQ(programOf(t.colour), colourLayerProgram());
    EXPECT_FALSE(t.layer->isGrayEnabled());
    EXPECT_FALSE(t.sprite->isGrayEnabled());
}

// The image view has two things to switch, its own program and the state of its inner nine-slice
// sprite, and both must agree with the flag.
TEST_F(KivGrayModeTest, ImageViewGreysItsNineSliceSpriteEveryCall) {
    KivSpriteImageView* v = KivSpriteImageView::create("red.png", true);
    KivSprite* child = KivSprite::create("red.png", true);
    v->addChild(child);
    v->setGrayEnabled(true, true);
    EXPECT_EQ(v->getInnerSprite()->getState(), Scale9Sprite::State::GRAY);
    EXPECT_EQ(programOf(v), greyProgram());
    EXPECT_TRUE(child->isGrayEnabled());

    // The inner sprite follows even when the flag already matches.
    v->getInnerSprite()->setState(Scale9Sprite::State::NORMAL);
    // The flag is already true here, so an early return on an unchanged flag would leave the inner
    // sprite at NORMAL.
    v->setGrayEnabled(true, false);
    EXPECT_EQ(v->getInnerSprite()->getState(), Scale9Sprite::State::GRAY);

    v->setGrayEnabled(false, true);
    EXPECT_EQ(v->getInnerSprite()->getState(), Scale9Sprite::State::NORMAL);
    EXPECT_EQ(programOf(v), standardProgram());
    EXPECT_FALSE(child->isGrayEnabled());
}

// The grey program's home class only exists for its program; its onInit hook
// greys a node tree.
class GraySprite : public KivSpriteShaderGray {
public:
    // Calls init by hand and hands the reference to the autorelease pool, so a caller that keeps
    // the sprite without adding it to a parent must retain it.
    static GraySprite* make() {
        auto* s = new GraySprite();
        s->init();
        s->autorelease();
        return s;
    }
};

// The child is added before onInit because the hook greys the children present at that moment. The
// last check makes sure that the name "gray" leads to the same program object, on which the
// pointer comparisons rely.
TEST_F(KivGrayModeTest, GraySpriteOnInitGreysItsTree) {
    GraySprite* s = GraySprite::make();
    Sprite* child = Sprite::create("green.png");
    s->addChild(child);
    s->onInit();
    EXPECT_TRUE(s->isGrayEnabled());
    EXPECT_EQ(programOf(child), greyProgram());
    EXPECT_EQ(KivSpriteShaderGray::getShader(), KivSpriteShader::getShader("gray"));
}

// Full red gives 0.299 * 255 = 76 and full green 0.587 * 255 = 150. The blue child and the red
// layer are expected in colour on the grey pass too, which shows on screen where the recursion
// ends.
TEST_F(KivGrayModePixelTest, GreyOnAndOffThroughATree) {
    Tree t = makeTree();
    struct Probe {
        const char* name;
        Vec2 at;
        Color4B colour;
        Color4B grey;
    };
    // Grey levels: 0.299 of red, 0.587 of green; what is not reached keeps its colour.
    const std::vector<Probe> probes = {
        {"framework sprite", Vec2(50, 50), Color4B(255, 0, 0, 255), Color4B(76, 76, 76, 255)},
        {"inner framework sprite", Vec2(450, 50), Color4B(255, 0, 0, 255), Color4B(76, 76, 76, 255)},
        {"plain sprite", Vec2(150, 50), Color4B(0, 255, 0, 255), Color4B(150, 150, 150, 255)},
        {"plain sprite's child", Vec2(200, 50), Color4B(0, 0, 255, 255), Color4B(0, 0, 255, 255)},
        {"colour layer", Vec2(310, 50), Color4B(255, 0, 0, 255), Color4B(255, 0, 0, 255)},
    };
    // Draws a new frame before reading, so the mode has to be switched before the call; otherwise
    // the pixels still show the old one.
    auto expectAll = [&](bool grey) {
        drawFrame();
        for (const Probe& p : probes) {
            SCOPED_TRACE(std::string(p.name) + (grey ? " (grey)" : " (colour)"));
            EXPECT_COLOR_NEAR(pixel(static_cast<int>(p.at.x), static_cast<int>(p.at.y)), grey ? p.grey : p.colour, 2);
        }
    };
    // The first pass proves that the probes hit their nodes in colour, so the grey pass cannot
    // succeed on a misplaced point.
    expectAll(false);
    t.layer->setGrayEnabled(true, true);
    expectAll(true);
    t.layer->setGrayEnabled(false, true);
    expectAll(false);
}

// The tint has to be applied before the grey conversion: white tinted red becomes (255, 0, 0) and
// then 76. Greying first would leave white unchanged, and the tint would turn it red again.
TEST_F(KivGrayModePixelTest, GreyOfATintedPictureAndOfAButton) {
    KivSprite* tinted = KivSprite::create("white.png", true);
    tinted->setColor(Color3B(255, 0, 0));
    tinted->setPosition(50, 50);
    scene()->addChild(tinted);
    KivButton* button = KivButton::create("green.png");
    ASSERT_NE(button, nullptr);
    button->setPosition(150, 50);
    scene()->addChild(button);
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(50, 50), Color4B(255, 0, 0, 255), 2);

    tinted->setGrayEnabled(true, true);
    button->setGrayEnabled(true, true);
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(50, 50), Color4B(76, 76, 76, 255), 2);
    // Probes the middle of the bounding box instead of the position, which need not be the
    // button's centre. A button without width has no middle to read, so a default colour is
    // compared in its place.
    Color4B b = button->getContentSize().width > 0
                    ? pixel(static_cast<int>(button->getBoundingBox().getMidX()),
                            static_cast<int>(button->getBoundingBox().getMidY()))
                    : Color4B();
    EXPECT_COLOR_NEAR(b, Color4B(150, 150, 150, 255), 2);
}

}  // namespace
