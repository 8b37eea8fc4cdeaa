/*
 * Runs a timed round on a physics world, opened by a spotlight that waits for one tap. Control
 * passes along a chain of callbacks: the talk ends, the monster slides in, a dark veil with a hole
 * shows it, and a tap on it starts the round. From then on the per-frame update drives the clock,
 * the world and the spawning, and hands over to the time-up screen when the shown seconds reach
 * zero. The score is kept only as the text of its label, and a set time label tells the snapshot
 * code that a round has begun.
 */
#include "scenes/P007.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/Common.h"
#include "app/DataManager.h"
#include "app/PLoader.h"
#include "engine/2d/Label.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/RenderTexture.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/math/BlendFunc.h"
#include "engine/renderer/Renderer.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/SceneLog.h"
#include "toolkit/StarProgressBar.h"

using namespace engine;

namespace {

const SceneLog logMissing("P007");

Node* createScene(void* userData) { return P007::createSceneNode(userData); }

PLoader s_loader(GAME_P007, &createScene, &P007::asyncLoadSceneResource);

// Design size of the screen: the spotlight veil covers it.
constexpr int kVeilWidth = 1363;
constexpr int kVeilHeight = 768;

}  // namespace

// Static, so it outlives a single scene: once timeUp has cleared it, building a new scene here
// does not set it again.
bool P007::s_bGiveRewards = true;

P007* P007::createSceneNode(void* userData) {
    auto* scene = new P007();
    // Set before init, so that the data is already there while the scene builds itself.
    scene->userData = userData;
    scene->autorelease();
    scene->init();
    return scene;
}

void P007::asyncLoadSceneResource() {
    KivLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, nullptr);
    PBase::preloadNPCTalkingSkeletonResource(GAME_P007);
}

// The thresholds are tested from the top down, so the first match is the highest: 19 gives one
// star, 20 gives two.
int P007::starsForScore(int score) {
    if (score >= 60) return 3;
    if (score >= 20) return 2;
    if (score >= 5) return 1;
    return 0;
}

// The added 0.1 shifts the cut: 10.95 shows 11, and 0.85 already shows 0, which ends the round in
// update. Negative rests are held at 0.
int P007::shownSeconds(float timeLeft) { return std::max(0, static_cast<int>(timeLeft + 0.1f)); }

P007::~P007() {
    // The world destroys its bodies; nodes only point at them.
    m_vecBodies.clear();
    m_vecBodiesToDestroy.clear();
    delete m_pWorld;
    m_pWorld = nullptr;
}

Node* P007::layoutNode(const char* name) const {
    return SceneHelpers::layoutChild(sceneJson, logMissing, "layoutNode", name);
}

bool P007::init() {
    const bool ok = PBase::init();
    if (!ok) return ok;
    initSceneJson(LAYOUT_FILE);
    if (sceneJson == nullptr) return false;
    if (Node* circle = layoutNode("circle")) circle->setVisible(false);
    if (Node* finger = layoutNode("fingeranimation")) finger->setVisible(false);
    // These start beyond the top edge; showGameplayTip and startGame later slide them to their
    // saved positions.
    for (const char* name : {"model001", "score", "time"})
        if (Node* node = layoutNode(name)) HuxUtils::setNodeOutScreen(node, DirectionTop);
    initBox2dWorld();
    return ok;
}

void P007::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    showNpcTalking([this]() {
        // Far above the 768 high design area, so the button is out of view.
        if (backButton) backButton->setPositionY(2000.0f);
        if (homeButton) showCommonButton(homeButton, 0.5f, ButtonActionFly);
        if (cameraButton) showCommonButton(cameraButton, 0.5f, ButtonActionFly);
        if (starProgressBar) starProgressBar->show(true, 1.0f, false);
        showGameplayTip();
        HuxUtils::playVoice("P007:014", 0, 0);
    });
}

void P007::onExit() { PBase::onExit(); }

