/*
 * Lets the player choose one of the numbered bracelet bases and passes its number to the threading
 * scene. init loads the layout and parks the bases above the screen; when the talking is over,
 * start brings them back one after another. canSelect is the gate: it stays false until base 1,
 * the last to move, has arrived, and closes again on the first accepted tap. baseClicked stores
 * the number before the delayed scene change, because the next scene reads it during its own
 * set-up.
 */
#include "scenes/P004.h"

#include <cstdio>

#include "app/Common.h"
#include "app/GameNumber.h"
#include "app/Loading.h"
#include "app/PLoader.h"
#include "engine/actions/Actions.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/base/Log.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P004_002.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/SceneLog.h"

using namespace engine;

namespace {

const SceneLog logMissing("P004");

Node* createScene(void* userData) { return P004::createSceneNode(userData); }

PLoader s_loader(GAME_P004, &createScene, &P004::asyncLoadSceneResource);

}  // namespace

P004* P004::createSceneNode(void* userData) {
    auto* scene = new P004();
    scene->userData = userData;
    // Autoreleased before init, so a scene whose set-up fails is freed by the pool and nullptr can
    // be returned without a delete.
    scene->autorelease();
    if (!scene->init()) {
        logMissing("P004::createSceneNode", "scene set-up");
        return nullptr;
    }
    return scene;
}

void P004::asyncLoadSceneResource() {
    KivLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, nullptr);
    PBase::preloadNPCTalkingSkeletonResource(GAME_P004);
}

bool P004::init() {
    const bool ok = PBase::init();
    if (!ok) return ok;
    initSceneJson(LAYOUT_FILE);
    if (!sceneJson) return false;
    initSelect();
    return ok;
}

KivSprite* P004::base(int number) const {
    return SceneHelpers::layoutChild<KivSprite>(sceneJson, logMissing, "base", SceneHelpers::numbered("%03d", number));
}

void P004::initSelect() {
    canSelect = false;
    for (int n = 1; n <= BASE_COUNT; ++n) {
        KivSprite* sprite = base(n);
        if (!sprite) continue;
        // The number travels in the tag as a float and baseClicked casts it back to int; whole
        // numbers this small survive exactly.
        sprite->setUserTag(static_cast<float>(n));
        sprite->noClickMoveEffect();
        sprite->setOnClick([this](Node* node, KivTouchEvent* event) { baseClicked(node, event); });
        HuxUtils::setNodeOutScreen(sprite, DirectionTop);
    }
}

void P004::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    showNpcTalking([this]() { start(); });
}

void P004::start() {
    if (homeButton) showCommonButton(homeButton, 0.5f, ButtonActionFly);
    if (cameraButton) showCommonButton(cameraButton, 0.5f, ButtonActionFly);
    showBracelet(1.0f);
    auto* voice = CallFunc::create([]() { HuxUtils::playVoice("P004:005", 0, 0); });
    runAction(RepeatForever::create(Sequence::create(voice, DelayTime::create(VOICE_INTERVAL), nullptr)));
}

void P004::showBracelet(float delay) {
    // Counts down and adds BASE_INTERVAL before each base: with the delay of 1.0 from start, base
    // 6 gets 1.3 s, base 5 gets 1.6 s and base 1 gets 2.8 s. A base the layout lacks still uses up
    // its step.
    for (int n = BASE_COUNT; n >= 1; --n) {
        delay += BASE_INTERVAL;
        KivSprite* sprite = base(n);
        if (!sprite) continue;
        HuxActionHelper::Callback arrived;
        if (n == 1) arrived = [this]() { canSelect = true; };
        HuxActionHelper::playEaseMoveInScreenAction(sprite, DirectionTop, sprite->getSavedPosition(), delay, arrived,
                                                    true);
    }
}

void P004::baseClicked(Node* node, KivTouchEvent*) {
    if (!canSelect) return;
    auto* sprite = dynamic_cast<KivSprite*>(node);
    if (!sprite) return;
    // Ends the repeating voice. It has to stay ahead of the delayed leave below, which is bound to
    // the same node.
    stopAllActions();
    Common::sound.play("Common:032");
    canSelect = false;
    setEnabled(false, true);
    HuxActionHelper::playBounceAction(sprite, 1, false);
    if (ParticleSystem* stick = HuxUtils::playParticle("stick.plist", this, PARTICLE_Z))
        stick->setPosition(convertToNodeSpace(sprite->convertToWorldSpace(
            Vec2(sprite->getContentSize().width / 2, sprite->getContentSize().height / 2))));
    P004_002::setSelectedBracelet(static_cast<int>(sprite->getUserTag()));
    // A change the player started meanwhile (the back key to the map) goes first.
    HuxUtils::delayExecuteWithNode(this, LEAVE_DELAY, CallFunc::create([]() {
                                       if (!Loading::s_isLoading) Loading::gotoScene(GAME_P004_002, nullptr);
                                   }));
}

void P004::onExit() { PBase::onExit(); }
void P004::onSnapshotBefore() { PBase::onSnapshotBefore(); }
void P004::onSnapshotClosed() { PBase::onSnapshotClosed(); }
