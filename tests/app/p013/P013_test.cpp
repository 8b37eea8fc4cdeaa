#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/Common.h"
#include "app/Loading.h"
#include "app/P013.h"
#include "app/PBase.h"
#include "app/PLoader.h"
#include "config/ConfigLanguageSetting.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Node.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/platform/UserDefault.h"
#include "framework/bridge/ConParam.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovPopupMenu.h"
#include "framework/bridge/TovToolbar.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "framework/nodes/KivSprite.h"
#include "tests/app/AppTestSupport.h"
#include "toolkit/HuxUtils.h"
#include "widgets/Model.h"

#if __has_include("app/P014.h")
#include "app/P014.h"
// Set only when the P014 header can be found; it switches on the last test, which needs the real
// map's type.
#define WELCOME_TEST_WITH_MAIN_MAP 1
#endif

using engine::Node;
using engine::Vec2;

namespace {

// What the registry builds under 14 in these tests: a plain scene-base node.
class StandInMap : public PBase {
public:
    // Keeps the userData it is given, so a test can see what the welcome scene passes on. s_last
    // holds no reference: it is good only while the scene that took the node lives, and SetUp
    // resets it.
    static Node* createSceneNode(void* userData) {
        auto* map = new StandInMap();
        map->userData = userData;
        map->autorelease();
        map->init();
        s_last = map;
        return map;
    }
    int getGameNumber() override { return 14; }
    static StandInMap* s_last;
};
StandInMap* StandInMap::s_last = nullptr;

// Made after start-up, so it never wins the registry from the game's own map by itself.
PLoader& standInLoader() {
    static PLoader loader(GAME_P014, &StandInMap::createSceneNode, nullptr);
    return loader;
}

// The world point at the middle of a node's content.
Vec2 centreOf(Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

class WelcomeTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_FALSE(generatedPack("assets/recipes", false).empty());
        auto& registry = *PLoader::s_loaderMap;
        // Must be read before the next line overwrites the entry. Asking count() first avoids
        // operator[] adding an empty entry, and null tells TearDown to erase the number instead of
        // restoring it.
        _savedMap = registry.count(GAME_P014) != 0 ? registry[GAME_P014] : nullptr;
        registry[GAME_P014] = &standInLoader();
        StandInMap::s_last = nullptr;
        Loading::s_isLoading = false;
        g_isHomepageToMain = false;
        TovToolbar::setBackKeyEnabled(true);
        // These are statics that a previous test may have left set: the time of the last back key,
        // the click times and the device type.
        TovToolbar::s_keyBackClickedTime = 0;
        HuxUtils::s_canClickTimeMap.clear();
        KivUtils::s_deviceType.clear();
        engine::Log::clearCaptured();
        // Language 1 is the default for the tests here. Its pages last 7, 5, 5, 6 and 5 seconds,
        // and the time limits of the intro tests rest on that.
        ConfigLanguageSetting::instance()->setCurLanguage(1);
    }
    void TearDown() override {
        stepFor(1.0f);
        // Preloads a test started end under its own director: the preloader outlives it.
        KivLayerJsonPreload* preload = KivLayerJsonPreload::getInstance();
        // Sleeping gives the preloads real time to work and frame() lets the engine run in
        // between. With 60000 rounds of at least 1 ms, a stuck preload holds the run up for a
        // minute or somewhat more, not for good.
        for (int i = 0; i < 60000 && preload->getTaskCount() != 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            frame();
        }
        if (_savedMap != nullptr) (*PLoader::s_loaderMap)[GAME_P014] = _savedMap;
        else PLoader::s_loaderMap->erase(GAME_P014);
        Common::sound.clearAllExcept(std::vector<std::string>{});
        KivUtils::s_deviceType.clear();
        AppTest::TearDown();
    }

