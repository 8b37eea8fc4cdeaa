#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Mp3Fixture.h"
#include "app/Common.h"
#include "app/Loading.h"
#include "app/PBase.h"
#include "app/PLoader.h"
#include "engine/2d/Label.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/2d/TransitionScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AsyncLockstep.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/TextureCache.h"
#include "framework/bridge/TovToolbar.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "tests/app/AppTestSupport.h"

using engine::Director;
using engine::Node;

namespace {

// What the test scenes saw.
struct SceneLog {
    // Counts creations, so a test can tell a target made twice from one made once.
    int created = 0;
    int64_t createdAtMs = 0;
    int64_t shownAtMs = 0;  // when the fade to it began
    void* userData = nullptr;
    // A plain pointer without a retain: it doesn't keep the scene alive, so it is of use only
    // while the scene graph or the loading layer holds the node.
    Node* node = nullptr;
};

// A small scene registered the way every scene's source file registers itself; its
// preload runs `s_preload` when set.
template <int N>
class TestScene : public Node {
public:
    // A set s_fail returns before the log is touched, so a failed creation leaves created at 0 and
    // node null.
    static Node* createSceneNode(void* userData) {
        if (s_fail) return nullptr;
        auto* scene = new TestScene();
        // The caller gets no reference of its own and must retain the node, or add it to a parent,
        // before the autorelease pool drains.
        scene->autorelease();
        ++s_log.created;
        s_log.createdAtMs = engine::Clock::nowMs();
        s_log.userData = userData;
        s_log.node = scene;
        return scene;
    }
    // The check is needed because calling an empty std::function throws std::bad_function_call.
    static void asyncLoadSceneResource() {
        if (s_preload) s_preload();
    }
    void onEnter() override {
        Node::onEnter();
        // Zero means not shown yet, so only the first entry of the node made last is stamped; a
        // later onEnter can't move the time.
        if (s_log.node == this && s_log.shownAtMs == 0) s_log.shownAtMs = engine::Clock::nowMs();
    }
    // Each game number instantiates its own class and so gets its own log, preload hook and
    // failure switch.
    static SceneLog s_log;
    static std::function<void()> s_preload;
    static bool s_fail;  // the creation fails
};
template <int N>
SceneLog TestScene<N>::s_log;
template <int N>
bool TestScene<N>::s_fail = false;
template <int N>
std::function<void()> TestScene<N>::s_preload;

using Room = TestScene<GAME_P003>;
using PreloadRoom = TestScene<GAME_P004>;
using Welcome = TestScene<GAME_P013>;
using MainMap = TestScene<GAME_P014>;
using Meal = TestScene<GAME_COMMON_EAT>;

// A scene whose creation fails.
Node* createNothing(void*) { return nullptr; }


// A minimal layout with one moving node. ActionTag 5 ties the timeline to the spinner, which goes
// from x 0 to x 60 over frames 0 to 60, the same range that aniLoading names.
constexpr const char* kLayout = R"({"Content": {"Content": {
    "Animation": {"Duration": 60, "Speed": 1, "Timelines": [{"ActionTag": 5, "Property": "Position", "Frames": [
        {"FrameIndex": 0, "X": 0, "Y": 0}, {"FrameIndex": 60, "X": 60, "Y": 0}]}]},
    "AnimationList": [{"Name": "aniLoading", "StartIndex": 0, "EndIndex": 60}],
    "ObjectData": {"Name": "root", "ctype": "GameLayerObjectData", "Size": {"X": 1363, "Y": 768}, "Children": [
        {"ctype": "SingleNodeObjectData", "Name": "spinner", "ActionTag": 5}]}}}})";

// Puts the logs back to nothing made and nothing shown, and drops the preload hook. A test that
// needs a hook must therefore set it after this call. s_fail is not touched here; the test that
// sets it also sets it back.
void resetLogs() {
    Room::s_log = {};
    PreloadRoom::s_log = {};
    Welcome::s_log = {};
    MainMap::s_log = {};
    Meal::s_log = {};
    PreloadRoom::s_preload = nullptr;
}

