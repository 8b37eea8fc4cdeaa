/*
 * Draws skeleton nodes and checks single pixels of the finished frame. The tests write JSON to a
 * file and load it through add(), which places the skeleton's root at (400, 300), so a point 30 to
 * the right of the root is read at x = 430. A test then advances time if it animates, draws a
 * frame and compares pixels with the expected colours. Tests that go through several cases empty
 * the scene before adding the next node.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkeletonNodeFixtures.h"
#include "engine/core/Director.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/skeleton/SkeletonAnimation.h"

using namespace engine;
using engine::skeleton::SkeletonAnimation;
using skelnodetest::SkeletonNodeTest;

namespace {

// Also stands for the background: a black pixel means that nothing visible was drawn there.
const Color4B kBlack(0, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);

class SkeletonNodeDrawingTest : public SkeletonNodeTest {
protected:
    // A node from skeleton text over the puppet atlas, its root at (400, 300) of the frame.
    SkeletonAnimation* add(const std::string& name, const std::string& json) {
        SkeletonAnimation* node = SkeletonAnimation::createWithJsonFile(writeJson(name, json), atlasPath);
        // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded
        // here and null is returned. Callers assert on the result to stop their test.
        EXPECT_NE(node, nullptr);
        if (!node) return nullptr;
        node->setPosition(400, 300);
        scene()->addChild(node);
        return node;
    }
};

}  // namespace

// The key's offset of 2 skips the x and y of the first vertex, so its four numbers move the second
// and third vertices, both on the right edge, by (40, 0). That edge goes from 20 to 60 and, half
// way through, stands at 20 + 20 = 40.
TEST_F(SkeletonNodeDrawingTest, ADeformKeyStretchesTheDrawnMesh) {
    // A green quad mesh from (-20, -20) to (20, 20); the key moves its right edge 40 further right.
    SkeletonAnimation* node = add("mesh.json", R"({
        "bones": [{"name": "root"}],
        "slots": [{"name": "s", "bone": "root", "attachment": "quad"}],
        "skins": {"default": {"s": {"quad": {"type": "mesh", "path": "green", "uvs": [0, 1, 1, 1, 1, 0, 0, 0],
            "triangles": [0, 1, 2, 2, 3, 0], "vertices": [-20, -20, 20, -20, 20, 20, -20, 20], "hull": 4}}}},
        "animations": {"stretch": {"deform": {"default": {"s": {"quad": [
            {"time": 0}, {"time": 1, "offset": 2, "vertices": [40, 0, 40, 0]}]}}}}}
    })");
    ASSERT_NE(node, nullptr);
    // The seconds are steps added to the time already passed, so the rows are looked at 0, 0.5 and
    // 1 second and their order matters. On screen the right edge is then at x = 420, 440 and 460.
    const struct { const char* name; float seconds; Color4B at430, at450; } rows[] = {
        {"setup", 0, kBlack, kBlack},
        {"half way: the right edge at 40", 0.5f, kGreen, kBlack},
        {"the end: the right edge at 60", 0.5f, kGreen, kGreen},
    };
    ASSERT_NE(node->setAnimation(0, "stretch", false), nullptr);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        step(r.seconds);
        drawFrame();
        EXPECT_COLOR_NEAR(pixel(390, 300), kGreen, 2) << "the left part stays";
        EXPECT_COLOR_NEAR(pixel(430, 310), r.at430, 2);
        // This point is 55 right of the root, so it turns green only once the edge has passed 440
        // on its way to 460.
        EXPECT_COLOR_NEAR(pixel(455, 290), r.at450, 2);
        EXPECT_COLOR_NEAR(pixel(470, 300), kBlack, 0) << "nothing past the stretched edge";
    }
}

// On screen the clip spans x 370 to 400 and the body 380 to 420, which leaves 380 to 400 of the
// body visible.
TEST_F(SkeletonNodeDrawingTest, AClippingAttachmentCutsTheSlotsUpToItsEnd) {
    // The clip covers the left half of the green body; the blue hand comes after the end slot
    // and is drawn whole.
    SkeletonAnimation* node = add("clip.json", R"({
        "bones": [{"name": "root"}],
        "slots": [
            {"name": "mask", "bone": "root", "attachment": "clip"},
            {"name": "body", "bone": "root", "attachment": "body"},
            {"name": "hand", "bone": "root", "attachment": "hand"}
        ],
        "skins": {"default": {
            "mask": {"clip": {"type": "clipping", "end": "body", "vertexCount": 4,
                              "vertices": [-30, -30, 0, -30, 0, 30, -30, 30]}},
            "body": {"body": {"path": "green", "width": 40, "height": 40}},
            "hand": {"hand": {"path": "blue", "width": 20, "height": 20}}
        }}
    })");
    ASSERT_NE(node, nullptr);
    drawFrame();
    // Read at y = 315 because the hand, 20 high, covers only 290 to 310 and would hide the body
    // there.
    EXPECT_COLOR_NEAR(pixel(385, 315), kGreen, 2) << "inside the clip";
    EXPECT_COLOR_NEAR(pixel(415, 315), kBlack, 0) << "the body's right half is cut";
    // Right of the clip's edge at 400, so this pixel would be black if clipping went on after the
    // body's slot.
    EXPECT_COLOR_NEAR(pixel(405, 300), kBlue, 2) << "the hand is past the end slot";
    EXPECT_COLOR_NEAR(pixel(395, 300), kBlue, 2);
}

// Each channel is light * picture + dark * (1 - picture). For the green picture and a red dark
// colour that gives red 1, green 1 and blue 0.
TEST_F(SkeletonNodeDrawingTest, TwoColourTintGivesTheDarkPartsTheDarkColour) {
    // The green picture is dark in red and blue: a red dark colour fills those, so it shows yellow.
    const struct { const char* name; const char* slot; Color4B expected; } rows[] = {
        {"no dark colour", "", kGreen},
        {"a red dark colour", R"(, "dark": "ff0000")", Color4B(255, 255, 0, 255)},
        {"with a half light colour", R"(, "dark": "0000ff", "color": "ffffff80")", Color4B(0, 128, 128, 255)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Takes away the previous row's node, which would otherwise be drawn at the same place.
        scene()->removeAllChildren();
        // The row's text is spliced in right after the attachment field, which is why the
        // non-empty ones begin with a comma. In the last row the light alpha of 80 hex, 128 of
        // 255, halves green and blue to 128 over the black background.
        SkeletonAnimation* node = add("tint.json", std::string(R"({
            "bones": [{"name": "root"}],
            "slots": [{"name": "body", "bone": "root", "attachment": "body")") + r.slot + R"(},
                      {"name": "hand", "bone": "root", "x": 30, "attachment": "hand"}],
            "skins": {"default": {"body": {"body": {"path": "green", "width": 40, "height": 40}},
                                  "hand": {"hand": {"path": "blue", "x": 40, "width": 10, "height": 10}}}}
        })");
        ASSERT_NE(node, nullptr);
        drawFrame();
        EXPECT_COLOR_NEAR(pixel(400, 300), r.expected, 2);
        // The hand's picture lies 40 to the right, clear of the body, and must stay pure blue: the
        // tint of the slot before it may not carry over.
        EXPECT_COLOR_NEAR(pixel(440, 300), kBlue, 2) << "an untinted slot after it";
    }
}

TEST_F(SkeletonNodeDrawingTest, ANearestFilteredPageStaysSharp) {
    // A 4 x 4 page, black on the left half and white on the right, drawn 64 x 64: one texel is
    // 16 pixels. Linear filtering blends across the middle; nearest keeps the edge hard.
    std::vector<unsigned char> px;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const unsigned char v = x < 2 ? 0 : 255;
            px.insert(px.end(), {v, v, v, 255});
        }
    Image image;
    ASSERT_TRUE(image.initWithRawData(px.data(), px.size(), 4, 4));
    ASSERT_TRUE(image.saveToFile(writablePath() + "edge.png", false));
    // The attachment gives no path, so its own name, edge, picks the region of the atlas.
    const std::string json = R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "edge"}],
        "skins": {"default": {"s": {"edge": {"width": 64, "height": 64}}}}})";
    const struct { const char* name; const char* filter; bool sharp; } rows[] = {
        {"nearest", "Nearest,Nearest", true},
        {"linear", "Linear,Linear", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        scene()->removeAllChildren();
        // Replaces the atlas text at the path add() loads from, so it has to be written before the
        // node is made. Only the filter line differs between the rows.
        ASSERT_TRUE(skelnodetest::writeText(atlasPath, std::string("\nedge.png\nsize: 4, 4\nfilter: ") + r.filter +
                                                           "\nedge\n  xy: 0, 0\n  size: 4, 4\n"));
        SkeletonAnimation* node = add("edge.json", json);
        ASSERT_NE(node, nullptr);
        drawFrame();
        // The colour edge is at x = 400 and the nearest texel centres are at 392 and 408. Linear
        // filtering at 396 is about a quarter of the way from black to white, near 64 to 72, and
        // at 404 about three quarters, so the limits of 20 and 235 leave ample room.
        const Color4B left = pixel(396, 300), right = pixel(404, 300);
        if (r.sharp) {
            EXPECT_COLOR_NEAR(left, kBlack, 2);
            EXPECT_COLOR_NEAR(right, Color4B(255, 255, 255, 255), 2);
        } else {
            EXPECT_GT(left.r, 20) << enginetest::colorText(left);
            EXPECT_LT(right.r, 235) << enginetest::colorText(right);
        }
    }
}
