// The dessert shop played to its stars while a child interferes: the first-play
// tutorial and then the shop against the clock, each call doing the one thing the
// shop needs next (a payer to the cash desk, a customer to its food, the food that
// is sold out made), from whatever state the interference left.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Director.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "host/NodeFinder.h"
#include "scenes/ModalDialog.h"
#include "scenes/P009.h"
#include "tests/scenes/SceneTestSupport.h"
#include "widgets/Model.h"

using engine::Node;
using engine::Vec2;

namespace {

class P009Interference : public scenetest::SceneTest, public ::testing::WithParamInterface<unsigned> {
protected:
    void TearDown() override {
        P009::s_bNoviceTips = true;
        SceneTest::TearDown();
    }

    static Vec2 middleOf(Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    static bool onScreen(const Vec2& p) {
        const engine::Rect visible(engine::Director::getInstance()->getVisibleOrigin(),
                                   engine::Director::getInstance()->getVisibleSize());
        return visible.containsPoint(p);
    }
    // A finger held while the pick-up glide runs, then moved to `to` and lifted.
    void carry(Node* customer, const Vec2& to) {
        const Vec2 from = middleOf(customer);
        touchBegin(0, from);
        driver().step(0.25f);
        for (int i = 1; i <= 12; ++i) {
            driver().stepFrames(1);
            touchMove(0, from.lerp(to, static_cast<float>(i) / 12.0f));
        }
        driver().stepFrames(1);
        touchEnd(0, to);
        driver().step(0.3f);
    }
    static KivSprite* table(P009* shop, int food) {
        return shop->sceneJson->getSubSprite(KivUtils::stringAddInt("table", food, 3).c_str());
    }
    static bool busy(P009* shop, int food) { return food <= 3 ? shop->m_bCakeBusy : shop->m_bDrinkBusy; }
    // A customer the player can pick up now.
    static bool takes(Model* customer) {
        return customer->isMoveAble() && customer->isEnabled() && customer->getNumberOfRunningActions() == 0 &&
               customer->getTag() >= 1 && customer->getTag() <= P009::FOOD_COUNT &&
               host::NodeFinder::stateOf(customer).visible && onScreen(middleOf(customer));
    }

    // The menu is open: the food of its machine that a waiting customer lacks.
    std::string choose(P009* shop) {
        if (!shop->m_pFoodDialog->isShown()) return "";
        const int machine = shop->m_iMenuMachine;
        int food = 0;
        for (Model* customer : shop->m_vecInShop) {
            const int wish = customer->getTag();
            if (customer->getUserTag() < 1.5f && wish >= 1 && (wish <= 3) == (machine == 1) &&
                shop->portionCount(wish) == 0)
                food = wish;
        }
        if (food == 0) food = machine == 1 ? 1 : 4;
        const std::string item = KivUtils::stringAddInt("menu", food, 3);
        KivBase* base = KivBase::convertToKivBase(shop->sceneJson->getSubNode(item.c_str()));
        if (!base || !base->isEnabled()) return "";
        driver().tap(item);
        driver().step(0.3f);
        return "choose " + item;
    }

    std::string advance() {
        P009* shop = running<P009>();
        if (!shop || !shop->sceneJson || !shop->m_pFoodDialog || shop->m_bBeforeStart || shop->m_bGameOver) return "";
        if (shop->m_pFoodDialog->isShowing()) return choose(shop);
        // A held copy: the shop's lists change while a customer is carried.
        const engine::Vector<Model*> customers = shop->m_vecInShop;
        if (shop->m_pCashModel == nullptr) {
            for (Model* customer : customers) {
                if (customer->getUserTag() < 1.5f || !takes(customer)) continue;
                Node* desk = shop->sceneJson->getSubNode("checkout");
                if (!desk) return "";
                carry(customer, middleOf(desk));
                return "a payer to the cash desk";
            }
        }
        for (Model* customer : customers) {
            if (customer->getUserTag() > 1.5f || !takes(customer)) continue;
            const int wish = customer->getTag();
            KivSprite* place = table(shop, wish);
            if (!place || shop->portionCount(wish) == 0 || place->getTag() != P009::PLACE_FREE) continue;
            carry(customer, middleOf(place));
            return "a customer to table " + std::to_string(wish);
        }
        for (Model* customer : customers) {
            const int wish = customer->getTag();
            if (customer->getUserTag() > 1.5f || wish < 1 || wish > P009::FOOD_COUNT) continue;
            if (shop->portionCount(wish) > 0 || busy(shop, wish)) continue;
            const char* machine = wish <= 3 ? "cakemachine" : "drinkmachine";
            KivBase* body = KivBase::convertToKivBase(shop->sceneJson->getSubNode(machine));
            if (!body || !body->isEnabled()) continue;
            driver().tap(machine);
            driver().step(0.5f);
            return std::string("open the ") + machine;
        }
        return "";
    }
};

TEST_P(P009Interference, TheShopEndsWithItsStarsWhateverTheChildDoes) {
    // Every seed plays the first visit of a run, with its tutorial.
    P009::s_bNoviceTips = true;
    scenetest::RoomGoal goal;
    goal.room = GAME_P009;
    goal.limitSeconds = 400.0f;
    goal.advance = [this] { return advance(); };
    playWithInterference(goal, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Seeds, P009Interference, ::testing::ValuesIn(scenetest::interferenceSeeds()),
                         scenetest::seedName);

}  // namespace