    // The welcome scene as the splash puts it on screen, its entry transition over.
    P013* build() {
        // Null when no scene could be made. The caller gets no reference of its own, so a test
        // that goes on using the scene after removeFromParent() has to retain it first.
        auto* welcome = dynamic_cast<P013*>(P013::createSceneNode(nullptr));
        if (welcome != nullptr) scene()->addChild(welcome);
        return welcome;
    }
    // The extra frame lets the scene react to the tap before the caller checks anything.
    void tapNode(Node* node) {
        tap(centreOf(node));
        frame();
    }
    // A key that was not stored reads as 0, so "no skip counted" and "nothing written yet" look
    // the same here.
    int setting(const char* key) { return engine::UserDefault::getInstance()->getIntegerForKey(key, 0); }
    // Texts of the calls with code 43, in the order they were recorded. Tests compare the whole
    // list, so a surplus event fails them as well.
    std::vector<std::string> events() {
        std::vector<std::string> texts;
        for (const auto& call : java.callsWithCode(43)) texts.push_back(call.text);
        return texts;
    }
    // The only visible page layer (1 to 5), 0 when none or several are.
    static int visiblePage(P013* welcome) {
        // A page's own flag can be set while the layout around it is hidden, as page 1's is before
        // the intro, so the layout is asked first.
        if (welcome->introJson == nullptr || !welcome->introJson->isVisible()) return 0;
        int shown = 0;
        for (int page = 1; page <= 5; ++page) {
            char name[8];
            std::snprintf(name, sizeof name, "%03i", page);
            Node* layer = welcome->introJson->getSubLayer(name);
            if (layer != nullptr && layer->isVisible()) {
                // A second visible page makes the answer 0, so a test waiting for a page number
                // also waits until that page stands alone.
                if (shown != 0) return 0;
                shown = page;
            }
        }
        return shown;
    }
    // Taps play once it takes taps (3 s after the entrance) and waits for page 1.
    void startIntro(P013* welcome) {
        // The extra 0.1 s steps clear of the 3 s limit. introPage runs one ahead of the page on
        // screen: it is 2 while page 1 shows and 6 once the intro has ended. A failed ASSERT here
        // leaves only this helper, not the test that called it.
        stepFor(3.1f);
        tapNode(welcome->playButton);
        ASSERT_TRUE(stepUntil([&] { return welcome->introPage >= 2; }, 2.0f)) << "the intro never started";
    }
    // Also true for a key that has no entry at all. A test that must prove a sound was cut off has
    // to check separately that the entry exists.
    bool keyStopped(const char* key) {
        const ConParam* param = Common::sound.findConParam(key);
        return param == nullptr || param->state == ConParam::kStateDone;
    }

    PLoader* _savedMap = nullptr;
};

// ---- title screen ----

TEST_F(WelcomeTest, BuildsTheTitleIntroAndHiddenMapInTheirOrder) {
    P013* welcome = build();
    ASSERT_NE(welcome, nullptr);
    ASSERT_NE(StandInMap::s_last, nullptr);
    EXPECT_EQ(welcome->mainMap, StandInMap::s_last);
    EXPECT_EQ(welcome->mainMap->getParent(), welcome);
    EXPECT_EQ(welcome->mainMap->userData, nullptr);
    EXPECT_FALSE(welcome->mainMap->isVisible());
    ASSERT_NE(welcome->welcomeLayer, nullptr);
    // The three layers stack as title 10, intro 20, curtain 30, so the curtain can black out the
    // page change beneath it.
    EXPECT_EQ(welcome->welcomeLayer->getLocalZOrder(), 10);
    ASSERT_NE(welcome->introJson, nullptr);
    EXPECT_EQ(welcome->introJson->getLocalZOrder(), 20);
    EXPECT_FALSE(welcome->introJson->isVisible());
    ASSERT_NE(welcome->blackCurtain, nullptr);
    EXPECT_EQ(welcome->blackCurtain->getLocalZOrder(), 30);
    EXPECT_EQ(welcome->blackCurtain->getOpacity(), 0);
    ASSERT_NE(welcome->quennaModel, nullptr);
    ASSERT_NE(welcome->torviModel, nullptr);
    EXPECT_EQ(welcome->quennaModel->clickVoiceKey, "Common:076");
    EXPECT_EQ(welcome->torviModel->clickVoiceKey, "Common:080");
    EXPECT_EQ(welcome->starProgressBar, nullptr);
    ASSERT_NE(welcome->skipButton, nullptr);
    EXPECT_EQ(welcome->skipButton->getParent(), welcome->introJson);
    EXPECT_FALSE(welcome->skipButton->isEnabled());
    EXPECT_EQ(welcome->skipButton->getOpacity(), 0);
    EXPECT_EQ(visiblePage(welcome), 0);  // the intro layout is hidden
    for (const char* page : {"002", "003", "004"}) EXPECT_FALSE(welcome->introJson->getSubLayer(page)->isVisible());
    EXPECT_TRUE(welcome->introJson->getSubLayer("001")->isVisible());
}

