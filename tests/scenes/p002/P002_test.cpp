// The guest chain: the carousel room (2) and the guest dress-up (15), played from
// the main map to the star dialog and back; the stored guest and what the room
// does with a stored value that is no guest; switching guests; onlookers.
#include "scenes/P002.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Common.h"
#include "app/DataManager.h"
#include "app/MainEvents.h"
#include "app/P014.h"
#include "config/ConfigDataTemplate.h"
#include "config/ModelConfig.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "framework/bridge/TovAudioControllerT.h"
#include "framework/nodes/KivLayerJson.h"
#include "scenes/P002_Select.h"
#include "tests/scenes/DressRoomDriving.h"
#include "tests/scenes/SceneTestSupport.h"
#include "widgets/Model.h"
#include "widgets/RotateMenu.h"
#include "widgets/ScrollDoubleLayer.h"

namespace {

using dresstest::bodyOf;
using dresstest::centreOf;
using dresstest::openCategory;
using dresstest::tapButton;
using dresstest::tapItem;

// The categories of a guest's bar that hold items.
std::vector<std::string> dressableOf(const std::string& guest) {
    // The cancel entry sits among the categories but holds no items to put on, so it is left out;
    // the order of the others is kept, and the tests index into it.
    std::vector<std::string> out;
    for (const std::string& c : DressLayer::categoriesOf(P002::dressModeOf(guest)))
        if (c != DressLayer::CANCEL_CATEGORY) out.push_back(c);
    return out;
}

// Looks the icon up by its node name, "icon_" and the guest's key, for example icon_ombri. The
// result is null when the room has no scene layout.
KivSprite* guestIcon(P002* room, const std::string& key) {
    return room->sceneJson ? room->sceneJson->getSubSprite(("icon_" + key).c_str()) : nullptr;
}

// Drives the whole chain from the map. Room 2 is the carousel and the dress-up behind it is a
// scene of its own, so one play passes through two scenes before the stars.
class P002PlaythroughTest : public scenetest::SceneTest {
protected:
    // The map takes room taps only after its arrival sequence, so this must succeed before a room
    // is entered.
    bool mapReady() {
        return driver().stepUntil([this] { P014* map = running<P014>(); return map && map->entryDone; },
                                  "the map's arrival sequence", 20.0f);
    }
    bool exists(const std::string& file) {
        return engine::FileUtils::getInstance()->isFileExist(writablePath() + file);
    }
};

TEST_F(P002PlaythroughTest, AGuestIsPickedOnTheCarouselDressedAndJudgedAsRoomTwo) {
    ASSERT_TRUE(reachMainMap()) << driver().lastError();
    ASSERT_TRUE(mapReady());
    screenshot("map");
    const int stars = DataManager::getTotalStars();

    ASSERT_TRUE(dresstest::enterRoomLow(driver(), GAME_P002_SELECT, Common::getGameName(GAME_P002_SELECT)))
        << driver().lastError();
    P002_Select* select = running<P002_Select>();
    ASSERT_NE(select, nullptr);
    ASSERT_TRUE(skipDialogue()) << driver().lastError();
    ASSERT_NE(select->rotateMenu, nullptr);
    ASSERT_EQ(select->rotateMenu->menuItems.size(), 7u);
    // The carousel is disabled while it spins in, and a tap then would pick nobody. Waiting for it
    // to be enabled also settles which guest is in front.
    ASSERT_TRUE(driver().stepUntil([select] { return select->rotateMenu->isEnabled(); }, "the carousel's spin", 15));
    EXPECT_FALSE(select->nextButton->isVisible());
    screenshot("carousel");

    // The menu holds plain items, so the front one is cast to a model to learn its key. The guest
    // is not fixed by the test: everything after this follows from the key found here.
    auto* front = dynamic_cast<Model*>(select->rotateMenu->getCurrentItem());
    ASSERT_NE(front, nullptr);
    const std::string guest = front->modelKey;
    driver().tapAt(bodyOf(front));
    ASSERT_TRUE(driver().waitScene(Common::getGameName(GAME_P002), 20)) << driver().lastError();
    // The carousel hands the guest over to the next scene through this stored setting, not through
    // a parameter.
    EXPECT_EQ(driver().setting("selectModel"), guest);

    P002* room = running<P002>();
    ASSERT_NE(room, nullptr);
    // One second is given for a dialogue to appear before its absence is checked; the rest of the
    // wait lets the guest and the bar arrive.
    driver().step(1.0f);
    EXPECT_EQ(dialogue(), nullptr) << "the guest dress-up has no dialogue";
    driver().step(2.5f);
    ASSERT_NE(room->currentModel, nullptr);
    EXPECT_EQ(room->currentModel->modelKey, guest);
    EXPECT_EQ(room->dressMode, P002::dressModeOf(guest));
    screenshot("guest");

    // Three categories on the picked guest.
    const std::vector<std::string> categories = dressableOf(guest);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(categories[i]);
        ASSERT_TRUE(openCategory(driver(), room, categories[i]));
        ASSERT_TRUE(tapItem(driver(), room, 2));
        EXPECT_EQ(room->currentModel->getCategorySelectedIndex(categories[i]), 2);
    }
    EXPECT_EQ(room->dressedCount(), 3);

