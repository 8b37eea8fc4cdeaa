// The heroine's dress-up room: played from the main map to the star dialog and
// back, her outfit kept to the next visit, her onlookers, and a room that cannot
// be set up.
#include "scenes/P001.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "app/Common.h"
#include "app/DataManager.h"
#include "app/Loading.h"
#include "app/MainEvents.h"
#include "app/P014.h"
#include "framework/bridge/TovSnapshotLayer.h"
#include "engine/base/Clock.h"
#include "engine/2d/Scene.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "tests/scenes/DressRoomDriving.h"
#include "tests/scenes/SceneTestSupport.h"
#include "widgets/Model.h"
#include "widgets/ScrollDoubleLayer.h"

namespace {

using dresstest::bodyOf;
using dresstest::openCategory;
using dresstest::tapButton;
using dresstest::tapItem;

// Plays the room through the driver as a player would. The helpers report trouble by returning
// null, since an ASSERT macro cannot be used in a function that returns a value; the calling test
// asserts on the result and prints the driver's last error.
class P001PlaythroughTest : public scenetest::SceneTest {
protected:
    // In the room with the dialogue skipped and the bar in.
    P001* enterAndStart() {
        // The map takes room taps once its arrival sequence is over.
        if (!driver().stepUntil([this] { P014* map = running<P014>(); return map && map->entryDone; },
                                "the map's arrival sequence", 20.0f))
            return nullptr;
        if (!dresstest::enterRoomLow(driver(), GAME_P001, Common::getGameName(GAME_P001))) return nullptr;
        P001* room = running<P001>();
        if (!room) return nullptr;
        if (!skipDialogue()) return nullptr;
        // Skipping the dialogue does not bring the bar in at once, so callers get the room only
        // after this time has run and can tap categories straight away.
        driver().step(3.5f);
        return room;
    }
    // Reads the outfit from disk anew at each call, so a test sees what the room has really
    // written and not what the model is wearing.
    engine::ValueMap savedOutfit() {
        return engine::FileUtils::getInstance()->getValueMapFromFile(writablePath() + "dress_quenna.plist");
    }
};

// Two visits in one run: the first dresses four categories and finishes, the second checks what
// was kept. The second half depends on the file and the star total left by the first, so the order
// of the steps matters.
TEST_F(P001PlaythroughTest, TheHeroineIsDressedFromTheMapToTheStarsAndWearsItOnTheNextVisit) {
    ASSERT_TRUE(reachMainMap()) << driver().lastError();
    screenshot("map");
    // The total is compared as a difference at the end, so the test does not depend on how many
    // stars the player starts with.
    const int stars = DataManager::getTotalStars();

    P001* room = enterAndStart();
    ASSERT_NE(room, nullptr) << driver().lastError();
    Model* quenna = room->currentModel;
    ASSERT_NE(quenna, nullptr);
    EXPECT_EQ(quenna->modelKey, "quenna");
    EXPECT_EQ(quenna->getOpacity(), 255) << "faded in by the first show";
    EXPECT_TRUE(room->homeButton->isVisible());
    EXPECT_TRUE(room->cameraButton->isVisible());
    EXPECT_FALSE(room->nextButton->isVisible()) << "not before a dressing";
    screenshot("room");

    // Three categories by tap and one by drag onto the heroine.
    for (const char* category : {"quenna_dress", "quenna_crown", "quenna_mask"}) {
        SCOPED_TRACE(category);
        ASSERT_TRUE(openCategory(driver(), room, category));
        ASSERT_TRUE(tapItem(driver(), room, 2));
        EXPECT_EQ(quenna->getCategorySelectedIndex(category), 2);
    }
    ASSERT_TRUE(openCategory(driver(), room, "quenna_hair"));
    // The fourth category goes through the drag path instead of the tap path; both must set the
    // same selected index and add to the same count.
    ASSERT_TRUE(dresstest::dragItemOnto(driver(), room, 2, bodyOf(quenna)));
    EXPECT_EQ(quenna->getCategorySelectedIndex("quenna_hair"), 2);
    EXPECT_EQ(room->dressedCount(), 4);
    driver().step(0.6f);
    EXPECT_TRUE(room->nextButton->isVisible());
    screenshot("dressed");
    // Dressing alone writes nothing: the outfit file must still be missing here, so that finding
    // it after the next button proves that the finish wrote it.
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(writablePath() + "dress_quenna.plist"));

    // The snapshot takes the bar away and gives it back.
    const engine::Vec2 barIn = room->scrollMenu->uiLayer->getPosition();
    tapButton(driver(), room->cameraButton);
    // The picture is taken in two stages: after half a second the bar and the next button are
    // already gone, and the snapshot layer is looked for only after one more second.
    driver().step(0.5f);
    EXPECT_FALSE(room->nextButton->isVisible());
    EXPECT_NE(room->scrollMenu->uiLayer->getPosition(), barIn) << "the bar is out of the picture";
    driver().step(1.0f);
    ASSERT_NE(room->snapshotLayer, nullptr);
    tapButton(driver(), room->snapshotLayer->getCloseButton());
    driver().step(1.0f);
    EXPECT_TRUE(room->nextButton->isVisible());
    EXPECT_EQ(room->scrollMenu->uiLayer->getPosition(), barIn) << "the bar is back";

    tapButton(driver(), room->nextButton);
    driver().step(1.0f);
    screenshot("spotlight");
    EXPECT_TRUE(room->finished);
    // The outfit is read before the star dialog comes up, so it has to be saved at the start of
    // the finish and not at its end.
    engine::ValueMap outfit = savedOutfit();
    EXPECT_EQ(outfit["quenna_dress"].asInt(), 2);
    EXPECT_EQ(outfit["quenna_hair"].asInt(), 2);
    driver().step(2.5f);
    screenshot("remarks");