TEST_F(WelcomeTest, PlayTakesTapsThreeSecondsAfterTheEntrance) {
    P013* welcome = build();
    ASSERT_NE(welcome->playButton, nullptr);
    ASSERT_NE(welcome->toolbar, nullptr);
    const Vec2 toolbarHome = welcome->toolbar->getSavedPosition();
    EXPECT_FLOAT_EQ(welcome->toolbar->getPositionY(), toolbarHome.y - 80);
    EXPECT_FLOAT_EQ(welcome->playButton->getScale(), 0);

    // Together with the next step this makes 2.1 s: by then the logo has reached its idle
    // animation and the toolbar has risen the 80 units to its saved position.
    stepFor(1.6f);
    KivSkeletonAnimation* logo = welcome->sceneJson->getSubSkeleton("logo");
    ASSERT_NE(logo, nullptr);
    stepFor(0.5f);
    EXPECT_STREQ(logo->getAnimationName(0), "aniIdle");
    EXPECT_FLOAT_EQ(welcome->toolbar->getPositionY(), toolbarHome.y);

    stepFor(0.5f);  // 2.6 s: still turning in
    tapNode(welcome->playButton);
    // The tap came too early: nothing may be counted, and the button must still become enabled
    // later.
    EXPECT_EQ(setting("start_animation_times"), 0);
    EXPECT_FALSE(welcome->playButton->isEnabled());

    stepFor(0.5f);
    EXPECT_TRUE(welcome->playButton->isEnabled());
    EXPECT_NEAR(welcome->playButton->getScale(), 1, 0.06);  // breathing
    tapNode(welcome->playButton);
    EXPECT_EQ(setting("start_animation_times"), 1);
    EXPECT_EQ(welcome->startAnimationTimes, 1);
    EXPECT_FALSE(welcome->playButton->isEnabled());
    tapNode(welcome->playButton);  // a second tap starts nothing
    EXPECT_EQ(setting("start_animation_times"), 1);
}

TEST_F(WelcomeTest, PlaySilencesTheCharacters) {
    P013* welcome = build();
    stepFor(3.1f);
    tapNode(welcome->playButton);
    EXPECT_TRUE(welcome->quennaModel->clickVoiceKey.empty());
    EXPECT_TRUE(welcome->quennaModel->autoVoiceKey.empty());
    EXPECT_TRUE(welcome->torviModel->clickVoiceKey.empty());
    EXPECT_TRUE(welcome->torviModel->autoVoiceKey.empty());
    // Both checks hold whether a voice was cut off or had not begun. The emptied keys above are
    // what show that no new one can be started from them.
    EXPECT_TRUE(keyStopped("Common:076"));
    EXPECT_TRUE(keyStopped("Common:080"));
}

// One row of bridge answers and the toolbar expected from them. The number 126 plays two parts in
// this test: a button tag in the sets, and the bridge code that asks for the channel.
struct ToolbarCase {
    const char* name;
    const char* store;
    const char* channel;
    const char* device;
    std::set<int> tags;
    Vec2 musicOffset;  // from (max x, min y) of the visible area
    bool moreButton;
};

TEST_F(WelcomeTest, ToolbarButtonsFollowStoreChannelAndScreen) {
    // Rows are chosen to tell store and channel apart. An empty store with channel AMAZON gives
    // the same buttons as Google Play, while store China_Telecom with channel GOOGLE_PLAY leaves
    // only 3102, so there the store outweighs the channel.
    const std::vector<ToolbarCase> cases = {
        {"google play", "GOOGLE_PLAY", "GOOGLE_PLAY", "Pixel", {126, 3102}, {-220, 25}, false},
        {"amazon channel", "", "AMAZON", "Pixel", {126, 3102}, {-220, 25}, false},
        {"oppo store and channel", "OPPO", "OPPO", "Pixel", {132, 133, 3102}, {-220, 25}, true},
        {"xiaomi store", "XIAOMI", "HUAWEI", "Pixel", {132, 133, 3102}, {-220, 25}, false},
        {"huawei store", "Huawei_InTouch", "HUAWEI", "Pixel", {132, 133, 3102}, {-220, 25}, false},
        {"telecom store", "China_Telecom", "GOOGLE_PLAY", "Pixel", {3102}, {-220, 25}, false},
        {"vivo on a small screen", "VIVO", "VIVO", "iPhone8", {126, 132, 133, 3102}, {-260, 20}, false},
    };
    for (const ToolbarCase& c : cases) {
        SCOPED_TRACE(c.name);
        // State kept from the row before is cleared before the new answers are set, and the
        // answers must be in place before build(), which picks the buttons.
        bridgetest::resetKivUtils();
        KivUtils::s_deviceType.clear();
        java.clearAnswers();
        java.setAnswer(78, c.store);
        java.setAnswer(126, c.channel);
        java.setAnswer(33, c.device);
        P013* welcome = build();
        ASSERT_NE(welcome->toolbar, nullptr);
        std::set<int> tags;
        // Comparing sets catches a missing button as well as a surplus one among these four tags.
        for (int tag : {126, 132, 133, 3102})
            if (welcome->toolbar->getButtonByTag(tag) != nullptr) tags.insert(tag);
        EXPECT_EQ(tags, c.tags);
        KivButton* music = welcome->toolbar->getButtonByTag(3102);
        ASSERT_NE(music, nullptr);
        const engine::Rect visible = welcome->visibleRect;
        // The offset counts from the right and bottom edges: with an area ending at x 1363 and
        // starting at y 0, {-220, 25} puts the button at (1143, 25).
        EXPECT_FLOAT_EQ(music->getPositionX(), visible.getMaxX() + c.musicOffset.x);
        EXPECT_FLOAT_EQ(music->getPositionY(), visible.getMinY() + c.musicOffset.y);
        EXPECT_EQ(music->getAnchorPoint(), Vec2(1, 0));
        if (KivButton* age = welcome->toolbar->getButtonByTag(133)) {
            EXPECT_EQ(age->getAnchorPoint(), Vec2(1, 1));
            EXPECT_FLOAT_EQ(age->getScale(), 0.55f);
        }
        EXPECT_EQ(welcome->moreButton != nullptr, c.moreButton);
        // The old scene has to leave before the next row builds another on the same parent.
        welcome->removeFromParent();
        stepFor(0.1f);
    }
}

