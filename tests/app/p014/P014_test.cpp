// The main map: its start, the characters' room, room and icon taps, and the
// arrival sequence with the rate gift, on the generated asset pack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "GLTest.h"
#include "SceneDriver.h"
#include "app/Common.h"
#include "app/DailyBonus.h"
#include "app/DataManager.h"
#include "app/GameApp.h"
#include "app/Loading.h"
#include "app/MainEvents.h"
#include "app/P014.h"
#include "app/PBase.h"
#include "app/PLoader.h"
#include "engine/2d/Label.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/platform/UserDefault.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovPopupMenu.h"
#include "framework/bridge/TovToolbar.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "host/HostInput.h"
#include "tests/app/AppTestSupport.h"
#include "toolkit/HuxMapLayer.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/StarBar.h"
#include "widgets/Model.h"

using engine::Director;
using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

// Rooms 1, 2, 3, 6 and 9 have a test scene in this binary; room 7 stands for a room without one.
int s_roomsBuilt[13] = {};
// One instance for each room number, because a plain function pointer carries no state: the number
// is compiled in, so the call counts itself in s_roomsBuilt[N]. The array has 13 entries so that
// rooms 1 to 12 index it directly and entry 0 stays unused. The loader's argument is ignored.
template <int N>
Node* createRoom(void*) {
    ++s_roomsBuilt[N];
    return Node::create();
}

// A layout that can be read and has a root of 1363 x 768 but no children, so loading succeeds and
// each later lookup of a named node fails. That separates this case from a layout file that is
// missing altogether.
constexpr const char* kEmptyLayout = R"({"Content": {"Content": {
    "ObjectData": {"Name": "root", "ctype": "GameLayerObjectData", "Size": {"X": 1363, "Y": 768}}}}})";

// Searches depth first, testing the node before its children, so the label nearest the start of
// the tree wins. A null node gives null, which lets callers pass a member that may not have been
// made.
engine::Label* firstLabel(Node* node) {
    if (node == nullptr) return nullptr;
    if (auto* label = dynamic_cast<engine::Label*>(node)) return label;
    for (Node* child : node->getChildren())
        if (engine::Label* label = firstLabel(child)) return label;
    return nullptr;
}

// The fixture holds at most one map at a time, in _map, with a reference of its own. Tests that
// build several maps in a loop must remove, release and null _map at the end of each turn, because
// the next placeMap overwrites the pointer.
class P014Test : public apptest::AppTest {
    // Stand-ins for the game's own scenes, registered only while each test of this fixture runs.
    apptest::TestSceneLoader _room1StandIn{GAME_P001, &createRoom<1>, nullptr};
    apptest::TestSceneLoader _room3StandIn{GAME_P003, &createRoom<3>, nullptr};
    apptest::TestSceneLoader _room9StandIn{GAME_P009, &createRoom<9>, nullptr};
    // Room 2 stands under GAME_P002_SELECT and not under GAME_P002, which the award cases below
    // treat as a step belonging to room 2.
    apptest::TestSceneLoader _room2StandIn{GAME_P002_SELECT, &createRoom<2>, nullptr};
    apptest::TestSceneLoader _room6StandIn{GAME_P006, &createRoom<6>, nullptr};

protected:
    // Statics and globals outlive a test, so the ones these tests depend on are put back to known
    // values here. They must be set before a map is created, since creation already reads the
    // current room and the star award.
    void SetUp() override {
        AppTest::SetUp();
        const std::string pack = generatedPack("assets/recipes", false);
        ASSERT_FALSE(pack.empty()) << "no asset pack";
        // Room 5 is the start the first-map test expects. Tests that need the characters elsewhere
        // overwrite this before they create the map.
        P014::s_currentRoom = 5;
        P014::s_initFromWelcome = false;
        P014::s_quennaDressChanged = false;
        P014::s_torviDressChanged = false;
        P014::s_rateGiftEnabled = true;
        P014::s_storeVisitStarted = false;
        g_is5StarsRate = false;
        g_isGameInBackGround = false;
        g_isSpeAndroid = false;
        // An award without stars means no star flight, so the arrival sequence takes its short
        // course of about 1.5 s unless a test sets an award.
        MainEvents::setStarEvent(EventAddStar{});
        // 13 lies outside rooms 1 to 12, so no room counts as the one just left and the idea
        // bubble may suggest all twelve.
        PBase::s_lastGame = 13;
        Loading::s_isLoading = false;
        TovToolbar::setBackKeyEnabled(true);
        HuxUtils::s_canClickTimeMap.clear();
        for (int& n : s_roomsBuilt) n = 0;
        // Today's gift was given: the sequence does not stop at the wheel.
        ASSERT_TRUE(DataManager::setCurrentGiftDate());
        // Cleared last, so that lines logged during the set-up do not count in tests that read the
        // captured log. The first-map test fails on a single warning or error line.
        engine::Log::clearCaptured();
    }
    // Undoes placeMap in reverse: the map leaves its parent while this fixture's reference still
    // keeps it alive, and only then is that reference given up. Tests that cleaned up themselves
    // left _map null and skip this.
    void TearDown() override {
        if (_map != nullptr) {
            _map->removeFromParent();
            _map->release();
            _map = nullptr;
        }
        // Half a second of frames runs before the loading flag is cleared, so a scene change still
        // under way in these frames cannot set the flag again for the next test.
        stepFor(0.5f);
        Loading::s_isLoading = false;
        Common::sound.clearAllExcept(std::vector<std::string>{});
        AppTest::TearDown();
    }

