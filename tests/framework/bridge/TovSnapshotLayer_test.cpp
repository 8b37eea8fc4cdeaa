#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GLTest.h"
#include "TovTestSupport.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovSnapshotLayer.h"

using namespace engine;
using tovtest::Click;

namespace {

constexpr float kNear = 0.01f;

// An overlay over a 1000 x 640 frame picture, with 100 x 100 buttons.
class TovSnapshotLayerTest : public tovtest::TovTest {
protected:
    void SetUp() override {
        TovTest::SetUp();
        writePng("snapshotBg.png", 1000, 640, Color4B::WHITE);
        writePng("snapshotEffect.png", 8, 8, Color4B::WHITE);
    }
    void TearDown() override {
        KivUtils::releaseLastScreenShot();
        if (Renderer* r = Director::getInstance()->getRenderer()) r->clean();
        TovTest::TearDown();
    }
    // A window (and visible area) of w x h design points.
    static void setWindow(float w, float h) {
        GLView* view = Director::getInstance()->getOpenGLView();
        view->setDesignResolutionSize(w, h, ResolutionPolicy::SHOW_ALL);
        view->setFrameSize(w, h);
    }
    static Texture2D* texture(int w, int h) {
        Image image;
        image.initWithColor(w, h, 0, 128, 255, 255);
        return TextureCache::getInstance()->addImage(&image, "picture-" + std::to_string(w) + "x" + std::to_string(h));
    }
    TovSnapshotLayer* addOverlay() {
        TovSnapshotLayer* layer = TovSnapshotLayer::create(recorder());
        EXPECT_NE(layer, nullptr);
        return layer;
    }
    // Buttons are added before the overlay enters the scene, as the scene base does.
    KivButton* addButton(TovSnapshotLayer* layer, int tag, float scale = 1.0f) {
        KivButton* b = layer->addButton("btn.png", tag, scale, 0, 0, nullptr, nullptr, 0);
        EXPECT_NE(b, nullptr);
        return b;
    }
    void enter(TovSnapshotLayer* layer, int z = 10) { scene()->addChild(layer, z); }
    // Steps until an action started now has run `seconds` (its first frame counts no time).
    void runFor(float seconds) { stepFrames(1 + static_cast<int>(std::lround(seconds * 60.0f))); }

