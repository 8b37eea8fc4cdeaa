// The dumpling chain's filling, folding and oven steps played from the main map:
// entered as the pumpkin step hands over (game 21), through 22 and 23 to the
// link game (25) running.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P012_002.h"
#include "scenes/P012_003.h"
#include "scenes/P012_004.h"
#include "tests/scenes/p012_fill/P012FillSupport.h"
#include "toolkit/StarProgressBar.h"

using engine::Node;
using engine::Vec2;

namespace {

class P012FillPlaythrough : public p012filltest::FillTest {};

TEST_F(P012FillPlaythrough, FromTheMapThroughFillingFoldingAndTheOvenToTheLinkGame) {
    auto* filling = enterStep<P012_002>(GAME_P012_002, 3.5f);
    ASSERT_NE(filling, nullptr) << driver().lastError();
    screenshot("p012_fill_01_foods");

    // Filling: the three foods into the machine, then the switch.
    for (const char* name : {"egg", "milk", "pumpking"}) {
        Node* food = filling->sceneJson->getSubNode(name);
        ASSERT_NE(food, nullptr) << name;
        carry(world(food), world(filling->m_pMixArea));
        ASSERT_TRUE(driver().stepUntil([&] { return filling->sceneJson->getSubNode(name) == nullptr; },
                                       std::string(name) + " in the machine", 8.0f));
    }
    EXPECT_EQ(filling->m_pStarProgress->getLitCount(), 1);
    ASSERT_TRUE(driver().waitNode("off", 1));
    ASSERT_TRUE(driver().stepUntil([&] { return driver().state("off").enabled; }, "the switch", 3.0f));
    screenshot("p012_fill_02_machine");
    ASSERT_TRUE(driver().tap("off"));
    driver().step(1.0f);
    screenshot("p012_fill_03_stirring");
    ASSERT_TRUE(driver().waitScene(Common::getGameName(GAME_P012_003), 12)) << driver().lastError();

    // Folding: five wrappers taken and folded, then five presses of the fork.
    auto* folding = running<P012_003>();
    ASSERT_NE(folding, nullptr);
    driver().step(3.0f);
    screenshot("p012_fill_04_wrappers");
    for (int i = 1; i <= 5; ++i) {
        const std::string pi = KivUtils::stringAddInt("pi", i, 3);
        driver().step(2.1f);
        ASSERT_TRUE(driver().tap(pi));
        ASSERT_TRUE(driver().stepUntil([&] { return folding->m_pHandTouchLayer->isEnabled(); }, "the hands", 3.0f));
        if (i == 1) screenshot("p012_fill_05_hands");
        const Vec2 hands = world(folding->m_pHandTouchLayer);
        carry(hands + Vec2(0, 115), hands - Vec2(0, 115), 0.6f);
        KivSprite* wrapper = folding->m_pCurrentDumpling;
        ASSERT_NE(wrapper, nullptr);
        ASSERT_TRUE(driver().stepUntil(
            [&] {
                return wrapper->getSpriteFileName() == P012_003::FOLDED_PICTURE && wrapper->getOpacity() == 255 &&
                       folding->m_pHandTouchLayer->getTag() == P012_003::HANDS_IDLE;
            },
            "the fold", 5.0f));
    }
    KivSprite* fork = folding->m_pFork;
    ASSERT_TRUE(driver().stepUntil([&] { return fork->isEnabled(); }, "the fork", 4.0f));
    screenshot("p012_fill_06_fork");
    Node* tines = folding->sceneJson->getSubNode("forktouchlayer");
    ASSERT_NE(tines, nullptr);
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(driver().stepUntil([&] { return fork->isEnabled(); }, "the fork free", 3.0f));
        driver().step(0.3f);
        const Vec2 grip = world(fork);
        const Vec2 target = driver().centreOf(KivUtils::stringAddInt("pi", i, 3)) + (grip - world(tines));
        stroke({grip, grip + Vec2(0, 100), target + Vec2(0, 150), target});
        driver().step(1.6f);
    }
    EXPECT_EQ(folding->m_pStarProgressBar->getLitCount(), 2);
    ASSERT_TRUE(driver().waitScene(Common::getGameName(GAME_P012_004), 12)) << driver().lastError();

    // Oven: the plate pushed in, the switch, the bake, the hand-over.
    auto* oven = running<P012_004>();
    ASSERT_NE(oven, nullptr);
    driver().step(2.0f);
    screenshot("p012_fill_07_oven");
    EXPECT_EQ(oven->m_pStarProgressBar->getLitCount(), 2);
    ASSERT_TRUE(driver().dragBy("plate", Vec2(0, 100), 0.5f));
    ASSERT_TRUE(driver().stepUntil([&] { return oven->m_pOffSwitch->isEnabled(); }, "the oven switch", 3.0f));
    driver().step(0.7f);
    ASSERT_TRUE(driver().tap("off"));
    driver().step(2.0f);
    screenshot("p012_fill_08_baking");
    driver().step(3.0f);
    screenshot("p012_fill_09_baked");
    // The oven hands over to the link game.
    ASSERT_TRUE(driver().waitScene(Common::getGameName(GAME_P012_006), 20.0f)) << driver().lastError();
    const std::vector<std::string> missing = missingLines();
    EXPECT_TRUE(missing.empty()) << missing.front();
}

}  // namespace