    // The map put into the running scene (its entry starts the arrival sequence).
    P014* placeMap() {
        _map = P014::createSceneNode(nullptr);
        // This reference keeps the map valid after a test removes it from its parent. Each retain
        // needs one release, here done by TearDown or by the test's own loop.
        _map->retain();
        Director::getInstance()->getRunningScene()->addChild(_map);
        // One frame has passed when the caller gets the map, so the start state is seen after the
        // entry, and the times in the tests count from the end of this frame.
        frame();
        return _map;
    }
    // The map with its arrival sequence over.
    P014* arrivedMap() {
        P014* map = placeMap();
        // EXPECT is used because gtest's ASSERT needs a function returning void. Three seconds
        // cover the 1.5 s sequence without an award; three award stars take it past 4 s, so tests
        // with awards call placeMap and wait for themselves.
        EXPECT_TRUE(stepUntil([map] { return map->entryDone; }, 3.0f));
        return map;
    }
    KivLayer* room(int n) { return _map->roomLayer(n); }
    // Works in the node's own space, whose origin is its lower left corner, so the result does not
    // depend on the node's anchor. Scaling, scrolling and parents are taken in by the conversion
    // to world space.
    Vec2 centreOf(Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    // Needs a placed map. The ASSERTs leave this helper but not the calling test, which goes on
    // without the tap having been made.
    void tapRoom(int n) {
        KivLayer* layer = room(n);
        ASSERT_NE(layer, nullptr) << n;
        ASSERT_TRUE(roomInView(n)) << "room " << n << " is off screen";
        // Below the middle: the top row's middle lies under the buttons of the top left.
        const engine::Size size = layer->getContentSize();
        // The point is taken in the layer's own space and then converted: in a layer of 200 x 100
        // it is (100, 30), counted from the lower left corner.
        tap(layer->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.3f)));
    }
    // Compares each axis by itself with half a point of tolerance, enough for rounding in the
    // coordinate conversions but too little to hide a wrong place.
    static void expectNear(const Vec2& a, const Vec2& b, const std::string& what) {
        EXPECT_NEAR(a.x, b.x, 0.5f) << what;
        EXPECT_NEAR(a.y, b.y, 0.5f) << what;
    }
    // A character and its bat share one place: the heroine's pair stands at the left one of the
    // room, the friend's pair at the right one. The expected places come from the map itself, so
    // the layout can change without breaking this. The map need not be in the running scene.
    void expectCharactersAt(int n, const std::string& what) {
        const Vec2 left = _map->getBatPosInRoom(n, true);
        const Vec2 right = _map->getBatPosInRoom(n, false);
        ASSERT_NE(_map->quennaModel, nullptr);
        ASSERT_NE(_map->torviModel, nullptr);
        expectNear(_map->quennaModel->getPosition(), left, what + " heroine");
        expectNear(_map->torviModel->getPosition(), right, what + " friend");
        expectNear(_map->quennaBat->getPosition(), left, what + " heroine's bat");
        expectNear(_map->torviBat->getPosition(), right, what + " friend's bat");
    }
    // Only the centre decides: a room cut by the screen's edge still counts as in view while its
    // middle is inside the visible area.
    bool roomInView(int n) {
        KivLayer* layer = room(n);
        const Vec2 c = centreOf(layer);
        return Rect(_map->visibleOrigin.x, _map->visibleOrigin.y, _map->visibleSize.width,
                    _map->visibleSize.height).containsPoint(c);
    }
    // Takes the first label under the star bar as the counter. The fallback text matches no
    // expected number, so a missing label shows up as a failed comparison.
    std::string counterText() {
        engine::Label* label = firstLabel(_map->starBar);
        return label != nullptr ? label->getString() : "(no label)";
    }
    // The listeners run inside dispatchEvent, so callers can check the stored stars on the very
    // next line, and the event can live on the stack.
    void rateClosed() {
        engine::EventCustom event(PBase::RATE_CLOSED_EVENT);
        Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    }
    // The rate gift shown, online, with its box tapped.
    void tapRateBox() {
        ASSERT_NE(_map->rateGift, nullptr);
        ASSERT_TRUE(_map->rateGift->isVisible());
        Node* box = _map->rateGift->getChildByName("box");
        ASSERT_NE(box, nullptr);
        tap(centreOf(box));
    }

    // Null while no map is held; otherwise it owns one reference, taken in placeMap or right after
    // createSceneNode.
    P014* _map = nullptr;
};

// ---------------------------------------------------------------- start

TEST_F(P014Test, TheFirstMapOpensAtRoomFiveWithEverythingWaitingForTheArrival) {
    P014* map = placeMap();
    ASSERT_NE(map->sceneJson, nullptr);
    ASSERT_NE(map->mapLayer, nullptr);
    EXPECT_EQ(map->getGameNumber(), GAME_P014);
    EXPECT_EQ(P014::s_currentRoom, 5);
    expectCharactersAt(5, "first map");
    EXPECT_FALSE(map->quennaModel->isVisible());
    EXPECT_FALSE(map->torviModel->isVisible());
    EXPECT_FALSE(map->quennaBat->isVisible());
    EXPECT_FALSE(map->torviBat->isVisible());
    EXPECT_FLOAT_EQ(map->quennaModel->getScale(), 0.25f);
    EXPECT_TRUE(roomInView(5));
    EXPECT_FALSE(map->entryDone);
    EXPECT_FALSE(map->mapLayer->touchEnabled);
    ASSERT_NE(map->ideaBubble, nullptr);
    // The bubble hangs on the heroine and the icon on the bubble, so both follow her position and
    // scale, and neither can be seen while she is hidden.
    EXPECT_EQ(map->ideaBubble->getParent(), map->quennaModel);
    ASSERT_NE(map->ideaIcon, nullptr);
    EXPECT_EQ(map->ideaIcon->getParent(), map->ideaBubble);
    EXPECT_FALSE(map->ideaIcon->isVisible());
    for (int n = 1; n <= 12; ++n) {
        ASSERT_NE(room(n), nullptr) << n;
        // The user tag carries the room's number, so each layer found by number must bear the same
        // number as its tag.
        EXPECT_EQ(static_cast<int>(room(n)->getUserTag()), n);
    }
    for (const std::string& line : engine::Log::captured())
        EXPECT_TRUE(line.rfind("E/", 0) != 0 && line.rfind("W/", 0) != 0) << line;
}

// Builds each map without putting it in a scene, so this covers what creation alone settles: the
// award is turned into a room, the result is stored in s_currentRoom, and the characters are
// placed there. Without a usable award the last room stays, limited to the valid range.
TEST_F(P014Test, TheCharactersAndTheMapOpenAtTheAwardsRoom) {
    struct Case {
        int lastRoom;
        EventAddStar award;
        int room;
    };
    const Case cases[] = {
        {5, {3, 2}, 3},          // the room last tapped
        {5, {9, 1}, 9},          // another room
        {5, {GAME_P002, 3}, 2},  // chain steps count as their room
        {5, {GAME_P004_003, 3}, 4},
        {5, {GAME_P011_002, 1}, 11},
        {5, {GAME_P011_004, 1}, 11},
        {5, {GAME_P012_002, 2}, 12},
        {5, {GAME_P012_006, 2}, 12},
        {7, {9, 0}, 7},             // no stars: no award
        {7, {GAME_DIY_BEAD, 2}, 7}, // no room: the characters stay
        {0, {0, 0}, 1},             // kept within 1 to 12
        {13, {0, 0}, 12},
    };
    for (const Case& c : cases) {
        const std::string what = "award {" + std::to_string(c.award.game) + ", " + std::to_string(c.award.stars) + "}";
        // Both inputs must stand before createSceneNode, which reads them. With last room 5 and
        // award {9, 1} the map moves to 9; with last room 7 and {9, 0} it stays at 7.
        P014::s_currentRoom = c.lastRoom;
        MainEvents::setStarEvent(c.award);
        _map = P014::createSceneNode(nullptr);
        _map->retain();
        EXPECT_EQ(P014::s_currentRoom, c.room) << what;
        expectCharactersAt(c.room, what);
        // This map was never given a parent, so giving up the reference is enough and no removal
        // is needed.
        _map->release();
        _map = nullptr;
    }
}