TEST_F(WelcomeTest, MoreButtonSendsItsActionAndHidesOnPlay) {
    // Only the channel is answered here, and that is enough for the button to appear.
    java.setAnswer(126, "OPPO");
    P013* welcome = build();
    ASSERT_NE(welcome->moreButton, nullptr);
    EXPECT_EQ(welcome->moreButton->getLocalZOrder(), 999999);
    EXPECT_EQ(welcome->moreButton->getPosition(),
              Vec2(welcome->visibleRect.getMaxX() - 90, welcome->visibleRect.getMaxY() - 90));
    // Tapped without any step after build(): unlike play, this button does not wait for the
    // entrance.
    tapNode(welcome->moreButton);
    const auto sent = java.callsWithCode(7000);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, "");
    stepFor(3.1f);
    tapNode(welcome->playButton);
    EXPECT_FALSE(welcome->moreButton->isVisible());
}

TEST_F(WelcomeTest, PrivacyButtonOpensThePageOfTheLanguage) {
    // Only language 1 gets the separate link; 0 and 2 share the other. The expected text is the
    // link followed by "|||1".
    const std::vector<std::pair<int, std::string>> cases = {
        {1, std::string(P013::PRIVACY_LINK_CN) + "|||1"},
        {0, std::string(P013::PRIVACY_LINK) + "|||1"},
        {2, std::string(P013::PRIVACY_LINK) + "|||1"},
    };
    java.setAnswer(126, "HUAWEI");
    for (const auto& [language, expected] : cases) {
        SCOPED_TRACE(language);
        ConfigLanguageSetting::instance()->setCurLanguage(language);
        // Calls from the row before would otherwise add to the count, which must be exactly one.
        java.clearCalls();
        P013* welcome = build();
        stepFor(1.1f);  // the toolbar has slid up
        KivButton* privacy = welcome->toolbar->getButtonByTag(P013::PRIVACY_TAG);
        ASSERT_NE(privacy, nullptr);
        tapNode(privacy);
        const auto opened = java.callsWithCode(1);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].text, expected);
        welcome->removeFromParent();
        stepFor(0.1f);
    }
}

TEST_F(WelcomeTest, BackKeyLeavesForTheBridgeOnTheTitleAndForTheWelcomeSceneOnTheMap) {
    P013* welcome = build();
    stepFor(1.0f);
    keyRelease(engine::EventKeyboard::KeyCode::KEY_BACK);
    frame();
    EXPECT_EQ(java.callsWithCode(16).size(), 1u);
    EXPECT_FALSE(Loading::s_isLoading);

    startIntro(welcome);
    stepFor(2.0f);
    tapNode(welcome->skipButton);
    stepFor(1.5f);
    // The second key press means something only once the map has taken over, so this is a
    // precondition. StandInMap overrides no key handling, so what answers the key comes from its
    // base class.
    ASSERT_TRUE(welcome->mainMap->isEnabled());
    java.clearCalls();
    keyRelease(engine::EventKeyboard::KeyCode::KEY_BACK);
    stepFor(0.3f);
    EXPECT_TRUE(java.callsWithCode(16).empty());
    EXPECT_TRUE(Loading::s_isLoading);  // the map's back key: to the welcome scene
    // Gives the loading that was just started time to go through before TearDown resets its flag.
    stepFor(3.0f);
}

// ---- intro pages ----

struct PageCase {
    const char* name;
    int language;
    std::vector<float> seconds;  // pages 1 to 5
};

