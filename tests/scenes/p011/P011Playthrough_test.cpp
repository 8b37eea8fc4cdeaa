// The pancake chain's first two steps played from the main map: the batter (room 11)
// through the dialogue, the butter, the foods and the mixer, then the pouring and
// cooking (18) until the catching step (19) runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Common.h"
#include "app/DataManager.h"
#include "engine/base/Log.h"
#include "framework/nodes/KivButton.h"
#include "scenes/P011_003.h"
#include "tests/scenes/p011/P011TestSupport.h"

using engine::Vec2;

namespace {

class P011Playthrough : public p011test::PancakeTest {};

TEST_F(P011Playthrough, FromTheMapThroughTheBatterAndTheCookingToTheCatching) {
    ASSERT_TRUE(reachMainMap()) << driver().lastError();
    const int starsBefore = DataManager::getTotalStars();
    ASSERT_TRUE(enterRoom(GAME_P011)) << driver().lastError();
    P011* batter = running<P011>();
    ASSERT_NE(batter, nullptr);
    ASSERT_TRUE(skipDialogue()) << driver().lastError();
    ASSERT_TRUE(driver().stepUntil([batter] { return batter->m_pButter != nullptr && batter->m_pButter->isMoveAble(); },
                                   "the butter in its holder", 5.0f))
        << driver().lastError();
    driver().step(0.5f);
    screenshot("01_butter");

    // The butter rubbed in with horizontal strokes.
    rub(batter, 200.0f, 0.0f, 80);
    ASSERT_FALSE(batter->m_pButter != nullptr && batter->m_pButter->isEnabled());
    finishButter(batter);
    if (HasFatalFailure()) return;
    screenshot("02_foods");

    // Flour, milk and egg onto the bowl, one at a time.
    for (const char* food : {"flour", "milk", "egg"}) {
        pour(batter, food);
        if (HasFatalFailure()) return;
    }
    ASSERT_TRUE(driver().stepUntil([batter] { return batter->sceneJson->getSubLayer("mixtouchlayer")->isEnabled(); },
                                   "the mixer", 3.0f));
    screenshot("03_mixer");
    startMixer(batter);
    ASSERT_TRUE(batter->m_bMixing);
    driver().step(1.0f);
    screenshot("04_mixing");
    EXPECT_EQ(batter->m_pStarProgress->getLitCount(), 0);

    // The chain goes on by itself to the pouring and cooking.
    ASSERT_TRUE(driver().waitScene("P011Pancake2", 12.0f)) << driver().lastError();
    P011_002* cooking = running<P011_002>();
    ASSERT_NE(cooking, nullptr);
    ASSERT_TRUE(driver().stepUntil([cooking] { return cooking->m_pOilBottle->isMoveAble(); }, "the oil bottle", 6.0f))
        << driver().lastError();
    driver().step(0.3f);
    screenshot("05_cooker");
    oilThePan(cooking);
    if (HasFatalFailure()) return;
    EXPECT_EQ(cooking->m_pStarProgress->getLitCount(), 1);
    screenshot("06_oiled");
    for (int place : {1, 3, 0, 2}) {
        pourOn(cooking, place);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(circleStates(cooking), (std::vector<int>{1, 1, 1, 1}));
    ASSERT_TRUE(driver().stepUntil([cooking] { return cooking->m_pSwitch->isEnabled(); }, "the switch", 3.0f));
    screenshot("07_batter");
    driver().tapAt(centre(cooking->m_pSwitch));
    driver().step(2.5f);
    EXPECT_EQ(cooking->m_pStarProgress->getLitCount(), 2);
    EXPECT_FALSE(cooking->homeButton->isEnabled());
    screenshot("08_cooked");

    // 5.5 s after the press the chain goes on to the catching step. Nothing of these steps
    // persists: no stars are awarded before the meal.
    ASSERT_TRUE(driver().waitScene(Common::getGameName(GAME_P011_003), 20.0f)) << driver().lastError();
    EXPECT_NE(running<P011_003>(), nullptr);
    EXPECT_EQ(errorLines(), std::vector<std::string>{});
    EXPECT_EQ(DataManager::getTotalStars(), starsBefore);
}

}  // namespace
