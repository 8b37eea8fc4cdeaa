#pragma once
// The monster game on its own: the scene made and put into the running scene
// without its pre-game dialogue, play started by hand, and helpers to drop, land
// and tap falling nodes on the stepped clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Common.h"
#include "app/Loading.h"
#include "app/MainEvents.h"
#include "app/PBase.h"
#include "engine/2d/Label.h"
#include "engine/2d/Node.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "framework/bridge/ConParam.h"
#include "framework/nodes/KivBase.h"
#include "scenes/P007.h"
#include "tests/app/AppTestSupport.h"
#include "toolkit/HuxUtils.h"

namespace p007test {

// The room without its dialogue: entering it starts nothing.
class BareP007 : public P007 {
public:
    static BareP007* make() {
        auto* scene = new BareP007();
        scene->autorelease();
        scene->init();
        return scene;
    }
    void onEnterTransitionDidFinish() override { KivLayer::onEnterTransitionDidFinish(); }
};

// A stand-in main map, so that the star dialog's way back stays light.
inline engine::Node* stubMap(void*) { return engine::Node::create(); }

class P007Test : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_FALSE(generatedPack("assets/recipes", false).empty()) << "no asset pack";
        P007::s_bGiveRewards = true;
        MainEvents::clear();
        Loading::s_isLoading = false;
        HuxUtils::s_canClickTimeMap.clear();
        Common::sound.clearAllExcept(std::vector<std::string>{});
        engine::Log::clearCaptured();
    }
    void TearDown() override {
        if (_scene) {
            _scene->removeFromParent();
            _scene->release();
            _scene = nullptr;
        }
        stepFor(0.2f);
        Loading::s_isLoading = false;
        MainEvents::clear();
        Common::sound.clearAllExcept(std::vector<std::string>{});
        AppTest::TearDown();
    }

    // The scene in the running scene; with `play` its clock runs, without spawns unless `spawns`.
    P007* makeScene(bool play = true, bool spawns = false) {
        _scene = BareP007::make();
        _scene->retain();
        engine::Director::getInstance()->getRunningScene()->addChild(_scene);
        frame();
        if (play) {
            _scene->startGame();
            if (!spawns) holdSpawns();
        }
        return _scene;
    }
    // No monster or prop falls by itself.
    void holdSpawns() {
        _scene->m_fFallTime = -1.0e6f;
        _scene->m_fPropTime = 1.0e6f;
    }

    // A falling monster (with body and touch) at a world point.
    engine::Node* dropMonster(int index, const engine::Vec2& at) {
        engine::Node* node = _scene->createMonster(index, _scene, _scene->convertToNodeSpace(at), true);
        if (node) _scene->attachTouchEvent(node);
        return node;
    }
    engine::Node* dropProp(_p007prop kind, const engine::Vec2& at) {
        engine::Node* node = _scene->createProp(kind, _scene->convertToNodeSpace(at), true);
        if (node) _scene->attachTouchEvent(node);
        return node;
    }
    // A monster lying on the floor: dropped just above it and stepped until it lands.
    engine::Node* landedMonster(int index, float x) {
        engine::Node* node = dropMonster(index, engine::Vec2(x, _scene->visibleOrigin.y + 70.0f));
        stepUntil([node] { return !isEnabled(node); }, 3.0f);
        return node;
    }

    static bool isEnabled(engine::Node* node) {
        KivBase* base = KivBase::convertToKivBase(node);
        return base && base->isEnabled();
    }
    static bool inScene(engine::Node* node, engine::Node* scene) {
        for (engine::Node* child : scene->getChildren())
            if (child == node) return true;
        return false;
    }
    static engine::Vec2 worldOf(engine::Node* node) { return node->convertToWorldSpaceAR(engine::Vec2::ZERO); }

    // A tap through the touch path at the node's place.
    void tapNode(engine::Node* node) { tap(worldOf(node)); }

    std::string score() const { return _scene->m_pScoreLabel ? _scene->m_pScoreLabel->getString() : "?"; }
    static int stateOf(const std::string& key) {
        const ConParam* record = Common::sound.findConParam(key);
        return record ? record->state : -1;
    }
    static bool played(const std::string& key) { return Common::sound.findConParam(key) != nullptr; }

    P007* _scene = nullptr;
};

}  // namespace p007test
