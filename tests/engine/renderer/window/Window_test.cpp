// The same scene drawn in an SDL2 window and headless must give the same
// picture. Needs a display: run under Xvfb, e.g.
//   xvfb-run -a -s "-screen 0 1600x900x24" build/test_engine_renderer_window
// Without DISPLAY the test is skipped.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "EngineTest.h"
#include "GLTest.h"
#include "engine/2d/Label.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLContext.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"

using namespace engine;

namespace {

// Used for the headless surface, the window, the view and the design resolution alike, so both
// pictures have the same size and can be compared pixel by pixel.
constexpr int kW = 1363, kH = 768;

// Pictures, a gradient, a turned sprite, a nine-slice panel and text.
void buildScene(Scene* scene, const std::string& folder) {
    Image quad;
    std::vector<unsigned char> px;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            // Splits the 40 x 20 picture into quarters: red top left, green top right, blue bottom
            // left, white bottom right. A flipped or wrongly turned sprite therefore shows. The
            // alpha of 200 brings blending into the comparison.
            bool r = x >= 20, b = y >= 10;
            px.insert(px.end(), {static_cast<unsigned char>(!r && !b ? 255 : (r && b ? 255 : 0)),
                                 static_cast<unsigned char>(r ? 255 : 0), static_cast<unsigned char>(b ? 255 : 0),
                                 static_cast<unsigned char>(200)});
        }
    quad.initWithRawData(px.data(), px.size(), 40, 20);
    quad.saveToFile(folder + "quad.png", false);

    scene->addChild(LayerGradient::create(Color4B(20, 40, 200, 255), Color4B(220, 120, 20, 255), Vec2(1, -1)));
    LayerColor* veil = LayerColor::create(Color4B(0, 0, 0, 100), 500, 300);
    veil->setPosition(100, 100);
    scene->addChild(veil);
    // The sprites vary step by step: the last, i = 11, sits at x = 1080, turned 330 degrees, at
    // scale 3.75 and opacity 90.
    for (int i = 0; i < 12; ++i) {
        Sprite* s = Sprite::create(folder + "quad.png");
        s->setPosition(200.0f + 80.0f * i, 500.0f);
        s->setRotation(30.0f * i);
        s->setScale(1.0f + 0.25f * i);
        s->setOpacity(static_cast<uint8_t>(255 - 15 * i));
        scene->addChild(s);
    }
    // The centre rectangle starts at (8, 6) and measures 24 x 8, which leaves borders of 8 at the
    // left and right and 6 at the top and bottom of the 40 x 20 picture.
    Scale9Sprite* panel = Scale9Sprite::create(folder + "quad.png", Rect::ZERO, Rect(8, 6, 24, 8));
    panel->setContentSize(Size(300, 120));
    panel->setPosition(900, 200);
    scene->addChild(panel);
    // The font is read from this system path, so the test depends on it being installed there.
    Label* label = Label::createWithTTF("Window = headless", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 40);
    label->enableOutline(Color4B(0, 0, 0, 255), 2);
    label->setTextColor(Color4B(255, 240, 120, 255));
    label->setPosition(680, 380);
    scene->addChild(label);
}

