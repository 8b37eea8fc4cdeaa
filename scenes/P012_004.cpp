/*
 * Runs the oven scene as a chain in which each step unlocks the next one. init finds the sprites
 * and leaves the plate and the switch disabled; half a second after the transition the plate can
 * be dragged, an upward drag starts its rise, the closed door unlocks the switch, and the switch
 * starts the baking that ends in gameOver. The steps are linked by delayed callbacks and share the
 * sprite pointers, which may be null.
 */
#include "scenes/P012_004.h"

#include <algorithm>
#include <string>

#include "app/Common.h"
#include "app/GameNumber.h"
#include "app/Loading.h"
#include "app/PLoader.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxTipHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/SceneLog.h"
#include "toolkit/StarBar.h"
#include "toolkit/StarProgressBar.h"

using namespace engine;

namespace {

const SceneLog logMissing("P012_004");

Node* createScene(void* userData) { return P012_004::createSceneNode(userData); }

PLoader s_loader(GAME_P012_004, &createScene, &P012_004::asyncLoadSceneResource);

// A position is in the parent's space, so the conversion goes through the parent. Without a parent
// the position itself is returned, and null gives the origin.
Vec2 worldOf(Node* node) {
    if (node == nullptr) return Vec2::ZERO;
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

}  // namespace

P012_004* P012_004::createSceneNode(void* userData) {
    auto* scene = new P012_004();
    scene->userData = userData;
    scene->autorelease();
    scene->init();
    return scene;
}

void P012_004::asyncLoadSceneResource() {
    KivLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, nullptr);
}

// Both legs move at 2 * gap px per second, so for a gap of 60 px or more they take half a second
// together: 160 gives 60 / 320 = 0.1875 s here and 100 / 320 = 0.3125 s for the rest. The test
// also avoids a division by zero.
float P012_004::liftSeconds(float gap) { return gap > 0 ? PLATE_LIFT / (2 * gap) : 0; }

// Up to a gap of 60 px the lift alone covers the way and this is 0, so the MoveTo that follows
// sets the plate on its place at once.
float P012_004::restSeconds(float gap) { return gap > PLATE_LIFT ? (gap - PLATE_LIFT) / (2 * gap) : 0; }

KivSprite* P012_004::layoutSprite(const char* name) const {
    return SceneHelpers::layoutChild<KivSprite>(sceneJson, logMissing, "layoutSprite", name);
}

bool P012_004::init() {
    if (!PBase::init()) return false;
    initSceneJson(LAYOUT_FILE);
    if (sceneJson == nullptr) return false;
    initMachine();
    initOff();
    starBar = StarBar::create(this, 1.0f);
    m_pStarProgressBar = StarProgressBar::create(this, DirectionLeft);
    if (m_pStarProgressBar) m_pStarProgressBar->lightToStar(2, false, false);
    return true;
}

void P012_004::initMachine() {
    m_pPlate = layoutSprite("plate");
    if (m_pPlate != nullptr) {
        const Vec2 saved = m_pPlate->getSavedPosition();
        // The plate starts 160 px below its saved position, which stays the target of
        // plateAnimation.
        m_pPlate->setPosition(Vec2(saved.x, saved.y - PLATE_DROP));
        initPlateEvent();
    }
    m_pChange = layoutSprite("change");
    if (m_pChange != nullptr) {
        // 153 of 255 is 60 % opacity; makeDumpling fades the sprite from there to full while the
        // dumplings bake.
        m_pChange->setOpacity(153);
        m_pChange->setVisible(false);
    }
    m_pDoorClosed = layoutSprite("close");
    if (m_pDoorClosed != nullptr) {
        m_pDoorClosed->setVisible(false);
        // In front of the closed door until plateAnimation restores the saved z-order after the
        // lift.
        if (m_pPlate != nullptr) m_pPlate->setLocalZOrder(m_pDoorClosed->getLocalZOrder() + 1);
    }
    m_pDoorOpen = layoutSprite("open");
}

