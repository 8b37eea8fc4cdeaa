/*
 * Plays the spoon stage of the pumpkin room and hands over to cutting. After the talk the tools
 * fly in, and the spoon becomes draggable once it has landed. Each move is routed by
 * m_iSpoonState: 0 is an empty spoon looking for the pumpkin, 1 a full one looking for the dish, 2
 * the finished stage. m_iScoopCount starts at 1 and rises when flesh is taken, so it runs one
 * ahead of the scoops made. The third delivery calls startCutting(). A tagged action on the scene
 * delays the finger hint, so a touch can cancel it.
 */
#include "scenes/P012.h"

#include "app/Common.h"
#include "app/GameNumber.h"
#include "app/PLoader.h"
#include "engine/2d/MotionStreak.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/GLESDebugDraw.h"
#include "framework/nodes/KivLayer.h"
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

const SceneLog logMissing("P012");

Node* createScene(void* userData) { return P012::createSceneNode(userData); }

PLoader s_loader(GAME_P012, &createScene, &P012::asyncLoadSceneResource);

// Gives the origin for a null node. Otherwise the parent converts, since a position is given in
// its parent's space.
Vec2 worldOf(Node* node) {
    if (!node) return Vec2::ZERO;
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

}  // namespace

P012* P012::createSceneNode(void* userData) {
    auto* scene = new P012();
    scene->userData = userData;
    scene->autorelease();
    scene->init();
    return scene;
}

void P012::asyncLoadSceneResource() {
    KivLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, nullptr);
    PBase::preloadNPCTalkingSkeletonResource(GAME_P012);
}

// Also works after an init() that stopped early, as every pointer starts null. The tools'
// references from initTools() are given back here, m_pSpoon's among them.
P012::~P012() {
    for (Node* tool : m_vecTools) tool->release();
    m_vecTools.clear();
    m_mapEntryPoints.clear();
    m_mapExitPoints.clear();
    m_vecSliceFixturesA.clear();
    m_vecSliceFixturesB.clear();
    if (m_pFingerParticle) {
        m_pFingerParticle->release();
        m_pFingerParticle = nullptr;
    }
    // The world holds a plain pointer to the drawer, so it is detached and the world deleted
    // before the drawer is.
    if (m_pWorld) m_pWorld->SetDebugDraw(nullptr);
    delete m_pWorld;
    m_pWorld = nullptr;
    delete m_pDebugDraw;
    m_pDebugDraw = nullptr;
}

// The function name is passed along only for the log entry about a missing child.
Node* P012::layoutNode(const char* function, const char* name) const {
    return SceneHelpers::layoutChild(sceneJson, logMissing, function, name);
}

KivSprite* P012::layoutSprite(const char* function, const char* name) const {
    return SceneHelpers::layoutChild<KivSprite>(sceneJson, logMissing, function, name);
}

bool P012::init() {
    const bool ok = PBase::init();
    if (!ok) return ok;
    initSceneJson(LAYOUT_FILE);
    if (sceneJson == nullptr) return false;
    initTools();
    initBox2d();
    starBar = StarBar::create(this, 1.0f);
    m_pStarProgress = StarProgressBar::create(this, DirectionLeft);
    return ok;
}

void P012::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    // Everything waits for the talk's callback, so neither the buttons nor the tools appear while
    // the character speaks.
    showNpcTalking([this]() {
        if (homeButton) showCommonButton(homeButton, 0.5f, ButtonActionFly);
        if (cameraButton) showCommonButton(cameraButton, 0.5f, ButtonActionFly);
        showGameAds();
        if (starBar) starBar->show(true, 0.5f);
        if (m_pStarProgress) m_pStarProgress->show(true, 1.0f, false);
        beginAnimation();
    });
}

void P012::onExit() { PBase::onExit(); }

void P012::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    if (starBar) starBar->setVisible(false);
    if (m_pStarProgress) m_pStarProgress->setVisible(false);
}