class LoadingTest : public apptest::AppTest {
    // Rooms 3 and 4 and the hub scenes stand in for the game's (4 has preload work), registered
    // only while each test of this fixture runs.
    apptest::TestSceneLoader _roomStandIn{GAME_P003, &Room::createSceneNode, nullptr};
    apptest::TestSceneLoader _preloadRoomStandIn{GAME_P004, &PreloadRoom::createSceneNode,
                                                 &PreloadRoom::asyncLoadSceneResource};
    apptest::TestSceneLoader _welcomeStandIn{GAME_P013, &Welcome::createSceneNode, nullptr};
    apptest::TestSceneLoader _mainMapStandIn{GAME_P014, &MainMap::createSceneNode, nullptr};
    apptest::TestSceneLoader _mealStandIn{GAME_COMMON_EAT, &Meal::createSceneNode, nullptr};
    // Room 5 is registered, so a change to it is accepted and fails only later, when the node is
    // to be made.
    apptest::TestSceneLoader _brokenStandIn{GAME_P005, &createNothing, nullptr};

protected:
    // The base class is set up first. The flags below are static and keep their values from one
    // test to the next, so a leftover s_isLoading would get the first change of this test refused.
    void SetUp() override {
        AppTest::SetUp();
        writeFile(Loading::LAYOUT_FILE, kLayout);
        resetLogs();
        // The list names the groups to keep, so an empty one clears them all.
        Common::sound.clearAllExcept(std::vector<std::string>{});
        Loading::s_isLoading = false;
        Loading::s_videoAdsPlaying = false;
        Loading::s_miniGameEntryCount = 0;
        g_isHomepageToMain = false;
        TovToolbar::setBackKeyEnabled(true);
        // The start of the test's timeline; the first test measures the fade into the loading
        // screen from here.
        _t0 = engine::Clock::nowMs();
        _frames = 0;
    }
    // Three seconds are enough for an ordinary change: 0.8 s of fade, 0.5 s of minimum display and
    // 0.8 s of fade make 2.1 s. The logs are reset after that, as the scenes may still write to
    // them while it runs.
    void TearDown() override {
        // Leaves no loading screen behind for the next test.
        stepFor(3.0f);
        Common::sound.clearAllExcept(std::vector<std::string>{});
        resetLogs();
        engine::TextureCache::getInstance()->removeAllTextures();
        AppTest::TearDown();
    }


    // Looks at the direct children of the running scene only. While a fade runs, the running scene
    // is the transition itself, so a loading screen inside it is not found.
    static Loading* loadingOnScreen() {
        engine::Scene* running = Director::getInstance()->getRunningScene();
        if (!running) return nullptr;
        for (Node* child : running->getChildren())
            if (auto* loading = dynamic_cast<Loading*>(child)) return loading;
        return nullptr;
    }
    // Runs a change to `n` until the loading step began; the loading screen on screen.
    Loading* startLoading(GameNumber n, void* userData = nullptr) {
        // Null means the change was refused. The checks here are EXPECT because the fatal ASSERT
        // macros can't be used in a function that returns a value.
        Loading* layer = Loading::gotoScene(n, userData);
        EXPECT_NE(layer, nullptr) << n;
        if (!layer) return nullptr;
        // Holds the layer while frames are stepped, so that reading its start time stays valid
        // whatever the scenes do.
        layer->retain();
        // The start time stays 0 during the fade in, so a value other than 0 marks the beginning
        // of the loading step.
        EXPECT_TRUE(stepUntil([&] { return layer->getStartTimeMs() != 0; }, 2.0f)) << n;
        // Gives the reference back with a delay instead of at once. A caller that needs the layer
        // after it has left the screen must retain it itself.
        layer->autorelease();
        return layer;
    }
    // A full change to `n`, until its scene is on screen alone.
    void change(GameNumber n, SceneLog& log) {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(startLoading(n), nullptr);
        // During the fade the running scene is the transition, so the node's parent equals it only
        // once the fade has ended. The log must be cleared before a repeated change to the same
        // number, or the node of the previous one would be looked at.
        const auto onScreen = [&] {
            return log.node && log.node->getParent() == Director::getInstance()->getRunningScene();
        };
        ASSERT_TRUE(stepUntil(onScreen, 3.0f)) << n;
    }

};

// ---------------------------------------------------------------- timeline

