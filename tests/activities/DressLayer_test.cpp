// The dressing base: its rules as tables, then a room of it on the generated pack:
// dressing by tap and by drag, taking off, the effects' throttle, the second
// heroine's cancel icon, the idle prompt, the finish with its spotlight, remarks
// and stars, and placing characters on layout nodes under another parent.
#include "activities/DressLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "GLTest.h"
#include "app/Common.h"
#include "app/DataManager.h"
#include "app/MainEvents.h"
#include "app/P014.h"
#include "config/tables/SoundTemplate.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Scene.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovAudioControllerT.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivScrollLayer.h"
#include "framework/nodes/KivSprite.h"
#include "tests/app/AppTestSupport.h"
#include "toolkit/HuxUtils.h"
#include "widgets/Model.h"
#include "widgets/ScrollDoubleLayer.h"

namespace {

using engine::Node;
using engine::Vec2;

// ---------------------------------------------------------------- the rules

TEST(DressRules, EachModeOffersItsCategoriesInBarOrder) {
    // One row per mode; vectors are compared whole, so both the set of categories and their order
    // count.
    struct Case {
        eDressMode mode;
        std::vector<std::string> categories;
    };
    const Case cases[] = {
        {DressModeQuenna,
         {"quenna_hair", "quenna_crown", "quenna_mask", "quenna_dress", "quenna_socks", "quenna_shoes"}},
        {DressModeFemale, {"fguest_crown", "fguest_dress", "fguest_mask", "fguest_socks", "fguest_shoes"}},
        {DressModeMale, {"mguest_crown", "mguest_dress", "mguest_mask", "mguest_shoes"}},
        {DressModeTorvi,
         {"fguest_cancel", "fguest_crown", "fguest_dress", "fguest_mask", "fguest_socks", "fguest_shoes"}},
    };
    for (const Case& c : cases) EXPECT_EQ(DressLayer::categoriesOf(c.mode), c.categories) << c.mode;
    // A value cast from 7 is none of the modes above, since each of those has categories. Such a
    // mode must give an empty list instead of borrowing another mode's bar.
    EXPECT_TRUE(DressLayer::categoriesOf(static_cast<eDressMode>(7)).empty());
}

TEST(DressRules, StarsFollowTheNumberOfDressedCategories) {
    // The index is the number of dressed categories: 0 to 2 give one star, 3 gives two, and 4 to 6
    // give three. Six is the full set of the quenna mode.
    const int expected[] = {1, 1, 1, 2, 3, 3, 3};
    for (int n = 0; n < 7; ++n) EXPECT_EQ(DressLayer::starsForDressedCount(n), expected[n]) << n << " categories";
}

TEST(DressRules, EachCharacterHasItsVoiceAndRemarkVoices) {
    struct Case {
        const char* key;
        const char* voice;
        const char* oneStar;
        const char* moreStars;
    };
    const Case cases[] = {
        {"quenna", "Common:076", "Common:066", "Common:067"},   {"ombri", "Common:078", "Common:074", "Common:075"},
        {"torvi", "Common:080", "Common:068", "Common:069"},    {"mguest_a", "Common:079", "Common:072", "Common:073"},
        {"mguest_b", "Common:079", "Common:072", "Common:073"}, {"fguest_a", "Common:077", "Common:071", "Common:070"},
        {"fguest_c", "Common:077", "Common:071", "Common:070"},
    };
    // Remark voices tell one star from more, so 2 and 3 stars expect the same key. The table
    // lookup at the end matters because a key without a row plays nothing, however well the
    // strings match.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_STREQ(DressLayer::voiceOf(c.key), c.voice);
        EXPECT_STREQ(DressLayer::npcRemarkVoice(c.key, 1), c.oneStar);
        EXPECT_STREQ(DressLayer::npcRemarkVoice(c.key, 2), c.moreStars);
        EXPECT_STREQ(DressLayer::npcRemarkVoice(c.key, 3), c.moreStars);
        EXPECT_NE(ConfigDataTemplate<SoundTemplate>::find(c.voice), nullptr) << "the table holds " << c.voice;
    }
}

