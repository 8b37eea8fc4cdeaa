// The whole pancake chain played from room 11 on the map to the meal's star dialog
// while a child interferes: each call looks at the running step and does the one
// thing it still lacks (the butter rubbed, a food not yet poured, the oil, a free
// place for the batter, the switch, the tip, the plate under the pancakes, the
// stickers up to the third star, the next button, the meal).
#include <gtest/gtest.h>

#include <string>

#include "activities/CommonEat.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivScrollItem.h"
#include "host/NodeFinder.h"
#include "scenes/P011_004.h"
#include "tests/scenes/p011/P011TestSupport.h"
#include "toolkit/DecorationLayer.h"
#include "widgets/ScrollLayer.h"

using engine::Node;
using engine::Vec2;
using engine::WeakPtr;

namespace {

class P011Interference : public p011test::PancakeTest, public ::testing::WithParamInterface<unsigned> {
protected:
    
    void TearDown() override {
        engine::Random::releaseSeed();
        p011test::PancakeTest::TearDown();
    }

    // Whether the scene a step started in still runs (the interference may have left it).
    template <class T>
    bool still(const WeakPtr<T>& scene) const {
        T* s = scene.get();
        return s != nullptr && running<T>() == s;
    }
    static bool shown(Node* node) { return node != nullptr && host::NodeFinder::stateOf(node).visible; }
    static bool takes(Node* node) {
        KivBase* base = KivBase::convertToKivBase(node);
        return shown(node) && base != nullptr && base->isEnabled();
    }
    // Whether the node's centre is on screen, `margin` points off the top and bottom edges.
    static bool onScreen(Node* node, float margin = 0.0f) {
        const Vec2 c = host::NodeFinder::stateOf(node).centre;
        const Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
        const engine::Size size = engine::Director::getInstance()->getVisibleSize();
        return engine::Rect(origin.x, origin.y + margin, size.width, size.height - 2 * margin).containsPoint(c);
    }

    // ---- the batter (11)
    std::string advanceBatter() {
        P011* batter = running<P011>();
        if (!batter || !batter->sceneJson) return "";
        if (KivSprite* butter = batter->m_pButter) {
            if (!butter->isMoveAble() || !takes(butter) || !onScreen(butter)) return "";
            // Horizontal strokes of 200 points; a butter step needs 1000 of them.
            WeakPtr<P011> scene(batter);
            const Vec2 start = centre(butter);
            touchBegin(0, start);
            driver().stepFrames(1);
            Vec2 at = start;
            for (int i = 0; i < 30 && still(scene) && scene.get()->m_pButter && scene.get()->m_pButter->isEnabled(); ++i) {
                at += Vec2(i % 2 ? -200.0f : 200.0f, 0.0f);
                touchMove(0, at);
                driver().stepFrames(1);
            }
            touchEnd(0, at);
            driver().stepFrames(1);
            return "rub the butter";
        }
        if (KivLayer* area = batter->sceneJson->getSubLayer("mixtouchlayer"); area && area->isEnabled()) {
            if (batter->m_bMixing) return "";
            const Vec2 at = centre(area);
            touchBegin(0, at);
            driver().stepFrames(2);
            touchMove(0, at + Vec2(20, 0));
            driver().stepFrames(1);
            touchMove(0, at + Vec2(40, 0));
            driver().stepFrames(1);
            touchEnd(0, at + Vec2(40, 0));
            driver().stepFrames(1);
            return "start the mixer";
        }
        if (!batter->m_pBigBowl || batter->m_vecFoods.empty() || batter->m_vecFoods.back()->getName() != "egg") return "";
        for (Node* food : batter->m_vecFoods) {
            KivBase* base = KivBase::convertToKivBase(food);
            if (!base || !base->isMoveAble() || !takes(food) || !onScreen(food)) continue;
            const std::string name = food->getName();
            const Vec2 bowl = world(batter->m_pBigBowl);
            carry(world(food), bowl, 12, false);
            touchEnd(0, bowl);
            driver().stepFrames(1);
            return "pour the " + name;
        }
        return "";
    }