    ASSERT_TRUE(waitStarDialog()) << driver().lastError();
    EXPECT_EQ(MainEvents::getStarEvent().game, GAME_P001);
    // Four dressed categories give the full three stars.
    EXPECT_EQ(MainEvents::getStarEvent().stars, 3);
    EXPECT_EQ(driver().setting("p001_finish_times"), "1");
    driver().step(1.0f);
    screenshot("stars");

    ASSERT_TRUE(backOnMap()) << driver().lastError();
    EXPECT_EQ(DataManager::getTotalStars(), stars + 3);
    EXPECT_EQ(PBase::getLastGame(), GAME_P001);

    // The next visit: the saved outfit; leaving by home saves nothing.
    room = enterAndStart();
    // The room pointer now refers to a newly made room; pointers taken from the first visit, such
    // as the heroine's model, must not be used from here on.
    ASSERT_NE(room, nullptr) << driver().lastError();
    EXPECT_EQ(room->currentModel->getCategorySelectedIndex("quenna_dress"), 2);
    EXPECT_EQ(room->currentModel->getCategorySelectedIndex("quenna_hair"), 2);
    // Restored items do not count as dressings: the model wears the saved outfit, yet the count
    // starts from zero on each visit.
    EXPECT_EQ(room->dressedCount(), 0);
    // The dress is changed to item 1 so that a save on leaving would show: the file must still say
    // 2 after the home button.
    room->changeDressup("quenna_dress", 1);
    tapButton(driver(), room->homeButton);
    ASSERT_TRUE(driver().waitScene("P014", 10)) << driver().lastError();
    EXPECT_EQ(savedOutfit()["quenna_dress"].asInt(), 2);

    const auto errors = errorLines();
    // The streamed message is evaluated only if the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Builds the room directly, without the map or the driver, so a test can call its handlers and
// step the time itself.
class P001RoomTest : public apptest::AppTest {
protected:
    // A failed ASSERT here ends the set-up and the test body is not run, so the tests can rely on
    // the graphics context and the generated recipes being there.
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_NE(enginetest::headlessContext(1363, 768), nullptr);
        ASSERT_FALSE(generatedPack("assets/recipes", false).empty());
    }
};

TEST_F(P001RoomTest, TheOnlookersAreTwoOfTheOtherSevenDrawnAnewEachVisit) {
    std::set<std::pair<std::string, std::string>> pairs;
    // The draw follows the clock: each visit at another time.
    for (int visit = 1; visit <= 12; ++visit) {
        SCOPED_TRACE(visit);
        // Each visit moves the fixed clock by 7919 ms, so visit 1 is at 7919 ms past the base and
        // visit 12 at 95028 ms. The run is the same every time, though the draws differ.
        engine::Clock::setFixed(enginetest::kFixedClockMs + visit * 7919);
        P001* room = P001::createSceneNode(nullptr);
        ASSERT_NE(room, nullptr);
        ASSERT_EQ(room->models.size(), 2u);
        std::vector<std::string> keys;
        for (const auto& entry : room->models) {
            keys.push_back(entry.first);
            EXPECT_EQ(entry.second->modelKey, entry.first);
            EXPECT_FALSE(entry.second->isVisible()) << "hidden until the finish";
        }
        EXPECT_EQ(room->models.count("quenna"), 0u);
        const std::vector<std::string> candidates = DressLayer::onlookerCandidates("quenna");
        for (const std::string& key : keys)
            EXPECT_NE(std::find(candidates.begin(), candidates.end(), key), candidates.end()) << key;
        pairs.insert({keys[0], keys[1]});
    }
    // Twelve visits must give at least four different pairs; repeats are allowed, as the draw is
    // free to hit the same pair twice.
    EXPECT_GT(pairs.size(), 3u) << "the onlookers change from visit to visit";
}

TEST_F(P001RoomTest, APhotoDuringTheFinishBringsNoBarBack) {
    P001* room = P001::createSceneNode(nullptr);
    ASSERT_NE(room, nullptr);
    engine::Director::getInstance()->getRunningScene()->addChild(room);
    frame();
    // The first show is started by hand with no delay, and the time stepped after it lets the bar
    // arrive before the first check.
    room->displayCurrentModel(0.0f);
    stepFor(1.5f);
    ASSERT_TRUE(dresstest::barIsIn(room->scrollMenu));
    // The same two snapshot calls are made before and during the finish. The first round is the
    // control: it shows that closing a photo does bring the bar back, so its absence in the second
    // round is due to the finish.
    room->onSnapshotBefore();
    room->onSnapshotClosed();
    stepFor(0.5f);
    EXPECT_TRUE(dresstest::barIsIn(room->scrollMenu)) << "a photo while dressing gives the bar back";

    room->nextButtonClicked(room->nextButton, nullptr);
    stepFor(1.0f);
    room->onSnapshotBefore();
    room->onSnapshotClosed();
    stepFor(0.5f);
    EXPECT_FALSE(dresstest::barIsIn(room->scrollMenu));
    EXPECT_FALSE(room->scrollMenu->uiLayer->isEnabled()) << "the finish took the bar away for good";
    room->removeFromParent();
    stepFor(0.2f);
}

TEST_F(P001RoomTest, ALayoutThatCannotBeReadMakesNoRoom) {
    writeFile(P001::LAYOUT_FILE, "{ not a layout");
    // Cached file entries are dropped so that the layout just written is the one the room reads.
    engine::FileUtils::getInstance()->purgeCachedEntries();
    engine::Log::clearCaptured();
    EXPECT_EQ(P001::createSceneNode(nullptr), nullptr);
}

}  // namespace