    static void expectNear(const Vec2& actual, const Vec2& expected) {
        EXPECT_NEAR(actual.x, expected.x, kNear);
        EXPECT_NEAR(actual.y, expected.y, kNear);
    }
};

// ---------------------------------------------------------------- set-up

TEST_F(TovSnapshotLayerTest, CreatedHiddenAndDisabledOverItsFrame) {
    TovSnapshotLayer* layer = addOverlay();
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(layer->isEnabled());
    EXPECT_TRUE(layer->isClickAble());
    EXPECT_TRUE(layer->isTouchSwallowsTouches());
    EXPECT_EQ(layer->getCustomizeTouchRect(), Rect(0, 0, 1363, 768));
    ASSERT_NE(layer->getBackground(), nullptr);
    EXPECT_EQ(layer->getBackground()->getParent(), layer);
    EXPECT_EQ(layer->getBackground()->getLocalZOrder(), 0);
    EXPECT_FLOAT_EQ(layer->getScaleToWidth(), 1363.0f / 1000.0f);
    EXPECT_FLOAT_EQ(layer->getScaleToHeight(), 768.0f / 640.0f);
    EXPECT_EQ(layer->getSnapshotSprite(), nullptr);
    // Safe before any picture.
    layer->setControlVisibleEnabled(true);
    layer->hide(true);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(TovSnapshotLayerTest, MissingFramePictureFailsTheCreation) {
    FileUtils::getInstance()->removeFile(writablePath() + "snapshotBg.png");
    FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_EQ(TovSnapshotLayer::create(recorder()), nullptr);
}

TEST_F(TovSnapshotLayerTest, AddedButtonsStartDisabledAndTheLast3104Closes) {
    TovSnapshotLayer* layer = addOverlay();
    KivButton* first = addButton(layer, 3104);
    KivButton* share = layer->addButton("btn.png", 7, 0.5f, 30, 40, "_s", "", 5);
    KivButton* close = addButton(layer, 3104);
    EXPECT_EQ(layer->getCloseButton(), close);
    EXPECT_EQ(layer->getButtons(), std::vector<KivButton*>{share});
    EXPECT_EQ(first->getParent(), layer);
    for (KivButton* b : {first, share, close}) {
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(b->getLocalZOrder(), 2);
        EXPECT_TRUE(b->isTouchSwallowsTouches());
    }
    EXPECT_EQ(share->getPosition(), Vec2(30, 40));
    EXPECT_FLOAT_EQ(share->getScale(), 0.5f);
    EXPECT_EQ(share->getTouchPriority(), 5);
    EXPECT_EQ(close->getPosition(), Vec2::ZERO);
}

// ---------------------------------------------------------------- layout

TEST_F(TovSnapshotLayerTest, LandscapeFrameFitsTheHeightAndThePictureHangsFromItsTop) {
    setWindow(1024, 768);
    TovSnapshotLayer* layer = addOverlay();
    KivButton* close = addButton(layer, 3104);
    std::vector<KivButton*> row = {addButton(layer, 1), addButton(layer, 2), addButton(layer, 3)};
    enter(layer);
    layer->show(texture(1024, 768), false);

    Sprite* bg = layer->getBackground();
    EXPECT_NEAR(bg->getScaleY(), 1.2f, 1e-4f);                             // 768 / 640
    EXPECT_NEAR(bg->getScaleX(), (1024.0f - 20.0f) / 1000.0f, 1e-4f);      // 20 points narrower
    const Rect frame = bg->getBoundingBox();                                // (10, 0) 1004 x 768
    Sprite* picture = layer->getSnapshotSprite();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getLocalZOrder(), 1);
    EXPECT_FLOAT_EQ(picture->getScaleX(), 0.775f);
    EXPECT_FLOAT_EQ(picture->getScaleY(), 0.775f);
    const Rect p = picture->getBoundingBox();
    EXPECT_NEAR(p.size.height, 768 * 0.775f, kNear);
    EXPECT_NEAR(frame.getMaxY() - p.getMaxY(), (frame.size.height - p.size.height) * 0.4f, kNear);
    EXPECT_NEAR(p.getMidX(), 512, kNear);

    EXPECT_EQ(close->getAnchorPoint(), Vec2(0.5f, 0.5f));
    expectNear(close->getPosition(), Vec2(frame.getMaxX() - 66 * bg->getScaleX(), frame.getMaxY() - 42 * 1.2f));

    // Three equal buttons: the picture's left + g + w/2, + 2g + 3w/2, + 3g + 5w/2.
    const float w = 100, g = (p.size.width - 3 * w) / 4;
    const float rowY = p.getMinY() - (p.getMinY() - (frame.getMinY() + 34 * 1.2f)) * 0.5f;
    const std::vector<float> xs = {p.getMinX() + g + w / 2, p.getMinX() + 2 * g + 3 * w / 2,
                                   p.getMinX() + 3 * g + 5 * w / 2};
    for (size_t i = 0; i < row.size(); ++i) {
        SCOPED_TRACE(i);
        expectNear(row[i]->getPosition(), Vec2(xs[i], rowY));
    }
    EXPECT_FLOAT_EQ(layer->getScale(), 1.0f);  // the frame fits
}

TEST_F(TovSnapshotLayerTest, PortraitFrameFitsTheWidthWithTheCloseButtonInItsCorner) {
    setWindow(768, 1024);
    TovSnapshotLayer* layer = addOverlay();
    KivButton* close = addButton(layer, 3104);
    KivButton* only = addButton(layer, 1, 0.5f);
    enter(layer);
    layer->show(texture(768, 1024), false);

    Sprite* bg = layer->getBackground();
    EXPECT_NEAR(bg->getScaleX(), 768.0f / 1000.0f, 1e-4f);
    EXPECT_NEAR(bg->getScaleY(), (1024.0f - 15.0f) / 640.0f, 1e-4f);  // 15 points lower
    const Rect frame = bg->getBoundingBox();
    EXPECT_EQ(close->getAnchorPoint(), Vec2(1, 1));
    expectNear(close->getPosition(), Vec2(frame.getMaxX() - 5, frame.getMaxY()));

    Sprite* picture = layer->getSnapshotSprite();
    EXPECT_FLOAT_EQ(picture->getScaleX(), 0.8f);
    const Rect p = picture->getBoundingBox();
    EXPECT_NEAR(frame.getMaxY() - p.getMaxY(), ((frame.size.width - 16 * bg->getScaleX()) - p.size.width) * 0.5f,
                kNear);
    // One button: right-aligned, 20 points in from the picture's right edge.
    const float rowY = p.getMinY() - (p.getMinY() - (frame.getMinY() + 34 * bg->getScaleY())) * 0.5f;
    expectNear(only->getPosition(), Vec2(p.getMaxX() - 25 - 20, rowY));
}

TEST_F(TovSnapshotLayerTest, FrameWiderThanTheWindowScalesTheOverlay) {
    setWindow(1024, 768);
    TovSnapshotLayer* layer = addOverlay();
    enter(layer);
    layer->show(texture(2000, 500), false);  // frame (4 * 768 - 20) points wide
    const float frameWidth = layer->getBackground()->getBoundingBox().size.width;
    EXPECT_NEAR(frameWidth, 4 * 768 - 20, 0.1f);
    EXPECT_NEAR(layer->getScale(), 1024 / frameWidth, 1e-5f);
    // No close button: the landscape picture scale.
    EXPECT_FLOAT_EQ(layer->getSnapshotSprite()->getScaleX(), 768.0f / 500.0f * 0.775f);
}

TEST_F(TovSnapshotLayerTest, EachShowReplacesThePicture) {
    TovSnapshotLayer* layer = addOverlay();
    enter(layer);
    layer->show(texture(400, 300), false);
    Sprite* first = layer->getSnapshotSprite();
    ASSERT_NE(first, nullptr);
    first->retain();
    layer->show(texture(300, 400), false);
    EXPECT_NE(layer->getSnapshotSprite(), first);
    EXPECT_EQ(first->getParent(), nullptr);
    first->release();
    EXPECT_EQ(layer->getSnapshotSprite()->getTexture(), texture(300, 400));
}

TEST_F(TovSnapshotLayerTest, PictureWithoutPixelsIsRefused) {
    TovSnapshotLayer* layer = addOverlay();
    KivButton* close = addButton(layer, 3104);
    enter(layer);
    auto* empty = new Texture2D();
    layer->show(empty, false);
    layer->show(nullptr, true);
    empty->release();
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(close->isEnabled());
    EXPECT_EQ(layer->getSnapshotSprite(), nullptr);
    EXPECT_TRUE(Log::capturedContains("TovSnapshotLayer::show"));
}

// ---------------------------------------------------------------- flash and controls

TEST_F(TovSnapshotLayerTest, CameraFlashKeepsTheControlsOffForAHalfSecond) {
    TovSnapshotLayer* layer = addOverlay();
    KivButton* close = addButton(layer, 3104);
    KivButton* share = addButton(layer, 1);
    enter(layer);
    layer->show(texture(1363, 768), true);

    Sprite* flash = layer->getFlashSprite();
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->getLocalZOrder(), 10010);
    EXPECT_FLOAT_EQ(flash->getScale(), 1000.0f);
    EXPECT_EQ(flash->getPosition(), Vec2(681.5f, 384));
    EXPECT_TRUE(flash->isVisible());
    EXPECT_EQ(flash->getOpacity(), 255);

