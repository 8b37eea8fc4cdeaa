#pragma once
// The filling, folding and oven steps of the dumpling chain, each entered from the
// main map by Loading::gotoScene as the step before would do it, with helpers that
// carry a node by one finger through the view and read the sound controller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Common.h"
#include "app/GameNumber.h"
#include "app/Loading.h"
#include "engine/math/Vec2.h"
#include "framework/bridge/ConParam.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P012_002.h"
#include "scenes/P012_003.h"
#include "scenes/P012_004.h"
#include "scenes/P012_006.h"
#include "tests/scenes/SceneTestSupport.h"
#include "toolkit/StarProgressBar.h"

namespace p012filltest {

class FillTest : public scenetest::SceneTest {
protected:
    using Node = engine::Node;
    using Vec2 = engine::Vec2;

    // From the main map to step `number`, running and past its entry.
    template <class T>
    T* enterStep(GameNumber number, float settle) {
        if (!reachMainMap()) return nullptr;
        Loading::gotoScene(number, nullptr);
        if (!driver().waitScene(Common::getGameName(number), 20)) return nullptr;
        driver().step(settle);
        return running<T>();
    }
    static engine::Vec2 world(engine::Node* n) {
        if (n == nullptr) return engine::Vec2::ZERO;
        return n->getParent() != nullptr ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition();
    }
    // One finger from `from` to `to` over `seconds`, lifted there.
    void carry(const engine::Vec2& from, const engine::Vec2& to, float seconds = 1.5f) {
        driver().dragPoints(from, to, seconds);
    }
    // One finger through the points, `frames` frames a leg, lifted at the end.
    void stroke(const std::vector<engine::Vec2>& points, int frames = 20) {
        ASSERT_FALSE(points.empty());
        touchBegin(0, points.front());
        driver().stepFrames(10);
        for (size_t i = 1; i < points.size(); ++i) {
            for (int f = 1; f <= frames; ++f) {
                const float t = static_cast<float>(f) / frames;
                touchMove(0, points[i - 1] + (points[i] - points[i - 1]) * t);
                driver().stepFrames(1);
            }
        }
        touchEnd(0, points.back());
        driver().stepFrames(1);
    }
    // The audio id of a key's last play; -2 when it never played.
    static int lastPlay(const std::string& key) {
        const ConParam* record = Common::sound.findConParam(key);
        return record ? record->audioId : -2;
    }
    // The error lines of the log.
    static std::vector<std::string> missingLines() { return errorLines(); }

    // The running filling step (21) played through the folding (22) and the oven (23)
    // until the link game (25) runs.
    void playFillingFoldingAndOven(P012_002* filling) {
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
    }
};

}  // namespace p012filltest
