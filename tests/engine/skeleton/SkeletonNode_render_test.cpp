/*
 * Draws the fixture's puppet through the engine's renderer and checks the outcome by reading back
 * single pixels or counting the frame's batches. A test builds a node from the skeleton and atlas
 * files written during set-up, adds it to the scene, changes an aspect such as pose, skin, tint,
 * blend mode or program, and calls drawFrame() before it looks at pixels. A change shows in
 * pixel() after the next drawn frame, so leaving out a drawFrame() would test the old picture.
 * Tests that build new puppets for each row empty the scene first, so earlier ones can't cover the
 * result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SkeletonNodeFixtures.h"
#include "engine/2d/LayerColor.h"
#include "engine/core/Director.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/Slot.h"

using namespace engine;
using engine::skeleton::SkeletonAnimation;
using enginetest::colorText;
using skelnodetest::SkeletonNodeTest;

namespace {

// Also the colour of an untouched frame: where nothing may be drawn the tests expect it with
// tolerance 0, while drawn colours get 2 steps of slack for rounding.
const Color4B kBlack(0, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kWhite(255, 255, 255, 255);

class SkeletonNodeRenderTest : public SkeletonNodeTest {
protected:
    // The puppet with its root at (400, 300) of the frame.
    SkeletonAnimation* addPuppet(const std::string& json) {
        SkeletonAnimation* node = SkeletonAnimation::createWithJsonFile(json, atlasPath);
        // ASSERT_NE can't be used here because it returns without a value; the callers therefore
        // assert on the returned pointer themselves.
        EXPECT_NE(node, nullptr);
        if (!node) return nullptr;
        node->setPosition(400, 300);
        scene()->addChild(node);
        return node;
    }
    SkeletonAnimation* addPuppet() { return addPuppet(jsonPath); }
};

}  // namespace

TEST_F(SkeletonNodeRenderTest, EachRegionIsDrawnWhereItsBonePutsIt) {
    SkeletonAnimation* node = addPuppet();
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->setAnimation(0, "raise", false), nullptr);

    struct Row {
        const char* name;
        float seconds;  // stepped before drawing
        int handX, handY;
    };
    // The seconds add up, as the same node is stepped on from row to row. At 0.5 s the arm's 100
    // units point 45 degrees up: 100 * 0.707 = 70.7 in each direction, so the hand's centre is
    // near (471, 371). At 1 s it is straight above the root.
    const Row rows[] = {
        {"setup pose", 0.0f, 500, 300},
        {"half way: root turned 45 degrees", 0.5f, 471, 371},
        {"end: root turned 90 degrees", 0.5f, 400, 400},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        step(r.seconds);
        drawFrame();
        EXPECT_COLOR_NEAR(pixel(400, 300), kGreen, 2) << "the body sits on the root";
        // Only 8 pixels off the centre both ways, about 11 in a straight line, so the point stays
        // inside the 40-wide square at any angle.
        EXPECT_COLOR_NEAR(pixel(392, 308), kGreen, 2);
        EXPECT_COLOR_NEAR(pixel(r.handX, r.handY), kBlue, 2) << "the hand follows the arm";
        // At 45 degrees a corner of the body points up and reaches 20 * 1.414 = 28.3 above the
        // root, just short of 30. In the last row the hand starts at y = 390, well above this
        // point.
        EXPECT_COLOR_NEAR(pixel(400, 330), kBlack, 0) << "nothing between body and hand";
    }
    EXPECT_COLOR_NEAR(pixel(500, 300), kBlack, 0) << "the hand has left its setup place";
    EXPECT_COLOR_NEAR(pixel(425, 300), kBlack, 0) << "the body is 40 wide";
}

TEST_F(SkeletonNodeRenderTest, SkinsAndAttachmentsChangeTheDrawnPictures) {
    SkeletonAnimation* node = addPuppet();
    ASSERT_NE(node, nullptr);
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(400, 300), kGreen, 2);

    EXPECT_TRUE(node->setSkin("red"));
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(400, 300), kRed, 2) << "the red skin's body";
    // Skin "red" defines a picture for the body slot alone, so the hand checks the fallback to the
    // default skin.
    EXPECT_COLOR_NEAR(pixel(500, 300), kBlue, 2) << "a slot the skin lacks keeps the default skin's picture";

    EXPECT_FALSE(node->setSkin("purple"));
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(400, 300), kRed, 2) << "an unknown skin changes nothing";

    // "fist" exists in the default skin only, so this lookup also has to fall back while "red" is
    // active.
    EXPECT_TRUE(node->setAttachment("hand", "fist"));
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(500, 300), kWhite, 2);
    EXPECT_FALSE(node->setAttachment("hand", "glove"));
    EXPECT_TRUE(node->setAttachment("hand", nullptr));
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(500, 300), kBlack, 0) << "an empty slot draws nothing";
    EXPECT_COLOR_NEAR(pixel(400, 300), kRed, 2);
}

TEST_F(SkeletonNodeRenderTest, NodeAndSlotColourAndOpacityReachThePixels) {
    struct Row {
        const char* name;
        Color3B nodeColor;
        uint8_t nodeOpacity;
        uint8_t parentOpacity;  // through a parent that cascades its opacity
        Color4F slotColor;
        Color4B expected;  // the white body over the black frame
    };
    // Over black the result is the tint times its alpha. In the row with a slot colour, red is 0.5
    // * 255 = 128, green 1 * 128 and blue 0; in the last row the two alphas multiply to 0.5 * 0.5,
    // which leaves 64 of 255.
    const Row rows[] = {
        {"untinted", Color3B(255, 255, 255), 255, 255, Color4F(1, 1, 1, 1), kWhite},
        {"node colour", Color3B(255, 128, 0), 255, 255, Color4F(1, 1, 1, 1), Color4B(255, 128, 0, 255)},
        {"node opacity", Color3B(255, 255, 255), 128, 255, Color4F(1, 1, 1, 1), Color4B(128, 128, 128, 255)},
        {"colour and opacity", Color3B(255, 0, 0), 128, 255, Color4F(1, 1, 1, 1), Color4B(128, 0, 0, 255)},
        {"parent's opacity", Color3B(255, 255, 255), 255, 128, Color4F(1, 1, 1, 1), Color4B(128, 128, 128, 255)},
        {"slot colour times node colour", Color3B(255, 128, 0), 255, 255, Color4F(0.5f, 1, 1, 1),
         Color4B(128, 128, 0, 255)},
        {"slot alpha times node opacity", Color3B(255, 255, 255), 128, 255, Color4F(1, 1, 1, 0.5f),
         Color4B(64, 64, 64, 255)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        scene()->removeAllChildren();
        Node* parent = Node::create();
        parent->setCascadeOpacityEnabled(true);
        parent->setOpacity(r.parentOpacity);
        scene()->addChild(parent);
        SkeletonAnimation* node = SkeletonAnimation::createWithJsonFile(jsonPath, atlasPath);
        ASSERT_NE(node, nullptr);
        node->setPosition(400, 300);
        parent->addChild(node);
        // The white picture lets each tint channel through unchanged; the green one would hide
        // errors in red and blue.
        ASSERT_TRUE(node->setAttachment("body", "plain"));
        node->findSlot("body")->color = r.slotColor;
        node->setColor(r.nodeColor);
        node->setOpacity(r.nodeOpacity);
        drawFrame();
        EXPECT_COLOR_NEAR(pixel(400, 300), r.expected, 2);
    }
}

TEST_F(SkeletonNodeRenderTest, BlendModesComposeThePremultipliedPictureOverTheFrame) {
    struct Row {
        const char* blend;
        const char* slotColor;
        Color4B expected;  // the red body ("body" of skin "red") over grey 128
    };
    // With alpha 80 hex (about 0.5) the red picture is premultiplied to (128, 0, 0). Normal adds
    // half of the grey: 128 + 64 is about 191 in red, 64 elsewhere. Additive adds the full grey,
    // so red reaches 255 in both rows. Multiply gives 128 * 128 / 255 = 64 plus the remaining 64
    // of grey, hence 128 in red.
    const Row rows[] = {
        {"normal", "ffffffff", Color4B(255, 0, 0, 255)},
        {"normal", "ffffff80", Color4B(191, 64, 64, 255)},
        {"additive", "ffffffff", Color4B(255, 128, 128, 255)},
        {"additive", "ffffff80", Color4B(255, 128, 128, 255)},
        {"multiply", "ffffffff", Color4B(128, 0, 0, 255)},
        {"multiply", "ffffff80", Color4B(128, 64, 64, 255)},
        {"screen", "ffffffff", Color4B(255, 128, 128, 255)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.blend) + " " + r.slotColor);
        scene()->removeAllChildren();
        // Added before the puppet so that it lies beneath it and gives the blend something other
        // than black to work on.
        scene()->addChild(LayerColor::create(Color4B(128, 128, 128, 255)));
        SkeletonAnimation* node =
            addPuppet(writeJson(std::string(r.blend) + r.slotColor + ".json", skelnodetest::puppetJson(r.blend, r.slotColor)));
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(node->setSkin("red"));
        drawFrame();
        EXPECT_COLOR_NEAR(pixel(400, 300), r.expected, 2);
        EXPECT_COLOR_NEAR(pixel(500, 300), kBlue, 2) << "the hand slot blends normally";
    }
}

TEST_F(SkeletonNodeRenderTest, SlotsOfOnePageAndBlendShareADrawCall) {
    struct Row {
        const char* name;
        const char* bodyBlend;
        int nodes;
        unsigned int drawCalls;
    };
    // Body and hand use one page, so only a blend change can split them. With an additive body the
    // sequence for two skeletons is additive, normal, additive, normal: four runs, as batches join
    // neighbours and don't reorder.
    const Row rows[] = {
        {"one skeleton, one page", "normal", 1, 1},
        {"three skeletons of one page", "normal", 3, 1},
        {"a blend change splits the run", "additive", 1, 2},
        {"and so does every skeleton's", "additive", 2, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        scene()->removeAllChildren();
        const std::string json = writeJson(std::string(r.bodyBlend) + ".json", skelnodetest::puppetJson(r.bodyBlend));
        for (int i = 0; i < r.nodes; ++i) {
            SkeletonAnimation* node = addPuppet(json);
            ASSERT_NE(node, nullptr);
            node->setPositionY(150.0f + 200.0f * static_cast<float>(i));
        }
        drawFrame();
        EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawnBatches(), r.drawCalls);
    }
}

TEST_F(SkeletonNodeRenderTest, APageWithoutItsPictureDrawsNothing) {
    // Replaces the atlas from set-up, so it must come before addPuppet() reads that path. The
    // skeleton and its regions stay valid; only the page's picture can't be found.
    ASSERT_TRUE(skelnodetest::writeText(atlasPath, skelnodetest::puppetAtlas("missing.png")));
    SkeletonAnimation* node = addPuppet();
    ASSERT_NE(node, nullptr) << "the skeleton is still usable";
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(400, 300), kBlack, 0);
    // The black pixel alone would also fit a batch drawn with an empty texture; a count of zero
    // shows that the slots were skipped.
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawnBatches(), 0u);
}

TEST_F(SkeletonNodeRenderTest, AProgramSetOnTheNodeDrawsTheSkeleton) {
    SkeletonAnimation* node = addPuppet();
    ASSERT_NE(node, nullptr);
    // A strongly coloured picture is needed: white would look the same with and without the grey
    // program.
    ASSERT_TRUE(node->setSkin("red"));
    GLProgram* grey = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_GRAYSCALE_NO_MVP);
    ASSERT_NE(grey, nullptr);
    node->setGLProgram(grey);
    drawFrame();
    Color4B p = pixel(400, 300);
    // Rules out a black pixel, whose equal channels would pass the two comparisons below even if
    // nothing had been drawn.
    EXPECT_GT(p.r, 20) << colorText(p);
    EXPECT_NEAR(p.r, p.g, 2) << colorText(p);
    EXPECT_NEAR(p.g, p.b, 2) << colorText(p);

    node->setGLProgramState(nullptr);
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(400, 300), kRed, 2) << "back to the default program";
}
