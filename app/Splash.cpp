/*
 * Puts up an empty scene while the welcome scene is built, then switches to it. The end of the
 * enter transition schedules onCreateNextScene, which goes on to onGotoNextScene either directly
 * or after the rest of the minimum time. Between the two steps nextScene holds a reference of its
 * own to the built scene.
 */
#include "app/Splash.h"

#include "app/P013.h"
#include "app/SceneWithLayer.h"
#include "engine/2d/Scene.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "framework/bridge/KivUtils.h"

engine::Scene* Splash::createScene() { return sceneWithLayer<Splash>(); }

Splash::~Splash() {
    if (nextScene) nextScene->release();
}

bool Splash::init() {
    if (!engine::Layer::init()) return false;
    startTimeMs = KivUtils::millisecond();
    return true;
}

void Splash::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    scheduleOnce([this](float dt) { onCreateNextScene(dt); }, 0.0f, "onCreateNextScene");
}

void Splash::onCreateNextScene(float) {
    if (nextScene) return;
    engine::Node* welcome = P013::createSceneNode(nullptr);
    if (!welcome) {
        // Every room is reached from the welcome scene: without it the game cannot go on.
        engine::Log::print(engine::LOG_FATAL, KIV_LOG_TAG, "%s: %s", "Splash::onCreateNextScene",
                           "no welcome scene: the game cannot go on");
        engine::Director::getInstance()->end(1);
        return;
    }
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(welcome);
    nextScene = scene;
    nextScene->retain();

    // With init at 10000 ms and the scene built at 11200, rest is 1800 and the switch waits 1.8 s;
    // built at 13500, rest is -500 and it happens at once.
    const int64_t rest = startTimeMs + MIN_SHOW_MS - KivUtils::millisecond();
    if (rest <= 0) {
        onGotoNextScene(0.0f);
    } else {
        scheduleOnce([this](float dt) { onGotoNextScene(dt); }, static_cast<float>(rest) / 1000.0f,
                     "onGotoNextScene");
    }
}

void Splash::onGotoNextScene(float) {
    if (!nextScene) return;
    engine::Scene* scene = nextScene;
    // Clearing the field first moves the reference to the local, so the destructor cannot release
    // it a second time.
    nextScene = nullptr;
    engine::Director::getInstance()->replaceScene(scene);
    KivUtils::callaction_void(SPLASH_DONE_ACTION, "");
    scene->release();
}
