#pragma once
// The batter and the pouring steps put straight into the running scene (the batter
// without its pre-game dialogue), with fingers that press, drag, rub and lift.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Common.h"
#include "app/DataManager.h"
#include "engine/2d/Scene.h"
#include "engine/core/Director.h"
#include "engine/math/Vec2.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P011.h"
#include "scenes/P011_002.h"
#include "scenes/P011_003.h"
#include "tests/scenes/SceneTestSupport.h"
#include "toolkit/StarProgressBar.h"

namespace p011test {

// The batter step; play starts when it has entered, without the dialogue.
class BareBatter : public P011 {
public:
    static BareBatter* make() {
        auto* scene = new BareBatter();
        scene->autorelease();
        scene->init();
        return scene;
    }
    void onEnterTransitionDidFinish() override {
        PBase::onEnterTransitionDidFinish();
        startPlay();
    }
};

class PancakeTest : public scenetest::SceneTest {
protected:
    void TearDown() override {
        if (_scene != nullptr) {
            _scene->removeFromParent();
            _scene->release();
            _scene = nullptr;
        }
        SceneTest::TearDown();
    }

    // The batter in the running scene with the butter in its holder.
    P011* openBatter() {
        auto* scene = BareBatter::make();
        adopt(scene);
        EXPECT_TRUE(driver().stepUntil([scene] { return scene->m_pButter != nullptr && scene->m_pButter->isMoveAble(); },
                                       "the butter in its holder", 5.0f));
        return scene;
    }
    // The pouring step in the running scene with the bottle in its place.
    P011_002* openPouring() {
        P011_002* scene = P011_002::createSceneNode(nullptr);
        adopt(scene);
        EXPECT_TRUE(driver().stepUntil([scene] { return scene->m_pOilBottle->isMoveAble(); }, "the oil bottle", 5.0f));
        driver().step(0.2f);
        return scene;
    }
    // From the main map through the batter (room 11) and the pouring and cooking (18)
    // until the catching step (19) runs; no stars are awarded on the way.
    void playBatterAndCooking(int starsBefore) {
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
        EXPECT_EQ(DataManager::getTotalStars(), starsBefore);
    }

    void adopt(PBase* scene) {
        ASSERT_NE(scene, nullptr);
        scene->retain();
        _scene = scene;
        engine::Director::getInstance()->getRunningScene()->addChild(scene);
        driver().stepFrames(1);
    }

    static engine::Vec2 world(engine::Node* n) {
        return n->getParent() != nullptr ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition();
    }
    // The middle of a node's content on screen.
    static engine::Vec2 centre(engine::Node* n) {
        const engine::Size size = n->getContentSize();
        return n->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }

