/*
 * Checks capturing a node into a picture and a texture, keeping that one screenshot, and saving it
 * to a named file, a temporary folder or the photo album. The tests draw flat coloured quads in a
 * headless GL context, capture a known rectangle and look at pixels on both sides of an edge.
 * KivUtils holds its state in statics that outlive a test, so the fixture releases the screenshot
 * before and after each one. A recorder stands in for the Java part: it answers with folders and
 * logs requests, so that their content and order can be checked.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../nodes/NodesTestSupport.h"
#include "BridgeTestSupport.h"
#include "GLTest.h"
#include "engine/2d/Capture.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/ParallaxNode.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Sprite.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivLayer.h"
#include "tests/engine/platform/LeftoverTemporaries.h"

using namespace engine;
using host::RecordingJavaPart;

namespace {

const Color4B kBlue(0, 0, 255, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kClear(0, 0, 0, 0);

// A picture's pixel counted from its bottom-left corner (design space, y up).
Color4B at(const Image* image, int x, int yFromBottom) {
    // Image rows are stored from the top, so the row is flipped: in a picture 100 high, y = 0 is
    // row 99 and y = 99 is row 0.
    return enginetest::imagePixel(image, x, image->getHeight() - 1 - yFromBottom);
}

std::vector<unsigned char> bytesOf(const std::string& path) { return FileUtils::getInstance()->getDataFromFile(path); }

// Records the capture state while it is drawn.
class Probe : public Node {
public:
    static Probe* create() {
        auto* p = new Probe();
        p->init();
        p->autorelease();
        return p;
    }
    // Draws nothing itself. The values are copied here because captureScreen resets some of them
    // before it returns, and a later draw overwrites the earlier copy.
    void draw(Renderer*, const Mat4&, uint32_t) override {
        ++draws;
        capturing = KivUtils::s_isCaptureScreen;
        frameSize = KivUtils::s_isCaptureScreenFrameSize;
        offset = KivUtils::s_isCaptureScreenOffset;
        parallax = ParallaxNode::getVisitPositionOffset();
    }
    int draws = 0;
    bool capturing = false;
    bool frameSize = false;
    Vec2 offset;
    Vec2 parallax;
};

// A bridge test with real drawing: the headless context, the recording Java
// part, tiny pictures in the writable folder, and no screenshot left behind.
class ScreenshotTest : public nodestest::NodesTestT<bridgetest::BridgeTest> {
protected:
    void SetUp() override {
        NodesTestT::SetUp();
        // A fatal failure leaves only this function, so a fixture derived from this one has to
        // check for it before going on.
        ASSERT_NE(enginetest::headlessContext(1363, 768), nullptr) << "no headless GL context";
        KivUtils::releaseLastScreenShot();
    }
    void TearDown() override {
        KivUtils::releaseLastScreenShot();
        // A capture leaves the frame size flag and the offset as it set them, so they are reset by
        // hand; otherwise the next test would start with the values of this one.
        KivUtils::s_isCaptureScreen = false;
        KivUtils::s_isCaptureScreenFrameSize = false;
        KivUtils::s_isCaptureScreenOffset = Vec2::ZERO;
        if (Renderer* r = Director::getInstance()->getRenderer()) r->clean();
        NodesTestT::TearDown();
    }

    // Blue everywhere, a red quad at (100, 50) of 200 x 100 and a green one at (600, 300) of 50 x 50.
    void buildScene() {
        // The blue layer goes in first so that the two quads are drawn over it. It fills the whole
        // design area, so a pixel that is neither red nor green must be blue.
        scene()->addChild(LayerColor::create(kBlue, 1363, 768));
        red = LayerColor::create(kRed, 200, 100);
        red->setPosition(100, 50);
        scene()->addChild(red);
        LayerColor* green = LayerColor::create(kGreen, 50, 50);
        green->setPosition(600, 300);
        scene()->addChild(green);
    }

    // A half-transparent red square (premultiplied when loaded) alone at the window's centre.
    void buildHalfTransparent() {
        writePng("half.png", 40, 40, Color4B(255, 0, 0, 128));
        Sprite* s = Sprite::create("half.png");
        // Ends only this helper, not the test that called it.
        ASSERT_NE(s, nullptr);
        s->setPosition(681.5f, 384);
        scene()->addChild(s);
    }

    // A picture file of one colour in the writable folder; its full path.
    std::string pictureFile(const std::string& name, const Color4B& c) {
        writePng(name, 30, 20, c);
        std::string path = writablePath() + name;
        // The PNG written above is replaced by real JPEG data for a .jpg name. The copy tests look
        // at the bytes to detect the format, so a PNG under a .jpg name would fail them.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0) {
            Image image;
            image.initWithColor(30, 20, c.r, c.g, c.b, c.a);
            EXPECT_TRUE(image.saveToFile(path, true));
        }
        return path;
    }

    static Image* load(const std::string& path) {
        auto* image = Image::create();
        // The comparisons need the pixels as the file stores them: a saved (255,0,0,128) has to
        // come back as that and not as the premultiplied (128,0,0,128). A file that cannot be read
        // gives nullptr, which callers check for.
        if (!image->initWithImageFile(path, false)) return nullptr;
        return image;
    }

    // Kept so that a test can check after a capture that the quad has not moved.
    LayerColor* red = nullptr;
};

// ---------------------------------------------------------------- capture

TEST_F(ScreenshotTest, VisibleAreaCaptureMatchesTheDrawnFrameEveryPixel) {
    buildScene();
    Director::getInstance()->drawScene();
    // The reference picture is taken from the normally drawn frame before captureScreen draws the
    // scene once more.
    Image* frame = Capture::captureFrame();
    ASSERT_NE(frame, nullptr);

    Texture2D* texture = KivUtils::captureScreen(scene(), false);
    ASSERT_NE(texture, nullptr);
    Image* shot = KivUtils::getLastScreenShotImage();
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->getWidth(), frame->getWidth());
    ASSERT_EQ(shot->getHeight(), frame->getHeight());
    // Equal lengths are required first, because the loop below uses one index for both buffers.
    // Counting the differences gives a single failure with a number instead of one for each byte.
    ASSERT_EQ(shot->getDataLen(), frame->getDataLen());
    size_t differing = 0;
    for (size_t i = 0; i < shot->getDataLen(); ++i) differing += shot->getData()[i] != frame->getData()[i];
    EXPECT_EQ(differing, 0u);
    // The caller owns the picture from captureFrame, whereas the one from getLastScreenShotImage
    // belongs to KivUtils and is not released here.
    frame->release();
    EXPECT_EQ(texture->getPixelsWide(), 1363);
    EXPECT_EQ(texture->getPixelsHigh(), 768);
}

struct RectCase {
    const char* name;
    Rect rect;
    int width, height;
    // Points of the picture from its bottom-left and their colours.
    std::vector<std::pair<Vec2, Color4B>> points;
};

// A scene point appears in the picture at its position minus the rectangle's origin. With the
// origin (50,25), the red corner at (100,50) lands on pixel (50,25), so (49,24) must still be
// blue. For the green quad, 600 to 650 becomes pixels 10 to 59 from the origin 590, and pixel 60
// is blue again.
TEST_F(ScreenshotTest, RectangleCapturesThatPartOfTheNode) {
    buildScene();
    const std::vector<RectCase> cases = {
        {"exactly the red quad", Rect(100, 50, 200, 100), 200, 100,
         {{Vec2(0, 0), kRed}, {Vec2(199, 99), kRed}, {Vec2(100, 50), kRed}}},
        {"across the red quad's corner", Rect(50, 25, 100, 50), 100, 50,
         {{Vec2(49, 24), kBlue}, {Vec2(50, 25), kRed}, {Vec2(49, 30), kBlue}, {Vec2(60, 24), kBlue},
          {Vec2(99, 49), kRed}}},
        {"the green quad in blue", Rect(590, 290, 70, 70), 70, 70,
         {{Vec2(5, 5), kBlue}, {Vec2(10, 10), kGreen}, {Vec2(59, 59), kGreen}, {Vec2(60, 60), kBlue}}},
        {"fractional size truncated", Rect(100, 50, 10.9f, 20.5f), 10, 20, {{Vec2(5, 5), kRed}}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        Texture2D* texture = KivUtils::captureScreen(scene(), c.rect, false);
        ASSERT_NE(texture, nullptr);
        Image* shot = KivUtils::getLastScreenShotImage();
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->getWidth(), c.width);
        EXPECT_EQ(shot->getHeight(), c.height);
        EXPECT_EQ(texture->getPixelsWide(), c.width);
        for (const auto& p : c.points) {
            SCOPED_TRACE(testing::Message() << "at " << p.first.x << "," << p.first.y);
            EXPECT_EQ(at(shot, static_cast<int>(p.first.x), static_cast<int>(p.first.y)), p.second);
        }
    }
}

TEST_F(ScreenshotTest, ZeroWidthRectangleTakesTheVisibleAreaWithItsOrigin) {
    // 1000 x 1000 pixels showing a 1363 x 768 design without borders: the
    // visible area is 768 x 768 design points starting at x = 297.5.
    GLView* view = Director::getInstance()->getOpenGLView();
    // Without borders the larger scale wins: 1000 / 768 is about 1.302 against 0.734 for the
    // width. The visible width is then 1000 / 1.302 = 768, and half of the remaining 595 is cut
    // off on the left, which gives the 297.5.
    view->setDesignResolutionSize(1363, 768, ResolutionPolicy::NO_BORDER);
    view->setFrameSize(1000, 1000);
    ASSERT_NEAR(Director::getInstance()->getVisibleOrigin().x, 297.5f, 0.01f);
    scene()->addChild(LayerColor::create(kBlue, 1363, 768));
    LayerColor* left = LayerColor::create(kGreen, 297, 768);  // wholly left of the visible area
    scene()->addChild(left);
    red = LayerColor::create(kRed, 100, 100);
    red->setPosition(300, 0);
    scene()->addChild(red);

    // A width of 0 alone selects the visible area; the height of 500 is ignored, as the 768 below
    // shows.
    ASSERT_NE(KivUtils::captureScreen(scene(), Rect(0, 0, 0, 500), false), nullptr);
    Image* shot = KivUtils::getLastScreenShotImage();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getWidth(), 768);
    EXPECT_EQ(shot->getHeight(), 768);
    // Picture x is scene x minus 297.5, so the red quad from 300 to 400 covers roughly pixels 3 to
    // 102. If the origin were left out, pixels 0, 50 and 200 would all show the green layer.
    EXPECT_EQ(at(shot, 0, 50), kBlue);
    EXPECT_EQ(at(shot, 50, 50), kRed);
    EXPECT_EQ(at(shot, 200, 50), kBlue);
}

TEST_F(ScreenshotTest, FrameSizeCaptureHasTheDevicePixelsAndRestoresTheNode) {
    GLView* view = Director::getInstance()->getOpenGLView();
    view->setFrameSize(2726, 1536);  // fixed height: scale 2
    ASSERT_FLOAT_EQ(view->getScaleX(), 2.0f);
    KivLayer* root = KivLayer::create();
    root->setContentSize(Size(1363, 768));
    root->addChild(LayerColor::create(kBlue, 1363, 768));
    red = LayerColor::create(kRed, 200, 100);
    red->setPosition(100, 50);
    root->addChild(red);
    scene()->addChild(root);
    root->setIgnoreAnchorPointForPosition(false);
    // An uneven anchor point and position make a value that was not put back visible. They also
    // show that the capture draws the node from its own bottom-left corner: the red quad is found
    // at its place within root, unaffected by where root stands.
    root->setAnchorPoint(Vec2(0.25f, 0.75f));
    root->setPosition(Vec2(12, 34));
    root->setScaleX(1.0f);
    root->setScaleY(1.0f);

    struct Case {
        const char* name;
        Rect rect;
        bool frameSize;
        int width, height;
        Vec2 redPoint, bluePoint;
    };
    // At scale 2 the red quad covers 200 to 600 by 100 to 300 device pixels, so (300,150) is red
    // and (700,150) blue; at design size the same places are (150,75) and (350,75). In the second
    // case the rectangle is exactly the quad, leaving no blue pixel, which the negative point
    // stands for. All cases share one root, so state left over from one would spoil the next.
    const std::vector<Case> cases = {
        {"frame size, visible area", Rect(), true, 2726, 1536, Vec2(300, 150), Vec2(700, 150)},
        {"frame size, a rectangle", Rect(100, 50, 200, 100), true, 400, 200, Vec2(399, 199), Vec2(-1, -1)},
        {"design size, visible area", Rect(), false, 1363, 768, Vec2(150, 75), Vec2(350, 75)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Texture2D* texture = KivUtils::captureScreen(root, c.rect, c.frameSize);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), c.width);
        EXPECT_EQ(texture->getPixelsHigh(), c.height);
        Image* shot = KivUtils::getLastScreenShotImage();
        EXPECT_EQ(at(shot, static_cast<int>(c.redPoint.x), static_cast<int>(c.redPoint.y)), kRed);
        if (c.bluePoint.x >= 0) {
            EXPECT_EQ(at(shot, static_cast<int>(c.bluePoint.x), static_cast<int>(c.bluePoint.y)), kBlue);
        }
        EXPECT_EQ(root->getPosition(), Vec2(12, 34));
        EXPECT_EQ(root->getAnchorPoint(), Vec2(0.25f, 0.75f));
        EXPECT_FLOAT_EQ(root->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(root->getScaleY(), 1.0f);
    }
}

TEST_F(ScreenshotTest, CaptureStateIsSetOnlyWhileTheNodeIsDrawn) {
    Probe* probe = Probe::create();
    probe->setContentSize(Size(10, 10));
    scene()->addChild(probe);
    // Gives the check after the capture a known starting value.
    ParallaxNode::setVisitPositionOffset(Vec2::ZERO);

    ASSERT_NE(KivUtils::captureScreen(scene(), Rect(30, 40, 100, 100), false), nullptr);
    EXPECT_EQ(probe->draws, 1);
    EXPECT_TRUE(probe->capturing);
    EXPECT_FALSE(probe->frameSize);
    // The capture shifts drawing by minus the rectangle's origin so that this corner lands on
    // pixel (0,0), while parallax nodes are given the origin itself, with the opposite sign.
    EXPECT_EQ(probe->offset, Vec2(-30, -40));
    EXPECT_EQ(probe->parallax, Vec2(30, 40));

    EXPECT_FALSE(KivUtils::s_isCaptureScreen);
    EXPECT_EQ(ParallaxNode::getVisitPositionOffset(), Vec2::ZERO);
    EXPECT_EQ(KivUtils::s_isCaptureScreenOffset, Vec2(-30, -40));  // kept, read only while capturing

    Director::getInstance()->getOpenGLView()->setFrameSize(2726, 1536);
    ASSERT_NE(KivUtils::captureScreen(scene(), Rect(30, 40, 100, 100), true), nullptr);
    EXPECT_TRUE(probe->frameSize);
    // In a frame size capture the offset is in device pixels: the origin (30,40) times the scale
    // of 2.
    EXPECT_EQ(probe->offset, Vec2(-60, -80));
    EXPECT_FALSE(KivUtils::s_isCaptureScreen);
    EXPECT_TRUE(KivUtils::s_isCaptureScreenFrameSize);  // the flag of the capture that ran last
}

TEST_F(ScreenshotTest, ClippedLayerStaysClippedInACapture) {
    KivLayer* layer = addLayer(Vec2::ZERO, Size(1363, 768));
    // The clip area has to move along with the capture: from the origin (50,50), the area 100 to
    // 200 becomes pixels 50 to 149. A clip kept from the normal frame would start at pixel 100 and
    // leave (60,60) empty.
    layer->setClipArea(Rect(100, 100, 100, 100), false);
    layer->addChild(LayerColor::create(kRed, 1363, 768));
    Director::getInstance()->drawScene();  // the clip area of a normal frame

    ASSERT_NE(KivUtils::captureScreen(scene(), Rect(50, 50, 200, 200), false), nullptr);
    Image* shot = KivUtils::getLastScreenShotImage();
    EXPECT_EQ(at(shot, 60, 60), kRed);
    EXPECT_EQ(at(shot, 149, 149), kRed);
    // Outside the clip nothing is drawn, and the scene has no background, so the pixels stay fully
    // transparent.
    EXPECT_EQ(at(shot, 40, 60), kClear);
    EXPECT_EQ(at(shot, 160, 160), kClear);
}

TEST_F(ScreenshotTest, CaptureWithNothingToDrawIntoGivesNothing) {
    buildScene();
    ASSERT_NE(KivUtils::captureScreen(scene(), false), nullptr);
    EXPECT_EQ(KivUtils::captureScreen(nullptr, false), nullptr);
    EXPECT_NE(KivUtils::getLastScreenShotImage(), nullptr);  // a null node changes nothing
    // A width of 0.5 is not 0, so it does not select the visible area; truncated to whole pixels
    // it leaves a picture without width, and the capture fails. The node and the capture flag must
    // be in order after that as well.
    EXPECT_EQ(KivUtils::captureScreen(scene(), Rect(10, 10, 0.5f, 100), false), nullptr);
    EXPECT_EQ(red->getPosition(), Vec2(100, 50));
    EXPECT_FALSE(KivUtils::s_isCaptureScreen);
}

// ---------------------------------------------------------------- the kept screenshot

TEST_F(ScreenshotTest, NodeCaptureStandsInTheTextureCacheUntilReleased) {
    buildScene();
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* first = KivUtils::captureScreen(scene(), Rect(100, 50, 20, 20), false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache->getTextureForKey("_K_KIV_SC"), first);
    EXPECT_EQ(KivUtils::getLastScreenShotTexture(), first);
    // A count of 1 means that KivUtils alone keeps the picture alive, so a pointer to it does not
    // survive the next capture or release unless the caller retains it.
    EXPECT_EQ(KivUtils::getLastScreenShotImage()->getReferenceCount(), 1u);

    // The next capture replaces picture and texture.
    first->retain();
    Texture2D* second = KivUtils::captureScreen(scene(), Rect(600, 300, 10, 10), false);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(first->getReferenceCount(), 1u);  // only ours is left
    first->release();
    EXPECT_EQ(KivUtils::getLastScreenShotTexture(), second);
    EXPECT_EQ(at(KivUtils::getLastScreenShotImage(), 5, 5), kGreen);

    KivUtils::releaseLastScreenShot();
    EXPECT_EQ(KivUtils::getLastScreenShotImage(), nullptr);
    EXPECT_EQ(KivUtils::getLastScreenShotTexture(), nullptr);
    EXPECT_EQ(cache->getTextureForKey("_K_KIV_SC"), nullptr);
    KivUtils::releaseLastScreenShot();  // nothing left: nothing happens
    EXPECT_EQ(KivUtils::getLastScreenShotTexture(), nullptr);
}

TEST_F(ScreenshotTest, RenderTargetCaptureReadsItsPixelsFromTheTop) {
    RenderTexture* target = RenderTexture::create(4, 2);
    ASSERT_NE(target, nullptr);
    // The target is cleared to blue and only the lower of its two rows is painted red, so a
    // picture that came out upside down would show the colours swapped.
    target->beginWithClear(0, 0, 1, 1);
    LayerColor* bottom = LayerColor::create(kRed, 4, 1);
    bottom->visit();
    target->end();
    // Drawing between beginWithClear and end is only queued; the renderer has to run before the
    // target holds pixels to read.
    Director::getInstance()->getRenderer()->render();

    Texture2D* texture = KivUtils::captureScreenFromRender(target);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("_K_KIV_SC"), texture);
    Image* shot = KivUtils::getLastScreenShotImage();
    EXPECT_EQ(enginetest::imagePixel(shot, 0, 0), kBlue);  // top row
    EXPECT_EQ(enginetest::imagePixel(shot, 0, 1), kRed);   // bottom row
    EXPECT_EQ(KivUtils::captureScreenFromRender(nullptr), nullptr);
}

TEST_F(ScreenshotTest, FileCaptureHoldsTheFileNotAnImage) {
    buildScene();
    ASSERT_NE(KivUtils::captureScreen(scene(), false), nullptr);
    const std::string full = pictureFile("photo.png", kGreen);
    TextureCache* cache = TextureCache::getInstance();

    // Captured by its short name but cached under the full path. Only the name is remembered,
    // there is no Image, and whatever was captured before is released first.
    Texture2D* texture = KivUtils::captureScreenFromFile("photo.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(KivUtils::getLastScreenShotImage(), nullptr);
    EXPECT_EQ(cache->getTextureForKey("_K_KIV_SC"), nullptr);  // the node capture went first
    EXPECT_EQ(KivUtils::last_screenshot_fromfilename, "photo.png");
    EXPECT_EQ(cache->getTextureForKey(full), texture);
    EXPECT_EQ(KivUtils::getLastScreenShotTexture(), texture);

    // The cache dropped it: it is loaded again.
    cache->removeAllTextures();
    // The file is loaded again by its remembered name. The old pointer is not compared with the
    // new one, since that texture may already be gone.
    Texture2D* again = KivUtils::getLastScreenShotTexture();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(cache->getTextureForKey(full), again);

    KivUtils::releaseLastScreenShot();
    EXPECT_EQ(cache->getTextureForKey(full), nullptr);
    EXPECT_EQ(KivUtils::last_screenshot_fromfilename, "");
    EXPECT_EQ(KivUtils::getLastScreenShotTexture(), nullptr);

    // A file that cannot be loaded leaves no name behind, so a later getLastScreenShotTexture does
    // not try it again.
    EXPECT_EQ(KivUtils::captureScreenFromFile("no-such.png"), nullptr);
    EXPECT_EQ(KivUtils::getLastScreenShotTexture(), nullptr);
    EXPECT_EQ(KivUtils::last_screenshot_fromfilename, "");
}

// ---------------------------------------------------------------- saving

TEST_F(ScreenshotTest, SavedImageReadsBackAsCaptured) {
    buildScene();
    // The rectangle starts 20 to the left of and below the red quad, which therefore covers pixels
    // 20 to 219 by 20 to 119. Pixel (120,70) is its middle and (5,5) lies in the blue margin, both
    // well away from an edge, where JPEG blurs colours.
    ASSERT_NE(KivUtils::captureScreen(scene(), Rect(80, 30, 240, 140), false), nullptr);
    Image* shot = KivUtils::getLastScreenShotImage();

    // A name without a folder goes to the writable folder; a full path inside it works as well, as
    // the JPEG below shows. The PNG is lossless, so its pixels must equal the capture byte for
    // byte.
    ASSERT_TRUE(KivUtils::saveLastScreenShot("shot.png", false, false));
    Image* png = load(writablePath() + "shot.png");
    ASSERT_NE(png, nullptr);
    ASSERT_EQ(png->getDataLen(), shot->getDataLen());
    EXPECT_EQ(std::memcmp(png->getData(), shot->getData(), shot->getDataLen()), 0);
    EXPECT_TRUE(png->hasAlpha());

    ASSERT_TRUE(KivUtils::saveLastScreenShot((writablePath() + "shot.jpg").c_str(), true, false));
    std::vector<unsigned char> jpg = bytesOf(writablePath() + "shot.jpg");
    EXPECT_EQ(Image::detectFormat(jpg.data(), jpg.size()), Image::Format::JPG);
    Image* back = load(writablePath() + "shot.jpg");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(enginetest::colorNear(at(back, 120, 70), kRed, 8));
    EXPECT_TRUE(enginetest::colorNear(at(back, 5, 5), kBlue, 8));

    // A PNG without alpha when `jpg` is set.
    ASSERT_TRUE(KivUtils::saveLastScreenShot("rgb.png", true, false));
    Image* rgb = load(writablePath() + "rgb.png");
    ASSERT_NE(rgb, nullptr);
    EXPECT_FALSE(rgb->hasAlpha());
}

TEST_F(ScreenshotTest, UnpremultiplyingSavesStraightColoursAndKeepsTheImage) {
    buildHalfTransparent();
    // The sprite covers about 661 to 702 by 364 to 404, so this rectangle lies wholly inside it
    // and no edge is in the picture. Red 255 at alpha 128 is kept premultiplied as 255 * 128 / 255
    // = 128.
    ASSERT_NE(KivUtils::captureScreen(scene(), Rect(671, 374, 20, 20), false), nullptr);
    Image* shot = KivUtils::getLastScreenShotImage();
    const Color4B kept = at(shot, 10, 10);
    ASSERT_TRUE(enginetest::colorNear(kept, Color4B(128, 0, 0, 128), 1)) << enginetest::colorText(kept);
    const std::vector<unsigned char> before(shot->getData(), shot->getData() + shot->getDataLen());

    // Dividing by alpha turns 128 back into 128 * 255 / 128 = 255. It must work on a copy: the
    // kept picture is compared with its earlier bytes, and a second save has to give the same file
    // as the first.
    ASSERT_TRUE(KivUtils::saveLastScreenShot("a.png", false, true));
    ASSERT_TRUE(KivUtils::saveLastScreenShot("b.png", false, true));
    EXPECT_EQ(std::vector<unsigned char>(shot->getData(), shot->getData() + shot->getDataLen()), before);
    EXPECT_EQ(bytesOf(writablePath() + "a.png"), bytesOf(writablePath() + "b.png"));
    Image* straight = load(writablePath() + "a.png");
    ASSERT_NE(straight, nullptr);
    EXPECT_TRUE(enginetest::colorNear(at(straight, 10, 10), Color4B(255, 0, 0, 128), 2))
        << enginetest::colorText(at(straight, 10, 10));

    // Without unpremultiplying, the stored values are the kept ones exactly, hence the tolerance
    // of 0.
    ASSERT_TRUE(KivUtils::saveLastScreenShot("c.png", false, false));
    EXPECT_TRUE(enginetest::colorNear(at(load(writablePath() + "c.png"), 10, 10), kept, 0));
}

TEST_F(ScreenshotTest, FileCaptureIsCopiedOrEncodedAgain) {
    const std::string png = pictureFile("photo.png", kGreen);
    const std::string jpg = pictureFile("photo.jpg", kRed);
    struct Case {
        const char* name;
        const char* source;
        const char* target;
        bool jpg;
        bool copied;  // byte for byte
        Image::Format format;
    };
    // The file is copied when its own format already suits the request and is encoded anew only
    // when a PNG is wanted as JPEG. A copy has to equal the source byte for byte, so asking for
    // unpremultiplied colours must not change it.
    const std::vector<Case> cases = {
        {".png asked as JPEG is encoded again", "photo.png", "out1.jpg", true, false, Image::Format::JPG},
        {".png kept as it is", "photo.png", "out2.png", false, true, Image::Format::PNG},
        {".jpg is copied", "photo.jpg", "out3.jpg", true, true, Image::Format::JPG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(KivUtils::captureScreenFromFile(c.source), nullptr);
        // unpremultiply is not applied to a file.
        ASSERT_TRUE(KivUtils::saveLastScreenShot(c.target, c.jpg, true));
        std::vector<unsigned char> out = bytesOf(writablePath() + c.target);
        EXPECT_EQ(Image::detectFormat(out.data(), out.size()), c.format);
        EXPECT_EQ(out == bytesOf(writablePath() + c.source), c.copied);
    }
    Image* reencoded = load(writablePath() + "out1.jpg");
    ASSERT_NE(reencoded, nullptr);
    EXPECT_TRUE(enginetest::colorNear(at(reencoded, 15, 10), kGreen, 8));
}

TEST_F(ScreenshotTest, SavingReportsWhatWasWritten) {
    EXPECT_FALSE(KivUtils::saveLastScreenShot("nothing.png", true, false));
    // The form with a name returns success as a bool, while this one picks the file itself and
    // returns its path, with an empty string standing for failure.
    EXPECT_EQ(KivUtils::saveLastScreenShot(true, false), "");
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(writablePath() + "nothing.png"));

    buildScene();
    ASSERT_NE(KivUtils::captureScreen(scene(), Rect(0, 0, 16, 16), false), nullptr);
    // One capture serves all rows, so a save that fails must not use it up. A path leading out of
    // the writable folder is refused, but the temporary folder is accepted, as the check after the
    // loop shows.
    const std::vector<std::pair<std::string, bool>> image = {
        {"fine.png", true},
        {"missing/folder/x.png", false},  // the writer fails
        {"x.bmp", false},                 // no encoder for it
        {"../outside.png", false},        // refused
        {"/etc/outside.png", false},      // refused
        {"", false},
    };
    for (const auto& c : image) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(KivUtils::saveLastScreenShot(c.first.c_str(), false, false), c.second);
    }
    EXPECT_FALSE(KivUtils::saveLastScreenShot(nullptr, false, false));
    EXPECT_TRUE(KivUtils::saveLastScreenShot((FileUtils::getInstance()->getTemporaryPath() + "t.png").c_str(), false,
                                             false));

    pictureFile("photo.jpg", kRed);
    ASSERT_NE(KivUtils::captureScreenFromFile("photo.jpg"), nullptr);
    EXPECT_TRUE(KivUtils::saveLastScreenShot("copy.jpg", true, false));
    EXPECT_FALSE(KivUtils::saveLastScreenShot("missing/folder/copy.jpg", true, false));
    // A file capture holds the name and not the bytes, so the source must still exist when it is
    // saved.
    FileUtils::getInstance()->removeFile(writablePath() + "photo.jpg");  // the captured file is gone
    EXPECT_FALSE(KivUtils::saveLastScreenShot("copy2.jpg", true, false));
}

TEST_F(ScreenshotTest, TemporarySaveGoesToTheJavaPartsFolder) {
    buildScene();
    ASSERT_NE(KivUtils::captureScreen(scene(), Rect(0, 0, 16, 16), false), nullptr);
    const std::string folder = writablePath() + "javatmp/";
    FileUtils::getInstance()->createDirectory(folder);
    // Request 40 asks the Java part for the folder. It is sent for each save, so two saves count
    // two requests, and a changed answer takes effect at once.
    java.setAnswer(40, folder);
    EXPECT_EQ(KivUtils::saveLastScreenShot(true, false), folder + "screenshot.jpg");
    EXPECT_EQ(KivUtils::saveLastScreenShot(false, false), folder + "screenshot.png");
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist(folder + "screenshot.jpg"));
    EXPECT_EQ(java.countOf(40), 2u);

    java.setAnswer(40, writablePath() + "gone/");
    EXPECT_EQ(KivUtils::saveLastScreenShot(true, false), "");  // the write failed
}

// ---------------------------------------------------------------- the photo album

class AlbumTest : public ScreenshotTest {
protected:
    void SetUp() override {
        ScreenshotTest::SetUp();
        // ASSERT in the base SetUp ends only that function, so without this check the set-up would
        // go on without a GL context.
        if (HasFatalFailure()) return;
        album = writablePath() + "album/Game";
        FileUtils::getInstance()->createDirectory(album);
        // The saving code has to add the separator itself. Other tests answer with a folder that
        // already ends in one, so both forms are covered.
        java.setAnswer(5, album);  // without the trailing '/'
    }
    void capture() {
        buildScene();
        ASSERT_NE(KivUtils::captureScreen(scene(), Rect(0, 0, 32, 32), false), nullptr);
    }
    // The texts of the one-way requests 17 and 34, in order.
    std::vector<std::pair<int, std::string>> notices() const {
        std::vector<std::pair<int, std::string>> out;
        // Other requests, such as number 5 for the folder, are left out so that a test can compare
        // the whole list at once.
        for (const RecordingJavaPart::Call& c : java.calls())
            if (c.method == RecordingJavaPart::Method::Void && (c.code == 17 || c.code == 34))
                out.push_back({c.code, c.text});
        return out;
    }
    std::string album;
};

TEST_F(AlbumTest, SavesIntoTheNamedFolderAndThenTellsTheJavaPart) {
    capture();
    // The '/' is taken out of the name for the file, giving "MyGame", while request 5 carries the
    // name unchanged.
    ASSERT_TRUE(KivUtils::saveLastScreenShotToSystemAlbum("My/Game", true, false));
    const std::string file = album + "/MyGame" + KivUtils::getSystemYMDHMS() + ".jpg";
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist(file));
    std::vector<unsigned char> bytes = bytesOf(file);
    EXPECT_EQ(Image::detectFormat(bytes.data(), bytes.size()), Image::Format::JPG);

    std::vector<RecordingJavaPart::Call> asked = java.callsWithCode(5);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].method, RecordingJavaPart::Method::RetString);
    EXPECT_EQ(asked[0].text, "My/Game");
    using Notices = std::vector<std::pair<int, std::string>>;
    // The order matters: 17 carries the path of the finished file, then 34 follows with no text.
    EXPECT_EQ(notices(), (Notices{{17, file}, {34, ""}}));
}

TEST_F(AlbumTest, SavesWithinOneSecondKeepEveryPicture) {
    capture();
    const std::string stamp = KivUtils::getSystemYMDHMS();
    ASSERT_TRUE(KivUtils::saveLastScreenShotToSystemAlbum("Game", false, false));
    ASSERT_TRUE(KivUtils::saveLastScreenShotToSystemAlbum("Game", false, false));
    ASSERT_TRUE(KivUtils::saveLastScreenShotToSystemAlbum("Game", false, false));
    // The time stamp has a resolution of one second, so a name already taken gets _1, then _2,
    // instead of overwriting the earlier picture.
    const std::vector<std::string> expected = {"Game" + stamp + ".png", "Game" + stamp + "_1.png",
                                               "Game" + stamp + "_2.png"};
    EXPECT_EQ(FileUtils::getInstance()->listFiles(album), expected);
    ASSERT_EQ(java.countOf(17), 3u);
    // The Java part must be told the name actually used, including its suffix; the plain name
    // would point at the first picture.
    EXPECT_EQ(java.callsWithCode(17)[2].text, album + "/" + expected[2]);
}

// A save into the album cut short by a kill leaves its temporary there: the next save
// removes those whose writer is gone, and nothing else.
TEST_F(AlbumTest, ASaveRemovesWhatKilledSavesLeftInTheAlbum) {
    const std::string outside = enginetest::makeTempDir("pemberlo-album-");
    java.setAnswer(5, outside);
    // This process has to be alive during the save: temporaries carrying its id belong to a writer
    // that may still be busy and must stay. The id from endedProcessId stands for a writer that is
    // gone.
    testsupport::RunningChild running;
    ASSERT_GT(running.pid(), 0);
    const pid_t gone = testsupport::endedProcessId();
    ASSERT_GT(gone, 0);
    const std::vector<testsupport::LeftoverName> names = testsupport::leftoverNames(gone, running.pid());
    // Each stream is closed at the end of its statement, so the files are complete on disk before
    // the save looks through the folder.
    for (const auto& n : names) std::ofstream(outside + n.name) << "partial";
    capture();
    ASSERT_TRUE(KivUtils::saveLastScreenShotToSystemAlbum("Game", true, false));
    for (const auto& n : names) EXPECT_EQ(FileUtils::getInstance()->isFileExist(outside + n.name), !n.removed) << n.name;
    // The folder lies outside the writable folder, so the test removes it itself.
    enginetest::removeTree(outside);
}

TEST_F(AlbumTest, NothingWrittenTellsTheJavaPartNothing) {
    struct Case {
        const char* name;
        bool captured;
        std::string answer;
        bool asksFolder;
    };
    // Without a screenshot the folder is not even asked for. The relative folder is turned down
    // although SetUp created that very path inside the writable folder, so the refusal is due to
    // its form and not to a missing folder.
    const std::vector<Case> cases = {
        {"no screenshot", false, "", false},
        {"empty album folder answer", true, "", true},
        {"folder that does not exist", true, "/nonexistent-album-folder/x/", true},
        {"relative folder", true, "album/Game/", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a screenshot and with an empty log; otherwise the counts below
        // would include requests from the case before.
        KivUtils::releaseLastScreenShot();
        java.clearCalls();
        if (c.captured) capture();
        java.setAnswer(5, c.answer);
        EXPECT_FALSE(KivUtils::saveLastScreenShotToSystemAlbum("Game", true, false));
        EXPECT_EQ(java.countOf(5), c.asksFolder ? 1u : 0u);
        EXPECT_EQ(java.countOf(17), 0u);
        EXPECT_EQ(java.countOf(34), 0u);
    }
    // An empty answer joined with a separator and the file name would be a path in the root
    // folder, so nothing may appear there.
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist("/Game" + KivUtils::getSystemYMDHMS() + ".jpg"));
}

TEST_F(AlbumTest, WritesIntoAnAlbumFolderOutsideTheWritableFolder) {
    const std::string outside = enginetest::makeTempDir("pemberlo-album-");
    java.setAnswer(5, outside);
    const std::string source = pictureFile("photo.jpg", kRed);
    ASSERT_NE(KivUtils::captureScreenFromFile("photo.jpg"), nullptr);
    // Without a name the file is called by its time stamp alone. The source is a JPEG and a JPEG
    // is wanted, so the album receives an exact copy.
    ASSERT_TRUE(KivUtils::saveLastScreenShotToSystemAlbum(nullptr, true, false));
    const std::string file = outside + KivUtils::getSystemYMDHMS() + ".jpg";
    EXPECT_EQ(bytesOf(file), bytesOf(source));
    EXPECT_EQ(java.callsWithCode(17).at(0).text, file);

    buildScene();
    ASSERT_NE(KivUtils::captureScreen(scene(), Rect(0, 0, 8, 8), false), nullptr);
    ASSERT_TRUE(KivUtils::saveLastScreenShotToSystemAlbum("../../Game", false, false));
    // Only the slashes are removed, not the dots: "../../Game" becomes "....Game", a plain file
    // name that cannot lead out of the album folder.
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist(outside + "....Game" + KivUtils::getSystemYMDHMS() + ".png"));
    enginetest::removeTree(outside);
}

}  // namespace