    struct Moment {
        float at;
        bool controls;
        bool flashVisible;
    };
    float elapsed = 0;
    stepFrames(1);  // the sequence's first frame counts no time
    for (const Moment& m : std::vector<Moment>{{0.2f, false, true}, {0.3f, false, false}, {0.5f, false, false},
                                               {0.6f, true, false}}) {
        SCOPED_TRACE(testing::Message() << "at " << m.at << " s");
        step(m.at - elapsed);
        elapsed = m.at;
        EXPECT_TRUE(layer->isVisible());
        EXPECT_EQ(layer->isEnabled(), m.controls);
        EXPECT_EQ(close->isEnabled(), m.controls);
        EXPECT_EQ(close->isVisible(), m.controls);
        EXPECT_EQ(share->isEnabled(), m.controls);
        EXPECT_EQ(layer->getSnapshotSprite()->isVisible(), m.controls);
        EXPECT_EQ(layer->getBackground()->isVisible(), m.controls);
        EXPECT_EQ(flash->isVisible(), m.flashVisible);
    }
}

TEST_F(TovSnapshotLayerTest, TouchesDuringTheFlashReachWhatLiesUnder) {
    KivLayer* under = addLayer(Vec2::ZERO, Size(1363, 768), 0);
    int underClicks = 0;
    under->setOnClick([&underClicks](Node*, KivTouchEvent*) { ++underClicks; });
    TovSnapshotLayer* layer = addOverlay();
    KivButton* share = addButton(layer, 1);
    enter(layer);

    layer->show(texture(1363, 768), true);
    stepFrames(1);
    tap(share->getPosition());
    tap(Vec2(40, 40));
    EXPECT_EQ(underClicks, 2);
    EXPECT_TRUE(clicks.empty());

    runFor(0.6f);
    tap(Vec2(40, 40));  // the overlay takes it now
    EXPECT_EQ(underClicks, 2);
    tap(share->getPosition());
    EXPECT_EQ(clicks, (std::vector<Click>{{1, false}}));
}

