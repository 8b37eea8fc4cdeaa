// The meal scene played as the dumpling chain's end opens it: from the main map
// through the loading screen, guests seated from the bar, fed by their plates,
// and the star dialog crediting the dumpling room back on the main map.
#include <gtest/gtest.h>

#include <string>

#include "activities/CommonEat.h"
#include "engine/platform/UserDefault.h"
#include "framework/nodes/KivScrollItem.h"
#include "framework/nodes/KivSprite.h"
#include "tests/scenes/SceneTestSupport.h"
#include "toolkit/StarProgressBar.h"
#include "widgets/Model.h"
#include "widgets/ScrollLayer.h"

using engine::Node;
using engine::Vec2;

namespace {

class CommonEatPlaythrough : public scenetest::SceneTest {
protected:
    static Vec2 worldOf(Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    static Vec2 centreOf(Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    KivSprite* icon(CommonEat* scene, int index) {
        for (KivScrollItem* item : scene->guestBar->items) {
            Node* frameNode = item->getContentNode();
            if (frameNode && static_cast<int>(KivBase::convertToKivBase(frameNode)->getUserTag()) == index)
                return dynamic_cast<KivSprite*>(frameNode->getChildByName(ScrollBaseLayer::ICON_NAME));
        }
        return nullptr;
    }
    // The finger rests until the plate has come to it, then carries it.
    void carry(const Vec2& from, const Vec2& to) {
        touchBegin(0, from);
        driver().step(0.3f);
        for (int i = 1; i <= 12; ++i) {
            driver().stepFrames(1);
            touchMove(0, from.lerp(to, i / 12.0f));
        }
        driver().stepFrames(1);
        touchEnd(0, to);
        driver().stepFrames(1);
    }
};

TEST_F(CommonEatPlaythrough, DumplingsAreEatenAndTheDumplingRoomGetsItsStars) {
    ASSERT_TRUE(reachMainMap());
    const int starsBefore = DataManager::getTotalStars();
    screenshot("eat_01_map");

    // What the dumpling chain's last step leaves behind before it opens the meal.
    engine::Image dish;
    ASSERT_TRUE(dish.initWithColor(160, 100, 250, 200, 90, 255));
    ASSERT_TRUE(dish.saveToFile(writablePath() + "dumpling.png", false));
    CommonEat::setFromScene(GAME_P012, 2, 3);
    Loading::gotoScene(GAME_COMMON_EAT, nullptr);
    ASSERT_TRUE(driver().waitScene(Common::getGameName(GAME_COMMON_EAT), 20));
    CommonEat* scene = running<CommonEat>();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->starProgressBar->getLitCount(), 2);
    ASSERT_TRUE(driver().stepUntil([scene] { return scene->guestOn(CommonEat::HEROINE_SEAT) != nullptr; },
                                   "the heroine at the table", 8));
    driver().step(2.0f);
    screenshot("eat_02_heroine");

    // Two guests from the bar: a tap on the first, the second dragged onto seat 3.
    // The bar's demonstration scroll brings its first items back into view.
    ASSERT_TRUE(driver().stepUntil([&] { return centreOf(icon(scene, 3)).y < 700.0f && centreOf(icon(scene, 1)).y < 700.0f; },
                                   "the bar's first items in view", 8));
    driver().step(0.5f);
    driver().tapAt(centreOf(icon(scene, 1)));
    driver().step(0.5f);
    ASSERT_NE(scene->guestOn(1), nullptr);
    touchBegin(0, centreOf(icon(scene, 3)));
    const Vec2 start = centreOf(icon(scene, 3));
    const Vec2 drop(worldOf(scene->seatOf(3)).x, 420.0f);
    for (int i = 1; i <= 15; ++i) {
        driver().stepFrames(1);
        touchMove(0, start.lerp(drop, i / 15.0f));
    }
    driver().stepFrames(1);
    touchEnd(0, drop);
    driver().step(1.0f);
    ASSERT_NE(scene->guestOn(3), nullptr);
    EXPECT_EQ(scene->guestOn(3)->modelKey, scene->guestBar->getItemConfig(icon(scene, 3)).modelKey);
    screenshot("eat_03_guests");

    // Every seated guest gets a dumpling plate and eats it.
    for (int seat : {1, 2, 3}) {
        KivSprite* plate = scene->dishes[seat - 1];
        ASSERT_TRUE(plate->isVisible()) << seat;
        EXPECT_EQ(plate->getSpriteFileName(), writablePath() + "dumpling.png");
        carry(worldOf(plate), scene->mouthOf(scene->guestOn(seat)) + Vec2(30.0f, -30.0f));
        EXPECT_EQ(plate->getParent(), scene->guestOn(seat)) << seat;
    }
    ASSERT_TRUE(driver().stepUntil([scene] { return scene->nextButton->isVisible(); }, "the next button", 5));
    driver().step(0.6f);
    screenshot("eat_04_eaten");

    driver().tapAt(centreOf(scene->nextButton));
    ASSERT_TRUE(waitStarDialog());
    EXPECT_EQ(MainEvents::getStarEvent().game, GAME_P012);
    EXPECT_EQ(MainEvents::getStarEvent().stars, 2);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("p012_finish_times", 0), 1);
    driver().step(1.0f);
    screenshot("eat_05_stars");

    ASSERT_TRUE(backOnMap());
    EXPECT_EQ(PBase::getLastGame(), GAME_P012);
    EXPECT_EQ(DataManager::getTotalStars(), starsBefore + 2);
    screenshot("eat_06_back");
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

}  // namespace