void P012::onSnapshotClosed() {
    PBase::onSnapshotClosed();
    if (starBar) starBar->setVisible(true);
    if (m_pStarProgress) m_pStarProgress->setVisible(true);
}

// ---- the spoon stage ----

void P012::initTools() {
    // The order of the pushes is the order of entrance. The spoon must stay last, because
    // beginAnimation() enables it only as the final tool.
    if (Node* board = layoutNode("initTools", "caiban")) {
        HuxUtils::setNodeOutScreen(board, DirectionBottom);
        board->retain();
        m_vecTools.push_back(board);
    }
    if (Node* pumpkin = layoutNode("initTools", "pumpking")) {
        HuxUtils::setNodeOutScreen(pumpkin, DirectionTop);
        pumpkin->retain();
        m_vecTools.push_back(pumpkin);
    }
    if (Node* dish = layoutNode("initTools", "dish")) {
        HuxUtils::setNodeOutScreen(dish, DirectionTop);
        for (int i = 1; i <= SCOOPS; ++i) {
            // The dish's three portions start hidden; deliverScoop() shows them one by one.
            const std::string name = KivUtils::stringAddInt("pumpking_inside_dish", i, 3);
            if (Node* portion = layoutNode("initTools", name.c_str())) portion->setVisible(false);
        }
        dish->retain();
        m_vecTools.push_back(dish);
    }
    m_pSpoon = layoutSprite("initTools", "spoon");
    if (m_pSpoon) {
        if (Node* scoop = layoutNode("initTools", "pumpking_inside_spoon")) scoop->setVisible(false);
        HuxUtils::setNodeOutScreen(m_pSpoon, DirectionRight);
        if (Node* parent = m_pSpoon->getParent()) {
            // Moves the spoon another 300 units to the right. The sum is done in world space and
            // converted back, so a scaled or shifted parent does not change the distance.
            const Vec2 world = parent->convertToWorldSpace(m_pSpoon->getPosition()) + Vec2(300.0f, 0.0f);
            m_pSpoon->setPosition(parent->convertToNodeSpace(world));
        }
        m_pSpoon->retain();
        m_vecTools.push_back(m_pSpoon);
        initSpoonEvent();
    }
}

void P012::initSpoonEvent() {
    if (!m_pSpoon) return;
    m_pSpoon->noClickMoveEffect();
    m_pSpoon->setMoveAble(true);
    // Stays off until the spoon has landed; a drag during the entrance would fight the move
    // action.
    m_pSpoon->setEnabled(false, true);
    m_pSpoon->setOnTouchAble([this](Node* node, KivTouchEvent* event) { return onSpoonTouchBegin(node, event); });
    m_pSpoon->setOnWillMoveTo([this](Node* node, KivTouchEvent* event) { return onSpoonTouchMoving(node, event); });
    m_pSpoon->setOnTouchEnded([this](Node* node, KivTouchEvent* event) { onSpoonTouchEnd(node, event); });
}

// Starts the tools half a second apart, each with a move of 0.5 s. With all four present, the
// spoon starts at 2.0 s and lands at 2.5 s, and the hint follows at 3.0 s.
void P012::beginAnimation() {
    if (m_vecTools.empty()) return;
    for (size_t i = 0; i < m_vecTools.size(); ++i) {
        Node* tool = m_vecTools[i];
        KivBase* base = KivBase::convertToKivBase(tool);
        // The tools were moved off screen in initTools(), so the landing place is the saved
        // position.
        const Vec2 target = base ? base->getSavedPosition() : tool->getPosition();
        const bool last = i + 1 == m_vecTools.size();
        tool->runAction(Sequence::create(
            DelayTime::create(static_cast<float>(i + 1) * 0.5f), CallFunc::create([]() { Common::sound.play("Common:003"); }),
            EaseBackOut::create(MoveTo::create(0.5f, target)), CallFunc::create([this, tool, last]() {
                if (!last || tool != m_pSpoon) return;
                HuxActionHelper::playSuspenAction(m_pSpoon);
                Action* tip = Sequence::create(DelayTime::create(0.5f), CallFunc::create([this]() { spoonTip(); }), nullptr);
                // The tag lets stopSpoonTip() cancel a hint that is still waiting.
                tip->setTag(SPOON_TIP_TAG);
                runAction(tip);
                m_pSpoon->setEnabled(true, true);
            }),
            nullptr));
    }
}

