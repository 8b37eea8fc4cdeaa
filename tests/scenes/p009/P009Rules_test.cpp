// The dessert shop's rules on a shop built from the generated pack: stars for coins, the
// countdown, customers and their names and wishes, production, the menu, serving, paying
// and the first-play tutorial.
#include <gtest/gtest.h>

#include "ErrorLines.h"
#include "GLTest.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/DataManager.h"
#include "app/Loading.h"
#include "app/MainEvents.h"
#include "app/PBase.h"
#include "engine/2d/Label.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Scene.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "framework/bridge/TovToolbar.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/ModalDialog.h"
#include "scenes/P009.h"
#include "tests/app/AppTestSupport.h"
#include "toolkit/HuxUtils.h"
#include "widgets/Model.h"

using engine::Director;
using engine::Node;
using engine::Vec2;

namespace {

// The shop without its pre-game dialogue: each test starts play itself.
class QuietShop : public P009 {
public:
    // Makes an autoreleased shop, so a caller that keeps it past the current frame has to retain
    // it, as openShop does.
    static QuietShop* make() {
        auto* shop = new QuietShop();
        shop->autorelease();
        shop->init();
        return shop;
    }
    // Goes straight to the base class and skips P009's own override, so play stays unstarted until
    // a test calls startPlay, creatModel or time itself.
    void onEnterTransitionDidFinish() override { PBase::onEnterTransitionDidFinish(); }
};

// Fixture that holds one shop at a time in _shop and drives it by touches, by direct calls and by
// writing its labels. The labels are game state here: "number" is the clock, "number_0" the coins
// and "Text_1" to "Text_5" the portions, so a test sets up a situation by changing their text.
class P009Test : public apptest::AppTest {
protected:
    // A failed ASSERT here makes gtest skip the test body, though TearDown still runs, which is
    // why TearDown checks _shop for null.
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_NE(enginetest::headlessContext(1363, 768), nullptr);
        ASSERT_FALSE(generatedPack("assets/recipes", false).empty()) << "no asset pack";
        // These are statics that outlive a test, so each one is put to a known value. The blank
        // star event matters to the game-over test, which waits for a star count above zero and
        // must not see one left by an earlier test.
        P009::s_bNoviceTips = false;
        MainEvents::setStarEvent(EventAddStar{});
        Loading::s_isLoading = false;
        TovToolbar::setBackKeyEnabled(true);
        HuxUtils::s_canClickTimeMap.clear();
        // Cleared last, after the context and pack are set up, so that lines captured during setup
        // are dropped before the test body runs.
        engine::Log::clearCaptured();
    }
    void TearDown() override {
        // Removing takes away the scene's reference and release() gives back the one taken in
        // openShop. Both come before AppTest::TearDown, while the running scene is still there,
        // and the short step lets the frame loop run once the shop is gone.
        if (_shop != nullptr) {
            _shop->removeFromParent();
            _shop->release();
            _shop = nullptr;
        }
        stepFor(0.2f);
        Loading::s_isLoading = false;
        P009::s_bNoviceTips = true;
        AppTest::TearDown();
    }

