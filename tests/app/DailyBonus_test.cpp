/*
 * Tests the daily gift wheel in three layers: the spin geometry as plain functions, the choice and
 * date rules on the stored data, and the whole layer running in a headless GL scene. The screen
 * tests usually narrow the draw to one gift, open the layer, touch the wheel and step the time,
 * then check the store, the sounds and the node tree at moments between the stages. Spin, giving,
 * flight and removal follow each other on timers, so the step lengths are chosen to fall between
 * two of them. The layer removes itself at the end, which is why a test that looks at it later
 * holds a WeakPtr.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "GLTest.h"
#include "app/Common.h"
#include "app/DailyBonus.h"
#include "app/DataManager.h"
#include "app/PBase.h"
#include "engine/2d/Label.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/bridge/TovToolbar.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "tests/app/AppTestSupport.h"
#include "toolkit/StarBar.h"

using engine::Director;
using engine::Node;
using engine::Vec2;

namespace {

constexpr int64_t kDayMs = 24LL * 3600 * 1000;

// The local date of the fixed clock moved by `days`, as the store keeps it.
std::string dateIn(int days) {
    // The shift is made in milliseconds before the conversion to local time, so month and year
    // ends come out right: one day after 31 January gives a date ending in 0201.
    std::tm t = engine::Clock::localTimeOf(engine::Clock::nowMs() + days * kDayMs);
    char buf[16];
    strftime(buf, sizeof(buf), "%Y%m%d", &t);
    return buf;
}
// The date as a number, such as 20240131, which is the form DataManager::getGiftLastDate returns.
long today() { return atol(KivUtils::getSystemYMD().c_str()); }

void storeGiftDate(const std::string& date) { engine::UserDefault::getInstance()->setStringForKey("gift_last_date", date); }

// Star gifts end in the owned list and outfits in the waiting list; a gift in either one is no
// longer offered.
bool received(const std::string& key) { return DataManager::isItemGetted(key) || DataManager::isWaitItemGetted(key); }

// Marks every gift but `left` received: star gifts owned, outfits waiting.
void leaveOnly(const std::vector<std::string>& left) {
    // This only adds marks and takes none away. A test that calls it again for other gifts has to
    // empty both stored lists first, or the earlier marks remain. An empty list marks all seven
    // gifts.
    const std::set<std::string> keep(left.begin(), left.end());
    for (int day = 1; day <= DailyBonus::GIFT_COUNT; ++day) {
        const std::string key = DailyBonus::itemsKeys[day - 1];
        if (keep.count(key)) continue;
        if (DailyBonus::isStarGift(day)) DataManager::setItemGetted(key);
        else DataManager::setItemWaitGet(key, true);
    }
}

// Tells that the sound has an entry since the last clearAllExcept, not that it is still playing.
// The entry stays after the sound has ended, so the check can come later than the sound itself.
bool wasPlayed(const std::string& key) { return Common::sound.findConParam(key) != nullptr; }

// Depth first: a child that is a label wins over labels deeper in its earlier siblings' later
// neighbours, and a null node gives null. The star counter is read this way.
engine::Label* firstLabel(Node* node) {
    if (!node) return nullptr;
    for (Node* child : node->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child)) return label;
        if (engine::Label* found = firstLabel(child)) return found;
    }
    return nullptr;
}

// Rotation brought into [0, 360).
float wrapped(float degrees) {
    // fmod keeps the sign of its first argument, so negative rotations need one more turn: -100.25
    // stays -100.25 and becomes 259.75.
    float r = std::fmod(degrees, 360.0f);
    return r < 0 ? r + 360.0f : r;
}

// A layout whose only node is the dress room "p001", 300 x 200 at (100, 100).
constexpr const char* kMapLayout = R"({"Content": {"Content": {
    "ObjectData": {"Name": "map", "ctype": "GameLayerObjectData", "Size": {"X": 1363, "Y": 768},
      "Children": [{"ctype": "LayerObjectData", "Name": "p001", "Position": {"X": 100, "Y": 100},
                    "Size": {"X": 300, "Y": 200}}]}}}})";
// The gift layout without its wheel.
constexpr const char* kNoWheelLayout = R"({"Content": {"Content": {
    "ObjectData": {"Name": "dailybonus", "ctype": "GameLayerObjectData", "Size": {"X": 1363, "Y": 768},
      "Children": [{"ctype": "SpriteObjectData", "Name": "arrow", "Size": {"X": 80, "Y": 80}}]}}}})";

// A main-map stand-in: a scene base holding a map layout, nothing else built.
class MapStandIn : public PBase {
public:
    // Returns an autoreleased map, so the caller adds it to the scene before stepping frames. The
    // sceneJson member is what an outfit gift needs to find the dress room.
    static MapStandIn* make(const char* layout) {
        auto* map = new MapStandIn();
        map->autorelease();
        // The qualified call runs the init of KivLayer alone and leaves out whatever a scene class
        // would build in its own.
        map->KivLayer::init();
        map->sceneJson = KivLayerJson::create(layout);
        if (map->sceneJson) map->addChild(map->sceneJson);
        return map;
    }
    int getGameNumber() override { return 14; }
    // Only the node's own lifecycle: no music, listeners or dialogue of a real scene.
    void onEnter() override { KivLayer::onEnter(); }
    void onEnterTransitionDidFinish() override { KivLayer::onEnterTransitionDidFinish(); }
    void onExit() override { KivLayer::onExit(); }
};

// ---------------------------------------------------------------- the gift table and the spin geometry

TEST(DailyBonusGeometry, EachDayHasItsSpinTargetAndStars) {
    // Neighbouring targets lie 51 or 52 degrees apart, a seventh of a turn in whole degrees, and
    // fall as the day rises. Some exceed 360: 518 for day 1 is the same place as 158.
    struct Row {
        int day;
        int target;
        int stars;
    };
    const Row rows[] = {{1, 518, 5}, {2, 466, 0}, {3, 415, 10}, {4, 364, 0},
                        {5, 312, 5}, {6, 261, 15}, {7, 209, 0}};
    for (const Row& r : rows) {
        EXPECT_EQ(DailyBonus::getTargetRotation(r.day), r.target) << "day " << r.day;
        EXPECT_EQ(DailyBonus::getGiftStars(r.day), r.stars) << "day " << r.day;
        EXPECT_EQ(DailyBonus::isStarGift(r.day), r.stars > 0) << "day " << r.day;
    }
    // Days outside 1 to 7 have no stars instead of reading past the table.
    EXPECT_EQ(DailyBonus::getGiftStars(0), 0);
    EXPECT_EQ(DailyBonus::getGiftStars(8), 0);
}

// The turn is the whole-degree remainder of target minus rotation, plus or minus 1800. For day 7
// at 300 degrees: 209 - 300 = -91, and -91 + 1800 = 1709; the wheel stops at 2009, which is 209
// after five full turns.
TEST(DailyBonusGeometry, TheTurnEndsOnTheTargetWithFiveExtraTurnsInTheDragDirection) {
    struct Row {
        const char* name;
        int day;
        float rotation;
        bool clockwise;
        int turn;
    };
    const Row rows[] = {
        {"untouched wheel, clockwise", 1, 0.0f, true, 158 + 1800},
        {"untouched wheel, counter-clockwise", 1, 0.0f, false, 158 - 1800},
        {"past the target: the remainder keeps its sign", 7, 300.0f, true, -91 + 1800},
        {"a whole turn and more behind", 4, 725.5f, false, -1 - 1800},
        {"dragged back below zero", 6, -100.25f, true, (361 % 360) + 1800},
    };
    for (const Row& r : rows) {
        // The turn is a whole number while the rotation may have a fraction, hence the tolerance
        // of one degree below. For day 4 at 725.5 the difference -361.5 becomes -1, the turn is
        // -1801, and the wheel stops at 4.5 where 4 is wanted.
        const int turn = DailyBonus::getSpinTurn(r.day, r.rotation, r.clockwise);
        EXPECT_EQ(turn, r.turn) << r.name;
        // Wherever it starts, the wheel stops with the day under the pointer.
        EXPECT_NEAR(wrapped(r.rotation + static_cast<float>(turn)),
                    wrapped(static_cast<float>(DailyBonus::getTargetRotation(r.day))), 1.0f)
            << r.name;
    }
}

// ---------------------------------------------------------------- choice and the date rule

class DailyBonusRuleTest : public apptest::AppTest {};

TEST_F(DailyBonusRuleTest, TheChoiceIsAmongTheGiftsNeitherOwnedNorWaiting) {
    std::set<std::string> seen;
    // If the draw is even, a given gift is missed 300 times with a chance of (6/7)^300, so a
    // failure here means that a gift cannot be drawn.
    for (int i = 0; i < 300; ++i) {
        int day = 0;
        const std::string key = DailyBonus::getGiftName(&day);
        ASSERT_GE(day, 1);
        ASSERT_LE(day, 7);
        EXPECT_EQ(key, DailyBonus::itemsKeys[day - 1]);
        seen.insert(key);
    }
    EXPECT_EQ(seen.size(), 7u) << "every gift can be drawn on a fresh install";

    struct Row {
        const char* name;
        std::vector<std::string> left;
        std::set<std::string> expected;
    };
    const Row rows[] = {
        {"one star gift left", {"stars6_15"}, {"stars6_15"}},
        {"one outfit left", {"quenna_dress_12"}, {"quenna_dress_12"}},
        {"two left", {"stars1_5", "quenna_hair_15"}, {"stars1_5", "quenna_hair_15"}},
    };
    for (const Row& r : rows) {
        // leaveOnly only adds marks, so both lists start empty for each row.
        engine::UserDefault::getInstance()->setStringForKey("getted_items", "");
        engine::UserDefault::getInstance()->setStringForKey("waitget_items", "");
        leaveOnly(r.left);
        std::set<std::string> got;
        // The day pointer is optional. Sixty draws are enough to see both gifts of the last row
        // and to catch one that should be excluded.
        for (int i = 0; i < 60; ++i) got.insert(DailyBonus::getGiftName(nullptr));
        EXPECT_EQ(got, r.expected) << r.name;
    }

    leaveOnly({});
    int day = -1;
    EXPECT_EQ(DailyBonus::getGiftName(&day), "");
    EXPECT_EQ(day, -1) << "the day is not written when no gift is left";
}

TEST_F(DailyBonusRuleTest, AGiftIsDueOncePerDayWhileOneIsLeft) {
    // Asking whether a gift is due can itself change the store: a stored date in the future is
    // replaced by today. That is why each row also gives the date expected afterwards.
    struct Row {
        const char* name;
        int storedDays;  // stored date relative to today; 99: never given
        bool allReceived;
        bool due;
        int storedAfterDays;  // 99: still never given
    };
    const Row rows[] = {
        {"first run", 99, false, true, 99},
        {"given yesterday", -1, false, true, -1},
        {"given today", 0, false, false, 0},
        {"clock set back a day after a gift", 1, false, false, 0},
        {"every gift received", -1, true, false, -1},
    };
    for (const Row& r : rows) {
        engine::UserDefault::getInstance()->setStringForKey("getted_items", "");
        engine::UserDefault::getInstance()->setStringForKey("waitget_items", "");
        // Removing the key is the state of a first run, for which getGiftLastDate returns 0.
        engine::UserDefault::getInstance()->deleteValueForKey("gift_last_date");
        if (r.storedDays != 99) storeGiftDate(dateIn(r.storedDays));
        if (r.allReceived) leaveOnly({});
        EXPECT_EQ(DailyBonus::isDailyBonusEnable(), r.due) << r.name;
        EXPECT_EQ(DataManager::getGiftLastDate(), r.storedAfterDays == 99 ? 0 : atol(dateIn(r.storedAfterDays).c_str()))
            << r.name;
    }
}

TEST_F(DailyBonusRuleTest, AfterTheClockWentBackTheNextDayOffersAGiftAgain) {
    // The stored date is tomorrow, as if a gift had been taken before the clock was set back. The
    // check below moves it to today; left alone, it would equal the new date after the advance and
    // cost the player that day's gift too.
    storeGiftDate(dateIn(1));
    EXPECT_FALSE(DailyBonus::isDailyBonusEnable());
    EXPECT_EQ(DataManager::getGiftLastDate(), today());
    engine::Clock::advance(kDayMs);
    EXPECT_TRUE(DailyBonus::isDailyBonusEnable());
}

// ---------------------------------------------------------------- the wheel on screen

class DailyBonusTest : public apptest::AppTest {
protected:
    // The assertions end the setup early, before the listener is registered, so the teardown must
    // not count on a listener after a fatal failure.
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_NE(enginetest::headlessContext(1363, 768), nullptr) << "no headless GL context";
        ASSERT_FALSE(generatedPack().empty()) << "no asset pack";
        Common::sound.clearAllExcept(std::vector<std::string>{});
        TovToolbar::setBackKeyEnabled(true);
        // The toolbar's back key state is static and would carry over from a test that pressed the
        // key.
        TovToolbar::s_keyBackClickedTime = 0;
        notices = 0;
        listener = Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            "star_change_notify", [this](engine::EventCustom*) { ++notices; });
        engine::Log::clearCaptured();
    }
    void TearDown() override {
        if (!HasFatalFailure()) {
            Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
            stepFor(1.0f);
        }
        Common::sound.clearAllExcept(std::vector<std::string>{});
        if (engine::Renderer* r = Director::getInstance()->getRenderer()) r->clean();
        // The next test then finds in the cache only the textures that it loaded itself.
        engine::TextureCache::getInstance()->removeAllTextures();
        AppTest::TearDown();
    }

    // The gift in `parent` (the test's scene when null) with a star counter, the close
    // callback counting; the wheel unlocked when `unlock`.
    DailyBonus* open(Node* parent = nullptr, bool unlock = true) {
        if (!parent) parent = scene();
        bar = StarBar::create(parent, 0);
        // Null when no gift is due or the layout is unusable, so callers assert on the result
        // before they use wheel() or gift(), which dereference bonus.
        bonus = DailyBonus::showInNode(parent, bar);
        if (bonus) bonus->closeCallback = [this] { ++closes; };
        frame();
        // The wheel takes no touch for the first 1.5 seconds; 1.6 passes that limit with a little
        // to spare.
        if (bonus && unlock) stepFor(1.6f);
        return bonus;
    }
    KivSprite* wheel() const { return bonus->getLayout()->getSubSprite("bg"); }
    // The node name has the day in three digits, day007_gift for day 7.
    KivSprite* gift(int day) const {
        char name[16];
        snprintf(name, sizeof(name), "day%03i_gift", day);
        return bonus->getLayout()->getSubSprite(name);
    }
    Vec2 centre() const { return wheel()->getPositionWorld(); }
    // Angles run counter-clockwise from the right: 90 degrees is the point 150 units above the
    // centre. Node rotation counts the other way, so a finger that moves from 90 to 60 turns the
    // wheel by +30.
    Vec2 onWheel(float degrees, float radius = 150.0f) const {
        const float a = degrees * 3.14159265f / 180.0f;
        return centre() + Vec2(std::cos(a) * radius, std::sin(a) * radius);
    }
    // Both touches are at the same point, so the wheel gets no drag step and no direction from it.
    void tapWheel() {
        touchBegin(0, onWheel(0));
        frame();
        touchEnd(0, onWheel(0));
        frame();
    }
    // A drag along the wheel through the given angles (degrees, counter-clockwise from
    // the right), one frame a step.
    void dragWheel(std::initializer_list<float> angles) {
        auto it = angles.begin();
        touchBegin(0, onWheel(*it));
        frame();
        for (++it; it != angles.end(); ++it) {
            touchMove(0, onWheel(*it));
            frame();
        }
        touchEnd(0, onWheel(*(angles.end() - 1)));
        frame();
    }
    bool inScene(Node* node) const {
        for (Node* n = node; n; n = n->getParent())
            if (n == scene()) return true;
        return false;
    }

    StarBar* bar = nullptr;
    // A plain pointer that no longer points to a live layer once the layer has removed itself.
    // Tests read what they need from it before the last steps.
    DailyBonus* bonus = nullptr;
    int closes = 0;
    int notices = 0;
    engine::EventListenerCustom* listener = nullptr;
};

TEST_F(DailyBonusTest, TheWheelOpensAtItsZOnlyWhenAGiftIsDue) {
    // A gift dated today makes none due, so no layer is created and the scene keeps its child
    // count.
    storeGiftDate(KivUtils::getSystemYMD());
    const size_t children = scene()->getChildrenCount();
    EXPECT_EQ(DailyBonus::showInNode(scene(), nullptr), nullptr);
    EXPECT_EQ(scene()->getChildrenCount(), children);

    engine::UserDefault::getInstance()->deleteValueForKey("gift_last_date");
    ASSERT_NE(open(nullptr, false), nullptr);
    EXPECT_EQ(bonus->getParent(), scene());
    EXPECT_EQ(bonus->getLocalZOrder(), DailyBonus::Z_ORDER);
    ASSERT_NE(bonus->getDialog(), nullptr);
    EXPECT_TRUE(bonus->getDialog()->isShowing());
    EXPECT_GE(bonus->getGiftDay(), 1);
    EXPECT_LE(bonus->getGiftDay(), 7);
    EXPECT_EQ(bonus->getGiftKey(), DailyBonus::itemsKeys[bonus->getGiftDay() - 1]);
    EXPECT_TRUE(wasPlayed("Common:060"));
    EXPECT_TRUE(wasPlayed("Common:063"));
    KivSprite* arrow = bonus->getLayout()->getSubSprite("arrow");
    ASSERT_NE(arrow, nullptr);
    EXPECT_GT(arrow->getNumberOfRunningActions(), 0) << "the hint blinks";
    // Every node the gift uses is in the pack, and the wheel sits in the middle.
    for (int day = 1; day <= 7; ++day) EXPECT_NE(gift(day), nullptr) << day;
    EXPECT_FALSE(engine::Log::capturedContains("DailyBonus"));
    // The place of the wheel is read only after this wait, when it is expected to rest in the
    // middle.
    stepFor(0.6f);
    EXPECT_NEAR(centre().x, Director::getInstance()->getWinSize().width * 0.5f, 0.5f);
}

TEST_F(DailyBonusTest, AMissingLayoutOrWheelIsLoggedAndNoGiftIsShown) {
    struct Row {
        const char* name;
        bool writeLayout;
        const char* logged;
    };
    // The order matters: the first row needs the layout file to be absent, and the file written
    // for the second row stays on disk.
    const Row rows[] = {{"no layout", false, DailyBonus::LAYOUT_FILE}, {"no wheel", true, "bg"}};
    for (const Row& r : rows) {
        // Only the writable folder is searched, so the layout in the asset pack cannot be found.
        engine::FileUtils::getInstance()->setSearchPaths({writablePath()});
        // Paths found earlier are remembered and would still lead to the packed layout.
        engine::FileUtils::getInstance()->purgeCachedEntries();
        if (r.writeLayout) writeFile(DailyBonus::LAYOUT_FILE, kNoWheelLayout);
        engine::Log::clearCaptured();
        const size_t children = scene()->getChildrenCount();
        EXPECT_EQ(DailyBonus::showInNode(scene(), nullptr), nullptr) << r.name;
        EXPECT_EQ(scene()->getChildrenCount(), children) << r.name;
        EXPECT_TRUE(engine::Log::capturedContains(std::string("DailyBonus::init: ") + r.logged)) << r.name;
        // A wheel that cannot be shown must not use up the day.
        EXPECT_EQ(DataManager::getGiftLastDate(), 0) << r.name;
    }
}

TEST_F(DailyBonusTest, ReceivedGiftsShowTheirReceivedLook) {
    // One gift of each kind, owned on day 3 and waiting on day 4: both count as received for the
    // picture.
    DataManager::setItemGetted("stars3_10");
    DataManager::setItemWaitGet("quenna_dress_12", true);
    ASSERT_NE(open(nullptr, false), nullptr);
    for (int day = 1; day <= 7; ++day) {
        ASSERT_NE(gift(day), nullptr);
        EXPECT_STREQ(gift(day)->getSelectedSpriteSuffix(), "_") << day;
        EXPECT_EQ(gift(day)->isSelected(), day == 3 || day == 4) << day;
    }
}

// A week of gifts, a day a visit: from the second day the wheel shows each gift received
// before in its received picture (the sprite's "_gift" replaced by "_s"), and no picture
// the wheel asks for is missing.
TEST_F(DailyBonusTest, OverAWeekEachReceivedGiftShowsItsReceivedPicture) {
    writeFile("dailytest/map.json", kMapLayout);
    // The week includes the outfit gifts, which need a dress room as the end of their flight.
    MapStandIn* map = MapStandIn::make("dailytest/map.json");
    scene()->addChild(map);
    std::set<int> given;
    for (int visit = 1; visit <= DailyBonus::GIFT_COUNT; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        // The log check at the end of the visit then covers this visit alone.
        engine::Log::clearCaptured();
        ASSERT_TRUE(DailyBonus::isDailyBonusEnable());
        ASSERT_NE(open(map), nullptr);
        for (int day = 1; day <= DailyBonus::GIFT_COUNT; ++day) {
            SCOPED_TRACE("gift of day " + std::to_string(day));
            const bool got = given.count(day) > 0;
            char picture[64];
            snprintf(picture, sizeof(picture), "game/01_common/dailybonus/day%03i%s.png", day, got ? "_s" : "_gift");
            KivSprite* sprite = gift(day);
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->isSelected(), got);
            EXPECT_EQ(sprite->getSpriteFileName(), picture);
            engine::Texture2D* shown = engine::TextureCache::getInstance()->getTextureForKey(picture);
            EXPECT_NE(shown, nullptr);
            EXPECT_EQ(sprite->getTexture(), shown);
        }
        // Read before the spin, because the layer is gone after the seven seconds below.
        const int day = bonus->getGiftDay();
        EXPECT_EQ(given.count(day), 0u) << "a gift is given once";
        tapWheel();
        // Long enough for the spin, the giving, the flight and the removal of the layer.
        stepFor(7.0f);
        EXPECT_TRUE(received(DailyBonus::itemsKeys[day - 1]));
        given.insert(day);
        // Any line marked as an error or reporting something as not found fails the visit, so a
        // missing picture is noticed even where no check asks for it.
        for (const std::string& line : engine::Log::captured()) {
            EXPECT_NE(line.compare(0, 2, "E/"), 0) << line;
            EXPECT_EQ(line.find("not found"), std::string::npos) << line;
        }
        EXPECT_FALSE(DailyBonus::isDailyBonusEnable()) << "one gift a day";
        // The following visit asserts that a gift is due, which needs a new local date.
        _t0 += kDayMs;
        frame();
    }
    EXPECT_FALSE(DailyBonus::isDailyBonusEnable()) << "all seven gifts were given";
}

TEST_F(DailyBonusTest, TheWheelIsLockedForASecondAndAHalfAfterEntering) {
    // With day 6 as the only gift left, a spin would stop near 261 degrees, so a rotation of 0
    // further down proves that the early tap started none.
    leaveOnly({"stars6_15"});
    ASSERT_NE(open(nullptr, false), nullptr);
    stepFor(1.0f);
    EXPECT_FALSE(wheel()->isEnabled());
    tapWheel();
    // One second and this step together go past the lock, and they would also cover a complete
    // spin of about two seconds.
    stepFor(2.5f);
    EXPECT_FLOAT_EQ(wheel()->getRotation(), 0.0f) << "a touch while locked does not spin";
    EXPECT_TRUE(wheel()->isEnabled());
    tapWheel();
    EXPECT_FALSE(wheel()->isEnabled()) << "one spin per gift";
}

// Only the last step of a drag decides. In the row that goes 0, -20, -40, -30 the finger has moved
// clockwise overall, but its last step is counter-clockwise, and so is the spin. A tap without
// steps spins clockwise.
TEST_F(DailyBonusTest, TheSpinRunsInTheDirectionOfTheLastDragStepAndStopsOnTheGift) {
    struct Row {
        const char* name;
        // The two rows across the left cover the jump of the angle at 180 degrees: 190 is the same
        // point as -170, and the step from 170 must count as +20, not as -340.
        std::vector<float> angles;  // empty: a plain tap
        bool clockwise;
    };
    const std::vector<Row> rows = {
        {"a plain tap", {}, true},
        {"dragged clockwise", {90, 80, 70, 60}, true},
        {"dragged counter-clockwise", {0, 10, 20, 30}, false},
        {"back and forth, ending counter-clockwise", {0, -20, -40, -30}, false},
        {"counter-clockwise across the left", {150, 160, 170, 190}, false},
        {"clockwise across the left", {210, 200, 190, 170}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        engine::UserDefault::getInstance()->setStringForKey("getted_items", "");
        engine::UserDefault::getInstance()->setStringForKey("waitget_items", "");
        // The row before has used up the day, so without this no gift would be due and open would
        // return null.
        engine::UserDefault::getInstance()->deleteValueForKey("gift_last_date");
        leaveOnly({"stars6_15"});
        ASSERT_NE(open(), nullptr);
        const Vec2 wheelPlace = wheel()->getPosition();
        if (r.angles.empty()) {
            tapWheel();
        } else {
            auto it = r.angles.begin();
            touchBegin(0, onWheel(*it));
            frame();
            // After each step the rotation is first angle minus last angle: 150 to 190 gives -40,
            // compared as 320 once wrapped.
            for (++it; it != r.angles.end(); ++it) {
                touchMove(0, onWheel(*it));
                frame();
            }
            // The wheel turns with the finger and never moves.
            EXPECT_NEAR(wrapped(wheel()->getRotation()), wrapped(r.angles.front() - r.angles.back()), 0.5f);
            EXPECT_EQ(wheel()->getPosition(), wheelPlace);
            touchEnd(0, onWheel(r.angles.back()));
            frame();
        }
        EXPECT_EQ(bonus->isClockwise(), r.clockwise);
        // The spin is measured from here, so the turn made by the finger is not part of it.
        const float before = wheel()->getRotation();
        EXPECT_FALSE(bonus->getLayout()->getSubSprite("arrow")->isVisible());
        // The spin takes about two seconds, so the wheel is at rest when its place is read.
        stepFor(2.1f);
        const float turned = wheel()->getRotation() - before;
        EXPECT_EQ(turned > 0, r.clockwise);
        // The remainder is at most 359 either way, so a spin covers at least 1800 - 359 = 1441
        // degrees. From the drag that ends at 30 clockwise it is 231 + 1800 = 2031.
        EXPECT_GT(std::fabs(turned), 1440.0f);
        EXPECT_NEAR(wrapped(wheel()->getRotation()), wrapped(261.0f), 1.0f);
        stepFor(5.0f);
        EXPECT_EQ(closes, 1);
        // The fixture lives through all the rows, so the count of closed layers starts again for
        // each.
        closes = 0;
    }
}

// The stages are checked in order: after 2.1 seconds the wheel has stopped and nothing is stored;
// a second later the gift is stored but the counter has not been told; after five seconds the star
// arrives and the notice goes out; shortly afterwards the layer is gone.
TEST_F(DailyBonusTest, AStarGiftFliesToTheCounterAndAddsItsStarsOnce) {
    leaveOnly({"stars6_15"});
    const int stars = DataManager::getTotalStars();
    ASSERT_NE(open(), nullptr);
    // Lets the end of the test ask whether the layer still exists without touching freed memory.
    engine::WeakPtr<DailyBonus> weak(bonus);
    KivSprite* star = gift(6);
    tapWheel();
    tapWheel();  // the wheel takes no second spin
    stepFor(2.1f);
    EXPECT_TRUE(wasPlayed("Common:062"));
    EXPECT_TRUE(wasPlayed("Common:061"));
    EXPECT_FALSE(Common::sound.isPlaying("Common:062")) << "the spin sound ends with the spin";
    EXPECT_EQ(DataManager::getGiftLastDate(), 0) << "nothing is spent before the gift";

    stepFor(1.0f);
    EXPECT_EQ(DataManager::getGiftLastDate(), today());
    // The stars are in the store before the star has flown, and the same total is checked again at
    // the end: the arrival only updates the counter and adds nothing.
    EXPECT_EQ(DataManager::getTotalStars(), stars + 15);
    EXPECT_TRUE(DataManager::isItemGetted("stars6_15"));
    EXPECT_TRUE(wasPlayed("Common:087"));
    EXPECT_EQ(star->getParent(), bonus) << "the gift leaves the wheel for the layer";
    EXPECT_EQ(notices, 0) << "the counter waits for the star";

    stepFor(1.9f);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(firstLabel(bar) ? firstLabel(bar)->getString() : "", std::to_string(stars + 15));
    EXPECT_TRUE(wasPlayed("Common:022"));
    EXPECT_TRUE(wasPlayed("Common:015"));
    stepFor(0.2f);
    EXPECT_EQ(weak.get(), nullptr) << "the layer removed itself";
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(DataManager::getTotalStars(), stars + 15);

    EXPECT_FALSE(DailyBonus::isDailyBonusEnable());
    // A new day alone would make a gift due; it stays off because no gift is left.
    engine::Clock::advance(kDayMs);
    EXPECT_FALSE(DailyBonus::isDailyBonusEnable()) << "all seven gifts were given";
}

TEST_F(DailyBonusTest, TheDaysStarsAreKeptWhenTheLayerGoesBeforeTheyArrive) {
    leaveOnly({"stars3_10"});
    const int stars = DataManager::getTotalStars();
    ASSERT_NE(open(), nullptr);
    // Gives the gift without a spin. The date, the stars and the mark are stored within this call,
    // and only the flight is left to later frames.
    bonus->receiveGift();
    bonus->removeFromParent();
    // Runs past the time of the flight, so stars added a second time by a late action would show
    // in the total.
    stepFor(3.0f);
    EXPECT_EQ(DataManager::getGiftLastDate(), today());
    EXPECT_EQ(DataManager::getTotalStars(), stars + 10);
    EXPECT_TRUE(DataManager::isItemGetted("stars3_10"));
    EXPECT_FALSE(DailyBonus::isDailyBonusEnable());
}

// The day, the stars and the gift's mark in one write: a kill between them can
// neither lose the gift nor leave it unmarked to be given again.
TEST_F(DailyBonusTest, AGiftIsStoredWithItsDayAndStarsInOneWrite) {
    const struct {
        const char* gift;
        bool stars;
    } cases[] = {{"stars3_10", true}, {"quenna_shoes_9", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gift);
        engine::UserDefault::getInstance()->setStringForKey("gift_last_date", "0");
        // leaveOnly cannot unmark a gift, so the marks of the first case are emptied before the
        // second.
        DataManager::saveVectorValue({}, "getted_items");
        DataManager::saveVectorValue({}, "waitget_items");
        leaveOnly({c.gift});
        ASSERT_NE(open(), nullptr);
        // Taken right before the call, so the writes made by leaveOnly and by opening the layer
        // are not counted.
        const int writes = engine::UserDefault::getInstance()->writeCount();
        bonus->receiveGift();
        EXPECT_EQ(engine::UserDefault::getInstance()->writeCount(), writes + 1);
        EXPECT_EQ(DataManager::getGiftLastDate(), today());
        // A star gift is owned at once, while an outfit only waits until it is picked up in the
        // dress room.
        EXPECT_EQ(c.stars ? DataManager::isItemGetted(c.gift) : DataManager::isWaitItemGetted(c.gift), true);
        // Ends the layer and its leftover actions before the next case opens another one in the
        // same scene.
        bonus->removeFromParent();
        stepFor(3.0f);
    }
}

TEST_F(DailyBonusTest, TheCounterShowsTheStarsEvenWhenTheLayerGoesFirst) {
    leaveOnly({"stars1_5"});
    ASSERT_NE(open(), nullptr);
    engine::WeakPtr<DailyBonus> weak(bonus);
    bonus->receiveGift();
    // The dialog closes before the flight reaches the counter: its removal comes first.
    bonus->getDialog()->close(-1);
    // A closed dialog takes its layer away after about 1.5 seconds. The one notice expected here
    // shows that the counter is told even though the star never finished its flight.
    stepFor(1.6f);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(firstLabel(bar) ? firstLabel(bar)->getString() : "", std::to_string(DataManager::getTotalStars()));
}

// The back key may close the dialog while the wheel turns; the gift's flight then finds it gone.
TEST_F(DailyBonusTest, AGiftFlightAfterTheDialogWentFindsNoDialogToClose) {
    leaveOnly({"quenna_hair_15"});
    writeFile("dailytest/map.json", kMapLayout);
    MapStandIn* map = MapStandIn::make("dailytest/map.json");
    scene()->addChild(map);
    ASSERT_NE(open(map), nullptr);
    // The dialog goes before the layer's own actions end, so its removal is watched through a weak
    // pointer.
    engine::WeakPtr<TovModalDialog> dialog(bonus->getDialog());
    ASSERT_NE(dialog.get(), nullptr);
    tapWheel();
    // The spin lasts about two seconds, so the dialog is closed in the middle of it.
    stepFor(0.5f);
    dialog.get()->close(-1);
    // Whether the layer still gives its gift or goes first is left open. The check below accepts
    // both outcomes, but not a spent day without a gift or a gift without its day.
    stepFor(5.0f);
    EXPECT_EQ(dialog.get(), nullptr);
    // The day is spent exactly when the gift is given.
    EXPECT_EQ(DataManager::getGiftLastDate() == today(), DataManager::isWaitItemGetted("quenna_hair_15"));
}

// The hair changes its parent twice: from the wheel layout to the map when it is given, then to
// the room. Flying above the map keeps it alive when the gift layer goes away.
TEST_F(DailyBonusTest, AnOutfitGiftWaitsInTheDressRoom) {
    leaveOnly({"quenna_hair_15"});
    writeFile("dailytest/map.json", kMapLayout);
    MapStandIn* map = MapStandIn::make("dailytest/map.json");
    ASSERT_NE(map->sceneJson, nullptr);
    KivLayer* room = map->sceneJson->getSubLayer("p001");
    ASSERT_NE(room, nullptr);
    scene()->addChild(map);
    const int stars = DataManager::getTotalStars();
    ASSERT_NE(open(map), nullptr);
    engine::WeakPtr<DailyBonus> weak(bonus);
    engine::WeakPtr<KivSprite> hair(gift(7));
    tapWheel();
    // Past the spin and the giving, but before the gift is handed to the room.
    stepFor(3.1f);
    EXPECT_EQ(DataManager::getGiftLastDate(), today());
    EXPECT_TRUE(DataManager::isWaitItemGetted("quenna_hair_15"));
    EXPECT_FALSE(DataManager::isItemGetted("quenna_hair_15"));
    EXPECT_TRUE(wasPlayed("Common:086"));
    ASSERT_NE(hair.get(), nullptr);
    EXPECT_EQ(hair.get()->getParent(), map) << "the gift flies above the map";

    stepFor(0.5f);
    ASSERT_NE(hair.get(), nullptr);
    EXPECT_EQ(hair.get()->getParent(), room);
    // Both orders are 10, so the gift is drawn above the room's own content and above nodes with
    // the global order 0.
    EXPECT_EQ(hair.get()->getLocalZOrder(), 10);
    EXPECT_FLOAT_EQ(hair.get()->getGlobalZOrder(), 10.0f);
    EXPECT_TRUE(wasPlayed("Common:014"));

    stepFor(1.5f);
    ASSERT_NE(hair.get(), nullptr);
    // The flight ends in the middle of the room, in the room's own coordinates: half of 300 x 200
    // is (150, 100). The room's position on the map plays no part.
    EXPECT_NEAR(hair.get()->getPosition().x, 150.0f, 0.5f);
    EXPECT_NEAR(hair.get()->getPosition().y, 100.0f, 0.5f);
    stepFor(0.5f);
    EXPECT_EQ(hair.get(), nullptr) << "the gift is gone once it reached the room";
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(DataManager::getTotalStars(), stars);
    // An outfit adds no stars, so the star counter must not be told of a change.
    EXPECT_EQ(notices, 0);
    EXPECT_FALSE(engine::Log::capturedContains("DailyBonus"));
}

TEST_F(DailyBonusTest, AnOutfitGiftWithoutADressRoomIsStillGiven) {
    leaveOnly({"quenna_shoes_9"});
    // The parent is the plain test scene, which has no map layout and so no node p001 to fly to.
    ASSERT_NE(open(), nullptr);
    engine::WeakPtr<KivSprite> shoes(gift(2));
    bonus->receiveGift();
    EXPECT_TRUE(DataManager::isWaitItemGetted("quenna_shoes_9"));
    EXPECT_TRUE(engine::Log::capturedContains("DailyBonus::flyItemGift: p001"));
    // Without a flight the gift still has to leave the screen and the layer still has to close
    // once.
    stepFor(2.5f);
    EXPECT_EQ(shoes.get(), nullptr);
    EXPECT_EQ(closes, 1);
}

TEST_F(DailyBonusTest, ClosingWithoutASpinSpendsNothing) {
    ASSERT_NE(open(), nullptr);
    engine::WeakPtr<DailyBonus> weak(bonus);
    // The back key closes the dialog before any touch on the wheel.
    keyRelease(engine::EventKeyboard::KeyCode::KEY_BACK);
    frame();
    EXPECT_TRUE(wasPlayed("Common:015"));
    // The layer stays for about 1.5 seconds after the closing starts; this step ends just before
    // that, and the 0.2 seconds further down end just after it. The callback comes with the
    // removal, not with the key.
    stepFor(1.4f);
    EXPECT_NE(weak.get(), nullptr);
    EXPECT_EQ(closes, 0);
    stepFor(0.2f);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(DataManager::getGiftLastDate(), 0);
    EXPECT_TRUE(DailyBonus::isDailyBonusEnable()) << "the gift is offered again";
    // Neither list may contain a gift, since the gift chosen at opening is marked only when it is
    // given.
    for (const char* key : DailyBonus::itemsKeys) EXPECT_FALSE(received(key)) << key;
}

}  // namespace
