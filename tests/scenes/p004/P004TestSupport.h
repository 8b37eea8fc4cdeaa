/*
 * Builds a single scene of the chain inside the running scene and records scene changes instead of
 * carrying them out. A test calls show() to get a Bare scene, drives it through the fixture, and
 * reads requestedScenes() to see which game was asked for once recordScene is registered as that
 * game's loader. Much of the state is static and outlives a test, so SetUp resets it before each
 * one.
 */
#pragma once
// The bracelet chain's scenes on their own, in the running scene without the
// pre-game dialogue, on the stepped clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ErrorLines.h"
#include "GLTest.h"
#include "activities/BeadScroll.h"
#include "app/Common.h"
#include "app/GameNumber.h"
#include "app/Loading.h"
#include "app/MainEvents.h"
#include "engine/2d/Node.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Rect.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P004.h"
#include "scenes/P004_002.h"
#include "scenes/P004_003.h"
#include "tests/app/AppTestSupport.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/StarProgressBar.h"

namespace p004test {

template <class Scene>
class Bare : public Scene {
public:
    // The scene is autoreleased, so a caller that keeps it beyond the current frame has to retain
    // it, as show() does.
    static Bare* make() {
        auto* scene = new Bare();
        scene->autorelease();
        scene->init();
        return scene;
    }
    // The qualified call goes straight to the base layer and skips whatever Scene itself does on
    // entering.
    void onEnterTransitionDidFinish() override { KivLayer::onEnterTransitionDidFinish(); }
};

// What a scene change asks for, without loading anything.
inline std::vector<int>& requestedScenes() {
    static std::vector<int> requested;
    return requested;
}
// The number is a template argument because a loader is a plain function pointer and can't carry
// it as data.
template <int N>
engine::Node* recordScene(void*) {
    requestedScenes().push_back(N);
    return engine::Node::create();
}

class P004Test : public apptest::AppTest {
protected:
    // A failed assertion here only ends this function, so a derived SetUp has to check
    // HasFatalFailure before it goes on.
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_NE(enginetest::headlessContext(1363, 768), nullptr);
        ASSERT_FALSE(generatedPack("assets/recipes", false).empty()) << "no asset pack";
        MainEvents::clear();
        Loading::s_isLoading = false;
        HuxUtils::s_canClickTimeMap.clear();
        Common::sound.clearAllExcept(std::vector<std::string>{});
        engine::Log::clearCaptured();
        requestedScenes().clear();
        P004_002::setSelectedBracelet(1);
    }
    void TearDown() override {
        for (engine::Node* scene : _scenes) {
            // Detached first, then released, which gives back the reference show() took.
            scene->removeFromParent();
            scene->release();
        }
        _scenes.clear();
        stepFor(0.2f);
        Loading::s_isLoading = false;
        MainEvents::clear();
        Common::sound.clearAllExcept(std::vector<std::string>{});
        AppTest::TearDown();
    }

    // The extra reference keeps the returned pointer valid until TearDown, even if the scene is
    // taken off its parent during the test.
    template <class Scene>
    Scene* show() {
        Scene* scene = Bare<Scene>::make();
        scene->retain();
        _scenes.push_back(scene);
        engine::Director::getInstance()->getRunningScene()->addChild(scene);
        frame();
        return scene;
    }


    static bool played(const std::string& key) { return Common::sound.findConParam(key) != nullptr; }
    static void forgetSounds() { Common::sound.clearAllExcept(std::vector<std::string>{}); }

    // Error lines of the log (a missing node, picture or file is one).
    static std::vector<std::string> errorLines() { return enginetest::errorLines(); }

    std::vector<engine::Node*> _scenes;
};

}  // namespace p004test