// The monster stays disabled while it slides in and gets its taps only from showMonsterMask, so
// the round cannot start before the spotlight is up.
void P007::showGameplayTip() {
    KivSkeletonAnimation* monster = sceneJson ? sceneJson->getSubSkeleton("model001") : nullptr;
    if (!monster) {
        logMissing("showGameplayTip", "model001");
        return;
    }
    monster->noClickMoveEffect();
    monster->setOnClick([this](Node* node, KivTouchEvent* event) { tutorialMonsterClicked(node, event); });
    monster->setEnabled(false, true);
    monster->runAction(Sequence::create(DelayTime::create(1.0f), MoveTo::create(0.8f, monster->getSavedPosition()),
                                        CallFunc::create([this, monster]() { showMonsterMask(monster); }), nullptr));
}

// Draws a half-transparent black veil one layer below the monster and erases a hole with the
// circle. Where the circle is opaque the veil's alpha goes from 0.5 to 0; where its alpha is 0.5,
// 0.25 remains.
void P007::showMonsterMask(Node* node) {
    if (!node || !node->getParent()) return;
    RenderTexture* veil = RenderTexture::create(kVeilWidth, kVeilHeight);
    Sprite* circle = sceneJson ? sceneJson->getSubSprite("circle") : nullptr;
    if (!circle) logMissing("showMonsterMask", "circle");
    if (veil) {
        veil->setPosition(Vec2(kVeilWidth * 0.5f, kVeilHeight * 0.5f));
        node->getParent()->addChild(veil, node->getLocalZOrder() - 1);
        // The circle clears what it covers: destination × (1 − source alpha).
        if (circle) {
            circle->setBlendFunc(BlendFunc{BlendFunc::ZERO, BlendFunc::ONE_MINUS_SRC_ALPHA});
            // init hid the circle, and an invisible node draws nothing when visited.
            circle->setVisible(true);
        }
        veil->beginWithClear(0.0f, 0.0f, 0.0f, 0.5f);
        if (circle) circle->visit();
        veil->end();
        // Rendered before the circle is hidden again, so that it appears only as the hole in the
        // veil.
        if (Renderer* renderer = Director::getInstance()->getRenderer()) renderer->render();
        if (circle) circle->setVisible(false);
    } else {
        logMissing("showMonsterMask", "spotlight texture");
    }
    showGameAds();

    Node* finger = layoutNode("fingeranimation");
    KivBase* monster = KivBase::convertToKivBase(node);
    auto enable = CallFunc::create([this, monster]() {
        if (sceneJson) sceneJson->playAnimation("finger", false, true, nullptr, nullptr);
        if (monster) monster->setEnabled(true, true);
    });
    // Without a finger the monster runs the same delay itself, so it is still enabled and the
    // round can start.
    if (finger) finger->runAction(Sequence::create(DelayTime::create(0.5f), Show::create(), enable, nullptr));
    else node->runAction(Sequence::create(DelayTime::create(0.5f), enable, nullptr));
}

void P007::tutorialMonsterClicked(Node* node, KivTouchEvent*) {
    KivBase* monster = KivBase::convertToKivBase(node);
    const Vec2 place = (monster ? monster->getPositionWorld() : node->getPosition()) + Vec2(0.0f, 60.0f);
    for (const char* name : {"icon.plist", "head.plist"}) {
        // Played on the scene, not on the monster's parent, which is hidden just below.
        if (ParticleSystem* particle = HuxUtils::playParticle(name, this, HuxUtils::ORDER_PARTICLE_Z))
            particle->setPosition(convertToNodeSpace(place));
    }
    // The veil was added to this same parent, so hiding it removes monster and veil together.
    if (Node* group = node->getParent()) group->setVisible(false);
    Common::sound.play("P007:006");
    startGame();
}

void P007::startGame() {
    m_pScoreLabel = sceneJson ? sceneJson->getSubLabel("score_number") : nullptr;
    if (m_pScoreLabel) m_pScoreLabel->setString("0");
    else logMissing("startGame", "score_number");

    for (const char* name : {"score", "time"}) {
        Node* panel = layoutNode(name);
        KivBase* base = KivBase::convertToKivBase(panel);
        if (!panel || !base) continue;
        if (topButtonLayer) HuxUtils::reorderNodeToOtherParent(panel, topButtonLayer, -1);
        // The new parent may change x, so the present x is saved with the old y; the panel then
        // only slides vertically.
        base->setSavedPosition(Vec2(panel->getPositionX(), base->getSavedPosition().y));
        panel->runAction(MoveTo::create(0.3f, base->getSavedPosition()));
    }

    m_pTimeLabel = sceneJson ? sceneJson->getSubLabel("time_number") : nullptr;
    if (m_pTimeLabel) m_pTimeLabel->setString("90");
    else logMissing("startGame", "time_number");

    m_fFallInterval = FALL_INTERVAL;
    m_fTimeLeft = GAME_SECONDS;
    m_fFallTime = 0.0f;
    // Comes last: from here on update runs and counts the time down.
    scheduleUpdate();
}