TEST_F(LoadingTest, AChangeFadesInTheLoadingScreenThenShowsTheTargetAfterTheMinimum) {
    // Only its address matters: it must reach the target's creation function unchanged.
    int token = 0;
    Loading* layer = Loading::gotoScene(GAME_P003, &token);
    ASSERT_NE(layer, nullptr);
    // Keeps the layer past its removal from the screen, until the release at the end of the test.
    layer->retain();
    EXPECT_TRUE(Loading::s_isLoading);
    EXPECT_FALSE(TovToolbar::isBackKeyEnabled());
    ASSERT_NE(layer->getLayout(), nullptr);
    EXPECT_NE(layer->getLayout()->getActionByTag(KivLayerJson::ANIMATION_ACTION_TAG), nullptr);
    const engine::Size win = Director::getInstance()->getWinSize();
    // Half the window width with the anchor at the bottom centre keeps the layout centred for
    // different window widths.
    EXPECT_EQ(layer->getLayout()->getPosition(), engine::Vec2(win.width * 0.5f, 0));
    EXPECT_EQ(layer->getLayout()->getAnchorPoint(), engine::Vec2(0.5f, 0));

    // The 0.8 s fade into the loading screen.
    ASSERT_TRUE(stepUntil([&] { return layer->getStartTimeMs() != 0; }, 2.0f));
    const int64_t start = layer->getStartTimeMs();
    // Checks run once per frame, so the upper bounds leave room for a few late frames: 50 ms is
    // about three frames at 60 per second.
    EXPECT_GE(start - _t0, 800);
    EXPECT_LE(start - _t0, 850);
    EXPECT_EQ(loadingOnScreen(), layer);

    // The target has no preload work: made right after the 0.1 s step.
    ASSERT_TRUE(stepUntil([] { return Room::s_log.created > 0; }, 1.0f));
    EXPECT_NEAR(static_cast<double>(Room::s_log.createdAtMs - start), 100.0, 17.0);
    EXPECT_EQ(Room::s_log.userData, &token);
    // Creation and display are separate steps: the node exists some 100 ms into the step but waits
    // out the rest of the minimum.
    EXPECT_EQ(Room::s_log.shownAtMs, 0);

    // Shown no earlier than 500 ms after the loading step began.
    ASSERT_TRUE(stepUntil([] { return Room::s_log.shownAtMs != 0; }, 1.0f));
    EXPECT_GE(Room::s_log.shownAtMs - start, 500);
    // The minimum of 500 ms plus 17 ms, about one frame.
    EXPECT_LE(Room::s_log.shownAtMs - start, 517);
    // The lock ends when the fade to the target begins, not when it is over, so the back key
    // already works during that fade.
    EXPECT_FALSE(Loading::s_isLoading);
    EXPECT_TRUE(TovToolbar::isBackKeyEnabled());

    // Then the 0.8 s fade to the target.
    const int64_t shown = Room::s_log.shownAtMs;
    ASSERT_TRUE(stepUntil([] { return Room::s_log.node->getParent() == Director::getInstance()->getRunningScene(); },
                          2.0f));
    EXPECT_NEAR(static_cast<double>(now() - shown), 800.0, 51.0);
    EXPECT_EQ(Room::s_log.created, 1);
    layer->release();
}

