/*
 * Checks what DataManager keeps of the player's progress, both as its getters report it and as raw
 * text in the settings file. Many tests change something, drop the UserDefault singleton with
 * restartStore and read the key back through stored, so a value that never reached the file is
 * noticed. One fixture needs just the engine and the store; the other adds a headless GL context,
 * because its photos are really drawn and written. The failure tests block the writable folder,
 * plant obstacles in it or pass a value the store refuses, then compare lists and files with what
 * stood there before.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "EngineTest.h"
#include "GLTest.h"
#include "app/DataManager.h"
#include "app/MainEvents.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/RenderTexture.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "framework/bridge/KivUtils.h"
#include "toolkit/HuxUtils.h"

using engine::UserDefault;
using Strings = std::vector<std::string>;

namespace {

// Handed to getStringForKey as the default, so a key that was never written can be told from one
// that holds an empty string. Both cases occur here: removing the last waiting item leaves "",
// while a refused album move leaves no album key.
constexpr const char* kAbsent = "<absent>";

// Reads the raw text and goes round DataManager, so tests see the joined form such as "a#b#c" and
// counters as "1".
std::string stored(const char* key) { return UserDefault::getInstance()->getStringForKey(key, kAbsent); }

// Forgets the loaded values: what comes back is what reached the file.
void restartStore() { UserDefault::destroyInstance(); }

// The unnamed stream closes at the end of the statement, so the file is complete before the next
// call. Its content does not matter, since the tests use it just to make a picture name exist.
void touchFile(const std::string& path) { std::ofstream(path) << "x"; }

// Besides the store, DataManager's tests touch static state that outlives a test in the same
// process. SetUp therefore puts the click map, the pending star event and the dress flag back to
// known values.
class DataManagerTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        HuxUtils::s_canClickTimeMap.clear();
        MainEvents::setStarEvent(EventAddStar());
        // This flag is not part of the store: it survives restartStore, as
        // GiftDateAndInMemoryValues shows, so it has to be reset by hand.
        DataManager::setQuennaDressIsChanged(false);
    }
    void TearDown() override {
        HuxUtils::s_canClickTimeMap.clear();
        EngineTest::TearDown();
    }

    // Writes a raw value past DataManager, which lets a test plant lists that DataManager itself
    // would not produce.
    void set(const char* key, const std::string& value) {
        UserDefault::getInstance()->setStringForKey(key, value);
        // A failed ASSERT leaves just this helper. The test is marked as failed, but its body goes
        // on after the call.
        ASSERT_TRUE(UserDefault::getInstance()->flush());
    }

    int starEvents() const { return _starEvents; }
    void listenStarEvents() {
        // The callback counts into this fixture through the captured pointer. Call this once per
        // test, since a second listener would count each event twice.
        engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            "star_change_notify", [this](engine::EventCustom*) { ++_starEvents; });
    }

private:
    int _starEvents = 0;
};

// ---------------------------------------------------------------- what reaches the file

TEST_F(DataManagerTest, EveryOperationStoresItsKeyAcrossARestart) {
    // Each row starts without its key, runs one operation and names the one key to look at. An
    // operation that touches two keys needs two rows, as setItemGetted has for getted_items and
    // waitget_items.
    struct Row {
        const char* name;
        std::function<void()> operation;
        const char* key;
        std::string expected;
    } rows[] = {
        {"addStars", [] { DataManager::addStars(5, false); }, "total_stars", "5"},
        {"addStars notify", [] { DataManager::addStars(3, true); }, "total_stars", "3"},
        {"setItemWaitGet", [] { DataManager::setItemWaitGet("quenna_dress_12", true); }, "waitget_items",
         "quenna_dress_12"},
        {"setItemGetted", [] { DataManager::setItemGetted("p003_pattern_x_4"); }, "getted_items", "p003_pattern_4"},
        {"setItemGetted clears waiting",
         [] {
             // The waiting list goes from "a_1#b_2" to "b_2": owning an item also takes it off the
             // waiting list, and the other entry stays.
             DataManager::setItemWaitGet("a_1", true);
             DataManager::setItemWaitGet("b_2", true);
             DataManager::setItemGetted("a_1");
         },
         "waitget_items", "b_2"},
        {"saveCollect", [] { DataManager::saveCollect("p003_1.png", 3); }, "p003_collect", "p003_1.png"},
        {"saveDiy",
         [] {
             // Name and value are joined by a colon into "p004_diy_1.png:2", and the second
             // argument, 4, selects the key p004_diy.
             DiyInfo info{"p004_diy_1.png", 2};
             DataManager::saveDiy(info, 4);
         },
         "p004_diy", "p004_diy_1.png:2"},
        {"setCurrentGiftDate", [] { DataManager::setCurrentGiftDate(); }, "gift_last_date", KivUtils::getSystemYMD()},
        {"minigameFinish", [] { DataManager::minigameFinish(GAME_P010); }, "p010_finish_times", "1"},
        {"playStartAnimation", [] { DataManager::playStartAnimation(); }, "start_animation_times", "1"},
        {"skipStartAnimation", [] { DataManager::skipStartAnimation(); }, "skip_times", "1"},
        {"removePhoto album",
         [] {
             // The album is set in memory without a flush, so the write made by removePhoto has to
             // carry it. The slot becomes "0" instead of disappearing, because the position in the
             // list is the slot number.
             UserDefault::getInstance()->setStringForKey("album", "0#album_2.jpg#0#0#0");
             DataManager::removePhoto("album_2.jpg", true);
         },
         "album", "0#0#0#0#0"},
        {"saveVectorValue", [] { DataManager::saveVectorValue({"a", "b", "c"}, "list"); }, "list", "a#b#c"},
        {"saveVectorValue empty", [] { DataManager::saveVectorValue({}, "list"); }, "list", ""},
    };
    for (const Row& row : rows) {
        // All rows share one store, so leftovers would add up: without the deletions the second
        // star row would read 5 + 3 = 8 instead of 3. The waiting list and the star total are
        // deleted for every row, whichever key the row looks at.
        UserDefault::getInstance()->deleteValueForKey(row.key);
        UserDefault::getInstance()->deleteValueForKey("waitget_items");
        UserDefault::getInstance()->deleteValueForKey("total_stars");
        ASSERT_TRUE(UserDefault::getInstance()->flush());
        row.operation();
        // The test does not flush after the operation, so the value comes back only if the
        // operation saw to its own write.
        restartStore();
        EXPECT_EQ(stored(row.key), row.expected) << row.name;
    }
}

TEST_F(DataManagerTest, CountersCountAcrossRestarts) {
    for (int i = 1; i <= 3; ++i) {
        // The counters return the new count, so from the second round on they must continue from
        // what was loaded after the restart. skipStartAnimation returns just success, which is why
        // its count is read through getSkipTimes.
        EXPECT_EQ(DataManager::minigameFinish(GAME_P003), i);
        EXPECT_EQ(DataManager::playStartAnimation(), i);
        EXPECT_TRUE(DataManager::skipStartAnimation());
        restartStore();
        EXPECT_EQ(DataManager::getSkipTimes(), i);
    }
    EXPECT_EQ(stored("p004_finish_times"), kAbsent);  // per game
}

// ---------------------------------------------------------------- stars

TEST_F(DataManagerTest, StarTotalOutOfRangeIsRepairedAndRewritten) {
    // The range is 0 to 9999 inclusive. The rows 10000 and -1 are the first values outside it,
    // while 9999 and 0 must pass unchanged.
    struct Row {
        int stored;
        int expected;
    } rows[] = {{12000, 9999}, {-5, 0}, {0, 0}, {9999, 9999}, {500, 500}, {10000, 9999}, {-1, 0}};
    for (const Row& row : rows) {
        UserDefault::getInstance()->setIntegerForKey("total_stars", row.stored);
        ASSERT_TRUE(UserDefault::getInstance()->flush());
        // The read does the repair: for a stored 12000 it returns 9999 and also writes 9999 back,
        // which the check after the restart confirms.
        EXPECT_EQ(DataManager::getTotalStars(), row.expected) << row.stored;
        restartStore();
        // The default -100 differs from every expected value, so a missing key cannot pass for a
        // repaired 0.
        EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("total_stars", -100), row.expected) << row.stored;
    }
}

TEST_F(DataManagerTest, AddStarsRefusesANegativeTotalAndNotifiesOnlyWhenAsked) {
    listenStarEvents();
    EXPECT_EQ(DataManager::getTotalStars(), 0);
    EXPECT_TRUE(DataManager::addStars(20, false));
    // 20 - 30 would be -10, so the whole call is refused: the total stays 20 and no event goes
    // out, although one was asked for.
    EXPECT_FALSE(DataManager::addStars(-30, true));
    EXPECT_EQ(DataManager::getTotalStars(), 20);
    EXPECT_EQ(starEvents(), 0);
    EXPECT_TRUE(DataManager::addStars(5, false));
    EXPECT_EQ(starEvents(), 0);
    // 20 + 5 - 25 is exactly 0, which is still accepted, and this is the first successful call
    // that asks for the event.
    EXPECT_TRUE(DataManager::addStars(-25, true));
    EXPECT_EQ(starEvents(), 1);
    EXPECT_EQ(DataManager::getTotalStars(), 0);
    // Not capped when added; the next read repairs.
    EXPECT_TRUE(DataManager::addStars(12000, false));
    // This has to read the raw key before getTotalStars is called, because that call would already
    // have replaced 12000 by 9999.
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("total_stars"), 12000);
    EXPECT_EQ(DataManager::getTotalStars(), 9999);
}

// ---------------------------------------------------------------- items

TEST_F(DataManagerTest, WaitingAndOwnedItems) {
    EXPECT_TRUE(DataManager::getWaitGetItems().empty());
    DataManager::setItemWaitGet("stars1_5", true);
    DataManager::setItemWaitGet("quenna_shoes_9", true);
    DataManager::setItemWaitGet("stars1_5", true);  // already waiting
    EXPECT_EQ(DataManager::getWaitGetItems(), (Strings{"stars1_5", "quenna_shoes_9"}));
    EXPECT_TRUE(DataManager::isWaitItemGetted("stars1_5"));
    EXPECT_FALSE(DataManager::isWaitItemGetted("stars1"));  // whole strings only

    DataManager::setItemGetted("quenna_shoes_9");
    // Owning the same item twice must leave a single entry in the stored list.
    DataManager::setItemGetted("quenna_shoes_9");
    EXPECT_EQ(stored("getted_items"), "quenna_shoes_9");
    EXPECT_EQ(DataManager::getWaitGetItems(), (Strings{"stars1_5"}));
    EXPECT_TRUE(DataManager::isItemGetted("quenna_shoes_9"));

    // An owned item never waits.
    DataManager::setItemWaitGet("quenna_shoes_9", true);
    EXPECT_EQ(DataManager::getWaitGetItems(), (Strings{"stars1_5"}));
    // Taking off a name that is not waiting changes nothing.
    DataManager::setItemWaitGet("nothing_1", false);
    EXPECT_EQ(DataManager::getWaitGetItems(), (Strings{"stars1_5"}));
    DataManager::setItemWaitGet("stars1_5", false);
    // Removing the last name leaves the key in place with an empty value, so the result is "" and
    // not kAbsent.
    EXPECT_EQ(stored("waitget_items"), "");
}

TEST_F(DataManagerTest, PatternKeysAreOneItemPerNumber) {
    // The part between "pattern_" and the number is dropped before storing, so this becomes
    // p003_pattern_4. Lookups reduce their argument in the same way, which is why the spelling
    // with y matches too.
    DataManager::setItemGetted("p003_pattern_x_4");
    EXPECT_TRUE(DataManager::isItemGetted("p003_pattern_4"));
    EXPECT_TRUE(DataManager::isItemGetted("p003_pattern_y_4"));
    // The number is compared as a whole: 14 ends in 4 but is a different pattern.
    EXPECT_FALSE(DataManager::isItemGetted("p003_pattern_x_14"));
    // Waiting under one spelling, owned under another: taken off the waiting list.
    DataManager::setItemWaitGet("p003_pattern_a_7", true);
    // Both spellings reduce to p003_pattern_7, so the waiting entry is found although it was added
    // under another letter.
    DataManager::setItemGetted("p003_pattern_b_7");
    EXPECT_TRUE(DataManager::getWaitGetItems().empty());
}

TEST_F(DataManagerTest, ListsReadRunsAndTrailingSeparatorsAsOne) {
    set("getted_items", "a##b#");
    EXPECT_TRUE(DataManager::isItemGetted("a"));
    EXPECT_TRUE(DataManager::isItemGetted("b"));
    // "a##b#" has empty fields between and after its separators, but an empty name must not count
    // as owned because of them.
    EXPECT_FALSE(DataManager::isItemGetted(""));
    DataManager::setItemGetted("c");
    // Adding an item writes the list back from its parsed names, so the doubled and trailing
    // separators disappear from the store.
    EXPECT_EQ(stored("getted_items"), "a#b#c");
}

// ---------------------------------------------------------------- collect pictures and own beads

TEST_F(DataManagerTest, CollectFilesTakeTheFirstFreeSlotThenTheNewest) {
    EXPECT_EQ(DataManager::getCollectFile(3), "p003_1.png");
    DataManager::saveCollect("p003_1.png", 3);
    DataManager::saveCollect("p003_2.png", 3);
    // Slots 1 and 2 are taken, so 3 is the first free one. The next check uses room 4, whose list
    // is separate and still starts at 1.
    EXPECT_EQ(DataManager::getCollectFile(3), "p003_3.png");
    EXPECT_EQ(DataManager::getCollectFile(4), "p004_1.png");
    // Fills the twelve slots but keeps 7 for last, so that the newest name differs from the
    // highest number. Names 1 and 2 are already stored; saving them again must not lengthen the
    // list.
    for (int i = 1; i <= 12; ++i) {
        if (i != 7) DataManager::saveCollect("p003_" + std::to_string(i) + ".png", 3);
    }
    DataManager::saveCollect("p003_7.png", 3);
    EXPECT_EQ(DataManager::getSavedCollects(3).size(), 12u);
    // With all twelve slots taken the last name in the list is handed out again, here p003_7.png,
    // so the next picture replaces the newest one.
    EXPECT_EQ(DataManager::getCollectFile(3), "p003_7.png");
    // A name saved again moves to the end.
    DataManager::saveCollect("p003_1.png", 3);
    EXPECT_EQ(DataManager::getSavedCollects(3).back(), "p003_1.png");
    EXPECT_EQ(DataManager::getSavedCollects(3).size(), 12u);
}

TEST_F(DataManagerTest, OwnBeadsSkipMissingPicturesAndReuseTheOldest) {
    for (int i = 1; i <= 10; ++i) {
        const std::string name = "p004_diy_" + std::to_string(i) + ".png";
        // getSavedDiys leaves out entries whose picture does not exist, so each bead needs a real
        // file.
        touchFile(writablePath() + name);
        DiyInfo info{name, i + 100};
        ASSERT_TRUE(DataManager::saveDiy(info, 4));
    }
    std::vector<DiyInfo> saved = DataManager::getSavedDiys(4);
    ASSERT_EQ(saved.size(), 10u);
    EXPECT_EQ(saved.front().name, "p004_diy_10.png");  // newest first
    EXPECT_EQ(saved.front().value, 110);
    // All ten slots are in use, and here the oldest name is given out again. Collect pictures do
    // the opposite and reuse the newest.
    EXPECT_EQ(DataManager::getDiyFile(4), "p004_diy_1.png");

    // Deleting the picture is enough to free its slot: the entry is no longer returned, and number
    // 3 is offered before the oldest one.
    std::filesystem::remove(writablePath() + "p004_diy_3.png");
    saved = DataManager::getSavedDiys(4);
    EXPECT_EQ(saved.size(), 9u);
    EXPECT_EQ(DataManager::getDiyFile(4), "p004_diy_3.png");

    // Malformed entries and names leaving the folder are skipped.
    touchFile(writablePath() + "bad.png");
    set("p005_diy", "bad.png#bad.png:1:2#../p004_diy_1.png:3#p004_diy_2.png:4");
    // Of the four entries, the first has no value, the second has one colon too many and the third
    // points above the folder. bad.png was created so that a missing file is not the reason for
    // skipping the first two. The fourth is kept because its picture still exists from the loop
    // above, even though the list belongs to room 5.
    saved = DataManager::getSavedDiys(5);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].name, "p004_diy_2.png");
    EXPECT_EQ(saved[0].value, 4);
}

// ---------------------------------------------------------------- gift date, flags, names, MainEvents

TEST_F(DataManagerTest, GiftDateAndInMemoryValues) {
    EXPECT_EQ(DataManager::getGiftLastDate(), 0);
    ASSERT_TRUE(DataManager::setCurrentGiftDate());
    // The date is stored as eight characters and read back as one decimal number, hence the atol.
    // A store without a date gives 0.
    EXPECT_EQ(DataManager::getGiftLastDate(), atol(KivUtils::getSystemYMD().c_str()));
    EXPECT_EQ(KivUtils::getSystemYMD().size(), 8u);

    EXPECT_FALSE(DataManager::isQuennaDressChanged());
    DataManager::setQuennaDressIsChanged(true);
    EXPECT_TRUE(DataManager::isQuennaDressChanged());
    restartStore();
    // The flag lives in memory outside UserDefault, so dropping that instance must not change it.
    EXPECT_TRUE(DataManager::isQuennaDressChanged());
}

TEST_F(DataManagerTest, RoomNames) {
    // Rooms 1 to 12 have a name after the number. The last three rows have none and fall back to
    // "p" and three digits, so 0 gives "p000".
    struct Row {
        int game;
        const char* name;
    } rows[] = {{1, "p001_dress"},    {2, "p002_guest"},     {3, "p003_lianzi"},  {4, "p004_rings"},
                {5, "p005_camera"},   {6, "p006_pop"},       {7, "p007_monster"}, {8, "p008_torvispa"},
                {9, "p009_dessert"},  {10, "p010_hairsalon"}, {11, "p011_pancake"}, {12, "p012_dumpling"},
                {13, "p013"},         {15, "p015"},          {0, "p000"}};
    for (const Row& row : rows) EXPECT_EQ(DataManager::getGameName(row.game), row.name) << row.game;
}

TEST_F(DataManagerTest, PendingAwardIsHandedOverAndCleared) {
    EXPECT_EQ(MainEvents::getStarEvent().stars, 0);
    // The order of the fields matters: 10 is the game and 3 the stars.
    EventAddStar award{10, 3};
    MainEvents::setStarEvent(award);
    award.stars = 1;  // a copy is kept
    EXPECT_EQ(MainEvents::getStarEvent().game, 10);
    EXPECT_EQ(MainEvents::getStarEvent().stars, 3);
    MainEvents::clear();
    EXPECT_EQ(MainEvents::getStarEvent().stars, 0);
}

// ---------------------------------------------------------------- failing writes

// A full or read-only folder loses nothing of the session: every change is made and
// reported as made, and the next write that succeeds stores them all.
TEST_F(DataManagerTest, ChangesTheFileCannotTakeAreKeptAndStoredByTheNextWrite) {
    ASSERT_TRUE(DataManager::addStars(20, false));
    DataManager::setItemWaitGet("quenna_dress_12", true);
    listenStarEvents();
    // 20 stars and the waiting item are written before this point. Everything up to
    // unblockWritableFolder can change just the copy in memory.
    blockWritableFolder();

    engine::Log::clearCaptured();
    // The call returns true although the write fails; the log line is the one sign of the failure.
    // Clearing the captured log first ensures that the line comes from this call.
    EXPECT_TRUE(DataManager::addStars(-15, true));
    EXPECT_TRUE(engine::Log::capturedContains(
        "DataManager::addStars: cannot write the settings store; the change is kept and stored with the next write"));
    // 20 - 15 = 5 comes from memory, while the file still says 20.
    EXPECT_EQ(DataManager::getTotalStars(), 5);
    EXPECT_EQ(starEvents(), 1);
    EXPECT_TRUE(DataManager::setItemGetted("quenna_dress_12"));
    EXPECT_TRUE(DataManager::isItemGetted("quenna_dress_12"));
    EXPECT_FALSE(DataManager::isWaitItemGetted("quenna_dress_12"));
    EXPECT_TRUE(DataManager::setItemWaitGet("stars1_5", true));
    EXPECT_EQ(DataManager::minigameFinish(GAME_P006), 1);
    EXPECT_EQ(DataManager::playStartAnimation(), 1);
    EXPECT_TRUE(DataManager::skipStartAnimation());
    EXPECT_TRUE(DataManager::setCurrentGiftDate());
    EXPECT_TRUE(DataManager::saveCollect("p003_1.png", 3));
    EXPECT_TRUE(DataManager::saveVectorValue({"a"}, "list"));

    unblockWritableFolder();
    {
        std::ifstream in(engine::UserDefault::getXMLFilePath());
        // The extra parentheses around the first argument keep this from being parsed as a
        // function declaration.
        const std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Proves that the block really held. If a write had got through, the checks after the
        // restart would say nothing about kept changes.
        EXPECT_NE(onDisk.find("<entry key=\"total_stars\">20</entry>"), std::string::npos) << "nothing was written yet";
    }
    // One successful save writes the whole store, so it also carries the star total, the items,
    // the counters, the date and the list changed while the folder was blocked.
    ASSERT_TRUE(DataManager::saveCollect("p003_2.png", 3));
    restartStore();
    EXPECT_EQ(DataManager::getTotalStars(), 5);
    EXPECT_EQ(stored("getted_items"), "quenna_dress_12");
    EXPECT_EQ(stored("waitget_items"), "stars1_5");
    EXPECT_EQ(stored("p006_finish_times"), "1");
    EXPECT_EQ(stored("start_animation_times"), "1");
    EXPECT_EQ(stored("skip_times"), "1");
    EXPECT_EQ(DataManager::getGiftLastDate(), atol(KivUtils::getSystemYMD().c_str()));
    EXPECT_EQ(stored("p003_collect"), "p003_1.png#p003_2.png");
    EXPECT_EQ(stored("list"), "a");
}

// A value the store refuses (a NUL byte) fails its operation: nothing of it is made,
// in memory or in the file.
TEST_F(DataManagerTest, AnOperationWhoseValueIsRefusedFailsAndChangesNothing) {
    // The length 7 is needed (3 + 1 + 3): built from the bare literal, the string would end at the
    // NUL and become a valid "bad".
    const std::string nul("bad\0key", 7);
    ASSERT_TRUE(DataManager::addStars(7, false));
    DataManager::setItemWaitGet("quenna_dress_12", true);
    DataManager::setItemGetted("quenna_dress_3");
    DataManager::saveCollect("p003_1.png", 3);
    const struct {
        const char* name;
        std::function<bool()> operation;
    } rows[] = {
        {"an owned item", [&] { return DataManager::setItemGetted(nul); }},
        {"a waiting item", [&] { return DataManager::setItemWaitGet(nul, true); }},
        {"a collect picture", [&] { return DataManager::saveCollect(nul, 3); }},
        {"an own bead", [&] {
             DiyInfo info{nul, 2};
             return DataManager::saveDiy(info, 3);
         }},
        {"a list", [&] { return DataManager::saveVectorValue({"a", nul}, "list"); }},
    };
    // These are the keys that the rows could touch. All are compared for each row, so an operation
    // that changed one list before failing on another would show. Keys never written compare as
    // kAbsent.
    const char* keys[] = {"total_stars", "getted_items", "waitget_items", "p003_collect", "p003_diy", "list"};
    for (const auto& row : rows) {
        std::vector<std::string> before;
        for (const char* key : keys) before.push_back(stored(key));
        engine::Log::clearCaptured();
        EXPECT_FALSE(row.operation()) << row.name;
        EXPECT_TRUE(engine::Log::capturedContains("a value was refused by the settings store; nothing changed"))
            << row.name;
        EXPECT_FALSE(DataManager::isItemGetted(nul)) << row.name;
        EXPECT_FALSE(DataManager::isWaitItemGetted(nul)) << row.name;
        std::vector<std::string> after;
        for (const char* key : keys) after.push_back(stored(key));
        EXPECT_EQ(after, before) << row.name;
        // The comparison before this covers the values in memory; the one after it covers what a
        // new start would load.
        restartStore();
        after.clear();
        for (const char* key : keys) after.push_back(stored(key));
        EXPECT_EQ(after, before) << row.name << ", in the file";
    }
}

// ---------------------------------------------------------------- photos (real drawing)

class DataManagerPhotoTest : public enginetest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // A fatal failure here skips the test body but not TearDown, which is why TearDown checks
        // icon for null.
        ASSERT_NE(enginetest::headlessContext(1363, 768), nullptr) << "no headless GL context";
        HuxUtils::s_canClickTimeMap.clear();
        scene()->addChild(engine::LayerColor::create(engine::Color4B(200, 30, 30, 255), 1363, 768));
        // Has to follow addChild so that the red layer is in the picture. TearDown releases this
        // capture through releaseLastScreenShot.
        ASSERT_NE(KivUtils::captureScreen(scene(), false), nullptr);
        icon = engine::RenderTexture::create(16, 16);
        ASSERT_NE(icon, nullptr);
        // The fixture holds its own reference for the whole test, and TearDown gives it back.
        icon->retain();
        icon->clear(0, 1, 0, 1);
    }
    void TearDown() override {
        if (icon) icon->release();
        KivUtils::releaseLastScreenShot();
        HuxUtils::s_canClickTimeMap.clear();
        GLTest::TearDown();
    }

    // Past the 2500 ms save throttle.
    bool save() {
        // Moves the engine's clock instead of sleeping, one millisecond beyond the limit, so calls
        // to save in a row are not held back.
        engine::Clock::advance(2501);
        return DataManager::savePhotoToAlter(icon);
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(writablePath() + name); }
    void set(const char* key, const std::string& value) {
        UserDefault::getInstance()->setStringForKey(key, value);
        ASSERT_TRUE(UserDefault::getInstance()->flush());
    }

    engine::RenderTexture* icon = nullptr;
};

TEST_F(DataManagerPhotoTest, RecentPhotosTakeTheFreeSlotThenTheOldest) {
    // before and after are the raw recent list around one save.
    struct Row {
        const char* before;
        bool saved;
        const char* after;
    } rows[] = {
        {"", true, "alter_1.jpg"},
        {"alter_1.jpg#alter_3.jpg", true, "alter_1.jpg#alter_3.jpg#alter_2.jpg"},
        {"alter_2.jpg#alter_3.jpg#alter_1.jpg", true, "alter_2.jpg#alter_3.jpg#alter_1.jpg#alter_4.jpg"},
        {"alter_5.jpg#alter_1.jpg", true, "alter_5.jpg#alter_1.jpg#alter_2.jpg"},
        {"alter_4.jpg#alter_1.jpg#alter_2.jpg#alter_3.jpg#alter_5.jpg", true,
         "alter_1.jpg#alter_2.jpg#alter_3.jpg#alter_5.jpg#alter_4.jpg"},
    };
    // There are five slots, and a new name goes to the end of the list. With
    // "alter_5.jpg#alter_1.jpg" the lowest free number is 2. With all five taken the first entry,
    // alter_4.jpg, is the oldest: its slot is reused and its name moves to the end.
    for (const Row& row : rows) {
        set("alter", row.before);
        EXPECT_EQ(save(), row.saved) << row.before;
        restartStore();
        EXPECT_EQ(stored("alter"), row.after) << row.before;
    }
    EXPECT_TRUE(exists("alter_4.jpg"));
    EXPECT_TRUE(exists("alter_4_icon.png"));
}

TEST_F(DataManagerPhotoTest, SavesAreThrottled) {
    ASSERT_TRUE(save());
    engine::Clock::advance(1000);
    // Just 1000 ms have passed since the last save, so the call fails and the list keeps one
    // entry. The save that follows moves the clock on by another 2501 ms and goes through.
    EXPECT_FALSE(DataManager::savePhotoToAlter(icon));
    EXPECT_EQ(DataManager::getPhotos(false), (Strings{"alter_1.jpg"}));
    EXPECT_TRUE(save());
    EXPECT_EQ(DataManager::getPhotos(false), (Strings{"alter_1.jpg", "alter_2.jpg"}));
}

TEST_F(DataManagerPhotoTest, AlbumStartsWithFiveEmptySlots) {
    // Without an album key the getter still returns five "0" entries, one for each empty slot,
    // while the recent list starts empty.
    EXPECT_EQ(DataManager::getPhotos(true), (Strings{"0", "0", "0", "0", "0"}));
    EXPECT_TRUE(DataManager::getPhotos(false).empty());
}

TEST_F(DataManagerPhotoTest, RecentPhotoMovesIntoAnAlbumSlot) {
    ASSERT_TRUE(save());
    ASSERT_TRUE(save());
    // Slots count from 1, so slot 3 is the third field of "0#0#album_3.jpg#0#0". The photo and its
    // icon both take the new name, and the entry leaves the recent list.
    ASSERT_TRUE(DataManager::setAlterAsAlbum("alter_1.jpg", 3));
    restartStore();
    EXPECT_EQ(stored("album"), "0#0#album_3.jpg#0#0");
    EXPECT_EQ(stored("alter"), "alter_2.jpg");
    EXPECT_TRUE(exists("album_3.jpg"));
    EXPECT_TRUE(exists("album_3_icon.png"));
    EXPECT_FALSE(exists("alter_1.jpg"));
    EXPECT_FALSE(exists("alter_1_icon.png"));

    ASSERT_TRUE(DataManager::removePhoto("album_3.jpg", true));
    ASSERT_TRUE(DataManager::removePhoto("alter_2.jpg", false));
    restartStore();
    EXPECT_EQ(stored("album"), "0#0#0#0#0");
    EXPECT_EQ(stored("alter"), "");
    EXPECT_TRUE(exists("album_3.jpg"));  // files are kept
    EXPECT_TRUE(exists("alter_2.jpg"));
}

// What a kill at any moment of the move would leave: the store on disk, which must
// never name a picture that is not in its place.
TEST_F(DataManagerPhotoTest, AnAlbumMoveNeverLeavesTheStoreNamingAMissingPicture) {
    ASSERT_TRUE(save());
    // Ensures that the file already names alter_1.jpg, so the observer has an entry to hold
    // against the folder.
    ASSERT_TRUE(engine::UserDefault::getInstance()->flush());
    std::vector<std::string> missing;
    const std::string file = engine::UserDefault::getXMLFilePath();
    engine::UserDefault::setWriteObserver([&](bool done, const std::unordered_map<std::string, std::string>&) {
        // Just the moment before a write is of interest: the file then still has the old lists, so
        // alter_1.jpg must still exist. Moving the picture first and writing the lists afterwards
        // would put its name into missing.
        if (done) return;
        std::ifstream in(file);
        const std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const char* name : {"alter_1.jpg", "album_2.jpg"})
            if (onDisk.find(name) != std::string::npos && !exists(name)) missing.push_back(name);
    });
    const bool moved = DataManager::setAlterAsAlbum("alter_1.jpg", 2);
    // The observer refers to local variables, so it is removed before any ASSERT can leave the
    // test. That is why the result is kept in moved and checked afterwards.
    engine::UserDefault::setWriteObserver(nullptr);
    ASSERT_TRUE(moved);
    EXPECT_EQ(missing, Strings{}) << "a kill before the lists were written would lose these";
    EXPECT_EQ(stored("album"), "0#album_2.jpg#0#0#0");
    EXPECT_TRUE(exists("album_2.jpg"));
    EXPECT_TRUE(exists("album_2_icon.png"));
    EXPECT_FALSE(exists("alter_1.jpg")) << "the recent files go once the lists are written";
    EXPECT_FALSE(exists("alter_1_icon.png"));
}

TEST_F(DataManagerPhotoTest, AlbumMovesAreRefusedOutsideFiveSlots) {
    ASSERT_TRUE(save());
    // Slots 0 and 6 lie just outside 1 to 5. The other two rows ask for a valid slot in a list of
    // four or six fields, which is refused as well.
    struct Row {
        const char* album;
        int slot;
    } rows[] = {{"0#0#0#0#0", 0}, {"0#0#0#0#0", 6}, {"0#0#0#0", 1}, {"0#0#0#0#0#0", 1}};
    for (const Row& row : rows) {
        set("album", row.album);
        EXPECT_FALSE(DataManager::setAlterAsAlbum("alter_1.jpg", row.slot)) << row.album << " " << row.slot;
        EXPECT_EQ(stored("album"), row.album);
        EXPECT_EQ(stored("alter"), "alter_1.jpg");
        EXPECT_TRUE(exists("alter_1.jpg"));
    }
    set("album", "0#0#0#0");
    // "0" marks an empty slot and is not a photo name: the call succeeds, changes nothing and does
    // not extend the short list to five.
    ASSERT_TRUE(DataManager::removePhoto("0", true));
    EXPECT_EQ(stored("album"), "0#0#0#0");
}

TEST_F(DataManagerPhotoTest, AFailedPhotoWriteLeavesTheRecentListAlone) {
    ASSERT_TRUE(save());
    // The icon of slot 2 cannot be written: a folder stands in its place.
    std::filesystem::create_directory(writablePath() + "alter_2_icon.png");
    // Slot 1 is taken, so this save aims at slot 2 and fails on the icon. The name must not enter
    // the list unless both files could be written.
    EXPECT_FALSE(save());
    EXPECT_EQ(stored("alter"), "alter_1.jpg");

    std::filesystem::remove(writablePath() + "alter_2_icon.png");
    // Nothing in the folder can be written.
    blockWritableFolder();
    // Unlike a plain settings change, which is kept in memory and reported as made, a photo that
    // cannot be written makes the call fail.
    EXPECT_FALSE(save());
    unblockWritableFolder();
    restartStore();
    EXPECT_EQ(stored("alter"), "alter_1.jpg");
}

TEST_F(DataManagerPhotoTest, AFailedAlbumMoveLeavesFilesAndListsAlone) {
    ASSERT_TRUE(save());
    // The photo is gone: no file is copied and no list changes.
    std::filesystem::remove(writablePath() + "alter_1.jpg");
    // The icon is still there, so a move that copied it before looking for the photo would leave
    // album_2_icon.png behind.
    EXPECT_FALSE(DataManager::setAlterAsAlbum("alter_1.jpg", 2));
    EXPECT_TRUE(exists("alter_1_icon.png"));
    EXPECT_FALSE(exists("album_2_icon.png"));
    // The refused move must not even create the album key with its empty slots.
    EXPECT_EQ(stored("album"), kAbsent);
    EXPECT_EQ(stored("alter"), "alter_1.jpg");
    // Neither file.
    EXPECT_FALSE(DataManager::setAlterAsAlbum("alter_4.jpg", 2));
    EXPECT_EQ(stored("album"), kAbsent);
    // A name leaving the folder.
    EXPECT_FALSE(DataManager::setAlterAsAlbum("../alter_1.jpg", 2));
    EXPECT_EQ(stored("album"), kAbsent);
}

}  // namespace
