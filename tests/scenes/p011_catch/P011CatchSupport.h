#pragma once
// The catching and decoration steps on their own: each scene made and put into
// the running scene on the stepped clock, the catching step without its tip
// dialog (play starts by hand), with helpers to place falling items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GLTest.h"
#include "app/Common.h"
#include "app/Loading.h"
#include "app/MainEvents.h"
#include "engine/2d/Label.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "framework/bridge/ConParam.h"
#include "framework/nodes/KivBase.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P011_003.h"
#include "scenes/P011_004.h"
#include "tests/app/AppTestSupport.h"
#include "toolkit/HuxUtils.h"

namespace p011test {

// The catching step without its tip: entering starts nothing.
class BareCatch : public P011_003 {
public:
    static BareCatch* make() {
        auto* scene = new BareCatch();
        scene->autorelease();
        scene->init();
        return scene;
    }
    void onEnterTransitionDidFinish() override { KivLayer::onEnterTransitionDidFinish(); }
};

class BareDeco : public P011_004 {
public:
    static BareDeco* make() {
        auto* scene = new BareDeco();
        scene->autorelease();
        scene->init();
        return scene;
    }
};

// Scene numbers asked of the loading screen, in order.
inline std::vector<int>& requestedScenes() {
    static std::vector<int> scenes;
    return scenes;
}
inline engine::Node* recordScene20(void*) {
    requestedScenes().push_back(20);
    return engine::Node::create();
}
inline engine::Node* recordScene26(void*) {
    requestedScenes().push_back(26);
    return engine::Node::create();
}
inline void noPreload() {}

class P011Test : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Stickers find their place on a drawn picture of the plate.
        ASSERT_NE(enginetest::headlessContext(1363, 768), nullptr);
        ASSERT_FALSE(generatedPack("assets/recipes", false).empty()) << "no asset pack";
        MainEvents::clear();
        Loading::s_isLoading = false;
        HuxUtils::s_canClickTimeMap.clear();
        Common::sound.clearAllExcept(std::vector<std::string>{});
        engine::Log::clearCaptured();
        requestedScenes().clear();
    }
    void TearDown() override {
        drop();
        stepFor(0.2f);
        Loading::s_isLoading = false;
        MainEvents::clear();
        Common::sound.clearAllExcept(std::vector<std::string>{});
        AppTest::TearDown();
    }
    void drop() {
        for (PBase* scene : {static_cast<PBase*>(_catch), static_cast<PBase*>(_deco)}) {
            if (!scene) continue;
            scene->removeFromParent();
            scene->release();
        }
        _catch = nullptr;
        _deco = nullptr;
    }

    // The catching step in the running scene; with `play` the countdown and spawns run.
    P011_003* makeCatch(bool play = true) {
        _catch = BareCatch::make();
        _catch->retain();
        engine::Director::getInstance()->getRunningScene()->addChild(_catch);
        frame();
        if (play) _catch->beginAnimation();
        return _catch;
    }
    // No pancake or bomb falls by itself.
    void holdSpawns() {
        _catch->m_fPancakeTime = -1.0e6f;
        _catch->m_fBombTime = -1.0e6f;
    }
    // A falling item made as the scene makes it, then put at a world point.
    engine::Node* place(bool bomb, const engine::Vec2& at) {
        const size_t before = _catch->m_vecFallItems.size();
        if (bomb) _catch->fallBomb(0);
        else _catch->fallPancake(0);
        if (_catch->m_vecFallItems.size() != before + 1) return nullptr;
        engine::Node* node = _catch->m_vecFallItems.back();
        b2Body* body = P011_003::bodyOfNode(node);
        body->SetTransform(b2Vec2(at.x / 32.0f, at.y / 32.0f), 0.0f);
        node->setPosition(_catch->convertToNodeSpace(at));
        return node;
    }
    bool falling(engine::Node* node) const {
        for (engine::Node* n : _catch->m_vecFallItems)
            if (n == node) return true;
        return false;
    }
    engine::Vec2 frontWorld() const {
        engine::Node* front = _catch->m_pPlateFront;
        return front->getParent()->convertToWorldSpace(front->getPosition());
    }
    float frontWidth() const { return _catch->m_pPlateFront->getBoundingBox().size.width; }
    engine::Label* countdown() const {
        engine::Node* panel = _catch->sceneJson->getSubNode("time");
        return panel ? dynamic_cast<engine::Label*>(panel->getChildByName("number")) : nullptr;
    }
    int particlesOnScene() const {
        int n = 0;
        for (engine::Node* child : _catch->getChildren())
            if (dynamic_cast<engine::ParticleSystem*>(child)) ++n;
        return n;
    }

    P011_004* makeDeco() {
        _deco = BareDeco::make();
        _deco->retain();
        engine::Director::getInstance()->getRunningScene()->addChild(_deco);
        frame();
        return _deco;
    }

    static int audioIdOf(const std::string& key) {
        const ConParam* record = Common::sound.findConParam(key);
        return record ? record->audioId : -1;
    }
    static bool played(const std::string& key) { return Common::sound.findConParam(key) != nullptr; }

    P011_003* _catch = nullptr;
    P011_004* _deco = nullptr;
};

}  // namespace p011test