TEST_F(LoadingTest, TheTargetsShownTextIsLaidOutBeforeItsFadeBegins) {
    ASSERT_NE(Loading::gotoScene(GAME_P003, nullptr), nullptr);
    ASSERT_TRUE(stepUntil([] { return Room::s_log.created > 0; }, 2.0f));
    engine::Label* shown = engine::Label::createWithSystemFont("12", "", 24);
    engine::Label* hidden = engine::Label::createWithSystemFont("3", "", 24);
    hidden->setVisible(false);
    // The labels join the target after its creation and before it is shown, so nothing has laid
    // them out so far.
    Room::s_log.node->addChild(shown);
    Room::s_log.node->addChild(hidden);
    ASSERT_FALSE(shown->isLaidOut());
    // The frame the loading screen hands over: the fade's first half shows the old scene only.
    ASSERT_TRUE(stepUntil([] { return !Loading::s_isLoading; }, 2.0f));
    // In the frame that clears s_isLoading the running scene is already the transition, with the
    // target as its incoming scene.
    auto* fade = dynamic_cast<engine::TransitionScene*>(Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    ASSERT_NE(fade->getInScene(), nullptr);
    // An invisible scene is not drawn, so the layout found next can't be a by-product of drawing.
    EXPECT_FALSE(fade->getInScene()->isVisible()) << "not drawn yet";
    EXPECT_TRUE(shown->isLaidOut());
    // Hidden text is left out, so no work is spent on labels that may never show.
    EXPECT_FALSE(hidden->isLaidOut());
}

TEST_F(LoadingTest, TheTargetIsMadeWhenTheLastPreloadTaskCompletes) {
    // One real task keeps the preloader busy; two more are announced by hand.
    PreloadRoom::s_preload = [] {
        KivLayerJsonPreload::getInstance()->asyncPreload(Loading::LAYOUT_FILE, nullptr, nullptr);
        auto* dispatcher = Director::getInstance()->getEventDispatcher();
        dispatcher->dispatchCustomEvent(KivLayerJsonPreload::START_NOTIFICATION);
        dispatcher->dispatchCustomEvent(KivLayerJsonPreload::START_NOTIFICATION);
    };
    // Added before the loading screen's own listener, so it counts a complete first.
    int completes = 0;
    // Stays at -1 if the target was not made by the third complete, which then fails the
    // comparison with 3.
    int completesAtCreation = -1;
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    auto* counter = dispatcher->addCustomEventListener(KivLayerJsonPreload::COMPLETE_NOTIFICATION,
                                                      [&](engine::EventCustom*) { ++completes; });
    Loading* layer = startLoading(GAME_P004);
    ASSERT_NE(layer, nullptr);
    const int64_t start = layer->getStartTimeMs();
    // Three pending: the real task announces itself, and the two events sent by hand add one each.
    ASSERT_TRUE(stepUntil([&] { return layer->getPendingPreloads() == 3; }, 0.5f));
    EXPECT_NE(layer->getActionByTag(Loading::WATCHDOG_ACTION_TAG), nullptr);

    // The real task completes within a few frames once its worker is done.
    ASSERT_TRUE(waitForWorkers());
    ASSERT_TRUE(stepUntil([&] { return completes == 1; }, 0.2f));
    EXPECT_EQ(layer->getPendingPreloads(), 2);
    EXPECT_EQ(PreloadRoom::s_log.created, 0);

    // Takes the count from 2 to 1, which must not make the target yet.
    dispatcher->dispatchCustomEvent(KivLayerJsonPreload::COMPLETE_NOTIFICATION);
    EXPECT_EQ(PreloadRoom::s_log.created, 0);
    // The last complete makes the target inside the dispatch call itself, as no frame is stepped
    // before the check below.
    dispatcher->dispatchCustomEvent(KivLayerJsonPreload::COMPLETE_NOTIFICATION);
    completesAtCreation = PreloadRoom::s_log.created ? completes : -1;
    EXPECT_EQ(completesAtCreation, 3);
    // The watchdog must stop here, or it could fire later for a loading that has already finished.
    EXPECT_EQ(layer->getActionByTag(Loading::WATCHDOG_ACTION_TAG), nullptr);
    const int64_t createdAt = PreloadRoom::s_log.createdAtMs;
    // Confirms that creation came before the minimum was over, so the display time checked below
    // is set by the minimum and not by the tasks.
    EXPECT_LT(createdAt - start, 500);

    ASSERT_TRUE(stepUntil([] { return PreloadRoom::s_log.shownAtMs != 0; }, 1.0f));
    EXPECT_GE(PreloadRoom::s_log.shownAtMs - start, 500);
    EXPECT_LE(PreloadRoom::s_log.shownAtMs - start, 517);

    // A late complete makes nothing twice.
    dispatcher->dispatchCustomEvent(KivLayerJsonPreload::COMPLETE_NOTIFICATION);
    stepFor(1.0f);
    EXPECT_EQ(PreloadRoom::s_log.created, 1);
    // The listener refers to local variables, so it has to go before the test returns.
    dispatcher->removeEventListener(counter);
}

TEST_F(LoadingTest, TheWatchdogShowsTheTargetTenQuietSecondsAfterTheLastCompletedTask) {
    struct Row {
        const char* what;
        float completeAt;  // seconds after the watchdog began; < 0: none
        // The watchdog counts whole seconds and a complete sets the count to 0 without moving the
        // beat. With a complete at 5.5 s, ticks 1 to 5 are lost and those at 6 to 15 s make ten,
        // so the target comes at 15000 ms and not at 15500.
        int64_t createdAfterMs;
    } rows[] = {
        {"no task completes", -1.0f, 10000},
        {"a task completes after 5.5 s", 5.5f, 15000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Both rows use room 4, so its log must be empty again. This also clears the preload hook,
        // which is why the hook is set afterwards.
        resetLogs();
        // The real task completes at once; one more announced by hand never does.
        PreloadRoom::s_preload = [] {
            KivLayerJsonPreload::getInstance()->asyncPreload(Loading::LAYOUT_FILE, nullptr, nullptr);
            Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(KivLayerJsonPreload::START_NOTIFICATION);
            Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(KivLayerJsonPreload::START_NOTIFICATION);
        };
        Loading* layer = startLoading(GAME_P004);
        ASSERT_NE(layer, nullptr);
        // The layer is read until the row ends, after the target has replaced it on screen.
        layer->retain();
        ASSERT_TRUE(stepUntil([&] { return layer->getActionByTag(Loading::WATCHDOG_ACTION_TAG) != nullptr; }, 0.5f));
        const int64_t watchdogStart = now();
        ASSERT_TRUE(waitForWorkers());
        // The real task is done and two announced ones stay open, so loading keeps waiting.
        ASSERT_TRUE(stepUntil([&] { return layer->getPendingPreloads() == 2; }, 0.5f));
        if (row.completeAt > 0) {
            // Takes off the time already spent since the watchdog began, so the complete lands 5.5
            // s after that moment and not after this line.
            stepFor(row.completeAt - static_cast<float>(now() - watchdogStart) / 1000.0f);
            EXPECT_GE(layer->getWatchdogTicks(), 5);
            Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
                KivLayerJsonPreload::COMPLETE_NOTIFICATION);
            EXPECT_EQ(layer->getWatchdogTicks(), 0);
            // One task is still open, so only the watchdog can bring the target now.
            EXPECT_EQ(layer->getPendingPreloads(), 1);
        }
        // Cleared so that the timeout message found below must come from this wait.
        engine::Log::clearCaptured();
        ASSERT_TRUE(stepUntil([] { return PreloadRoom::s_log.created > 0; }, 20.0f));
        EXPECT_NEAR(static_cast<double>(PreloadRoom::s_log.createdAtMs - watchdogStart),
                    static_cast<double>(row.createdAfterMs), 34.0);
        EXPECT_TRUE(engine::Log::capturedContains("operator(): loading error, wait async callback timeout."));
        // Long past the minimum: shown at once.
        stepFrames(1);
        EXPECT_NE(PreloadRoom::s_log.shownAtMs, 0);
        EXPECT_LE(PreloadRoom::s_log.shownAtMs - PreloadRoom::s_log.createdAtMs, 17);
        // Lets the 0.8 s fade end, so the next row starts from a settled scene.
        stepFor(1.0f);
        layer->release();
    }
}

// ---------------------------------------------------------------- resources and sounds

TEST_F(LoadingTest, TheOldScenesResourcesAreReleasedAndTheTargetsSoundGroupPreloaded) {
    // An unused picture and the sounds of the room before.
    const std::string picture = writablePath() + "unused.png";
    engine::Image image;
    image.initWithColor(4, 4, 255, 255, 255, 255);
    ASSERT_TRUE(image.saveToFile(picture, false));
    // The test keeps no reference to the texture, so the cache alone holds it and may drop it as
    // unused.
    ASSERT_NE(engine::TextureCache::getInstance()->addImage(picture), nullptr);
    // Fills the table with another room's group, which the change to room 4 must remove.
    Common::sound.preload("P003");
    ASSERT_FALSE(Common::sound.getParams().empty());

    Loading* layer = startLoading(GAME_P004);
    ASSERT_NE(layer, nullptr);
    stepFor(0.2f);
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey(picture), nullptr);
    bool common = false, own = false, other = false;
    // Keys have the form group, colon, name. Searching backwards from position 0 can match only at
    // the start, which makes rfind a prefix test.
    for (const auto& entry : Common::sound.getParams()) {
        common |= entry.first.rfind("Common:", 0) == 0;
        own |= entry.first.rfind("P004:", 0) == 0;
        other |= entry.first.rfind("Common:", 0) != 0 && entry.first.rfind("P004:", 0) != 0;
    }
    EXPECT_TRUE(common);
    EXPECT_TRUE(own);
    EXPECT_FALSE(other);
}