TEST(DressRules, RemarksByStars) {
    struct Case {
        const char* key;
        int stars;
        std::vector<std::string> onlooker;
        const char* actor;
    };
    // The onlookers' answer is a list to choose from, the dressed character's a single name. For
    // quenna, 2 and 3 stars share the onlookers' list, yet her own animation differs.
    const Case cases[] = {
        {"quenna", 1, {"aniShake", "aniFunnyface004"}, "aniShake"},
        {"quenna", 2, {"aniFunnyface002", "aniWow"}, "aniNod"},
        {"quenna", 3, {"aniFunnyface002", "aniWow"}, "aniFunnyface002"},
        {"torvi", 1, {"aniShake", "aniSad"}, "aniSad"},
        {"torvi", 2, {"aniSmile", "aniNod", "aniShock"}, "aniNod"},
        {"mguest_a", 3, {"aniSmile", "aniNod", "aniShock"}, "aniShock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stars));
        EXPECT_EQ(DressLayer::npcRemarkAnimations(c.key, c.stars), c.onlooker);
        EXPECT_STREQ(DressLayer::actorRemarkAnimation(c.key, c.stars), c.actor);
    }
}

TEST(DressRules, TheHeroinesReactionDependsOnTheCategoryAndOnlyHairIsForced) {
    struct Case {
        const char* category;
        std::vector<std::string> names;
        bool forced;
    };
    const Case cases[] = {
        {"quenna_dress", {"aniSmile", "aniWow", "aniSalute", "aniNod"}, false},
        {"quenna_crown", {"aniHair", "aniSmile", "aniLookup"}, false},
        {"quenna_hair", {"aniHair", "aniSmile", "aniLookup"}, true},
        {"quenna_shoes", {"aniWow", "aniLookdown"}, false},
        {"quenna_mask", {"aniWow", "aniLookdown"}, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so a call that leaves the output untouched
        // fails. For quenna_hair it begins false and has to come back true.
        bool forced = !c.forced;
        EXPECT_EQ(DressLayer::quennaDressupAnimations(c.category, &forced), c.names) << c.category;
        EXPECT_EQ(forced, c.forced) << c.category;
    }
}

TEST(DressRules, TheOnlookerCandidatesNeverHoldTheDressedCharacter) {
    const std::vector<std::string> all = {"quenna", "ombri", "mguest_a", "fguest_a",
                                          "mguest_b", "fguest_b", "torvi", "fguest_c"};
    for (const std::string& key : all) {
        // Built by skipping one key and keeping the order of the rest, so the comparison also
        // catches a reordered list. For "ombri" it starts quenna, mguest_a, fguest_a.
        std::vector<std::string> expected;
        for (const std::string& k : all)
            if (k != key) expected.push_back(k);
        EXPECT_EQ(DressLayer::onlookerCandidates(key), expected) << key;
    }
}

// ---------------------------------------------------------------- a room of it

// The dressing base on a room's layout with one character and its onlookers.
class TestDressRoom : public DressLayer {
public:
    // Does the room's set-up by hand, so that layout, character and mode can vary by test. The
    // order counts: the layout is loaded before the nodes and characters that rely on it. Returns
    // null as soon as the base, the layout or the character fails; the room is autoreleased by
    // then, so the early returns need no clean-up.
    static TestDressRoom* make(const char* layout, const char* model, eDressMode mode) {
        auto* room = new TestDressRoom();
        room->autorelease();
        if (!room->PBase::init()) return nullptr;
        room->initSceneJson(layout);
        if (!room->sceneJson) return nullptr;
        room->initFinishNodes();
        room->currentModel = room->initModel(model);
        if (!room->currentModel) return nullptr;
        // The character is also filed under its key, next to the onlookers. The finish test later
        // finds the onlookers in this map by skipping the entry that equals currentModel.
        room->models[model] = room->currentModel;
        room->initScrollMenu(mode);
        room->initOnlookers();
        return room;
    }
    // The finish passes this number on: the star event is expected to carry it as its game.
    int getGameNumber() override { return GAME_P001; }
    // Gives tests a way to run startDressing; open() does not use it and shows the character
    // directly.
    void start() { startDressing(); }
    // Counts the calls instead of building an interface, so a test can check that a repeated show
    // does not ask for it again.
    void showModelChangeUI() override { ++changeUiShown; }
    int changeUiShown = 0;
};

class DressLayerTest : public apptest::AppTest {
protected:
    // The click times, the last voice, the events and the sound records are static and outlive a
    // test. They are reset here so that a click or voice of an earlier test cannot block or fake
    // one in the next. The graphics context and the generated pack come first, because a room
    // cannot be built without them.
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_NE(enginetest::headlessContext(1363, 768), nullptr);
        ASSERT_FALSE(generatedPack("assets/recipes", false).empty());
        HuxUtils::s_canClickTimeMap.clear();
        HuxUtils::s_lastVoice.clear();
        MainEvents::clear();
        KivUtils::s_started = true;
        forgetSounds();
        engine::Log::clearCaptured();
    }
    void TearDown() override {
        // The room is null when a test stopped before open() made one. It leaves the scene first,
        // and the short run afterwards lets the scene go on without it before the base fixture is
        // torn down.
        if (room) room->removeFromParent();
        room = nullptr;
        stepFor(0.2f);
        forgetSounds();
        AppTest::TearDown();
    }

    // The room in the running scene, its first show over.
    TestDressRoom* open(const char* model = "quenna", eDressMode mode = DressModeQuenna,
                        const char* layout = "game/json/p001_quenna_dress.json") {
        // Stored in the fixture at once, because the helpers below and TearDown work on this
        // member. It is null when make() failed, which the tests catch with an assertion on
        // open()'s result.
        room = TestDressRoom::make(layout, model, mode);
        if (!room) return nullptr;
        engine::Director::getInstance()->getRunningScene()->addChild(room);
        frame();
        // Shows the character without a delay. The wait after it matters to taps and drags: their
        // points are taken from the icons' current positions, which must have stopped moving.
        room->displayCurrentModel(0.0f);
        stepFor(3.5f);  // the bar slides in and its demonstration scroll ends
        return room;
    }
    // The list names the sounds to keep, so an empty one drops all records. The explicit vector
    // type states which argument is meant.
    static void forgetSounds() { Common::sound.clearAllExcept(std::vector<std::string>{}); }
    // True while a record for the key exists, however old it is. Call forgetSounds() right before
    // the action under test, or an earlier sound answers for it.
    static bool played(const char* key) { return Common::sound.findConParam(key) != nullptr; }

    // The middle of the content box in the node's own space, converted to world space, so
    // positions and scales of the parents are included. A box of 100 by 60 converts (50, 30). The
    // result serves as a touch point.
    static Vec2 centreOf(Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    // The icons carry their category key as user string. Null when the bar holds no icon of that
    // key.
    KivSprite* categoryIcon(const std::string& key) {
        for (KivScrollItem* item : room->scrollMenu->categoryView->getItems())
            for (Node* child : item->getContentNode()->getChildren())
                if (auto* icon = dynamic_cast<KivSprite*>(child); icon && icon->getUserString() == key) return icon;
        return nullptr;
    }
    // The icon's user tag holds its item index, the same number the model reports as selected.
    // Items without an "item_icon" child are passed over, as the cast of a null child stays null.
    KivSprite* itemIcon(int index) {
        for (KivScrollItem* item : room->scrollMenu->items)
            if (auto* icon = dynamic_cast<KivSprite*>(item->getContentNode()->getChildByName("item_icon")))
                if (static_cast<int>(icon->getUserTag()) == index) return icon;
        return nullptr;
    }
    // Opens a category as its icon's click does, and waits for the bar to unfold.
    void openCategory(const std::string& key) {
        KivSprite* icon = categoryIcon(key);
        // A failed ASSERT leaves this helper but not the calling test, which runs on with the
        // failure recorded.
        ASSERT_NE(icon, nullptr) << key;
        // Forgets earlier clicks, so that opening several categories in a row is not held back by
        // the click throttle. The handler is then called directly, without a touch.
        HuxUtils::s_canClickTimeMap.clear();
        room->scrollMenu->clickedCategory(icon);
        stepFor(2.5f);  // unfolded, and the list's first-look scroll is over
        ASSERT_EQ(room->scrollMenu->currentCategory, key);
    }
    void tapItem(int index) {
        KivSprite* icon = itemIcon(index);
        ASSERT_NE(icon, nullptr) << index;
        // Drops the bar's own throttle entry and leaves the other entries of the map as they are.
        // Unlike openCategory(), this sends a real tap at the icon's centre, so the touch path is
        // covered too.
        HuxUtils::s_canClickTimeMap.erase(ScrollBaseLayer::CLICK_THROTTLE_KEY);
        tap(centreOf(icon));
        frame();
    }
    // A drag of item `index` out of the bar to `to`, ended there.
    void dragItem(int index, const Vec2& to) {
        KivSprite* icon = itemIcon(index);
        ASSERT_NE(icon, nullptr) << index;
        drag(centreOf(icon), to, 12);
        // A single frame, so the dropped item is still in flight when this returns. Tests that
        // need the outcome wait another 0.4 s.
        frame();
    }
    Vec2 modelCentre() { return centreOf(room->currentModel); }
    // Reads the mark kept in the button's user string, not its position or visibility.
    bool nextButtonIn() { return room->nextButton->getUserString() == PBase::MARK_VISIBLE; }
    // Counts direct children of the room, effects left from earlier actions included; compare with
    // a count taken before the action.
    int particlesOnRoom() {
        int n = 0;
        for (Node* child : room->getChildren())
            if (dynamic_cast<engine::ParticleSystem*>(child)) ++n;
        return n;
    }

    // The name on animation track 0. A missing model, skeleton or animation gives an empty string,
    // so a comparison fails with a message instead of crashing.
    static std::string animationOf(Model* model) {
        const char* name = model && model->skeleton ? model->skeleton->getAnimationName(0) : nullptr;
        return name ? name : "";
    }

    // Set by open() and not retained here: the scene keeps the room alive, so the pointer must not
    // be used after the room has left it.
    TestDressRoom* room = nullptr;
};

TEST_F(DressLayerTest, TappingAnItemDressesItsCategoryWithEffectsAndBringsTheNextButton) {
    ASSERT_NE(open(), nullptr);
    EXPECT_FALSE(nextButtonIn());
    int dressed = 0;
    for (const std::string& category : DressLayer::categoriesOf(DressModeQuenna)) {
        SCOPED_TRACE(category);
        openCategory(category);
        forgetSounds();
        // Taken afresh for each category, since effects of the one before may still be on the
        // room. The tap has to add exactly two to it.
        const int particles = particlesOnRoom();
        tapItem(2);
        EXPECT_EQ(room->currentModel->getCategorySelectedIndex(category), 2);
        EXPECT_EQ(room->dressedCategories[category], 1);
        // All categories are dressed in the same room, so the expected count climbs from 1 to 6.
        EXPECT_EQ(room->dressedCount(), ++dressed);
        EXPECT_TRUE(played("Common:019"));
        EXPECT_EQ(particlesOnRoom(), particles + 2) << "two effects at the category's point";
        EXPECT_TRUE(nextButtonIn());
    }
    EXPECT_TRUE(DataManager::isQuennaDressChanged());
    // The outfit file is written by the finish, which the finish test checks; here the button has
    // come in but nobody has pressed it.
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(writablePath() + "dress_quenna.plist"))
        << "dressing alone saves nothing";
}

TEST_F(DressLayerTest, TappingTheWornItemAgainDressesNothingOrTakesItOff) {
    ASSERT_NE(open(), nullptr);
    // A dress cannot be deselected: the same tap is the same outfit, no effects.
    openCategory("quenna_dress");
    tapItem(1);
    forgetSounds();
    tapItem(1);
    EXPECT_EQ(room->currentModel->getCategorySelectedIndex("quenna_dress"), 1);
    EXPECT_FALSE(played("Common:019"));

    // A crown can: the second tap takes it off, without effects or a new count.
    openCategory("quenna_crown");
    tapItem(1);
    ASSERT_EQ(room->currentModel->getCategorySelectedIndex("quenna_crown"), 1);
    forgetSounds();
    // Longer than the one-second wait between effects of a category. Without it the silence below
    // could come from that throttle and would say nothing about taking off.
    stepFor(1.1f);
    tapItem(1);
    EXPECT_EQ(room->currentModel->getCategorySelectedIndex("quenna_crown"), 0);
    EXPECT_FALSE(played("Common:019"));
    // The dress and the crown were each put on once, and the crown stays counted after it is gone.
    EXPECT_EQ(room->dressedCount(), 2) << "taking off does not lower the count";
}

TEST_F(DressLayerTest, TakingOffFirstBringsNoNextButton) {
    ASSERT_NE(open(), nullptr);
    // Index 0 means nothing worn in the category. The wait gives a wrongly called button time to
    // show up.
    room->changeDressup("quenna_crown", 0);
    stepFor(0.6f);
    EXPECT_FALSE(nextButtonIn());
    EXPECT_EQ(room->dressedCount(), 0);
}

TEST_F(DressLayerTest, EffectsOfOneCategoryWaitASecondExceptTheHair) {
    ASSERT_NE(open(), nullptr);
    struct Case {
        const char* category;
        bool secondEffects;
    };
    // For each category the changes come at 0, 0.3 and 1.4 s. The one at 0.3 s falls inside the
    // wait, so the crown and the shoes stay silent there while the hair plays. The one at 1.4 s is
    // 1.1 s later and plays for all three.
    for (const Case& c : {Case{"quenna_crown", false}, Case{"quenna_shoes", false}, Case{"quenna_hair", true}}) {
        SCOPED_TRACE(c.category);
        room->changeDressup(c.category, 1);
        stepFor(0.3f);
        forgetSounds();
        room->changeDressup(c.category, 2);
        EXPECT_EQ(room->currentModel->getCategorySelectedIndex(c.category), 2) << "the outfit changes twice";
        EXPECT_EQ(played("Common:019"), c.secondEffects);
        stepFor(1.1f);
        forgetSounds();
        room->changeDressup(c.category, 1);
        EXPECT_TRUE(played("Common:019")) << "a second later the effects play again";
    }
    // Nine changes in three categories: the count follows categories, not changes.
    EXPECT_EQ(room->dressedCount(), 3) << "the same category again does not raise the count";
}

TEST_F(DressLayerTest, AnItemDroppedOnTheCharacterDressesItAndElsewhereFliesBack) {
    ASSERT_NE(open(), nullptr);
    openCategory("quenna_shoes");
    const int worn = room->currentModel->getCategorySelectedIndex("quenna_shoes");
    // Item 2 must not be worn yet, or the checks below could not tell a dressing from no change at
    // all.
    ASSERT_NE(worn, 2);
    // This point lies away from the character, so the item has to return to the bar and leave
    // outfit and count alone.
    dragItem(2, Vec2(200, 650));
    EXPECT_NE(room->scrollMenu->getDragoutNode(itemIcon(2)), nullptr) << "still flying back";
    stepFor(0.4f);
    EXPECT_EQ(room->scrollMenu->getDragoutNode(itemIcon(2)), nullptr);
    EXPECT_EQ(room->currentModel->getCategorySelectedIndex("quenna_shoes"), worn);
    EXPECT_EQ(room->dressedCount(), 0);

    dragItem(2, modelCentre());
    // The drop starts a short flight to the character and the outfit changes at its end. Right
    // after the drop the old index still holds.
    EXPECT_EQ(room->currentModel->getCategorySelectedIndex("quenna_shoes"), worn) << "dressed once it arrives";
    stepFor(0.4f);
    EXPECT_EQ(room->currentModel->getCategorySelectedIndex("quenna_shoes"), 2);
    EXPECT_EQ(room->dressedCount(), 1);
    EXPECT_EQ(room->scrollMenu->getDragoutNode(itemIcon(2)), nullptr) << "the dragged node is gone";
    EXPECT_TRUE(nextButtonIn());
}

TEST_F(DressLayerTest, EachDressingGetsAReactionOfItsCategory) {
    struct Case {
        const char* model;
        eDressMode mode;
        const char* category;
    };
    const Case cases[] = {
        {"quenna", DressModeQuenna, "quenna_dress"}, {"quenna", DressModeQuenna, "quenna_crown"},
        {"quenna", DressModeQuenna, "quenna_hair"},  {"quenna", DressModeQuenna, "quenna_socks"},
        {"fguest_a", DressModeFemale, "fguest_dress"}, {"mguest_b", DressModeMale, "mguest_mask"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        // Each case needs a room of its own, so the one before leaves the scene first; open() then
        // replaces the pointer.
        if (room) room->removeFromParent();
        ASSERT_NE(open(c.model, c.mode), nullptr);
        // The character has to be idle at the start, because a reaction that is not forced may not
        // replace another animation.
        ASSERT_TRUE(room->currentModel->isIdling());
        room->changeDressup(c.category, 2);
        // Which reaction comes is left open, so the playing one only has to be in the list. Guests
        // share one list for all categories. The null argument shows that the forced flag is
        // optional.
        const std::vector<std::string> names = std::string(c.model) == "quenna"
                                                   ? DressLayer::quennaDressupAnimations(c.category, nullptr)
                                                   : DressLayer::guestDressupAnimations();
        const std::string playing = animationOf(room->currentModel);
        EXPECT_NE(std::find(names.begin(), names.end(), playing), names.end()) << playing;
    }
}

TEST_F(DressLayerTest, TheSecondHeroinesCancelIconPutsOnHerDefaultOutfit) {
    ASSERT_NE(open("torvi", DressModeTorvi), nullptr);
    Model* torvi = room->currentModel;
    // Puts the default outfit on first, just to learn its crown index; the test then compares
    // against it without a fixed number.
    torvi->showWithDefaultConfig(false);
    const int defaultCrown = torvi->getCategorySelectedIndex("fguest_crown");
    // Picks a crown that is surely different: 3 when the default is 2, otherwise 2. The assertion
    // after it confirms that the change took.
    room->changeDressup("fguest_crown", defaultCrown == 2 ? 3 : 2);
    ASSERT_NE(torvi->getCategorySelectedIndex("fguest_crown"), defaultCrown);
    // The crown change has already brought the button in. It is hidden again so that its return
    // can be credited to the cancel icon.
    room->hideCommonButton(room->nextButton, 0.0f, false);
    stepFor(0.1f);
    ASSERT_FALSE(nextButtonIn());
    KivSprite* cancel = categoryIcon(DressLayer::CANCEL_CATEGORY);
    ASSERT_NE(cancel, nullptr);
    tap(centreOf(cancel));
    frame();
    EXPECT_EQ(torvi->getCategorySelectedIndex("fguest_crown"), defaultCrown);
    EXPECT_TRUE(nextButtonIn());
    EXPECT_TRUE(room->scrollMenu->currentCategory.empty()) << "the cancel icon opens no category";
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(writablePath() + "dress_torvi.plist"));
}

TEST_F(DressLayerTest, TheIdlePromptIsTheCharactersVoiceAndStopsWithTheFinish) {
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(room->changeUiShown, 1);
    EXPECT_FLOAT_EQ(room->idleSeconds, DressLayer::QUENNA_IDLE_PROMPT_SECONDS);
    forgetSounds();
    // Called directly instead of waiting out the idle time, whose length is checked just above.
    room->noOperationCallback();
    EXPECT_TRUE(played("Common:076"));
    room->nextButtonClicked(room->nextButton, nullptr);
    forgetSounds();
    // The last voice is forgotten as well, so the silence after the finish cannot be explained by
    // the same voice having just been played.
    HuxUtils::s_lastVoice.clear();
    room->noOperationCallback();
    EXPECT_FALSE(played("Common:076"));
}

TEST_F(DressLayerTest, ALaterShowStartsNoSecondPromptOrChangeInterface) {
    ASSERT_NE(open("fguest_a", DressModeFemale), nullptr);
    EXPECT_FLOAT_EQ(room->idleSeconds, DressLayer::GUEST_IDLE_PROMPT_SECONDS);
    // The second show, as open() has already made the first. The counter must stay at 1.
    room->displayCurrentModel(0.0f);
    stepFor(0.5f);
    EXPECT_EQ(room->changeUiShown, 1);
}

// One finish: the categories dressed before the button is pressed and the stars expected for them.
// The name becomes part of the test's name, so it must be unique and hold no spaces.
struct FinishCase {
    const char* name;
    std::vector<const char*> categories;
    int stars;
};

class DressFinishTest : public DressLayerTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(DressFinishTest, TheFinishJudgesTheDressedCategoriesAndSavesTheOutfit) {
    ASSERT_NE(open(), nullptr);
    for (const char* category : GetParam().categories) {
        // The changes follow each other with no time in between, so the throttle times are cleared
        // before each.
        HuxUtils::s_canClickTimeMap.clear();
        room->changeDressup(category, 2);
    }
    room->nextButtonClicked(room->nextButton, nullptr);
    EXPECT_TRUE(room->finished);
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(writablePath() + "dress_quenna.plist"));
    // After the finish neither the home button nor the character takes input, so the closing scene
    // cannot be interrupted through them.
    EXPECT_FALSE(room->homeButton->isEnabled());
    EXPECT_FALSE(room->currentModel->isEnabled());

    // The onlookers: the first two other characters of the map, in key order.
    std::vector<Model*> onlookers;
    for (const auto& entry : room->models)
        if (entry.second != room->currentModel && onlookers.size() < 2) onlookers.push_back(entry.second);
    ASSERT_EQ(onlookers.size(), 2u);
    // The waits add up from the press of the button: the onlookers are visible at 1.6 s, at their
    // places at 2.2 s and remarking at 2.6 s; the dressed character answers by 4.1 s and the stars
    // are out by 8.6 s. Changing a delay in the finish shifts the later checks too.
    stepFor(1.6f);
    for (Model* m : onlookers) EXPECT_TRUE(m->isVisible()) << m->modelKey << " walks in";
    stepFor(0.6f);
    // Matches the order of the list: the first onlooker by key stands left, the second right.
    const char* places[] = {DressLayer::LEFT_ONLOOKER_NODE, DressLayer::RIGHT_ONLOOKER_NODE};
    for (int i = 0; i < 2; ++i) {
        Node* place = room->sceneJson->getSubNode(places[i]);
        EXPECT_NEAR(onlookers[i]->getPositionX(), place->getPositionX(), 0.5f) << places[i];
        EXPECT_NEAR(onlookers[i]->getPositionY(), place->getPositionY(), 0.5f) << places[i];
    }
    EXPECT_EQ(MainEvents::getStarEvent().stars, 0) << "not before the remarks";
    const int stars = GetParam().stars;
    stepFor(0.4f);
    for (Model* m : onlookers) {
        // The list depends on the onlooker's own key, not on that of the dressed character.
        const std::vector<std::string> remarks = DressLayer::npcRemarkAnimations(m->modelKey, stars);
        const std::string playing = animationOf(m);
        EXPECT_NE(std::find(remarks.begin(), remarks.end(), playing), remarks.end()) << m->modelKey << " " << playing;
    }
    stepFor(1.5f);
    EXPECT_EQ(animationOf(room->currentModel), DressLayer::actorRemarkAnimation("quenna", stars));
    stepFor(4.5f);
    EXPECT_EQ(MainEvents::getStarEvent().game, GAME_P001);
    EXPECT_EQ(MainEvents::getStarEvent().stars, GetParam().stars);
    EXPECT_TRUE(P014::s_quennaDressChanged);
}

