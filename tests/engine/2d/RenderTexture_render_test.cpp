/*
 * Draws into offscreen targets and checks the result by reading the target back, by showing it in
 * the scene or by capturing the screen; clipping is tested on the screen and inside a target.
 * Drawing between begin and end is normally queued and reaches the target when the renderer runs
 * or the target is read. Images read from a target have either the top or the bottom row first, so
 * the same spot has two row numbers. Images returned by newImage() and the capture calls belong to
 * the caller, who releases them.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "RenderFixtures.h"
#include "engine/2d/Capture.h"
#include "engine/2d/ClippingNode.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Sprite.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"

using namespace engine;
using enginetest::imagePixel;

namespace {

// Black is the background of the screen, while kClear is what a cleared target holds where nothing
// was drawn.
const Color4B kBlack(0, 0, 0, 255);
const Color4B kClear(0, 0, 0, 0);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kWhite(255, 255, 255, 255);

class RenderTextureTest : public RenderTest {
protected:
    // A 64 x 32 target holding a red lower half and a green square in its top-right corner.
    RenderTexture* paintedTarget() {
        RenderTexture* rt = RenderTexture::create(64, 32);
        EXPECT_NE(rt, nullptr);
        LayerColor* lower = LayerColor::create(kRed, 64, 16);
        LayerColor* corner = LayerColor::create(kGreen, 8, 8);
        // 56 + 8 = 64 and 24 + 8 = 32, so the square ends exactly at the target's corner.
        corner->setPosition(56, 24);
        rt->beginWithClear(0, 0, 0, 0);
        // The matrix is fetched after the begin call, so the layer is placed by what is current
        // for the target.
        lower->visit(renderer(), Director::getInstance()->getMatrix(MatrixStack::MODELVIEW), FLAGS_TRANSFORM_DIRTY);
        corner->visit(renderer(), Director::getInstance()->getMatrix(MatrixStack::MODELVIEW), FLAGS_TRANSFORM_DIRTY);
        rt->end();
        // end() only closes the queued drawing. Running it here means callers get a target that
        // already holds its picture.
        renderer()->render();
        return rt;
    }
};

}  // namespace

TEST_F(RenderTextureTest, DrawnReadBackSavedAndReloadedEqual) {
    RenderTexture* rt = paintedTarget();
    ASSERT_NE(rt, nullptr);
    Image* upright = rt->newImage(true);
    ASSERT_NE(upright, nullptr);
    EXPECT_EQ(upright->getWidth(), 64);
    EXPECT_EQ(upright->getHeight(), 32);
    // Rows from the top: the green square is in the top-right, red at the bottom.
    EXPECT_EQ(imagePixel(upright, 60, 3), kGreen);
    // Row 3 from the top is y = 31 - 3 = 28, above the red half, which ends at y = 15, and x = 10
    // is left of the green square.
    EXPECT_EQ(imagePixel(upright, 10, 3), kClear);
    EXPECT_EQ(imagePixel(upright, 10, 28), kRed);

    Image* raw = rt->newImage(false);
    EXPECT_EQ(imagePixel(raw, 60, 28), kGreen) << "framebuffer order: bottom row first";

    ASSERT_TRUE(rt->saveToFile("target.png", RenderTexture::Format::PNG, true));
    // Loads the file with straight alpha, as it was saved. The setting is global; TearDown() turns
    // it back on.
    Image::setPNGPremultipliedAlphaEnabled(false);
    Image reloaded;
    ASSERT_TRUE(reloaded.initWithImageFile(writablePath() + "target.png"));
    // Equal lengths are required first, because std::equal reads as many bytes from the reloaded
    // image as the original has.
    ASSERT_EQ(reloaded.getDataLen(), upright->getDataLen());
    EXPECT_TRUE(std::equal(upright->getData(), upright->getData() + upright->getDataLen(), reloaded.getData()));

    ASSERT_TRUE(rt->saveToFile("target.jpg"));
    Image jpg;
    ASSERT_TRUE(jpg.initWithImageFile(writablePath() + "target.jpg"));
    // JPEG is lossy, hence the wide tolerance.
    EXPECT_COLOR_NEAR(imagePixel(&jpg, 10, 28), kRed, 12);
    EXPECT_FALSE(rt->saveToFile("no/such/folder/target.png", RenderTexture::Format::PNG));
    upright->release();
    raw->release();
}

TEST_F(RenderTextureTest, QueuedDrawingIsRenderedBeforeReading) {
    RenderTexture* rt = RenderTexture::create(16, 16);
    LayerColor* blue = LayerColor::create(kBlue, 16, 16);
    rt->beginWithClear(0, 0, 0, 0);
    blue->visit(renderer(), Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
    rt->end();
    // No render() here: reading renders what is queued for the target first.
    Image* image = rt->newImage();
    EXPECT_EQ(imagePixel(image, 8, 8), kBlue);
    image->release();
}

// The content size is zero, yet the picture is drawn around the position: it covers x from 168 to
// 231 and y from 184 to 215. Screen (170, 190) is therefore (2, 6) in the target, in the red half,
// and (229, 214) is (61, 30), in the green square. x = 233 is just past the right edge.
TEST_F(RenderTextureTest, AsANodeItDrawsItsPictureCentredOnItsOrigin) {
    RenderTexture* rt = paintedTarget();
    EXPECT_EQ(rt->getContentSize(), Size::ZERO);
    rt->setPosition(200, 200);
    scene()->addChild(rt);
    drawFrame();
    // Picture 64 x 32 centred on (200, 200), upright.
    EXPECT_COLOR_NEAR(pixel(170, 190), kRed, 0);
    EXPECT_COLOR_NEAR(pixel(229, 214), kGreen, 0);
    EXPECT_COLOR_NEAR(pixel(170, 210), kBlack, 0) << "transparent part";
    EXPECT_COLOR_NEAR(pixel(233, 190), kBlack, 0);

    // The node's opacity has to cascade to reach the picture it shows: 255 * 128 / 255 = 128 over
    // black.
    rt->setCascadeOpacityEnabled(true);
    rt->setOpacity(128);
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(170, 190), Color4B(128, 0, 0, 255), 2) << "opacity reaches the picture";
}

TEST_F(RenderTextureTest, ImmediateModeLetsCodeDrawWithGLBetweenBeginAndEnd) {
    RenderTexture* rt = RenderTexture::create(32, 32);
    // Must be set before the begin call, so that the framebuffer is bound during that call and not
    // when the queue runs. Direct GL calls would otherwise go to whatever is bound at the time.
    rt->setQueueRenderMode(false);
    rt->beginWithClear(0, 0, 0, 0);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), rt->getFramebuffer()) << "bound at once";
    // glClear ignores the viewport and would fill the whole target; the scissor limits it to the
    // lower-left 16 x 16 pixels. It is switched off again so that it does not cut away the green
    // layer at (24, 24).
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 16, 16);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    LayerColor* green = LayerColor::create(kGreen, 8, 8);
    green->setPosition(24, 24);
    green->visit(renderer(), Director::getInstance()->getMatrix(MatrixStack::MODELVIEW), FLAGS_TRANSFORM_DIRTY);
    rt->end();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_NE(static_cast<unsigned>(bound), rt->getFramebuffer()) << "restored at once";

    Image existing;
    // Filled with a value that appears nowhere in the target, so a pixel that was not overwritten
    // shows up, above all where clear is expected.
    existing.initWithColor(32, 32, 9, 9, 9, 9);
    ASSERT_TRUE(rt->readImage(&existing));
    EXPECT_EQ(imagePixel(&existing, 4, 4), kBlue) << "framebuffer order: row 0 is the bottom";
    EXPECT_EQ(imagePixel(&existing, 28, 28), kGreen);
    EXPECT_EQ(imagePixel(&existing, 28, 4), kClear);
    EXPECT_EQ(renderer()->getQueuedCommandCount(), 0u) << "nothing left for the frame's queue";
}

TEST_F(RenderTextureTest, ReplacedTextureStorageAndReattachedFramebuffer) {
    RenderTexture* rt = paintedTarget();
    Image white;
    white.initWithColor(64, 32, 255, 255, 255, 255);
    // The texture changes first and the target is told afterwards, so that its framebuffer is
    // attached to the new storage before anything is read or drawn.
    ASSERT_TRUE(rt->getTexture()->kiv_replaceTextureFromImage(&white));
    rt->kiv_renderTextureChanged();
    Image* image = rt->newImage();
    EXPECT_EQ(imagePixel(image, 10, 28), kWhite) << "the framebuffer now holds the new storage";
    image->release();

    LayerColor* blue = LayerColor::create(kBlue, 4, 4);
    // begin() without a clear keeps the white picture, which the last check of this test relies
    // on.
    rt->begin();
    blue->visit(renderer(), Director::getInstance()->getMatrix(MatrixStack::MODELVIEW), FLAGS_TRANSFORM_DIRTY);
    rt->end();
    renderer()->render();
    image = rt->newImage();
    // Row 30 from the top is y = 31 - 30 = 1, inside the 4 x 4 square at the bottom-left.
    EXPECT_EQ(imagePixel(image, 1, 30), kBlue) << "drawing reaches the new storage";
    EXPECT_EQ(imagePixel(image, 10, 28), kWhite);
    image->release();
}

TEST_F(RenderTextureTest, TargetDrawnAndFlushedDuringTheFrameKeepsTheFramesDrawing) {
    // The pattern of a layer that repaints a target inside its own visit.
    class Painter : public Node {
    public:
        RenderTexture* target = nullptr;
        LayerColor* paint = nullptr;
        void visit(Renderer* r, const Mat4& parent, uint32_t flags) override {
            target->beginWithClear(0, 0, 0, 0);
            // The identity matrix puts the paint at the target's own origin, wherever the painter
            // stands in the scene.
            paint->visit(r, Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
            target->end();
            // Runs the target's drawing now, in the middle of the scene's visit. What earlier
            // nodes queued for the screen must survive this, and the target is painted before
            // Node::visit() draws it as a child.
            r->render();
            Node::visit(r, parent, flags);
        }
        static Painter* create() {
            auto* p = new Painter();
            p->init();
            p->autorelease();
            return p;
        }
    };
    LayerColor* before = LayerColor::create(kBlue, 100, 100);
    scene()->addChild(before);
    Painter* painter = Painter::create();
    RenderTexture* rt = RenderTexture::create(20, 20);
    painter->target = rt;
    painter->paint = LayerColor::create(kGreen, 20, 20);
    // The paint is not a child of any node and the painter holds a bare pointer, so the test keeps
    // its own reference until the frame is drawn.
    painter->paint->retain();
    rt->setPosition(50, 50);
    painter->addChild(rt);
    scene()->addChild(painter);
    LayerColor* after = LayerColor::create(kRed, 10, 10);
    scene()->addChild(after);
    // The target covers 40 to 59 on both axes. (90, 90) shows only the layer drawn before it, and
    // (5, 5) the layer drawn after it, on top of the blue.
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(90, 90), kBlue, 0);
    EXPECT_COLOR_NEAR(pixel(50, 50), kGreen, 0);
    EXPECT_COLOR_NEAR(pixel(5, 5), kRed, 0);
    painter->paint->release();
}

TEST_F(RenderTextureTest, CaptureNodeFrameAndScreen) {
    writeQuadrants("quad.png", 40, 20);
    Sprite* s = Sprite::create("quad.png");
    s->setPosition(300, 300);
    s->setRotation(90);
    s->setScale(3);
    scene()->addChild(s);

    // The factor applies to the unscaled 40 x 20 sprite, giving 80 x 40. The sprite's own scale of
    // 3 plays no part.
    Image* alone = Capture::captureNode(s, 2.0f);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->getWidth(), 80);
    EXPECT_EQ(alone->getHeight(), 40);
    EXPECT_EQ(imagePixel(alone, 5, 5), kRed) << "upright, whatever the node's rotation and scale";
    EXPECT_EQ(imagePixel(alone, 75, 35), kWhite);
    alone->release();
    EXPECT_EQ(renderer()->getQueuedCommandCount(), 0u);

    int calls = 0;
    Color4B atSprite;
    // Only a request: the callback runs during the next drawn frame, and it writes to locals by
    // reference, so they must live until then.
    Capture::captureScreen([&](bool ok, Image* frame) {
        ++calls;
        // Leaves only the callback when it fails, not the test.
        ASSERT_TRUE(ok);
        EXPECT_EQ(frame->getWidth(), 1363);
        // Image rows count from the top of a 768 pixel high frame, so y = 330 is row 437. Rotated
        // and scaled, the sprite covers x from 270 to 330 and y from 240 to 360, and its top-right
        // quadrant is centred on (315, 330).
        atSprite = imagePixel(frame, 315, 767 - 330);
    });
    EXPECT_EQ(calls, 0);
    drawFrame();
    EXPECT_EQ(calls, 1);
    // Turned clockwise and scaled by 3: the top-left quadrant sits at the top-right.
    EXPECT_EQ(atSprite, kRed) << enginetest::colorText(atSprite);
    drawFrame();
    EXPECT_EQ(calls, 1) << "once";

    // Returns the image directly, without waiting for another frame.
    Image* frame = Capture::captureFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(imagePixel(frame, 315, 767 - 330), kRed);
    frame->release();
}

TEST_F(RenderTextureTest, ClippingShowsChildrenOnlyInsideTheStencil) {
    auto stencilRect = [](const Rect& r) {
        DrawNode* d = DrawNode::create();
        d->drawSolidRect(r.origin, Vec2(r.getMaxX(), r.getMaxY()), Color4F(1, 1, 1, 1));
        return d;
    };
    // The red layer is far larger than the stencil, so any black near the square is due to
    // clipping. The probes at (95, 125) and (155, 155) lie 5 pixels outside it.
    ClippingNode* clip = ClippingNode::create(stencilRect(Rect(100, 100, 50, 50)));
    clip->addChild(LayerColor::create(kRed, 400, 400));
    scene()->addChild(clip);

    ClippingNode* inverted = ClippingNode::create(stencilRect(Rect(500, 100, 50, 50)));
    inverted->setInverted(true);
    LayerColor* green = LayerColor::create(kGreen, 100, 100);
    // The green layer covers 475 to 575 by 75 to 175, leaving a 25 pixel frame around the hole.
    green->setPosition(475, 75);
    inverted->addChild(green);
    scene()->addChild(inverted);

    // Nested: only the overlap of both stencils.
    ClippingNode* outer = ClippingNode::create(stencilRect(Rect(800, 100, 60, 60)));
    // The stencils overlap from 830 to 860 on x and from 130 to 160 on y. (845, 145) is inside
    // both, (815, 115) only in the outer one and (875, 175) only in the inner one.
    ClippingNode* inner = ClippingNode::create(stencilRect(Rect(830, 130, 60, 60)));
    inner->addChild(LayerColor::create(kBlue, 1363, 768));
    outer->addChild(inner);
    scene()->addChild(outer);
    drawFrame();

    EXPECT_COLOR_NEAR(pixel(125, 125), kRed, 0);
    EXPECT_COLOR_NEAR(pixel(95, 125), kBlack, 0);
    EXPECT_COLOR_NEAR(pixel(155, 155), kBlack, 0);
    EXPECT_COLOR_NEAR(pixel(525, 125), kBlack, 0) << "inverted: the stencil is the hole";
    EXPECT_COLOR_NEAR(pixel(490, 90), kGreen, 0);
    EXPECT_COLOR_NEAR(pixel(845, 145), kBlue, 0);
    EXPECT_COLOR_NEAR(pixel(815, 115), kBlack, 0);
    EXPECT_COLOR_NEAR(pixel(875, 175), kBlack, 0);
    EXPECT_COLOR_NEAR(pixel(1000, 500), kBlack, 0);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST)) << "stencil state restored";
}

TEST_F(RenderTextureTest, ClippingWithAnAlphaThresholdUsesTheSpritesOpaquePart) {
    // 40 x 40: opaque left half, transparent right half.
    writePicture("half_opaque.png", 40, 40,
                 [](int x, int) { return x < 20 ? Color4B(255, 255, 255, 255) : Color4B(255, 255, 255, 0); });
    Sprite* mask = Sprite::create("half_opaque.png");
    // The mask covers 180 to 220 on x, and its opaque half ends at 200, between the two probes.
    mask->setPosition(200, 200);
    ClippingNode* clip = ClippingNode::create(mask);
    clip->setAlphaThreshold(0.5f);
    clip->addChild(LayerColor::create(kRed, 400, 400));
    scene()->addChild(clip);
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(190, 200), kRed, 0);
    EXPECT_COLOR_NEAR(pixel(210, 200), kBlack, 0);

    // A threshold of 1 switches the alpha test off, so the transparent half lets the red through
    // as well.
    clip->setAlphaThreshold(1.0f);
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(210, 200), kRed, 0) << "without the threshold the whole quad counts";
}

TEST_F(RenderTextureTest, ClippingInsideATargetWithAStencilBuffer) {
    // Clipping needs stencil bits in the framebuffer being drawn to. In GL the stencil test passes
    // everywhere when there are none, and green would then fill the right half too.
    RenderTexture* rt = RenderTexture::create(32, 32, Texture2D::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8_OES);
    ASSERT_NE(rt, nullptr);
    DrawNode* d = DrawNode::create();
    d->drawSolidRect(Vec2(0, 0), Vec2(16, 32), Color4F(1, 1, 1, 1));
    ClippingNode* clip = ClippingNode::create(d);
    clip->addChild(LayerColor::create(kGreen, 32, 32));
    rt->beginWithClear(0, 0, 0, 0, 1, 0);
    clip->visit(renderer(), Director::getInstance()->getMatrix(MatrixStack::MODELVIEW), FLAGS_TRANSFORM_DIRTY);
    rt->end();
    Image* image = rt->newImage();
    EXPECT_EQ(imagePixel(image, 8, 16), kGreen);
    EXPECT_EQ(imagePixel(image, 24, 16), kClear);
    image->release();
}

TEST_F(RenderTextureTest, QueuedTargetOutlivesItsLastReferenceUntilRendered) {
    RenderTexture* rt = RenderTexture::create(8, 8);
    Texture2D* texture = rt->getTexture();
    // The texture must outlive the target, because it is shown in a sprite afterwards.
    texture->retain();
    LayerColor* blue = LayerColor::create(kBlue, 8, 8);
    // The layer is autoreleased as well; without this reference clearing the pool could free it
    // before its drawing runs.
    blue->retain();
    rt->beginWithClear(0, 0, 0, 0);
    blue->visit(renderer(), Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
    rt->end();
    AutoreleasePool::getInstance()->clear();  // the target's last outside reference goes
    renderer()->render();                     // its queued drawing still runs
    // The target may be gone by now, so rt must not be used from here on; the kept texture carries
    // the result.
    Sprite* shown = Sprite::createWithTexture(texture);
    shown->setPosition(50, 50);
    scene()->addChild(shown);
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(50, 50), kBlue, 0);
    texture->release();
    blue->release();
}

TEST_F(RenderTextureTest, NodeVisitedOnItsOwnIgnoresItsParentsTransform) {
    // A snapshot pass draws a node that sits in a moved, scaled parent.
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    LayerColor* child = LayerColor::create(kRed, 8, 8);
    child->setPosition(4, 4);
    parent->addChild(child);
    RenderTexture* rt = RenderTexture::create(32, 32);
    rt->beginWithClear(0, 0, 0, 0);
    // Without arguments only the child's own position counts, so it covers 4 to 11 on both axes.
    // With the parent's transform it would start at 100 + 2 * 4 = 108, outside the 32 pixel
    // target. The probes take the pixels just inside and just outside two corners.
    child->visit();
    rt->end();
    Image* image = rt->newImage(false);  // row 0 is the bottom
    EXPECT_EQ(imagePixel(image, 4, 4), kRed);
    EXPECT_EQ(imagePixel(image, 11, 11), kRed);
    EXPECT_EQ(imagePixel(image, 12, 12), kClear);
    EXPECT_EQ(imagePixel(image, 3, 3), kClear);
    image->release();
}

TEST_F(RenderTextureTest, DrawingWithAGlobalZStaysInsideTheTarget) {
    // One value on either side of zero, since drawing may be ordered before or after the rest of
    // the queue by its sign.
    for (float z : {-5.0f, 5.0f}) {
        SCOPED_TRACE(z);
        // The screen must be black in each round, so that the ink found at the end can only come
        // from this target's drawing.
        clearFrame(Color4F(0, 0, 0, 1));
        RenderTexture* rt = RenderTexture::create(32, 32);
        LayerColor* plain = LayerColor::create(kBlue, 32, 16);
        LayerColor* raised = LayerColor::create(kGreen, 32, 16);
        raised->setPosition(0, 16);
        raised->setGlobalZOrder(z);
        rt->beginWithClear(0, 0, 0, 0);
        plain->visit(renderer(), Director::getInstance()->getMatrix(MatrixStack::MODELVIEW), FLAGS_TRANSFORM_DIRTY);
        raised->visit(renderer(), Director::getInstance()->getMatrix(MatrixStack::MODELVIEW), FLAGS_TRANSFORM_DIRTY);
        rt->end();
        renderer()->render();
        Image* image = rt->newImage(false);
        EXPECT_EQ(imagePixel(image, 8, 8), kBlue);
        EXPECT_EQ(imagePixel(image, 8, 24), kGreen);
        image->release();
        // Drawing that escaped the target's queue would leave ink here. With no ink the bounding
        // box is meaningless, so only the count is checked.
        Ink screen = frameInk(kBlack);
        EXPECT_EQ(screen.count, 0) << "drawn onto the screen";
    }
}
