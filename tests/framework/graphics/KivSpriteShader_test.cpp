/*
 * Checks the sprite effect programs by drawing small pictures and reading screen pixels back, and
 * looks at the program cache, the setters and the reference counts of masks. The base fixture lays
 * a blue background, turns a colour function into a texture and places sprites on the scene;
 * drawFrame() renders them and at() reads the result. Effect values have to be set before
 * drawFrame(), because the pixels and uniform counts read afterwards come from that frame. Larger
 * sets of cases sit in local tables whose loops name the row in a failure. A derived fixture adds
 * the one-dot picture and the spread check of the blur tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GLTest.h"
#include "engine/2d/LayerColor.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/2d/Sprite.h"
#include "engine/platform/Image.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "framework/graphics/KivSpriteShader.h"
#include "framework/graphics/KivSpriteShaderBlur.h"
#include "framework/graphics/KivSpriteShaderBlurQuick.h"
#include "framework/graphics/KivSpriteShaderColor.h"
#include "framework/graphics/KivSpriteShaderColorHSL.h"
#include "framework/graphics/KivSpriteShaderGray.h"
#include "framework/graphics/KivSpriteShaderHue.h"
#include "framework/graphics/KivSpriteShaderLuminosity.h"
#include "framework/graphics/KivSpriteShaderMosaic.h"
#include "framework/graphics/KivSpriteShaderMultiply.h"
#include "framework/graphics/KivSpriteShaderOverlay.h"
#include "framework/graphics/KivSpriteShaderSaturation.h"
#include "framework/graphics/KivSpriteShaderScreen.h"
#include "framework/graphics/KivSpriteShaderSources.h"

using namespace engine;

namespace {

// Blue 200 shows through where a drawn picture is not opaque; the half-transparent multiply case
// computes with this value.
const Color4B kBackground(0, 0, 200, 255);

// Gives the effect factories one common signature, so that a table can hold &make<Effect> for
// different effect types. The base class pointer is enough for placing the sprite and setting its
// mask.
template <class T>
KivSpriteShader* make(Texture2D* t) {
    return KivSpriteShader::createWithTexture<T>(t);
}

// Effect programs drawn by the headless rasteriser: small pictures placed on
// whole pixels (anchor at the bottom-left corner), one texel a screen pixel.
class KivSpriteShaderTest : public enginetest::GLTest {
protected:
    // The base set-up has to run before scene() is used. Order -10 keeps the layer behind the
    // sprites, which are added without an order of their own.
    void SetUp() override {
        GLTest::SetUp();
        scene()->addChild(LayerColor::create(kBackground, 1363, 768), -10);
    }

    // A texture whose pixel (x, row from the top) is `at(x, row)`; opaque
    // colours, so premultiplied or not reads the same.
    Texture2D* texture(int w, int h, const std::function<Color4B(int, int)>& at) {
        std::vector<unsigned char> data(static_cast<size_t>(w) * h * 4);
        for (int row = 0; row < h; ++row)
            for (int x = 0; x < w; ++x) {
                Color4B c = at(x, row);
                // With w = 8, pixel (2, 1) starts at byte (1 * 8 + 2) * 4 = 40. The cast comes
                // first so that the offset is computed in size_t and not in int.
                unsigned char* p = &data[(static_cast<size_t>(row) * w + x) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        Image* image = Image::create();
        EXPECT_TRUE(image->initWithRawData(data.data(), data.size(), w, h, true));
        // The counter is raised before use, so the pictures of one test get the keys
        // shader-test-1, shader-test-2 and so on, and no two of them meet under one cache key.
        return TextureCache::getInstance()->addImage(image, "shader-test-" + std::to_string(++_textures));
    }
    Texture2D* solid(const Color4B& c, int size = 8) {
        return texture(size, size, [c](int, int) { return c; });
    }
    template <class T>
    T* place(T* sprite, const Vec2& at) {
        EXPECT_NE(sprite, nullptr);
        // With the anchor at the corner, `at` is the picture's lowest left pixel: an 8 x 8 picture
        // at (100, 100) covers 100 to 107 both ways, so the probe at (104, 104) lies well inside
        // it.
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setPosition(at);
        scene()->addChild(sprite);
        return sprite;
    }
    template <class T>
    T* shaderSprite(Texture2D* picture, const Vec2& at = Vec2(100, 100)) {
        return place(KivSpriteShader::createWithTexture<T>(picture), at);
    }
    Color4B at(int x, int y) const { return pixel(x, y); }

private:
    int _textures = 0;
};

// ---------------------------------------------------------------- the program cache

TEST_F(KivSpriteShaderTest, ProgramsAreBuiltOncePerNameAndShared) {
    // Looking a name up builds nothing; an unknown name gives null.
    EXPECT_EQ(KivSpriteShader::getShader("kivtest.unknown"), nullptr);
    GLProgram* first = KivSpriteShader::addShader("kivtest.shared", kivshader_sprite_gray_frag);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isLinked()) << first->getLog();
    // The second source is ignored.
    EXPECT_EQ(KivSpriteShader::addShader("kivtest.shared", kivshader_sprite_mosaic_frag), first);
    EXPECT_EQ(KivSpriteShader::getShader("kivtest.shared"), first);
    // OpenGL answers -1 for a name that is no active uniform of the program, so the cached program
    // still is the one built from the grey source.
    EXPECT_EQ(first->getUniformLocation("mosaic"), -1);

    // Pairs a cache name with the static getter of its effect, to show that both lead to the same
    // program object.
    struct Row {
        const char* name;
        GLProgram* (*get)();
    };
    const std::vector<Row> rows = {{"gray", &KivSpriteShaderGray::getShader},
                                   {"blur", &KivSpriteShaderBlur::getShader},
                                   {"blurQuick", &KivSpriteShaderBlurQuick::getShader},
                                   {"mosaic", &KivSpriteShaderMosaic::getShader}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GLProgram* p = row.get();
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->isLinked()) << p->getLog();
        EXPECT_EQ(row.get(), p);
        EXPECT_EQ(KivSpriteShader::getShader(row.name), p);
    }

    // Two sprites of one effect share the program but keep their own values.
    Texture2D* t = solid(Color4B::WHITE);
    auto* a = KivSpriteShader::createWithTexture<KivSpriteShaderBlur>(t);
    auto* b = KivSpriteShader::createWithTexture<KivSpriteShaderBlur>(t);
    EXPECT_EQ(a->getGLProgramState()->getGLProgram(), KivSpriteShaderBlur::getShader());
    EXPECT_EQ(b->getGLProgramState()->getGLProgram(), KivSpriteShaderBlur::getShader());
    EXPECT_NE(a->getGLProgramState(), b->getGLProgramState());
}

// Creates the effect sprites without adding them to the scene, since linking can be checked
// without a frame. What the programs draw is tested further down.
TEST_F(KivSpriteShaderTest, EveryEffectProgramLinks) {
    Texture2D* t = solid(Color4B::WHITE);
    const std::vector<KivSpriteShader*> sprites = {
        KivSpriteShader::createWithTexture<KivSpriteShaderHue>(t),
        KivSpriteShader::createWithTexture<KivSpriteShaderSaturation>(t),
        KivSpriteShader::createWithTexture<KivSpriteShaderLuminosity>(t),
        KivSpriteShader::createWithTexture<KivSpriteShaderColor>(t),
        KivSpriteShader::createWithTexture<KivSpriteShaderScreen>(t),
        KivSpriteShader::createWithTexture<KivSpriteShaderMultiply>(t),
        KivSpriteShader::createWithTexture<KivSpriteShaderOverlay>(t),
        KivSpriteShader::createWithTexture<KivSpriteShaderColorHSL>(t),
        KivSpriteShader::createWithTexture<KivSpriteShaderBlur>(t),
        KivSpriteShader::createWithTexture<KivSpriteShaderBlurQuick>(t),
        KivSpriteShader::createWithTexture<KivSpriteShaderMosaic>(t),
    };
    for (KivSpriteShader* s : sprites) {
        // A fatal check, because the next lines call through the pointer. getShaderName() is also
        // the key in the program cache, which the comparison below relies on.
        ASSERT_NE(s, nullptr);
        SCOPED_TRACE(s->getShaderName());
        GLProgram* p = s->getGLProgramState()->getGLProgram();
        EXPECT_EQ(p, KivSpriteShader::getShader(s->getShaderName()));
        EXPECT_TRUE(p->isLinked()) << p->getLog();
    }
}

// Both factories report failure by a null pointer, one for a missing texture and the other for a
// file that cannot be loaded.
TEST_F(KivSpriteShaderTest, CreationFailsWithoutAPicture) {
    EXPECT_EQ(KivSpriteShader::createWithTexture<KivSpriteShaderHue>(nullptr), nullptr);
    EXPECT_EQ(KivSpriteShader::createWithFile<KivSpriteShaderHue>("missing.png"), nullptr);
}

// ---------------------------------------------------------------- values and the mask

TEST_F(KivSpriteShaderTest, SettersKeepTheOldValueForRejectedOnes) {
    Texture2D* t = solid(Color4B::WHITE);
    auto* blur = KivSpriteShader::createWithTexture<KivSpriteShaderBlur>(t);
    auto* mosaic = KivSpriteShader::createWithTexture<KivSpriteShaderMosaic>(t);
    auto* hsl = KivSpriteShader::createWithTexture<KivSpriteShaderColorHSL>(t);
    EXPECT_EQ(blur->getBlurRadius(), 5.0f);
    EXPECT_EQ(blur->getBlurSampleNum(), 3.0f);
    EXPECT_EQ(mosaic->getMosaic(), 12.0f);
    EXPECT_EQ(hsl->getSaturationScale(), 1.0f);
    EXPECT_EQ(hsl->getLuminosityScale(), 1.0f);
    EXPECT_EQ(hsl->getMaskColor(), Color3B::BLACK);

    // One setter call and the value its getter must give afterwards. The rows run in order on the
    // same sprites, so refused values come before the accepted one: after radius 2 is set, a
    // refused value would leave 2 and not the default 5.
    struct Row {
        const char* name;
        // The closures refer to the local sprite pointers, so the table must not outlive the test
        // body.
        std::function<void()> set;
        std::function<float()> get;
        float expected;
    };
    const std::vector<Row> rows = {
        {"radius 0", [&] { blur->setBlurRadius(0); }, [&] { return blur->getBlurRadius(); }, 5.0f},
        {"radius -1", [&] { blur->setBlurRadius(-1); }, [&] { return blur->getBlurRadius(); }, 5.0f},
        {"radius 2", [&] { blur->setBlurRadius(2); }, [&] { return blur->getBlurRadius(); }, 2.0f},
        {"sample number 1", [&] { blur->setBlurSampleNum(1); }, [&] { return blur->getBlurSampleNum(); }, 3.0f},
        {"sample number 0.5", [&] { blur->setBlurSampleNum(0.5f); }, [&] { return blur->getBlurSampleNum(); }, 3.0f},
        {"sample number 4", [&] { blur->setBlurSampleNum(4); }, [&] { return blur->getBlurSampleNum(); }, 4.0f},
        {"mosaic -2", [&] { mosaic->setMosaic(-2); }, [&] { return mosaic->getMosaic(); }, 12.0f},
        {"mosaic 0", [&] { mosaic->setMosaic(0); }, [&] { return mosaic->getMosaic(); }, 12.0f},
        {"mosaic 6", [&] { mosaic->setMosaic(6); }, [&] { return mosaic->getMosaic(); }, 6.0f},
    };
    // The rows put the limits at above 0 for radius and mosaic and above 1 for the sample number:
    // 0.5 and 1 both leave 3, while 4 is taken.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.set();
        EXPECT_EQ(row.get(), row.expected);
    }

    // A fresh initialisation sets the defaults again.
    blur->initWithTexture(t);
    mosaic->initWithTexture(t);
    EXPECT_EQ(blur->getBlurRadius(), 5.0f);
    EXPECT_EQ(blur->getBlurSampleNum(), 3.0f);
    EXPECT_EQ(mosaic->getMosaic(), 12.0f);
}

TEST_F(KivSpriteShaderTest, MaskIsRetainedAndPushedOnlyWhereItCanBe) {
    Texture2D* picture = solid(Color4B::WHITE);
    Texture2D* mask = solid(Color4B::RED);
    Texture2D* other = solid(Color4B::GREEN);
    auto* hue = shaderSprite<KivSpriteShaderHue>(picture);
    EXPECT_NE(hue->getMaskUniformLocation(), -1);

    drawFrame();  // no mask: nothing pushed
    EXPECT_EQ(hue->getGLProgramState()->getUniformCount(), 0u);

    // Counts are compared with a baseline and not with fixed numbers, because references held
    // elsewhere are counted too.
    const unsigned int maskRefs = mask->getReferenceCount();
    hue->setMaskTexture(mask);
    EXPECT_EQ(mask->getReferenceCount(), maskRefs + 1);
    EXPECT_EQ(hue->getMaskTexture(), mask);
    drawFrame();
    EXPECT_EQ(hue->getGLProgramState()->getUniformCount(), 1u);
    // Cleared, the mask is no longer sampled nor held by the sprite's program state.
    hue->setMaskTexture(nullptr);
    EXPECT_EQ(hue->getMaskTexture(), nullptr);
    drawFrame();
    EXPECT_EQ(hue->getGLProgramState()->getUniformCount(), 0u);
    EXPECT_EQ(hue->getGLProgramState()->getGLProgram(), KivSpriteShader::getShader("hue"));
    // Emptying the pool drops the references whose release was deferred to it. Counted before
    // that, the mask could still show them.
    AutoreleasePool::getInstance()->clear();  // the end of a frame
    EXPECT_EQ(mask->getReferenceCount(), maskRefs);

    const unsigned int otherRefs = other->getReferenceCount();
    hue->setMaskTexture(other);
    drawFrame();
    EXPECT_EQ(hue->getGLProgramState()->getUniformCount(), 1u);
    // The sprite and its program state let go of the mask when it goes.
    hue->removeFromParent();
    // Removal and the emptied pool end the sprite, so `hue` must not be used after this line.
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(other->getReferenceCount(), otherRefs);

    // The blur program has no mask: one given is never bound.
    auto* blur = shaderSprite<KivSpriteShaderBlur>(picture);
    EXPECT_EQ(blur->getMaskUniformLocation(), -1);
    blur->setMaskTexture(mask);
    drawFrame();
    // A bound mask would make this five.
    EXPECT_EQ(blur->getGLProgramState()->getUniformCount(), 4u);  // resolution, radius, number, step
}

// ---------------------------------------------------------------- what the programs draw

TEST_F(KivSpriteShaderTest, BlendModesAgainstTheMask) {
    struct Row {
        const char* name;
        std::function<KivSpriteShader*(Texture2D*)> make;
        // `expected` is read from the screen, thus after blending. In the first hue row saturation
        // 1/3 and lightness 0.376 stay while the hue turns from red to green, so (128, 64, 64)
        // becomes (64, 128, 64). In the luminosity row a fully saturated red takes lightness 64 /
        // 255 = 0.25, and its red channel is twice that, 128.
        Color4B picture, mask, expected;
    };
    // Screen is 255 - (255 - a) * (255 - b) / 255, so 128 and 128 give 255 - 63 = 192. Multiply is
    // a * b / 255, so they give 64. In the row with alpha the product is (128, 64, 32, 128), and
    // the background adds 200 * 127 / 255 = 100 to the blue, which makes 132. In the overlay row a
    // mask channel at half leaves the picture's value and one at full gives 255.
    const std::vector<Row> rows = {
        {"hue: the mask's hue", &make<KivSpriteShaderHue>, {128, 64, 64, 255}, {0, 255, 0, 255}, {64, 128, 64, 255}},
        {"hue: transparent mask draws the picture", &make<KivSpriteShaderHue>, {128, 64, 64, 255}, {0, 0, 0, 0},
         {128, 64, 64, 255}},
        {"saturation: a grey mask", &make<KivSpriteShaderSaturation>, {255, 0, 0, 255}, {128, 128, 128, 255},
         {128, 128, 128, 255}},
        {"luminosity: a dark mask", &make<KivSpriteShaderLuminosity>, {255, 0, 0, 255}, {64, 64, 64, 255},
         {128, 0, 0, 255}},
        {"color: the mask's hue and saturation", &make<KivSpriteShaderColor>, {128, 128, 128, 255},
         {0, 255, 0, 255}, {1, 255, 1, 255}},
        {"screen", &make<KivSpriteShaderScreen>, {128, 0, 255, 255}, {128, 128, 0, 255}, {192, 128, 255, 255}},
        {"multiply", &make<KivSpriteShaderMultiply>, {255, 128, 64, 255}, {128, 128, 255, 255}, {128, 64, 64, 255}},
        // Half-transparent white mask: alpha is multiplied too, so the background shows through.
        {"multiply: alpha too", &make<KivSpriteShaderMultiply>, {255, 128, 64, 255}, {128, 128, 128, 128},
         {128, 64, 132, 255}},
        {"overlay", &make<KivSpriteShaderOverlay>, {64, 191, 128, 255}, {128, 128, 255, 255}, {64, 191, 255, 255}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KivSpriteShader* s = place(row.make(solid(row.picture)), Vec2(100, 100));
        s->setMaskTexture(solid(row.mask));
        drawFrame();
        EXPECT_COLOR_NEAR(at(104, 104), row.expected, 3);
        // Left in place, this sprite would lie under the next one, and a half-transparent result
        // would mix with it instead of the blue background.
        s->removeFromParent();
    }
}

TEST_F(KivSpriteShaderTest, ColorHslRecolours) {
    struct Row {
        const char* name;
        Color3B mask;
        float saturationScale, lightnessScale;
        // For the green mask, lightness is 0.376 times the mask's 0.5, which is 0.188. With
        // saturation 1/3 the channels lie a third above and below it: 0.251 and 0.125, or 64 and
        // 32. Lightness scale 2 doubles both, and saturation scale 0 leaves 0.188 * 255 = 48 in
        // all three channels.
        Color4B expected;
    };
    // The picture (128, 64, 64): hue 0, saturation 1/3, lightness 0.376.
    const std::vector<Row> rows = {
        {"default black mask", Color3B::BLACK, 1, 1, {0, 0, 0, 255}},
        {"green mask: its hue, half the lightness", Color3B(0, 255, 0), 1, 1, {32, 64, 32, 255}},
        {"lightness scale 2", Color3B(0, 255, 0), 1, 2, {64, 128, 64, 255}},
        {"saturation scale 0: grey", Color3B(0, 255, 0), 0, 1, {48, 48, 48, 255}},
    };
    // One sprite serves all the rows, so the loop sets the mask colour and both scales every time;
    // a value left out would carry over from the row before.
    auto* s = shaderSprite<KivSpriteShaderColorHSL>(solid(Color4B(128, 64, 64, 255)));
    s->setMaskTexture(solid(Color4B(0, 0, 0, 0)));  // not sampled
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        s->setMaskColor(row.mask);
        s->setSaturationScale(row.saturationScale);
        s->setLuminosityScale(row.lightnessScale);
        drawFrame();
        EXPECT_COLOR_NEAR(at(104, 104), row.expected, 3);
    }
}

TEST_F(KivSpriteShaderTest, GreyProgramOnAnOrdinarySprite) {
    Sprite* s = place(Sprite::createWithTexture(solid(Color4B::WHITE)), Vec2(100, 100));
    s->setColor(Color3B(255, 0, 0));
    // The program applies the sprite's colour before it weighs the channels: white times red is
    // red, and 0.299 * 255 = 76. Tinted afterwards, the result would be red and not grey.
    s->setGLProgram(KivSpriteShaderGray::getShader());
    drawFrame();
    EXPECT_COLOR_NEAR(at(104, 104), Color4B(76, 76, 76, 255), 1);  // 0.299 of red, full alpha
}

// A 21 x 21 black picture with one white pixel in the middle, drawn with its
// middle at (110, 110): the blur's spread along the row through the dot.
class KivSpriteShaderBlurTest : public KivSpriteShaderTest {
protected:
    // The odd size gives the picture a true middle, so row 10 is the same row counted from the top
    // or from the bottom. Drawn at (100, 100), the dot lands on (110, 110).
    Texture2D* dot() {
        return texture(21, 21, [](int x, int row) {
            return x == 10 && row == 10 ? Color4B::WHITE : Color4B(0, 0, 0, 255);
        });
    }
    // levels[d] is the grey expected d pixels from the dot, checked to the right, to the left and
    // upwards. Seven levels reach offset 6, so the probes stay between 104 and 116, inside the
    // picture's 100 to 120.
    void expectSpread(const std::vector<int>& levels) {
        for (size_t d = 0; d < levels.size(); ++d) {
            SCOPED_TRACE(testing::Message() << "offset " << d);
            const int v = levels[d];
            EXPECT_COLOR_NEAR(at(110 + static_cast<int>(d), 110), Color4B(v, v, v, 255), 2);
            EXPECT_COLOR_NEAR(at(110 - static_cast<int>(d), 110), Color4B(v, v, v, 255), 2);
            EXPECT_COLOR_NEAR(at(110, 110 + static_cast<int>(d)), Color4B(v, v, v, 255), 2);
        }
    }
};

// Default radius 5, sample number 3: samples every 5/3 pixels, weights
// (5/3, 10/3, 5) an axis, total 225; linear filtering spreads each sample
// over the two texels around it.
const std::vector<int> kDefaultSpread = {28, 6, 13, 6, 3, 0, 0};

// The middle gets 5 * 5 / 225 of 255 = 28. The sample at offset 5/3 has weight 5 * 10/3 and falls
// one third on texel 1 and two thirds on texel 2, which gives 6 and 13; this is why the level
// rises again at offset 2. The sample at 10/3 gives 6 and 3 in the same way.
TEST_F(KivSpriteShaderBlurTest, DefaultBlurSpreadsADotByItsWeights) {
    shaderSprite<KivSpriteShaderBlur>(dot());
    drawFrame();
    expectSpread(kDefaultSpread);
}

TEST_F(KivSpriteShaderBlurTest, RadiusAndSampleNumberSetTheSpread) {
    // Radius 2 in 2 samples: offsets -1, 0 and 1 pixel, weights 1, 2, 1 (total 16).
    auto* s = shaderSprite<KivSpriteShaderBlur>(dot());
    // The samples now fall on whole texels, so filtering spreads nothing. The middle gets 2 * 2 /
    // 16 of 255 = 64 and its neighbour 2 * 1 / 16 = 32.
    s->setBlurRadius(2);
    s->setBlurSampleNum(2);
    drawFrame();
    expectSpread({64, 32, 0});
    // The weights of the two axes multiply, so the diagonal neighbour gets 1 * 1 / 16 of 255 = 16.
    EXPECT_COLOR_NEAR(at(111, 111), Color4B(16, 16, 16, 255), 2);
}

TEST_F(KivSpriteShaderBlurTest, QuickBlurIsTheDefaultBlurSpriteOrProgram) {
    shaderSprite<KivSpriteShaderBlurQuick>(dot());
    drawFrame();
    expectSpread(kDefaultSpread);
    // Takes the first sprite away so that the second result cannot come from it. The background
    // goes too, which does not show, since the probes lie inside an opaque picture.
    scene()->removeAllChildren();

    // The shared program on an ordinary sprite, the way scenes blur a backdrop.
    Texture2D* t = dot();
    Sprite* s = place(Sprite::createWithTexture(t), Vec2(100, 100));
    s->setGLProgram(KivSpriteShaderBlurQuick::getShader());
    // Set by hand for an ordinary sprite, and after setGLProgram() so that it goes into the state
    // of the blur program. The value is the size of one texel in texture coordinates, here 1 / 21
    // both ways.
    s->getGLProgramState()->setUniformVec2("resolution",
                                           Vec2(1.0f / t->getPixelsWide(), 1.0f / t->getPixelsHigh()));
    drawFrame();
    expectSpread(kDefaultSpread);
}

TEST_F(KivSpriteShaderTest, MosaicDrawsBlocksOfOneColour) {
    // Texel (x, row from the top) = (16 x, 16 row, 0); drawn from (32, 32), so
    // screen column 32 + x and screen row 32 + 15 - row.
    auto* s = shaderSprite<KivSpriteShaderMosaic>(
        texture(16, 16, [](int x, int row) {
            return Color4B(static_cast<uint8_t>(16 * x), static_cast<uint8_t>(16 * row), 0, 255);
        }),
        Vec2(32, 32));
    s->setMosaic(4);
    s->setColor(Color3B(0, 0, 0));  // the sprite's colour is not applied
    drawFrame();

    // Each block is the mean of the 4 x 4 texels ending at its lower-left
    // corner (clamped at the picture's edges).
    struct Block {
        // Block numbers count from the picture's lower-left corner. Block (1, 1) covers screen
        // pixels 36 to 39 both ways; its red is 16 * (1 + 2 + 3 + 4) / 4 = 40 and its green 16 *
        // (14 + 13 + 12 + 11) / 4 = 200. For block (0, 0) columns -3 to 0 clamp to 0 and rows 15
        // to 18 clamp to 15, hence (0, 240).
        int bx, by;
        Color4B expected;
    };
    const std::vector<Block> blocks = {
        {1, 1, {40, 200, 0, 255}},   // columns 1..4, rows 14..11
        {2, 3, {104, 72, 0, 255}},   // columns 5..8, rows 6..3
        {0, 0, {0, 240, 0, 255}},    // column 0 and row 15, clamped
        {3, 2, {168, 136, 0, 255}},  // columns 9..12, rows 10..7
    };
    for (const Block& b : blocks) {
        SCOPED_TRACE(testing::Message() << "block " << b.bx << "," << b.by);
        // All sixteen pixels are probed, so a gradient inside the block or a block edge shifted by
        // one pixel fails.
        for (int dy = 0; dy < 4; ++dy)
            for (int dx = 0; dx < 4; ++dx)
                EXPECT_COLOR_NEAR(at(32 + 4 * b.bx + dx, 32 + 4 * b.by + dy), b.expected, 1)
                    << "pixel " << dx << "," << dy;
    }
}

TEST_F(KivSpriteShaderTest, GreyModeOnAShaderSpriteAndBack) {
    auto* s = shaderSprite<KivSpriteShaderHue>(solid(Color4B(128, 64, 64, 255)));
    s->setMaskTexture(solid(Color4B(0, 255, 0, 255)));
    // Grey takes the place of the hue effect although the mask stays set: 0.299 * 128 + 0.587 * 64
    // + 0.114 * 64 = 83.
    s->setGrayEnabled(true, true);
    drawFrame();
    EXPECT_COLOR_NEAR(at(104, 104), Color4B(83, 83, 83, 255), 2);
    EXPECT_EQ(s->getGLProgramState()->getUniformCount(), 0u);  // the effect's values stay out of it

    // Back to the standard picture program, not the effect.
    s->setGrayEnabled(false, true);
    // With the hue effect active, the green mask would give (64, 128, 64) as in the blend table;
    // the unchanged picture colour tells the two apart.
    drawFrame();
    EXPECT_COLOR_NEAR(at(104, 104), Color4B(128, 64, 64, 255), 2);
}

}  // namespace