void P012_004::initPlateEvent() {
    m_pPlate->noClickMoveEffect();
    m_pPlate->setMoveAble(true);
    m_pPlate->setEnabled(false, true);
    m_pPlate->setOnTouchAble([this](Node* node, KivTouchEvent* event) { return onPlateTouchBegin(node, event); });
    m_pPlate->setOnWillMoveTo([this](Node* node, KivTouchEvent* event) { return onPlateTouchMoving(node, event); });
    m_pPlate->setOnTouchEnded([this](Node* node, KivTouchEvent* event) { onPlateTouchEnd(node, event); });
}

void P012_004::initOff() {
    m_pOffSwitch = layoutSprite("off");
    if (m_pOffSwitch == nullptr) return;
    m_pOffSwitch->setEnabled(false, true);
    m_pOffSwitch->noClickMoveEffect();
    m_pOffSwitch->setClickAble(true);
    m_pOffSwitch->setOnClick([this](Node* node, KivTouchEvent* event) { onOffClicked(node, event); });
}

void P012_004::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    showPlayInterface(m_pStarProgressBar);
    beginAnimation();
}

void P012_004::onExit() { PBase::onExit(); }

void P012_004::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    if (starBar) starBar->setVisible(false);
    if (m_pStarProgressBar) m_pStarProgressBar->setVisible(false);
}

void P012_004::onSnapshotClosed() {
    PBase::onSnapshotClosed();
    if (starBar) starBar->setVisible(true);
    if (m_pStarProgressBar) m_pStarProgressBar->setVisible(true);
}

void P012_004::beginAnimation() {
    HuxUtils::delayExecuteWithNode(this, 0.5f, CallFunc::create([this]() {
                                       if (m_pPlate == nullptr) return;
                                       m_pPlate->setEnabled(true, true);
                                       playPlateDragTip(0);
                                   }));
}

// The finger glides from 0.2 of the plate's height below its position to 0.4 above: with h = 200,
// from 40 px below to 80 px above. The points go through world space because the tip is played in
// sceneJson. It repeats until onPlateTouchBegin stops it.
void P012_004::playPlateDragTip(float delay) {
    if (m_pPlate == nullptr || sceneJson == nullptr) return;
    const float h = m_pPlate->getBoundingBox().size.height;
    const Vec2 p = worldOf(m_pPlate);
    const Vec2 from = sceneJson->convertToNodeSpace(p - Vec2(0, 0.2f * h));
    const Vec2 to = sceneJson->convertToNodeSpace(p + Vec2(0, 0.4f * h));
    HuxTipHelper::playFingerDragTip(sceneJson, from, to, delay, ENDLESS, nullptr, 1.0f, 3.0f);
}

bool P012_004::onPlateTouchBegin(Node*, KivTouchEvent*) {
    if (sceneJson) HuxTipHelper::stopFingerDragTip(sceneJson);
    return true;
}

bool P012_004::onPlateTouchMoving(Node*, KivTouchEvent* event) {
    const float h = m_pPlate->getBoundingBox().size.height;
    if (event != nullptr && event->isDragOutUp(30, h, 0.3f * h)) {
        // Disabled before the touch is cancelled, so no second drag can start the rise again.
        m_pPlate->setEnabled(false, true);
        m_pPlate->cancelThisTouch(event->touch);
        plateAnimation();
    }
    return false;
}

void P012_004::onPlateTouchEnd(Node*, KivTouchEvent*) { playPlateDragTip(0.5f); }

// The gap is measured before the move and sets the times of both legs. At 160 px the lift ends at
// 0.1875 s, the plate arrives at 0.5 s, and after a wait as long as the second leg the door closes
// at 0.8125 s.
void P012_004::plateAnimation() {
    if (m_pPlate == nullptr) return;
    const Vec2 saved = m_pPlate->getSavedPosition();
    const float gap = saved.y - m_pPlate->getPositionY();
    const float rest = restSeconds(gap);
    // Spawned beside the MoveTo, so it fires at the start of the second leg: the lift is still
    // drawn in front of the door, the rest at the saved z-order.
    auto behindDoor = CallFunc::create([this]() { m_pPlate->setLocalZOrder(m_pPlate->getSavedZOrder()); });
    auto closed = CallFunc::create([this]() {
        doorIsOpen(false);
        HuxUtils::delayExecuteWithNode(this, 0.5f, CallFunc::create([this]() { offTip(); }));
    });
    m_pPlate->runAction(Sequence::create(CallFunc::create([]() { Common::sound.play("P012:018"); }),
                                         MoveBy::create(liftSeconds(gap), Vec2(0, PLATE_LIFT)),
                                         Spawn::create(MoveTo::create(rest, saved), behindDoor, nullptr),
                                         DelayTime::create(rest), closed, nullptr));
}