// The candidates come in two groups, 1, 3, 5, 8, 12 first and the other rooms after them, and the
// comparison checks the order too. The room just left drops out only if it is in the first group:
// 3 disappears, 6 stays.
TEST_F(P014Test, TheIdeaBubbleNeverSuggestsTheRoomJustLeftFromTheFirstGroup) {
    struct Case {
        int lastGame;
        bool special;
        std::vector<int> rooms;
    };
    // With the special flag room 8 is missing whatever was played last. After room 1 both 1 and 8
    // are gone, so the first group shrinks to 3, 5, 12; after room 8 nothing more than 8 itself is
    // lost.
    const Case cases[] = {
        {13, false, {1, 3, 5, 8, 12, 2, 4, 6, 7, 9, 10, 11}},
        {3, false, {1, 5, 8, 12, 2, 4, 6, 7, 9, 10, 11}},
        {6, false, {1, 3, 5, 8, 12, 2, 4, 6, 7, 9, 10, 11}},
        {8, true, {1, 3, 5, 12, 2, 4, 6, 7, 9, 10, 11}},
        {1, true, {3, 5, 12, 2, 4, 6, 7, 9, 10, 11}},
    };
    for (const Case& c : cases) {
        g_isSpeAndroid = c.special;
        EXPECT_EQ(P014::ideaCandidates(c.lastGame), c.rooms) << c.lastGame;
    }
    g_isSpeAndroid = false;
}

// The model key has to match exactly: a capital letter, a trailing space or an empty key marks
// neither character.
TEST_F(P014Test, OnlyTheTwoCharacterKeysMarkAChangedOutfitAndLeavingClearsThem) {
    struct Case {
        const char* model;
        bool quenna;
        bool torvi;
    };
    const Case cases[] = {{"quenna", true, false}, {"torvi", false, true}, {"Torvi", false, false},
                          {"quenna ", false, false}, {"", false, false}};
    for (const Case& c : cases) {
        // Both flags are cleared for each case, so a flag set by the case before cannot make this
        // one pass.
        P014::s_quennaDressChanged = P014::s_torviDressChanged = false;
        P014::setModelDressIsChanged(c.model, true);
        EXPECT_EQ(P014::s_quennaDressChanged, c.quenna) << c.model;
        EXPECT_EQ(P014::s_torviDressChanged, c.torvi) << c.model;
    }
    P014::s_quennaDressChanged = P014::s_torviDressChanged = true;
    MainEvents::setStarEvent({3, 2});
    // The map has to enter a scene first, because the clearing belongs to leaving it. The
    // fixture's reference keeps the removed map alive until TearDown.
    placeMap()->removeFromParent();
    EXPECT_FALSE(P014::s_quennaDressChanged);
    EXPECT_FALSE(P014::s_torviDressChanged);
    // Leaving sets the award's stars to 0 but keeps its game number. As an award without stars
    // counts as none, a later map does not fly the same stars again.
    EXPECT_EQ(MainEvents::getStarEvent().stars, 0);
    EXPECT_EQ(MainEvents::getStarEvent().game, 3);
}

// Each missing node must be logged and skipped while the rest of the map goes on: the sequence has
// to reach its end, since taps wait for entryDone.
TEST_F(P014Test, ALayoutWithoutItsNodesIsLoggedAndTheMapStillArrives) {
    writeFile(P014::LAYOUT_FILE, kEmptyLayout);
    // The stored total already contains the award's two stars, so the counter has to reach 2 once
    // both have landed.
    ASSERT_TRUE(DataManager::addStars(2, false));
    MainEvents::setStarEvent({3, 2});
    P014* map = placeMap();
    ASSERT_NE(map->sceneJson, nullptr);
    EXPECT_TRUE(engine::Log::capturedContains("P014::initMainMap: p003"));
    EXPECT_TRUE(engine::Log::capturedContains("P014::getBatPosInRoom: Panel_003"));
    EXPECT_TRUE(engine::Log::capturedContains("P014::initIdeaAir: left_model_air"));
    EXPECT_TRUE(engine::Log::capturedContains("P014::initIdeaAir: icon"));
    EXPECT_EQ(map->ideaBubble, nullptr);
    EXPECT_EQ(map->ideaIcon, nullptr);
    // Allows 6 s, since the star flights make this sequence longer than the 1.5 s of a map without
    // an award.
    EXPECT_TRUE(stepUntil([map] { return map->entryDone; }, 6.0f));
    EXPECT_EQ(map->rateGift, nullptr);
    EXPECT_EQ(counterText(), "2") << "the stars flew from the window's middle";
    // The two handlers get null nodes, and there is no bubble or icon to fall back on. Nothing is
    // checked afterwards: the test passes if both calls return.
    map->minigameLayerClicked(nullptr, nullptr);
    map->ideaIconClicked(nullptr, nullptr);
}

// A map without its layout would be a black screen with nothing to tap: it is not made.
TEST_F(P014Test, WithoutItsLayoutTheMapIsNotMade) {
    auto* fu = engine::FileUtils::getInstance();
    // With the writable directory as the only search path, the pack's layout can no longer be
    // found. The cached entries are dropped too, or a path resolved earlier could still lead to
    // the file.
    fu->setSearchPaths({writablePath()});
    fu->purgeCachedEntries();
    EXPECT_EQ(P014::createSceneNode(nullptr), nullptr);
    EXPECT_TRUE(engine::Log::capturedContains(std::string("F/P014: the main map's layout ") + P014::LAYOUT_FILE +
                                              " cannot be read"));
}

// ---------------------------------------------------------------- taps

TEST_F(P014Test, TapsWaitForTheArrivalSequence) {
    P014* map = placeMap();
    // Tapped while the sequence still runs. An accepted tap would change the current room, show
    // the bats and disable the map, so the checks below cover all three signs.
    tapRoom(3);
    stepFor(0.2f);
    EXPECT_EQ(P014::s_currentRoom, 5);
    EXPECT_FALSE(map->quennaBat->isVisible());
    EXPECT_TRUE(map->isEnabled());
    EXPECT_TRUE(stepUntil([map] { return map->entryDone; }, 3.0f));
    EXPECT_TRUE(map->mapLayer->touchEnabled);
    // The same tap is taken once the sequence is over, which shows that the earlier one was
    // refused for its timing and not because it missed the room.
    tapRoom(3);
    frame();
    EXPECT_EQ(P014::s_currentRoom, 3);
}

// One flight: the room the characters stand at, the room tapped, and whether the bats are flipped,
// which shows as a negative x scale. They are flipped when the target lies to the right or
// straight below, and not when it lies to the left.
struct FlightCase {
    int from;
    int to;
    bool mirrored;
};

class P014FlightTest : public P014Test, public ::testing::WithParamInterface<FlightCase> {};

