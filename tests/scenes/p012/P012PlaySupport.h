#pragma once
// The dumpling chain's first step played from the main map (the pumpkin room by its
// node, three spoonfuls, the slicing), on the fixture of the later steps, so that one
// test can play the whole chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/DataManager.h"
#include "app/PLoader.h"
#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P012.h"
#include "tests/scenes/SceneTestSupport.h"
#include "tests/scenes/p012/P012TestSupport.h"
#include "tests/scenes/p012_link/LinkTestSupport.h"
#include "toolkit/StarProgressBar.h"

namespace p012test {

class P012ChainTest : public linktest::LinkTest {
protected:
    using Rect = engine::Rect;
    static Vec2 worldOf(Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    Node* layoutNode(const char* name) const { return _room->sceneJson->getSubNode(name); }

    // Picks the spoon up and steers it until its scooping point lies on `world`, then lets go.
    void spoonTo(const Vec2& world) {
        Vec2 finger = worldOf(_room->m_pSpoon);
        touchBegin(0, finger);
        driver().stepFrames(1);
        for (int i = 0; i < 240; ++i) {
            const Vec2 gap = world - worldOf(layoutNode("spoon_touch_layer"));
            if (gap.length() < 2.0f) break;
            finger += gap.length() > 20.0f ? gap * (20.0f / gap.length()) : gap;
            touchMove(0, finger);
            driver().stepFrames(1);
        }
        for (int i = 0; i < 4; ++i) {
            touchMove(0, finger + Vec2(i % 2 ? 0.0f : 1.0f, 0.0f));
            driver().stepFrames(1);
        }
        touchEnd(0, finger);
        driver().stepFrames(1);
    }

    // The largest piece on screen, and a downward stroke across it from outside to outside.
    KivLayer* largestPiece() const {
        KivLayer* best = nullptr;
        float bestMass = 0.0f;
        for (Node* child : _room->m_pPiecesLayer->getChildren()) {
            auto* piece = dynamic_cast<KivLayer*>(child);
            b2Body* body = P012::bodyOfNode(piece);
            if (!body) continue;
            const Vec2 at(body->GetWorldCenter().x * 32.0f, body->GetWorldCenter().y * 32.0f);
            if (!_room->visibleRect.containsPoint(at)) continue;
            if (body->GetMass() > bestMass) {
                bestMass = body->GetMass();
                best = piece;
            }
        }
        return best;
    }
    // A stroke across the piece that crosses no other piece (straight down when none is clear).
    void cutAcross(KivLayer* piece) {
        b2Body* body = P012::bodyOfNode(piece);
        Vec2 from, to;
        if (!p012test::clearStrokeAcross(_room->m_pWorld, body, from, to)) {
            const Vec2 c(body->GetWorldCenter().x * 32.0f, body->GetWorldCenter().y * 32.0f);
            from = c + Vec2(0, 160);
            to = c - Vec2(0, 160);
        }
        const int moves = std::max(2, static_cast<int>(from.distance(to) / 10.0f));
        touchBegin(0, from);
        driver().stepFrames(1);
        for (int k = 1; k <= moves; ++k) {
            touchMove(0, from + (to - from) * (static_cast<float>(k) / moves));
            driver().stepFrames(1);
        }
        touchEnd(0, to);
        driver().stepFrames(1);
    }

    P012* _room = nullptr;

    // From the main map through the pumpkin room (12), three spoonfuls and the slicing,
    // until the filling step (21) runs; no star is awarded on the way.
    void playPumpkinToTheFilling(int starsBefore) {
        ASSERT_TRUE(enterRoom(GAME_P012)) << driver().lastError();
        _room = running<P012>();
        ASSERT_NE(_room, nullptr);
        driver().step(0.5f);
        screenshot("p012_dialogue");
        ASSERT_TRUE(skipDialogue()) << driver().lastError();

        // The tools slide in; the spoon takes touches once it has arrived.
        ASSERT_TRUE(driver().stepUntil([this] { return _room->m_pSpoon->isEnabled(); }, "the spoon", 5.0f))
            << driver().lastError();
        driver().step(0.8f);
        screenshot("p012_tools");

        Node* dish = layoutNode("dish");
        for (int scoop = 1; scoop <= P012::SCOOPS; ++scoop) {
            spoonTo(worldOf(layoutNode("pumpking")));
            ASSERT_EQ(_room->m_iSpoonState, 1) << "scoop " << scoop;
            driver().step(0.7f);
            spoonTo(worldOf(dish));
            driver().step(0.8f);
            const std::string portion = KivUtils::stringAddInt("pumpking_inside_dish", scoop, 3);
            ASSERT_TRUE(driver().isVisible(portion)) << portion;
            if (scoop == 1) screenshot("p012_first_portion");
            if (scoop < P012::SCOOPS) driver().step(0.5f);
        }
        EXPECT_EQ(_room->m_iSpoonState, 2);
        EXPECT_FALSE(layoutNode("pumpking_inside")->isVisible()) << "no flesh left after three scoops";

        // A second later the pumpkin lies on the board as a body.
        ASSERT_TRUE(driver().stepUntil([this] { return _room->m_pPiecesLayer != nullptr; }, "the cutting", 2.0f))
            << driver().lastError();
        driver().step(1.5f);
        screenshot("p012_board");

        int strokes = 0;
        bool midShot = false;
        while (_room->pieceCount() <= P012::MAX_PIECES && strokes < 150) {
            KivLayer* piece = largestPiece();
            ASSERT_NE(piece, nullptr) << "no piece left on screen after " << strokes << " strokes";
            cutAcross(piece);
            ++strokes;
            driver().step(0.3f);
            if (!midShot && _room->pieceCount() >= 8) {
                screenshot("p012_pieces");
                midShot = true;
            }
        }
        ASSERT_GT(_room->pieceCount(), P012::MAX_PIECES) << strokes << " strokes";
        EXPECT_FALSE(_room->sceneJson->isEnabled());
        driver().step(0.5f);
        screenshot("p012_finished");

        // No star is lit in this step; 2.5 s after the end the filling step is asked for.
        EXPECT_EQ(_room->m_pStarProgress->getLitCount(), 0);
        ASSERT_TRUE(driver().waitScene(Common::getGameName(GAME_P012_002), 10.0f)) << driver().lastError();
        EXPECT_EQ(DataManager::getTotalStars(), starsBefore);
    }
};

}  // namespace p012test
