// The photo room played from the main map: the pre-game dialogue, furnishing
// from the room bar, a character brought in, the photo with a frame and eight
// stickers, sharing, and the star dialog with three stars back on the main map.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/UserDefault.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivScrollItem.h"
#include "framework/nodes/KivScrollLayer.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P005.h"
#include "tests/scenes/SceneTestSupport.h"
#include "tests/scenes/p005/P005TestSupport.h"
#include "toolkit/StarProgressBar.h"
#include "widgets/Model.h"
#include "widgets/ScrollDoubleLayer.h"
#include "widgets/VScrollLayer.h"

using engine::Node;
using engine::Vec2;
using p005test::centreOf;
using p005test::findIcon;
using p005test::onScreen;

namespace {

class P005Playthrough : public scenetest::SceneTest {
protected:
    // Opens the category in the bar when needed, then taps the item once it rests in view.
    bool tapItem(ScrollDoubleLayer* bar, const std::string& category, int index) {
        if (bar->currentCategory != category) {
            KivSprite* categoryIcon = findIcon(bar->categoryView, category, -1);
            if (!categoryIcon || !onScreen(categoryIcon)) {
                ADD_FAILURE() << "the category " << category << " is out of view";
                return false;
            }
            driver().tapAt(centreOf(categoryIcon));
            driver().step(1.2f);
        }
        KivSprite* sprite = nullptr;
        Vec2 last(-1, -1);
        const bool settled = driver().stepUntil(
            [&] {
                sprite = findIcon(bar->itemsView, category, index);
                // The bar takes touches again once its demonstration scroll is over.
                if (!sprite || !onScreen(sprite) || bar->itemsView->isScrollPaused()) return false;
                const Vec2 now = centreOf(sprite);
                const bool still = now.distance(last) < 0.5f;
                last = now;
                return still;
            },
            category + " item " + std::to_string(index) + " at rest in view", 8);
        if (!settled) return false;
        driver().tapAt(centreOf(sprite));
        driver().step(0.5f);
        return true;
    }
};

TEST_F(P005Playthrough, FurnishPhotographFrameAndDecorateForThreeStars) {
    const std::string temp = writablePath() + "tmp/";
    engine::FileUtils::getInstance()->createDirectory(temp);
    java.setAnswer(40, temp);
    ASSERT_TRUE(reachMainMap());
    const int starsBefore = DataManager::getTotalStars();
    ASSERT_TRUE(enterRoom(GAME_P005));
    screenshot("p005_01_dialogue");
    ASSERT_TRUE(skipDialogue());
    P005* scene = running<P005>();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(driver().stepUntil([scene] { return scene->_heroine != nullptr; }, "the heroine", 5));
    driver().step(3.0f);
    screenshot("p005_02_room");

    // Furnishing: a new toy lights the first star; a guest comes in.
    ASSERT_TRUE(tapItem(scene->_roomBar, "p005_toys", 2));
    EXPECT_EQ(scene->sceneJson->getSubSprite("toys")->getSpriteFileName(), "game/03_minigame/p005/toys/002.png");
    EXPECT_EQ(scene->_progressBar->getLitCount(), 1);
    ASSERT_TRUE(tapItem(scene->_roomBar, "p005_npc", 2));
    EXPECT_EQ(scene->_models.size(), 2u);
    driver().step(1.0f);
    screenshot("p005_03_furnished");

    // The photo.
    ASSERT_TRUE(driver().stepUntil([scene] { return scene->_cameraButton && scene->_cameraButton->isVisible(); },
                                   "the room's camera", 5));
    driver().tapAt(centreOf(scene->_cameraButton));
    ASSERT_TRUE(driver().stepUntil([scene] { return scene->_photoLayer->getScale() >= 1.0f; }, "the photo", 5));
    driver().step(2.0f);
    EXPECT_FALSE(scene->_heroine->isVisible());
    screenshot("p005_04_photo");

    // A frame lights the second star, the eighth sticker the third.
    ASSERT_TRUE(tapItem(scene->_photoBar, "p005_frame", 2));
    EXPECT_EQ(scene->_progressBar->getLitCount(), 2);
    for (int sticker : {1, 2, 1, 2, 1, 2, 1, 2}) {
        HuxUtils::s_canClickTimeMap.clear();
        ASSERT_TRUE(tapItem(scene->_photoBar, "p005_paster", sticker));
    }
    EXPECT_EQ(scene->_stickersOnPhoto, 8);
    EXPECT_EQ(scene->_progressBar->getLitCount(), 3);
    driver().step(1.0f);
    screenshot("p005_05_decorated");

    // Sharing writes the photo and asks the platform 0.8 s later.
    driver().tapAt(centreOf(scene->sceneJson->getSubSprite("share")));
    driver().step(1.0f);
    ASSERT_EQ(java.countOf(8), 1u);
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(temp + "temp_photo.png"));

    ASSERT_TRUE(driver().stepUntil([scene] { return scene->nextButton->getUserString() == PBase::MARK_VISIBLE; },
                                   "the next button", 5));
    driver().step(0.6f);
    driver().tapAt(centreOf(scene->nextButton));
    ASSERT_TRUE(waitStarDialog());
    EXPECT_EQ(MainEvents::getStarEvent().game, GAME_P005);
    EXPECT_EQ(MainEvents::getStarEvent().stars, 3);
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("p005_data"),
              "p005_bed:1#p005_bg:1#p005_window:1#p005_toys:2#p005_particle:1#");
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("p005_finish_times", 0), 1);
    driver().step(1.5f);
    screenshot("p005_06_stars");

    ASSERT_TRUE(backOnMap());
    EXPECT_EQ(DataManager::getTotalStars(), starsBefore + 3);
    screenshot("p005_07_back");
    const std::vector<std::string> errors = errorLines();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