TEST_F(WelcomeTest, PagesChangeAfterTheirLanguagesDurations) {
    // Each language's pages add up to 28 s. With four page changes of 0.6 s and the last 0.3 s out
    // of black, the map appears 30.7 s after page 1.
    const std::vector<PageCase> cases = {
        {"chinese", 1, {7, 5, 5, 6, 5}},
        {"english", 0, {7, 6, 6, 4, 5}},
        {"german", 4, {7, 6, 6, 4, 5}},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigLanguageSetting::instance()->setCurLanguage(c.language);
        P013* welcome = build();
        stepFor(3.1f);
        tapNode(welcome->playButton);
        std::map<int, int64_t> shownAt;  // page -> frame it became the only one shown
        int64_t mapShownAt = -1;
        // 2400 frames are 40 s at 60 frames a second, which covers those 30.7 s and the short wait
        // before page 1. The loop ends early once the map shows.
        for (int i = 0; i < 40 * 60 && mapShownAt < 0; ++i) {
            const int page = visiblePage(welcome);
            // Only the first frame of each page is kept, since the page stays visible for many
            // more.
            if (page != 0 && shownAt.count(page) == 0) shownAt[page] = _frames;
            if (welcome->mainMap->isVisible()) mapShownAt = _frames;
            frame();
        }
        ASSERT_EQ(shownAt.size(), 5u);
        ASSERT_GE(mapShownAt, 0);
        // Each change waits the page's time, then 0.3 s to black (the next page shows) and 0.3 s back.
        for (int page = 1; page < 5; ++page)
            EXPECT_NEAR((shownAt[page + 1] - shownAt[page]) / 60.0, c.seconds[page - 1] + 0.6, 2.0 / 60)
                << "page " << page;
        // No fade to black precedes the map: page 5 appears at full black, clears in 0.3 s and
        // stays 5 s, so 5.3 s or 318 frames, give or take 2. For comparison, the Chinese page 1
        // takes 7 + 0.6 s, or 456 frames.
        EXPECT_NEAR((mapShownAt - shownAt[5]) / 60.0, 0.3 + c.seconds[4], 2.0 / 60);
        welcome->removeFromParent();
        stepFor(1.0f);
    }
}

TEST_F(WelcomeTest, PagesThreeAndFourPlayTheirAnimationsAndNarration) {
    P013* welcome = build();
    startIntro(welcome);
    Node* cloud = welcome->introJson->getSubNode("cloud_003");
    Node* star = welcome->introJson->getSubNode("star_004");
    ASSERT_NE(cloud, nullptr);
    ASSERT_NE(star, nullptr);
    // Taken while page 1 is up, so a different position on page 3 shows that the cloud was moved.
    const Vec2 cloudStart = cloud->getPosition();
    // Page 3 follows page 1 after 7.6 + 5.6 = 13.2 s in language 1, inside the 15 s limit.
    ASSERT_TRUE(stepUntil([&] { return visiblePage(welcome) == 3; }, 15.0f));
    stepFor(1.0f);
    EXPECT_NE(cloud->getPosition(), cloudStart);  // page 3 has no skeleton: "003cloud" runs
    EXPECT_NE(Common::sound.findConParam("Title:002"), nullptr);
    EXPECT_EQ(Common::sound.findConParam("Title:003"), nullptr) << "page 3 is not narrated";
    // Sampled on page 3 and compared twice: still the same when page 4 appears, then different
    // while it shows. That ties the star's animation to page 4 rather than to the start of the
    // intro.
    const float starRotation = star->getRotation();
    ASSERT_TRUE(stepUntil([&] { return visiblePage(welcome) == 4; }, 10.0f));
    EXPECT_EQ(star->getRotation(), starRotation);
    EXPECT_TRUE(stepUntil([&] { return star->getRotation() != starRotation; }, 5.0f));
    EXPECT_NE(Common::sound.findConParam("Title:003"), nullptr);
    KivSkeletonAnimation* spine = welcome->introJson->getSubSkeleton("TovSpine_4");
    ASSERT_NE(spine, nullptr);
    EXPECT_STREQ(spine->getAnimationName(0), "animation");
}

TEST_F(WelcomeTest, SkipTakesTapsFromItsFadeIn) {
    P013* welcome = build();
    stepFor(3.1f);
    tapNode(welcome->playButton);
    // These 2 s count from the play tap, where the skip button is not taking taps yet. Tests that
    // use startIntro() count their 2 s from page 1, which comes later, and there the tap works.
    stepFor(2.0f);
    tapNode(welcome->skipButton);
    EXPECT_EQ(setting("skip_times"), 0);
    // A skip that got through would have set introPage to 6.
    EXPECT_LE(welcome->introPage, 5);
    stepFor(0.8f);
    EXPECT_TRUE(welcome->skipButton->isEnabled());
    EXPECT_EQ(welcome->skipButton->getOpacity(), 255);
}