// The cases sit around the steps of the star rule: two categories still give one star, three give
// two, four give three. Finishing with nothing dressed is allowed and earns one star.
INSTANTIATE_TEST_SUITE_P(
    Counts, DressFinishTest,
    ::testing::Values(FinishCase{"Nothing", {}, 1}, FinishCase{"Two", {"quenna_hair", "quenna_crown"}, 1},
                      FinishCase{"Three", {"quenna_hair", "quenna_crown", "quenna_dress"}, 2},
                      FinishCase{"Four", {"quenna_hair", "quenna_crown", "quenna_dress", "quenna_shoes"}, 3},
                      FinishCase{"Six",
                                 {"quenna_hair", "quenna_crown", "quenna_mask", "quenna_dress", "quenna_socks",
                                  "quenna_shoes"},
                                 3}),
    [](const ::testing::TestParamInfo<FinishCase>& info) { return std::string(info.param.name); });

TEST_F(DressLayerTest, TheSpotlightIsDarknessWithTheMasksShapeCutOut) {
    ASSERT_NE(open(), nullptr);
    room->nextButtonClicked(room->nextButton, nullptr);
    ASSERT_NE(room->spotlight, nullptr);
    EXPECT_EQ(room->spotlight->getParent(), room->sceneJson);
    KivSprite* mask = room->sceneJson->getSubSprite(DressLayer::LIGHT_MASK_SPRITE);
    ASSERT_NE(mask, nullptr);
    EXPECT_FALSE(mask->isVisible()) << "the mask is only drawn into the darkness";
    EXPECT_EQ(room->spotlight->getLocalZOrder(), mask->getLocalZOrder());
    // This is the opacity of the node, not of the picture in its texture. The pixels can therefore
    // be checked below before the fade has begun.
    EXPECT_EQ(room->spotlight->getOpacity(), 0) << "it fades in";

    engine::Image* image = room->spotlight->newImage(true);
    ASSERT_NE(image, nullptr);
    const int w = image->getWidth();
    const int h = image->getHeight();
    // Points count y from the bottom while the image's rows run from the top, hence the flip: with
    // a height of 768, y = 20 reads row 747. Each pixel has four bytes and the alpha is the last,
    // at offset 3.
    auto alphaAt = [&](const Vec2& p) {
        const int x = static_cast<int>(p.x);
        const int row = h - 1 - static_cast<int>(p.y);
        return static_cast<int>(image->getData()[(static_cast<size_t>(row) * w + x) * 4 + 3]);
    };
    EXPECT_LT(alphaAt(mask->getPosition()), 20) << "the mask's middle lets the light through";
    EXPECT_NEAR(alphaAt(Vec2(20, 20)), 166, 3) << "dark elsewhere";
    EXPECT_NEAR(alphaAt(Vec2(w - 20, h - 20)), 166, 3);
    // newImage() hands its reference to the caller, so it is given back here.
    image->release();
    stepFor(0.6f);
    EXPECT_EQ(room->spotlight->getOpacity(), 255);
    EXPECT_EQ(room->sceneJson->getSubSprite(DressLayer::LIGHT_SPRITE)->getOpacity(), 255);
}