// Follows one flight on a timeline counted from the tap: the bats replace the characters at once,
// land after 2 s, and the game starts loading 1 s after that. The map is disabled from the first
// frame on, so further taps cannot redirect the flight.
TEST_P(P014FlightTest, ATapOnAnotherRoomFliesTheBatsThereAndOpensItsGame) {
    const FlightCase c = GetParam();
    P014::s_currentRoom = c.from;
    P014* map = arrivedMap();
    ASSERT_TRUE(map->entryDone);
    ASSERT_TRUE(map->quennaModel->isVisible());
    tapRoom(c.to);
    frame();
    EXPECT_EQ(P014::s_currentRoom, c.to);
    EXPECT_FALSE(map->isEnabled());
    EXPECT_FALSE(map->quennaModel->isVisible());
    EXPECT_FALSE(map->torviModel->isVisible());
    EXPECT_TRUE(map->quennaBat->isVisible());
    EXPECT_TRUE(map->torviBat->isVisible());
    EXPECT_EQ(map->quennaBat->getScaleX() < 0, c.mirrored);
    EXPECT_EQ(map->torviBat->getScaleX() < 0, c.mirrored);
    EXPECT_STREQ(map->quennaBat->getAnimationName(0), "aniFly");
    // Just past the 2 s flight, so the bats have landed and gone back to their idle animation.
    stepFor(2.05f);
    expectNear(map->quennaBat->getPosition(), map->getBatPosInRoom(c.to, true), "heroine's bat landed");
    expectNear(map->torviBat->getPosition(), map->getBatPosInRoom(c.to, false), "friend's bat landed");
    EXPECT_STREQ(map->quennaBat->getAnimationName(0), "aniIdle");
    EXPECT_TRUE(roomInView(c.to));
    // 2.05 + 0.9 s is still short of the 3 s for flight and pause; the next 0.15 s goes past it.
    // The two checks together pin the start of loading to that short span.
    stepFor(0.9f);
    EXPECT_FALSE(Loading::s_isLoading);
    stepFor(0.15f);
    EXPECT_TRUE(Loading::s_isLoading) << "the game opens 1 s after the landing";
    // The loading flag only tells that the change has begun. The target scene is built later, so
    // the test waits for its counter, which must read exactly one.
    EXPECT_TRUE(stepUntil([c] { return s_roomsBuilt[c.to] == 1; }, 5.0f));
}

// Room 3 lies right of room 5; room 9 below room 5 (same x); room 6 left of room 3.
INSTANTIATE_TEST_SUITE_P(Rooms, P014FlightTest,
                         ::testing::Values(FlightCase{5, 3, true}, FlightCase{5, 9, true}, FlightCase{3, 6, false}));

TEST_F(P014Test, ATapOnTheCharactersRoomOpensItsGameWithoutAFlight) {
    P014::s_currentRoom = 3;
    P014* map = arrivedMap();
    tapRoom(3);
    // No flight means the 2 s drop out and only the 1 s pause is left: nothing loads after 0.5 s,
    // and loading has begun by 1.1 s.
    stepFor(0.5f);
    EXPECT_FALSE(map->quennaBat->isVisible());
    EXPECT_TRUE(map->quennaModel->isVisible());
    EXPECT_FALSE(map->isEnabled());
    EXPECT_FALSE(Loading::s_isLoading);
    stepFor(0.6f);
    EXPECT_TRUE(Loading::s_isLoading);
}

TEST_F(P014Test, OnlyTheFirstOfTwoQuickTapsIsTaken) {
    P014* map = arrivedMap();
    tapRoom(3);
    tapRoom(9);
    frame();
    EXPECT_EQ(P014::s_currentRoom, 3);
    // Longer than the 2 s flight, so the landing place is compared and not just the stored room: a
    // second tap must not bend the flight towards room 9.
    stepFor(2.1f);
    expectNear(map->quennaBat->getPosition(), map->getBatPosInRoom(3, true), "first tap's room");
}

TEST_F(P014Test, ARoomWithoutASceneIsRefusedAndTheMapStaysUsable) {
    // Room 7's own scene is out of the registry for this test.
    struct Unregistered {
        // The loader taken out of the registry, or null if room 7 had none. The destructor puts it
        // back however the test body is left, so later tests find the registry unchanged.
        PLoader* own = nullptr;
        Unregistered() {
            auto found = PLoader::s_loaderMap->find(GAME_P007);
            if (found != PLoader::s_loaderMap->end()) {
                own = found->second;
                PLoader::s_loaderMap->erase(found);
            }
        }
        ~Unregistered() {
            if (own) (*PLoader::s_loaderMap)[GAME_P007] = own;
        }
    } unregistered;
    P014* map = arrivedMap();
    tapRoom(7);
    // Longer than the 2 s flight plus the 1 s pause, so a game that was going to open would have
    // started by now.
    stepFor(3.5f);
    EXPECT_TRUE(engine::Log::capturedContains("no scene for room 7"));
    // A refusal leaves no trace: the characters' room stays 5, no bat appears and the map keeps
    // its taps. The tap on room 3 further down then has to work as usual.
    EXPECT_EQ(P014::s_currentRoom, 5);
    EXPECT_TRUE(map->isEnabled());
    EXPECT_TRUE(room(3)->isEnabled());
    EXPECT_FALSE(map->quennaBat->isVisible());
    EXPECT_FALSE(Loading::s_isLoading);
    tapRoom(3);
    frame();
    EXPECT_EQ(P014::s_currentRoom, 3);
    EXPECT_TRUE(stepUntil([] { return Loading::s_isLoading; }, 3.5f));
}

TEST_F(P014Test, ARefusedSceneChangeGivesTheMapBackItsTaps) {
    P014::s_currentRoom = 3;
    P014* map = arrivedMap();
    tapRoom(3);
    // Set between the tap and the opening 1 s later, so the change is refused at the last moment,
    // after the map has already disabled itself.
    Loading::s_isLoading = true;  // another change under way
    stepFor(1.1f);
    EXPECT_TRUE(map->isEnabled());
    EXPECT_TRUE(room(2)->isEnabled());
    // Cleared before the second tap, as the flag stands for a change that is over by then.
    Loading::s_isLoading = false;
    tapRoom(2);
    frame();
    EXPECT_EQ(P014::s_currentRoom, 2);
}

TEST_F(P014Test, TheIdeaIconOpensAfterTheArrivalAndActsLikeItsRoom) {
    P014* map = arrivedMap();
    EXPECT_FALSE(map->ideaBubble->isVisible());
    // The bubble opens about 2 s after the arrival, and its icon waits for the opening animation
    // to finish, somewhere between 2.1 and 2.7 s. Tests that need the icon therefore step 3 s.
    stepFor(2.1f);
    EXPECT_TRUE(map->ideaBubble->isVisible());
    EXPECT_FALSE(map->ideaIcon->isVisible()) << "after the bubble's opening animation";
    stepFor(0.6f);
    EXPECT_TRUE(map->ideaIcon->isVisible());
    EXPECT_STREQ(map->ideaBubble->getAnimationName(0), "aniIdle");
    // Overwrites the map's own suggestion, so the outcome is known whichever room was picked. The
    // handler goes by the tag of the node it is given.
    map->ideaIcon->setUserTag(9);
    map->ideaIconClicked(map->ideaIcon, nullptr);
    frame();
    EXPECT_EQ(P014::s_currentRoom, 9);
    EXPECT_TRUE(map->quennaBat->isVisible());
}

TEST_F(P014Test, ARoomInViewDoesNotMoveTheMap) {
    P014* map = placeMap();
    ASSERT_TRUE(roomInView(5));
    KivLayer* layer = room(5);
    const Vec2 before = centreOf(layer);
    // Called directly, so it does not depend on touches, which are still off before the arrival is
    // over.
    map->scrollGameIconToVisible(5, 0);
    stepFor(0.1f);
    expectNear(centreOf(layer), before, "room 5");
    // The far corner room is brought into view.
    map->scrollGameIconToVisible(4, 0);
    stepFor(0.1f);
    EXPECT_TRUE(roomInView(4));
}