    // Presses at `from`, rests while a picked-up tool glides to the finger, moves to
    // `to` in `frames` steps and, with `lift`, lifts the finger there.
    void carry(const engine::Vec2& from, const engine::Vec2& to, int frames = 12, bool lift = true) {
        touchBegin(0, from);
        driver().stepFrames(15);
        for (int f = 1; f <= frames; ++f) {
            touchMove(0, from + (to - from) * (static_cast<float>(f) / frames));
            driver().stepFrames(1);
        }
        if (lift) {
            touchEnd(0, to);
            driver().stepFrames(1);
        }
    }
    // Holds the finger still at `at` for `seconds` (small moves, so drag steps keep coming).
    void hold(const engine::Vec2& at, float seconds) {
        const int frames = static_cast<int>(seconds * 60.0f);
        for (int f = 0; f < frames; ++f) {
            touchMove(0, at + engine::Vec2(f % 2 ? 1.0f : -1.0f, 0.0f));
            driver().stepFrames(1);
        }
    }
    // A finger on the butter rubbing left and right by `dx`, `strokes` moves, then lifted.
    void rub(P011* scene, float dx, float dy, int strokes) {
        const engine::Vec2 start = centre(scene->m_pButter);
        touchBegin(0, start);
        driver().stepFrames(1);
        engine::Vec2 at = start;
        for (int i = 0; i < strokes && scene->m_pButter != nullptr && scene->m_pButter->isEnabled(); ++i) {
            at += engine::Vec2(i % 2 ? -dx : dx, i % 2 ? -dy : dy);
            touchMove(0, at);
            driver().stepFrames(1);
        }
        touchEnd(0, at);
        driver().stepFrames(1);
    }
    // Rubs until the butter is finished and gone, and the foods are in.
    void finishButter(P011* scene) {
        rub(scene, 200.0f, 0.0f, 80);
        ASSERT_TRUE(driver().stepUntil([scene] { return !scene->m_vecFoods.empty() && scene->m_vecFoods.back()->isVisible() &&
                                                        scene->m_vecFoods.back()->getName() == "egg" &&
                                                        KivBase::convertToKivBase(scene->m_vecFoods.back())->isMoveAble(); },
                                       "the foods in their places", 8.0f))
            << driver().lastError();
        driver().step(0.3f);
    }
    // Drags a food onto the bowl and waits until it has poured and gone.
    void pour(P011* scene, const std::string& name) {
        engine::Node* food = scene->sceneJson->getSubNode(name.c_str());
        ASSERT_NE(food, nullptr) << name;
        const size_t before = scene->m_vecFoods.size();
        carry(world(food), world(scene->m_pBigBowl), 12, false);
        touchEnd(0, world(scene->m_pBigBowl));
        ASSERT_TRUE(driver().stepUntil([scene, before] { return scene->m_vecFoods.size() == before - 1; },
                                       "the " + name + " poured", 8.0f))
            << driver().lastError();
        driver().step(0.2f);
    }
    // Moves the finger inside the mixer area once the mixer is ready.
    void startMixer(P011* scene) {
        KivLayer* area = scene->sceneJson->getSubLayer("mixtouchlayer");
        ASSERT_TRUE(driver().stepUntil([area] { return area->isEnabled(); }, "the mixer area", 3.0f));
        const engine::Vec2 at = centre(area);
        touchBegin(0, at);
        driver().stepFrames(2);
        touchMove(0, at + engine::Vec2(20, 0));
        driver().stepFrames(1);
        touchMove(0, at + engine::Vec2(40, 0));
        driver().stepFrames(1);
        touchEnd(0, at + engine::Vec2(40, 0));
        driver().stepFrames(1);
    }

    // ---- the pouring step
    static std::vector<int> circleStates(P011_002* scene) {
        std::vector<int> out;
        for (KivSprite* c : scene->m_vecCircles) out.push_back(static_cast<int>(c->getUserTag() + 0.1f));
        return out;
    }
    // Holds the bottle over the pan until the oil is done.
    void oilThePan(P011_002* scene) {
        const engine::Vec2 pan = centre(scene->m_pPanArea);
        carry(world(scene->m_pOilBottle), pan, 12, false);
        for (int i = 0; i < 8 && scene->m_pOilBottle->isEnabled(); ++i) hold(pan, 0.5f);
        touchEnd(0, pan);
        driver().stepFrames(1);
        ASSERT_TRUE(driver().stepUntil([scene] { return scene->m_pBigBowl->isEnabled() &&
                                                        scene->m_pBigBowl->isMoveAble(); },
                                       "the batter bowl", 5.0f));
        driver().step(0.8f);
    }
    // Carries the bowl to a place and waits until the bowl is back and free again.
    void pourOn(P011_002* scene, int place, const engine::Vec2& offset = engine::Vec2::ZERO) {
        KivSprite* circle = scene->m_vecCircles.at(static_cast<size_t>(place));
        carry(world(scene->m_pBigBowl), world(circle) + offset, 14, false);
        touchEnd(0, world(circle) + offset);
        driver().stepFrames(1);
        ASSERT_TRUE(driver().stepUntil([scene] { return scene->m_pBigBowl->getActionByTag(P011_002::POUR_TAG) == nullptr &&
                                                        (scene->bowlCircleFinish() || scene->m_pBigBowl->isEnabled()); },
                                       "the pour to end", 6.0f));
        driver().step(0.7f);
    }

    PBase* _scene = nullptr;
};

}  // namespace p011test
