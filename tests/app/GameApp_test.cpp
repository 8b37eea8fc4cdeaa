/*
 * Runs the app object through launch, background, return and the handover from the splash, against
 * a recorder that stands in for the Java part. The recorder supplies prepared answers, and the
 * tests check its calls by code, text, number and order. Time has two parts: stepFrames runs
 * frames, Clock::advance moves the wall clock, the frames helper does both, and awayFor moves just
 * the clock while the app is in the background. Much of the state is global, so the fixture resets
 * it before and after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/PBase.h"
#include "app/Splash.h"
#include "app/P013.h"
#include "config/CommonTemplate.h"
#include "config/ConfigDataTemplate.h"
#include "config/ConfigLanguageSetting.h"
#include "config/tables/SoundTemplate.h"
#include "engine/2d/Scene.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "framework/bridge/TovModalDialog.h"
#include "tests/engine/platform/LeftoverTemporaries.h"
#include "tests/engine/platform/ScratchFolder.h"
#include "tests/framework/bridge/BridgeTestSupport.h"

using engine::Director;
using host::RecordingJavaPart;

namespace {

// These codes are compared with the code of each recorded Java call. kStoreName and
// kTemporaryFolder also select the requests for which a test prepares an answer.
constexpr int kStoreName = 78;
constexpr int kNativeVersion = 136;
constexpr int kMoreGameEvents = 89;
constexpr int kMoreGameData = 21;
constexpr int kRatingCheck = 22;
constexpr int kInterstitial = 31;
constexpr int kAlbumFolder = 5;
constexpr int kTemporaryFolder = 40;

class GameAppTest : public bridgetest::BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        // The launch puts a language folder at the front of the search paths, so the old list is
        // kept here and restored in TearDown.
        _searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        // The splash hands over to the game's own welcome scene.
        ASSERT_FALSE(generatedPack("assets/recipes", false).empty());
        resetGlobals();
        ConfigLanguageSetting::release();
        Common::sound.clearAllExcept(std::vector<std::string>{});
    }
    void TearDown() override {
        // Deleting null does nothing, so this also works when SetUp stopped early or nothing was
        // launched.
        delete _app;
        _app = nullptr;
        Common::sound.clearAllExcept(std::vector<std::string>{});
        ConfigLanguageSetting::release();
        engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
        resetGlobals();
        BridgeTest::TearDown();
    }
    // These values are static or global and would carry over from one launch to the next. The
    // scale factors return to 1 because the launch computes them from the visible size.
    static void resetGlobals() {
        KivUtils::s_platformStoreName.clear();
        KivUtils::s_adsDisabled = false;
        KivUtils::s_interstitialCallCount = 0;
        TO_SCALE_WIDTH = 1.0f;
        TO_SCALE_HEIGHT = 1.0f;
        g_isGameInBackGround = false;
        g_is5StarsRate = false;
    }

    // The store name has to be answered before the app starts, since it decides about ads, timers
    // and interstitials. A test that launches again must delete the earlier app itself, because
    // _app is simply overwritten.
    GameApp& launch(const std::string& store) {
        java.setAnswer(kStoreName, store);
        _app = new GameApp();
        EXPECT_TRUE(_app->applicationDidFinishLaunching());
        return *_app;
    }
    // Frames on the stepped clock: the wall clock moves on with each frame.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The integer division gives 16 ms, and every third frame gets one more, so three
            // frames take 17 + 16 + 16 = 49 ms, close to 60 frames a second.
            engine::Clock::advance(1000 / 60 + (i % 3 == 0 ? 1 : 0));
            stepFrames(1);
        }
    }
    // The index of the first request of `code`, or -1.
    int indexOf(int code) const {
        const auto& calls = java.calls();
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].code == code) return static_cast<int>(i);
        return -1;
    }
    // Away for `ms` of wall-clock time, then back.
    void awayFor(int64_t ms) {
        // No frames run in between, so the time away is exactly ms and limits can be tested to the
        // millisecond.
        _app->applicationDidEnterBackground();
        engine::Clock::advance(ms);
        _app->applicationWillEnterForeground();
    }

    GameApp* _app = nullptr;
    std::vector<std::string> _searchPaths;
};

TEST_F(GameAppTest, LaunchStepsInOrder) {
    engine::Log::clearCaptured();
    launch("China_Telecom");

    const int store = indexOf(kStoreName);
    const int version = indexOf(kNativeVersion);
    const int events = indexOf(kMoreGameEvents);
    ASSERT_GE(store, 0);
    ASSERT_GE(version, 0);
    ASSERT_GE(events, 0);
    // The recorder keeps calls in the order they were made, so comparing the indexes proves the
    // order of the launch steps.
    EXPECT_LT(store, version);
    EXPECT_LT(version, events);
    EXPECT_EQ(java.calls()[version].text, "2");
    EXPECT_TRUE(KivUtils::isAdsDisabled());

    EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguage(), 1);
    const std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
    ASSERT_FALSE(paths.empty());
    const std::string first = paths.front();
    // Only the end of the path is compared, because the part before it depends on where the assets
    // lie.
    EXPECT_EQ(first.substr(first.size() - std::string("zh-cn/").size()), "zh-cn/") << first;

    const auto* rows = ConfigDataTemplate<SoundTemplate>::Lis("Common");
    ASSERT_FALSE(rows->empty());
    // Every row of the "Common" sound table must already be loaded into the controller when the
    // launch returns.
    for (const SoundTemplate* row : *rows) EXPECT_NE(Common::sound.findConParam(row->key), nullptr) << row->key;

    EXPECT_TRUE(KivUtils::s_started);
    EXPECT_TRUE(engine::Log::capturedContains("applicationDidFinishLaunching: -- APP TARGET Google --"));

    const engine::Size visible = Director::getInstance()->getVisibleSize();
    EXPECT_FLOAT_EQ(TO_SCALE_WIDTH, visible.width / 1363.0f);
    EXPECT_FLOAT_EQ(TO_SCALE_HEIGHT, visible.height / 768.0f);

    // The splash is looked for after one frame, when the scene set by the launch is running.
    stepFrames(1);
    engine::Scene* running = Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    ASSERT_EQ(running->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<Splash*>(running->getChildren().at(0)), nullptr);
}

TEST_F(GameAppTest, AdsStayOnForOtherStores) {
    // The store name is compared exactly: "china_telecom" in lower case does not switch ads off,
    // while "China_Telecom" in the test above does.
    for (const char* store : {"", "GOOGLE_PLAY", "china_telecom"}) {
        SCOPED_TRACE(store);
        resetGlobals();
        // Frees the app of the previous round before launch overwrites the pointer; in the first
        // round it is null.
        delete _app;
        launch(store);
        EXPECT_FALSE(KivUtils::isAdsDisabled());
    }
}

// Both timers send the more-games data and the rating check 2 s after they start;
// the rating check's null title reaches the Java part as an empty field.
TEST_F(GameAppTest, StartTimerTalksToJavaTwoSecondsLater) {
    launch("GOOGLE_PLAY");
    // At 60 frames a second, 110 frames are about 1.8 s and the 20 that follow bring it to about
    // 2.2 s, so the two checks lie on either side of the 2 s timer.
    stepFrames(110);
    EXPECT_EQ(java.countOf(kMoreGameData), 0u);
    stepFrames(20);
    ASSERT_EQ(java.countOf(kMoreGameData), 1u);
    ASSERT_EQ(java.countOf(kRatingCheck), 1u);
    const std::string link = "market://details?id=" + KivUtils::getFullPackageName(GameApp::BASE_PACKAGE_ID);
    EXPECT_EQ(java.callsWithCode(kRatingCheck)[0].text, ",," + link + ",0");
    const CommonTemplate* id = ConfigDataTemplate<CommonTemplate>::find("Google:THIS_APP_ID");
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(java.callsWithCode(kMoreGameData)[0].text, ",1," + id->Value);
}

TEST_F(GameAppTest, HuaweiInTouchTimersSendNothing) {
    launch("Huawei_InTouch");
    stepFrames(150);
    // 90000 ms is long enough to count as a resume, so this test covers the resume timer as well
    // as the start timer. Each gets 150 frames, about 2.5 s, in which it could fire.
    awayFor(90000);
    stepFrames(150);
    EXPECT_EQ(java.countOf(kMoreGameData), 0u);
    EXPECT_EQ(java.countOf(kRatingCheck), 0u);
}

TEST_F(GameAppTest, BackgroundAndForeground) {
    launch("GOOGLE_PLAY");
    stepFrames(150);
    java.clearCalls();

    _app->applicationDidEnterBackground();
    EXPECT_TRUE(g_isGameInBackGround);
    // Exact equality holds because the clock moves only when the test advances it.
    EXPECT_EQ(_app->getBackgroundTimeMs(), engine::Clock::nowMs());
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    engine::Clock::advance(1000);
    _app->applicationWillEnterForeground();
    EXPECT_FALSE(g_isGameInBackGround);
    EXPECT_TRUE(Director::getInstance()->isAnimating());
}

// Only a stay of 90 s or more is a resume: the interstitial on GOOGLE_PLAY and the
// resume timer; a shorter one writes the log line.
TEST_F(GameAppTest, ResumeNeedsNinetySecondsAway) {
    struct Case {
        int64_t awayMs;
        bool resume;
    };
    launch("GOOGLE_PLAY");
    // Lets the start timer fire before the calls are cleared; otherwise its more-games data would
    // be counted as the work of a resume.
    stepFrames(150);
    for (const Case& c : {Case{89999, false}, Case{90000, true}, Case{1000, false}, Case{200000, true}}) {
        SCOPED_TRACE(c.awayMs);
        java.clearCalls();
        engine::Log::clearCaptured();
        awayFor(c.awayMs);
        EXPECT_EQ(engine::Log::capturedContains("applicationWillEnterForeground: session resume less than: 90000"),
                  !c.resume);
        // The interstitial is requested during the return itself, before any frame runs, while the
        // more-games data needs the frames stepped next.
        EXPECT_EQ(java.countOf(kInterstitial), c.resume ? 1u : 0u);
        stepFrames(130);
        EXPECT_EQ(java.countOf(kMoreGameData), c.resume ? 1u : 0u);
    }
}

TEST_F(GameAppTest, NoResumeInterstitialOffGooglePlay) {
    launch("Amazon");
    stepFrames(150);
    java.clearCalls();
    awayFor(90000);
    EXPECT_EQ(java.countOf(kInterstitial), 0u);
    stepFrames(130);
    // Only the interstitial depends on the store here: the resume timer still sends its data.
    EXPECT_EQ(java.countOf(kMoreGameData), 1u);
}

TEST_F(GameAppTest, RateClosedEventAfterFiveSecondsAway) {
    launch("GOOGLE_PLAY");
    int seen = 0;
    Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        GameApp::RATE_CLOSED_EVENT, [&seen](engine::EventCustom*) { ++seen; });
    struct Case {
        int64_t awayMs;
        bool rate;
        int events;
    };
    // 5000 ms is the first length that sends the event. The last case shows that a long stay alone
    // is not enough without the rate flag.
    for (const Case& c : {Case{4999, true, 0}, Case{5000, true, 1}, Case{100000, false, 0}}) {
        SCOPED_TRACE(c.awayMs);
        seen = 0;
        g_is5StarsRate = c.rate;
        awayFor(c.awayMs);
        EXPECT_EQ(seen, c.events);
        // The return clears the flag in every case, even at 4999 ms, where no event is sent. A
        // later, longer stay therefore cannot send it belatedly.
        EXPECT_FALSE(g_is5StarsRate);
    }
}

// A played key shows as a record of the sound controller (emptied after the launch).
TEST_F(GameAppTest, MoreGameEventPlaysOnlyTheThreeTexts) {
    launch("GOOGLE_PLAY");
    engine::EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    struct Case {
        const char* text;  // null: no user data
        const char* key;   // null: nothing plays
    };
    for (const Case& c : {Case{"show", "Common:popup"}, Case{"close", "Common:close"},
                          Case{"selected", "Common:button"}, Case{"Show", nullptr}, Case{"hide", nullptr},
                          Case{"", nullptr}, Case{nullptr, nullptr}}) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        Common::sound.clearAllExcept(std::vector<std::string>{});
        // The event takes a pointer to writable characters, so the text is copied into a string
        // that lives through the dispatch. For "" the pointer leads to the terminator, which keeps
        // that case distinct from null user data.
        std::string copy(c.text ? c.text : "");
        events->dispatchCustomEvent(GameApp::MORE_GAME_EVENT, c.text ? &copy[0] : nullptr);
        if (c.key) {
            EXPECT_NE(Common::sound.findConParam(c.key), nullptr);
            // Exactly one record means that the text started its own sound and no other.
            EXPECT_EQ(Common::sound.getParams().size(), 1u);
        } else {
            EXPECT_TRUE(Common::sound.getParams().empty());
        }
    }
}

// Writes cut short by a kill leave their temporaries in every folder the game writes: the
// launch removes those whose writer is gone, in the writable folder and below it, and in
// the Java part's temporary folder beside it. It does not ask for the album's folder.
TEST_F(GameAppTest, TheLaunchRemovesTheTemporariesOfGoneWritersWhereverTheGameWrites) {
    namespace fs = std::filesystem;
    // Stands in for a temporary folder outside the writable one, so it is cleaned only if the
    // launch asks the Java part for it.
    testsupport::ScratchFolder device;
    const std::string cache = device.path() + "cache/";
    java.setAnswer(kTemporaryFolder, cache);
    const std::string writable = engine::FileUtils::getInstance()->getWritablePath();
    // Leftovers that carry the id of a living process must stay. The child provides such an id,
    // and endedProcessId one whose process is gone.
    testsupport::RunningChild running;
    ASSERT_GT(running.pid(), 0);
    const pid_t gone = testsupport::endedProcessId();
    ASSERT_GT(gone, 0);
    const std::vector<testsupport::LeftoverName> names = testsupport::leftoverNames(gone, running.pid());
    const std::string folders[] = {writable, writable + "tmp/", writable + "album/" + PBase::ALBUM_FOLDER_NAME + "/",
                                   cache};
    for (const std::string& folder : folders) {
        fs::create_directories(folder);
        for (const auto& n : names) std::ofstream(folder + n.name) << "partial";
    }

    launch("GOOGLE_PLAY");
    for (const std::string& folder : folders) {
        // Checks both directions: a name marked as removed must be gone, and every other must
        // still be there.
        for (const auto& n : names) EXPECT_EQ(fs::exists(folder + n.name), !n.removed) << folder << n.name;
    }
    EXPECT_EQ(java.countOf(kAlbumFolder), 0u);
}

// ---- splash ----

class SplashTest : public GameAppTest {
protected:
    // Requires exactly one child, so a scene with something added beside the splash does not
    // count. Before the first frame there may be no running scene, hence the null check.
    static bool showsSplash() {
        engine::Scene* s = Director::getInstance()->getRunningScene();
        return s && s->getChildrenCount() == 1 && dynamic_cast<Splash*>(s->getChildren().at(0));
    }
    static bool showsWelcome() {
        engine::Scene* s = Director::getInstance()->getRunningScene();
        return s && s->getChildrenCount() == 1 && dynamic_cast<P013*>(s->getChildren().at(0));
    }
};

TEST_F(SplashTest, NextSceneNoEarlierThan3000ms) {
    launch("GOOGLE_PLAY");
    const int64_t t0 = engine::Clock::nowMs();
    frames(2);
    EXPECT_TRUE(showsSplash());
    while (engine::Clock::nowMs() - t0 < Splash::MIN_SHOW_MS - 40) frames(1);
    // The loop stops at the first frame that leaves 40 ms or less. A frame lasts at most 17 ms, so
    // more than 23 ms remain and the splash must still be showing.
    EXPECT_TRUE(showsSplash());
    EXPECT_EQ(java.countOf(Splash::SPLASH_DONE_ACTION), 0u);
    // Ten frames move the clock by 164 ms, well beyond what was left of the minimum time.
    frames(10);
    EXPECT_TRUE(showsWelcome());
    ASSERT_EQ(java.countOf(Splash::SPLASH_DONE_ACTION), 1u);
    EXPECT_EQ(java.callsWithCode(Splash::SPLASH_DONE_ACTION)[0].text, "");
}

// A damaged welcome layout: nothing to play from, the game ends saying which file.
TEST_F(SplashTest, WithoutTheWelcomeSceneTheGameEndsNamingItsLayout) {
    // Adds the writable folder ahead of the other search paths, so the damaged layout written
    // there is found before the real one.
    engine::FileUtils::getInstance()->addSearchPath(writablePath(), true);
    engine::FileUtils::getInstance()->createDirectory(writablePath() + "game/json");
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile("not a layout",
                                                                   writablePath() + P013::WELCOME_LAYOUT));
    // Drops lookups made earlier, which could still lead to the intact layout.
    engine::FileUtils::getInstance()->purgeCachedEntries();
    launch("GOOGLE_PLAY");
    frames(10);
    EXPECT_TRUE(engine::Log::capturedContains(std::string("the welcome scene's layout ") + P013::WELCOME_LAYOUT));
    EXPECT_TRUE(engine::Log::capturedContains("no welcome scene: the game cannot go on"));
    EXPECT_EQ(Director::getInstance()->getEndStatus(), 1);
}

TEST_F(SplashTest, SlowFirstFramesHandOverAtOnce) {
    launch("GOOGLE_PLAY");
    // The clock passes the 3000 ms minimum before the first frame, as on a slow start, so the
    // splash has no time left to wait.
    engine::Clock::advance(3500);
    stepFrames(2);  // the splash enters, then builds the next scene and asks for it at once
    EXPECT_EQ(java.countOf(Splash::SPLASH_DONE_ACTION), 1u);
    // The scene asked for in the frame before is in place after one more.
    stepFrames(1);
    EXPECT_TRUE(showsWelcome());
}

}  // namespace