    // Another guest, and back: her outfit as it was, the count from nothing.
    const std::string other = guest == "ombri" ? "fguest_a" : "ombri";
    // The pointer is kept, not only the key, because the return to this guest must bring back the
    // very same model object with its outfit, not a new one.
    Model* first = room->currentModel;
    driver().tapAt(centreOf(guestIcon(room, other)));
    driver().step(1.0f);
    EXPECT_EQ(room->currentModel->modelKey, other);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(room->dressedCount(), 0);
    EXPECT_EQ(driver().setting("selectModel"), other);
    // The icon of the dressed guest shows a picture whose name contains "_s.png", and the others
    // show their plain picture, so the file name tells which one is marked.
    EXPECT_NE(guestIcon(room, other)->getSpriteFileName().find("_s.png"), std::string::npos);
    EXPECT_EQ(guestIcon(room, guest)->getSpriteFileName().find("_s.png"), std::string::npos);
    screenshot("other guest");
    // The other guest is given an item on purpose, so that the missing file checked after the
    // finish means her outfit was left unsaved, not that there was nothing to save.
    room->changeDressup(dressableOf(other)[0], 2);

    driver().tapAt(centreOf(guestIcon(room, guest)));
    driver().step(3.0f);
    ASSERT_EQ(room->currentModel, first);
    EXPECT_TRUE(first->isVisible());
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(first->getCategorySelectedIndex(categories[i]), 2) << categories[i];
    // Switching resets the count even when the guest comes back dressed, so the three earlier
    // dressings no longer count towards the stars.
    EXPECT_EQ(room->dressedCount(), 0);

    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(categories[i]);
        ASSERT_TRUE(openCategory(driver(), room, categories[i]));
        // The first three categories already wear item 2, so item 1 is tapped to make a real
        // change; the fourth has not been touched and gets item 2.
        ASSERT_TRUE(tapItem(driver(), room, i < 3 ? 1 : 2));
    }
    EXPECT_EQ(room->dressedCount(), 4);
    driver().step(0.6f);
    screenshot("dressed");

    tapButton(driver(), room->nextButton);
    driver().step(0.2f);
    // Checked shortly after the tap, since the icons must be locked from the beginning of the
    // finish: a switch in the middle would change who is judged.
    EXPECT_FALSE(guestIcon(room, other)->isEnabled()) << "no switching during the finish";
    driver().step(1.5f);
    screenshot("spotlight");
    ASSERT_TRUE(waitStarDialog()) << driver().lastError();
    // The result is booked on the carousel room, the one the map knows, although the guest was
    // dressed in the other scene. So the finish count rises under p002 and stays unset under p015.
    EXPECT_EQ(MainEvents::getStarEvent().game, GAME_P002_SELECT);
    EXPECT_EQ(MainEvents::getStarEvent().stars, 3);
    EXPECT_EQ(driver().setting("p002_finish_times"), "1");
    EXPECT_EQ(driver().setting("p015_finish_times"), "");
    EXPECT_TRUE(exists("dress_" + guest + ".plist"));
    EXPECT_FALSE(exists("dress_" + other + ".plist")) << "a guest switched away from is not saved";
    driver().step(1.0f);
    screenshot("stars");

    ASSERT_TRUE(backOnMap()) << driver().lastError();
    EXPECT_EQ(DataManager::getTotalStars(), stars + 3);
    EXPECT_EQ(PBase::getLastGame(), GAME_P002_SELECT);
    const auto errors = errorLines();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// ---------------------------------------------------------------- the rooms alone