    // The shop in the running scene; play not started.
    P009* openShop(bool tutorial) {
        // The flag has to be set before the shop is made: a shop made while it is true has a mask
        // texture, and one made while it is false has none.
        P009::s_bNoviceTips = tutorial;
        _shop = QuietShop::make();
        // This reference keeps _shop valid after removeFromParent. The pointer is overwritten
        // without a release, so a test that opens several shops must remove, release and null the
        // previous one first.
        _shop->retain();
        Director::getInstance()->getRunningScene()->addChild(_shop);
        frame();
        return _shop;
    }
    KivLayerJson* layout() { return _shop->sceneJson; }
    engine::Label* label(const std::string& name) { return layout()->getSubLabel(name.c_str()); }
    void setLabel(const std::string& name, const std::string& text) { label(name)->setString(text); }
    int portions(int food) { return _shop->portionCount(food); }
    KivSprite* table(int food) { return layout()->getSubSprite(KivUtils::stringAddInt("table", food, 3).c_str()); }
    // Gives the node's position, not its middle, and needs a node that has a parent. Tables, menu
    // items and the mask hole are aimed at this way, while customers need middleOf.
    Vec2 worldOf(Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    // The customer's middle on screen (its picture stands on its origin).
    Vec2 middleOf(Model* model) {
        const engine::Size size = model->getContentSize();
        return model->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    // A customer that has sat down and can be dragged (its wish made).
    Model* seatedCustomer() {
        // Needs a free seat. With three customers seated, creatModel adds nobody to m_vecSeated,
        // and back() would return an earlier customer.
        _shop->creatModel();
        Model* model = _shop->m_vecSeated.back();
        // The wish, and with it the tag, is missing while the customer walks in, so callers can
        // read getTag() as the food only after this wait. EXPECT does not stop the helper, so the
        // model is returned even when the wait fails.
        EXPECT_TRUE(stepUntil([model] { return model->isMoveAble(); }, 30.0f)) << "the customer never sat down";
        stepFor(0.3f);
        return model;
    }
    // Machine 1 is the cake machine and any other number the drinks machine. True needs both of
    // the layer's first two children enabled, so a false result can mean that just one of them is
    // disabled.
    bool machineEnabled(int machine) {
        KivLayer* layer = layout()->getSubLayer(machine == 1 ? "cakelayer" : "drinklayer");
        return KivBase::convertToKivBase(layer->getChildren().at(0))->isEnabled() &&
               KivBase::convertToKivBase(layer->getChildren().at(1))->isEnabled();
    }
    // A finger held on `from` while the pick-up glide runs, then moved to `to` and lifted.
    void carry(const Vec2& from, const Vec2& to) {
        // The finger rests 0.25 s, then makes ten moves one frame apart; move 5 is halfway. No
        // frame follows the lift, so a check placed right after carry() sees what the touch end
        // did at once, and glides need a stepFor first.
        touchBegin(0, from);
        stepFor(0.25f);
        for (int i = 1; i <= 10; ++i) {
            frame();
            touchMove(0, from.lerp(to, i / 10.0f));
        }
        frame();
        touchEnd(0, to);
    }
    void chooseFood(int food) {
        // Foods 1 to 3 belong to bubble 0 (cakes), 4 and 5 to bubble 1 (drinks). The machine is
        // opened by a direct call, but the food is chosen by a real tap, so the item must be on
        // screen and the menu fully shown.
        KivSprite* bubble = _shop->m_vecMachineBubbles.at(food <= 3 ? 0 : 1);
        _shop->onClickMachine(bubble, nullptr, bubble);
        // A failed ASSERT leaves only this helper; the calling test carries on and fails at its
        // own checks.
        ASSERT_TRUE(stepUntil([this] { return _shop->m_pFoodDialog->isShown(); }, 2.0f));
        KivSprite* item = layout()->getSubSprite(KivUtils::stringAddInt("menu", food, 3).c_str());
        tap(worldOf(item));
        frame();
    }
    std::vector<std::string> errors() const { return enginetest::errorLines(); }

    // Owned through the retain in openShop; null whenever no shop is open.
    P009* _shop = nullptr;
};

// ---------------------------------------------------------------- stars and the clock

TEST(P009Stars, CoinsGiveOneToThreeStars) {
    // The rows sit on both sides of each limit: 49 gives one star and 50 two, 99 gives two and 100
    // three. Negative coins still give one star, and 250 shows that three is the most.
    struct Row {
        int coins;
        int stars;
    } rows[] = {{-10, 1}, {0, 1}, {40, 1}, {49, 1}, {50, 2}, {90, 2}, {99, 2}, {100, 3}, {250, 3}};
    for (const Row& row : rows) EXPECT_EQ(P009::starsForCoins(row.coins), row.stars) << row.coins << " coins";
}

// Calls time() directly, one call per second of the clock, with no frames in between, so the
// shop's own timer cannot add ticks. "3" takes three calls; "0", an empty label and a word all end
// the game on the first call.
TEST_F(P009Test, TheCountdownEndsTheGameOnceAtZeroWhateverTheLabelStartsAt) {
    struct Row {
        const char* start;
        int ticks;  // steps until the game is over
    } rows[] = {{"3", 3}, {"12", 12}, {"1", 1}, {"0", 1}, {"", 1}, {"soon", 1}};
    for (const Row& row : rows) {
        P009* shop = openShop(false);
        setLabel("number", row.start);
        int ticks = 0;
        // The limit of 20 lies above the longest row, 12, so a clock that never ends fails the
        // check below rather than hanging the test.
        while (!shop->m_bGameOver && ticks < 20) {
            shop->time(1.0f);
            ++ticks;
        }
        EXPECT_TRUE(shop->m_bGameOver) << "start " << row.start;
        EXPECT_EQ(ticks, row.ticks) << "start " << row.start;
        EXPECT_FALSE(shop->isEnabled()) << "start " << row.start;
        _shop->removeFromParent();
        _shop->release();
        _shop = nullptr;
    }
}

// 60 coins fall in the 50 to 99 band, hence two stars. The animals are expected as soon as time()
// returns, whereas the star event comes later and is waited for.
TEST_F(P009Test, GameOverAwardsTheCoinsStarsAndAllTwelveAnimals) {
    P009* shop = openShop(false);
    setLabel("number", "1");
    setLabel("number_0", "60");
    shop->time(1.0f);
    ASSERT_TRUE(shop->m_bGameOver);
    std::vector<std::string> waiting = DataManager::getWaitGetItems();
    for (const char* animal : P009::ANIMALS)
        EXPECT_NE(std::find(waiting.begin(), waiting.end(), animal), waiting.end()) << animal;
    ASSERT_TRUE(stepUntil([] { return MainEvents::getStarEvent().stars > 0; }, 4.0f));
    EXPECT_EQ(MainEvents::getStarEvent().game, 9);
    EXPECT_EQ(MainEvents::getStarEvent().stars, 2);
}

TEST_F(P009Test, ASnapshotAfterGameOverLeavesTheClockStopped) {
    P009* shop = openShop(false);
    setLabel("number", "1");
    shop->time(1.0f);
    ASSERT_TRUE(shop->m_bGameOver);
    shop->onSnapshotBefore();
    shop->onSnapshotClosed();
    // Long enough for two one-second ticks, so a clock restarted by closing the snapshot would
    // have had time to act on the label.
    stepFor(2.2f);
    EXPECT_EQ(label("number")->getString(), "0");
}

TEST_F(P009Test, ASnapshotInPlayStopsAndRestartsTheClock) {
    P009* shop = openShop(false);
    setLabel("number", "30");
    shop->onSnapshotClosed();  // before anyone reached the door: the clock starts anyway
    // The extra 0.05 s puts the check just past the second tick: 30 becomes 28. The three seconds
    // with the snapshot open take nothing off, and 1.05 s after closing it the label reads 27.
    stepFor(2.05f);
    EXPECT_EQ(label("number")->getString(), "28");
    shop->onSnapshotBefore();
    EXPECT_FALSE(layout()->getSubNode("time")->isVisible());
    stepFor(3.0f);
    EXPECT_EQ(label("number")->getString(), "28");
    shop->onSnapshotClosed();
    EXPECT_TRUE(layout()->getSubNode("time")->isVisible());
    stepFor(1.05f);
    EXPECT_EQ(label("number")->getString(), "27");
}

// ---------------------------------------------------------------- customers

TEST_F(P009Test, WithThreeSeatedTheNextOnlyLooksInAndIsForgottenWhenGone) {
    P009* shop = openShop(false);
    // Three customers fill the seats without a frame being stepped, so a seat counts as taken from
    // creation and not from the moment the customer sits down.
    for (int i = 0; i < 3; ++i) shop->creatModel();
    EXPECT_EQ(shop->m_vecSeated.size(), 3u);
    EXPECT_EQ(shop->getEmptySeat(), nullptr);
    EXPECT_EQ(shop->m_pDoorModel, nullptr);
    shop->creatModel();
    Model* walker = shop->m_pDoorModel;
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(shop->m_vecSeated.size(), 3u);
    EXPECT_FALSE(shop->m_vecQueue.contains(walker));
    EXPECT_FALSE(shop->m_vecInShop.contains(walker));
    // The shop keeps the name apart from the model, so it can still be compared when the next
    // animal is drawn.
    EXPECT_EQ(shop->m_strDoorModelName, walker->modelKey);
    EXPECT_TRUE(shop->m_strDoorAnimation == "aniHungry" || shop->m_strDoorAnimation == "aniSad");
    // The walker pointer is not used after this wait, because the model may be gone by then; only
    // the shop's own pointer is checked.
    ASSERT_TRUE(stepUntil([shop] { return shop->m_pDoorModel == nullptr; }, 15.0f))
        << "the walker left but the shop still points at it";
}

TEST_F(P009Test, ANewAnimalNeverRepeatsOneInTheShopNorTheLastDoorWalker) {
    P009* shop = openShop(false);
    // With an empty queue the name passed in comes back unchanged. Once customers are there, a
    // free name still comes back as it is, and a taken one is replaced by a name outside the taken
    // set.
    EXPECT_EQ(shop->randModleName("fox"), "fox") << "nobody in the queue: the draw stands";
    for (int i = 0; i < 3; ++i) shop->creatModel();
    std::set<std::string> taken;
    for (Model* model : shop->m_vecInShop) taken.insert(model->modelKey);
    // Picks the first animal not in the shop and plays it as the last door walker, which makes
    // four names that must not come up: three seated and one at the door.
    for (const char* animal : P009::ANIMALS)
        if (taken.count(animal) == 0) {
            shop->m_strDoorModelName = animal;
            break;
        }
    taken.insert(shop->m_strDoorModelName);
    EXPECT_EQ(taken.size(), 4u) << "the three seated are three animals";
    for (int round = 0; round < 5; ++round)
        for (const char* animal : P009::ANIMALS) {
            const std::string name = shop->randModleName(animal);
            EXPECT_EQ(taken.count(name), 0u) << animal << " gave " << name;
            if (taken.count(animal) == 0) {
                EXPECT_EQ(name, animal);
            }
        }
}

// Each getIdeaFood call writes the food into the model's tag, and five different tags in five
// draws mean a block without repeats. The count has to start on a block boundary, so no frame is
// stepped after creatModel: a wish drawn by the customer itself would shift all four blocks.
TEST_F(P009Test, WishesComeInShuffledBlocksOfFive) {
    P009* shop = openShop(false);
    shop->creatModel();
    Model* model = shop->m_vecInShop.front();
    for (int block = 0; block < 4; ++block) {
        std::set<int> foods;
        for (int i = 0; i < 5; ++i) {
            KivSprite* picture = shop->getIdeaFood(model);
            ASSERT_NE(picture, nullptr);
            foods.insert(model->getTag());
        }
        EXPECT_EQ(foods, (std::set<int>{1, 2, 3, 4, 5})) << "block " << block;
    }
}

TEST_F(P009Test, TheFirstArrivalAtTheDoorStartsTheClock) {
    P009* shop = openShop(false);
    setLabel("number", "40");
    shop->startPlay();
    EXPECT_FALSE(label("number")->isVisible());
    stepFor(1.0f);
    EXPECT_EQ(label("number")->getString(), "40") << "the clock waits for the first customer";
    // The label's visibility marks the start of the clock, so the 2.1 s are counted from the
    // arrival: two ticks, 40 to 38.
    ASSERT_TRUE(stepUntil([this] { return label("number")->isVisible(); }, 10.0f));
    stepFor(2.1f);
    EXPECT_EQ(label("number")->getString(), "38");
}

// ---------------------------------------------------------------- machines and the menu

TEST_F(P009Test, AProductionPutsTwoPortionsOnTheTable) {
    P009* shop = openShop(false);
    stepFor(1.2f);
    chooseFood(2);
    EXPECT_TRUE(shop->m_bCakeBusy);
    EXPECT_FALSE(machineEnabled(1));
    EXPECT_TRUE(machineEnabled(2)) << "the other machine works meanwhile";
    struct Row {
        float at;  // seconds after the choice
        int portions;
        bool busy;
    } rows[] = {{4.0f, 0, true}, {4.5f, 0, false}, {5.3f, 1, false}, {5.8f, 2, false}, {8.0f, 2, false}};
    float now = 0;
    for (const Row& row : rows) {
        // Times in the table are measured from the choice, so only the difference is stepped: 4.0
        // s, then 0.5 s, then 0.8 s and so on. The rows must stay in rising order.
        stepFor(row.at - now);
        now = row.at;
        EXPECT_EQ(portions(2), row.portions) << row.at << " s";
        EXPECT_EQ(shop->m_bCakeBusy, row.busy) << row.at << " s";
    }
    EXPECT_TRUE(machineEnabled(1));
    EXPECT_EQ(portions(1), 0);
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// An open menu disables both machines, whichever one it belongs to, and both ways of closing it
// must enable them again and leave the bubble at more than half size.
TEST_F(P009Test, ClosingTheMenuGivesTheMachinesBack) {
    struct Row {
        const char* how;
        bool backKey;
    } rows[] = {{"close button", false}, {"back key", true}};
    for (const Row& row : rows) {
        P009* shop = openShop(false);
        stepFor(1.2f);
        KivSprite* bubble = shop->m_vecMachineBubbles.at(1);
        shop->onClickMachine(bubble, nullptr, bubble);
        ASSERT_TRUE(stepUntil([shop] { return shop->m_pFoodDialog->isShown(); }, 2.0f)) << row.how;
        EXPECT_FALSE(machineEnabled(1)) << row.how;
        EXPECT_FALSE(machineEnabled(2)) << row.how;
        if (row.backKey) shop->m_pFoodDialog->invokeOrClose();
        else tap(worldOf(layout()->getSubSprite("close")));
        stepFor(0.7f);
        EXPECT_FALSE(shop->m_pFoodDialog->isShown()) << row.how;
        EXPECT_TRUE(machineEnabled(1)) << row.how;
        EXPECT_TRUE(machineEnabled(2)) << row.how;
        EXPECT_GT(bubble->getScale(), 0.5f) << row.how;
        _shop->removeFromParent();
        _shop->release();
        _shop = nullptr;
    }
}

TEST_F(P009Test, TheOtherMachinesMenuOpensWhileTheFirstIsStillClosing) {
    P009* shop = openShop(false);
    stepFor(1.2f);
    chooseFood(1);
    KivSprite* drinks = shop->m_vecMachineBubbles.at(1);
    // Called one frame after the cake was chosen, without waiting for the first menu to close.
    shop->onClickMachine(drinks, nullptr, drinks);
    ASSERT_TRUE(stepUntil([shop] { return shop->m_pFoodDialog->isShown(); }, 2.0f));
    // Gives the first menu's closing time to finish. If its end hid the dialog or disabled the
    // items, the drinks menu would be lost here, and the tap on food 4 would not start the
    // machine.
    stepFor(1.0f);
    EXPECT_TRUE(shop->m_pFoodDialog->isVisible());
    EXPECT_TRUE(layout()->getSubNode("drinkpoplayer")->isVisible());
    EXPECT_TRUE(layout()->getSubSprite("menu004")->isEnabled());
    tap(worldOf(layout()->getSubSprite("menu004")));
    frame();
    EXPECT_TRUE(shop->m_bDrinkBusy);
}

TEST_F(P009Test, MachineTapsAfterGameOverDoNothing) {
    P009* shop = openShop(false);
    // Set by hand, so the rest of the game-over work, such as the stars and animals, does not run.
    // The menu machine staying 0 shows that the click was dropped before a machine was chosen.
    shop->m_bGameOver = true;
    KivSprite* bubble = shop->m_vecMachineBubbles.at(0);
    shop->onClickMachine(bubble, nullptr, bubble);
    stepFor(0.5f);
    EXPECT_FALSE(shop->m_pFoodDialog->isVisible());
    EXPECT_EQ(shop->m_iMenuMachine, 0);
}

// ---------------------------------------------------------------- serving and paying

TEST_F(P009Test, ACustomerIsServedOnlyAtItsOwnTableWhileItsFoodIsThere) {
    struct Row {
        const char* what;
        bool ownTable;
        int portions;
        bool served;
    } rows[] = {{"another food's table", false, 2, false}, {"sold out", true, 0, false}, {"served", true, 2, true}};
    for (const Row& row : rows) {
        P009* shop = openShop(false);
        Model* customer = seatedCustomer();
        const int food = customer->getTag();
        ASSERT_GE(food, 1) << row.what;
        // The next table round: food 2 goes to table 3, food 5 to table 1, so the target always
        // differs from the customer's own.
        const int target = row.ownTable ? food : food % 5 + 1;
        // All five foods get the same count, so the outcome does not depend on the wish the
        // customer happened to draw.
        for (int n = 1; n <= 5; ++n) setLabel(KivUtils::stringAddInt("Text_", n, 1), std::to_string(row.portions));
        const Vec2 seat = customer->getPosition();
        carry(middleOf(customer), worldOf(table(target)));
        stepFor(0.8f);
        if (row.served) {
            // A served customer holds the table and gives up its seat at once, before it has
            // eaten. Its user tag passes 1.5 when it is ready to pay, and by then one of the two
            // portions is gone.
            EXPECT_EQ(table(food)->getTag(), P009::PLACE_HELD) << row.what;
            EXPECT_FALSE(shop->m_vecSeated.contains(customer)) << row.what;
            EXPECT_NE(shop->getEmptySeat(), nullptr) << row.what;
            ASSERT_TRUE(stepUntil([customer] { return customer->getUserTag() > 1.5f; }, 5.0f)) << row.what;
            EXPECT_EQ(portions(food), 1) << row.what;
            EXPECT_TRUE(customer->isEnabled()) << row.what;
        } else {
            // A refused customer glides back to its seat and changes nothing: the table stays free
            // and the portions stay as they were.
            EXPECT_EQ(table(target)->getTag(), P009::PLACE_FREE) << row.what;
            EXPECT_TRUE(shop->m_vecSeated.contains(customer)) << row.what;
            EXPECT_NEAR(customer->getPositionX(), seat.x, 1.0f) << row.what;
            EXPECT_NEAR(customer->getPositionY(), seat.y, 1.0f) << row.what;
            EXPECT_EQ(portions(target), row.portions) << row.what;
        }
        // The prompt belongs to the machine that makes the wished food, and only the sold-out row
        // may show it.
        Node* finger = layout()->getSubNode(food <= 3 ? "finger001" : "finger002");
        EXPECT_EQ(finger->isVisible(), row.portions == 0) << row.what << ": the machine prompt";
        _shop->removeFromParent();
        _shop->release();
        _shop = nullptr;
    }
}

TEST_F(P009Test, APayingCustomerLeavesTenCoinsAndTheCashDeskTakesOneAtATime) {
    P009* shop = openShop(false);
    Model* customer = seatedCustomer();
    const int food = customer->getTag();
    setLabel(KivUtils::stringAddInt("Text_", food, 1), "2");
    carry(middleOf(customer), worldOf(table(food)));
    ASSERT_TRUE(stepUntil([customer] { return customer->getUserTag() > 1.5f; }, 6.0f));
    stepFor(0.5f);
    KivLayer* cash = layout()->getSubLayer("cashlayer");
    const Vec2 desk = cash->getContentRectInWorld().origin + Vec2(cash->getContentSize().width / 2, cash->getContentSize().height / 2);

    // Someone else pays: this one is refused, turns sad and goes back to its table.
    shop->m_pCashModel = shop->m_pHeroine;
    // After eating, the place to return to is the table and no longer the seat, so the position is
    // read again here.
    const Vec2 atTable = customer->getPosition();
    carry(middleOf(customer), desk);
    EXPECT_STREQ(customer->skeleton->getAnimationName(0), "aniSad");
    stepFor(0.8f);
    EXPECT_NEAR(customer->getPositionX(), atTable.x, 1.0f);
    EXPECT_TRUE(shop->m_vecInShop.contains(customer));
    shop->m_pCashModel = nullptr;

    carry(middleOf(customer), desk);
    // Checked without stepping a frame: letting go over the desk takes the desk and frees the
    // table immediately, while the customer leaves the shop only later.
    EXPECT_EQ(shop->m_pCashModel, customer);
    EXPECT_EQ(table(food)->getTag(), P009::PLACE_FREE);
    ASSERT_TRUE(stepUntil([shop] { return shop->m_vecInShop.empty(); }, 5.0f));
    EXPECT_EQ(shop->m_pCashModel, nullptr);
    ASSERT_TRUE(stepUntil([this] { return label("number_0")->getString() == "10"; }, 3.0f));
    // The coins are checked a second time after two more seconds, to catch a payment that is
    // counted twice.
    stepFor(2.0f);
    EXPECT_EQ(label("number_0")->getString(), "10");
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(P009Test, AfterGameOverCustomersCannotBePickedUp) {
    P009* shop = openShop(false);
    Model* customer = seatedCustomer();
    shop->m_bGameOver = true;
    EXPECT_FALSE(shop->onModelTouchBegin(customer, nullptr));
}

// ---------------------------------------------------------------- the tutorial

TEST_F(P009Test, TheTutorialRunsOnlyWhilePendingAndEndsForTheRun) {
    P009* shop = openShop(true);
    ASSERT_NE(shop->m_pMaskTexture, nullptr);
    // During the tutorial the machines start switched off, with their bubbles shrunk to nothing,
    // so the player cannot open a menu before the step that asks for it.
    for (KivSprite* bubble : shop->m_vecMachineBubbles) EXPECT_EQ(bubble->getScale(), 0.0f);
    EXPECT_FALSE(machineEnabled(1));
    EXPECT_FALSE(machineEnabled(2));
    shop->startPlay();
    stepFor(12.0f);
    EXPECT_EQ(shop->m_vecInShop.size(), 1u) << "one customer during the tutorial";
    EXPECT_FALSE(label("number")->isVisible()) << "no clock during the tutorial";
    ASSERT_TRUE(shop->m_vecInShop.front()->getTag() >= 1);
    const int food = shop->m_vecInShop.front()->getTag();
    EXPECT_EQ(portions(food), 1) << "one portion waits for the tutorial customer";
    EXPECT_TRUE(shop->m_pMaskTexture->isVisible());
    // Jumps straight to the last step. The flag and the machines must change within the call,
    // while the bubbles and the next customer get 1.5 s.
    shop->noviceTips(7);
    EXPECT_FALSE(P009::s_bNoviceTips);
    EXPECT_TRUE(machineEnabled(1));
    EXPECT_TRUE(machineEnabled(2));
    stepFor(1.5f);
    for (KivSprite* bubble : shop->m_vecMachineBubbles) EXPECT_GT(bubble->getScale(), 0.5f);
    EXPECT_EQ(shop->m_vecInShop.size(), 2u) << "the next customer comes";
    _shop->removeFromParent();
    _shop->release();
    _shop = nullptr;

    // The flag is static, so it stays false after the first shop is gone, and a shop made by the
    // normal factory has no mask.
    P009* again = static_cast<P009*>(P009::createSceneNode(nullptr));
    EXPECT_EQ(again->m_pMaskTexture, nullptr) << "no tutorial on the next play";
}

// A box in the parent's space of `node`, on screen.
engine::Rect onScreen(Node* node, const engine::Rect& box) {
    Node* parent = node->getParent();
    const Vec2 a = parent->convertToWorldSpace(box.origin);
    const Vec2 b = parent->convertToWorldSpace(Vec2(box.getMaxX(), box.getMaxY()));
    // The minimum and the absolute differences keep the size positive when a parent is mirrored:
    // corners at x 300 and 200 give a box from 200, 100 wide. Two corners are enough as long as no
    // parent is rotated.
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

// What the first customer shows and where the tutorial points: its wish is big enough to read
// and sits inside its bubble, and the spotlight of the machine steps lands on the machine itself.
TEST_F(P009Test, TheWishReadsInsideItsBubbleAndTheMachineStepsSpotlightTheMachine) {
    P009* shop = openShop(true);
    shop->startPlay();
    stepFor(12.0f);
    ASSERT_EQ(shop->m_vecInShop.size(), 1u);
    Model* customer = shop->m_vecInShop.front();
    const int food = customer->getTag();
    ASSERT_GE(food, 1);
    KivSkeletonAnimation* bubble = customer->getIdealBubble();
    ASSERT_NE(bubble, nullptr);
    ASSERT_FALSE(bubble->getChildren().empty()) << "the wish is in the bubble";
    Node* wish = bubble->getChildren().at(0);
    const engine::Rect wishBox = onScreen(wish, wish->getBoundingBox());
    const engine::Rect bubbleBox = onScreen(bubble, bubble->getBoundingBox());
    // The shorter side is measured after all parent scaling, so it is the size on screen that
    // counts and not the picture's own.
    EXPECT_GE(std::min(wishBox.size.width, wishBox.size.height), 60.0f) << "the wish is too small to read";
    EXPECT_TRUE(bubbleBox.containsPoint(Vec2(wishBox.getMidX(), wishBox.getMidY())))
        << "the wish lies outside its bubble";

    // The table's user tag is a float read as a food number. Adding 0.1 before the cut to int
    // keeps a value just under 3 from becoming 2: 3 gives machine 1, 4 gives machine 2.
    const int machine = static_cast<int>(table(food)->getUserTag() + 0.1f) <= 3 ? 1 : 2;
    Node* body = layout()->getSubLayer(machine == 1 ? "cakelayer" : "drinklayer")->getChildren().at(0);
    const engine::Rect bodyBox = onScreen(body, body->getBoundingBox());
    // The steps are called directly, without playing the ones between them, and 0.6 s is allowed
    // for the spotlight to reach its place.
    for (P009::noviceStep step : {3, 5}) {
        shop->noviceTips(step);
        stepFor(0.6f);
        const Vec2 hole = worldOf(shop->m_pMaskHole);
        EXPECT_TRUE(bodyBox.containsPoint(hole)) << "step " << step << ": the spotlight at (" << hole.x << ", " << hole.y
                                                 << ") misses the machine";
    }
}

TEST_F(P009Test, LeavingBeforeTheEndKeepsTheTutorialPending) {
    openShop(true);
    _shop->startPlay();
    stepFor(3.0f);
    _shop->removeFromParent();
    _shop->release();
    _shop = nullptr;
    stepFor(0.5f);
    // Has to be checked inside the test, because TearDown sets the flag to true anyway. The half
    // second before it gives anything still pending from the removed shop time to run.
    EXPECT_TRUE(P009::s_bNoviceTips);
}

TEST_F(P009Test, TheWalkingTutorialCustomerHasNoWishSoStepOneWaits) {
    P009* shop = openShop(true);
    shop->startPlay();
    stepFor(1.0f);
    ASSERT_EQ(shop->m_vecInShop.size(), 1u);
    // Tag 0 means no wish yet, so there is no table for step 1 to point at. The mask must stay
    // hidden, and nothing may be logged as an error while the step waits.
    EXPECT_EQ(shop->m_vecInShop.front()->getTag(), 0);
    EXPECT_FALSE(shop->m_pMaskTexture->isVisible()) << "step 1 at 0.9 s finds no table yet";
    EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