    // ---- the pouring and cooking (18)
    std::string advanceCooking() {
        P011_002* cooking = running<P011_002>();
        if (!cooking || !cooking->sceneJson) return "";
        if (cooking->m_pSwitch && takes(cooking->m_pSwitch)) {
            driver().tapAt(centre(cooking->m_pSwitch));
            return "press the switch";
        }
        KivLayer* bottle = cooking->m_pOilBottle;
        if (bottle && cooking->m_pPanArea && bottle->isMoveAble() && takes(bottle) && onScreen(bottle)) {
            WeakPtr<P011_002> scene(cooking);
            const Vec2 pan = centre(cooking->m_pPanArea);
            carry(world(bottle), pan, 12, false);
            // Held over the pan until the oil is done (one pour a run of the bottle's animation).
            for (int i = 0; i < 8 && still(scene) && scene.get()->m_pOilBottle->isEnabled(); ++i) hold(pan, 0.5f);
            touchEnd(0, pan);
            driver().stepFrames(1);
            return "oil the pan";
        }
        KivLayer* bowl = cooking->m_pBigBowl;
        if (!bowl || !takes(bowl) || !onScreen(bowl) || bowl->getActionByTag(P011_002::POUR_TAG)) return "";
        for (size_t i = 0; i < cooking->m_vecCircles.size(); ++i) {
            KivSprite* circle = cooking->m_vecCircles[i];
            if (static_cast<int>(circle->getUserTag() + 0.1f) != 0) continue;
            const Vec2 place = world(circle);
            carry(world(bowl), place, 14, false);
            touchEnd(0, place);
            driver().stepFrames(1);
            return "pour on place " + std::to_string(i + 1);
        }
        return "";
    }

    // ---- the catching (19)
    std::string advanceCatching() {
        P011_003* catcher = running<P011_003>();
        if (!catcher || catcher->m_bGameOver) return "";
        if (catcher->m_pDialog) {
            if (!catcher->m_pDialog->isShown()) return "";
            Node* close = catcher->sceneJson ? catcher->sceneJson->getSubSprite("close") : nullptr;
            if (!takes(close)) return "";
            driver().tapAt(host::NodeFinder::stateOf(close).centre);
            return "close the tip";
        }
        if (!catcher->m_pPlate || !takes(catcher->m_pPlate)) return "";
        // The plate follows the lowest pancake for a second.
        WeakPtr<P011_003> scene(catcher);
        const Vec2 grip = world(catcher->m_pPlate);
        touchBegin(0, grip);
        driver().stepFrames(1);
        for (int i = 0; i < 60 && still(scene) && !scene.get()->m_bGameOver; ++i) {
            Node* lowest = nullptr;
            for (Node* n : scene.get()->m_vecFallItems) {
                if (KivBase::convertToKivBase(n)->getUserString() != P011_003::PANCAKE_SHAPE) continue;
                if (!lowest || n->getPositionY() < lowest->getPositionY()) lowest = n;
            }
            if (lowest) touchMove(0, Vec2(lowest->getPositionX(), grip.y + 40.0f));
            driver().stepFrames(1);
        }
        touchEnd(0, grip);
        driver().stepFrames(1);
        return "catch pancakes";
    }

    // ---- the decoration (20)
    std::string advanceDecoration() {
        P011_004* deco = running<P011_004>();
        if (!deco || !deco->m_pDecoScroll || !deco->m_pDecoLayer || !deco->m_pDecoLayer->decoContainer) return "";
        if (deco->m_bStarLit) {
            if (!deco->nextButton || !takes(deco->nextButton) || host::NodeFinder::stateOf(deco->nextButton).opacity < 250)
                return "";
            driver().tapAt(centre(deco->nextButton));
            return "tap the next button";
        }
        // A sticker from the first icon of the bar in view.
        for (KivScrollItem* item : deco->m_pDecoScroll->items) {
            Node* frameNode = item->getContentNode();
            KivBase* base = KivBase::convertToKivBase(frameNode);
            if (!base || static_cast<int>(base->getUserTag() + 0.1f) == 0) continue;
            Node* icon = frameNode->getChildByName(ScrollBaseLayer::ICON_NAME);
            // Icons under the top buttons or half out of the bar's view are passed over.
            if (!shown(icon) || !onScreen(icon, 64.0f)) continue;
            driver().tapAt(centre(icon));
            driver().step(0.3f);
            return "add a sticker";
        }
        return "";
    }

    std::string advance() {
        const std::string scene = driver().sceneName();
        if (scene == Common::getGameName(GAME_P011)) return advanceBatter();
        if (scene == Common::getGameName(GAME_P011_002)) return advanceCooking();
        if (scene == Common::getGameName(GAME_P011_003)) return advanceCatching();
        if (scene == Common::getGameName(GAME_P011_004)) return advanceDecoration();
        return advanceMeal();
    }
};

TEST_P(P011Interference, ThePancakeChainEndsInTheMealsStarsWhateverTheChildDoes) {
    scenetest::RoomGoal goal;
    goal.room = GAME_P011;
    goal.starGame = GAME_P011;
    goal.scenes = {Common::getGameName(GAME_P011), Common::getGameName(GAME_P011_002),
                   Common::getGameName(GAME_P011_003), Common::getGameName(GAME_P011_004),
                   Common::getGameName(GAME_COMMON_EAT)};
    goal.limitSeconds = 1500.0f;
    goal.advance = [this] { return advance(); };
    playWithInterference(goal, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Seeds, P011Interference, ::testing::ValuesIn(scenetest::interferenceSeeds()),
                         scenetest::seedName);

}  // namespace