// ---- end of the intro ----

TEST_F(WelcomeTest, IntroRunOutHandsOverWithoutASkip) {
    engine::UserDefault::getInstance()->setBoolForKey("isFirstPlay", false);
    java.setAnswer(78, "XIAOMI");
    P013* welcome = build();
    startIntro(welcome);
    KivLayer* title = welcome->welcomeLayer;
    // The hand-over removes the title layer and clears the scene's pointer to it, so the test's
    // own reference is needed to look at its parent.
    title->retain();
    // The intro needs about 30.7 s from page 1, so 35 s leaves room without hiding a long delay.
    ASSERT_TRUE(stepUntil([&] { return welcome->mainMap->isVisible(); }, 35.0f));

    EXPECT_EQ(welcome->introPage, 6);
    EXPECT_EQ(welcome->blackCurtain->getOpacity(), 0);  // already clear
    EXPECT_FALSE(welcome->mainMap->isEnabled());
    EXPECT_EQ(title->getParent(), nullptr);
    EXPECT_EQ(welcome->welcomeLayer, nullptr);
    EXPECT_EQ(welcome->introJson, nullptr);
    EXPECT_EQ(welcome->topButtonLayer, nullptr);
    title->release();
    EXPECT_EQ(setting("skip_times"), 0);
    // The sound under this key belongs to the skip: the play tap alone leaves no entry, and the
    // test that skips finds one.
    EXPECT_EQ(Common::sound.findConParam("Common:button"), nullptr);
    // The text holds skips, then starts. One intro watched to its end gives 0/1; one that is
    // skipped gives 1/1.
    EXPECT_EQ(events(), std::vector<std::string>{"animation,0/1"});

    // The map is visible now but must not take input yet. It is still disabled after 0.45 s and
    // enabled by 0.55 s, and the global flag changes with it.
    stepFor(0.45f);
    EXPECT_FALSE(welcome->mainMap->isEnabled());
    EXPECT_FALSE(g_isHomepageToMain);
    stepFor(0.1f);
    EXPECT_TRUE(welcome->mainMap->isEnabled());
    EXPECT_TRUE(g_isHomepageToMain);
    EXPECT_NE(welcome->getChildByName("particles/begin.plist"), nullptr);
    EXPECT_NE(welcome->getChildByName("particles/wingchange002.plist"), nullptr);
    // Sent here with XIAOMI as the store and no skip; the following test, with GOOGLE_PLAY and a
    // skip, expects no such call.
    EXPECT_EQ(java.callsWithCode(31).size(), 1u);  // the play-button interstitial
}

TEST_F(WelcomeTest, SkipDuringAPageChangeFinishesTheFadeThenHandsOver) {
    java.setAnswer(78, "GOOGLE_PLAY");
    P013* welcome = build();
    startIntro(welcome);
    // An opacity above 100 of 255 means the curtain is partly drawn, so the tap lands in the
    // middle of a page change.
    ASSERT_TRUE(stepUntil([&] { return welcome->blackCurtain->getOpacity() > 100; }, 10.0f));
    tapNode(welcome->skipButton);

    EXPECT_EQ(welcome->introPage, 6);
    EXPECT_EQ(setting("skip_times"), 1);
    EXPECT_NE(Common::sound.findConParam("Common:button"), nullptr);
    // keyStopped() would accept a narration that had not begun, so this first proves that page 1's
    // did. The other two keys may well have no entry.
    ASSERT_NE(Common::sound.findConParam("Title:001"), nullptr) << "page 1 told nothing";
    for (const char* key : {"Title:001", "Title:002", "Title:003"}) EXPECT_TRUE(keyStopped(key)) << key;
    EXPECT_EQ(events(), std::vector<std::string>{"animation,1/1"});
    EXPECT_FALSE(welcome->skipButton->isEnabled());
    EXPECT_FALSE(welcome->mainMap->isVisible());

    // A fade to black takes 0.3 s in all, so its remainder fits into 0.4 s. The map must appear at
    // full black, whereas after a run-out the curtain is already clear.
    ASSERT_TRUE(stepUntil([&] { return welcome->mainMap->isVisible(); }, 0.4f));
    EXPECT_EQ(welcome->blackCurtain->getOpacity(), 255);
    EXPECT_FALSE(welcome->mainMap->isEnabled());
    // On this path the map becomes enabled between 0.35 and 0.45 s after it appears, sooner than
    // after a run-out.
    stepFor(0.35f);
    EXPECT_FALSE(welcome->mainMap->isEnabled());
    stepFor(0.1f);
    EXPECT_TRUE(welcome->mainMap->isEnabled());
    EXPECT_TRUE(g_isHomepageToMain);
    EXPECT_EQ(welcome->blackCurtain->getOpacity(), 0);
    EXPECT_EQ(welcome->introPage, 6);  // the dropped page change never ran
    EXPECT_EQ(visiblePage(welcome), 0);
    EXPECT_TRUE(java.callsWithCode(31).empty());
}