TEST_F(TovSnapshotLayerTest, ShowWithoutFlashEnablesAtOnce) {
    TovSnapshotLayer* layer = addOverlay();
    KivButton* share = addButton(layer, 1);
    enter(layer);
    layer->show(texture(1363, 768), false);
    EXPECT_TRUE(layer->isEnabled());
    EXPECT_TRUE(share->isEnabled());
    EXPECT_TRUE(share->isVisible());
    EXPECT_EQ(layer->getFlashSprite(), nullptr);
}

TEST_F(TovSnapshotLayerTest, ButtonHiddenAtTheFirstEntryStaysHidden) {
    TovSnapshotLayer* layer = addOverlay();
    KivButton* mail = addButton(layer, 1);
    KivButton* share = addButton(layer, 2);
    mail->setVisible(false);
    enter(layer);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        layer->show(texture(1363, 768), false);
        EXPECT_FALSE(mail->isVisible());
        EXPECT_TRUE(share->isVisible());
        layer->hide(false);
    }
    // A later entry saves nothing again.
    layer->removeFromParent();
    mail->setVisible(true);
    share->setVisible(false);
    enter(layer);
    layer->show(texture(1363, 768), false);
    EXPECT_FALSE(mail->isVisible());
    EXPECT_TRUE(share->isVisible());
}

// ---------------------------------------------------------------- clicks and the back key

TEST_F(TovSnapshotLayerTest, CloseButtonHidesAndReportsItsClick) {
    TovSnapshotLayer* layer = addOverlay();
    KivButton* close = addButton(layer, 3104);
    KivButton* share = addButton(layer, 1);
    enter(layer);
    layer->show(texture(1363, 768), false);

    tap(share->getPosition());
    EXPECT_TRUE(layer->isVisible());
    tap(close->getPosition());
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(close->isEnabled());
    EXPECT_FALSE(share->isVisible());
    EXPECT_FALSE(layer->getSnapshotSprite()->isVisible());
    EXPECT_EQ(clicks, (std::vector<Click>{{1, false}, {3104, false}}));
}