class P002RoomTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_NE(enginetest::headlessContext(1363, 768), nullptr);
        ASSERT_FALSE(generatedPack("assets/recipes", false).empty());
        // The click times and the sounds are static and outlive a test, so they are emptied here;
        // otherwise a tap or a sound from an earlier test could affect this one.
        HuxUtils::s_canClickTimeMap.clear();
        Common::sound.clearAllExcept(std::vector<std::string>{});
    }
    void TearDown() override {
        // The room is taken out of the scene and given time to go before the sounds are cleared
        // and the base class tears down what the room uses.
        if (room) room->removeFromParent();
        room = nullptr;
        stepFor(0.2f);
        Common::sound.clearAllExcept(std::vector<std::string>{});
        AppTest::TearDown();
    }
    // Must be called before the room is created, because the room picks its guest from this key
    // while it is being made.
    void store(const std::string& guest) {
        engine::UserDefault::getInstance()->setStringForKey(P002::SELECT_KEY, guest);
    }
    // The guest room in the running scene, its first show over.
    P002* open() {
        // Returns null when the room cannot be made, so callers assert on the result. The room is
        // kept in the member, which lets TearDown remove it even after a failed check.
        room = P002::createSceneNode(nullptr);
        if (!room) return nullptr;
        engine::Director::getInstance()->getRunningScene()->addChild(room);
        frame();
        room->displayCurrentModel(0.0f);
        stepFor(1.0f);
        return room;
    }
    // Counts the marked icons over all guest keys. A result of 1 together with a check of one
    // icon's name proves that the mark is on that guest and on nobody else.
    int selectedIcons() {
        int n = 0;
        for (const char* key : P002::kGuestKeys)
            if (guestIcon(room, key)->getSpriteFileName().find("_s.png") != std::string::npos) ++n;
        return n;
    }

    // Set by open() or by a test itself; TearDown removes whatever is still here, so it has to be
    // null when there is nothing left to remove.
    P002* room = nullptr;
};

TEST_F(P002RoomTest, TheStoredGuestIsDressedAndAnythingElseGivesTheSecondHeroine) {
    struct Case {
        const char* stored;  // null: nothing stored
        const char* guest;
        eDressMode mode;
    };
    // The first rows are real guests, one or more for each dress mode. The later ones are values
    // that are no guest, quenna among them: she is a heroine of another room and not on this
    // strip, so she too gives torvi.
    const Case cases[] = {
        {"fguest_b", "fguest_b", DressModeFemale}, {"ombri", "ombri", DressModeFemale},
        {"mguest_a", "mguest_a", DressModeMale},   {"torvi", "torvi", DressModeTorvi},
        {nullptr, "torvi", DressModeTorvi},        {"fox", "torvi", DressModeTorvi},
        {"quenna", "torvi", DressModeTorvi},       {"../../settings", "torvi", DressModeTorvi},
        {"", "torvi", DressModeTorvi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(nothing)");
        // With no value to store the key is deleted, since the value from the case before would
        // otherwise still be read.
        if (c.stored) store(c.stored);
        else engine::UserDefault::getInstance()->deleteValueForKey(P002::SELECT_KEY);
        room = P002::createSceneNode(nullptr);
        ASSERT_NE(room, nullptr);
        ASSERT_NE(room->currentModel, nullptr);
        EXPECT_EQ(room->currentModel->modelKey, c.guest);
        // The room's own answer must name the guest really shown, not the unusable value that was
        // stored.
        EXPECT_EQ(P002::getCurrentModelName(), c.guest);
        EXPECT_EQ(room->dressMode, c.mode);
        EXPECT_EQ(room->models.size(), 3u) << "the guest and two onlookers";
        EXPECT_EQ(room->models.count(c.guest), 1u);
        EXPECT_NE(guestIcon(room, c.guest)->getSpriteFileName().find("_s.png"), std::string::npos);
        EXPECT_EQ(selectedIcons(), 1);
        // This room was not added to a scene, so the member is emptied to keep TearDown from using
        // a pointer that nothing here keeps alive.
        room = nullptr;
    }
}

TEST_F(P002RoomTest, TheDressedGuestsOwnIconOnlyPlaysTheSwitchSound) {
    store("fguest_b");
    ASSERT_NE(open(), nullptr);
    room->changeDressup("fguest_dress", 2);
    ScrollDoubleLayer* bar = room->scrollMenu;
    Model* guest = room->currentModel;
    room->setSelectedModel("fguest_b");
    // The sounds were emptied in SetUp, so finding this one means it was played during this test.
    EXPECT_NE(Common::sound.findConParam(P002::SWITCH_SOUND), nullptr);
    // The same bar, the same model and a count still at 1 show that nothing was rebuilt; a real
    // switch would have set the count to 0.
    EXPECT_EQ(room->scrollMenu, bar);
    EXPECT_EQ(room->currentModel, guest);
    EXPECT_EQ(room->dressedCount(), 1);

    // A key that is none of the seven changes nothing either.
    room->setSelectedModel("fox");
    EXPECT_EQ(room->currentModel, guest);
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(P002::SELECT_KEY), "fguest_b");
}