TEST_F(WelcomeTest, SkipCountsAddUpAcrossIntros) {
    // Each round builds a new scene, so only the stored settings can carry the counts over. The
    // second round must therefore report "animation,2/2".
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        java.clearCalls();
        P013* welcome = build();
        startIntro(welcome);
        stepFor(2.0f);
        tapNode(welcome->skipButton);
        const std::string expected = "animation," + std::to_string(round) + "/" + std::to_string(round);
        EXPECT_EQ(events(), std::vector<std::string>{expected});
        // The hand-over finishes before the scene is removed, so nothing of it reaches into the
        // next round.
        stepFor(1.0f);
        welcome->removeFromParent();
        stepFor(0.1f);
    }
    EXPECT_EQ(setting("skip_times"), 2);
    EXPECT_EQ(setting("start_animation_times"), 2);
}

// ---- what goes missing or away ----

TEST_F(WelcomeTest, MissingTitleNodesAreLoggedAndSkipped) {
    // A layout with nothing but the play button, the one node the scene cannot be made without. It
    // has to be written before build() reads it.
    writeFile(P013::WELCOME_LAYOUT, R"({"Content": {"Content": {"ObjectData": {"Name": "root",
        "ctype": "GameLayerObjectData", "Size": {"X": 1363, "Y": 768}, "Children": [
        {"ctype": "SpriteObjectData", "Name": "play", "FileData": {"Path": "button/home.png"}}]}}}})");
    P013* welcome = build();
    ASSERT_NE(welcome, nullptr);
    // Runs past the whole entrance, so that the animations too meet the absent nodes.
    stepFor(3.5f);
    EXPECT_NE(welcome->playButton, nullptr);
    EXPECT_EQ(welcome->quennaModel, nullptr);
    for (const char* name : {"logo", "model", "torvi"})
        EXPECT_TRUE(engine::Log::capturedContains(std::string("P013::initWelcomeScene: ") + name)) << name;
}

// Without its play button (or its layout) nothing leads on from the welcome scene: it is not made.
TEST_F(WelcomeTest, WithoutThePlayButtonTheWelcomeSceneIsNotMade) {
    // Two ways to fail with the same message: text that does not parse, and a proper layout
    // without children.
    for (const char* layout : {"not a layout", R"({"Content": {"Content": {"ObjectData": {"Name": "root",
        "ctype": "GameLayerObjectData", "Size": {"X": 1363, "Y": 768}, "Children": []}}}})"}) {
        writeFile(P013::WELCOME_LAYOUT, layout);
        engine::FileUtils::getInstance()->purgeCachedEntries();
        // Without this the message logged for the first layout would satisfy the check for the
        // second.
        engine::Log::clearCaptured();
        EXPECT_EQ(P013::createSceneNode(nullptr), nullptr) << layout;
        EXPECT_TRUE(engine::Log::capturedContains(std::string("F/P013: the welcome scene's layout ") +
                                                  P013::WELCOME_LAYOUT + " cannot be read or has no play button"))
            << layout;
    }
}

TEST_F(WelcomeTest, WithoutTheIntroLayoutTheMapStillTakesOver) {
    writeFile(P013::INTRO_LAYOUT, "not a layout");
    P013* welcome = build();
    EXPECT_EQ(welcome->introJson, nullptr);
    ASSERT_NE(welcome->skipButton, nullptr);
    stepFor(3.1f);
    tapNode(welcome->playButton);
    // Visible and enabled are asked for together because the map shows a moment before it takes
    // input. The 40 s allow for an intro that runs its full time even with no pages to show.
    ASSERT_TRUE(stepUntil([&] { return welcome->mainMap->isEnabled() && welcome->mainMap->isVisible(); }, 40.0f));
    EXPECT_TRUE(g_isHomepageToMain);
}

TEST_F(WelcomeTest, WithoutARegisteredMapTheIntroStillEnds) {
    // Undoes what SetUp registered. TearDown copes with the gap: it writes the former entry back
    // or erases a number that is already absent.
    PLoader::s_loaderMap->erase(GAME_P014);
    P013* welcome = build();
    EXPECT_EQ(welcome->mainMap, nullptr);
    startIntro(welcome);
    stepFor(2.0f);
    tapNode(welcome->skipButton);
    stepFor(1.0f);
    // With no map to look at, the end of the intro is read from the removed title layer and the
    // global flag.
    EXPECT_EQ(welcome->welcomeLayer, nullptr);
    EXPECT_TRUE(g_isHomepageToMain);
}