TEST_F(DressLayerTest, ACharacterOnANodeUnderAnotherParentIsMovedThereOnce) {
    ASSERT_NE(open(), nullptr);
    // The left place stands on a raised, scaled stand of its own.
    Node* place = room->sceneJson->getSubNode(DressLayer::LEFT_ONLOOKER_NODE);
    ASSERT_NE(place, nullptr);
    // With a position and scale of its own, the stand makes coordinates under it differ from those
    // of the layout. A character placed without changing its parent would end up in the wrong
    // spot.
    auto* stand = KivLayer::create();
    stand->setPosition(Vec2(100, 80));
    stand->setScale(0.5f);
    room->sceneJson->addChild(stand, 3);
    {
        // Removing the node drops its parent's reference, which may be the last. The guard holds
        // it until the stand has taken it, and the block ends the guard right after.
        engine::RefGuard keep(place);
        place->removeFromParent();
        stand->addChild(place);
    }
    Model* guest = room->initModel("ombri");
    ASSERT_NE(guest, nullptr);
    Node* oldParent = guest->getParent();
    ASSERT_NE(oldParent, stand);
    ASSERT_TRUE(room->placeModelAtNode(guest, DressLayer::LEFT_ONLOOKER_NODE, true));
    EXPECT_EQ(guest->getParent(), stand);
    // The child lists are checked besides getParent(), because a faulty move could leave the
    // character in the old list or enter it twice in the new one.
    EXPECT_EQ(std::count(oldParent->getChildren().begin(), oldParent->getChildren().end(), guest), 0);
    EXPECT_EQ(std::count(stand->getChildren().begin(), stand->getChildren().end(), guest), 1);
    // Both points go through the stand, as the character and the place are now its children.
    const Vec2 placed = stand->convertToWorldSpace(guest->getPosition());
    const Vec2 wanted = stand->convertToWorldSpace(place->getPosition());
    EXPECT_NEAR(placed.x, wanted.x, 0.5f);
    EXPECT_NEAR(placed.y, wanted.y, 0.5f);
    EXPECT_FLOAT_EQ(guest->getScaleX(), place->getScaleX());
    EXPECT_EQ(guest->getSavedPosition(), place->getPosition());
    // Placed again it stays where it is, once.
    ASSERT_TRUE(room->placeModelAtNode(guest, DressLayer::LEFT_ONLOOKER_NODE, false));
    EXPECT_EQ(std::count(stand->getChildren().begin(), stand->getChildren().end(), guest), 1);
}