TEST_F(P002RoomTest, PickingAnOnlookerBringsThatCharacterToTheMiddleAndTwoOthersJudge) {
    store("fguest_b");
    ASSERT_NE(open(), nullptr);
    std::string onlooker;
    // The onlookers are drawn, so the test cannot name one in advance and takes the first entry
    // that is not the dressed guest.
    for (const auto& entry : room->models)
        if (entry.first != "fguest_b") {
            onlooker = entry.first;
            break;
        }
    ASSERT_FALSE(onlooker.empty());
    // The onlooker's model is remembered before the switch, to prove that the existing object is
    // moved to the middle instead of a second one being made for the same key.
    Model* made = room->models[onlooker];
    room->setSelectedModel(onlooker.c_str());
    ASSERT_EQ(room->currentModel, made) << "that very character";
    EXPECT_TRUE(made->isVisible());
    engine::Node* middle = room->sceneJson->getSubNode(DressLayer::MODEL_NODE);
    EXPECT_EQ(made->getPosition(), middle->getPosition());
    // Positions are relative to the parent, so the equal position above means the same place only
    // because the parents are equal too.
    EXPECT_EQ(made->getParent(), middle->getParent());
    // The number stays at three: the new character in the middle and two to judge her.
    EXPECT_EQ(room->models.size(), 3u);

    // The handler is called directly because nothing has been dressed. Such a finish still gives
    // one star.
    room->nextButtonClicked(room->nextButton, nullptr);
    stepFor(2.5f);
    int judging = 0;
    for (const auto& entry : room->models) {
        if (entry.second == made) continue;
        EXPECT_TRUE(entry.second->isVisible()) << entry.first;
        ++judging;
    }
    EXPECT_EQ(judging, 2);
    stepFor(7.0f);
    EXPECT_EQ(MainEvents::getStarEvent().game, GAME_P002_SELECT);
    EXPECT_EQ(MainEvents::getStarEvent().stars, 1);
}

