// The end of the pancake chain played as the cooking step hands over to it:
// from the main map to the catching step (19), the plate steered under the
// pancakes until the countdown ends, the stack decorated with ten stickers, the
// dish picture saved, the meal scene with that picture and its star dialog, and
// the stars added back on the main map.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "activities/CommonEat.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/TextureCache.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivScrollItem.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P011_003.h"
#include "scenes/P011_004.h"
#include "tests/scenes/SceneTestSupport.h"
#include "tests/scenes/p011/P011TestSupport.h"
#include "toolkit/DecorationLayer.h"
#include "toolkit/StarProgressBar.h"
#include "widgets/Model.h"
#include "widgets/ScrollLayer.h"

using engine::Node;
using engine::Vec2;

namespace {

class P011CatchPlaythrough : public p011test::PancakeTest {
protected:
    static Vec2 worldOf(Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    static Vec2 centreOf(Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    static KivSprite* icon(ScrollLayer* bar, int index) {
        for (KivScrollItem* item : bar->items) {
            Node* frameNode = item->getContentNode();
            if (frameNode && static_cast<int>(KivBase::convertToKivBase(frameNode)->getUserTag()) == index)
                return dynamic_cast<KivSprite*>(frameNode->getChildByName(ScrollBaseLayer::ICON_NAME));
        }
        return nullptr;
    }
    static bool inView(Node* node) {
        const Vec2 c = centreOf(node);
        return c.x > 0 && c.x < 1363 && c.y > 60 && c.y < 700;
    }
    // From the running catching step (19) through the decoration (20) and the meal to its
    // star dialog, and back on the map with the three stars added.
    void playCatchingToTheStars(int starsBefore) {
        P011_003* catcher = running<P011_003>();
        ASSERT_NE(catcher, nullptr);
        EXPECT_EQ(P011_004::s_iPanCakeNum, 0) << "a new chain starts from an empty plate";
        ASSERT_TRUE(driver().stepUntil([catcher] { return catcher->m_pDialog && catcher->m_pDialog->isShown(); },
                                       "the tip", 5))
            << driver().lastError();
        screenshot("p011c_01_tip");
        ASSERT_TRUE(driver().tap("close")) << driver().lastError();
        ASSERT_TRUE(driver().stepUntil([catcher] { return catcher->m_pDialog == nullptr; }, "the tip to close", 3));

        // The finger holds the plate and follows the lowest pancake until the time is up.
        driver().step(1.0f);
        const Vec2 grip = worldOf(catcher->m_pPlate);
        touchBegin(0, grip);
        driver().stepFrames(1);
        bool shotTaken = false;
        for (int i = 0; i < 60 * 40 && !catcher->m_bGameOver; ++i) {
            Node* lowest = nullptr;
            for (Node* n : catcher->m_vecFallItems) {
                if (KivBase::convertToKivBase(n)->getUserString() != P011_003::PANCAKE_SHAPE) continue;
                if (!lowest || n->getPositionY() < lowest->getPositionY()) lowest = n;
            }
            if (lowest) touchMove(0, Vec2(lowest->getPositionX(), grip.y + 40.0f));
            driver().stepFrames(1);
            if (!shotTaken && P011_004::s_iPanCakeNum > 1) {
                screenshot("p011c_02_catching");
                shotTaken = true;
            }
        }
        touchEnd(0, grip);
        ASSERT_TRUE(catcher->m_bGameOver);
        EXPECT_TRUE(shotTaken);
        const int caught = P011_004::s_iPanCakeNum;
        EXPECT_GT(caught, 0);

        // 0.5 s after the end: the decoration step with the caught stack.
        ASSERT_TRUE(driver().waitScene(Common::getGameName(GAME_P011_004), 20)) << driver().lastError();
        catcher = nullptr;
        P011_004* deco = running<P011_004>();
        ASSERT_NE(deco, nullptr);
        // Items still falling at the end could be caught meanwhile.
        const int shown = P011_004::stackCount(P011_004::s_iPanCakeNum);
        EXPECT_EQ(static_cast<int>(deco->m_vecPanCakes.size()), shown);
        EXPECT_EQ(deco->m_pStarProgress->getLitCount(), 2);
        ASSERT_TRUE(driver().stepUntil(
            [deco] {
                KivSprite* first = icon(deco->m_pDecoScroll, 1);
                KivSprite* second = icon(deco->m_pDecoScroll, 2);
                return first && second && inView(first) && inView(second);
            },
            "the sticker bar", 0.5f * shown + 8.0f))
            << driver().lastError();
        driver().step(1.0f);
        screenshot("p011c_03_stack");

        // One sticker dragged onto the plate, nine more by taps: the third star.
        const Vec2 plate = worldOf(deco->m_pPlateLayer) + Vec2(0, -80.0f);
        const Vec2 from = centreOf(icon(deco->m_pDecoScroll, 1));
        touchBegin(0, from);
        for (int i = 1; i <= 20; ++i) {
            driver().stepFrames(1);
            touchMove(0, from.lerp(plate, i / 20.0f));
        }
        driver().stepFrames(1);
        touchEnd(0, plate);
        driver().step(0.6f);
        EXPECT_EQ(deco->m_pDecoLayer->decoContainer->getChildrenCount(), 1u) << "the dragged sticker";
        for (int i = 0; deco->m_pDecoLayer->decoContainer->getChildrenCount() < 10 && i < 20; ++i) {
            driver().tapAt(centreOf(icon(deco->m_pDecoScroll, 1 + i % 2)));
            driver().step(0.6f);
        }
        EXPECT_EQ(deco->m_pDecoLayer->decoContainer->getChildrenCount(), 10u);
        EXPECT_EQ(deco->m_pStarProgress->getLitCount(), 3);
        ASSERT_TRUE(deco->nextButton->isVisible());
        driver().step(0.6f);
        screenshot("p011c_04_decorated");

        // Next: the picture for the meal, then the meal scene 3 s later.
        engine::FileUtils* files = engine::FileUtils::getInstance();
        const std::string dish = writablePath() + "pancake.png";
        driver().tapAt(centreOf(deco->nextButton));
        driver().stepFrames(2);
        ASSERT_TRUE(files->isFileExist(dish));
        {
            engine::Image picture;
            ASSERT_TRUE(picture.initWithImageFile(dish));
            const engine::Size size = deco->m_pPlateLayer->getContentSize();
            EXPECT_EQ(picture.getWidth(), P011_004::renderWidth(size));
            EXPECT_EQ(picture.getHeight(), P011_004::renderHeight(size));
        }
        screenshot("p011c_05_done");
        ASSERT_TRUE(driver().waitScene(Common::getGameName(GAME_COMMON_EAT), 20)) << driver().lastError();
        deco = nullptr;
        CommonEat* meal = running<CommonEat>();
        ASSERT_NE(meal, nullptr);
        EXPECT_EQ(CommonEat::s_iFromGame, GAME_P011);
        EXPECT_EQ(meal->starProgressBar->getLitCount(), 3);
        ASSERT_TRUE(driver().stepUntil([meal] { return meal->guestOn(CommonEat::HEROINE_SEAT) != nullptr; },
                                       "the heroine at the table", 8));
        driver().step(2.0f);
        KivSprite* food = meal->dishes[CommonEat::HEROINE_SEAT - 1];
        ASSERT_TRUE(driver().stepUntil([food] { return food->isVisible(); }, "the pancakes on the table", 5));
        EXPECT_EQ(food->getSpriteFileName(), dish);
        screenshot("p011c_06_meal");

        // The heroine eats them; next ends the chain with the stars of the decoration.
        const Vec2 start = worldOf(food);
        const Vec2 mouth = meal->mouthOf(meal->guestOn(CommonEat::HEROINE_SEAT)) + Vec2(30.0f, -30.0f);
        touchBegin(0, start);
        driver().step(0.3f);
        for (int i = 1; i <= 12; ++i) {
            driver().stepFrames(1);
            touchMove(0, start.lerp(mouth, i / 12.0f));
        }
        driver().stepFrames(1);
        touchEnd(0, mouth);
        ASSERT_TRUE(driver().stepUntil([meal] { return meal->nextButton->isVisible(); }, "the meal's next button", 8));
        driver().step(0.6f);
        driver().tapAt(centreOf(meal->nextButton));
        ASSERT_TRUE(waitStarDialog()) << driver().lastError();
        EXPECT_EQ(MainEvents::getStarEvent().game, GAME_P011);
        EXPECT_EQ(MainEvents::getStarEvent().stars, 3);
        EXPECT_EQ(driver().setting("p011_finish_times"), "1");
        driver().step(1.0f);
        screenshot("p011c_07_stars");

        meal = nullptr;
        ASSERT_TRUE(backOnMap()) << driver().lastError();
        EXPECT_EQ(DataManager::getTotalStars(), starsBefore + 3);
        screenshot("p011c_08_map");
        const std::vector<std::string> errors = errorLines();
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
};

TEST_F(P011CatchPlaythrough, CatchingAndDecorationThroughTheMealToTheStars) {
    ASSERT_TRUE(reachMainMap()) << driver().lastError();
    const int starsBefore = DataManager::getTotalStars();
    P011_004::s_iPanCakeNum = 9;  // left by an earlier run of the chain

    // The cooking step opens the catching step.
    Loading::gotoScene(GAME_P011_003, nullptr);
    ASSERT_TRUE(driver().waitScene(Common::getGameName(GAME_P011_003), 20)) << driver().lastError();
    playCatchingToTheStars(starsBefore);
}

// The whole chain as a child plays it: room 11 from the map, every step, the meal and its stars.
TEST_F(P011CatchPlaythrough, TheWholeChainFromTheMapThroughEveryStepToTheMealAndItsStars) {
    ASSERT_TRUE(reachMainMap()) << driver().lastError();
    const int starsBefore = DataManager::getTotalStars();
    playBatterAndCooking(starsBefore);
    if (HasFatalFailure()) return;
    playCatchingToTheStars(starsBefore);
}

}  // namespace
