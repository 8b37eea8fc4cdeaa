// The hair salon played from the main map through its seven steps to the photo,
// the star dialog and the stars added back on the map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DataManager.h"
#include "app/MainEvents.h"
#include "engine/platform/FileUtils.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/nodes/KivButton.h"
#include "tests/scenes/p010/P010Support.h"

using engine::Node;
using engine::Vec2;

namespace {

class P010Playthrough : public p010test::SalonTest {
protected:
    void TearDown() override {
        salon = nullptr;  // the game's own scene: not ours to remove
        SalonTest::TearDown();
    }
    void tapNode(Node* n) {
        ASSERT_NE(n, nullptr);
        driver().tapAt(centre(n));
        driver().step(0.5f);
    }
    void carry(Node* from, Node* to) {
        ASSERT_NE(from, nullptr);
        ASSERT_NE(to, nullptr);
        stroke({world(from), world(to)}, 8);
        driver().step(1.0f);
    }
    bool waitStep(_p010Step step, const char* what, float limit) {
        return driver().stepUntil([this, step] { return salon->m_eStep == step; }, what, limit);
    }
};

TEST_F(P010Playthrough, FromTheMapThroughTheSevenStepsToThePhotoAndTheStars) {
    ASSERT_TRUE(reachMainMap()) << driver().lastError();
    const int starsBefore = DataManager::getTotalStars();
    ASSERT_TRUE(enterRoom(GAME_P010)) << driver().lastError();
    salon = running<P010>();
    ASSERT_NE(salon, nullptr);
    ASSERT_TRUE(skipDialogue()) << driver().lastError();
    ASSERT_TRUE(driver().stepUntil(
        [this] {
            KivSprite* comb = salon->m_pComb;
            return comb->isEnabled() && comb->getPosition().distance(comb->getSavedPosition()) < 20.0f;
        },
        "the comb in its place", 5.0f));
    screenshot("01_salon");

    // Step 0: the comb over the messy hair.
    stroke(combPath(salon, centre(salon->m_pComb)), 3);
    ASSERT_EQ(salon->m_eStep, P010_STEP_ROLLER);
    driver().step(2.5f);
    screenshot("02_combed");

    // Step 1: the four curlers on their outlines (the curler hangs at (-30, 30) from the finger).
    for (int n = 1; n <= 4; ++n) {
        dragOut(salon->m_pRollerBar, n, salon->getRollerPos(n) + Vec2(30, -30));
        driver().step(0.6f);
    }
    ASSERT_EQ(salon->m_eStep, P010_STEP_PERM);
    driver().step(4.5f);
    screenshot("03_perm");
    ASSERT_TRUE(waitStep(P010_STEP_GROW, "the wands", 8.0f)) << driver().lastError();
    EXPECT_EQ(litStars(), 1);

    // Step 3: a wand stroke over the hair, then next.
    ASSERT_TRUE(driver().stepUntil(
        [this] {
            KivSkeletonAnimation* wand = salon->m_pWand;
            return wand->isEnabled() && wand->getPosition().distance(wand->getSavedPosition()) < 20.0f;
        },
        "the wand in its place", 5.0f));
    stroke({salon->m_pWand->convertToWorldSpace(Vec2(0, 80)), hairPoint(0.5f, 0.5f)}, 8);
    ASSERT_TRUE(driver().stepUntil([this] { return nextShown() && salon->nextButton->getOpacity() == 255; },
                                   "the next button", 3.0f));
    screenshot("04_grown");
    tapNode(salon->nextButton);
    ASSERT_TRUE(waitStep(P010_STEP_DYE, "the dye step", 3.0f)) << driver().lastError();
    driver().step(4.0f);

    // Step 4: colour 1 mixed in the dialog, then the dye tool over the hair.
    tapNode(icon(salon->m_pColourBar, 1));
    ASSERT_TRUE(driver().stepUntil([this] { return salon->m_pMixDialog->isShown(); }, "the mix dialog", 3.0f));
    screenshot("05_mix");
    // One ingredient at a time: the pour takes a few seconds, so the bottle goes last.
    carry(node("water001"), salon->m_pMixDone);
    carry(node("shape001"), salon->m_pMixDone);
    carry(node("bottle001"), node("drop_bottle"));
    ASSERT_TRUE(driver().stepUntil([this] { return salon->m_bStirAble; }, "the stirring wand", 10.0f));
    Node* stirrer = node("bowl_wand");
    const Vec2 grip = centre(stirrer);
    touchBegin(0, grip);
    driver().stepFrames(1);
    for (int i = 1; i <= 130 && !salon->m_bPotionReady[1]; ++i) {
        touchMove(0, grip + Vec2(i % 2 ? 8.0f : -8.0f, 0));
        driver().stepFrames(1);
    }
    touchEnd(0, grip);
    ASSERT_TRUE(salon->m_bPotionReady[1]);
    ASSERT_TRUE(driver().stepUntil([this] { return salon->m_pDyeTool->isEnabled(); }, "the dye tool", 4.0f));
    stroke({centre(salon->m_pDyeTool), hairPoint(0.5f, 0.5f)}, 8);
    EXPECT_EQ(litStars(), 2);
    driver().step(1.0f);
    screenshot("06_dyed");
    tapNode(salon->nextButton);
    ASSERT_TRUE(waitStep(P010_STEP_CROWN, "the crowns", 3.0f)) << driver().lastError();
    driver().step(4.0f);

    // Step 5: three different crowns, then the photo.
    for (int n = 1; n <= 3; ++n) tapNode(icon(salon->m_pCrownBar, n));
    EXPECT_EQ(litStars(), 3);
    screenshot("07_crowned");
    tapNode(salon->nextButton);
    ASSERT_TRUE(waitStep(P010_STEP_PHOTO, "the photo", 3.0f)) << driver().lastError();
    driver().step(0.5f);
    screenshot("08_photo");
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(P010::photoPath()));
    java.clearCalls();
    tapNode(node("share"));
    EXPECT_EQ(java.countOf(p010test::kShareCode), 1u);

    // Step 6: next ends the game with the three stars lit.
    tapNode(salon->nextButton);
    ASSERT_TRUE(waitStarDialog()) << driver().lastError();
    EXPECT_EQ(MainEvents::getStarEvent().game, GAME_P010);
    EXPECT_EQ(MainEvents::getStarEvent().stars, 3);
    screenshot("09_stars");
    EXPECT_EQ(driver().setting("p010_finish_times"), "1");

    salon = nullptr;
    ASSERT_TRUE(backOnMap()) << driver().lastError();
    EXPECT_EQ(DataManager::getTotalStars(), starsBefore + 3);
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(P010::photoPath())) << "the photo left with the salon";
    screenshot("10_map");
    const std::vector<std::string> errors = errorLines();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