// The clock goes first, so the frame that reaches zero ends the round without another world step
// or spawn.
void P007::update(float dt) {
    m_fTimeLeft -= dt;
    const int shown = shownSeconds(m_fTimeLeft);
    if (m_pTimeLabel) {
        char text[16];
        std::snprintf(text, sizeof(text), "%i", shown);
        m_pTimeLabel->setString(text);
    }
    // Many frames show the same second; the mark per second plays the sound once for each. Indexes
    // 1 to 10 are used, so the array needs at least 11 entries.
    if (shown >= 1 && shown <= 10 && m_arrCountdownPlayed[shown] == 0) {
        Common::sound.play("Common:025");
        m_arrCountdownPlayed[shown] = 1;
    }
    if (shown == 0) {
        timeUp();
        return;
    }

    stepWorld(dt);

    m_fPropEffectTime -= dt;
    m_fFallTime += dt;
    m_fPropTime -= dt;

    propEffectStep();
    spawnStep();
    syncBodiesToNodes();
}

// Reads the score back from the label, adds one and writes it with three digits: "0" becomes
// "001", "009" becomes "010". Without the label nothing is counted and no star lights.
void P007::scoreAdd1() {
    if (!m_pScoreLabel) return;
    const int score = std::atoi(m_pScoreLabel->getString().c_str()) + 1;
    char text[16];
    std::snprintf(text, sizeof(text), "%03i", score);
    m_pScoreLabel->setString(text);

    const int stars = starsForScore(score);
    // Called for each point from 5 on, not just at a threshold: scores 5 to 19 all pass 1.
    if (stars > 0 && starProgressBar) starProgressBar->lightToStar(stars, true, true);

    if (ParticleSystem* particle = HuxUtils::playParticle("icon.plist", this, HuxUtils::ORDER_PARTICLE_Z)) {
        particle->setPosition(
            convertToNodeSpace(m_pScoreLabel->convertToWorldSpaceAR(Vec2::ZERO) + Vec2(35.0f, 35.0f)));
        particle->setLocalZOrder(666);
    }
}

// Disabling the scene and stopping update keep this from running again, and onSnapshotClosed
// checks the same enabled flag.
void P007::timeUp() {
    setEnabled(false, true);
    unscheduleAllCallbacks();
    unscheduleUpdate();

    if (Sprite* picture = KivSprite::create(TIMEUP_PICTURE, true)) {
        picture->setPosition(Vec2(winSize.width * 0.5f, winSize.height * 0.5f));
        picture->setScale(0.0f);
        addChild(picture, 300);
        picture->runAction(Spawn::create(ScaleTo::create(0.5f, 1.0f), RotateBy::create(0.5f, 360.0f), nullptr));
    } else {
        logMissing("timeUp", TIMEUP_PICTURE);
    }
    Common::sound.play("Common:024");

    if (s_bGiveRewards) {
        char key[16];
        for (int i = 1; i <= 10; ++i) {
            // Builds the keys monster001 to monster010.
            std::snprintf(key, sizeof(key), "monster%03i", i);
            DataManager::setItemWaitGet(key, true);
        }
        s_bGiveRewards = false;
    }
    const int lit = starProgressBar ? starProgressBar->getLitCount() : 0;
    // At least one star is shown, even if none was lit.
    showStarDialog(std::max(lit, 1), 2.0f);
}

// Stops update, so the clock and the world stand still during the snapshot.
void P007::onSnapshotBefore() {
    unscheduleUpdate();
    PBase::onSnapshotBefore();
}

void P007::onSnapshotClosed() {
    // Resumes only a round in progress: before startGame the time label is not set, and after
    // timeUp the scene is disabled.
    if (isEnabled() && m_pTimeLabel) scheduleUpdate();
    PBase::onSnapshotClosed();
}