TEST_F(P014Test, ANodeMovedToAnotherParentKeepsItsPlaceOnScreen) {
    P014* map = placeMap();
    KivLayer* layer = room(6);
    // A node's position is given in its parent's space, so it is compared through the parent's
    // conversion: here through the old parent, at the end through the map.
    const Vec2 world = layer->getParent()->convertToWorldSpace(layer->getPosition());
    map->layerChange(layer, map, 0.5f);
    // The change of parent is delayed: during the 0.5 s the layer still belongs to its old parent.
    EXPECT_NE(layer->getParent(), map);
    stepFor(0.6f);
    EXPECT_EQ(layer->getParent(), map);
    expectNear(map->convertToWorldSpace(layer->getPosition()), world, "moved room");
}

// ---------------------------------------------------------------- arrival

TEST_F(P014Test, WithoutAnAwardTheSequenceEndsAfterOneAndAHalfSeconds) {
    P014* map = placeMap();
    // The checks at 1.4 and 1.6 s enclose the end of the sequence. The characters appear and the
    // map takes touches at that same end, not step by step before it.
    stepFor(1.4f);
    EXPECT_FALSE(map->entryDone);
    EXPECT_FALSE(map->quennaModel->isVisible());
    stepFor(0.2f);
    EXPECT_TRUE(map->entryDone);
    EXPECT_TRUE(map->quennaModel->isVisible());
    EXPECT_TRUE(map->torviModel->isVisible());
    EXPECT_TRUE(map->mapLayer->touchEnabled);
}

// Stored total and shown counter differ on purpose during the flight: 13 are stored, 3 of them are
// the award, so the counter starts at 13 - 3 = 10 and gains one for each star that lands.
TEST_F(P014Test, TheAwardsStarsFlyOneByOneAndTheCounterCountsUp) {
    // The star dialog stored the award before the map came.
    ASSERT_TRUE(DataManager::addStars(13, false));
    P014::s_currentRoom = 3;
    MainEvents::setStarEvent({3, 3});
    P014* map = placeMap();
    EXPECT_EQ(counterText(), "10") << "the award's stars are still to land";
    stepFor(1.35f);
    EXPECT_EQ(DataManager::getTotalStars(), 13) << "the flight stores nothing";
    // The stars land 0.35 s after they appear at 2.3, 2.65 and 3.0 s.
    const struct {
        // Seconds since placeMap returned. The landings fall at 2.65, 3.0 and 3.35 s, so each
        // check stands 0.05 s after a landing, or just before the first one.
        float at;
        const char* counter;
    } steps[] = {{2.6f, "10"}, {2.7f, "11"}, {3.05f, "12"}, {3.4f, "13"}};
    float now = 1.35f;
    for (const auto& s : steps) {
        // stepFor takes a duration and not a point in time, so only the difference is stepped: 2.6
        // - 1.35 = 1.25 s first, then 0.1 s and twice 0.35 s.
        stepFor(s.at - now);
        now = s.at;
        EXPECT_EQ(counterText(), s.counter) << s.at;
    }
    stepFor(4.1f - now);
    EXPECT_FALSE(map->entryDone);
    stepFor(0.15f);
    EXPECT_TRUE(map->entryDone);
    EXPECT_EQ(P014::s_currentRoom, 3);
}

TEST_F(P014Test, AChainStepsAwardFliesFromItsRoom) {
    MainEvents::setStarEvent({GAME_P004_003, 1});
    P014* map = placeMap();
    // Just after the first star appears at 2.3 s, while it is still within the half point of
    // tolerance around its start.
    stepFor(2.32f);
    const Vec2 from = centreOf(room(4));
    bool seen = false;
    for (Node* child : map->getChildren()) {
        auto* star = dynamic_cast<KivSprite*>(child);
        // Other sprites may be direct children of the map too, so the star is recognised by its
        // picture.
        if (star == nullptr || star->getSpriteFileName() != P014::STAR_PICTURE) continue;
        seen = true;
        expectNear(map->convertToWorldSpace(star->getPosition()), from, "star start");
    }
    // Without this check the test would pass if the loop found no star at all.
    EXPECT_TRUE(seen);
}

TEST_F(P014Test, ADueGiftHoldsTheEndOfTheSequenceUntilItCloses) {
    // Replaces the date of today stored by SetUp, so a gift is due again. The ASSERT below
    // confirms it before the map is made.
    engine::UserDefault::getInstance()->setStringForKey("gift_last_date", "0");
    engine::UserDefault::getInstance()->flush();
    ASSERT_TRUE(DailyBonus::isDailyBonusEnable());
    P014* map = placeMap();
    // Just past the 1.5 s at which the sequence would otherwise be over.
    stepFor(1.6f);
    DailyBonus* gift = nullptr;
    for (Node* child : map->getChildren())
        if (auto* layer = dynamic_cast<DailyBonus*>(child)) gift = layer;
    ASSERT_NE(gift, nullptr) << "the gift is offered at the end of the sequence";
    EXPECT_EQ(gift->getLocalZOrder(), DailyBonus::Z_ORDER);
    // Twice the normal length of the sequence passes with the gift open: the end waits for the
    // dialog and not for a timer.
    stepFor(3.0f);
    EXPECT_FALSE(map->entryDone);
    EXPECT_FALSE(map->quennaModel->isVisible());
    ASSERT_NE(gift->getDialog(), nullptr);
    gift->getDialog()->close(-1);
    EXPECT_TRUE(stepUntil([map] { return map->entryDone; }, 3.0f));
    EXPECT_TRUE(map->quennaModel->isVisible());
}

TEST_F(P014Test, TheMapInsideTheWelcomeSceneWaitsToBeRevealed) {
    // Must be set before the map is created and enters the scene; otherwise the arrival would
    // start by itself.
    P014::setInitFromWelcome(true);
    P014* map = placeMap();
    // Longer than the normal 1.5 s, so the unchanged flag shows that the sequence has not started,
    // rather than being still under way.
    stepFor(2.0f);
    EXPECT_FALSE(map->entryDone);
    map->dealOnEnterFinish();
    EXPECT_TRUE(stepUntil([map] { return map->entryDone; }, 2.0f));
    map->removeFromParent();
    // Leaving resets the flag, so the next map starts its arrival on its own again.
    EXPECT_FALSE(P014::s_initFromWelcome);
}

// ---------------------------------------------------------------- what the child sees