// Sub-scenes share their room's group, so GAME_P004_003 gives P004 and the selection scene of room
// 2 gives P002. A null group means the scene has no sounds of its own to preload.
TEST_F(LoadingTest, SoundGroupsByGameNumber) {
    struct Row {
        GameNumber number;
        const char* group;
    } rows[] = {
        {GAME_P001, "P001"}, {GAME_P002_SELECT, "P002"}, {GAME_P002, "P002"},      {GAME_P004_003, "P004"},
        {GAME_P007, "P007"}, {GAME_P011_004, "P011"},    {GAME_P012_006, "P012"},  {GAME_P013, "Title"},
        {GAME_P014, nullptr}, {GAME_COMMON_EAT, nullptr}, {GAME_DIY_BEAD, nullptr},
    };
    for (const Row& row : rows) {
        const char* group = Loading::soundGroupOf(row.number);
        // Null is compared apart, since the string comparison is about the text and not the
        // pointer.
        if (!row.group) EXPECT_EQ(group, nullptr) << row.number;
        else EXPECT_STREQ(group, row.group) << row.number;
    }
    // The meal scene gets "Common" alone.
    change(GAME_COMMON_EAT, Meal::s_log);
    for (const auto& entry : Common::sound.getParams()) EXPECT_EQ(entry.first.rfind("Common:", 0), 0u) << entry.first;
    EXPECT_FALSE(Common::sound.getParams().empty());
}