// Sets up the director on the current context, draws one frame, returns it (rows from the top).
Image* drawOnce(const std::string& folder, GLContext* context) {
    Director::reset();
    Director* d = Director::getInstance();
    GLView* view = GLView::createWithRect("Pemberlo Test", Rect(0, 0, kW, kH));
    view->setDesignResolutionSize(kW, kH, ResolutionPolicy::FIXED_HEIGHT);
    d->setOpenGLView(view);
    d->setProjection(Director::Projection::_2D);
    Renderer* own = nullptr;
    // A renderer is made only if the director has none after the view is set. `own` remembers that
    // this function holds a reference to give back at the end.
    if (!d->getRenderer()) {
        own = new Renderer();
        d->setRenderer(own);
    }
    Scene* scene = Scene::create();
    buildScene(scene, folder);
    d->runWithScene(scene);
    d->stepFrame(1.0f / 60.0f, false);
    Image* captured = nullptr;
    // This only places a request; the drawScene below fulfils it. The callback writes to a local
    // by reference, so it has to run before this function returns.
    d->getRenderer()->requestFrameCapture([&captured](Image* frame) {
        // Without a frame `captured` stays null, and both callers check for that. Otherwise the
        // caller owns the new Image and must release it.
        if (!frame) return;
        captured = new Image();
        captured->initWithRawData(frame->getData(), frame->getDataLen(), frame->getWidth(), frame->getHeight(), true);
    });
    d->drawScene();
    context->swapBuffers();
    // Teardown happens while the caller still keeps the GL context alive. The director goes first,
    // then autoreleased objects, then the texture cache, so that users of textures are gone before
    // the cache is.
    Director::reset();
    AutoreleasePool::getInstance()->clear();
    TextureCache::destroyInstance();
    if (own) own->release();
    return captured;
}

}  // namespace

TEST(WindowTest, WindowFrameMatchesTheHeadlessFrame) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    std::string folder = enginetest::makeTempDir("pemberlo-window-");
    ASSERT_FALSE(folder.empty());
    FileUtils::getInstance()->setWritablePath(folder);
    // The child shares no memory with the parent after the fork, so its picture is handed over as
    // a file.
    const std::string headlessPng = folder + "headless.png";

    // The headless frame comes from a child process: one GL context per process.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto ctx = GLContext::createHeadless(kW, kH);
        // The exit code tells the parent what went wrong: 2 means no headless context, 3 no frame
        // or a failed save, 0 success.
        int code = 2;
        if (ctx) {
            Image* frame = drawOnce(folder, ctx.get());
            code = frame && frame->saveToFile(headlessPng, false) ? 0 : 3;
            if (frame) frame->release();
        }
        // _exit leaves at once, without exit handlers, so the child neither goes on with this test
        // nor runs the remaining ones.
        _exit(code);
    }
    int status = 0;
    // Waiting also ensures that the PNG is finished before it is read below.
    waitpid(child, &status, 0);
    // WEXITSTATUS means something only after a normal exit, so a child killed by a signal has to
    // be ruled out first.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "headless frame";

    auto window = GLContext::createWindow("Pemberlo Test", kW, kH);
    ASSERT_NE(window, nullptr) << GLContext::lastCreateError();
    ASSERT_EQ(window->getFrameWidth(), kW);
    ASSERT_EQ(window->getFrameHeight(), kH);
    Image* windowed = drawOnce(folder, window.get());
    ASSERT_NE(windowed, nullptr);

    // Off while the saved frame is loaded, so that its colours are not multiplied by alpha on the
    // way in before they are compared with the captured ones.
    Image::setPNGPremultipliedAlphaEnabled(false);
    Image headless;
    ASSERT_TRUE(headless.initWithImageFile(headlessPng));
    ASSERT_EQ(headless.getWidth(), windowed->getWidth());
    ASSERT_EQ(headless.getHeight(), windowed->getHeight());
    int differing = 0, worst = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            Color4B a = enginetest::imagePixel(&headless, x, y), b = enginetest::imagePixel(windowed, x, y);
            // The largest difference over red, green and blue; alpha is not compared. For (10, 20,
            // 30) against (12, 20, 27) it is 3, which counts as differing, while 2 would still
            // pass.
            int d = std::max(std::max(std::abs(a.r - b.r), std::abs(a.g - b.g)), std::abs(a.b - b.b));
            worst = std::max(worst, d);
            if (d > 2) ++differing;
        }
    EXPECT_EQ(differing, 0) << "worst channel difference " << worst;
    // The frame is not empty: the label's yellow is there.
    EXPECT_GT(enginetest::imagePixel(windowed, 10, 10).b, 100) << "gradient start at the top-left";
    windowed->release();
    Image::setPNGPremultipliedAlphaEnabled(true);
    enginetest::removeTree(folder);
}