// The box on screen of everything drawn at and below `node` that is shown.
Rect drawnBox(Node* node) {
    Rect box;
    // Tells whether box holds a real rectangle yet. Joining the first sprite with the default
    // rectangle would stretch the result to the origin: a sprite from (300, 200) to (400, 300)
    // would give a box starting at (0, 0).
    bool any = false;
    // A std::function, because the lambda calls itself by name for the children.
    std::function<void(Node*)> visit = [&](Node* n) {
        // A hidden node ends the walk for its whole subtree, whatever visibility its children have
        // themselves.
        if (n == nullptr || !n->isVisible()) return;
        if (dynamic_cast<engine::Sprite*>(n) != nullptr) {
            const engine::Size size = n->getContentSize();
            const Vec2 a = n->convertToWorldSpace(Vec2::ZERO);
            const Vec2 b = n->convertToWorldSpace(Vec2(size.width, size.height));
            // In a mirrored node the converted corners swap sides. Taking the smaller coordinate
            // and the absolute difference keeps the size positive: corners at x 300 and 200 give
            // an origin of 200 and a width of 100.
            const Rect r(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
            box = any ? box.unionWithRect(r) : r;
            any = true;
        }
        for (Node* child : n->getChildren()) visit(child);
    };
    visit(node);
    return box;
}

// The comparisons are strict, so boxes that merely share an edge do not overlap: one ending at 100
// and one starting at 100 are clear of each other.
bool overlap(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

// With the characters at any room: every room, the two characters and the idea icon are on
// screen and clear of the buttons of the top corners (home, star counter, crown, menu), and
// the icon's number reads the right way round (the bubble is mirrored in rooms 11 and 12).
TEST_F(P014Test, RoomsCharactersAndTheIdeaIconStayClearOfTheButtonsAndReadTheRightWay) {
    for (int at = 1; at <= 12; ++at) {
        const std::string where = "characters at room " + std::to_string(at);
        P014::s_currentRoom = at;
        P014* map = arrivedMap();
        // Gives the idea bubble time to open and show its icon, which would otherwise be hidden
        // and have an empty box.
        stepFor(3.0f);
        ASSERT_TRUE(map->ideaIcon->isVisible()) << where;
        const Rect screen(map->visibleOrigin.x, map->visibleOrigin.y, map->visibleSize.width, map->visibleSize.height);
        std::vector<std::pair<std::string, Rect>> buttons = {{"home", drawnBox(map->homeButton)},
                                                             {"star counter", drawnBox(map->starBar)}};
        for (Node* button : map->popupMenu->getChildren())
            if (dynamic_cast<KivButton*>(button) != nullptr && button->isVisible())
                buttons.emplace_back(button->getName().empty() ? "menu button" : button->getName(), drawnBox(button));
        // Makes sure that the menu's buttons were found; with too few in the list, the overlap
        // checks below would pass without having compared them.
        ASSERT_GE(buttons.size(), 4u) << "home, counter, crown and menu";

        std::vector<std::pair<std::string, Rect>> shown = {{"heroine", drawnBox(map->quennaModel)},
                                                           {"friend", drawnBox(map->torviModel)},
                                                           {"idea icon", drawnBox(map->ideaIcon)}};
        for (int n = 1; n <= 12; ++n) shown.emplace_back("room " + std::to_string(n), drawnBox(room(n)));
        for (const auto& [name, box] : shown) {
            // Both opposite corners inside the screen mean that the whole upright box is inside.
            EXPECT_TRUE(screen.containsPoint(box.origin) && screen.containsPoint(Vec2(box.getMaxX(), box.getMaxY())))
                << where << ": " << name << " leaves the screen";
            for (const auto& [button, buttonBox] : buttons)
                EXPECT_FALSE(overlap(box, buttonBox)) << where << ": " << name << " lies under " << button;
        }
        // The scale is taken down the whole chain of parents. In a mirrored bubble the icon must
        // be mirrored once more, as two negative factors give a positive one.
        EXPECT_GT(KivUtils::getNodeToWorldScale(map->ideaIcon).x, 0.0f) << where << ": the icon is mirrored";

        // The map is taken down completely before the next room, so that two maps are not in the
        // scene together and the fixture's reference is not lost when _map is overwritten.
        _map->removeFromParent();
        _map->release();
        _map = nullptr;
        stepFor(0.5f);
    }
}

// A character's head on screen: the boxes of its skeleton's head and hair pictures.
Rect headBox(Model* model) {
    Rect box;
    bool any = false;
    KivSkeletonAnimation* skeleton = model != nullptr ? model->skeleton : nullptr;
    // Without a skeleton the box stays empty, which the calling test catches by checking its
    // width.
    if (skeleton == nullptr) return box;
    for (const char* slot : {"head", "hair"}) {
        Vec2 anchor, position;
        engine::Size size;
        float rotation = 0;
        // A slot the skeleton lacks is skipped, so one of the two pictures is enough for a box.
        if (!skeleton->getSlotInfo(slot, anchor, position, size, rotation)) continue;
        // The slot's position is where the picture's anchor lies, so the lower left corner is
        // found by going back by the anchor's share of the size: position (100, 200), anchor (0.5,
        // 0.5) and size 80 x 60 give (60, 170).
        const Vec2 low = skeleton->getSlotPosition(slot) - Vec2(anchor.x * size.width, anchor.y * size.height);
        const Vec2 a = skeleton->convertToWorldSpace(low);
        const Vec2 b = skeleton->convertToWorldSpace(low + Vec2(size.width, size.height));
        const Rect r(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
        box = any ? box.unionWithRect(r) : r;
        any = true;
    }
    return box;
}

// The idea bubble stands beside the two characters, whichever room they stand at: the
// bubble with its icon covers neither head (in rooms 11 and 12 it is mirrored and moved).
TEST_F(P014Test, TheIdeaBubbleCoversNeitherCharactersHead) {
    for (int at = 1; at <= 12; ++at) {
        const std::string where = "characters at room " + std::to_string(at);
        P014::s_currentRoom = at;
        P014* map = arrivedMap();
        stepFor(3.0f);
        ASSERT_TRUE(map->ideaBubble->isVisible()) << where;
        ASSERT_TRUE(map->ideaIcon->isVisible()) << where;
        // The icon can reach beyond the bubble's own picture, so both are joined into one box
        // before it is compared with the heads.
        const Rect bubble = map->ideaBubble->getContentRectInWorld().unionWithRect(drawnBox(map->ideaIcon));
        EXPECT_GT(bubble.size.width, 0.0f) << where;
        const std::pair<const char*, Rect> heads[] = {{"heroine", headBox(map->quennaModel)},
                                                      {"friend", headBox(map->torviModel)}};
        for (const auto& [who, head] : heads) {
            // An empty head box could pass the overlap check without proving anything, so each
            // head must have been found first.
            EXPECT_GT(head.size.width, 0.0f) << where << ": " << who << " has no head";
            EXPECT_FALSE(overlap(bubble, head))
                << where << ": the bubble (" << bubble.getMinX() << ".." << bubble.getMaxX() << ", "
                << bubble.getMinY() << ".." << bubble.getMaxY() << ") covers the " << who << "'s head ("
                << head.getMinX() << ".." << head.getMaxX() << ", " << head.getMinY() << ".." << head.getMaxY() << ")";
        }
        _map->removeFromParent();
        _map->release();
        _map = nullptr;
        stepFor(0.5f);
    }
}

// ---------------------------------------------------------------- the map at rest

// The map at rest covers the window: after a quick pinch in and out (as the window's
// mirrored fingers give it) and after drags as far as it goes each way, it reaches beyond
// every edge of the window by its margin, and what its ground shows at the window's edges
// is the same ground as just inside them (no frame of the map's edge).
TEST_F(P014Test, TheMapAtRestCoversTheWindowAfterPinchesAndDrags) {
    P014* map = arrivedMap();
    HuxMapLayer* window = map->mapLayer;
    KivSprite* ground = map->sceneJson->getSubSprite("map_bg");
    ASSERT_NE(ground, nullptr);
    // The picture is read from its file so that the ground at a screen point can be looked up
    // directly, undisturbed by rooms or characters drawn over it.
    engine::Image picture;
    ASSERT_TRUE(picture.initWithImageFile(
        engine::FileUtils::getInstance()->fullPathForFilename("game/01_common/map/map_bg.png")));
    enginetest::SceneDriver driver(&java);
    const Rect screen(map->visibleOrigin.x, map->visibleOrigin.y, map->visibleSize.width, map->visibleSize.height);
    const Vec2 middle(screen.getMidX(), screen.getMidY());

    // The ground's picture at a point of the screen.
    auto groundAt = [&](const Vec2& world) {
        const Vec2 p = ground->convertToNodeSpace(world);
        const engine::Size size = ground->getContentSize();
        const int x = static_cast<int>(p.x / size.width * static_cast<float>(picture.getWidth()));
        // Node space counts y upwards and the image counts rows downwards, hence 1 minus the
        // share: a point a quarter of the way up a picture of 400 rows is in row 300.
        const int y = static_cast<int>((1.0f - p.y / size.height) * static_cast<float>(picture.getHeight()));
        EXPECT_TRUE(x >= 0 && x < picture.getWidth() && y >= 0 && y < picture.getHeight())
            << "off the ground at " << world.x << ", " << world.y;
        // A point off the picture has already failed the check above. Clamping keeps the pixel
        // access within the image, so the test can go on and report the other edges.
        return enginetest::imagePixel(&picture, std::min(std::max(x, 0), picture.getWidth() - 1),
                                      std::min(std::max(y, 0), picture.getHeight() - 1));
    };
    auto expectCovering = [&](const std::string& when) {
        // The bounding box is given in the space of the window, the inner layer's parent; adding
        // the window's world origin turns it into screen coordinates.
        const Rect b = window->getInnerLayer()->getBoundingBox();
        const Vec2 o = window->convertToWorldSpace(Vec2::ZERO);
        // The inner layer must reach past the edge by the full margin: with the screen starting at
        // 0 and a margin of 20, its left edge has to be at -20 or less. The 0.01 allows for
        // rounding.
        EXPECT_LE(o.x + b.getMinX(), screen.getMinX() - window->getMarginX() + 0.01f) << when << ": left edge";
        EXPECT_GE(o.x + b.getMaxX(), screen.getMaxX() + window->getMarginX() - 0.01f) << when << ": right edge";
        EXPECT_LE(o.y + b.getMinY(), screen.getMinY() - window->getMarginY() + 0.01f) << when << ": bottom edge";
        EXPECT_GE(o.y + b.getMaxY(), screen.getMaxY() + window->getMarginY() - 0.01f) << when << ": top edge";
        // Each edge against the ground 40 points further in.
        for (float f : {0.25f, 0.5f, 0.75f}) {
            const float x = screen.getMinX() + screen.size.width * f, y = screen.getMinY() + screen.size.height * f;
            // Each entry pairs a point half a point inside an edge with the step that leads 40
            // points further in from it.
            const std::pair<const char*, std::pair<Vec2, Vec2>> edges[] = {
                {"left", {Vec2(screen.getMinX() + 0.5f, y), Vec2(40, 0)}},
                {"right", {Vec2(screen.getMaxX() - 0.5f, y), Vec2(-40, 0)}},
                {"bottom", {Vec2(x, screen.getMinY() + 0.5f), Vec2(0, 40)}},
                {"top", {Vec2(x, screen.getMaxY() - 0.5f), Vec2(0, -40)}},
            };
            for (const auto& [name, at] : edges)
                EXPECT_COLOR_NEAR(groundAt(at.first), groundAt(at.first + at.second), 12)
                    << when << ": the ground at the " << name << " edge of the window";
        }
    };
    // A point of the ground between the rooms of the middle, where a finger drags the map.
    auto between = [&]() {
        // Midway between the facing edges of rooms 2 and 7, in x and in y. It is worked out afresh
        // for each drag, because the rooms move along with the map.
        const Rect a = drawnBox(room(2)), b = drawnBox(room(7));
        return Vec2((a.getMaxX() + b.getMinX()) / 2, (a.getMinY() + b.getMaxY()) / 2);
    };
    expectCovering("on arrival");

    // The arguments are the distances between the two fingers at the start and at the end. Twelve
    // moves, one per frame, carry them there, and the last one already reaches the end, so the
    // release adds no jump.
    auto pinch = [&](float from, float to) {
        auto fingers = [&](float t) {
            // Half the current distance along a slanted line. The fingers sit at the middle minus
            // and plus this offset, so the pinch's centre stays put: going from 200 to 600, t =
            // 0.5 puts them 400 apart, 200 on each side.
            const Vec2 off = Vec2(1, 0.3f).getNormalized() * ((from + (to - from) * t) / 2.0f);
            return std::vector<host::TouchPoint>{{0, middle - off}, {1, middle + off}};
        };
        driver.input().touches(host::TouchPhase::Began, fingers(0));
        for (int i = 1; i <= 12; ++i) {
            driver.stepFrames(1);
            driver.input().touches(host::TouchPhase::Moved, fingers(static_cast<float>(i) / 12.0f));
        }
        driver.stepFrames(1);
        driver.input().touches(host::TouchPhase::Ended, fingers(1));
        driver.step(0.5f);
    };
    pinch(200, 600);
    EXPECT_GT(window->getInnerLayer()->getScale(), window->getMinZoom() * 1.1f) << "pinched in";
    expectCovering("pinched in");
    pinch(600, 200);
    // The second pinch is the first one reversed, so it must bring the zoom back to its minimum.
    // There the map has the least to spare beyond the window, and the drags below start from this
    // state.
    EXPECT_NEAR(window->getInnerLayer()->getScale(), window->getMinZoom(), 1e-4f) << "pinched out";
    expectCovering("pinched in and out");

    // Left, right, down and up, then one diagonal drag that pushes against two edges at once.
    for (const Vec2& by : {Vec2(-500, 0), Vec2(500, 0), Vec2(0, -400), Vec2(0, 400), Vec2(-500, 400)}) {
        const Vec2 from = between();
        driver.dragPoints(from, from + by, 0.5f);
        driver.step(0.5f);
        expectCovering("dragged by " + std::to_string(static_cast<int>(by.x)) + ", " +
                       std::to_string(static_cast<int>(by.y)));
    }
}

// ---------------------------------------------------------------- rate gift

class P014RateTest : public P014Test {
protected:
    void SetUp() override {
        P014Test::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so it has to be asked
        // for here before going on.
        if (HasFatalFailure()) return;
        // Answers "Y" to the question whether the device is online; the offline case further down
        // replaces it with "N".
        java.setAnswer(64, "Y");
        // The countdown of 3 is in seconds: the close button is still hidden at the start and must
        // be there after 3.1 s.
        java.setAnswer(148, R"({"ifButtShow": true, "buttCloseCountdown": 3})");
    }
};

TEST_F(P014RateTest, TheRateGiftStandsFixedAtTheLeftAndItsCloseButtonComesLater) {
    P014* map = placeMap();
    ASSERT_NE(map->rateGift, nullptr);
    EXPECT_EQ(map->rateGift->getParent(), map);
    // The gift is a child of the map itself and not of the scrolling layer, so dragging leaves it
    // in place, 120 points from the left edge of the visible area.
    EXPECT_FLOAT_EQ(map->rateGift->getPositionX(), map->visibleRect.getMinX() + 120);
    EXPECT_TRUE(map->rateGift->isVisible());
    ASSERT_NE(map->rateCloseButton, nullptr);
    EXPECT_FALSE(map->rateCloseButton->isVisible());
    stepFor(3.1f);
    EXPECT_TRUE(map->rateCloseButton->isVisible());
    tap(map->rateCloseButton->getPositionWorld());
    frame();
    EXPECT_FALSE(map->rateGift->isVisible());
    // Closing also clears a static flag, which outlives this map, unlike the gift's own
    // visibility.
    EXPECT_FALSE(P014::s_rateGiftEnabled);
}

TEST_F(P014RateTest, AStoreVisitFromTheBoxPaysThirtyStarsOnce) {
    P014* map = arrivedMap();
    tapRateBox();
    frame();
    ASSERT_EQ(java.countOf(1), 1u);
    EXPECT_EQ(java.callsWithCode(1).back().text,
              "market://details?id=" + KivUtils::getFullPackageName(GameApp::BASE_PACKAGE_ID));
    EXPECT_TRUE(g_is5StarsRate);
    // The flag is set by hand, since no store opens in a test. With it set, the wait for the
    // return stays active beyond the next 2 s; the test for missing rewards shows it being dropped
    // without it.
    g_isGameInBackGround = true;  // the store page opened
    stepFor(2.1f);
    EXPECT_TRUE(g_is5StarsRate);

    const int before = DataManager::getTotalStars();
    g_is5StarsRate = false;
    rateClosed();
    EXPECT_EQ(DataManager::getTotalStars(), before + 30);
    EXPECT_TRUE(Common::isRate5());
    EXPECT_FALSE(map->rateGift->isVisible());
    // A second closing event must pay nothing. The 6 s that follow let the reward's stars land, so
    // both the stored total and the shown counter are final when compared.
    rateClosed();
    stepFor(6.0f);
    EXPECT_EQ(DataManager::getTotalStars(), before + 30);
    EXPECT_EQ(counterText(), std::to_string(before + 30));
}

TEST_F(P014RateTest, TheAwardsAndTheRewardsFlightsCountOneCounterUpToTheStoredTotal) {
    ASSERT_TRUE(DataManager::addStars(13, false));
    MainEvents::setStarEvent({3, 3});
    P014* map = placeMap();
    ASSERT_NE(map->rateGift, nullptr);
    // The award's first star lands at about 2.65 s, so the reward is paid while the counter still
    // shows 13 - 3 = 10.
    stepFor(1.4f);
    // The reward comes while the award's stars fly.
    tapRateBox();
    g_isGameInBackGround = true;
    frame();
    g_is5StarsRate = false;
    rateClosed();
    // The reward is stored in full at once, 13 + 30 = 43, while the counter lags behind by the 33
    // stars of both flights.
    ASSERT_EQ(DataManager::getTotalStars(), 43);
    int shown = std::stoi(counterText());
    EXPECT_EQ(shown, 10);
    // Reads the counter after every frame, because a flight that set it from its own start value
    // would make it jump back for a moment and could still end on the right number.
    for (int i = 0; i < 8 * 60; ++i) {
        frame();
        const int now = std::stoi(counterText());
        EXPECT_GE(now, shown) << "the counter went down at frame " << i;
        EXPECT_LE(now, 43);
        shown = now;
    }
    EXPECT_EQ(counterText(), "43");
}

TEST_F(P014RateTest, NoRewardWithoutAStoreVisitOfThisProcess) {
    struct Case {
        const char* what;
        bool tapBox;
        bool pageOpened;
    };
    const Case cases[] = {
        {"event without a tap on the box", false, false},
        {"store page never opened", true, false},
    };
    for (const Case& c : cases) {
        // The cases share one process, so the visit flag and the stored rating are reset before
        // each map is made.
        P014::s_storeVisitStarted = false;
        Common::setRate5(false);
        arrivedMap();
        if (c.tapBox) tapRateBox();
        if (c.pageOpened) g_isGameInBackGround = true;
        // Tapping the box turns the waiting flag on. As the game does not go to the background
        // within 2 s, the map turns it off again, and the closing event then pays nothing.
        stepFor(2.1f);
        EXPECT_FALSE(g_is5StarsRate) << c.what;
        const int before = DataManager::getTotalStars();
        rateClosed();
        stepFor(0.1f);
        EXPECT_EQ(DataManager::getTotalStars(), before) << c.what;
        EXPECT_FALSE(Common::isRate5()) << c.what;
        _map->removeFromParent();
        _map->release();
        _map = nullptr;
    }
}

TEST_F(P014RateTest, TheRewardDoesNotRepeatTheEndOfTheSequence) {
    // In room 11 the bubble is mirrored and moved. Running the end of the sequence a second time
    // would do both again, which the comparison of position and x scale brings to light.
    P014::s_currentRoom = 11;
    P014* map = arrivedMap();
    stepFor(3.0f);
    ASSERT_TRUE(map->ideaIcon->isVisible());
    const Vec2 bubbleAt = map->ideaBubble->getPosition();
    const float bubbleScaleX = map->ideaBubble->getScaleX();
    EXPECT_LT(bubbleScaleX, 0) << "mirrored in room 11";
    tapRateBox();
    g_isGameInBackGround = true;
    stepFor(2.1f);
    rateClosed();
    // Long enough for the reward's stars to land and for a wrongly repeated opening of the bubble
    // to show.
    stepFor(9.0f);
    expectNear(map->ideaBubble->getPosition(), bubbleAt, "bubble after the reward");
    EXPECT_FLOAT_EQ(map->ideaBubble->getScaleX(), bubbleScaleX);
    EXPECT_TRUE(map->ideaIcon->isVisible());
    EXPECT_TRUE(map->entryDone);
}

TEST_F(P014RateTest, NoBoxTapWhenRatedOrOffline) {
    struct Case {
        const char* what;
        bool rated;
        const char* network;
    };
    const Case cases[] = {{"offline", false, "N"}, {"already rated", true, "Y"}};
    for (const Case& c : cases) {
        java.setAnswer(64, c.network);
        java.clearCalls();
        // The map is made while the game counts as not rated, and the case's own value is set
        // afterwards, so the gift exists in both cases.
        Common::setRate5(false);
        P014* map = arrivedMap();
        ASSERT_NE(map->rateGift, nullptr);
        Common::setRate5(c.rated);
        // Calls the handler directly, so the refusal is checked in the handler itself and does not
        // depend on whether the box can be tapped.
        map->rateBoxClicked();
        EXPECT_EQ(java.countOf(1), 0u) << c.what;
        EXPECT_FALSE(g_is5StarsRate) << c.what;
        EXPECT_FALSE(P014::s_storeVisitStarted) << c.what;
        _map->removeFromParent();
        _map->release();
        _map = nullptr;
    }
}

}  // namespace