void P012_004::doorIsOpen(bool open) {
    if (m_pDoorOpen) m_pDoorOpen->setVisible(open);
    if (m_pDoorClosed) m_pDoorClosed->setVisible(!open);
    if (m_pChange) m_pChange->setVisible(!open);
    Common::sound.play(open ? "P012:017" : "P012:016");
}

void P012_004::offTip() {
    if (m_pOffSwitch == nullptr || sceneJson == nullptr) return;
    m_pOffSwitch->setEnabled(true, true);
    if (KivSprite* finger = SceneHelpers::showSwitchTip(sceneJson, m_pOffSwitch)) finger->setRotation(-220);
}

void P012_004::stopOffTip() { SceneHelpers::stopSwitchTip(sceneJson, m_pOffSwitch); }

void P012_004::onOffClicked(Node*, KivTouchEvent*) {
    if (homeButton) homeButton->setEnabled(false, true);
    // Locked before the baking starts: a second tap would run makeDumpling again and end in two
    // scene changes.
    m_pOffSwitch->setEnabled(false, true);
    stopOffTip();
    HuxUtils::playParticle("particles/click.plist", m_pOffSwitch, PARTICLE_Z);
    HuxUtils::replaceSpritePic(m_pOffSwitch, SWITCH_ON_PICTURE);
    if (m_pPlate) HuxUtils::playParticle("particles/smoke.plist", m_pPlate, PARTICLE_Z);
    makeDumpling();
    Common::sound.play("P011:023");
    Common::sound.play("P012:011");
}

// Each raw dumpling gets a copy on the plate, one z-order higher, with the baked picture and
// opacity 0. Fading the copy in over the raw one makes the change gradual. A missing sprite skips
// just that dumpling.
void P012_004::makeDumpling() {
    for (int i = 1; i <= DUMPLINGS && m_pPlate != nullptr; ++i) {
        const std::string name = KivUtils::stringAddInt("jiaozi", i, 3);
        KivSprite* raw = layoutSprite(name.c_str());
        if (raw == nullptr) continue;
        auto* copy = dynamic_cast<KivSprite*>(raw->cloneToNode(m_pPlate, raw->getLocalZOrder() + 1, false, true));
        if (copy == nullptr) continue;
        HuxUtils::replaceSpritePic(copy, BAKED_PICTURE);
        copy->setOpacity(0);
        copy->runAction(FadeIn::create(BAKE_SECONDS));
    }
    auto done = CallFunc::create([this]() {
        Common::sound.stop("P012:011");
        gameOver();
    });
    // done has to run in either case, or the scene would not go on. Both ways call it after 4 +
    // 0.3 = 4.3 s; without the change sprite the scene itself carries the wait.
    if (m_pChange != nullptr)
        m_pChange->runAction(
            Sequence::create(FadeTo::create(BAKE_SECONDS, 255), DelayTime::create(0.3f), done, nullptr));
    else
        runAction(Sequence::create(DelayTime::create(BAKE_SECONDS + 0.3f), done, nullptr));
}

// Two sequences run side by side on the scene: the door opens at 0.5 s, the smoke comes at 1.0 s
// and the next scene at 1.0 + 2.5 = 3.5 s.
void P012_004::gameOver() {
    Common::sound.play("P009:016");
    runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this]() { doorIsOpen(true); }), nullptr));
    auto smoke = CallFunc::create([this]() {
        if (sceneJson == nullptr) return;
        const Vec2 at = sceneJson->convertToNodeSpace(worldOf(m_pDoorClosed));
        for (const char* file : {"particles/smoke.plist", "particles/magic003.plist"})
            if (ParticleSystem* p = HuxUtils::playParticle(file, sceneJson, PARTICLE_Z)) p->setPosition(at);
        Common::sound.play("P012:019");
    });
    runAction(Sequence::create(DelayTime::create(1.0f), smoke, DelayTime::create(2.5f),
                               CallFunc::create([]() { Loading::gotoScene(GAME_P012_006, nullptr); }), nullptr));
}
