// The dessert shop played from the main map: the first-play tutorial serves one customer
// step by step, then customers are served against the clock until time is up, the star
// dialog awards the coins' stars and the animals, and the map adds the stars.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/DataManager.h"
#include "app/MainEvents.h"
#include "engine/2d/Label.h"
#include "engine/2d/RenderTexture.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/ModalDialog.h"
#include "scenes/P009.h"
#include "tests/scenes/SceneTestSupport.h"
#include "toolkit/HuxTipHelper.h"
#include "widgets/Model.h"

using engine::Node;
using engine::Vec2;

namespace {

class P009PlaythroughTest : public scenetest::SceneTest {
protected:
    void TearDown() override {
        P009::s_bNoviceTips = true;
        SceneTest::TearDown();
    }

    P009* shop() { return running<P009>(); }
    KivLayerJson* layout() { return shop()->sceneJson; }
    Vec2 middleOf(Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    // A finger held while the pick-up glide runs, then moved to `to` and lifted.
    void carry(Node* customer, const Vec2& to) {
        const Vec2 from = middleOf(customer);
        touchBegin(0, from);
        driver().step(0.25f);
        for (int i = 1; i <= 12; ++i) {
            driver().stepFrames(1);
            touchMove(0, from.lerp(to, i / 12.0f));
        }
        driver().stepFrames(1);
        touchEnd(0, to);
        driver().stepFrames(1);
    }
    void carryToTable(Model* customer) {
        carry(customer, driver().centreOf(KivUtils::stringAddInt("table", customer->getTag(), 3)));
    }
    void carryToDesk(Model* customer) { carry(customer, driver().centreOf("checkout")); }
    // Opens the machine of `food` and chooses it from the menu.
    bool makeFood(int food) {
        if (!driver().tap(food <= 3 ? "cakemachine" : "drinkmachine")) return false;
        P009* scene = shop();
        if (!driver().stepUntil([scene] { return scene->m_pFoodDialog->isShown(); }, "the food menu", 3)) return false;
        const std::string item = KivUtils::stringAddInt("menu", food, 3);
        KivBase* base = KivBase::convertToKivBase(driver().find(item));
        if (!driver().stepUntil([base] { return base != nullptr && base->isEnabled(); }, item + " enabled", 3))
            return false;
        return driver().tap(item);
    }
    bool machineBusy(int food) { return food <= 3 ? shop()->m_bCakeBusy : shop()->m_bDrinkBusy; }
    bool machineFree(int food) {
        KivBase* body = KivBase::convertToKivBase(driver().find(food <= 3 ? "cakemachine" : "drinkmachine"));
        return !machineBusy(food) && body != nullptr && body->isEnabled() && !shop()->m_pFoodDialog->isVisible();
    }
    std::string text(const char* name) { return layout()->getSubLabel(name)->getString(); }
};

TEST_F(P009PlaythroughTest, TheTutorialCustomerThenCustomersAgainstTheClockToTheStars) {
    P009::s_bNoviceTips = true;
    ASSERT_TRUE(reachMainMap());
    const int starsBefore = DataManager::getTotalStars();
    screenshot("map");
    ASSERT_TRUE(enterRoom(GAME_P009));
    ASSERT_TRUE(skipDialogue());
    P009* scene = shop();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->m_pMaskTexture, nullptr);

    // 1: the customer sits down; the overlay shows it and a finger points to its table.
    ASSERT_TRUE(driver().stepUntil(
        [scene] {
            return !scene->m_vecInShop.empty() && scene->m_vecInShop.front()->isMoveAble() &&
                   scene->m_vecInShop.front()->isEnabled() && scene->m_pMaskTexture->getOpacity() == 255;
        },
        "the tutorial customer at its seat", 30));
    Model* guest = scene->m_vecInShop.front();
    const int food = guest->getTag();
    ASSERT_GE(food, 1);
    EXPECT_EQ(scene->portionCount(food), 1);
    EXPECT_NE(layout()->getChildByName(HuxTipHelper::FINGER_DRAG_NAME), nullptr);
    EXPECT_FALSE(text("number").empty());
    const std::string clockAtStart = text("number");
    screenshot("tutorial");