TEST_F(P002RoomTest, AGuestThatCannotBeMadeIsRefusedAndTheDressedGuestCanStillFinish) {
    store("fguest_b");
    ASSERT_NE(open(), nullptr);
    room->changeDressup("fguest_dress", 2);
    Model* guest = room->currentModel;
    ScrollDoubleLayer* bar = room->scrollMenu;
    // The row belongs to configuration shared by the whole program, so a change to it would reach
    // later rooms and tests unless it is undone.
    ModelConfig* row = ConfigDataTemplate<ModelConfig>::mapdata.at("fguest_c");
    const std::string skeleton = row->Skeleton;
    row->Skeleton = "game/spine/no_such_guest";
    engine::Log::clearCaptured();
    tap(centreOf(guestIcon(room, "fguest_c")));
    stepFor(0.5f);
    // The skeleton is put back before the first check, so that no failing assertion can leave the
    // test early with the row still changed.
    row->Skeleton = skeleton;

    // A refused switch must leave everything as it was: model, bar, onlookers, the room's name for
    // the guest, the stored key and the marked icon. If only some of them had moved on, the finish
    // would judge or save the wrong guest.
    EXPECT_EQ(room->currentModel, guest);
    EXPECT_TRUE(guest->isVisible());
    EXPECT_EQ(room->scrollMenu, bar);
    EXPECT_EQ(room->models.count("fguest_c"), 0u);
    EXPECT_EQ(P002::getCurrentModelName(), "fguest_b");
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(P002::SELECT_KEY), "fguest_b");
    EXPECT_NE(guestIcon(room, "fguest_b")->getSpriteFileName().find("_s.png"), std::string::npos);
    EXPECT_EQ(selectedIcons(), 1) << "the strip still shows the dressed guest";
    bool logged = false;
    // The log was cleared just before the tap, so a matching line can only come from the refused
    // switch.
    for (const std::string& line : engine::Log::captured())
        logged = logged || line.find("P002::setSelectedModel: fguest_c") != std::string::npos;
    EXPECT_TRUE(logged);

    // The guest can now be made: the icon switches to it, and back.
    tap(centreOf(guestIcon(room, "fguest_c")));
    stepFor(0.5f);
    ASSERT_NE(room->currentModel, guest);
    EXPECT_EQ(room->currentModel->modelKey, "fguest_c");
    tap(centreOf(guestIcon(room, "fguest_b")));
    stepFor(0.5f);
    ASSERT_EQ(room->currentModel, guest);
    // Switching away and back has reset the count, so the mask is the only dressing that counts
    // and the finish gives one star; the dress put on earlier adds nothing.
    room->changeDressup("fguest_mask", 2);

    room->nextButtonClicked(room->nextButton, nullptr);
    stepFor(9.0f);
    EXPECT_EQ(MainEvents::getStarEvent().game, GAME_P002_SELECT);
    EXPECT_EQ(MainEvents::getStarEvent().stars, 1);
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(writablePath() + "dress_fguest_b.plist"));
}

TEST_F(P002RoomTest, APhotoDuringTheFinishBringsNoBarBack) {
    store("mguest_b");
    ASSERT_NE(open(), nullptr);
    // The finish is started first and the photo is taken one second into it, so closing the photo
    // comes at a time when the bar must stay out.
    room->nextButtonClicked(room->nextButton, nullptr);
    stepFor(1.0f);
    room->onSnapshotBefore();
    room->onSnapshotClosed();
    stepFor(0.5f);
    EXPECT_FALSE(dresstest::barIsIn(room->scrollMenu));
    EXPECT_FALSE(room->scrollMenu->uiLayer->isEnabled()) << "the finish took the bar away for good";
}

TEST_F(P002RoomTest, TheCarouselHoldsTheSevenGuestsInTheirSavedOutfits) {
    // The file is written before the carousel is made, since the models put on their saved outfits
    // as it is built.
    writeFile("dress_fguest_b.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>fguest_dress</key><integer>3</integer></dict></plist>\n");
    P002_Select* select = P002_Select::createSceneNode(nullptr);
    ASSERT_NE(select, nullptr);
    ASSERT_NE(select->rotateMenu, nullptr);
    ASSERT_EQ(select->rotateMenu->menuItems.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        auto* model = dynamic_cast<Model*>(select->rotateMenu->menuItems[i]);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->modelKey, P002_Select::kCarouselKeys[i]);
        EXPECT_EQ(model->getParent(), select->rotateMenu);
    }
    // Place 3 is where fguest_b stands, the guest whose file was written above; the index 3 is the
    // item saved there for her dress.
    EXPECT_EQ(dynamic_cast<Model*>(select->rotateMenu->menuItems[3])->getCategorySelectedIndex("fguest_dress"), 3);
}

TEST_F(P002RoomTest, ALayoutThatCannotBeReadMakesNoRoom) {
    // Two kinds of bad layout are used: text that does not parse at all, and text that parses but
    // is a list instead of an object. Both must give null and not a half-built room.
    writeFile(P002::LAYOUT_FILE, "{ not a layout");
    writeFile(P002_Select::LAYOUT_FILE, "[]");
    engine::FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_EQ(P002::createSceneNode(nullptr), nullptr);
    EXPECT_EQ(P002_Select::createSceneNode(nullptr), nullptr);
}

}  // namespace
