/*
 * Draws small scenes into a headless GL context and reads single pixels back to find which parts
 * of clipped layers reach the screen. The tests build layers under the scene, draw a frame and
 * compare colours at points inside and outside the expected rectangle. getScreenClipRect is read
 * after drawFrame in these tests, because it tells the area of a drawn frame. The last test
 * switches static capture flags on, and TearDown puts them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NodesTestSupport.h"
#include "engine/2d/LayerColor.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"
#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivLayer.h"

using namespace engine;
using namespace nodestest;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlack(0, 0, 0, 255);

// Pixels of clipped layers (one point is one pixel; GL coordinates, y up).
class KivLayerClipTest : public NodesGLTest {
protected:
    void SetUp() override {
        NodesGLTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no pixel is read without a
        // context. The size is the one fill() covers by default.
        ASSERT_NE(enginetest::headlessContext(1363, 768), nullptr) << "no headless GL context";
    }
    void TearDown() override {
        // These are static and outlive the test; left on, they would make the next test draw in
        // capture mode.
        KivUtils::s_isCaptureScreen = false;
        KivUtils::s_isCaptureScreenFrameSize = false;
        KivUtils::s_isCaptureScreenOffset = Vec2::ZERO;
        NodesGLTest::TearDown();
    }
    // The default size covers the whole context, so what is missing from the picture was cut by a
    // clip and not by the fill's own edge.
    static LayerColor* fill(const Color4B& c, float w = 1363, float h = 768) { return LayerColor::create(c, w, h); }
    // The colour of each point, as the test expects it.
    void expectPixels(const std::vector<std::pair<Vec2, Color4B>>& points) {
        for (auto& p : points) {
            // Every point fails on the same source line, so the trace names the point.
            SCOPED_TRACE(testing::Message() << "at " << p.first.x << "," << p.first.y);
            EXPECT_COLOR_NEAR(pixel(static_cast<int>(p.first.x), static_cast<int>(p.first.y)), p.second, 2);
        }
    }
};

TEST_F(KivLayerClipTest, ClippedLayerDrawsOnlyInsideItsArea) {
    KivLayer* layer = addLayer(Vec2(100, 50), Size(400, 400));
    layer->setClipArea(Rect(50, 50, 100, 60), false);  // own space: world (150, 100) to (250, 160)
    layer->addChild(fill(kRed));
    drawFrame();
    // The red points lie one or two pixels inside the edges 150, 250, 100 and 160, and the black
    // ones two pixels outside.
    expectPixels({{Vec2(151, 101), kRed}, {Vec2(248, 158), kRed}, {Vec2(148, 120), kBlack},
                  {Vec2(252, 120), kBlack}, {Vec2(200, 98), kBlack}, {Vec2(200, 162), kBlack}});
    EXPECT_EQ(layer->getScreenClipRect(), Rect(150, 100, 100, 60));

    layer->setClipEnabled(false);
    drawFrame();
    // Inside the layer's fill but left of and below the clip area, so it is red only with clipping
    // off.
    expectPixels({{Vec2(110, 60), kRed}});
}

TEST_F(KivLayerClipTest, ClipAreaInParentSpace) {
    KivLayer* parent = addLayer(Vec2(300, 0), Size(600, 600));
    KivLayer* layer = KivLayer::create();
    layer->setContentSize(Size(200, 200));
    layer->setPosition(100, 100);
    parent->addChild(layer);
    layer->setClipArea(Rect(100, 100, 50, 50), true);  // the parent's space: world (400, 100) to (450, 150)
    layer->addChild(fill(kRed));
    drawFrame();
    // In the layer's own space the same rectangle would be world (500, 200) to (550, 250).
    expectPixels({{Vec2(410, 110), kRed}, {Vec2(460, 110), kBlack}, {Vec2(410, 160), kBlack},
                  {Vec2(510, 210), kBlack}});
}

TEST_F(KivLayerClipTest, NestedClipsDrawTheIntersection) {
    KivLayer* outer = addLayer(Vec2::ZERO, Size(1363, 768));
    outer->setClipArea(Rect(100, 100, 200, 200), false);
    KivLayer* inner = KivLayer::create();
    inner->setContentSize(Size(1363, 768));
    inner->setClipArea(Rect(200, 200, 200, 200), false);
    inner->addChild(fill(kRed));
    outer->addChild(inner);
    drawFrame();
    // 100 to 300 meets 200 to 400 in 200 to 300. The black points lie in the outer area alone, in
    // the inner area alone, and inside the inner one but above the outer.
    expectPixels({{Vec2(250, 250), kRed}, {Vec2(150, 150), kBlack}, {Vec2(350, 350), kBlack},
                  {Vec2(250, 350), kBlack}});
    EXPECT_EQ(inner->getScreenClipRect(), Rect(200, 200, 100, 100));
}

TEST_F(KivLayerClipTest, DisjointClipsDrawNothingAndKeepTheOuterScissor) {
    KivLayer* outer = addLayer(Vec2::ZERO, Size(1363, 768));
    outer->setClipArea(Rect(100, 100, 100, 100), false);
    KivLayer* inner = KivLayer::create();
    inner->setContentSize(Size(1363, 768));
    inner->setClipArea(Rect(300, 300, 100, 100), false);
    inner->addChild(fill(kRed));
    outer->addChild(inner, 0);
    outer->addChild(fill(kBlue), 1);  // after the inner layer, still inside the outer clip
    drawFrame();
    // Blue at (150, 150) and black at (50, 50) show that the outer scissor still holds after the
    // inner layer.
    expectPixels({{Vec2(350, 350), kBlack}, {Vec2(150, 150), kBlue}, {Vec2(50, 50), kBlack}});
    EXPECT_EQ(inner->getScreenClipRect(), Rect::ZERO);
}

TEST_F(KivLayerClipTest, ScissorIsOffAfterAClippedLayerDrawnWithoutOne) {
    KivLayer* layer = addLayer(Vec2::ZERO, Size(1363, 768));
    layer->setClipArea(Rect(100, 100, 100, 100), false);
    layer->addChild(fill(kRed));
    // After the layer: what the scissor test is, and a full-screen fill.
    bool scissorAfter = true;
    // The flag starts as true, so the test also fails if the probe never runs. The node reaches
    // this local by pointer, so the scene must not be drawn after the test returns.
    CustomCommand probe;
    probe.func = [&scissorAfter] { scissorAfter = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE; };
    struct ProbeNode : public Node {
        CustomCommand* command = nullptr;
        void draw(Renderer* r, const Mat4&, uint32_t) override {
            command->init(0);
            r->addCommand(command);
        }
    };
    auto* probeNode = new ProbeNode();
    probeNode->command = &probe;
    probeNode->autorelease();
    scene()->addChild(probeNode, 1);
    scene()->addChild(fill(kGreen, 50, 50), 2);
    drawFrame();
    EXPECT_FALSE(scissorAfter);
    // The green square ends at 50 and the clip area starts at 100, so a scissor left on would hide
    // it.
    expectPixels({{Vec2(25, 25), kGreen}, {Vec2(150, 150), kRed}});
}

TEST_F(KivLayerClipTest, ProtectedNodeDrawsBetweenNegativeAndOtherChildren) {
    KivLayer* layer = addLayer(Vec2(100, 100), Size(100, 100));
    layer->addChild(fill(kRed, 100, 100), -1);
    layer->getProtectedNode()->addChild(fill(kGreen, 100, 100));
    LayerColor* top = fill(kBlue, 50, 100);
    top->setPosition(50, 0);
    layer->addChild(top, 0);
    drawFrame();
    // Blue starts at 100 + 50 = 150, so x 125 shows the protected node over the red child and x
    // 175 shows blue over both.
    expectPixels({{Vec2(125, 150), kGreen}, {Vec2(175, 150), kBlue}});

    // The protected node's pictures follow the layer's opacity and colour.
    layer->setOpacity(128);
    drawFrame();
    Color4B half = pixel(125, 150);
    // Only green is compared, because the red child beneath shows through a half-transparent fill.
    EXPECT_NEAR(half.g, 128, 3);
    // At full opacity the tinted fill hides the red child, so a black pixel can come only from the
    // tint.
    layer->setOpacity(255);
    layer->setColor(Color3B(255, 0, 0));  // green times red: black
    drawFrame();
    expectPixels({{Vec2(125, 150), kBlack}});
}

TEST_F(KivLayerClipTest, CaptureUsesTheLastFramesAreaMovedByTheOffset) {
    KivLayer* layer = addLayer(Vec2::ZERO, Size(1363, 768));
    layer->setClipArea(Rect(100, 100, 100, 100), false);
    layer->addChild(fill(kRed));
    drawFrame();
    layer->setClipArea(Rect(600, 600, 10, 10), false);  // not used while capturing
    KivUtils::s_isCaptureScreen = true;
    KivUtils::s_isCaptureScreenOffset = Vec2(300, 0);
    drawFrame();
    // The first frame's area, 100 to 200, moves by 300 to 400 to 500. The new area at 600 leaves
    // no trace, and the reported rectangle below stays without the offset.
    expectPixels({{Vec2(450, 150), kRed}, {Vec2(150, 150), kBlack}, {Vec2(605, 605), kBlack}});
    EXPECT_EQ(layer->getScreenClipRect(), Rect(100, 100, 100, 100));
}

}  // namespace
