/*
 * Drives the photo overlay, the dialogs and the common buttons of PBase scenes in a headless 1363
 * x 768 window and checks what they show, log and ask of the Java side. The fixture writes small
 * pictures and JSON layouts into the writable folder, sets the answers the Java side gives by
 * numeric code, and clears state that outlives a scene. A test then builds a numbered scene under
 * the running scene, steps time, clicks nodes through their callbacks and reads the recorded Java
 * calls by the same codes. Files, scale factors and answers that a scene reads while it is built
 * have to be in place before it is placed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GLTest.h"
#include "app/Common.h"
#include "app/GameApp.h"
#include "app/PBase.h"
#include "config/ConfigLanguageSetting.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/math/BlendFunc.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/bridge/TovPopupMenu.h"
#include "framework/bridge/TovSnapshotLayer.h"
#include "framework/bridge/TovToolbar.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "tests/app/AppTestSupport.h"
#include "toolkit/HuxTipHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/StarBar.h"
#include "toolkit/StarProgressBar.h"

using engine::Color4B;
using engine::Director;
using engine::Node;
using engine::Vec2;

namespace {

// SetUp writes kEmptyLayout to this path, so the layout that SnapScene::init loads is a bare root.
constexpr const char* kSceneLayout = "game/json/pbase_snapshot_test.json";
// A root without children is enough for a scene to start. The test of missing nodes reuses it as a
// dialog layout that loads but holds none of the names the dialog looks for.
constexpr const char* kEmptyLayout = R"({"Content": {"Content": {
    "ObjectData": {"Name": "root", "ctype": "GameLayerObjectData", "Size": {"X": 1363, "Y": 768}}}}})";
// The star bar's and the progress bar's layers.
constexpr const char* kBarsLayout = R"({"Content": {"Content": {
    "ObjectData": {"Name": "sroll_double", "ctype": "GameLayerObjectData", "Size": {"X": 1363, "Y": 768},
      "Children": [{"ctype": "LayerObjectData", "Name": "star_progress_layer", "Size": {"X": 200, "Y": 80}},
                   {"ctype": "LayerObjectData", "Name": "star_bar_layer", "Size": {"X": 120, "Y": 60},
                    "Children": [{"ctype": "SpriteObjectData", "Name": "star", "Size": {"X": 40, "Y": 40}}]}]}}}})";

// A layout whose root holds 80 x 80 sprites of the given names.
std::string spritesLayout(const std::vector<std::string>& names) {
    // Sprites are joined by commas, with none before the first. For {"cancel", "go"} the result
    // holds cancel at X 400 and go at X 550, both at Y 300. Names go in unescaped, so they must
    // not contain quotes or backslashes.
    std::string children;
    float x = 400;
    for (const std::string& n : names) {
        if (!children.empty()) children += ",";
        children += R"({"ctype": "SpriteObjectData", "Name": ")" + n + R"(", "Position": {"X": )" +
                    std::to_string(x) + R"(, "Y": 300}, "Size": {"X": 80, "Y": 80}})";
        x += 150;
    }
    return R"({"Content": {"Content": {"ObjectData": {"Name": "root", "ctype": "GameLayerObjectData",
        "Size": {"X": 1363, "Y": 768}, "Children": [)" + children + "]}}}}";
}

// A scene of number N built the way every scene is.
template <int N>
class SnapScene : public PBase {
public:
    // init() is called after the constructor has finished, so the overrides of this class are in
    // force during it. The scene is autoreleased and its result of init() is not looked at;
    // place() adds it to the running scene, which then keeps it alive.
    static SnapScene* make() {
        auto* scene = new SnapScene();
        scene->autorelease();
        scene->init();
        return scene;
    }
    // The base must be set up before the layout is loaded into it, and a failure there stops the
    // set-up before any layout is read.
    bool init() override {
        if (!PBase::init()) return false;
        initSceneJson(kSceneLayout);
        return true;
    }
    // The number decides behaviour under test, such as the contest tip's key, the contest mail's
    // attachment and what happens to finger hints.
    int getGameNumber() override { return N; }
    // Counts the close and still passes it on, because the base version is what brings the
    // interface back.
    void onSnapshotClosed() override {
        ++closed;
        PBase::onSnapshotClosed();
    }
    int closed = 0;
};

// The fields of a packed request, empty ones kept.
std::vector<std::string> fields(const std::string& text) {
    // Starting with one empty field keeps empty parts at both ends: "|a|" gives "", "a" and "",
    // and an empty text gives a single empty field. The number of fields is therefore the number
    // of bars plus one.
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '|') out.emplace_back();
        else out.back() += c;
    }
    return out;
}

// Every modal dialog under `node`.
void dialogsUnder(Node* node, std::vector<TovModalDialog*>& out) {
    // Goes through the whole tree, also below a dialog already found. That finds dialogs hung on a
    // test scene as well as those hung directly on the running scene.
    if (node == nullptr) return;
    for (Node* child : node->getChildren()) {
        if (auto* dialog = dynamic_cast<TovModalDialog*>(child)) out.push_back(dialog);
        dialogsUnder(child, out);
    }
}

class PBaseSnapshotTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // A failed ASSERT here ends SetUp at once, and GoogleTest then skips the test body but
        // still runs TearDown.
        ASSERT_NE(enginetest::headlessContext(1363, 768), nullptr) << "no headless GL context";
        // The language is a setting shared by all tests. It is kept for TearDown and forced to 0,
        // since the expected mail texts and links depend on it.
        _language = ConfigLanguageSetting::instance()->getCurLanguage();
        ConfigLanguageSetting::instance()->setCurLanguage(0);
        TO_SCALE_WIDTH = TO_SCALE_HEIGHT = 1.0f;
        // The last screenshot, the click times and the back key state are static and outlive a
        // scene. Without this reset one test's click could make the next test's first click count
        // as a repeat.
        KivUtils::releaseLastScreenShot();
        HuxUtils::s_canClickTimeMap.clear();
        TovToolbar::setBackKeyEnabled(true);
        TovToolbar::s_keyBackClickedTime = 0;
        PBase::s_lastGame = 13;

        png("snapshotBg.png", 1000, 640, Color4B::WHITE);
        png("snapshotEffect.png", 8, 8, Color4B::WHITE);
        png("button/snapshot/close.png", 60, 60, Color4B::RED);
        // Every overlay button needs its normal picture and one with the "_selected" suffix, such
        // as contest.png and contest_selected.png.
        for (const char* name : {"contest", "facebook", "email", "photos"}) {
            png(std::string("button/snapshot/") + name + ".png", 100, 100, Color4B::RED);
            png(std::string("button/snapshot/") + name + "_selected.png", 100, 100, Color4B::RED);
        }
        for (const char* name : {"home", "back", "next", "camera", "menu", "music_on", "music_off", "rate", "crown"})
            png(std::string("button/") + name + ".png", 100, 100, Color4B::GREEN);
        png(PBase::FOR_PARENTS_FILE, 120, 80, Color4B::GREEN);
        png(PBase::APP_ICON_FILE, 40, 40, Color4B::RED);
        writeFile(kSceneLayout, kEmptyLayout);
        writeFile(StarProgressBar::LAYOUT_FILE, kBarsLayout);
        // The names given here are the nodes the dialogs look up and the tests click, so a renamed
        // entry has to change in both places.
        writeFile(PBase::CONTEST_TIP_LAYOUT, spritesLayout({"cancel", "go"}));
        writeFile(PBase::INFO_DIALOG_LAYOUT, spritesLayout({"close", "likeUs", "contactUs", "rateUs"}));
        writeFile(PBase::CROWD_DIALOG_LAYOUT, spritesLayout({"cancel"}));

        // Java code 40 answers with the folder for the screenshot. The folder has to exist before
        // a photo is saved, and screenshotPath() builds the expected file name from the same
        // member.
        _tmp = writablePath() + "tmp/";
        engine::FileUtils::getInstance()->createDirectory(_tmp);
        java.setAnswer(40, _tmp);
        // Cleared last, so that messages logged during the set-up cannot satisfy a test that
        // searches the log.
        engine::Log::clearCaptured();
    }
    void TearDown() override {
        // A missing GL context also lands here as a fatal failure. In that case _language was not
        // read yet, so it must not be written back, and there is nothing to step.
        if (!HasFatalFailure()) {
            stepFor(1.0f);
            ConfigLanguageSetting::instance()->setCurLanguage(_language);
        }
        KivUtils::releaseLastScreenShot();
        Common::sound.clearAllExcept(std::vector<std::string>{});
        if (engine::Renderer* r = Director::getInstance()->getRenderer()) r->clean();
        engine::TextureCache::getInstance()->removeAllTextures();
        AppTest::TearDown();
    }

    // Creates the picture's folder first, taken as everything before the last slash. The ASSERT
    // returns from this helper and not from the calling test, which goes on with the failure
    // recorded.
    void png(const std::string& name, int w, int h, const Color4B& c) {
        const std::string path = writablePath() + name;
        engine::FileUtils::getInstance()->createDirectory(path.substr(0, path.rfind('/')));
        engine::Image image;
        image.initWithColor(w, h, c.r, c.g, c.b, c.a);
        ASSERT_TRUE(image.saveToFile(path, false)) << path;
    }
    // The cached lookups are purged along with the file, so that a path resolved earlier is not
    // handed out for a file that is gone.
    void removeFile(const std::string& name) {
        engine::FileUtils::getInstance()->removeFile(writablePath() + name);
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }

    template <class S>
    S* place() {
        // The running scene holds the reference that keeps the scene alive, so the returned
        // pointer is good until the scene is removed from its parent. One frame runs before the
        // test gets it.
        S* s = S::make();
        Director::getInstance()->getRunningScene()->addChild(s);
        frame();
        return s;
    }
    // A scene of one of the numbers the tests use.
    PBase* placeNumber(int n) {
        // The number is a template argument and must be known at compile time, so a number chosen
        // at run time needs a case of its own here. An unknown number fails the test and gives
        // null, which callers check.
        switch (n) {
            case 6: return place<SnapScene<6>>();
            case 7: return place<SnapScene<7>>();
            case 11: return place<SnapScene<11>>();
            case 14: return place<SnapScene<14>>();
            default: ADD_FAILURE() << "no test scene " << n; return nullptr;
        }
    }
    // A full-window blue backdrop behind everything of the scene.
    static void backdrop(PBase* s) { s->addChild(engine::LayerColor::create(Color4B::BLUE, 1363, 768), -100); }

    // Returns null when the scene has no overlay or no button has the tag. The close button is
    // kept apart from the list getButtons() returns, hence its own case.
    static KivButton* overlayButton(PBase* s, int tag) {
        if (s->snapshotLayer == nullptr) return nullptr;
        if (tag == PBase::SNAPSHOT_CLOSE_TAG) return s->snapshotLayer->getCloseButton();
        for (KivButton* b : s->snapshotLayer->getButtons())
            if (b->getTag() == tag) return b;
        return nullptr;
    }
    // A click of an overlay button, as its touch makes it.
    static void clickOverlay(PBase* s, int tag) {
        KivButton* b = overlayButton(s, tag);
        ASSERT_NE(b, nullptr) << tag;
        KivTouchEvent event;
        s->snapshotLayer->onButtonClick(b, &event);
    }
    // A click of a framework node's callback.
    static void click(Node* node) {
        // The callback belongs to the KivBase side of a node, which a plain Node pointer does not
        // offer. A node that is missing or is no framework node stops here with a failure.
        ASSERT_NE(node, nullptr);
        KivBase* base = KivBase::convertToKivBase(node);
        ASSERT_NE(base, nullptr);
        KivTouchEvent event;
        base->doEventClick(node, &event);
    }

    static std::vector<TovModalDialog*> dialogs() {
        std::vector<TovModalDialog*> out;
        dialogsUnder(Director::getInstance()->getRunningScene(), out);
        return out;
    }
    // The layout shown by the only dialog on screen, or null.
    static KivLayerJson* dialogLayout() {
        // Gives null for no dialog and also for two or more, so a test that gets a layout has
        // shown at the same time that exactly one dialog is open. Tests that open several must
        // remove one before the next.
        std::vector<TovModalDialog*> all = dialogs();
        if (all.size() != 1) return nullptr;
        return dynamic_cast<KivLayerJson*>(all[0]->getContentNode());
    }
    // Java code 2 is the mail request. Its text is packed as address, subject, body and attachment
    // with bars between them, which fields() takes apart.
    std::vector<std::string> mails() const {
        std::vector<std::string> out;
        for (const auto& call : java.callsWithCode(2)) out.push_back(call.text);
        return out;
    }
    std::string screenshotPath() const { return _tmp + "screenshot.jpg"; }

    int _language = 0;
    std::string _tmp;
};

// ---------------------------------------------------------------- the photo

TEST_F(PBaseSnapshotTest, TheOverlayHoldsItsButtonsHiddenAtItsPlace) {
    // Width and height get different factors, so that a button scaled by the wrong one is noticed.
    // They are set before the scene is placed because the overlay is built with it.
    TO_SCALE_WIDTH = 1.2f;
    TO_SCALE_HEIGHT = 1.1f;
    PBase* s = place<SnapScene<6>>();
    ASSERT_NE(s->snapshotLayer, nullptr);
    EXPECT_EQ(s->snapshotLayer->getParent(), s);
    EXPECT_EQ(s->snapshotLayer->getLocalZOrder(), PBase::SNAPSHOT_Z);
    EXPECT_FALSE(s->snapshotLayer->isVisible());
    ASSERT_NE(s->snapshotLayer->getCloseButton(), nullptr);
    // The close button keeps its size whatever the two factors are.
    EXPECT_FLOAT_EQ(s->snapshotLayer->getCloseButton()->getScale(), 1.0f);

    // The rows stand in the order getButtons() must return. The scales are worked out from the
    // factors above: 1.2 x 0.65 = 0.78 for the first, then 1.1 x 0.8 = 0.88 and twice 1.1 x 0.7 =
    // 0.77.
    const struct {
        int tag;
        float scale;
    } row[] = {{115, 1.2f * 0.65f}, {104, 1.1f * 0.8f}, {102, 1.1f * 0.7f}, {110, 1.1f * 0.7f}};
    const std::vector<KivButton*> buttons = s->snapshotLayer->getButtons();
    ASSERT_EQ(buttons.size(), 4u);
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->getTag(), row[i].tag) << i;
        EXPECT_FLOAT_EQ(buttons[i]->getScale(), row[i].scale) << row[i].tag;
    }
    // A second set-up adds nothing.
    TovSnapshotLayer* overlay = s->snapshotLayer;
    s->initSnapshot();
    EXPECT_EQ(s->snapshotLayer, overlay);
    EXPECT_EQ(s->snapshotLayer->getButtons().size(), 4u);
}

TEST_F(PBaseSnapshotTest, ThePhotoHoldsTheAppIconMarkBottomRightWhileTheSceneNeverShowsIt) {
    PBase* s = place<SnapScene<6>>();
    backdrop(s);
    s->showCommonButton(s->homeButton, 0, ButtonActionNone);
    stepFor(0.2f);
    ASSERT_TRUE(s->homeButton->isVisible());
    // Counted before the photo, to show afterwards that the mark drawn into the picture left no
    // node behind in the scene.
    const size_t children = s->getChildrenCount();

    s->showSnapshot();
    engine::Image* photo = KivUtils::getLastScreenShotImage();
    ASSERT_NE(photo, nullptr);
    ASSERT_EQ(photo->getWidth(), 1363);
    ASSERT_EQ(photo->getHeight(), 768);
    // Rows from the top: the 40 x 40 mark ends 15 in from the right and the bottom.
    EXPECT_COLOR_NEAR(enginetest::imagePixel(photo, 1363 - 15 - 20, 768 - 15 - 20), Color4B::RED, 2);
    // The mark covers x 1308 to 1347 and y 693 to 752. This is its last pixel at (1347, 752),
    // while (1355, 760) in the next check already lies in the 15 wide margin and shows the
    // backdrop.
    EXPECT_COLOR_NEAR(enginetest::imagePixel(photo, 1363 - 16, 768 - 16), Color4B::RED, 2);
    EXPECT_COLOR_NEAR(enginetest::imagePixel(photo, 1363 - 8, 768 - 8), Color4B::BLUE, 2);
    // The same column near the top edge must be backdrop, which would fail if the picture were
    // stored upside down.
    EXPECT_COLOR_NEAR(enginetest::imagePixel(photo, 1363 - 15 - 20, 40), Color4B::BLUE, 2);
    // The interface was gone before the picture was taken.
    EXPECT_COLOR_NEAR(enginetest::imagePixel(photo, 65, 65), Color4B::BLUE, 2);

    EXPECT_EQ(s->getChildrenCount(), children);
    // A mark left in the scene at the overlay's z-order would be caught here, since the overlay
    // has to be the one child at that depth.
    for (Node* child : s->getChildren()) {
        if (child->getLocalZOrder() == PBase::SNAPSHOT_Z) {
            EXPECT_EQ(child, s->snapshotLayer);
        }
    }
    EXPECT_TRUE(s->snapshotLayer->isVisible());
    ASSERT_NE(s->snapshotLayer->getSnapshotSprite(), nullptr);
    // The photo is drawn without blending, so it covers what lies behind it whatever alpha its
    // pixels have.
    EXPECT_EQ(s->snapshotLayer->getSnapshotSprite()->getBlendFunc(), engine::BlendFunc::DISABLE);
    EXPECT_TRUE(s->snapshotLayer->getSnapshotSprite()->isOpacityModifyRGB());
    EXPECT_FALSE(s->homeButton->isVisible());

    // Gives the overlay time to open before its close button is clicked; the other tests that use
    // the overlay's buttons wait as long.
    stepFor(0.7f);
    clickOverlay(s, PBase::SNAPSHOT_CLOSE_TAG);
    EXPECT_FALSE(s->snapshotLayer->isVisible());
    EXPECT_EQ(static_cast<SnapScene<6>*>(s)->closed, 1);
    EXPECT_TRUE(s->homeButton->isVisible());
}

TEST_F(PBaseSnapshotTest, WithoutTheOverlayNoPhotoIsTakenAndTheInterfaceStays) {
    // The overlay is built while the scene is placed, so its background has to be gone before
    // that. Without the picture snapshotLayer stays null.
    removeFile("snapshotBg.png");
    PBase* s = place<SnapScene<6>>();
    ASSERT_EQ(s->snapshotLayer, nullptr);
    s->showCommonButton(s->homeButton, 0, ButtonActionNone);
    stepFor(0.2f);
    s->showSnapshot();
    // The check for the overlay has to come before the interface is hidden. With no overlay there
    // would be no close button to bring the buttons back.
    EXPECT_TRUE(s->homeButton->isVisible());
    EXPECT_EQ(KivUtils::getLastScreenShotImage(), nullptr);
    EXPECT_TRUE(engine::Log::capturedContains("showSnapshot: no photo overlay"));
}

TEST_F(PBaseSnapshotTest, TheAlbumButtonSavesOnceWithinTwoSeconds) {
    const std::string album = writablePath() + "album/";
    engine::FileUtils::getInstance()->createDirectory(album);
    // Java code 5 answers with the album folder and is asked with the folder's name, while code 17
    // is called once for each picture saved.
    java.setAnswer(5, album);
    PBase* s = place<SnapScene<6>>();
    s->showSnapshot();
    stepFor(0.7f);

    clickOverlay(s, PBase::SNAPSHOT_ALBUM_TAG);
    EXPECT_EQ(java.countOf(17), 1u);
    // The clicks fall at 0, 1.0 and 2.1 seconds. The second is refused, and the third is accepted
    // 2.1 seconds after the first although just 1.1 after the refused one, so a refused click must
    // not start the two seconds anew.
    stepFor(1.0f);
    clickOverlay(s, PBase::SNAPSHOT_ALBUM_TAG);
    EXPECT_EQ(java.countOf(17), 1u);
    stepFor(1.1f);
    clickOverlay(s, PBase::SNAPSHOT_ALBUM_TAG);
    EXPECT_EQ(java.countOf(17), 2u);
    // Two requests for three clicks: the refused one must stop before it even asks for the folder.
    ASSERT_EQ(java.callsWithCode(5).size(), 2u);
    EXPECT_EQ(java.callsWithCode(5)[0].text, PBase::ALBUM_FOLDER_NAME);
}

TEST_F(PBaseSnapshotTest, ShareAndMailCarryThePhotoAndTheTextsAsPacked) {
    PBase* s = place<SnapScene<6>>();
    s->showSnapshot();
    stepFor(0.7f);

    clickOverlay(s, PBase::SNAPSHOT_SHARE_TAG);
    ASSERT_EQ(java.countOf(8), 1u);
    // The closing bar leaves a last field that is empty; it belongs to the request and must stay.
    EXPECT_EQ(java.callsWithCode(8)[0].text, std::string(PBase::SHARE_ACCOUNT_ID) + "|" + screenshotPath() + "|");

    clickOverlay(s, PBase::SNAPSHOT_EMAIL_TAG);
    ASSERT_EQ(mails().size(), 1u);
    const std::vector<std::string> mail = fields(mails()[0]);
    // Three bars make four fields. The address is empty here because the player picks the
    // receiver, unlike the contest mail, which has a fixed one.
    ASSERT_EQ(mail.size(), 4u) << mails()[0];
    EXPECT_EQ(mail[0], "");
    EXPECT_EQ(mail[1], "Princess Quenna!");
    // The body is built from a pattern, so a "%s" left in it would mean that the link was not put
    // in.
    EXPECT_EQ(mail[2].find("%s"), std::string::npos);
    const std::string link = "Come and play with me: https://play.google.com/store/apps/details?id=com.pemberlo.quenna";
    EXPECT_TRUE(KivUtils::endWith(mail[2], link.c_str())) << mail[2];
    EXPECT_EQ(mail[3], screenshotPath());
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(screenshotPath()));
}

// A '|' in the photo's folder must not add fields to the packed mail request.
TEST_F(PBaseSnapshotTest, EveryMailKeepsItsFourFieldsWhateverThePhotosPath) {
    // Both bars are taken out of the path before packing, so "tmp|a|b/" arrives as "tmpab/". The
    // folder is created under its real name, and the answer is set before the photo is taken.
    const std::string odd = writablePath() + "tmp|a|b/";
    engine::FileUtils::getInstance()->createDirectory(odd);
    java.setAnswer(40, odd);
    PBase* s = place<SnapScene<6>>();
    s->showSnapshot();
    stepFor(0.7f);
    clickOverlay(s, PBase::SNAPSHOT_EMAIL_TAG);
    // The contest mail is packed on its own path through the code, so it is checked along with the
    // overlay's mail.
    s->showContest();
    ASSERT_EQ(mails().size(), 2u);
    for (const std::string& mail : mails()) {
        EXPECT_EQ(std::count(mail.begin(), mail.end(), '|'), 3) << mail;
        EXPECT_NE(mail.find("tmpab/"), std::string::npos) << mail;
    }
}

TEST_F(PBaseSnapshotTest, TheContestMailAttachesTheScreenshotOrThePancakeRoomsPhoto) {
    // Game 6 attaches the screenshot even when a temp photo exists. Game 11 prefers the temp photo
    // and falls back to the screenshot when there is none.
    const struct {
        int game;
        bool tempPhoto;
        bool expectTempPhoto;
    } cases[] = {{6, true, false}, {11, true, true}, {11, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "game " << c.game << " temp photo " << c.tempPhoto);
        java.clearCalls();
        // The folder is shared by the cases, so a picture from an earlier one has to go before
        // this case decides whether it has one.
        removeFile("tmp/temp_photo.png");
        if (c.tempPhoto) png("tmp/temp_photo.png", 10, 10, Color4B::GREEN);
        PBase* s = placeNumber(c.game);
        ASSERT_NE(s, nullptr);
        s->showSnapshot();
        s->showContest();
        ASSERT_EQ(mails().size(), 1u);
        const std::vector<std::string> mail = fields(mails()[0]);
        ASSERT_EQ(mail.size(), 4u) << mails()[0];
        EXPECT_EQ(mail[0], "contest@pemberlo.example");
        EXPECT_EQ(mail[1], "Submit for Princess Quenna Show");
        EXPECT_EQ(mail[2], "Tell us your story about Princess Quenna.");
        EXPECT_EQ(mail[3], c.expectTempPhoto ? _tmp + "temp_photo.png" : screenshotPath());
        s->removeFromParent();
    }
}

// ---------------------------------------------------------------- the interface around the photo

TEST_F(PBaseSnapshotTest, HidingAndRestoringKeepsEachButtonsOwnVisibilityAndLeavesTheForParentsButton) {
    for (int game : {6, 14}) {
        SCOPED_TRACE(game);
        java.clearCalls();
        PBase* s = placeNumber(game);
        ASSERT_NE(s, nullptr);
        // The star bar is created by hand where the scene uses one. Scene 14 is checked through
        // its popup menu instead.
        if (game != 14) s->starBar = StarBar::create(s, 0);
        s->showForParents();
        s->showCommonButton(s->nextButton, 0, ButtonActionNone);
        stepFor(1.2f);
        // One button is hidden on purpose. A close that simply showed all four would pass without
        // it; with it, the expected states are true, false, true, true.
        s->backButton->setVisible(false);

        std::vector<Node*> bars = {s->starBar, s->starProgressBar, s->adsBanner};
        if (game == 14) bars = {s->popupMenu};
        for (Node* bar : bars) {
            ASSERT_NE(bar, nullptr);
            EXPECT_TRUE(bar->isVisible());
        }
        KivButton* buttons[] = {s->homeButton, s->backButton, s->nextButton, s->cameraButton};
        const bool before[] = {true, false, true, true};

        // The two hooks are called directly, so this checks hiding and restoring without taking a
        // photo.
        s->onSnapshotBefore();
        for (KivButton* b : buttons) EXPECT_FALSE(b->isVisible());
        for (Node* bar : bars) EXPECT_FALSE(bar->isVisible());
        // The for-parents button is left out of the hiding, so it has to be visible both during
        // the photo and after it.
        EXPECT_TRUE(s->forParentsButton->isVisible());
        EXPECT_EQ(java.countOf(20), 1u);
        EXPECT_EQ(java.countOf(13), 1u);

        s->onSnapshotClosed();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(buttons[i]->isVisible(), before[i]) << i;
        for (Node* bar : bars) EXPECT_TRUE(bar->isVisible());
        EXPECT_TRUE(s->forParentsButton->isVisible());
        // Only the main map asks for its more-games button again.
        EXPECT_EQ(java.countOf(19), game == 14 ? 1u : 0u);
        s->removeFromParent();
    }
}

TEST_F(PBaseSnapshotTest, AButtonShownOrHiddenWhileThePhotoIsUpFollowsThatWhenTheInterfaceComesBack) {
    PBase* s = placeNumber(6);
    ASSERT_NE(s, nullptr);
    s->showCommonButton(s->backButton, 0, ButtonActionNone);
    stepFor(1.2f);
    ASSERT_TRUE(s->backButton->isVisible());
    ASSERT_FALSE(s->nextButton->isVisible());

    // At this moment back is visible and next is hidden. The calls below reverse both, so
    // restoring the states noted here without regard to those calls would give the wrong result
    // for each button.
    s->onSnapshotBefore();
    // The scene goes on under the photo: a step done brings next, and back leaves.
    s->showCommonButton(s->nextButton, 0, ButtonActionNone);
    s->hideCommonButton(s->backButton, 0, false);
    stepFor(1.2f);
    s->onSnapshotClosed();
    stepFor(0.2f);
    EXPECT_TRUE(s->nextButton->isVisible()) << "shown meanwhile";
    // Being visible is not enough: a button restored in a disabled state could be seen but not
    // clicked.
    EXPECT_TRUE(s->nextButton->isEnabled());
    EXPECT_FALSE(s->backButton->isVisible()) << "hidden meanwhile";
    EXPECT_TRUE(s->homeButton->isVisible()) << "unchanged";
    s->removeFromParent();
}

// A button the scene brings in while the photo is open (a meal's next button once the
// guest has eaten) is there when the photo closes: it is never shown again by itself.
TEST_F(PBaseSnapshotTest, AButtonShownWhileThePhotoIsOpenIsThereWhenItCloses) {
    PBase* s = placeNumber(6);
    ASSERT_NE(s, nullptr);
    s->showSnapshot();
    stepFor(0.7f);
    ASSERT_NE(s->snapshotLayer, nullptr);
    ASSERT_TRUE(s->snapshotLayer->isVisible());
    // The two buttons come in with different animations, fade and fly. Both get a full second to
    // finish while the overlay is still up, so the close must neither undo them nor wait for them.
    s->showCommonButton(s->nextButton, 0, ButtonActionFade);
    s->showCommonButton(s->homeButton, 0, ButtonActionFly);
    stepFor(1.0f);

    clickOverlay(s, PBase::SNAPSHOT_CLOSE_TAG);
    stepFor(1.0f);
    for (KivButton* b : {s->nextButton, s->homeButton}) {
        EXPECT_TRUE(b->isVisible());
        EXPECT_TRUE(b->isEnabled());
    }
    s->removeFromParent();
}

TEST_F(PBaseSnapshotTest, FingerHintsComeBackInTheMonsterGameAndElsewhereKeepTheirVisibility) {
    const std::string skeleton = "game/skeleton/common/finger/finger";
    png(skeleton + ".png", 16, 16, Color4B::WHITE);
    // The region name "finger" must be the same in the atlas and in the skeleton's attachment,
    // which is how the two files are joined. One bone, one slot and a 16 x 16 picture are enough
    // to create the node.
    writeFile(skeleton + ".atlas",
              "\nfinger.png\nsize: 16,16\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
              "finger\n  rotate: false\n  xy: 0, 0\n  size: 16, 16\n  orig: 16, 16\n  offset: 0, 0\n  index: -1\n");
    writeFile(skeleton + ".json", R"({"skeleton": {"width": 16, "height": 16}, "bones": [{"name": "root"}],
        "slots": [{"name": "finger", "bone": "root", "attachment": "finger"}],
        "skins": {"default": {"finger": {"finger": {"width": 16, "height": 16}}}}, "animations": {}})");
    for (const char* file : {HuxTipHelper::FINGER_FILE, "game/x/finger_002.png", "game/x/arrow.png",
                             "game/x/myfinger_001.png"})
        png(file, 16, 16, Color4B::WHITE);

    // {picture or pinch skeleton, visible before, after the photo elsewhere, after the photo in game 7}
    struct Hint {
        const char* what;
        bool before;
        bool afterElsewhere;
        bool afterInGame7;
    };
    // The two games differ for pictures that were hidden before the photo: game 7 shows them
    // afterwards, elsewhere they stay hidden. A hidden pinch stays hidden in both. The picture
    // myfinger_001.png contains "finger_001" but does not start with "finger", so it must not be
    // taken for a hint.
    const Hint hints[] = {
        {HuxTipHelper::FINGER_FILE, true, true, true},
        {"game/x/finger_002.png", false, false, true},
        {"game/x/arrow.png", false, false, true},
        {"game/x/myfinger_001.png", true, true, true},  // not a hint: never hidden
        {"pinch", true, true, true},
        {"pinch", false, false, false},
    };
    for (int game : {6, 7}) {
        SCOPED_TRACE(game);
        PBase* s = placeNumber(game);
        ASSERT_NE(s, nullptr);
        std::vector<Node*> nodes;
        for (const Hint& h : hints) {
            // Each hint inside a layer of its own, as scenes nest them.
            KivLayer* holder = KivLayer::create();
            s->addChild(holder);
            Node* node = nullptr;
            if (std::string(h.what) == "pinch") {
                KivSkeletonAnimation* pinch =
                    KivSkeletonAnimation::createWithFile((skeleton + ".json").c_str(), (skeleton + ".atlas").c_str(), 1);
                ASSERT_NE(pinch, nullptr);
                // The pinch hint is recognised by its node name, since a skeleton has no picture
                // name to go by.
                pinch->setName(HuxTipHelper::FINGER_PINCH_NAME);
                node = pinch;
            } else {
                node = KivSprite::create(h.what, true);
                ASSERT_NE(node, nullptr) << h.what;
            }
            holder->addChild(node);
            node->setVisible(h.before);
            nodes.push_back(node);
        }

        s->onSnapshotBefore();
        // Index 3 is myfinger_001.png, the one row that stays visible while the photo is up.
        for (size_t i = 0; i < nodes.size(); ++i)
            EXPECT_EQ(nodes[i]->isVisible(), i == 3) << hints[i].what << " " << i;
        s->onSnapshotClosed();
        for (size_t i = 0; i < nodes.size(); ++i)
            EXPECT_EQ(nodes[i]->isVisible(), game == 7 ? hints[i].afterInGame7 : hints[i].afterElsewhere)
                << hints[i].what << " " << i;
        s->removeFromParent();
    }
}

// ---------------------------------------------------------------- the contest

TEST_F(PBaseSnapshotTest, TheContestTipComesOncePerSceneNumberAlsoAfterARestart) {
    PBase* s = place<SnapScene<6>>();
    s->showSnapshot();
    stepFor(0.7f);

    clickOverlay(s, PBase::SNAPSHOT_CONTEST_TAG);
    // Looking up the layout also shows that one dialog is open and no more.
    KivLayerJson* tip = dialogLayout();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getJsonFileName(), PBase::CONTEST_TIP_LAYOUT);
    // The layout's parent is the dialog, and the dialog's parent is the scene, so the tip goes
    // away with the scene.
    EXPECT_EQ(tip->getParent()->getParent(), s);
    EXPECT_EQ(tip->getParent()->getLocalZOrder(), PBase::CONTEST_TIP_Z);
    EXPECT_TRUE(mails().empty());
    // Flushed at once: a fresh read of the store sees it.
    engine::UserDefault::destroyInstance();
    // Scene number 6 is padded to three digits in the key. The flag is already stored when the tip
    // opens, before either of its buttons is clicked.
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("game006_contest_tip", false));

    stepFor(0.6f);
    // The mail goes out with the click itself, while the dialog needs the following 0.8 seconds to
    // close.
    click(tip->getSubSprite("go"));
    EXPECT_EQ(mails().size(), 1u);
    stepFor(0.8f);
    EXPECT_TRUE(dialogs().empty());

    // The tip has been seen, so the same button now sends the mail directly and the count goes
    // from 1 to 2.
    clickOverlay(s, PBase::SNAPSHOT_CONTEST_TAG);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(mails().size(), 2u);

    // After a restart the same scene number goes straight to the mail; another number shows its tip.
    s->removeFromParent();
    // Dropping the store's instance makes the next read come from the saved file, as after a
    // restart.
    engine::UserDefault::destroyInstance();
    PBase* again = place<SnapScene<6>>();
    again->showContestDialog();
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(mails().size(), 3u);
    PBase* other = place<SnapScene<7>>();
    other->showContestDialog();
    // The dialogs of the whole running scene are counted, so this one must belong to scene 7. The
    // mail count stays at 3 because the tip comes before the mail.
    EXPECT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(mails().size(), 3u);
}

TEST_F(PBaseSnapshotTest, CancellingTheContestTipSendsNothing) {
    PBase* s = place<SnapScene<6>>();
    s->showContestDialog();
    KivLayerJson* tip = dialogLayout();
    ASSERT_NE(tip, nullptr);
    stepFor(0.6f);
    click(tip->getSubSprite("cancel"));
    stepFor(0.8f);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_TRUE(mails().empty());
}

TEST_F(PBaseSnapshotTest, OnlyAYesToTheContestBoxSendsTheMail) {
    // Both the tag and the answer count: tag 115 with "Y" or "YES" sends the mail, while "N", an
    // empty answer and a null one do not. Tags 114 and 116 send nothing even for a yes.
    const struct {
        int tag;
        const char* answer;
        size_t mails;
    } cases[] = {{115, "Y", 1}, {115, "YES", 1}, {115, "N", 0}, {115, "", 0},
                 {115, nullptr, 0}, {114, "Y", 0}, {116, "Yes", 0}};
    PBase* s = place<SnapScene<6>>();
    for (const auto& c : cases) {
        java.clearCalls();
        s->messageAlterButtonDone(c.tag, c.answer);
        EXPECT_EQ(mails().size(), c.mails) << c.tag << " " << (c.answer ? c.answer : "(null)");
    }
}

// ---------------------------------------------------------------- the information dialog

TEST_F(PBaseSnapshotTest, TheInformationDialogHidesItsEntriesByStore) {
    const struct {
        const char* store;
        bool rate;
    } cases[] = {{"Google", true}, {"MMY", false}, {"VIVO", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.store);
        // The store name is kept after it was first asked for. It has to be cleared, or the second
        // case would still see the first case's store instead of the new answer to code 78.
        KivUtils::s_platformStoreName.clear();
        java.setAnswer(78, c.store);
        PBase* s = place<SnapScene<14>>();
        s->showInfoDialog();
        KivLayerJson* info = dialogLayout();
        ASSERT_NE(info, nullptr);
        // Unlike the contest tip, this dialog hangs on the running scene and not on the scene that
        // opened it. Removing that scene leaves the dialog open, which is why the loop takes it
        // down separately.
        EXPECT_EQ(info->getParent()->getParent(), Director::getInstance()->getRunningScene());
        EXPECT_FALSE(info->getSubNode("likeUs")->isVisible());
        EXPECT_EQ(info->getSubNode("rateUs")->isVisible(), c.rate);
        EXPECT_TRUE(info->getSubNode("contactUs")->isVisible());
        // The close entry works through its tag, which the modal dialog handles itself.
        EXPECT_EQ(info->getSubNode("close")->getTag(), TovModalDialog::TAG_CLOSE);
        info->getParent()->removeFromParent();
        s->removeFromParent();
    }
}

TEST_F(PBaseSnapshotTest, TheInformationDialogsEntriesSendTheirRequests) {
    // The answer to code 18 is put behind the "V" in the mail. Its bar is removed, so
    // "2.1|/data/evil.png" arrives as one piece of text and the request keeps its two fields.
    java.setAnswer(18, "2.1|/data/evil.png");
    PBase* s = place<SnapScene<14>>();
    s->showInfoDialog();
    KivLayerJson* info = dialogLayout();
    ASSERT_NE(info, nullptr);
    stepFor(0.6f);

    click(info->getSubNode("contactUs"));
    ASSERT_EQ(mails().size(), 1u);
    // The Java part's answer cannot add an attachment field.
    EXPECT_EQ(mails()[0], "feedback@pemberlo.example|Princess Quenna for Android V2.1/data/evil.png");

    // No title is read as an empty one.
    click(info->getSubNode("rateUs"));
    ASSERT_EQ(java.countOf(23), 1u);
    EXPECT_EQ(java.callsWithCode(23)[0].text,
              std::string(",,market://details?id=") + GameApp::BASE_PACKAGE_ID + ",0");

    const struct {
        int language;
        const char* link;
    } pages[] = {{0, PBase::SOCIAL_PAGE_LINK}, {1, PBase::MICROBLOG_PAGE_LINK}};
    for (const auto& p : pages) {
        java.clearCalls();
        // The language changes while the dialog is already open, so the page has to be chosen at
        // the click and not when the dialog is built. TearDown puts the language back.
        ConfigLanguageSetting::instance()->setCurLanguage(p.language);
        // The callback is called directly, so the entry does not have to be visible for its link
        // to be checked.
        click(info->getSubNode("likeUs"));
        ASSERT_EQ(java.countOf(1), 1u) << p.language;
        EXPECT_EQ(java.callsWithCode(1)[0].text, p.link);
    }

    click(info->getSubNode("close"));
    stepFor(0.8f);
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(PBaseSnapshotTest, TheMenuOpensTheInformationDialogAndTheContest) {
    PBase* s = place<SnapScene<14>>();
    // The menu handler goes by the tag of the clicked node, so a bare node serves as the entry. It
    // also has to cope with a null event.
    Node* rate = Node::create();
    rate->setTag(PBase::MENU_RATE_TAG);
    s->onPopupMenuClick(rate, nullptr);
    KivLayerJson* info = dialogLayout();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getJsonFileName(), PBase::INFO_DIALOG_LAYOUT);
    // Taken down at once, since dialogLayout() would give null if the contest tip opened beside
    // it.
    info->getParent()->removeFromParent();

    Node* contest = Node::create();
    contest->setTag(PBase::MENU_CONTEST_TAG);
    s->onPopupMenuClick(contest, nullptr);
    KivLayerJson* tip = dialogLayout();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getJsonFileName(), PBase::CONTEST_TIP_LAYOUT);
}

// ---------------------------------------------------------------- crowd, for parents, more games, rating

TEST_F(PBaseSnapshotTest, TheCrowdDialogIgnoresASecondRequestWithinASecond) {
    PBase* s = place<SnapScene<6>>();
    s->showCrowdDialog();
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0]->getParent(), s);
    EXPECT_EQ(dialogs()[0]->getLocalZOrder(), PBase::CROWD_DIALOG_Z);
    // The requests come at 0, 0.5 and 1.3 seconds. The second falls within the first second and is
    // ignored; the third comes after it, once the first dialog has closed.
    stepFor(0.5f);
    s->showCrowdDialog();
    EXPECT_EQ(dialogs().size(), 1u);

    KivLayerJson* crowd = dialogLayout();
    ASSERT_NE(crowd, nullptr);
    click(crowd->getSubSprite("cancel"));
    stepFor(0.8f);
    EXPECT_TRUE(dialogs().empty());
    s->showCrowdDialog();
    EXPECT_EQ(dialogs().size(), 1u);
}

TEST_F(PBaseSnapshotTest, MissingDialogLayoutsOrNodesAreLoggedAndShowNothingBroken) {
    // The first three rows remove the layout file, and the log must name that file. The last three
    // load a layout without children, and the log must name a node that was not found.
    const struct {
        const char* layout;
        bool present;  // false: the file is missing; true: a layout without the named nodes
        const char* logged;
        std::function<void(PBase*)> open;
    } cases[] = {
        {PBase::CONTEST_TIP_LAYOUT, false, PBase::CONTEST_TIP_LAYOUT, [](PBase* s) { s->showContestDialog(); }},
        {PBase::INFO_DIALOG_LAYOUT, false, PBase::INFO_DIALOG_LAYOUT, [](PBase* s) { s->showInfoDialog(); }},
        {PBase::CROWD_DIALOG_LAYOUT, false, PBase::CROWD_DIALOG_LAYOUT, [](PBase* s) { s->showCrowdDialog(); }},
        {PBase::CONTEST_TIP_LAYOUT, true, "go", [](PBase* s) { s->showContestDialog(); }},
        {PBase::INFO_DIALOG_LAYOUT, true, "rateUs", [](PBase* s) { s->showInfoDialog(); }},
        {PBase::CROWD_DIALOG_LAYOUT, true, "cancel", [](PBase* s) { s->showCrowdDialog(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout << (c.present ? " without nodes" : " missing"));
        removeFile(c.layout);
        if (c.present) writeFile(c.layout, kEmptyLayout);
        // A tip already recorded for game 6 would send the contest mail directly and open no
        // dialog, so the record is deleted before every case.
        engine::UserDefault::getInstance()->deleteValueForKey("game006_contest_tip");
        // Each dialog is opened in two of the cases, so the click times of the earlier one are
        // forgotten to keep the later one from being taken for a repeat.
        KivUtils::s_canClickLastTimeMap.clear();
        engine::Log::clearCaptured();
        java.clearCalls();
        PBase* s = place<SnapScene<6>>();
        c.open(s);
        // A missing file gives no dialog at all, while a layout that lacks its nodes still opens
        // one.
        EXPECT_EQ(dialogs().size(), c.present ? 1u : 0u);
        EXPECT_TRUE(engine::Log::capturedContains(c.logged));
        EXPECT_TRUE(mails().empty());
        stepFor(0.6f);
        // The list is a copy, so removing dialogs does not disturb the loop. They go separately
        // because the information dialog is not a child of the scene.
        for (TovModalDialog* d : dialogs()) d->removeFromParent();
        s->removeFromParent();
    }
}

TEST_F(PBaseSnapshotTest, TheForParentsButtonComesDownExceptForChinaTelecom) {
    const struct {
        const char* store;
        bool shown;
    } cases[] = {{"Google", true}, {"China_Telecom", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.store);
        // The store name is cached, so it is cleared to make the scene ask again and get this
        // case's answer.
        KivUtils::s_platformStoreName.clear();
        java.setAnswer(78, c.store);
        java.clearCalls();
        PBase* s = place<SnapScene<13>>();
        s->showForParents();
        KivButton* button = s->forParentsButton;
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getParent(), s->topButtonLayer);
        // With the window's origin at (0, 0) and a height of 768 the resting place is (75, 703).
        // The origin is added so that the check also holds for a visible area that does not start
        // at zero.
        const Vec2 slot(s->visibleOrigin.x + 60 + 15, s->visibleOrigin.y + s->visibleSize.height - 65);
        EXPECT_GT(button->getPositionY(), s->visibleRect.getMaxY());  // starts above the window
        stepFor(1.1f);
        if (c.shown) {
            EXPECT_EQ(button->getPosition(), slot);
            EXPECT_TRUE(button->isVisible());
            click(button);
            ASSERT_EQ(java.countOf(63), 1u);
            EXPECT_EQ(java.callsWithCode(63)[0].text, std::string("20170301pmblo|") + PBase::FOR_PARENTS_PAGE_LINK);
        } else {
            // For this store the button is still created, so the pointer stays valid for other
            // code. It is parked far outside the window, hidden, disabled and fully transparent.
            EXPECT_EQ(button->getPosition(), Vec2(-1000, -1000));
            EXPECT_FALSE(button->isVisible());
            EXPECT_FALSE(button->isEnabled());
            EXPECT_EQ(button->getOpacity(), 0);
        }
        // A later call makes no second button.
        s->showForParents();
        EXPECT_EQ(s->forParentsButton, button);
        s->removeFromParent();
    }
}

TEST_F(PBaseSnapshotTest, MoreGamesButtonsAreAskedForOnlyWhenEnabled) {
    // The main map and the small games send different numbers with their request. With the answer
    // "0" to code 79 neither sends one.
    const struct {
        bool mainMap;
        const char* enabled;
        const char* request;  // "" for none
    } cases[] = {{false, "1", "20,130,1,1,0"}, {true, "1", "20,10,1,2,1"}, {false, "0", ""}, {true, "0", ""}};
    // One scene serves all four cases, because the answer is asked for at each call and not kept
    // from the first.
    PBase* s = place<SnapScene<6>>();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mainMap << " " << c.enabled);
        java.clearCalls();
        java.setAnswer(79, c.enabled);
        engine::Log::clearCaptured();
        if (c.mainMap) s->showMainSceneMoregame();
        else s->showMinigameMoregame();
        const std::string name = c.mainMap ? "showMainSceneMoregame" : "showMinigameMoregame";
        // The message is logged before the setting is looked at, so it is expected in the disabled
        // cases too.
        EXPECT_TRUE(engine::Log::capturedContains("D/KivUtils: " + name + ": ................" + name));
        if (*c.request) {
            ASSERT_EQ(java.countOf(19), 1u);
            EXPECT_EQ(java.callsWithCode(19)[0].text, c.request);
        } else {
            EXPECT_EQ(java.countOf(19), 0u);
        }
    }
}

TEST_F(PBaseSnapshotTest, TheReturnFromRatingIsLogged) {
    place<SnapScene<6>>();
    // The scene registers for this event while it is set up, so dispatching it is all the test
    // needs. The event lives on the stack and is handled before dispatchEvent returns.
    engine::EventCustom rate(PBase::RATE_CLOSED_EVENT);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&rate);
    EXPECT_TRUE(engine::Log::capturedContains("D/KivUtils: on5StarsRateClosed: pemberlo 5 stars rate succeess..."));
}

// ---------------------------------------------------------------- the pack

TEST_F(PBaseSnapshotTest, TheGeneratedPackHoldsThePicturesAndNodesThePhotoAndTheDialogsUse) {
    const std::string pack = generatedPack();
    ASSERT_FALSE(pack.empty()) << "no asset pack";
    // The pictures written by SetUp have the same names as those of the pack, so cached textures
    // are dropped to have the pack's files read.
    engine::TextureCache::getInstance()->removeAllTextures();
    auto* fu = engine::FileUtils::getInstance();

    PBase* s = place<SnapScene<6>>();
    ASSERT_NE(s->snapshotLayer, nullptr);
    EXPECT_NE(s->snapshotLayer->getCloseButton(), nullptr);
    EXPECT_EQ(s->snapshotLayer->getButtons().size(), 4u);
    for (const char* name : {"contest", "facebook", "email", "photos"}) {
        const std::string file = std::string("button/snapshot/") + name + ".png";
        // Comparing the full path and not just the file's existence shows that the name resolves
        // to the pack and not to the picture SetUp wrote under the same name.
        EXPECT_EQ(fu->fullPathForFilename(file), pack + file);
        // The suffix goes in front of the extension: button/snapshot/contest.png becomes
        // button/snapshot/contest_selected.png.
        EXPECT_TRUE(fu->isFileExist(KivUtils::addFileSuffix(file.c_str(), "_", "selected"))) << name;
    }
    EXPECT_EQ(fu->fullPathForFilename(PBase::APP_ICON_FILE), pack + PBase::APP_ICON_FILE);
    engine::Log::clearCaptured();
    s->showSnapshot();
    EXPECT_NE(KivUtils::getLastScreenShotImage(), nullptr);
    // The file's name in the log would mean that the mark could not be loaded, and the photo would
    // have been taken without it.
    EXPECT_FALSE(engine::Log::capturedContains(PBase::APP_ICON_FILE));

    s->showContestDialog();
    KivLayerJson* tip = dialogLayout();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(fu->fullPathForFilename(tip->getJsonFileName()), pack + PBase::CONTEST_TIP_LAYOUT);
    EXPECT_NE(tip->getSubSprite("cancel"), nullptr);
    EXPECT_NE(tip->getSubSprite("go"), nullptr);
    // A duration above zero shows that the layout holds an animation of this name that really
    // plays.
    EXPECT_GT(tip->getAnimationDuration("aniShow"), 0.0f);
    // Each dialog is removed before the next opens, because dialogLayout() gives null as soon as
    // there are two.
    tip->getParent()->removeFromParent();

    s->showInfoDialog();
    KivLayerJson* info = dialogLayout();
    ASSERT_NE(info, nullptr);
    // Finding the nodes is not enough: clicks go through KivBase, so each entry has to be a
    // framework node as well.
    for (const char* name : {"close", "likeUs", "contactUs", "rateUs"})
        EXPECT_NE(KivBase::convertToKivBase(info->getSubNode(name)), nullptr) << name;
    info->getParent()->removeFromParent();

    s->showCrowdDialog();
    KivLayerJson* crowd = dialogLayout();
    ASSERT_NE(crowd, nullptr);
    EXPECT_NE(crowd->getSubSprite("cancel"), nullptr);

    EXPECT_EQ(fu->fullPathForFilename(PBase::FOR_PARENTS_FILE), pack + PBase::FOR_PARENTS_FILE);
    s->showForParents();
    EXPECT_NE(s->forParentsButton, nullptr);
}

}  // namespace