TEST_F(TovSnapshotLayerTest, BackKeyClosesOnlyWhileShownAndReportsANullEvent) {
    TovSnapshotLayer* layer = addOverlay();
    addButton(layer, 3104);
    enter(layer);

    back();  // hidden: left to other toolbars
    EXPECT_TRUE(clicks.empty());

    layer->show(texture(1363, 768), false);
    wait(1000);
    back();
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(clicks, (std::vector<Click>{{3104, true}}));
}

TEST_F(TovSnapshotLayerTest, ClosingDuringTheFlashLeavesTheControlsOff) {
    TovSnapshotLayer* layer = addOverlay();
    KivButton* close = addButton(layer, 3104);
    KivButton* share = addButton(layer, 1);
    enter(layer);
    layer->show(texture(1363, 768), true);
    runFor(0.1f);
    wait(1000);
    back();
    EXPECT_EQ(clicks, (std::vector<Click>{{3104, true}}));
    runFor(1.0f);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(layer->isEnabled());
    EXPECT_FALSE(close->isEnabled());
    EXPECT_FALSE(share->isEnabled());
    EXPECT_FALSE(layer->getFlashSprite()->isVisible());

    // The next show flashes again from the start.
    layer->show(texture(1363, 768), true);
    EXPECT_TRUE(layer->getFlashSprite()->isVisible());
    EXPECT_FALSE(share->isEnabled());
    runFor(0.6f);
    EXPECT_TRUE(share->isEnabled());
}

TEST_F(TovSnapshotLayerTest, EveryClickPathToleratesANullEvent) {
    TovSnapshotLayer* layer = addOverlay();
    KivButton* close = addButton(layer, 3104);
    KivButton* share = addButton(layer, 1);
    enter(layer);
    layer->show(texture(1363, 768), false);

    layer->onButtonClick(share, nullptr);
    EXPECT_TRUE(layer->isVisible());
    layer->onButtonClick(nullptr, nullptr);
    layer->onButtonClick(close, nullptr);
    EXPECT_FALSE(layer->isVisible());
    layer->hide(true);
    EXPECT_EQ(clicks, (std::vector<Click>{{1, true}, {-1, true}, {3104, true}, {3104, true}}));

    // Without a callback nothing is told, and nothing breaks.
    layer->setOnButtonClick(nullptr);
    layer->show(texture(1363, 768), false);
    layer->onButtonClick(close, nullptr);
    layer->hide(true);
    EXPECT_EQ(clicks.size(), 4u);
}

// ---------------------------------------------------------------- captures

TEST_F(TovSnapshotLayerTest, SnapShowShowsTheLastScreenshot) {
    ASSERT_NE(enginetest::headlessContext(1363, 768), nullptr) << "no headless GL context";
    scene()->addChild(LayerColor::create(Color4B::RED, 1363, 768));
    TovSnapshotLayer* layer = addOverlay();
    enter(layer);

    layer->snapShow(scene(), Rect(0, 0, 200, 100), false, false);
    ASSERT_NE(layer->getSnapshotSprite(), nullptr);
    EXPECT_EQ(layer->getSnapshotSprite()->getTexture(), KivUtils::getLastScreenShotTexture());
    EXPECT_EQ(layer->getSnapshotSprite()->getTexture()->getPixelsWide(), 200);
    EXPECT_TRUE(layer->isVisible());

    layer->snapShow(scene(), true, false);
    EXPECT_EQ(layer->getSnapshotSprite()->getTexture()->getPixelsWide(), 1363);
    EXPECT_NE(layer->getFlashSprite(), nullptr);

    layer->snapShow("btn.png", false);
    EXPECT_EQ(KivUtils::getLastScreenShotImage(), nullptr);
    EXPECT_EQ(layer->getSnapshotSprite()->getTexture(), KivUtils::getLastScreenShotTexture());

    Sprite* before = layer->getSnapshotSprite();
    layer->snapShow("no-such.png", false);  // nothing to show
    EXPECT_EQ(layer->getSnapshotSprite(), before);
}

}  // namespace