// Points from the spoon to its next goal: the pumpkin in state 0, otherwise the dish. Both ends
// are converted to the layout's space because the finger is played on the layout.
void P012::spoonTip() {
    if (!m_pSpoon || !sceneJson) return;
    Node* target = layoutNode("spoonTip", m_iSpoonState == 0 ? "pumpking" : "dish");
    if (!target) return;
    const Vec2 from = sceneJson->convertToNodeSpace(worldOf(m_pSpoon));
    const Vec2 to = sceneJson->convertToNodeSpace(worldOf(target));
    KivSprite* finger =
        HuxTipHelper::playFingerDragTip(sceneJson, from, to, 0.0f, static_cast<unsigned int>(-2), nullptr, 1.0f, 5.0f);
    if (finger) finger->setRotation(0.0f);
}

// Ends the hint in each phase: the waiting delay, the finger on show and the spoon's idle
// movement. The position is restored last, since a running action would move the spoon off it
// again.
void P012::stopSpoonTip() {
    if (!m_pSpoon) return;
    stopActionByTag(SPOON_TIP_TAG);
    if (sceneJson) HuxTipHelper::stopFingerDragTip(sceneJson);
    m_pSpoon->stopActionByTag(HuxActionHelper::TAG_SUSPEN);
    m_pSpoon->restoreSavedPosition(0.0f);
}

bool P012::onSpoonTouchBegin(Node* node, KivTouchEvent* event) {
    // Must come before liftToTouch(), as it puts the spoon back at its saved position and would
    // undo the lift.
    stopSpoonTip();
    if (!node || !event) return true;
    if (sceneJson && !sceneJson->getChildren().empty())
        node->setLocalZOrder(sceneJson->getChildren().back()->getLocalZOrder() + 1);
    SceneHelpers::liftToTouch(node, event);
    return true;
}

// The state is read once per move, so a move that fills the spoon cannot also empty it. In state 2
// nothing happens.
bool P012::onSpoonTouchMoving(Node* node, KivTouchEvent* event) {
    if (m_iSpoonState == 0)
        onSpoonInDumpling(node, event);
    else if (m_iSpoonState == 1)
        onSpoonInDish(node, event);
    return true;
}

// Tests the spoon's touch point, not the spoon's own position, against the pumpkin's rectangle.
// The state changes at once, so further moves over the pumpkin take no second scoop.
void P012::onSpoonInDumpling(Node*, KivTouchEvent*) {
    KivSprite* pumpkin = sceneJson ? sceneJson->getSubSprite("pumpking") : nullptr;
    Node* point = layoutNode("onSpoonInDumpling", "spoon_touch_layer");
    if (!pumpkin || !point || !m_pSpoon) {
        if (!pumpkin) logMissing("onSpoonInDumpling", "pumpking");
        return;
    }
    if (!pumpkin->getContentRectInWorld().containsPoint(worldOf(point))) return;
    // The two turns cancel out, +15 and -15 degrees, so the spoon ends at the angle it started
    // from.
    m_pSpoon->runAction(Sequence::create(RotateBy::create(0.3f, 15.0f), RotateBy::create(0.3f, -15.0f), nullptr));
    m_iSpoonState = 1;
    m_iScoopCount += 1;
    if (Node* scoop = layoutNode("onSpoonInDumpling", "pumpking_inside_spoon")) {
        // The fade of the scoop before left the opacity at 0, so showing the node alone would not
        // be enough.
        scoop->setOpacity(255);
        scoop->setVisible(true);
    }
    Common::sound.play("P012:006");
    if (KivSprite* inside = layoutSprite("onSpoonInDumpling", "pumpking_inside")) {
        const std::string picture = KivUtils::createFileName(INSIDE_PICTURE, m_iScoopCount, 3, ".png");
        HuxUtils::replaceSpritePic(inside, picture.c_str());
        // The count is 2, 3 and 4 after the three scoops; at 4 the flesh in the pumpkin is used up
        // and hidden.
        if (m_iScoopCount == SCOOPS + 1) inside->setVisible(false);
    }
}