TEST_F(DressLayerTest, AMissingNodeIsLoggedAndNothingIsPlaced) {
    ASSERT_NE(open(), nullptr);
    // Drops the lines logged while the room opened, so a match below comes from the calls that
    // follow.
    engine::Log::clearCaptured();
    EXPECT_FALSE(room->placeModelAtNode(room->currentModel, "no_such_place", false));
    EXPECT_EQ(room->initModel("no_such_model"), nullptr);
    bool logged = false;
    for (const std::string& line : engine::Log::captured())
        logged = logged || line.find("no_such_place") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(DressLayerTest, TheEntrySoundHasNoRowAndPlaysNothing) {
    ASSERT_NE(open(), nullptr);
    // This missing row is the premise of the test: the constant names a sound that the table does
    // not hold.
    EXPECT_EQ(ConfigDataTemplate<SoundTemplate>::find(DressLayer::ENTRY_SOUND), nullptr);
    forgetSounds();
    room->start();
    stepFor(1.0f);
    // Asking for the unknown sound must leave no empty record behind, and the start must go on to
    // the character's show.
    EXPECT_EQ(Common::sound.findConParam(DressLayer::ENTRY_SOUND), nullptr) << "no record is made for it";
    EXPECT_TRUE(played("Common:014")) << "the show after it still runs";
}

}  // namespace
