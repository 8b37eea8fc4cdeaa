/*
 * Follows locked items from the tap to the unlocked, selected state, along with the dialogs that
 * open on the way. A tap on a locked item opens a dialog, its "sure" button changes the stored
 * progress, and the bar notices the new progress on a timed refresh and updates its item states.
 * Tests therefore step simulated time between acting and checking. Stars, got keys, waiting items,
 * the loading flag and the captured log are shared outside the bar, so cases in a loop reset what
 * they depend on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ItemBarTestSupport.h"
#include "app/Loading.h"
#include "tests/app/AppTestSupport.h"
#include "engine/2d/Label.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/nodes/KivLayerJson.h"

namespace {

using engine::Node;
using engine::Vec2;
using itembartest::ItemBarTest;

class ScrollBaseLayerStatesTest : public ItemBarTest {
protected:
    // The loading flag is static and would carry over into the next test after one that asks for a
    // room, so it is lowered before the base fixture cleans up.
    void TearDown() override {
        Loading::s_isLoading = false;
        ItemBarTest::TearDown();
    }
    ScrollLayer* bar(const std::string& category) {
        HuxActionHelper::s_demoMap[category] = HuxActionHelper::DEMOED_MARK;
        return shownBar(DirectionLeft, category);
    }
    // The open dialog's content on the scene (null when none), after its show animation.
    KivLayerJson* openDialog() {
        stepFor(0.6f);
        for (Node* child : scene()->getChildren()) {
            // A dialog that is still a child but no longer showing is passed over, so one that is
            // closing is not taken for the open one.
            auto* dialog = dynamic_cast<TovModalDialog*>(child);
            if (dialog && dialog->isShowing()) return dynamic_cast<KivLayerJson*>(dialog->getContent());
        }
        return nullptr;
    }
    // A missing dialog or label gives empty text, so a comparison fails with a message instead of
    // crashing on null.
    static std::string title(KivLayerJson* dialog) {
        engine::Label* label = dialog ? dialog->getSubLabel("title_lbl") : nullptr;
        return label ? label->getString() : "";
    }
    // Taps the middle of the node and runs one frame so that the tap takes effect. A null node is
    // recorded as a failure and nothing is tapped, but only this helper returns.
    void tapNode(Node* node) {
        ASSERT_NE(node, nullptr);
        tap(worldCentre(node));
        stepFrames(1);
    }
    // Brings the item with `index` into the items view's window.
    static void scrollTo(ScrollBaseLayer* b, int index) {
        // The index must be one the bar has loaded, as the icon is used directly. The view is
        // moved at once, without animation: with the window's top edge at 600 and the frame at
        // -500, it goes to 600 + 500 + 20 = 1120.
        KivSprite* icon = iconAt(b, index);
        const float y = icon->getParent()->getPositionY();
        b->itemsView->setPositionY(b->scrollRect.getMaxY() - y + 20.0f);
    }
};

TEST_F(ScrollBaseLayerStatesTest, APurchaseNeedsTheStarsAndPaysThem) {
    // The two cases sit on either side of the price of 3: one star short, and exactly enough.
    struct Case {
        int stars;
        const char* title;
        bool hasSure;
    };
    // quenna_crown_3 costs 3 stars.
    const std::vector<Case> cases = {{2, "Not enough stars", false}, {3, "Unlock with stars?", true}};
    // The refused case has to come first. Progress is shared by both passes, so after a purchase
    // the item would no longer be locked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        setStars(c.stars);
        ScrollLayer* b = bar("quenna_crown");
        ASSERT_NE(b, nullptr);
        KivSprite* icon = iconAt(b, 3);
        tapNode(icon);
        KivLayerJson* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(title(dialog), c.title);
        engine::Label* price = dialog->getSubLabel(ScrollBaseLayer::PRICE_LABEL);
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->getString(), "3") << "the item's price is shown";
        EXPECT_EQ(dialog->getSubSprite("sure") != nullptr, c.hasSure);
        if (c.hasSure) {
            // Paying takes the whole balance, 3 - 3 = 0, and the item's key is stored as got at
            // once. The bar's own state is read only after more time has passed, since a refresh
            // brings it up to date.
            tapNode(dialog->getSubSprite("sure"));
            EXPECT_EQ(DataManager::getTotalStars(), 0);
            EXPECT_TRUE(DataManager::isItemGetted("quenna_crown_3"));
            stepFor(0.6f);
            EXPECT_EQ(b->itemStates.at("quenna_crown_3"), ItemStateFree);
            EXPECT_EQ(icon->getParent()->getChildByName(ScrollBaseLayer::BADGE_NAME), nullptr) << "the badge went";
            EXPECT_TRUE(KivBase::convertToKivBase(icon->getParent())->isSelected()) << "the clicked item is selected";
        } else {
            tapNode(dialog->getSubSprite("cancel"));
            EXPECT_EQ(DataManager::getTotalStars(), 2);
        }
        // Gives the dialog time to close, then empties the scene so that the next pass finds
        // neither the old bar nor the old dialog.
        stepFor(1.0f);
        scene()->removeAllChildren();
    }
}

// Each dialog of the bar opens in the middle of the window with all of it on screen.
TEST_F(ScrollBaseLayerStatesTest, EveryUnlockDialogOpensCentredAndWhole) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Rect window(0.0f, 0.0f, win.width, win.height);
    for (const char* file : {ScrollBaseLayer::STAR_DIALOG, ScrollBaseLayer::NO_STAR_DIALOG,
                             ScrollBaseLayer::DAILY_GIFT_DIALOG, ScrollBaseLayer::MINIGAME_DIALOG}) {
        SCOPED_TRACE(file);
        ScrollBaseLayer::showDialog(KivLayerJson::create(file), "", nullptr, scene());
        KivLayerJson* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        KivSprite* background = dialog->getSubSprite("dialog_bg");
        ASSERT_NE(background, nullptr);
        // The bounding box is in the dialog's space, so the dialog's transform takes it to world
        // coordinates, where the window rectangle is.
        const engine::Rect box =
            engine::RectApplyAffineTransform(background->getBoundingBox(), dialog->getNodeToWorldAffineTransform());
        EXPECT_NEAR(box.getMidX(), win.width / 2, 1.0f);
        EXPECT_NEAR(box.getMidY(), win.height / 2, 1.0f);
        for (int i = 0; i < dialog->getSubNodeCount(); ++i) {
            Node* node = dialog->getSubNodeByIndex(i);
            // Hidden nodes and nodes without a size cover nothing on screen, so their position
            // does not matter.
            if (!node || !node->isVisible() || node->getContentSize().equals(engine::Size::ZERO)) continue;
            // Each node goes through its own world transform, which includes the scale and offset
            // of its parents. The result is an upright box, so its lower left and upper right
            // corners are enough to show that all of it is inside.
            const engine::Rect part = engine::RectApplyAffineTransform(
                engine::Rect(0.0f, 0.0f, node->getContentSize().width, node->getContentSize().height),
                node->getNodeToWorldAffineTransform());
            EXPECT_TRUE(window.containsPoint(part.origin) &&
                        window.containsPoint(engine::Vec2(part.getMaxX(), part.getMaxY())))
                << dialog->getSubKeyByIndex(i) << " leaves the window";
        }
        scene()->removeAllChildren();
        stepFor(0.1f);
    }
}

TEST_F(ScrollBaseLayerStatesTest, AConfirmedPurchaseWithoutTheStarsGivesNothingAway) {
    // A "not enough stars" dialog that, unlike the pack's, carries a "sure" button.
    const std::string pack = generatedPack("assets/recipes", false);
    writeFile(ScrollBaseLayer::NO_STAR_DIALOG, "");
    // copy_file refuses an existing target by default, and the line above has just written an
    // empty file at that path, hence the overwrite option.
    std::filesystem::copy_file(pack + ScrollBaseLayer::STAR_DIALOG, writablePath() + ScrollBaseLayer::NO_STAR_DIALOG,
                               std::filesystem::copy_options::overwrite_existing);
    // Lookups are cached, so without this the dialog could still resolve to the pack's own layout.
    engine::FileUtils::getInstance()->purgeCachedEntries();
    setStars(2);
    ScrollLayer* b = bar("quenna_crown");
    ASSERT_NE(b, nullptr);
    tapNode(iconAt(b, 3));
    KivLayerJson* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // Two stars do not cover the price of 3, so the button's presence must not be enough: the
    // balance, the got key and the item's state all have to stay as they were.
    tapNode(dialog->getSubSprite("sure"));
    stepFor(0.6f);
    EXPECT_EQ(DataManager::getTotalStars(), 2);
    EXPECT_FALSE(DataManager::isItemGetted("quenna_crown_3"));
    EXPECT_EQ(b->itemStates.at("quenna_crown_3"), ItemStateStars);
}

TEST_F(ScrollBaseLayerStatesTest, ItemsUnlockOnTheNextRefreshByTheirGotKey) {
    ScrollLayer* b = bar("p005_npc");
    ASSERT_NE(b, nullptr);
    // The item is brought into view first, and the assertion makes sure of it, because the unlock
    // sound is expected for an item on screen.
    scrollTo(b, 11);
    ASSERT_TRUE(b->isIconVisible(iconAt(b, 11)->getParent()));
    forgetSounds();
    DataManager::setItemGetted("deer");           // row 11's character
    DataManager::setItemGetted("p005_npc_12");    // a character does not count by its item key
    // Both keys were set behind the bar's back, so only its own refresh within this time can
    // notice them.
    stepFor(0.6f);
    EXPECT_EQ(b->itemStates.at("p005_npc_11"), ItemStateFree);
    EXPECT_EQ(b->itemStates.at("p005_npc_12"), ItemStateMinigame);
    EXPECT_EQ(iconAt(b, 11)->getSpriteFileName(), "game/03_minigame/p005/icon/npc/011.png");
    EXPECT_TRUE(wasPlayed(ScrollBaseLayer::UNLOCK_SOUND));

    // An unchanged state draws nothing: no sound, no particles.
    forgetSounds();
    // Particles left from the unlock may end during the wait, so the count may fall but must not
    // grow.
    const size_t children = b->getChildrenCount();
    stepFor(1.0f);
    EXPECT_FALSE(wasPlayed(ScrollBaseLayer::UNLOCK_SOUND));
    EXPECT_LE(b->getChildrenCount(), children);
}

TEST_F(ScrollBaseLayerStatesTest, TheClickedLockedItemIsSelectedSilentlyOnceUnlocked) {
    setStars(0);
    ScrollLayer* b = bar("quenna_crown");
    ASSERT_NE(b, nullptr);
    std::vector<bool> events;
    // Records one entry for each call, true when a touch event came with it. A selection made by
    // the bar itself is thus told apart from a tap.
    b->itemClickedCallback = [&events](Node*, KivTouchEvent* event) { events.push_back(event != nullptr); };
    tapNode(iconAt(b, 3));
    ASSERT_NE(openDialog(), nullptr);
    EXPECT_TRUE(events.empty()) << "a locked item is not clicked through";
    forgetSounds();
    // The item becomes got while its dialog is open, without the "sure" button. The bar must
    // remember which item was clicked and select it on the refresh.
    DataManager::setItemGetted("quenna_crown_3");
    stepFor(0.6f);
    // Exactly one call is expected, and without an event: the locked tap gave none and the unlock
    // gives one.
    EXPECT_EQ(events, (std::vector<bool>{false}));
    EXPECT_FALSE(wasPlayed(ScrollBaseLayer::CLICK_SOUND));
    EXPECT_TRUE(KivBase::convertToKivBase(iconAt(b, 3)->getParent())->isSelected());
}

TEST_F(ScrollBaseLayerStatesTest, ASecondClickUnselectsOnlyWhereTheCategoryAllowsIt) {
    // The expected state counts only the taps that take effect. Three are made, but the second
    // comes too soon after the first and is ignored.
    struct Case {
        const char* category;
        bool listed;  // in setClickCancelAbleCategories
        bool selectedAfterTwo;
    };
    const std::vector<Case> cases = {
        {"quenna_crown", false, false},  // its row says so
        {"fguest_dress", false, true},
        {"fguest_dress", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.category) + (c.listed ? " listed" : ""));
        ScrollLayer* b = bar(c.category);
        ASSERT_NE(b, nullptr);
        // The first argument is the number of names that follow, so 0 passes an empty list.
        // quenna_crown can be unselected without being listed, while fguest_dress can be only when
        // listed.
        if (c.listed)
            b->setClickCancelAbleCategories(1, c.category);
        else
            b->setClickCancelAbleCategories(0);
        forgetSounds();
        tapNode(iconAt(b, 2));
        EXPECT_TRUE(KivBase::convertToKivBase(iconAt(b, 2)->getParent())->isSelected());
        EXPECT_TRUE(wasPlayed(ScrollBaseLayer::CLICK_SOUND));
        tapNode(iconAt(b, 2));
        EXPECT_TRUE(KivBase::convertToKivBase(iconAt(b, 2)->getParent())->isSelected()) << "within 300 ms";
        // Waits out the 300 ms, so the next tap counts as a real second click.
        stepFor(0.4f);
        tapNode(iconAt(b, 2));
        EXPECT_EQ(KivBase::convertToKivBase(iconAt(b, 2)->getParent())->isSelected(), c.selectedAfterTwo);
        b->removeFromParent();
        stepFor(0.4f);
    }
}

TEST_F(ScrollBaseLayerStatesTest, TheMiniGameDialogShowsTheGameAndGoesOnlyToARoom) {
    struct Case {
        int game;
        const char* icon;  // the one visible game icon; "" none
        bool goes;
    };
    // Games 0 and 13 have no room: their dialog still opens, but with no icon, and "sure" asks for
    // nothing.
    const std::vector<Case> cases = {{3, "p003_icon", true}, {12, "p012_icon", true}, {0, "", false}, {13, "", false}};
    // The request is what counts here, not a room's own loading: room 3 stays without a scene.
    apptest::TestSceneLoader noRoom(GAME_P003, nullptr, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        engine::Log::clearCaptured();
        // The flag and the log are cleared for each case. Otherwise the request made for game 12
        // would still be seen when game 0 is checked.
        Loading::s_isLoading = false;
        ScrollBaseLayer::showGetFromMinigameDialog(c.game, scene());
        KivLayerJson* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        std::vector<std::string> shown;
        for (Node* child : dialog->getSubNode("games_icon")->getChildren())
            if (child->isVisible()) shown.push_back(child->getName());
        EXPECT_EQ(shown, c.icon[0] ? std::vector<std::string>{c.icon} : std::vector<std::string>{});
        tapNode(dialog->getSubSprite("sure"));
        // Either sign proves a request: the loading flag is up, or the log names the game.
        const bool asked =
            Loading::s_isLoading || engine::Log::capturedContains("game " + std::to_string(c.game));
        EXPECT_EQ(asked, c.goes);
        stepFor(1.0f);
        scene()->removeAllChildren();
    }
}

TEST_F(ScrollBaseLayerStatesTest, TheDialogOfGameSixSometimesNamesGameNine) {
    std::set<std::string> shown;
    // The icon varies between runs, so the names are gathered over 16 of them. If both were
    // equally likely, one would be missed about once in 32768 tests.
    for (int run = 0; run < 16; ++run) {
        ScrollBaseLayer::showGetFromMinigameDialog(6, scene());
        KivLayerJson* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        for (Node* child : dialog->getSubNode("games_icon")->getChildren())
            if (child->isVisible()) shown.insert(child->getName());
        scene()->removeAllChildren();
    }
    EXPECT_EQ(shown, (std::set<std::string>{"p006_icon", "p009_icon"}));
}

TEST_F(ScrollBaseLayerStatesTest, ADialogWithoutALayoutIsNotShown) {
    // A null layout is turned down with a log line before anything is added to the scene.
    ScrollBaseLayer::showDialog(nullptr, "k", nullptr, scene());
    EXPECT_TRUE(engine::Log::capturedContains("ScrollBaseLayer::showDialog: no layout"));
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

TEST_F(ScrollBaseLayerStatesTest, WaitingItemsAreCollectedOnceInViewEvenIfTheSceneReloadsMeanwhile) {
    // Both characters are set waiting before the bar is made, because the load is what fills its
    // waiting list.
    DataManager::setItemWaitGet("deer", true);
    DataManager::setItemWaitGet("dog", true);
    ScrollLayer* b = bar("p005_npc");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->waitGetItems, (std::vector<std::string>{"deer", "dog"}));
    // Nothing has been scrolled yet, so row 11 is outside the window and must not be collected.
    b->refreshWaitGetItems();
    EXPECT_FALSE(DataManager::isItemGetted("deer")) << "out of view: it waits";

    // The scene reloads the bar from its click callback, in the middle of the collection.
    int reloads = 0;
    // Reloading here replaces the bar's items while the collection is still going through them, so
    // the collection must not rely on the old ones.
    b->itemClickedCallback = [b, &reloads](Node*, KivTouchEvent*) {
        ++reloads;
        b->loadItemsWithCategory("p005_npc");
    };
    scrollTo(b, 11);
    b->refreshWaitGetItems();
    EXPECT_TRUE(DataManager::isItemGetted("deer"));
    // One refresh may collect one or both characters, so only a lower limit is certain.
    EXPECT_GE(reloads, 1);
    // The reload has made new items, so the row is brought into view again before the next
    // refresh.
    scrollTo(b, 11);
    b->refreshWaitGetItems();
    EXPECT_TRUE(DataManager::isItemGetted("dog"));
    // An empty list means that neither character can be collected a second time.
    EXPECT_TRUE(b->waitGetItems.empty());
}

}  // namespace