    // 2, 3: it eats the waiting portion; the sold-out machine is shown.
    carryToTable(guest);
    ASSERT_TRUE(driver().stepUntil([scene, food] { return scene->portionCount(food) == 0; }, "the portion eaten", 5));
    driver().step(0.8f);
    // 4, 5: the menu, the food; 6: two portions and the way to the cash desk.
    ASSERT_TRUE(makeFood(food));
    screenshot("menu");
    ASSERT_TRUE(driver().stepUntil([scene, food] { return scene->portionCount(food) == 2; }, "two portions", 8));
    ASSERT_TRUE(driver().stepUntil([guest] { return guest->isEnabled() && guest->getUserTag() > 1.5f; },
                                   "the customer ready to pay", 5));
    driver().step(0.6f);
    // 7: paid; the tutorial is over and the shop opens.
    carryToDesk(guest);
    EXPECT_FALSE(P009::s_bNoviceTips);
    ASSERT_TRUE(driver().stepUntil([this] { return text("number_0") == "10"; }, "ten coins", 5));
    EXPECT_EQ(text("number"), clockAtStart) << "no clock during the tutorial";
    screenshot("paid");
    // A shorter day than the layout's keeps the run short; the clock counts from its label.
    layout()->getSubLabel("number")->setString("30");

    // Against the clock: serve whoever waits, make food that is missing, take payments.
    ASSERT_TRUE(driver().stepUntil([this] { return layout()->getSubNode("number")->isVisible(); },
                                   "the clock, started by the next arrival", 15));
    bool servingShot = false;
    for (int round = 0; round < 400 && !scene->m_bGameOver; ++round) {
        // A held copy: a customer may pay and leave while another is carried.
        const engine::Vector<Model*> customers = scene->m_vecInShop;
        for (Model* customer : customers) {
            if (scene->m_bGameOver) break;
            if (!scene->m_vecInShop.contains(customer)) continue;
            if (!customer->isMoveAble() || !customer->isEnabled() || customer->getTag() < 1) continue;
            const int wish = customer->getTag();
            if (customer->getUserTag() < 1.5f) {
                KivSprite* table = layout()->getSubSprite(KivUtils::stringAddInt("table", wish, 3).c_str());
                if (scene->portionCount(wish) > 0 && table->getTag() == P009::PLACE_FREE) carryToTable(customer);
                else if (scene->portionCount(wish) == 0 && machineFree(wish)) makeFood(wish);
            } else if (scene->m_pCashModel == nullptr) {
                carryToDesk(customer);
            }
        }
        if (!servingShot && text("number_0") == "20") {
            screenshot("serving");
            servingShot = true;
        }
        driver().step(0.5f);
    }
    ASSERT_TRUE(scene->m_bGameOver);
    EXPECT_EQ(text("number"), "0");
    const int coins = std::atoi(text("number_0").c_str());
    EXPECT_GE(coins, 20) << "customers were served in the time";
    EXPECT_EQ(coins % 10, 0);

    ASSERT_TRUE(waitStarDialog());
    const int stars = P009::starsForCoins(coins);
    EXPECT_EQ(MainEvents::getStarEvent().game, GAME_P009);
    EXPECT_EQ(MainEvents::getStarEvent().stars, stars);
    screenshot("stars");
    std::vector<std::string> waiting = DataManager::getWaitGetItems();
    for (const char* animal : P009::ANIMALS)
        EXPECT_NE(std::find(waiting.begin(), waiting.end(), animal), waiting.end()) << animal;

    ASSERT_TRUE(backOnMap());
    EXPECT_EQ(DataManager::getTotalStars(), starsBefore + stars);
    screenshot("map_after");
    const std::vector<std::string> errors = errorLines();
    EXPECT_TRUE(errors.empty()) << errors.size() << " error lines, first: " << errors.front();
}

}  // namespace
