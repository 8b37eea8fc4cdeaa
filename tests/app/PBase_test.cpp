/*
 * Runs PBase scenes through scene changes, the back key, the common buttons, the banner
 * placeholder, the idle timer, the popup menu and the drag helpers. TestScene<N> plays a game's
 * scene: SetUp writes small layouts, the fixture registers a creation function for four numbers,
 * and Loading::gotoScene builds the scene, which notes itself in s_last. reach() takes that whole
 * path, while place() adds a scene directly. The clock is fixed and moved by frames, and the
 * bridge records calls and returns set answers, so times and calls can be checked. Static flags
 * shared by the tests are reset in SetUp.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/Common.h"
#include "app/Loading.h"
#include "app/PBase.h"
#include "app/PLoader.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Scene.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovPopupMenu.h"
#include "framework/bridge/TovToolbar.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "engine/core/Touch.h"
#include "tests/app/AppTestSupport.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/StarProgressBar.h"

using engine::Director;
using engine::Node;
using engine::Vec2;

namespace {

// SetUp writes this file anew for each test, and s_layout points to it unless a test names
// another.
constexpr const char* kLayoutFile = "game/json/pbase_test.json";

// A scene of number N built the way every scene is; its layout is kLayoutFile
// unless s_layout names another.
template <int N>
class TestScene : public PBase {
public:
    // Has the form a scene loader registers. The user data is set before init, so init can already
    // use it, and s_last is set after it. s_last owns nothing and goes stale when the scene is
    // destroyed.
    static Node* createSceneNode(void* userData) {
        auto* scene = new TestScene();
        scene->userData = userData;
        scene->autorelease();
        scene->init();
        s_last = scene;
        return scene;
    }
    bool init() override {
        // The base goes first, and its failure ends init before the layout is tried.
        if (!PBase::init()) return false;
        // The result of the layout is not passed on: an unreadable one still gives a scene,
        // recognised by its null sceneJson.
        initSceneJson(s_layout.c_str());
        return true;
    }
    int getGameNumber() override { return N; }
    // These overrides count and do nothing else, so a click in a test starts no scene change or
    // snapshot of its own.
    void on5StarsRateClosed() override { ++rateClosed; }
    void nextButtonClicked(Node*, KivTouchEvent*) override { ++nextClicks; }
    void backButtonClicked(Node*, KivTouchEvent*) override { ++backClicks; }
    void showSnapshot() override { ++snapshots; }
    int snapshots = 0;
    int rateClosed = 0;
    int nextClicks = 0;
    int backClicks = 0;
    // The class is a template, so each number has its own s_last and s_layout, and Room and Chain
    // do not overwrite each other's.
    static TestScene* s_last;
    // Read during init, so a test must change it before the scene is made.
    static std::string s_layout;
};
template <int N>
TestScene<N>* TestScene<N>::s_last = nullptr;
template <int N>
std::string TestScene<N>::s_layout = kLayoutFile;

using Room = TestScene<GAME_P006>;
using Chain = TestScene<GAME_P011_004>;
using Welcome = TestScene<GAME_P013>;
using MainMap = TestScene<GAME_P014>;


// "item" and "item_shadow" form the pair for the drag tests, where the shadow is hidden and shown
// along with its item.
constexpr const char* kLayout = R"({"Content": {"Content": {
    "ObjectData": {"Name": "root", "ctype": "GameLayerObjectData", "Size": {"X": 1363, "Y": 768}, "Children": [
        {"ctype": "SingleNodeObjectData", "Name": "panel"},
        {"ctype": "SpriteObjectData", "Name": "item", "Position": {"X": 300, "Y": 300}, "Size": {"X": 50, "Y": 50}},
        {"ctype": "SpriteObjectData", "Name": "item_shadow", "Position": {"X": 300, "Y": 290}}]}}}})";
// The star progress bar's layer alone.
constexpr const char* kProgressLayout = R"({"Content": {"Content": {
    "ObjectData": {"Name": "sroll_double", "ctype": "GameLayerObjectData", "Size": {"X": 1363, "Y": 768},
      "Children": [{"ctype": "LayerObjectData", "Name": "star_progress_layer", "Size": {"X": 200, "Y": 80}}]}}}})";
// A bare root is enough for the loading screen to come up in these tests.
constexpr const char* kLoadingLayout = R"({"Content": {"Content": {
    "ObjectData": {"Name": "root", "ctype": "GameLayerObjectData", "Size": {"X": 1363, "Y": 768}}}}})";

// The four loaders are members, built before SetUp and destroyed after TearDown. The numbers are
// therefore still registered while TearDown steps its last frames.
class PBaseTest : public apptest::AppTest {
    // Stand-ins for the game's own scenes, registered only while each test of this fixture runs.
    apptest::TestSceneLoader _roomStandIn{GAME_P006, &Room::createSceneNode, nullptr};
    apptest::TestSceneLoader _chainStandIn{GAME_P011_004, &Chain::createSceneNode, nullptr};
    apptest::TestSceneLoader _welcomeStandIn{GAME_P013, &Welcome::createSceneNode, nullptr};
    apptest::TestSceneLoader _mainMapStandIn{GAME_P014, &MainMap::createSceneNode, nullptr};

protected:
    void SetUp() override {
        AppTest::SetUp();
        auto* fu = engine::FileUtils::getInstance();
        // The files must be in place before the first scene change or scene, since layouts are
        // read when those are built.
        writeFile(Loading::LAYOUT_FILE, kLoadingLayout);
        writeFile(kLayoutFile, kLayout);
        writeFile(StarProgressBar::LAYOUT_FILE, kProgressLayout);
        // A small particle file of the test's own, used for the hint particle that the button
        // tests find in the next button's user data.
        engine::ValueMap particle;
        particle["maxParticles"] = engine::Value(5);
        particle["duration"] = engine::Value(-1.0f);
        particle["particleLifespan"] = engine::Value(0.1f);
        particle["emitterType"] = engine::Value(0);
        fu->createDirectory(writablePath() + "particles");
        ASSERT_TRUE(fu->writeValueMapToFile(particle, writablePath() + "particles/hint.plist"));
        // Tests may leave these flags set by a change that was under way. A loading flag left true
        // would make waits for the start of a change succeed at once.
        Loading::s_isLoading = false;
        Loading::s_videoAdsPlaying = false;
        TovToolbar::setBackKeyEnabled(true);
        TovToolbar::s_keyBackClickedTime = 0;
        HuxUtils::s_canClickTimeMap.clear();
        // A known start value: the lifecycle test expects 13 until the first scene is left.
        PBase::s_lastGame = 13;
        // The names are static, and some tests point them to a file that does not exist, so they
        // are restored for each test.
        Room::s_layout = Chain::s_layout = Welcome::s_layout = MainMap::s_layout = kLayoutFile;
        // Starts 100 s past the present reading, so times kept from before lie clearly in the
        // past. The frame counter is zeroed and the clock fixed to the same start, which keeps the
        // three in step.
        _t0 = engine::Clock::nowMs() + 100000;
        _frames = 0;
        engine::Clock::setFixed(_t0);
    }
    void TearDown() override {
        // Three seconds of frames let a scene change that is still running come to its end before
        // the base fixture is taken down.
        stepFor(3.0f);
        Common::sound.clearAllExcept(std::vector<std::string>{});
        AppTest::TearDown();
    }
    // The loading screen once its fade is over (null when none comes within 1.5 s).
    Loading* loadingShown() {
        // The result of the wait is not used; the lookup below answers null by itself when nothing
        // came.
        stepUntil([] { return loadingOnScreen() != nullptr; }, 1.5f);
        return loadingOnScreen();
    }
    // Checks the direct children of the running scene and copes with there being no running scene.
    static Loading* loadingOnScreen() {
        engine::Scene* running = Director::getInstance()->getRunningScene();
        if (!running) return nullptr;
        for (Node* child : running->getChildren())
            if (auto* loading = dynamic_cast<Loading*>(child)) return loading;
        return nullptr;
    }
    // Goes to `n` and waits until `last` is on screen.
    template <class S>
    S* reach(GameNumber n, void* userData = nullptr) {
        // Cleared so that a scene from an earlier visit cannot satisfy the wait below.
        S::s_last = nullptr;
        EXPECT_NE(Loading::gotoScene(n, userData), nullptr);
        // A scene is made before it is shown, so s_last alone proves little. It must also be a
        // child of the running scene, with the loading flag down again.
        const bool shown = stepUntil([] { return S::s_last && S::s_last->getParent() &&
                                                 S::s_last->getParent() == Director::getInstance()->getRunningScene() &&
                                                 !Loading::s_isLoading; }, 5.0f);
        EXPECT_TRUE(shown) << n;
        // Null on failure, so the caller can stop on an assertion instead of using a scene that
        // never came up.
        return shown ? S::s_last : nullptr;
    }
    // A scene of number N made by its creation function and put into the running scene.
    template <class S>
    S* place() {
        // Goes past the loading screen. The running scene holds the only lasting reference, so a
        // test that changes scenes has to retain the result first.
        auto* s = static_cast<S*>(S::createSceneNode(nullptr));
        Director::getInstance()->getRunningScene()->addChild(s);
        frame();
        return s;
    }
    // Counts exact matches over the whole test so far. A test that sends the same text repeatedly
    // compares with a count taken beforehand.
    size_t analytics(const std::string& text) const {
        size_t n = 0;
        for (const auto& call : java.callsWithCode(43)) n += call.text == text ? 1 : 0;
        return n;
    }

};

// ---------------------------------------------------------------- lifecycle

TEST_F(PBaseTest, ASceneReachedByAChangeKeepsItsUserDataAndLayoutAndHearsTheRateEvent) {
    // The value does not matter; its address shows that the same pointer travels through the
    // change to the new scene.
    int token = 0;
    Chain* chain = reach<Chain>(GAME_P011_004, &token);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->userData, &token);

    ASSERT_NE(chain->sceneJson, nullptr);
    EXPECT_EQ(chain->sceneJson->getParent(), chain);
    EXPECT_EQ(chain->sceneJson->getLocalZOrder(), 0);
    EXPECT_EQ(chain->sceneJson->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(chain->sceneJson->getPosition(), Vec2(chain->winSize.width / 2, chain->winSize.height / 2));
    EXPECT_NE(chain->sceneJson->getSubNode("panel"), nullptr);

    ASSERT_NE(chain->topButtonLayer, nullptr);
    ASSERT_NE(chain->bottomButtonLayer, nullptr);
    EXPECT_EQ(chain->topButtonLayer->getLocalZOrder(), 1000);
    EXPECT_EQ(chain->bottomButtonLayer->getLocalZOrder(), 1000);

    // Sent by hand, in place of a real rating dialog. The same event object is used again after
    // the scene is left.
    engine::EventCustom rate(PBase::RATE_CLOSED_EVENT);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&rate);
    EXPECT_EQ(chain->rateClosed, 1);

    // Leaving records the star game number and drops the listener.
    EXPECT_EQ(PBase::getLastGame(), 13);
    // The change drops the old scene, but its counter is read afterwards, so the test holds its
    // own reference until the release at the end.
    chain->retain();
    Room* room = reach<Room>(GAME_P006);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(PBase::getLastGame(), GAME_P011_004);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&rate);
    // Still 1 after the second event, so the left scene no longer listens, while the new one
    // counted its first.
    EXPECT_EQ(chain->rateClosed, 1);
    EXPECT_EQ(room->rateClosed, 1);
    chain->release();
}

TEST_F(PBaseTest, OnlyRoomsSendTheEntryEvent) {
    // For the room exactly one event is expected, so it must not be sent again while the loading
    // screen hands over.
    ASSERT_NE(reach<Room>(GAME_P006), nullptr);
    EXPECT_EQ(analytics("gameIn_free," + Room::s_last->getGameName()), 1u);
    ASSERT_NE(reach<Chain>(GAME_P011_004), nullptr);
    EXPECT_EQ(analytics("gameIn_free," + Chain::s_last->getGameName()), 0u);
}

// A layout that is not there leaves the scene without one instead of crashing.
TEST_F(PBaseTest, TheTalksEndDoesNotRunForASceneThatIsGone) {
    // Without a layout the talk cannot show and its end comes from the timer on the next frame.
    Room::s_layout = "game/json/no_such_scene.json";
    Room* room = place<Room>();
    ASSERT_EQ(room->sceneJson, nullptr);
    bool ran = false;
    room->showNpcTalking([&ran] { ran = true; });
    room->removeFromParent();  // the running scene held the only reference
    // Twelve frames, while the timer would run its callback on the next one, so a late end would
    // be seen. The room may already be destroyed and is not used again.
    stepFor(0.2f);
    EXPECT_FALSE(ran);
}

// A scene whose layout cannot be read has nothing to play: the loading screen does not show it
// but goes back to the map.
TEST_F(PBaseTest, AMissingLayoutLeavesTheSceneWithoutOneAndTheLoadingScreenRefusesIt) {
    Chain::s_layout = "game/json/no_such_scene.json";
    Chain* chain = place<Chain>();
    EXPECT_EQ(chain->sceneJson, nullptr);
    EXPECT_TRUE(chain->isSceneJsonUnread());
    EXPECT_EQ(chain->initJson("game/json/no_such_scene.json"), nullptr);
    // The home button does not depend on the layout, so a scene without one still has it.
    EXPECT_NE(chain->homeButton, nullptr);
    chain->removeFromParent();

    // Cleared because the wait below looks for a main map made by this change.
    MainMap::s_last = nullptr;
    // The request itself is accepted. The scene is refused later, once it has been built and found
    // to have no layout, and the change then ends on the main map.
    ASSERT_NE(Loading::gotoScene(GAME_P011_004, nullptr), nullptr);
    ASSERT_TRUE(stepUntil([] { return MainMap::s_last && MainMap::s_last->getParent() &&
                                      MainMap::s_last->getParent() == Director::getInstance()->getRunningScene() &&
                                      !Loading::s_isLoading; }, 5.0f));
    EXPECT_TRUE(engine::Log::capturedContains("no scene made for game 20, back to the main map"));
}

// ---------------------------------------------------------------- music

TEST(PBaseMusic, TheMusicKeyFollowsTheGameNumber) {
    // musicKeyOf is static and needs no scene, so this test runs without the fixture. The last
    // group holds 18 to 27 together with 3, 11 and 12.
    const struct {
        std::vector<int> numbers;
        const char* key;
    } cases[] = {
        {{1, 4, 8, 16, 17}, "BGM:001"},
        {{2, 5, 10, 15}, "BGM:002"},
        {{6, 7, 9}, "BGM:004"},
        {{13, 14}, "BGM:005"},
        {{3, 11, 12, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27}, "BGM:003"},
    };
    for (const auto& c : cases)
        for (int n : c.numbers) EXPECT_STREQ(PBase::musicKeyOf(n), c.key) << n;
}

TEST_F(PBaseTest, EnteringASceneStartsItsMusic) {
    ASSERT_NE(reach<Room>(GAME_P006), nullptr);
    EXPECT_NE(KivUtils::s_currentBGMusic, "");
    // A copy, because the static is replaced on the next change. By the key table, game 6 has
    // BGM:004 and the chain step has BGM:003, so the two must differ.
    const std::string room = KivUtils::s_currentBGMusic;
    ASSERT_NE(reach<Chain>(GAME_P011_004), nullptr);
    EXPECT_NE(KivUtils::s_currentBGMusic, room);
}

// ---------------------------------------------------------------- the back key and the hub scenes

TEST_F(PBaseTest, TheBackKeyLeadsTowardsTheWelcomeScene) {
    struct Case {
        const char* what;
        // A function and not a finished scene, so each scene is built inside the loop and does not
        // stand beside the others.
        std::function<PBase*()> make;
        bool progressBar;
        GameNumber target;  // GAME_NONE: bridge action 16 only
    };
    // The key leads one level up: from a chain step to the main map, from the main map to the
    // welcome scene, and from there to the bridge instead of another scene.
    const std::vector<Case> cases = {
        {"chain step", [this] { return place<Chain>(); }, true, GAME_P014},
        {"main map", [this] { return place<MainMap>(); }, false, GAME_P013},
        {"welcome", [this] { return place<Welcome>(); }, false, GAME_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PBase* s = c.make();
        s->retain();  // the scene change drops the scene it sits in
        ASSERT_NE(s->getBackKey(), nullptr);
        EXPECT_EQ(s->getBackKey()->getParent(), s);
        EXPECT_EQ(s->starProgressBar != nullptr, c.progressBar);
        // Earlier calls stay in the record, so the check below is for one more than this.
        const size_t bridge16 = java.countOf(16);
        stepFor(1.0f);
        keyRelease(engine::EventKeyboard::KeyCode::KEY_BACK);
        frame();
        if (c.target == GAME_NONE) {
            EXPECT_EQ(java.countOf(16), bridge16 + 1);
            EXPECT_FALSE(Loading::s_isLoading);
            // No change was started, so the welcome scene must stay usable.
            EXPECT_TRUE(s->isEnabled());
        } else {
            // On the main map the menu's home button may take the key (0.2 s later).
            EXPECT_TRUE(stepUntil([] { return Loading::s_isLoading; }, 0.3f));
            // The scene being left is turned off, so further taps in it have no effect during the
            // change.
            EXPECT_FALSE(s->isEnabled());
            Loading* loading = loadingShown();
            ASSERT_NE(loading, nullptr);
            EXPECT_EQ(loading->getGameNumber(), c.target);
            // Lets the loading screen finish, so the next case does not find this one.
            stepFor(3.0f);
        }
        // Needed for the welcome scene, which no change took away. The others are still valid here
        // because of the retain above.
        s->removeFromParent();
        s->release();
        Loading::s_isLoading = false;
        TovToolbar::setBackKeyEnabled(true);
    }
}

// ---------------------------------------------------------------- common buttons

TEST_F(PBaseTest, CommonButtonsStartHiddenAboveTheWindowWithTheirSlotsSaved) {
    Chain* s = place<Chain>();
    const float right = s->visibleOrigin.x + s->visibleSize.width;
    // Slots lie 65 in from the top and side edges of the visible area.
    const float top = s->visibleOrigin.y + s->visibleSize.height - 65;
    // Home and back share the left slot, next and camera the right one. Sharing works while one of
    // a pair is hidden; for the camera there is a second slot.
    const struct {
        KivButton* button;
        Vec2 slot;
    } cases[] = {
        {s->homeButton, Vec2(s->visibleOrigin.x + 65, top)},
        {s->backButton, Vec2(s->visibleOrigin.x + 65, top)},
        {s->nextButton, Vec2(right - 65, top)},
        {s->cameraButton, Vec2(right - 65, top)},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.button, nullptr);
        EXPECT_EQ(c.button->getParent(), s->topButtonLayer);
        EXPECT_EQ(c.button->getLocalZOrder(), 100);
        EXPECT_EQ(c.button->getUserString(), PBase::MARK_HIDE);
        // The slot is held as the saved position, while the button itself waits above the window.
        // Showing a button brings it to its saved position.
        EXPECT_EQ(c.button->getSavedPosition(), c.slot);
        EXPECT_GT(c.button->getPositionY(), s->visibleOrigin.y + s->visibleSize.height);
    }
    EXPECT_FALSE(s->nextButton->isVisible());
    // Slots are 130 apart: the first on the right lies 65 from the edge, the second 65 + 130 =
    // 195.
    EXPECT_EQ(s->getButtonPosition(false, 2), Vec2(right - 195, top));
    EXPECT_NE(s->nextButton->getUserData(), nullptr);
}

TEST_F(PBaseTest, ShowingPutsAButtonInPlaceAfterTheDelayAndHidingTakesItAway) {
    Chain* s = place<Chain>();
    // The button is marked visible at once but stays disabled until it has arrived, so it cannot
    // be clicked during the 0.5 s delay.
    s->showCommonButton(s->homeButton, 0.5f, ButtonActionNone);
    EXPECT_EQ(s->homeButton->getUserString(), PBase::MARK_VISIBLE);
    EXPECT_FALSE(s->homeButton->isEnabled());
    EXPECT_NE(s->homeButton->getActionByTag(PBase::BUTTON_ACTION_TAG), nullptr);
    stepFor(0.4f);
    // 0.4 s is inside the delay and the 0.6 s reached below is past it, so the two checks enclose
    // the arrival.
    EXPECT_NE(s->homeButton->getPosition(), s->homeButton->getSavedPosition());
    stepFor(0.2f);
    EXPECT_EQ(s->homeButton->getPosition(), s->homeButton->getSavedPosition());
    EXPECT_TRUE(s->homeButton->isEnabled());
    EXPECT_FLOAT_EQ(s->homeButton->getRotation(), 0.0f);

    // Type 1 turns while flying down in 0.5 s.
    s->showCommonButton(s->backButton, 0, ButtonActionFly);
    stepFor(0.25f);
    // Halfway through the flight the button has turned by more than a quarter. The turn must end
    // at 0, or it would stay tilted in its slot.
    EXPECT_LT(s->backButton->getRotation(), -90.0f);
    stepFor(0.35f);
    EXPECT_EQ(s->backButton->getPosition(), s->backButton->getSavedPosition());
    EXPECT_FLOAT_EQ(s->backButton->getRotation(), 0.0f);

    s->hideCommonButton(s->homeButton, 0, true);
    // The mark changes with the call, while the button is found invisible and disabled 0.3 s
    // later.
    EXPECT_EQ(s->homeButton->getUserString(), PBase::MARK_HIDE);
    stepFor(0.3f);
    EXPECT_FALSE(s->homeButton->isVisible());
    EXPECT_FALSE(s->homeButton->isEnabled());
}

TEST_F(PBaseTest, TheCameraMakesRoomForTheNextButton) {
    Chain* s = place<Chain>();
    const float slot1 = s->getButtonPosition(false, 1).x;
    const float slot2 = s->getButtonPosition(false, 2).x;
    // With next hidden, the camera takes the first slot.
    s->showCommonButton(s->cameraButton, 0, ButtonActionNone);
    stepFor(0.1f);
    EXPECT_FLOAT_EQ(s->cameraButton->getPositionX(), slot1);

    s->showCommonButton(s->nextButton, 0, ButtonActionNone);
    // Within 0.35 s the camera has moved over, next has taken the first slot, and both can be
    // clicked again.
    stepFor(0.35f);
    EXPECT_FLOAT_EQ(s->cameraButton->getPositionX(), slot2);
    EXPECT_TRUE(s->cameraButton->isEnabled());
    EXPECT_TRUE(s->nextButton->isEnabled());
    // User data is untyped, so this cast relies on the button storing nothing but its hint
    // particle there.
    auto* particle = static_cast<engine::ParticleSystem*>(s->nextButton->getUserData());
    ASSERT_NE(particle, nullptr);
    EXPECT_TRUE(particle->isActive());

    s->hideCommonButton(s->nextButton, 0, false);
    stepFor(0.1f);
    // 0.1 s after the hiding, the camera has not moved yet; 0.5 s later it is back in the first
    // slot. The pause keeps it from running into the button that is leaving.
    EXPECT_FLOAT_EQ(s->cameraButton->getPositionX(), slot2);
    stepFor(0.5f);
    EXPECT_FLOAT_EQ(s->cameraButton->getPositionX(), slot1);
    EXPECT_FALSE(particle->isActive());

    // A camera shown while next is shown goes straight to slot 2.
    s->hideCommonButton(s->cameraButton, 0, false);
    s->showCommonButton(s->nextButton, 0, ButtonActionNone);
    stepFor(0.6f);
    s->showCommonButton(s->cameraButton, 0, ButtonActionNone);
    // No frame lies between the call and this check, so the position is set by the call itself and
    // not by a move.
    EXPECT_FLOAT_EQ(s->cameraButton->getPositionX(), slot2);
}

// The hint particle kept in the next button's user data stays valid when it is
// taken out of the button, and is then left alone.
TEST_F(PBaseTest, AHintParticleTakenOutOfTheNextButtonIsNotTouchedAgain) {
    Chain* s = place<Chain>();
    auto* particle = static_cast<engine::ParticleSystem*>(s->nextButton->getUserData());
    ASSERT_NE(particle, nullptr);
    // One reference belongs to the parent and one goes with the user data. The second keeps the
    // particle alive after the removal below, so the pointer may still be read.
    EXPECT_GE(particle->getReferenceCount(), 2u);
    particle->removeFromParent();
    // With a child present, a mere check that the button has children would not reveal that the
    // particle is gone.
    s->nextButton->addChild(Node::create());  // the button still has a child
    s->showCommonButton(s->nextButton, 0, ButtonActionNone);
    stepFor(0.6f);
    // Showing must neither add the particle again nor work on it as though it were still in the
    // button.
    EXPECT_EQ(particle->getParent(), nullptr);
    s->hideCommonButton(s->nextButton, 0, false);
    stepFor(0.3f);
    EXPECT_EQ(particle->getParent(), nullptr);
}

// The end of a show or of the camera's move turns on only buttons still shown,
// and none in a scene that is leaving.
TEST_F(PBaseTest, ReEnablingLeavesHiddenButtonsAndALeavingSceneOff) {
    Chain* s = place<Chain>();
    s->showCommonButton(s->cameraButton, 0, ButtonActionNone);
    s->showCommonButton(s->nextButton, 0, ButtonActionNone);
    stepFor(0.5f);
    s->hideCommonButton(s->nextButton, 0, false);
    // By now the camera's move back has ended. Its end turns buttons on again and must pass over
    // next, which was hidden in the meantime.
    stepFor(0.6f);
    EXPECT_TRUE(s->cameraButton->isEnabled());
    EXPECT_FALSE(s->nextButton->isEnabled());

    s->retain();
    s->showCommonButton(s->homeButton, 0.5f, ButtonActionNone);
    stepFor(0.1f);
    // The handler is called directly, because the button is still disabled by its own show and
    // would not take a tap.
    s->homeButton->getOnClick()(s->homeButton, nullptr);  // disables the scene
    stepFor(0.6f);
    // The show has run out its 0.5 s, but the scene is leaving, so its end must not turn the
    // button on.
    EXPECT_FALSE(s->homeButton->isEnabled());
    stepFor(3.0f);
    s->removeFromParent();
    s->release();
}

TEST_F(PBaseTest, ButtonClicksReachTheirOperations) {
    Chain* s = place<Chain>();
    // Calling the handlers directly checks just the wiring, since the buttons are still hidden
    // above the window.
    s->nextButton->getOnClick()(s->nextButton, nullptr);
    s->backButton->getOnClick()(s->backButton, nullptr);
    EXPECT_EQ(s->nextClicks, 1);
    EXPECT_EQ(s->backClicks, 1);
}

TEST_F(PBaseTest, TheHomeButtonGoesToTheMainMapOrFromItToTheWelcomeScene) {
    struct Case {
        const char* what;
        std::function<PBase*()> make;
        GameNumber target;
        bool backEvent;
    };
    // The room alone reports gameBack. From the main map the home button leads on to the welcome
    // scene.
    const std::vector<Case> cases = {
        {"room", [this] { return place<Room>(); }, GAME_P014, true},
        {"chain step", [this] { return place<Chain>(); }, GAME_P014, false},
        {"main map", [this] { return place<MainMap>(); }, GAME_P013, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PBase* s = c.make();
        s->retain();  // the scene change drops the scene it sits in
        const std::string back = "gameBack_free," + s->getGameName();
        // The text is the same each time a scene of this name is left, so the difference is
        // checked and not the total.
        const size_t before = analytics(back);
        s->homeButton->getOnClick()(s->homeButton, nullptr);
        EXPECT_FALSE(s->isEnabled());
        EXPECT_EQ(analytics(back), before + (c.backEvent ? 1 : 0));
        stepFor(0.1f);
        // The change follows 0.2 s after the click: not yet at 0.1 s, under way at 0.25 s. The
        // scene is off from the click on, so nothing else can be tapped in between.
        EXPECT_FALSE(Loading::s_isLoading);
        stepFor(0.15f);
        EXPECT_TRUE(Loading::s_isLoading);
        Loading* loading = loadingShown();
        ASSERT_NE(loading, nullptr);
        EXPECT_EQ(loading->getGameNumber(), c.target);
        stepFor(3.0f);
        s->removeFromParent();
        s->release();
        Loading::s_isLoading = false;
        TovToolbar::setBackKeyEnabled(true);
    }
}

// The back key in the 0.2 s before the home button's change: the key's change
// goes through and the button's does not follow it into a refused request.
TEST_F(PBaseTest, TheBackKeyRightAfterTheHomeButtonLeavesOnceAndQuietly) {
    Room* s = place<Room>();
    s->retain();  // the scene change drops the scene it sits in
    s->homeButton->getOnClick()(s->homeButton, nullptr);
    stepFor(0.05f);
    engine::Log::clearCaptured();
    // Called directly in place of the key, 0.05 s into the button's wait of 0.2 s.
    ASSERT_NE(Loading::gotoScene(GAME_P014, nullptr), nullptr);
    // Goes past the moment when the button's own change falls due. It must notice the running
    // change and drop out before asking for another, since asking would leave the log line checked
    // below.
    stepFor(0.5f);
    EXPECT_FALSE(engine::Log::capturedContains("a scene change is under way"));
    Loading* loading = loadingShown();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getGameNumber(), GAME_P014);
    stepFor(3.0f);
    s->removeFromParent();
    s->release();
}

}  // namespace

namespace {

// ---------------------------------------------------------------- banner placeholder

TEST_F(PBaseTest, TheBannerPlaceholderMovesOneButtonLayerOutOfTheBannersWay) {
    // The side of the banner decides which layer gives way: the top layer for a last position of
    // -1, the bottom layer for 0.
    const struct {
        const char* what;
        int lastPosY;  // -1: the banner sits at the top
        bool top;
    } cases[] = {{"top", -1, true}, {"bottom", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The answers have to be set before the scene is made, because the placeholder already
        // exists when place() returns.
        java.setAnswer(102, "{640,100}");
        java.setAnswer(57, "N");
        KivUtils::s_adsLastPosY = c.lastPosY;
        Chain* s = place<Chain>();
        ASSERT_NE(s->adsBanner, nullptr);
        EXPECT_EQ(s->adsBanner->getLocalZOrder(), PBase::BANNER_Z);
        EXPECT_FALSE(s->adsBannerShown);
        // Taken from the node instead of the answered size, so the check does not rest on how that
        // size is scaled to the scene.
        const float h = s->adsBanner->getContentSize().height;
        ASSERT_GT(h, 0.0f);
        // The saved positions are the layers' resting places; shifts are measured from them and
        // undone back to them.
        const Vec2 topSaved = s->topButtonLayer->getSavedPosition();
        const Vec2 bottomSaved = s->bottomButtonLayer->getSavedPosition();

        java.setAnswer(57, "Y");
        // The scene asks again on its own, so the new answer takes effect within half a second
        // without a call from the test.
        stepFor(0.5f);
        EXPECT_TRUE(s->adsBannerShown);
        if (c.top) {
            // The layer clears the banner by 10: a height of 100 would move it down by 110. The
            // bottom layer moves up by the same amount in the other case.
            EXPECT_EQ(s->topButtonLayer->getPosition(), topSaved - Vec2(0, h + 10));
            EXPECT_EQ(s->bottomButtonLayer->getPosition(), bottomSaved);
        } else {
            EXPECT_EQ(s->bottomButtonLayer->getPosition(), bottomSaved + Vec2(0, h + 10));
            EXPECT_EQ(s->topButtonLayer->getPosition(), topSaved);
        }

        java.setAnswer(57, "N");
        stepFor(0.5f);
        EXPECT_FALSE(s->adsBannerShown);
        EXPECT_EQ(s->topButtonLayer->getPosition(), topSaved);
        EXPECT_EQ(s->bottomButtonLayer->getPosition(), bottomSaved);
        s->removeFromParent();
    }
}

TEST_F(PBaseTest, TheHubScenesHaveNoBannerPlaceholder) {
    for (PBase* s : std::vector<PBase*>{place<MainMap>(), place<Welcome>()}) {
        EXPECT_EQ(s->adsBanner, nullptr);
        const size_t before = java.calls().size();
        // Both calls have to cope with a null placeholder, and no bridge call of any kind may come
        // from them.
        s->showGameAds();
        s->refreshAdBanner(0);
        EXPECT_EQ(java.calls().size(), before);
    }
}

// ---------------------------------------------------------------- idle timer

class PBaseIdleTest : public PBaseTest {
protected:
    void SetUp() override {
        PBaseTest::SetUp();
        s = place<Chain>();
        // Something of the scene that takes touches.
        item = KivLayer::create();
        // Covers the point (600, 400) and not (100, 100), so the tests below can touch it or miss
        // it.
        item->setContentSize(engine::Size(200, 200));
        item->setPosition(Vec2(500, 300));
        item->setOnClick([](Node*, KivTouchEvent*) {});
        s->addChild(item, 5);
        frame();
    }
    void start() {
        // The callback stores the time at which it ran. The start is noted just after the call, in
        // the same frame, so the times count from the setting of the timer.
        s->setNoOperationCallback(15.0f, [this] { calls.push_back(seconds()); });
        _started = _frames;
    }
    float seconds() const { return (_frames - _started) / 60.0f; }
    void press(const Vec2& p, float atSeconds, float forSeconds) {
        // atSeconds counts from start(), so just the remaining time is stepped: a press at 10 s
        // for 2 s ends at 12 s. The moment must not already have passed.
        stepFor(atSeconds - seconds());
        touchBegin(0, p);
        stepFor(forSeconds);
        touchEnd(0, p);
    }
    Chain* s = nullptr;
    KivLayer* item = nullptr;
    std::vector<float> calls;
    int64_t _started = 0;
};

TEST_F(PBaseIdleTest, WithoutTouchesTheCallbackRunsEveryInterval) {
    start();
    // Enough for three intervals of 15 s; a fourth would end at 60 s. The timer goes on by itself
    // after each call.
    stepFor(46.0f);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_NEAR(calls[0], 15.0f, 0.05f);
    EXPECT_NEAR(calls[1], 30.0f, 0.05f);
    EXPECT_NEAR(calls[2], 45.0f, 0.05f);
}

TEST_F(PBaseIdleTest, ATouchTakenBySomethingRestartsTheTimerWhenItEnds) {
    start();
    // The touch lasts from 10 s to 12 s, and the interval starts anew at its end: 12 + 15 = 27 s.
    // Counting from the start of the touch would give 25 s.
    press(Vec2(600, 400), 10.0f, 2.0f);
    stepFor(28.0f - seconds());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NEAR(calls[0], 27.0f, 0.1f);
}

TEST_F(PBaseIdleTest, ATouchOfEmptySpaceLeavesTheTimerRunning) {
    start();
    // The same press on empty space changes nothing, so the call still comes at 15 s.
    press(Vec2(100, 100), 10.0f, 2.0f);
    stepFor(16.0f - seconds());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NEAR(calls[0], 15.0f, 0.1f);
}

TEST_F(PBaseIdleTest, AnEmptyCallbackStopsTheTimerAndKeepsTheTouchLayers) {
    start();
    // The null callback is what stops the timer. The 20 s stepped next go past the 15 s at which
    // the earlier callback would have run.
    s->setNoOperationCallback(9000.0f, nullptr);
    stepFor(20.0f);
    EXPECT_TRUE(calls.empty());
    ASSERT_NE(s->idleFallbackLayer, nullptr);
    ASSERT_NE(s->idleWatchLayer, nullptr);
    // One layer lies behind the scene's content and the other in front of it, above the button
    // layers at 1000.
    EXPECT_EQ(s->idleFallbackLayer->getLocalZOrder(), -1);
    EXPECT_EQ(s->idleWatchLayer->getLocalZOrder(), 11000);
}

}  // namespace

namespace {

// ---------------------------------------------------------------- popup menu

TEST_F(PBaseTest, TheMainMapMenuHoldsItsButtonsByStore) {
    // The rate button depends on the store; music and camera are there for both.
    const struct {
        const char* store;
        std::vector<int> vertical;
    } cases[] = {
        {"Google", {PBase::MENU_MUSIC_TAG, PBase::MENU_CAMERA_TAG, PBase::MENU_RATE_TAG}},
        {"XIAOMI", {PBase::MENU_MUSIC_TAG, PBase::MENU_CAMERA_TAG}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.store);
        // The name is kept in a static, so it is emptied to have the new answer asked for. It is
        // emptied again at the end, or later tests would keep the last store.
        KivUtils::s_platformStoreName.clear();
        java.setAnswer(78, c.store);
        MainMap* s = place<MainMap>();
        ASSERT_NE(s->popupMenu, nullptr);
        EXPECT_EQ(s->popupMenu->getParent(), s->topButtonLayer);
        EXPECT_EQ(s->popupMenu->getLocalZOrder(), 1000);
        // The menu starts 300 to the right of its saved place.
        EXPECT_EQ(s->popupMenu->getPosition(), s->popupMenu->getSavedPosition() + Vec2(300, 0));
        EXPECT_EQ(s->popupMenu->getMainButtonTag(), PBase::MENU_MAIN_TAG);
        const std::vector<int> horizontal = {PBase::MENU_HOME_TAG, PBase::MENU_AWARD_TAG};
        // Comparing whole lists checks the order of the buttons as well as their presence.
        EXPECT_EQ(s->popupMenu->getHorizontalButtonTags(), horizontal);
        EXPECT_EQ(s->popupMenu->getVerticalButtonTags(), c.vertical);
        s->removeFromParent();
    }
    KivUtils::s_platformStoreName.clear();
}

TEST_F(PBaseTest, TheMenuHomeButtonLeadsToTheWelcomeScene) {
    MainMap* s = place<MainMap>();
    s->retain();
    Node* home = nullptr;
    for (Node* child : s->popupMenu->getChildren())
        if (child->getTag() == PBase::MENU_HOME_TAG) home = child;
    ASSERT_NE(home, nullptr);
    // The click is handed straight to the scene, so the menu need not be opened first. As with the
    // home button, the change follows 0.2 s later.
    s->onPopupMenuClick(home, nullptr);
    EXPECT_FALSE(s->isEnabled());
    stepFor(0.1f);
    EXPECT_FALSE(Loading::s_isLoading);
    stepFor(0.15f);
    EXPECT_TRUE(Loading::s_isLoading);
    Loading* loading = loadingShown();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getGameNumber(), GAME_P013);
    stepFor(3.0f);
    s->removeFromParent();
    s->release();
}

// The menu's camera throttles for a second, and a clock set back does not lock it.
TEST_F(PBaseTest, TheMenuCameraThrottlesAndRecoversFromAClockSetBack) {
    MainMap* s = place<MainMap>();
    Node* camera = nullptr;
    for (Node* child : s->popupMenu->getChildren())
        if (child->getTag() == PBase::MENU_CAMERA_TAG) camera = child;
    ASSERT_NE(camera, nullptr);
    s->onPopupMenuClick(camera, nullptr);
    // Both clicks fall in the same frame, so the second lies inside the second of throttling and
    // is dropped.
    s->onPopupMenuClick(camera, nullptr);
    EXPECT_EQ(s->snapshots, 1);
    // Just over one second, so the next click counts again.
    stepFor(1.1f);
    s->onPopupMenuClick(camera, nullptr);
    EXPECT_EQ(s->snapshots, 2);
    // The last click now lies an hour in the future and the time since it is negative. A plain
    // test for less than one second would refuse clicks for the whole hour, so a negative span has
    // to count as free.
    engine::Clock::setFixed(engine::Clock::nowMs() - 3600 * 1000);
    s->onPopupMenuClick(camera, nullptr);
    EXPECT_EQ(s->snapshots, 3);
}

}  // namespace

namespace {

// ---------------------------------------------------------------- drag helpers

class PBaseDragTest : public PBaseTest {
protected:
    void SetUp() override {
        PBaseTest::SetUp();
        s = place<Chain>();
        ASSERT_NE(s->sceneJson, nullptr);
        item = s->sceneJson->getSubSprite("item");
        shadow = s->sceneJson->getSubSprite("item_shadow");
        ASSERT_NE(item, nullptr);
        ASSERT_NE(shadow, nullptr);
        // Sets the saved position to which the item is compared after the copy has flown back.
        item->saveCurrentProperties();
        touch.setTouchInfo(0, Vec2(400, 400), Vec2(400, 368));
        // The event holds just a pointer, so the touch is a member too and lives as long as the
        // event.
        event.touch = &touch;
    }
    Chain* s = nullptr;
    KivSprite* item = nullptr;
    KivSprite* shadow = nullptr;
    engine::Touch touch;
    KivTouchEvent event;
};

TEST_F(PBaseDragTest, ACopyIsLiftedMovedAndFlownBackOnce) {
    // The original stays in the layout, hidden, while a copy in the scene follows the finger.
    Node* copy = s->touchAbleWithDragItem(item, &event, 1.5f, Vec2(0, 20), "Common:button");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParent(), s);
    EXPECT_EQ(copy->getLocalZOrder(), 10);
    // The item's user data is both the way to the copy and the sign that a drag is running. A
    // second start finds it set and gives null.
    EXPECT_EQ(item->getUserData(), copy);
    EXPECT_FALSE(item->isVisible());
    EXPECT_FALSE(shadow->isVisible());
    EXPECT_EQ(s->touchAbleWithDragItem(item, &event, 1.5f, Vec2(0, 20), nullptr), nullptr);
    stepFor(0.2f);
    EXPECT_FLOAT_EQ(copy->getScale(), 1.5f);

    const Vec2 before = copy->getPosition();
    // The copy moves by the step since the last event and not to the finger's position, so the
    // offset from the lift is kept.
    event.worldStep = Vec2(30, -10);
    EXPECT_EQ(s->touchMoveWithDragItem(item, &event), copy);
    EXPECT_EQ(copy->getPosition(), before + Vec2(30, -10));

    int done = 0;
    // The copy is returned at once, but the item comes back and the callback runs when the flight
    // has ended, exactly once.
    EXPECT_EQ(s->touchEndedWithDragItem(item, 0, [&] { ++done; }), copy);
    stepFor(0.6f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(item->getUserData(), nullptr);
    EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_EQ(item->getPosition(), item->getSavedPosition());
    // With the user data cleared there is no drag left, so moving and ending again find nothing
    // and give null.
    EXPECT_EQ(s->touchMoveWithDragItem(item, &event), nullptr);
    EXPECT_EQ(s->touchEndedWithDragItem(item, 0, nullptr), nullptr);
}

// A copy taken out of the tree by the scene leaves no dangling pointer behind.
TEST_F(PBaseDragTest, ACopyRemovedByTheSceneIsDropped) {
    Node* copy = s->touchAbleWithDragItem(item, &event, 1.0f, Vec2::ZERO, nullptr);
    ASSERT_NE(copy, nullptr);
    // The item is not told of the removal and still refers to the copy. The next move has to find
    // that the copy has left the tree, clear the user data and show the item again.
    copy->removeFromParent();
    stepFor(0.1f);
    event.worldStep = Vec2(5, 5);
    EXPECT_EQ(s->touchMoveWithDragItem(item, &event), nullptr);
    EXPECT_EQ(item->getUserData(), nullptr);
    EXPECT_TRUE(item->isVisible());
    // A new drag can start, which shows that no mark of the lost copy was left.
    EXPECT_NE(s->touchAbleWithDragItem(item, &event, 1.0f, Vec2::ZERO, nullptr), nullptr);
}

}  // namespace

namespace {

TEST_F(PBaseTest, TheRepeatedVoiceHintRunsUnderItsTagUntilTurnedOff) {
    Chain* s = place<Chain>();
    s->setIsRepeatTipVoice("Common:button", true, 0, 2.0f);
    EXPECT_NE(s->getActionByTag(PBase::REPEAT_VOICE_TAG), nullptr);
    // Emptied so that the name found below was set by the repeat and not by an earlier voice.
    HuxUtils::s_lastVoice.clear();
    // A little past the first interval of 2.0 s.
    stepFor(2.1f);
    EXPECT_EQ(HuxUtils::s_lastVoice, "Common:button");
    s->setIsRepeatTipVoice("Common:button", false, 0, 2.0f);
    // No frame is stepped first: turning the hint off removes its action by the tag within the
    // call.
    EXPECT_EQ(s->getActionByTag(PBase::REPEAT_VOICE_TAG), nullptr);
}

}  // namespace
