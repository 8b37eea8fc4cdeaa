#pragma once
// The bubble shooter on its own: the scene made directly and put into the running
// scene, its dialogue skipped and its board slid in; boards written as rows of
// characters ('.' empty, r y b g the plain colours, P a trapped pet).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "scenes/P006.h"
#include "tests/scenes/SceneTestSupport.h"
#include "tests/scenes/p006/P006Planner.h"
#include "widgets/Model.h"

namespace p006test {

inline engine::Vec2 worldOf(engine::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

// The planner's model of the scene's board as it stands.
inline Board boardOf(P006* scene) {
    Board board;
    for (const auto& entry : scene->m_mapBubbles) {
        if (entry.second == nullptr) continue;
        board.colours[{entry.second->row, entry.second->column}] = entry.second->colour;
    }
    board.maxRow = scene->m_iMaxRow;
    board.height = scene->m_pBubbleLayer->getContentSize().height;
    board.width = scene->m_pBubbleLayer->getContentSize().width;
    board.origin = scene->m_pBubbleLayer->convertToWorldSpace(engine::Vec2::ZERO);
    board.shooter = worldOf(scene->m_pReadyBubble);
    return board;
}

class P006SceneTest : public scenetest::SceneTest {
protected:
    void TearDown() override {
        for (P006* scene : _scenes) {
            scene->removeFromParent();
            scene->release();
        }
        _scenes.clear();
        SceneTest::TearDown();
    }

    // A new scene in the running scene, ready to shoot (state 1, board raised).
    P006* playingScene() {
        P006::s_iLevel = 0;  // level 1
        KivUtils::s_canClickLastTimeMap.clear();
        auto* scene = static_cast<P006*>(P006::createSceneNode(nullptr));
        scene->retain();
        _scenes.push_back(scene);
        engine::Director::getInstance()->getRunningScene()->addChild(scene);
        EXPECT_TRUE(skipDialogue()) << driver().lastError();
        EXPECT_TRUE(driver().stepUntil([scene] { return scene->m_iGameState == 1; }, "the start of play", 5.0f));
        driver().step(0.3f);
        return scene;
    }
    // Takes a scene out again (before the next one is made).
    void dropScene(P006* scene) {
        for (size_t i = 0; i < _scenes.size(); ++i) {
            if (_scenes[i] != scene) continue;
            scene->removeFromParent();
            scene->release();
            _scenes.erase(_scenes.begin() + static_cast<long>(i));
            return;
        }
    }

    static int colourOfChar(char c) {
        switch (c) {
            case 'r': return 1;
            case 'y': return 2;
            case 'b': return 3;
            case 'g': return 4;
            case 'P': return 7;
            default: return 0;
        }
    }

    // Replaces the board; the level counts `placedPets` pets (those on the board first,
    // then pets standing by off the board), so that clearing them all ends the game.
    static void setBoard(P006* scene, const std::vector<std::string>& rows, int placedPets = 5) {
        for (auto& entry : scene->m_mapBubbles) {
            if (entry.second == nullptr) continue;
            entry.second->sprite->removeFromParent();
            entry.second->release();
        }
        scene->m_mapBubbles.clear();
        scene->m_vecPetModels.clear();
        static const char* const kPets[] = {"fox", "elephant", "deer", "dog", "pig", "rabbit", "cat"};
        int pets = 0;
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const int colour = colourOfChar(rows[r][c]);
                if (colour == 0) continue;
                KivSprite* sprite = KivSprite::create(P006::getBubbleFile(static_cast<_eBubbleColor>(colour)), true);
                ASSERT_NE(sprite, nullptr);
                scene->createBubble(static_cast<_eBubbleColor>(colour), static_cast<int>(r) + 1,
                                    static_cast<int>(c) + 1, sprite);
                if (colour != 7) continue;
                Model* pet = Model::create(nullptr, kPets[pets++ % 7], false, false);
                ASSERT_NE(pet, nullptr);
                pet->setScale(0.15f);
                sprite->addChild(pet, -1, "pet");
                scene->m_vecPetModels.pushBack(pet);
            }
        }
        while (static_cast<int>(scene->m_vecPetModels.size()) < placedPets)
            scene->m_vecPetModels.pushBack(Model::create(nullptr, "pig", false, false));
    }

    // Lands a bubble of `colour` in a cell and resolves the landing.
    static Bubble* land(P006* scene, int row, int column, int colour) {
        KivSprite* sprite = KivSprite::create(P006::getBubbleFile(static_cast<_eBubbleColor>(colour)), true);
        sprite->setUserTag(static_cast<float>(colour));
        scene->m_iGameState = 3;
        Bubble* bubble = scene->createBubble(static_cast<_eBubbleColor>(colour), row, column, sprite);
        scene->doBubblesRemove(bubble);
        return bubble;
    }

    static std::set<std::string> cells(P006* scene) {
        std::set<std::string> out;
        for (const auto& entry : scene->m_mapBubbles)
            if (entry.second != nullptr) out.insert(entry.first);
        return out;
    }

    // The touch point `distance` from the shooter along `degrees`.
    static engine::Vec2 aimPoint(P006* scene, float degrees, float distance = 150.0f) {
        const float a = degrees / 57.29578f;
        return worldOf(scene->m_pShooter) + engine::Vec2(std::cos(a), std::sin(a)) * distance;
    }
    void shoot(P006* scene, float degrees) {
        const engine::Vec2 p = aimPoint(scene, degrees);
        driver().dragPoints(p, p, 0.1f);
    }
    // Sets the ready bubble's kind.
    static void setReady(P006* scene, int colour) {
        scene->m_pReadyBubble->setUserTag(static_cast<float>(colour));
        scene->m_pReadyBubble->loadSpriteTexture(P006::getBubbleFile(static_cast<_eBubbleColor>(colour)), false,
                                                 true);
    }

    std::vector<P006*> _scenes;
};

}  // namespace p006test