TEST_F(WelcomeTest, SceneLeftDuringTheHandOverRevealsNothing) {
    P013* welcome = build();
    startIntro(welcome);
    stepFor(2.0f);
    tapNode(welcome->skipButton);
    // Stops in the gap between the map appearing and becoming enabled, while the last step of the
    // hand-over is still pending.
    ASSERT_TRUE(stepUntil([&] { return welcome->mainMap->isVisible(); }, 0.5f));
    welcome->removeFromParent();  // the scene goes before the delayed hand-over
    stepFor(1.0f);
    // The scene may be gone by now, so the test reads only the global flag, which that pending
    // step would have set.
    EXPECT_FALSE(g_isHomepageToMain);
}

TEST_F(WelcomeTest, SceneLeftAfterTheHandOverGoesCleanly) {
    P013* welcome = build();
    startIntro(welcome);
    stepFor(2.0f);
    tapNode(welcome->skipButton);
    stepFor(1.0f);
    ASSERT_TRUE(welcome->mainMap->isEnabled());
    welcome->retain();
    welcome->removeFromParent();
    stepFor(0.1f);
    // A count of 1 means only the test's own reference is left; an action or delayed call still
    // holding the scene would raise it. The release() below is then the one that destroys it.
    EXPECT_EQ(welcome->getReferenceCount(), 1u);
    welcome->release();  // the scene base's destructor runs over what the hand-over removed
    stepFor(0.1f);
}

TEST_F(WelcomeTest, PreloadQueuesBothLayouts) {
    KivLayerJsonPreload* preload = KivLayerJsonPreload::getInstance();
    // Preloads left from elsewhere would send notifications of their own and spoil the counts, so
    // the queue has to be empty at the start.
    ASSERT_EQ(preload->getTaskCount(), 0u) << "an earlier test left preloads behind";
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    int started = 0;
    int completed = 0;
    auto* onStart = events->addCustomEventListener("AsyncPreloadStartNotification",
                                                   [&](engine::EventCustom*) { ++started; });
    auto* onComplete = events->addCustomEventListener("AsyncPreloadCompleteNotification",
                                                      [&](engine::EventCustom*) { ++completed; });
    P013::asyncLoadSceneResource();
    // No frame has run since the call, so both start notifications must be sent from within it.
    // Completion needs the loop below.
    EXPECT_EQ(started, 2);
    for (int i = 0; i < 60000 && preload->getTaskCount() != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        frame();
    }
    EXPECT_EQ(preload->getTaskCount(), 0u);
    EXPECT_EQ(completed, 2);
    // The listeners capture local counters by reference and the dispatcher outlives this test, so
    // they must be removed before it returns. The checks after they are added are EXPECTs, which
    // do not return early.
    events->removeEventListener(onStart);
    events->removeEventListener(onComplete);
}

#ifdef WELCOME_TEST_WITH_MAIN_MAP
// The map the game registers: it waits through the title and the intro and starts its
// arrival only when the welcome scene hands over.
TEST_F(WelcomeTest, TheRegisteredMapStartsItsArrivalAtTheHandOver) {
    // SetUp replaced the game's own loader with the plain map, so the saved one is put back before
    // build() asks for it. Without a saved entry or a P014 behind it, the test is skipped, not
    // failed.
    if (_savedMap == nullptr) GTEST_SKIP() << "no main map registered";
    (*PLoader::s_loaderMap)[GAME_P014] = _savedMap;
    P013* welcome = build();
    auto* map = dynamic_cast<P014*>(welcome->mainMap);
    if (map == nullptr) GTEST_SKIP() << "the registered main map is not P014";
    EXPECT_TRUE(P014::s_initFromWelcome);
    ASSERT_NE(map->popupMenu, nullptr);
    // The saved position is where the menu ends up. Being away from it after 2 s of intro shows
    // that the arrival has not taken place, and reaching it within 3 s of the skip shows that the
    // hand-over started it.
    const Vec2 menuHome = map->popupMenu->getSavedPosition();
    startIntro(welcome);
    stepFor(2.0f);
    EXPECT_NE(map->popupMenu->getPosition(), menuHome);  // no arrival on the welcome transition
    tapNode(welcome->skipButton);
    EXPECT_TRUE(stepUntil([&] { return map->popupMenu->getPosition() == menuHome; }, 3.0f))
        << "the map's arrival never started";
}
#endif

}  // namespace