TEST_F(LoadingTest, MusicSurvivesOnlyTheWayToTheHubScenesAndOnlyTheButtonSoundPlaysOn) {
    const std::string music = writablePath() + "music.mp3";
    testsupport::ToneSpec tone;
    tone.seconds = 2.0;
    ASSERT_TRUE(testsupport::writeSineMp3(music, tone));
    struct Row {
        GameNumber number;
        SceneLog* log;
        bool musicKept;
    } rows[] = {
        {GAME_P013, &Welcome::s_log, true},
        {GAME_P014, &MainMap::s_log, true},
        {GAME_P003, &Room::s_log, false},
    };
    for (const Row& row : rows) {
        ASSERT_GE(KivUtils::playBackgroundMusic(music.c_str(), 1.0f), 0);
        // Marks both sounds as waiting to play; the change must end the popup and leave the
        // button, whose tap may have started the change.
        Common::sound.getFreeConParam("Common:button")->state = ConParam::kStateDelayed;
        Common::sound.getFreeConParam("Common:popup")->state = ConParam::kStateDelayed;
        // Cleared after the preparations, so the count below covers this change alone.
        java.clearCalls();
        ASSERT_NE(Loading::gotoScene(row.number, nullptr), nullptr);
        EXPECT_EQ(java.countOf(20), 1u) << row.number;  // the more-games button is hidden
        // Read before any frame is stepped: the music and the waiting sounds are dealt with inside
        // gotoScene, ahead of the fade.
        EXPECT_EQ(KivUtils::getBackgroundMusicId() >= 0, row.musicKept) << row.number;
        EXPECT_EQ(Common::sound.findConParam("Common:button")->state, ConParam::kStateDelayed);
        EXPECT_EQ(Common::sound.findConParam("Common:popup")->state, ConParam::kStateDone);
        // Runs the change to its end; otherwise the next row would be refused as a change under
        // way.
        stepFor(3.0f);
        EXPECT_NE(row.log->node, nullptr) << row.number;
        KivUtils::stopBackgroundMusic();
    }
}

TEST_F(LoadingTest, TheTargetsMusicIsDecodedBeforeTheTargetShows) {
    const SoundTemplate* row = ConfigDataTemplate<SoundTemplate>::find(PBase::musicKeyOf(GAME_P004));
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(row->fileList().empty());
    const std::string music = row->fileList().front();
    testsupport::ToneSpec tone;
    tone.seconds = 1.0;
    // The file goes to the path that the sound table names for room 4, below the writable
    // directory, so its folders may have to be made first.
    const std::filesystem::path file = writablePath() + music;
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(testsupport::writeSineMp3(file.string(), tone));
    // Drops a decoded copy left by earlier use. A negative duration then shows that the music is
    // not decoded yet.
    engine::AudioEngine::getInstance()->uncache(music);
    ASSERT_LT(engine::AudioEngine::getInstance()->getDurationForPath(music), 0.0f);

    ASSERT_NE(startLoading(GAME_P004), nullptr);
    ASSERT_TRUE(stepUntil([] { return PreloadRoom::s_log.created > 0; }, 3.0f));
    EXPECT_EQ(PreloadRoom::s_log.shownAtMs, 0) << "still behind the loading screen";
    // The workers' jobs handed over so far run out.
    const bool lockstep = engine::AsyncLockstep::isEnabled();
    engine::AsyncLockstep::setEnabled(true);
    engine::AsyncLockstep::waitIdle(10.0);
    engine::AsyncLockstep::setEnabled(lockstep);
    // The tone lasts 1 s, so more than 0.5 s shows a real decode without depending on the exact
    // length of the MP3.
    EXPECT_GT(engine::AudioEngine::getInstance()->getDurationForPath(music), 0.5f)
        << "the music was not decoded while the loading screen showed";
}

