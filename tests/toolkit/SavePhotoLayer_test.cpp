/*
 * Runs the SavePhotoLayer dialog in a headless GL context against a layout and pictures drawn by
 * the fixture. A test normally sets the screenshot first, then opens the dialog, because the
 * masked photo and the small icon are built from it on opening. Buttons are pressed either by a
 * real tap or by calling their click event directly, and results are read from the recorded Java
 * calls, the sound keys, the stored photos and rendered pixels. The saved flag, the last
 * screenshot and the click times are static, so they are reset around each test. The last test
 * opens the dialog on the files made by assetgen.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GLTest.h"
#include "app/Common.h"
#include "app/DataManager.h"
#include "app/PBase.h"
#include "config/ConfigLanguageSetting.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "tests/app/AppTestSupport.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SavePhotoLayer.h"

using engine::Color4B;
using engine::Director;
using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

using Keys = std::vector<std::string>;

// The position in this list is the index that frameIndexForRatio returns, and the borders below
// follow the same order.
const char* const kFrames[] = {"photo_ipad", "photo_iphone5", "photo_iphone4"};
const char* const kBorders[] = {"border_ipad", "border_iphone5", "border_iphone4"};
const char* const kButtons[] = {"cancel", "share", "show", "email", "toipad", "togame"};

// The fields of a packed request, empty ones kept.
std::vector<std::string> fields(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '|') out.emplace_back();
        else out.back() += c;
    }
    return out;
}

// The keys don't tell the order of play: after a save into the game "Common:button" is listed last
// although the click came first.
std::vector<std::string> played() {
    std::vector<std::string> keys;
    for (const auto& entry : Common::sound.getParams()) keys.push_back(entry.first);
    return keys;
}
void forgetSounds() { Common::sound.clearAllExcept(std::vector<std::string>{}); }

// The fixture layout: "bg001" (600 x 400 at the window centre), the three
// frames (200 x 100 at (681.5, 424), the left half of each transparent), their
// borders and the six buttons (60 x 60 along the bottom, "cancel" top right).
class SavePhotoLayerTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The photo and the icon are render textures, so nothing works without a context; a
        // failure here ends SetUp at once.
        ASSERT_NE(enginetest::headlessContext(1363, 768), nullptr) << "no headless GL context";
        // The language is a global setting: it is remembered for TearDown, then fixed at 0,
        // because the mail texts checked later depend on it.
        _language = ConfigLanguageSetting::instance()->getCurLanguage();
        ConfigLanguageSetting::instance()->setCurLanguage(0);
        KivUtils::releaseLastScreenShot();
        HuxUtils::s_canClickTimeMap.clear();
        SavePhotoLayer::setSavedPhotos(false);
        forgetSounds();

        png("pics/bg.png", 600, 400, Color4B::WHITE);
        png("pics/border.png", 220, 120, Color4B::RED);
        png("pics/button.png", 60, 60, Color4B::GREEN);
        png(SavePhotoLayer::ALBUM_ICON_FILE, 100, 80, Color4B::GREEN);
        halfFrame("pics/frame.png", 200, 100);
        writeFile(SavePhotoLayer::TRAIL_PARTICLE, particleList());
        writeFile(SavePhotoLayer::ALBUM_PARTICLE, particleList());
        writeLayout(true, true);

        _tmp = writablePath() + "tmp/";
        engine::FileUtils::getInstance()->createDirectory(_tmp);
        // Java's answer to code 40 is this folder, and the share and mail tests expect
        // "screenshot.jpg" inside it.
        java.setAnswer(40, _tmp);
        engine::Log::clearCaptured();
    }
    void TearDown() override {
        // SetUp may have stopped before it read the language, so after a fatal failure nothing is
        // stepped or put back.
        if (!HasFatalFailure()) {
            // Gives delayed work time to run out, such as the 0.7 s before a closed layer goes.
            stepFor(1.0f);
            ConfigLanguageSetting::instance()->setCurLanguage(_language);
        }
        KivUtils::releaseLastScreenShot();
        HuxUtils::s_canClickTimeMap.clear();
        SavePhotoLayer::setSavedPhotos(false);
        forgetSounds();
        // The fixture's pictures have the same names in each test, so cached textures are dropped
        // to keep a later test from being given an old one.
        if (engine::Renderer* r = Director::getInstance()->getRenderer()) r->clean();
        engine::TextureCache::getInstance()->removeAllTextures();
        AppTest::TearDown();
    }

    void png(const std::string& name, int w, int h, const Color4B& c) {
        const std::string path = writablePath() + name;
        // The folder is the path up to the last slash, so a name such as "shots/shot.png" needs no
        // preparation by the caller.
        engine::FileUtils::getInstance()->createDirectory(path.substr(0, path.rfind('/')));
        engine::Image image;
        image.initWithColor(w, h, c.r, c.g, c.b, c.a);
        ASSERT_TRUE(image.saveToFile(path, false)) << path;
    }
    void halfFrame(const std::string& name, int w, int h) {
        // All bytes at 255 give opaque white. The loop then sets the fourth byte, the alpha, to 0
        // for the columns left of w / 2, so 0 to 99 for a width of 200.
        std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4, 255);
        for (int row = 0; row < h; ++row)
            for (int x = 0; x < w / 2; ++x) pixels[(static_cast<size_t>(row) * w + x) * 4 + 3] = 0;
        engine::Image image;
        ASSERT_TRUE(image.initWithRawData(pixels.data(), pixels.size(), w, h));
        // Makes no folder itself and relies on an earlier png() call having created "pics".
        ASSERT_TRUE(image.saveToFile(writablePath() + name, false));
    }
    static std::string particleList() {
        return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>duration</key><real>-1</real><key>maxParticles</key><integer>10</integer>
<key>particleLifespan</key><real>0.5</real><key>emitterType</key><integer>0</integer>
<key>startParticleSize</key><real>8</real><key>textureFileName</key><string>pics/button.png</string>
</dict></plist>)";
    }
    static std::string sprite(const std::string& name, const char* picture, float x, float y) {
        return R"({"ctype": "SpriteObjectData", "Name": ")" + name + R"(", "Position": {"X": )" + std::to_string(x) +
               R"(, "Y": )" + std::to_string(y) + R"(}, "AnchorPoint": {"ScaleX": 0.5, "ScaleY": 0.5}, "FileData": {"Type": "Normal", "Path": ")" + picture +
               R"(", "Plist": ""}})";
    }
    // The two flags leave out the frames with their borders, or the buttons, for the test of
    // missing nodes; the background is always written.
    void writeLayout(bool frames, bool buttons) {
        std::vector<std::string> nodes{sprite("bg001", "pics/bg.png", 681.5f, 384)};
        if (frames) {
            for (const char* f : kFrames) nodes.push_back(sprite(f, "pics/frame.png", 681.5f, 424));
            for (const char* b : kBorders) nodes.push_back(sprite(b, "pics/border.png", 681.5f, 424));
        }
        if (buttons) {
            float x = 300;
            for (const char* b : kButtons) {
                nodes.push_back(sprite(b, "pics/button.png", std::string(b) == "cancel" ? 1250.0f : x,
                                       std::string(b) == "cancel" ? 700.0f : 60.0f));
                // The step is taken for "cancel" as well, though it sits elsewhere, so "share"
                // stands at 420 and "togame" at 900.
                x += 120;
            }
        }
        std::string children;
        for (const std::string& n : nodes) children += (children.empty() ? "" : ",") + n;
        writeFile(SavePhotoLayer::LAYOUT_FILE, R"({"Content": {"Content": {"ObjectData": {"Name": "savealbum",
            "ctype": "GameLayerObjectData", "Size": {"X": 1363, "Y": 768}, "Children": [)" + children + "]}}}}");
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    // A screenshot: a w x h picture of one colour.
    void screenshot(int w, int h, const Color4B& c) {
        png("shots/shot.png", w, h, c);
        ASSERT_NE(KivUtils::captureScreenFromFile((writablePath() + "shots/shot.png").c_str()), nullptr);
    }

    SavePhotoLayer* open() {
        _doneCount = 0;
        // The callback counts how often the dialog reports that it is done; open() sets the count
        // back to 0, so a test can open several dialogs.
        SavePhotoLayer* layer = SavePhotoLayer::show([this]() { ++_doneCount; });
        EXPECT_NE(layer, nullptr);
        return layer;
    }
    static Node* node(SavePhotoLayer* layer, const char* name) { return layer->getLayout()->getSubNode(name); }
    // Calls the click event directly, without touch or hit test, so it works even while the dialog
    // is still easing in. A tap needs the dialog in place first.
    static void click(SavePhotoLayer* layer, const char* name) {
        KivBase* base = KivBase::convertToKivBase(node(layer, name));
        ASSERT_NE(base, nullptr) << name;
        KivTouchEvent event;
        base->doEventClick(node(layer, name), &event);
    }
    // The mails are the Java calls with code 2; each text is one packed request for fields() to
    // split.
    std::vector<std::string> mails() const {
        std::vector<std::string> out;
        for (const auto& call : java.callsWithCode(2)) out.push_back(call.text);
        return out;
    }
    static Vec2 worldOf(Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }
    // A pixel of a render, rows from the top.
    static Color4B renderPixel(engine::RenderTexture* render, int x, int row) {
        // The image belongs to the caller and is released once the pixel has been read. Without an
        // image the result is fully transparent.
        engine::Image* image = render->newImage(true);
        if (!image) return Color4B(0, 0, 0, 0);
        const Color4B c = enginetest::imagePixel(image, x, row);
        image->release();
        return c;
    }

    int _language = 0;
    int _doneCount = 0;
    std::string _tmp;
};

// ---------------------------------------------------------------- the dialog and its frame

TEST_F(SavePhotoLayerTest, FrameIsTheOneNearestTheWindowRatio) {
    EXPECT_EQ(SavePhotoLayer::frameIndexForRatio(1.7778f), 1);
    EXPECT_EQ(SavePhotoLayer::frameIndexForRatio(1.3333f), 0);
    EXPECT_EQ(SavePhotoLayer::frameIndexForRatio(1.5f), 2);
    // The middle between 1.3333 and 1.5 is about 1.41667, so 1.4166 falls just on the 4:3 side and
    // 1.42 on the other.
    EXPECT_EQ(SavePhotoLayer::frameIndexForRatio(1.4166f), 0) << "nearer 4:3 than 3:2";
    EXPECT_EQ(SavePhotoLayer::frameIndexForRatio(1.42f), 2);
    // Beyond the widest frame the nearest one still wins; no ratio is refused.
    EXPECT_EQ(SavePhotoLayer::frameIndexForRatio(2.2f), 1);

    const struct {
        Size window;
        // The index follows from width / height: 1363 / 768 = 1.775 gives 1, 1024 / 768 = 1.333
        // gives 0, and 960 / 640 = 1.5 gives 2.
        int frame;
    } cases[] = {{{1363, 768}, 1}, {{1024, 768}, 0}, {{960, 640}, 2}, {{1280, 720}, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.width << " x " << c.window.height);
        setView(c.window, c.window);
        SavePhotoLayer* layer = open();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getPhotoName(), kFrames[c.frame]);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(node(layer, kFrames[i])->isVisible(), i == c.frame) << kFrames[i];
            EXPECT_EQ(node(layer, kBorders[i])->isVisible(), i == c.frame) << kBorders[i];
        }
        EXPECT_EQ(layer->getLayout()->getPosition(), Vec2(c.window.width / 2, c.window.height / 2));
        // Removed before the next round, so that dialogs don't pile up on the scene.
        layer->removeFromParent();
    }
}

TEST_F(SavePhotoLayerTest, DialogOpensOverTheRunningSceneWithTheAlbumIconHidden) {
    SavePhotoLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), Director::getInstance()->getRunningScene());
    EXPECT_EQ(layer->getLocalZOrder(), 9001);
    ASSERT_NE(layer->getDialog(), nullptr);
    EXPECT_EQ(layer->getDialog()->getParent(), layer);
    EXPECT_EQ(layer->getDialog()->getContentNode(), layer->getLayout());
    EXPECT_EQ(layer->getLayout()->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FALSE(layer->getLayout()->isIgnoreAnchorPointForPosition());

    KivSprite* icon = layer->getAlbumIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getParent(), layer->getLayout());
    EXPECT_EQ(icon->getLocalZOrder(), 1000);
    EXPECT_EQ(icon->getAnchorPoint(), Vec2::ZERO);
    EXPECT_FLOAT_EQ(icon->getScale(), 0.9f);
    EXPECT_EQ(icon->getPosition(), Vec2(10, 10));
    // Present but fully transparent: the album icon appears only while a photo is being saved into
    // the game.
    EXPECT_EQ(icon->getOpacity(), 0);

    EXPECT_FALSE(layer->getDialog()->isShown());
    // The dialog counts as shown only once it has eased in, which 0.6 s covers; tests that use
    // real touches wait the same time.
    stepFor(0.6f);
    EXPECT_TRUE(layer->getDialog()->isShown()) << "eased in";
    EXPECT_FALSE(SavePhotoLayer::isSavedPhotos());
}

TEST_F(SavePhotoLayerTest, MissingLayoutGivesNoDialogAndMissingNodesAreLogged) {
    engine::FileUtils::getInstance()->removeFile(writablePath() + SavePhotoLayer::LAYOUT_FILE);
    engine::FileUtils::getInstance()->purgeCachedEntries();
    // Counted before the attempt, to prove that a failed show() leaves nothing behind on the
    // scene.
    const size_t children = Director::getInstance()->getRunningScene()->getChildrenCount();
    EXPECT_EQ(SavePhotoLayer::show(nullptr), nullptr);
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getChildrenCount(), children);
    EXPECT_TRUE(engine::Log::capturedContains(SavePhotoLayer::LAYOUT_FILE));

    writeLayout(false, false);
    // With a screenshot at hand, the missing photo below can only be due to the missing frame.
    screenshot(400, 300, Color4B::BLUE);
    SavePhotoLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getPhotoRender(), nullptr);
    for (const char* name : {"photo_iphone5", "border_ipad", "togame"})
        EXPECT_TRUE(engine::Log::capturedContains(name)) << name;
    // Lets the opening run on with the nodes absent, which must not upset it.
    stepFor(1.0f);
}

TEST_F(SavePhotoLayerTest, PhotoShowsTheScreenshotOnlyWhereTheFrameIsOpaque) {
    screenshot(400, 300, Color4B::BLUE);
    SavePhotoLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    engine::RenderTexture* photo = layer->getPhotoRender();
    ASSERT_NE(photo, nullptr);
    // The test window's ratio of 1.775 selects this frame. The photo takes over its parent, order,
    // place and size, and the frame itself is hidden.
    Node* frame = node(layer, "photo_iphone5");
    EXPECT_EQ(photo->getParent(), frame->getParent());
    EXPECT_EQ(photo->getLocalZOrder(), frame->getLocalZOrder());
    EXPECT_EQ(photo->getPosition(), Vec2(681.5f, 424));
    EXPECT_EQ(photo->getPixelsWide(), 200);
    EXPECT_EQ(photo->getPixelsHigh(), 100);
    EXPECT_TRUE(photo->isVisible());
    EXPECT_FALSE(frame->isVisible());

    // x 20 lies in the transparent columns 0 to 99 and x 150 in the opaque ones, so one row shows
    // both effects of the mask.
    EXPECT_EQ(renderPixel(photo, 20, 50).a, 0) << "the frame's transparent half";
    EXPECT_COLOR_NEAR(renderPixel(photo, 150, 50), Color4B(0, 0, 255, 255), 2) << "the photo";

    // The icon: the screenshot fitted in 216 x 162, beside the album icon, hidden.
    engine::RenderTexture* icon = layer->getIconRender();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getParent(), layer->getAlbumIcon()->getParent());
    EXPECT_EQ(icon->getLocalZOrder(), 1001);
    EXPECT_FALSE(icon->isVisible());
    // 400 x 300 times 0.54 is exactly 216 x 162, so this screenshot fills the icon without a
    // margin.
    EXPECT_EQ(icon->getPixelsWide(), 216);
    EXPECT_EQ(icon->getPixelsHigh(), 162);
    EXPECT_COLOR_NEAR(renderPixel(icon, 108, 81), Color4B(0, 0, 255, 255), 2);
}

TEST_F(SavePhotoLayerTest, IconKeepsTheScreenshotsShapeInside) {
    screenshot(400, 100, Color4B::BLUE);
    SavePhotoLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getIconRender(), nullptr);
    // 216 x 54 in the middle of 216 x 162.
    EXPECT_EQ(renderPixel(layer->getIconRender(), 108, 20).a, 0);
    EXPECT_COLOR_NEAR(renderPixel(layer->getIconRender(), 108, 81), Color4B(0, 0, 255, 255), 2);
    EXPECT_EQ(renderPixel(layer->getIconRender(), 108, 150).a, 0);
}

// ---------------------------------------------------------------- the buttons

TEST_F(SavePhotoLayerTest, CancelClosesTheDialogAndTheLayerGoes0point7SecondsLater) {
    SavePhotoLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    stepFor(0.6f);
    forgetSounds();
    // The layer is removed from the scene during the test; the guard keeps it alive so that its
    // parent can still be read.
    engine::RefGuard keep(layer);
    tap(worldOf(node(layer, "cancel")));
    EXPECT_EQ(played(), Keys{"Common:close"});
    EXPECT_FALSE(layer->getLayout()->isEnabled()) << "closing";
    // The two waits enclose the 0.7 s: after 0.6 s the layer is still there, after 0.8 s it has
    // gone and has called back.
    stepFor(0.6f);
    EXPECT_EQ(_doneCount, 0);
    EXPECT_NE(layer->getParent(), nullptr);
    stepFor(0.2f);
    EXPECT_EQ(_doneCount, 1);
    EXPECT_EQ(layer->getParent(), nullptr);
    // A further second shows that the callback runs once and is not repeated.
    stepFor(1.0f);
    EXPECT_EQ(_doneCount, 1);
}

TEST_F(SavePhotoLayerTest, BackKeyClosesLikeCancelAndAnEmptyCallbackIsFine) {
    _doneCount = 0;
    SavePhotoLayer* layer = SavePhotoLayer::show(nullptr);
    ASSERT_NE(layer, nullptr);
    engine::RefGuard keep(layer);
    stepFor(0.6f);
    // Goes through the key event instead of a button; with no callback given, the closing must
    // skip that call and still remove the layer.
    keyRelease(engine::EventKeyboard::KeyCode::KEY_BACK);
    stepFor(1.0f);
    EXPECT_EQ(layer->getParent(), nullptr);
}

TEST_F(SavePhotoLayerTest, ShareAndMailCarryTheScreenshotAndTheTextsAsPacked) {
    screenshot(400, 300, Color4B::BLUE);
    SavePhotoLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    click(layer, "share");
    ASSERT_EQ(java.countOf(8), 1u);
    const std::string shot = _tmp + "screenshot.jpg";
    // The request is packed as account, picture and an empty last field, hence the closing bar.
    EXPECT_EQ(java.callsWithCode(8)[0].text, std::string(PBase::SHARE_ACCOUNT_ID) + "|" + shot + "|");
    EXPECT_EQ(played(), Keys{"Common:button"});

    click(layer, "email");
    ASSERT_EQ(mails().size(), 1u);
    const std::vector<std::string> mail = fields(mails()[0]);
    // The four fields are the receiver, the subject, the body and the attached picture.
    ASSERT_EQ(mail.size(), 4u) << mails()[0];
    EXPECT_EQ(mail[1], "Princess Quenna!");
    // The body is a template; its placeholder must have been replaced by the store address that is
    // looked for next.
    EXPECT_EQ(mail[2].find("%s"), std::string::npos);
    EXPECT_NE(mail[2].find("https://play.google.com/store/apps/details?id=com.pemberlo.quenna"), std::string::npos);
    EXPECT_EQ(mail[3], shot);
    // The path alone is not enough: the screenshot must have been written there for the mail to
    // attach it.
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(shot));
}

TEST_F(SavePhotoLayerTest, ContestQuestionSendsTheMailOnlyForAYes) {
    screenshot(400, 300, Color4B::BLUE);
    SavePhotoLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    const struct {
        int tag;
        const char* answer;
        size_t mails;
    } cases[] = {{115, "Y", 1}, {115, "YES", 1}, {115, "N", 0}, {115, "", 0},
                 {115, nullptr, 0}, {114, "Y", 0}, {116, "Yes", 0}};
    for (const auto& c : cases) {
        // The recorded calls are cleared in each round, so the count belongs to a single case.
        java.clearCalls();
        layer->contestAlterClicked(c.tag, c.answer);
        EXPECT_EQ(mails().size(), c.mails) << c.tag << " " << (c.answer ? c.answer : "(null)");
    }

    // Through the message box: the question under tag 115, a yes sends the contest mail.
    java.clearCalls();
    java.setCallbackAnswer(3, "Y");
    click(layer, "show");
    ASSERT_EQ(java.countOf(3), 1u);
    EXPECT_EQ(java.callsWithCode(3)[0].callbackCode, 115);
    // The answer arrives in a later frame and not within the click, so frames have to run before
    // the mail is looked for.
    stepFor(0.1f);
    ASSERT_EQ(mails().size(), 1u);
    const std::vector<std::string> mail = fields(mails()[0]);
    ASSERT_EQ(mail.size(), 4u) << mails()[0];
    EXPECT_EQ(mail[0], "contest@pemberlo.example");
    EXPECT_EQ(mail[3], _tmp + "screenshot.jpg");
}

TEST_F(SavePhotoLayerTest, AnswerAfterTheDialogIsGoneSendsNothing) {
    screenshot(400, 300, Color4B::BLUE);
    SavePhotoLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    java.setCallbackAnswer(3, "Y");
    click(layer, "show");
    layer->removeFromParent();
    // Removal from the scene may leave a last reference in the autorelease pool. Emptying the pool
    // destroys the layer before the answer comes in, which is the case under test.
    engine::AutoreleasePool::getInstance()->clear();
    stepFor(0.1f);
    EXPECT_EQ(mails().size(), 0u);
}

TEST_F(SavePhotoLayerTest, AlbumButtonSavesOnceWithinTwoSeconds) {
    screenshot(400, 300, Color4B::BLUE);
    const std::string album = writablePath() + "album/";
    engine::FileUtils::getInstance()->createDirectory(album);
    // Code 5 is answered with the album folder, and each save then shows up as one call with code
    // 17.
    java.setAnswer(5, album);
    SavePhotoLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    const struct {
        float wait;
        size_t saved;
    } steps[] = {{0, 1}, {1.0f, 1}, {1.1f, 2}};
    for (const auto& s : steps) {
        stepFor(s.wait);
        forgetSounds();
        click(layer, "toipad");
        EXPECT_EQ(java.countOf(17), s.saved) << "after " << s.wait;
    }
    EXPECT_EQ(java.callsWithCode(5)[0].text, PBase::ALBUM_FOLDER_NAME);
    // The sounds were forgotten before each click, so these two keys belong to the last,
    // successful save.
    EXPECT_EQ(played(), (Keys{"Common:044", "Common:button"}));
}

TEST_F(SavePhotoLayerTest, SavingIntoTheGameFliesTheIconIntoTheAlbum) {
    screenshot(400, 300, Color4B::BLUE);
    SavePhotoLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    // Once eased in, the layout is at rest, so world positions can be compared with the numbers of
    // the fixture.
    stepFor(0.6f);
    engine::RenderTexture* icon = layer->getIconRender();
    ASSERT_NE(icon, nullptr);
    KivSprite* album = layer->getAlbumIcon();

    forgetSounds();
    click(layer, "togame");
    EXPECT_TRUE(SavePhotoLayer::isSavedPhotos());
    EXPECT_EQ(played(), Keys{"Common:button"});
    EXPECT_EQ(DataManager::getPhotos(false).size(), 1u);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(worldOf(icon), Vec2(681.5f, 424)) << "starts over the photo";

    // The album icon must be fully visible before the flight ends, so that the photo has somewhere
    // to land.
    stepFor(0.4f);
    EXPECT_EQ(album->getOpacity(), 255);
    stepFor(0.15f);
    const Size size = album->getContentSize();
    // The album icon is anchored at its lower left corner, so its centre has to be worked out from
    // its size.
    const Vec2 centre = album->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    EXPECT_NEAR(worldOf(icon).x, centre.x, 0.5f);
    EXPECT_NEAR(worldOf(icon).y, centre.y, 0.5f);
    EXPECT_NEAR(icon->getScale(), 0.05f, 0.001f);
    EXPECT_EQ(played(), (Keys{"Common:037", "Common:044", "Common:button"}));
    bool particle = false;
    for (Node* child : album->getChildren()) particle |= dynamic_cast<engine::ParticleSystem*>(child) != nullptr;
    EXPECT_TRUE(particle) << "the sparkle on the album icon";

    stepFor(0.5f);
    EXPECT_FALSE(icon->isVisible());
    // By now 1.75 s have passed since the click.
    stepFor(0.7f);
    EXPECT_EQ(album->getOpacity(), 0) << "the album icon fades away again";

    // Within the store's 2.5 s: refused, nothing plays.
    SavePhotoLayer::setSavedPhotos(false);
    forgetSounds();
    click(layer, "togame");
    EXPECT_FALSE(SavePhotoLayer::isSavedPhotos());
    EXPECT_EQ(played(), Keys{});
    EXPECT_FALSE(icon->isVisible());

    // Later a second save shows the icon again.
    stepFor(1.0f);
    click(layer, "togame");
    EXPECT_TRUE(SavePhotoLayer::isSavedPhotos());
    EXPECT_EQ(DataManager::getPhotos(false).size(), 2u);
    stepFor(0.2f);
    // The first flight left the icon shrunk and hidden, so a second save has to restore it before
    // it can fly again.
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->getOpacity(), 255);
}

TEST_F(SavePhotoLayerTest, WithoutAScreenshotThereIsNoPhotoAndTogameDoesNothing) {
    SavePhotoLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getPhotoRender(), nullptr);
    EXPECT_EQ(layer->getIconRender(), nullptr);
    // SetUp released the last screenshot, so there is nothing to store: no flag, no sound and no
    // photo may result.
    click(layer, "togame");
    EXPECT_FALSE(SavePhotoLayer::isSavedPhotos());
    EXPECT_EQ(played(), Keys{});
    EXPECT_EQ(DataManager::getPhotos(false).size(), 0u);
}

// ---------------------------------------------------------------- the sparkle trail

TEST_F(SavePhotoLayerTest, TrailFollowsAFingerAroundThePhotoButNotOnIt) {
    SavePhotoLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    stepFor(0.6f);
    KivLayer* trail = layer->getTrailLayer();
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->getParent(), node(layer, "bg001")->getParent());

    // The background covers x 381.5 to 981.5 and y 184 to 584, so this point lies on it, while the
    // touches further down lie outside.
    tap(Vec2(681.5f, 384));
    EXPECT_EQ(trail->getUserRef(), nullptr) << "a touch on the background starts no trail";

    touchBegin(0, Vec2(100, 600));
    // The first touch that counts creates the particle system; the trail layer keeps it as its
    // user reference, and it is null until then.
    auto* particle = dynamic_cast<engine::ParticleSystem*>(trail->getUserRef());
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle->getParent(), layer);
    EXPECT_EQ(particle->getLocalZOrder(), 200);
    EXPECT_EQ(particle->getPosition(), Vec2(100, 600));
    EXPECT_TRUE(particle->isActive());
    for (int i = 1; i <= 3; ++i) {
        frame();
        // The third move ends at (160, 570), where the particle is expected.
        touchMove(0, Vec2(100 + 20 * i, 600 - 10 * i));
    }
    EXPECT_EQ(particle->getPosition(), Vec2(160, 570));
    EXPECT_EQ(trail->getPosition(), Vec2::ZERO) << "the trail layer itself stays";
    touchEnd(0, Vec2(160, 570));
    EXPECT_FALSE(particle->isActive());
    EXPECT_EQ(particle->getParent(), layer) << "kept for the next touch";

    touchBegin(0, Vec2(1300, 100));
    // The same object is used again: a new touch restarts it at the new place instead of loading
    // another.
    EXPECT_EQ(trail->getUserRef(), particle);
    EXPECT_TRUE(particle->isActive());
    EXPECT_EQ(particle->getPosition(), Vec2(1300, 100));
    touchEnd(0, Vec2(1300, 100));
}

// ---------------------------------------------------------------- the generated pack

TEST_F(SavePhotoLayerTest, GeneratedPackHoldsTheDialogsFiles) {
    const std::string assetgen = std::string(PEMBERLO_BINARY_DIR) + "/assetgen";
    ASSERT_TRUE(std::filesystem::exists(assetgen)) << assetgen << " is not built";
    const std::string pack = writablePath() + "pack/";
    const std::string command = assetgen + " --out '" + pack + "' --recipes '" + PEMBERLO_SOURCE_DIR +
                                "/assets/recipes' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    engine::FileUtils::getInstance()->addSearchPath(pack, true);
    engine::FileUtils::getInstance()->purgeCachedEntries();
    // Textures already loaded from the fixture's pictures must not stand in for those of the pack.
    engine::TextureCache::getInstance()->removeAllTextures();
    auto* fu = engine::FileUtils::getInstance();
    // The fixture has written files under these same names, so only the full path proves that the
    // pack's are the ones found.
    for (const char* file : {SavePhotoLayer::LAYOUT_FILE, SavePhotoLayer::ALBUM_ICON_FILE,
                             SavePhotoLayer::TRAIL_PARTICLE, SavePhotoLayer::ALBUM_PARTICLE})
        EXPECT_EQ(fu->fullPathForFilename(file), pack + file);

    // A picture of the window's own size, blue all over, so that any opaque part of the photo must
    // come out blue.
    screenshot(1363, 768, Color4B::BLUE);
    engine::Log::clearCaptured();
    SavePhotoLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(layer->getLayout()->getSubSprite(SavePhotoLayer::BACKGROUND_NAME), nullptr);
    for (const char* name : kFrames) EXPECT_NE(layer->getLayout()->getSubSprite(name), nullptr) << name;
    for (const char* name : kBorders) EXPECT_NE(layer->getLayout()->getSubSprite(name), nullptr) << name;
    for (const char* name : kButtons) EXPECT_NE(KivBase::convertToKivBase(node(layer, name)), nullptr) << name;
    EXPECT_NE(layer->getAlbumIcon(), nullptr);
    ASSERT_NE(layer->getPhotoRender(), nullptr);
    // The frame is a mask: its rounded corner keeps nothing, its middle the photo.
    EXPECT_EQ(renderPixel(layer->getPhotoRender(), 0, 0).a, 0);
    EXPECT_COLOR_NEAR(renderPixel(layer->getPhotoRender(), 355, 200), Color4B(0, 0, 255, 255), 2);
    stepFor(0.6f);
    // A touch in the corner is off the background, so it starts the trail and with it loads the
    // pack's particle file.
    touchBegin(0, Vec2(30, 30));
    EXPECT_NE(layer->getTrailLayer()->getUserRef(), nullptr) << "the trail's particle loads";
    touchEnd(0, Vec2(30, 30));
}

}  // namespace
