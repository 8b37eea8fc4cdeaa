#include "app/Splash.h"

#include "app/P013.h"
#include "engine/2d/Scene.h"
#include "engine/core/Director.h"
#include "framework/bridge/KivUtils.h"

engine::Scene* Splash::createScene() {
    engine::Scene* scene = engine::Scene::create();
    auto* layer = new Splash();
    if (layer->init()) {
        layer->autorelease();
        scene->addChild(layer);
    } else {
        delete layer;
    }
    return scene;
}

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
    engine::Scene* scene = engine::Scene::create();
    if (engine::Node* welcome = P013::createSceneNode(nullptr)) scene->addChild(welcome);
    nextScene = scene;
    nextScene->retain();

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
    nextScene = nullptr;
    engine::Director::getInstance()->replaceScene(scene);
    KivUtils::callaction_void(SPLASH_DONE_ACTION, "");
    scene->release();
}