// ---------------------------------------------------------------- interstitials

TEST_F(LoadingTest, InterstitialsByRoomEntries) {
    struct Row {
        const char* what;
        // A room adds one to the counter. On the map, a count of 2 gives the cross interstitial
        // and stays, while 3 gives the full-screen one and goes back to 0. Coming from the welcome
        // scene, the map shows neither and the count stays at 3.
        int roomEntries;
        bool fromWelcome;
        size_t crossOnMainMap;
        size_t fullScreenOnMainMap;
        int countAfter;
    } rows[] = {
        {"two rooms", 2, false, 1, 0, 2},
        {"three rooms", 3, false, 0, 1, 0},
        {"three rooms, from the welcome scene", 3, true, 0, 0, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Loading::s_miniGameEntryCount = 0;
        for (int i = 0; i < row.roomEntries; ++i) {
            // Without this, the wait in change could be met by the room of the previous round.
            Room::s_log = {};
            java.clearCalls();
            change(GAME_P003, Room::s_log);
            EXPECT_EQ(java.countOf(135), 1u);
            EXPECT_EQ(Loading::s_miniGameEntryCount, i + 1);
        }
        // The flag is good for one change: it is false again once the map is on screen, as checked
        // below.
        g_isHomepageToMain = row.fromWelcome;
        MainMap::s_log = {};
        java.clearCalls();
        change(GAME_P014, MainMap::s_log);
        EXPECT_EQ(java.countOf(135), row.crossOnMainMap);
        // Call 31 stands for the full-screen interstitial in these rows, call 135 for the cross
        // one.
        const auto fullScreen = java.callsWithCode(31);
        ASSERT_EQ(fullScreen.size(), row.fullScreenOnMainMap);
        if (!fullScreen.empty()) {
            EXPECT_EQ(fullScreen[0].text, "3");
        }
        EXPECT_EQ(Loading::s_miniGameEntryCount, row.countAfter);
        EXPECT_FALSE(g_isHomepageToMain);
    }
}

// ---------------------------------------------------------------- refused changes

TEST_F(LoadingTest, AnUnregisteredNumberIsRefusedBeforeAnyFade) {
    // These numbers have no scene. The refusal must come before any side effect: the loading flag,
    // the back key, call 20 and the running scene all stay as they were.
    for (int n : {0, 27, 28, -3}) {
        engine::Scene* before = Director::getInstance()->getRunningScene();
        java.clearCalls();
        engine::Log::clearCaptured();
        EXPECT_EQ(Loading::gotoScene(GameNumber(n), nullptr), nullptr) << n;
        EXPECT_TRUE(engine::Log::capturedContains("gotoScene: no scene registered for game " + std::to_string(n)));
        EXPECT_FALSE(Loading::s_isLoading);
        EXPECT_TRUE(TovToolbar::isBackKeyEnabled());
        EXPECT_EQ(java.countOf(20), 0u);
        stepFor(0.1f);
        EXPECT_EQ(Director::getInstance()->getRunningScene(), before) << n;
    }
}

TEST_F(LoadingTest, ASecondChangeDuringALoadingIsIgnored) {
    Loading* first = Loading::gotoScene(GAME_P003, nullptr);
    ASSERT_NE(first, nullptr);
    // In the middle of the 0.8 s fade, before the loading step has begun.
    stepFor(0.3f);
    engine::Log::clearCaptured();
    EXPECT_EQ(Loading::gotoScene(GAME_P014, nullptr), nullptr);
    EXPECT_TRUE(engine::Log::capturedContains("gotoScene: a scene change is under way, ignored change to game 14"));
    // A scene's delayed change that meets the back key's is no error of the game.
    EXPECT_FALSE(engine::Log::capturedContains("E/KivUtils: gotoScene"));
    ASSERT_TRUE(stepUntil([] { return Room::s_log.node && Room::s_log.node->getParent() ==
                                                              Director::getInstance()->getRunningScene(); },
                          3.0f));
    // The ignored change must neither disturb the first one nor be carried out later.
    EXPECT_EQ(Room::s_log.created, 1);
    EXPECT_EQ(MainMap::s_log.created, 0);
    // Once the target is handed to its fade, the next change goes through.
    EXPECT_NE(Loading::gotoScene(GAME_P014, nullptr), nullptr);
}

TEST_F(LoadingTest, AChangeDropsThePendingBridgeCallback) {
    bool called = false;
    // Leaves a callback waiting for a result under code 30. It writes to a local variable, so a
    // call after the test's end would be invalid.
    KivUtils::callaction_void_callback(30, 1, "", [&](int, const char*) { called = true; });
    ASSERT_TRUE(KivUtils::hasPendingActionCallback());
    ASSERT_NE(Loading::gotoScene(GAME_P003, nullptr), nullptr);
    EXPECT_FALSE(KivUtils::hasPendingActionCallback());
    // Delivers the result after the change has dropped its callback; it must find nobody to call.
    javaResult(1, "late", 30);
    stepFor(0.5f);
    EXPECT_FALSE(called);
}

// Besides returning null, a refused phase must not leave the loading flag set or the back key off,
// as no loading would follow to undo that.
TEST_F(LoadingTest, OnlyTheLoadPhaseCanBeStarted) {
    for (Loading::Phase phase : {Loading::PHASE_SLIDE_IN, Loading::PHASE_SLIDE_OUT}) {
        EXPECT_EQ(Loading::gotoPhase(GAME_P003, nullptr, phase), nullptr) << phase;
        EXPECT_FALSE(Loading::s_isLoading);
        EXPECT_TRUE(TovToolbar::isBackKeyEnabled());
    }
}

// A room that cannot be made (a damaged layout) is refused: the player is taken back to the map.
TEST_F(LoadingTest, ARoomThatCannotBeMadeGoesBackToTheMap) {
    ASSERT_NE(startLoading(GAME_P005), nullptr);
    engine::Log::clearCaptured();
    // Creation comes about 0.1 s into the loading step, so 0.2 s is enough to reach the failure.
    stepFor(0.2f);
    EXPECT_TRUE(engine::Log::capturedContains("createAndShowNextScene: no scene made for game 5, back to the main map"));
    ASSERT_TRUE(stepUntil([] { return MainMap::s_log.shownAtMs > 0; }, 3.0f)) << "the map shows again";
    // The way back to the map has to release the lock as an ordinary change does, or the player
    // could not leave the map.
    EXPECT_FALSE(Loading::s_isLoading);
    EXPECT_TRUE(TovToolbar::isBackKeyEnabled());
    EXPECT_FALSE(Director::getInstance()->hasEnded());
}

// Without the welcome scene or the map the game cannot go on: it ends, saying so.
TEST_F(LoadingTest, AMapThatCannotBeMadeEndsTheGame) {
    MainMap::s_fail = true;
    ASSERT_NE(startLoading(GAME_P014), nullptr);
    engine::Log::clearCaptured();
    stepFor(0.2f);
    // Put back right after the steps, because the switch is static and resetLogs doesn't clear it;
    // later tests need a map.
    MainMap::s_fail = false;
    EXPECT_TRUE(engine::Log::capturedContains("no scene made for game 14: the game cannot go on"));
    // Status 1 sets this end apart from an ordinary one, which by convention gives 0.
    EXPECT_EQ(Director::getInstance()->getEndStatus(), 1);
}

// ---------------------------------------------------------------- video-ad hold

TEST_F(LoadingTest, AVideoAdHoldsTheMadeTargetUntilItCloses) {
    Loading* layer = startLoading(GAME_P003);
    ASSERT_NE(layer, nullptr);
    java.clearCalls();
    // Called as the loading step begins, so the hold and the layer's start time count from nearly
    // the same moment.
    layer->playVideoAds(true);
    EXPECT_EQ(java.countOf(135), 1u);
    ASSERT_TRUE(stepUntil([] { return Room::s_log.created > 0; }, 1.0f));
    // Far beyond the 500 ms minimum, so it is the hold that keeps the target back.
    stepFor(2.0f);
    EXPECT_EQ(Room::s_log.shownAtMs, 0);
    // While held, the finished target is kept by the layer, and it is handed over when the fade
    // begins.
    EXPECT_EQ(layer->getNextSceneNode(), Room::s_log.node);
    // The hold's own close comes 6 s after it began.
    ASSERT_TRUE(stepUntil([] { return Room::s_log.shownAtMs != 0; }, 5.0f));
    EXPECT_FALSE(Loading::s_videoAdsPlaying);
    // The hold replaces the usual 500 ms here: 6000 ms from the start, give or take about two
    // frames.
    EXPECT_NEAR(static_cast<double>(Room::s_log.shownAtMs - layer->getStartTimeMs()), 6000.0, 34.0);
    EXPECT_EQ(layer->getNextSceneNode(), nullptr);
}

}  // namespace