// Delivers when the touch point is within 90 units of the dish's position, 90 included. The scoop
// fades for half a second and only then does deliverScoop() run.
void P012::onSpoonInDish(Node*, KivTouchEvent*) {
    Node* dish = layoutNode("onSpoonInDish", "dish");
    Node* point = layoutNode("onSpoonInDish", "spoon_touch_layer");
    Node* scoop = layoutNode("onSpoonInDish", "pumpking_inside_spoon");
    if (!dish || !point || !scoop) return;
    if (worldOf(dish).distance(worldOf(point)) > DISH_REACH) return;
    // The state stays 1 during the fade, so more moves arrive here. Without this test each would
    // start another fade and deliver the same scoop again.
    if (scoop->getActionByTag(SCOOP_FADE_TAG)) return;
    Action* fade = Sequence::create(FadeOut::create(0.5f), CallFunc::create([this]() { deliverScoop(); }), nullptr);
    fade->setTag(SCOOP_FADE_TAG);
    scoop->runAction(fade);
}

void P012::deliverScoop() {
    // The count is one ahead, so 2 shows portion 1 and 4 shows portion 3.
    const std::string name = KivUtils::stringAddInt("pumpking_inside_dish", m_iScoopCount - 1, 3);
    if (Node* portion = layoutNode("deliverScoop", name.c_str())) {
        portion->setVisible(true);
        HuxUtils::playParticle(MAGIC_PARTICLE, portion, HuxUtils::ORDER_PARTICLE_Z);
    }
    Common::sound.play("P012:007");
    // Below 4 the spoon is empty again and may return to the pumpkin.
    if (m_iScoopCount != SCOOPS + 1) {
        m_iSpoonState = 0;
        return;
    }
    // Set before the touch is cancelled, so that a return callback still to come finds state 2 and
    // starts no new hint.
    m_iSpoonState = 2;
    if (m_pSpoon) {
        m_pSpoon->setEnabled(false, true);
        m_pSpoon->cancelThisTouch(nullptr);
        if (Node* parent = m_pSpoon->getParent()) {
            // The goal is 300 units past the visible right edge, converted to the parent's space;
            // the spoon keeps its height.
            const float x =
                parent->convertToNodeSpace(Vec2(visibleOrigin.x + visibleSize.width + 300.0f, 0.0f)).x;
            m_pSpoon->runAction(EaseBackIn::create(MoveTo::create(0.5f, Vec2(x, m_pSpoon->getPositionY()))));
        }
    }
    if (Node* dish = layoutNode("deliverScoop", "dish"))
        HuxActionHelper::playEaseMoveOutScreenAction(dish, DirectionRight, 0.5f, nullptr, false);
    // One second leaves time for the spoon's half-second exit before the cutting begins.
    HuxUtils::delayExecuteWithNode(this, 1.0f, CallFunc::create([this]() { startCutting(); }));
}

// Letting go returns the spoon but keeps its state: a full spoon stays full, and the next hint
// points to the dish.
void P012::onSpoonTouchEnd(Node* node, KivTouchEvent*) {
    if (!node) return;
    HuxActionHelper::restoreNodeToSavedProperty(node, 0.5f, [this]() {
        // Checked when the return ends, not when it starts, because a fade begun earlier can
        // deliver the last scoop in between.
        if (m_iSpoonState == 2 || !m_pSpoon) return;
        HuxActionHelper::playSuspenAction(m_pSpoon);
        Action* tip = Sequence::create(DelayTime::create(0.5f), CallFunc::create([this]() { spoonTip(); }), nullptr);
        tip->setTag(SPOON_TIP_TAG);
        runAction(tip);
    });
}
