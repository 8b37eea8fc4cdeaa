/*
 * Draws colour layers, gradients, sprites, nine-slice panels, shapes and a scene transition, then
 * compares pixels read back from the frame with colours worked out by hand. A test writes its
 * pictures, adds nodes to the fixture's scene, calls drawFrame() and samples points just inside
 * and just outside the expected edges. Pixel coordinates start at the bottom-left with y upwards,
 * while the picture-writing callbacks count y from the top. Some tests also read the renderer's
 * batch count to check that sprites are merged. The frame cache, the texture cache and the PNG
 * alpha setting are shared state, so tests that change them put them back or drop them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "RenderFixtures.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/TransitionScene.h"
#include "engine/core/Director.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Shaders.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

using namespace engine;

namespace {

// Black is the background of a drawn frame, so the tests below take it to mean that no node covers
// the pixel.
const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kWhite(255, 255, 255, 255);

class SpriteRenderTest : public RenderTest {
protected:
    void TearDown() override {
        // Runs before the base class takes down the rendering set-up, and leaves no sheet loaded
        // for the next test.
        SpriteFrameCache::destroyInstance();
        RenderTest::TearDown();
    }
};

// Expected colour of a premultiplied source over an opaque destination.
Color4B overOpaque(const Color4B& premultipliedSrc, const Color4B& dst) {
    // Source plus destination times (1 - alpha); the source is not multiplied by alpha again.
    // (100, 50, 25, 128) over blue gives (100, 50, 25 + 127 = 152). The sum stays within a byte as
    // long as no source channel exceeds its alpha, which holds for premultiplied colours.
    auto ch = [&](int s, int d) { return static_cast<uint8_t>(std::lround(s + d * (1.0 - premultipliedSrc.a / 255.0))); };
    return Color4B(ch(premultipliedSrc.r, dst.r), ch(premultipliedSrc.g, dst.g), ch(premultipliedSrc.b, dst.b), 255);
}

}  // namespace

TEST_F(SpriteRenderTest, ColourLayerFillsItsRectangle) {
    LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 128), 100, 50);
    layer->setPosition(200, 100);
    scene()->addChild(layer);
    drawFrame();
    // Red 255 at alpha 128 over black leaves 255 * 128 / 255 = 128.
    EXPECT_COLOR_NEAR(pixel(250, 125), Color4B(128, 0, 0, 255), 1);
    // The layer spans x 200 to 300 and y 100 to 150 from its lower-left corner: this pixel is just
    // inside that corner, the next is one column to the left, and y = 151 is just above the top.
    EXPECT_COLOR_NEAR(pixel(201, 101), Color4B(128, 0, 0, 255), 1);
    EXPECT_COLOR_NEAR(pixel(199, 125), kBlack, 0);
    EXPECT_COLOR_NEAR(pixel(250, 151), kBlack, 0);

    // Opacity and colour change after a frame was drawn, so this also proves that the layer picks
    // up new values for the next frame.
    layer->setOpacity(255);
    layer->setColor(Color3B(0, 255, 0));
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(250, 125), kGreen, 0);

    // Not added to the scene, since its size is all that is read.
    LayerColor* full = LayerColor::create(Color4B(0, 0, 255, 255));
    EXPECT_EQ(full->getContentSize(), Size(1363, 768)) << "a colour layer without a size fills the window";
}

TEST_F(SpriteRenderTest, GradientRunsFromStartToEnd) {
    struct Case {
        const char* name;
        // Direction from start colour to end colour with y up, so (0, -1) starts at the top row, y
        // = 99, and ends at y = 0.
        Vec2 vector;
        Vec2 startPoint, endPoint;  // inside the 200 x 100 layer at (0, 0)
    };
    const Case cases[] = {
        {"down (default)", Vec2(0, -1), Vec2(100, 99), Vec2(100, 0)},
        {"right", Vec2(1, 0), Vec2(0, 50), Vec2(199, 50)},
        {"up", Vec2(0, 1), Vec2(100, 0), Vec2(100, 99)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the previous direction's layer, so each case is drawn on an empty scene.
        scene()->removeAllChildren();
        LayerGradient* g = LayerGradient::create(kRed, kBlue, c.vector);
        g->setContentSize(Size(200, 100));
        scene()->addChild(g);
        drawFrame();
        // A pixel is sampled at its centre, half a pixel in from the edge. Over 100 rows that
        // shifts the colour by about 255 * 0.5 / 100 = 1.3, well within the tolerance of 6.
        EXPECT_COLOR_NEAR(pixel(static_cast<int>(c.startPoint.x), static_cast<int>(c.startPoint.y)), kRed, 6);
        EXPECT_COLOR_NEAR(pixel(static_cast<int>(c.endPoint.x), static_cast<int>(c.endPoint.y)), kBlue, 6);
        EXPECT_COLOR_NEAR(pixel(100, 50), Color4B(128, 0, 127, 255), 6);
    }
    // Created without a vector, to pin the default direction: downwards.
    LayerGradient* g = LayerGradient::create(kRed, kBlue);
    EXPECT_EQ(g->getStartColor(), Color3B(255, 0, 0));
    EXPECT_EQ(g->getEndOpacity(), 255);
    EXPECT_EQ(g->getVector(), Vec2(0, -1));
}

TEST_F(SpriteRenderTest, PremultipliedSpriteOverABackground) {
    // Half-transparent, with three different channels, so mixed-up channels or a missing or
    // doubled multiplication by alpha would change the result.
    writeSolid("half.png", 16, 16, Color4B(200, 100, 50, 128));
    LayerColor* bg = LayerColor::create(kBlue, 400, 400);
    scene()->addChild(bg);

    Sprite* premultiplied = Sprite::create("half.png");
    ASSERT_NE(premultiplied, nullptr);
    EXPECT_TRUE(premultiplied->getTexture()->hasPremultipliedAlpha());
    // The blend function follows the texture: colours already multiplied by alpha must not be
    // multiplied again while blending.
    EXPECT_EQ(premultiplied->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    premultiplied->setPosition(50, 50);
    scene()->addChild(premultiplied);

    Sprite* faded = Sprite::create("half.png");
    faded->setPosition(100, 50);
    faded->setOpacity(128);
    scene()->addChild(faded);

    // The setting acts when a PNG is decoded, so the cached texture has to go as well; otherwise
    // create() could hand back the premultiplied one. The two sprites above keep the texture they
    // already have.
    Image::setPNGPremultipliedAlphaEnabled(false);
    TextureCache::getInstance()->removeTextureForKey("half.png");
    Sprite* straight = Sprite::create("half.png");
    // Switched back on before the ASSERT below, because a failing ASSERT leaves the test at once
    // and the setting would stay off for later tests.
    Image::setPNGPremultipliedAlphaEnabled(true);
    ASSERT_NE(straight, nullptr);
    EXPECT_FALSE(straight->getTexture()->hasPremultipliedAlpha());
    EXPECT_EQ(straight->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    straight->setPosition(150, 50);
    scene()->addChild(straight);

    drawFrame();
    // 200 * 128 / 255 = 100, and likewise 50 and 25.
    Color4B src(100, 50, 25, 128);  // (200, 100, 50) at alpha 128, premultiplied
    EXPECT_COLOR_NEAR(pixel(50, 50), overOpaque(src, kBlue), 2);
    Color4B straightResult = overOpaque(src, kBlue);
    // The frame's own alpha is read back and compared too. It drops below 255 here because this
    // blend function multiplies the source alpha by itself.
    straightResult.a = 191;  // (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) on alpha too: 0.5 * 0.5 + 0.5
    EXPECT_COLOR_NEAR(pixel(150, 50), straightResult, 2) << "straight alpha blends to the same colour";
    // Opacity scales all four premultiplied channels by 128 / 255: 100 becomes 50 and 128 becomes
    // 64. Over blue, that leaves 12 + 191 = 203 in the blue channel.
    Color4B halfSrc(50, 25, 12, 64);  // opacity 128 more
    EXPECT_COLOR_NEAR(pixel(100, 50), overOpaque(halfSrc, kBlue), 2);
    // Centred on y = 50, the picture ends at y = 58.
    EXPECT_COLOR_NEAR(pixel(50, 60), kBlue, 0) << "outside the 16 x 16 picture";
}

// Uses a picture that is not square and has four different quarters, so a wrong turning direction,
// a swapped axis or a mirrored image each gives a different pattern.
TEST_F(SpriteRenderTest, RotatedAndScaledSpriteCornersLandWhereTheTransformSays) {
    writeQuadrants("quad.png", 40, 20);
    Sprite* s = Sprite::create("quad.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(40, 20));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    s->setPosition(300, 300);
    s->setScale(2.0f);
    s->setRotation(90.0f);  // clockwise
    scene()->addChild(s);
    drawFrame();
    // Quadrant centres at (+-10, +-5) in the picture: scaled by 2, then turned
    // clockwise ((x, y) -> (y, -x)).
    struct Row {
        const char* quadrant;
        Vec2 local;
        Color4B color;
    };
    const Row rows[] = {{"top-left", Vec2(-10, 5), kRed},
                        {"top-right", Vec2(10, 5), kGreen},
                        {"bottom-left", Vec2(-10, -5), kBlue},
                        {"bottom-right", Vec2(10, -5), kWhite}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.quadrant);
        Vec2 scaled = r.local * 2.0f;
        // For the top-left quarter, (-10, 5) scales to (-20, 10) and turns to (10, 20), so red is
        // expected at (310, 320), right of and above the centre.
        Vec2 world(300 + scaled.y, 300 - scaled.x);
        EXPECT_COLOR_NEAR(pixel(static_cast<int>(world.x), static_cast<int>(world.y)), r.color, 0);
    }
    // The turned picture is 40 wide and 80 tall.
    EXPECT_FALSE(enginetest::colorNear(pixel(319, 310), kBlack, 10));
    // Around the centre (300, 300) the turned picture covers x 280 to 320 and y 260 to 340. 319
    // and 339 are therefore just inside, while 321 and 341 are just outside.
    EXPECT_COLOR_NEAR(pixel(321, 310), kBlack, 0);
    EXPECT_FALSE(enginetest::colorNear(pixel(310, 339), kBlack, 10));
    EXPECT_COLOR_NEAR(pixel(310, 341), kBlack, 0);
    // The box is measured after scale and rotation, so width and height have changed places. The
    // tolerance is for the sine and cosine of 90 degrees in float, which are not exact.
    Rect box = s->getBoundingBox();
    EXPECT_NEAR(box.size.width, 40, 0.01);
    EXPECT_NEAR(box.size.height, 80, 0.01);
}

TEST_F(SpriteRenderTest, FramesOfASheetIncludingARotatedOne) {
    // Atlas 64 x 32: "plain.png" at (0, 0, 32, 32) upright; "turned.png", a 32 x 16
    // quadrant picture stored turned clockwise at (32, 0, 16, 32).
    writePicture("sheet.png", 64, 32, [](int x, int y) {
        // Takes a position within one picture, y counted from its top, and returns the colour of
        // the quarter it falls in; both frames use it with their own sizes.
        auto quadrant = [](int px, int py, int w, int h) {
            bool right = px >= w / 2, bottom = py >= h / 2;
            if (!right && !bottom) return kRed;
            if (right && !bottom) return kGreen;
            if (!right && bottom) return kBlue;
            return kWhite;
        };
        if (x < 32) return quadrant(x, y, 32, 32);
        if (x < 48) {
            // Atlas (32 + (h - 1 - py), px) holds picture (px, py) of 32 x 16.
            int px = y, py = 16 - 1 - (x - 32);
            return quadrant(px, py, 32, 16);
        }
        return Color4B(0, 0, 0, 0);
    });
    // The unnamed stream is destroyed at the end of this statement, which writes and closes the
    // file before the sheet is loaded. The XML declaration follows the opening bracket directly
    // because nothing may come before it. The turned frame lists its upright size {32,16},
    // although it takes up 16 x 32 in the atlas.
    std::ofstream(writablePath() + "sheet.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>plain.png</key><dict>
      <key>frame</key><string>{{0,0},{32,32}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{32,32}</string></dict>
    <key>turned.png</key><dict>
      <key>frame</key><string>{{32,0},{32,16}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><true/><key>sourceSize</key><string>{32,16}</string></dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>2</integer>
    <key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>)";
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheet.plist"));
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("sheet.plist"));
    ASSERT_NE(cache->getSpriteFrameByName("turned.png"), nullptr);
    EXPECT_TRUE(cache->getSpriteFrameByName("turned.png")->isRotated());
    EXPECT_EQ(cache->getSpriteFrameByName("missing.png"), nullptr);
    // An unknown frame name gives null, not an empty sprite, so callers must check before use.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("missing.png"), nullptr);

    Sprite* plain = Sprite::createWithSpriteFrameName("plain.png");
    Sprite* turned = Sprite::createWithSpriteFrameName("turned.png");
    Sprite* flipped = Sprite::createWithSpriteFrameName("turned.png");
    ASSERT_TRUE(plain && turned && flipped);
    EXPECT_EQ(turned->getContentSize(), Size(32, 16));
    // Flipping is tried on the turned frame because its picture x runs down the atlas: mirroring
    // the atlas x instead would swap top and bottom.
    flipped->setFlippedX(true);
    plain->setPosition(100, 100);
    turned->setPosition(200, 100);
    flipped->setPosition(300, 100);
    scene()->addChild(plain);
    scene()->addChild(turned);
    scene()->addChild(flipped);
    drawFrame();
    // The sprite is centred on (100, 100), and 8 pixels to each side is the middle of a 16 x 16
    // quarter. The turned frame below uses 8 and 4 for its 16 x 8 quarters.
    EXPECT_COLOR_NEAR(pixel(92, 108), kRed, 0);
    EXPECT_COLOR_NEAR(pixel(108, 92), kWhite, 0);
    // The turned frame shows upright: 32 wide, 16 tall.
    EXPECT_COLOR_NEAR(pixel(192, 104), kRed, 0);
    EXPECT_COLOR_NEAR(pixel(208, 104), kGreen, 0);
    EXPECT_COLOR_NEAR(pixel(192, 96), kBlue, 0);
    EXPECT_COLOR_NEAR(pixel(208, 96), kWhite, 0);
    // Ten pixels above the centre is outside a picture 16 tall, but would be covered if the frame
    // were shown as stored, 32 tall.
    EXPECT_COLOR_NEAR(pixel(200, 110), kBlack, 0);
    // Flipped in x: left and right change places.
    EXPECT_COLOR_NEAR(pixel(292, 104), kGreen, 0);
    EXPECT_COLOR_NEAR(pixel(308, 96), kBlue, 0);
    // All three come from one texture: one draw call.
    EXPECT_EQ(renderer()->getDrawnBatches(), 1u);
}

TEST_F(SpriteRenderTest, NineSliceCornersKeepTheirSize) {
    // 30 x 30: 10-pixel corners red (top-left), green (top-right), blue
    // (bottom-left), yellow (bottom-right); edges grey; centre white.
    writePicture("panel.png", 30, 30, [](int x, int y) {
        // Columns and rows split at 10 and 20; row 0 is the top because picture y counts
        // downwards.
        int col = x < 10 ? 0 : (x < 20 ? 1 : 2), row = y < 10 ? 0 : (y < 20 ? 1 : 2);
        if (row == 0 && col == 0) return kRed;
        if (row == 0 && col == 2) return kGreen;
        if (row == 2 && col == 0) return kBlue;
        if (row == 2 && col == 2) return Color4B(255, 255, 0, 255);
        if (row == 1 && col == 1) return kWhite;
        return Color4B(128, 128, 128, 255);
    });
    // The zero rectangle stands for the whole picture. The second rectangle is the centre piece
    // that stretches, which leaves borders of 10 pixels on all four sides.
    Scale9Sprite* panel = Scale9Sprite::create("panel.png", Rect::ZERO, Rect(10, 10, 10, 10));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getOriginalSize(), Size(30, 30));
    EXPECT_EQ(panel->getContentSize(), Size(30, 30));
    // With the anchor at zero, the panel covers pixels x 100 to 299 and y 100 to 199, which the
    // table below uses directly.
    panel->setAnchorPoint(Vec2::ZERO);
    panel->setPosition(100, 100);
    panel->setContentSize(Size(200, 100));
    // Nearest texels, so slice edges are exact (linear filtering blends across them).
    panel->getTexture()->setAliasTexParameters();
    scene()->addChild(panel);
    drawFrame();
    const Color4B grey(128, 128, 128, 255), yellow(255, 255, 0, 255);
    struct Row {
        int x, y;
        Color4B c;
    };
    // The pairs straddle the slice edges: (109, 190) is the red corner's innermost pixel, and
    // (110, 190) and (109, 189) are the first ones past it. A corner scaled with the panel would
    // be 10 * 200 / 30 = 67 pixels wide and would fail here.
    const Row rows[] = {
        {100, 199, kRed}, {109, 190, kRed}, {110, 190, grey}, {109, 189, grey},  // top-left: exactly 10 x 10
        {299, 199, kGreen}, {290, 190, kGreen}, {289, 190, grey},                // top-right
        {100, 100, kBlue}, {109, 109, kBlue}, {109, 110, grey},                  // bottom-left
        {299, 100, yellow}, {290, 109, yellow}, {290, 110, grey},                // bottom-right
        {200, 150, kWhite}, {150, 195, grey}, {105, 150, grey},                  // stretched middle and edges
        {99, 150, kBlack}, {300, 150, kBlack}, {200, 200, kBlack},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
        EXPECT_COLOR_NEAR(pixel(r.x, r.y), r.c, 2);
    }

    // Smaller than two corners: the corners shrink together (10 x 10 -> 5 x 5 each).
    panel->setContentSize(Size(10, 10));
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(101, 108), kRed, 2);
    EXPECT_COLOR_NEAR(pixel(108, 101), yellow, 2);

    // Grey state: the red corner turns grey (0.299 of red).
    panel->setContentSize(Size(200, 100));
    panel->setState(Scale9Sprite::State::GRAY);
    drawFrame();
    // 0.299 * 255 = 76.2, equal in all three channels, with alpha unchanged.
    EXPECT_COLOR_NEAR(pixel(105, 195), Color4B(76, 76, 76, 255), 2);
    panel->setState(Scale9Sprite::State::NORMAL);
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(105, 195), kRed, 2);

    // Nine-slice off: the picture stretches as a whole (the red corner fills a third of each side).
    panel->setScale9Enabled(false);
    drawFrame();
    // This is panel point (60, 70). The stretched red third reaches x = 66.7 and starts at y =
    // 66.7, so it covers the point; with nine slices on, the white centre would be here.
    EXPECT_COLOR_NEAR(pixel(160, 170), kRed, 2);
}

TEST_F(SpriteRenderTest, NineSliceFromAnotherSpritesTexture) {
    writeSolid("plate.png", 20, 20, kGreen);
    // Never added to the scene: it serves as the source of the texture, and the panel alone is
    // drawn.
    Sprite* source = Sprite::create("plate.png");
    Scale9Sprite* copy = Scale9Sprite::create();
    ASSERT_TRUE(copy->initWithSprite(source, Rect::ZERO, Rect(5, 5, 10, 10)));
    EXPECT_EQ(copy->getOriginalSize(), Size(20, 20));
    EXPECT_EQ(copy->getCapInsets(), Rect(5, 5, 10, 10));
    // No anchor is set, and the samples show the panel centred on its position: 60 x 40 around
    // (50, 50) covers x 20 to 80 and y 30 to 70, so (79, 69) is just inside and x = 81 is outside.
    copy->setPosition(50, 50);
    copy->setContentSize(Size(60, 40));
    scene()->addChild(copy);
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(50, 50), kGreen, 0);
    EXPECT_COLOR_NEAR(pixel(79, 69), kGreen, 0);
    EXPECT_COLOR_NEAR(pixel(81, 50), kBlack, 0);
}

TEST_F(SpriteRenderTest, GreyOutThroughACustomProgram) {
    writeSolid("white.png", 20, 20, kWhite);
    // The two varyings must have the names and types that the standard vertex shader writes, or
    // the program will not link. u_texture is used without a declaration here, so building the
    // program has to supply it.
    GLProgram* grey = GLProgram::createWithByteArrays(shaders::positionTextureColorNoMvpVert, R"(
        varying vec4 v_fragmentColor;
        varying vec2 v_texCoord;
        void main() {
            vec4 p = v_fragmentColor * texture2D(u_texture, v_texCoord);
            float g = 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
            gl_FragColor = vec4(g, g, g, p.a);
        })");
    Sprite* greyed = Sprite::create("white.png");
    // The tint reaches the shader through v_fragmentColor. White texels times red give (1, 0, 0),
    // so the weighted sum is 0.299, or 76 of 255.
    greyed->setColor(Color3B(255, 0, 0));
    greyed->setPosition(50, 50);
    greyed->setGLProgram(grey);
    // Has the same texture and tint and is drawn after the grey one, so it would show a custom
    // program that stayed active for the next sprite.
    Sprite* normal = Sprite::create("white.png");
    normal->setColor(Color3B(255, 0, 0));
    normal->setPosition(100, 50);
    scene()->addChild(greyed);
    scene()->addChild(normal);
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(50, 50), Color4B(76, 76, 76, 255), 1) << "grey level 0.299 of red";
    EXPECT_COLOR_NEAR(pixel(100, 50), kRed, 0);

    // Back to the standard program state.
    greyed->setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(50, 50), kRed, 0);
    // Sprites are merged when they share texture, blending and program, so a single batch confirms
    // that the custom program is fully gone.
    EXPECT_EQ(renderer()->getDrawnBatches(), 1u) << "same program again: the two sprites batch";
}

TEST_F(SpriteRenderTest, ManySpritesOfOneTextureAreOneDrawCall) {
    writeSolid("dot.png", 4, 4, kWhite);
    for (int i = 0; i < 300; ++i) {
        Sprite* s = Sprite::create("dot.png");
        // A grid of 100 columns and 3 rows in steps of 6. The integer division picks the row:
        // sprite 101 lands at (10 + 6, 10 + 6) = (16, 16), the pixel sampled at the end.
        s->setPosition(static_cast<float>(10 + (i % 100) * 6), static_cast<float>(10 + (i / 100) * 6));
        scene()->addChild(s);
    }
    drawFrame();
    EXPECT_EQ(renderer()->getDrawnBatches(), 1u);
    // 300 sprites with four corners each make 1200 vertices, so none was dropped to reach the
    // single draw call.
    EXPECT_EQ(renderer()->getDrawnVertices(), 1200u);
    EXPECT_COLOR_NEAR(pixel(16, 16), kWhite, 0);
}

TEST_F(SpriteRenderTest, DrawNodeShapes) {
    DrawNode* d = DrawNode::create();
    d->drawSolidRect(Vec2(10, 10), Vec2(60, 40), Color4F(1, 0, 0, 1));
    d->drawDot(Vec2(100, 50), 10, Color4F(0, 1, 0, 1));
    // Pixel column 150 has its centre at x = 150.5, so the line runs through the middle of one
    // column and not along the border between two.
    d->drawLine(Vec2(150.5f, 10), Vec2(150.5f, 90), Color4F(0, 0, 1, 1));
    // The temporary vector lives until the end of this statement, so the pointer from data() is
    // valid for the duration of the call.
    d->drawPolygon(std::vector<Vec2>{Vec2(200, 10), Vec2(260, 10), Vec2(260, 60), Vec2(200, 60)}.data(), 4,
                   Color4F(1, 1, 1, 0.5f), 2, Color4F(1, 0, 0, 1));
    scene()->addChild(d);
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(30, 25), kRed, 0);
    EXPECT_COLOR_NEAR(pixel(100, 50), kGreen, 0);
    // Eight pixels from the centre is inside the dot's radius of 10; the next sample, at 12, is
    // outside.
    EXPECT_COLOR_NEAR(pixel(108, 50), kGreen, 1);
    EXPECT_COLOR_NEAR(pixel(112, 50), kBlack, 0);
    EXPECT_COLOR_NEAR(pixel(150, 50), kBlue, 0);
    // White at alpha 0.5 over black gives about 128.
    EXPECT_COLOR_NEAR(pixel(230, 35), Color4B(128, 128, 128, 255), 2) << "half-transparent fill";
    // The left edge runs along x = 200, where border and fill overlap; pure red means that the
    // border covers the half-transparent fill.
    EXPECT_COLOR_NEAR(pixel(200, 35), kRed, 0) << "border";

    // The shapes are not drawn again: opacity applies to what the node already holds, so red
    // becomes 255 * 128 / 255 = 128.
    d->setOpacity(128);
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(30, 25), Color4B(128, 0, 0, 255), 2);
    d->clear();
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(30, 25), kBlack, 0);
    // clear() has to empty the stored triangles, since a black pixel alone could also come from
    // shapes that are merely hidden.
    EXPECT_EQ(d->getTriangleCount(), 0u);
}

TEST_F(SpriteRenderTest, FadeTransitionCoversBothScenesWithItsColour) {
    Scene* next = Scene::create();
    LayerColor* blue = LayerColor::create(kBlue);
    next->addChild(blue);
    scene()->addChild(LayerColor::create(kRed));
    // step() is used below without drawFrame(), so drawing has to be switched on for the stepped
    // frames to leave pixels to read.
    setDrawFrames(true);
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, next, Color3B::WHITE));
    stepFrames(1);  // the transition starts
    step(0.25f);    // a quarter: half-way to the white cover over the red scene
    Color4B quarter = pixel(600, 400);
    // At a quarter of the one-second fade, white covers the red scene by about half, so green is
    // near 128; the wide bounds leave room for the time the starting frame adds. Red stays at 255
    // because the scene and the cover both have it in full.
    EXPECT_GT(quarter.g, 90);
    EXPECT_LT(quarter.g, 170);
    EXPECT_EQ(quarter.r, 255);
    step(0.5f);  // past the middle: over the blue scene now
    Color4B threeQuarters = pixel(600, 400);
    // Blue is full in both the new scene and the white cover, while red can come from the cover
    // alone, so red above 60 shows that the cover is still fading out.
    EXPECT_EQ(threeQuarters.b, 255);
    EXPECT_GT(threeQuarters.r, 60);
    // Brings the stepped time to at least 1.25 seconds, past the end of the transition, so the new
    // scene must show with no trace of white.
    step(0.5f);
    EXPECT_COLOR_NEAR(pixel(600, 400), kBlue, 0);
}
