/*
 * Runs folding and pressing as two stages over m_vecDumplings, a list of retained wrappers that
 * each carry their state as a user tag. After the fillings have fallen in, a click on a wrapper
 * brings up the hands, and a drag on their touch layer folds it. handsAnimation and
 * dumplingAnimation work as a pair and read the layer's tag to tell these two steps apart. When no
 * wrapper is untouched the fork arrives, and dragging it over folded dumplings presses them one at
 * a time until gameOver leads on to the next scene.
 */
#include "scenes/P012_003.h"

#include <string>

#include "app/Common.h"
#include "app/GameNumber.h"
#include "app/Loading.h"
#include "app/PLoader.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/skeleton/Animation.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivButton.h"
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

const SceneLog logMissing("P012_003");

Node* createScene(void* userData) { return P012_003::createSceneNode(userData); }

// PLoader receives the factory and the preload function when this static object is constructed, so
// both have to work without a scene instance.
PLoader s_loader(GAME_P012_003, &createScene, &P012_003::asyncLoadSceneResource);

// World space is the common ground for nodes with different parents; callers convert the result
// into the space they need. A null node gives (0, 0), and a node without a parent gives its own
// position unchanged.
Vec2 worldOf(Node* node) {
    if (node == nullptr) return Vec2::ZERO;
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// A null skeleton or a missing clip counts as 0 seconds, so the sequences built on it still run,
// just without that wait. Only the missing clip is logged here.
float durationOf(KivSkeletonAnimation* skeleton, const char* name) {
    if (skeleton == nullptr) return 0;
    if (auto* animation = skeleton->getAnimation(name)) return animation->getDuration();
    logMissing("durationOf", name);
    return 0;
}

CallFunc* playSound(const char* key) {
    // Only the pointer is captured, so the text must live until the action runs, as the literals
    // passed here do.
    return CallFunc::create([key]() { Common::sound.play(key); });
}

}  // namespace

P012_003* P012_003::createSceneNode(void* userData) {
    auto* scene = new P012_003();
    scene->userData = userData;
    scene->autorelease();
    scene->init();
    return scene;
}

void P012_003::asyncLoadSceneResource() {
    KivLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, nullptr);
}

P012_003::~P012_003() {
    // Pairs with the retain in initFoods; wrappers stay in the list for the whole life of the
    // scene, even after they are pressed.
    for (Ref* wrapper : m_vecDumplings) wrapper->release();
    m_vecDumplings.clear();
}

int P012_003::stateOf(Node* wrapper) {
    auto* base = KivBase::convertToKivBase(wrapper);
    // The cast cuts off the fraction, so 0.1 is added to absorb a value stored slightly low: 1.95
    // becomes 2.05 and reads as 2. A null node, or one that is no KivBase, reads as untouched.
    return base ? static_cast<int>(base->getUserTag() + 0.1f) : STATE_UNTOUCHED;
}

// Returns positions in list order, not nodes: pickIn draws one of them, and the two finished tests
// only ask whether there are none.
std::vector<size_t> P012_003::indicesInState(const std::vector<Ref*>& wrappers, int state) {
    std::vector<size_t> out;
    for (size_t i = 0; i < wrappers.size(); ++i)
        if (stateOf(dynamic_cast<Node*>(wrappers[i])) == state) out.push_back(i);
    return out;
}

KivSprite* P012_003::wrapperAt(size_t index) const {
    // An index past the end gives null, as does an entry of another type, so loops can test one
    // pointer for both.
    return index < m_vecDumplings.size() ? dynamic_cast<KivSprite*>(m_vecDumplings[index]) : nullptr;
}

Node* P012_003::layoutNode(const char* name) const {
    return SceneHelpers::layoutChild(sceneJson, logMissing, "layoutNode", name);
}

bool P012_003::init() {
    if (!PBase::init()) return false;
    initSceneJson(LAYOUT_FILE);
    if (sceneJson == nullptr) return false;
    initHands();
    initFoods();
    starBar = StarBar::create(this, 1.0f);
    m_pStarProgressBar = StarProgressBar::create(this, DirectionLeft);
    if (m_pStarProgressBar) m_pStarProgressBar->lightToStar(1, false, false);
    return true;
}

void P012_003::poseHands() {
    if (m_pHands == nullptr) return;
    // Going back to the setup pose clears what the last clip left behind. update(0) then applies
    // the first frame of aniEnter without letting time pass; clearing the track before it would
    // leave the pose unapplied.
    m_pHands->setToSetupPose();
    m_pHands->playAnimation("aniEnter", false, 1);
    m_pHands->update(0);
    m_pHands->clearTrack(1);
}

void P012_003::initHands() {
    m_pHands = dynamic_cast<KivSkeletonAnimation*>(layoutNode("hands"));
    if (m_pHands != nullptr) {
        m_pHands->setScale(1.1f);
        m_pHands->setVisible(false);
        m_pHands->playAnimation("aniEnter", false, 1);
        m_pHands->update(0);
        m_pHands->clearTrack(1);
    }
    m_pHandTouchLayer = dynamic_cast<KivLayer*>(layoutNode("handtouchlayer"));
    if (m_pHandTouchLayer == nullptr) return;
    // The layer's tag is the switch between the two steps: idle means the next call brings the
    // hands in, folding means it makes them work. The layer itself stays disabled until the hands
    // have arrived.
    m_pHandTouchLayer->setTag(HANDS_IDLE);
    m_pHandTouchLayer->setEnabled(false, true);
    m_pHandTouchLayer->noClickMoveEffect();
    m_pHandTouchLayer->setMoveAble(true);
    m_pHandTouchLayer->setOnTouchAble([this](Node*, KivTouchEvent*) {
        if (sceneJson) HuxTipHelper::stopFingerDragTip(sceneJson);
        return true;
    });
    m_pHandTouchLayer->setOnWillMoveTo([this](Node*, KivTouchEvent* event) {
        const float w = m_pHandTouchLayer->getContentScaleSize().width;
        // The drag limits follow the layer's width: a width of 300 passes 30, 300 and 150.
        if (event != nullptr && event->isDragOutUpDown(30, w, w / 2)) {
            // The layer is disabled and the touch cancelled first, so one drag starts one fold.
            // The tag has to change before handsAnimation runs, or that call would bring the hands
            // in again.
            m_pHandTouchLayer->setEnabled(false, true);
            m_pHandTouchLayer->cancelThisTouch(event->touch);
            m_pHandTouchLayer->setTag(HANDS_FOLDING);
            handsAnimation();
        }
        return false;
    });
    m_pHandTouchLayer->setOnTouchEnded([this](Node*, KivTouchEvent*) {
        if (sceneJson) HuxTipHelper::stopFingerDragTip(sceneJson);
        startHandDragTip(5.0f);
    });
}

void P012_003::initFoods() {
    for (int i = 1; i <= DUMPLINGS; ++i) {
        const std::string pi = KivUtils::stringAddInt("pi", i, 3);
        if (auto* wrapper = dynamic_cast<KivSprite*>(layoutNode(pi.c_str()))) {
            wrapper->setTag(i);
            wrapper->setUserTag(STATE_UNTOUCHED);
            // The list keeps plain pointers across the whole scene, so it takes its own reference
            // to each wrapper.
            wrapper->retain();
            m_vecDumplings.push_back(wrapper);
        }
        const std::string tuotuo = KivUtils::stringAddInt("tuotuo", i, 3);
        if (Node* filling = layoutNode(tuotuo.c_str())) HuxUtils::setNodeOutScreen(filling, DirectionTop);
    }
    m_pFork = dynamic_cast<KivSprite*>(layoutNode("chazi"));
    if (m_pFork != nullptr && m_pFork->getParent() != nullptr) {
        // The fork is parked 100 units beyond the right edge of the visible area: an origin of 0
        // and a width of 1280 give world x 1380. Only x changes, so it later comes in along its
        // layout height.
        const Vec2 right = m_pFork->getParent()->convertToNodeSpace(Vec2(visibleOrigin.x + visibleSize.width + 100, 0));
        m_pFork->setPositionX(right.x);
    }
    initForkEvent();
}

void P012_003::initForkEvent() {
    if (m_pFork == nullptr) return;
    m_pFork->noClickMoveEffect();
    m_pFork->setMoveAble(true);
    // The handlers are attached now, but the fork takes no touches until forkFloatsAgain enables
    // it.
    m_pFork->setEnabled(false, true);
    m_pFork->setOnTouchAble([this](Node* node, KivTouchEvent* event) { return onForkTouchBegin(node, event); });
    m_pFork->setOnWillMoveTo([this](Node* node, KivTouchEvent* event) { return onForkTouchMoving(node, event); });
    m_pFork->setOnTouchEnded([this](Node* node, KivTouchEvent* event) { onForkTouchEnd(node, event); });
}

void P012_003::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    showPlayInterface(m_pStarProgressBar);
    beginAnimation();
}

void P012_003::onExit() { PBase::onExit(); }

void P012_003::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    if (starBar) starBar->setVisible(false);
    if (m_pStarProgressBar) m_pStarProgressBar->setVisible(false);
}

void P012_003::onSnapshotClosed() {
    PBase::onSnapshotClosed();
    if (starBar) starBar->setVisible(true);
    if (m_pStarProgressBar) m_pStarProgressBar->setVisible(true);
}

void P012_003::beginAnimation() {
    for (int i = 1; i <= DUMPLINGS; ++i) {
        const std::string tuotuo = KivUtils::stringAddInt("tuotuo", i, 3);
        Node* filling = sceneJson ? sceneJson->getSubNode(tuotuo.c_str()) : nullptr;
        // Fillings count from 1 and the list from 0, so filling 1 belongs to index 0.
        KivSprite* wrapper = wrapperAt(static_cast<size_t>(i - 1));
        auto* base = KivBase::convertToKivBase(filling);
        if (filling == nullptr || base == nullptr) continue;
        // The delays grow by 0.3 seconds a filling, 0.3, 0.6, 0.9 and so on, and the falling sound
        // below uses the same value to keep time with each one.
        const float delay = static_cast<float>(i) * 0.3f;
        HuxActionHelper::playFallFromSkyAction(filling, base->getSavedPosition(), delay, [this, filling, wrapper, i]() {
            if (wrapper != nullptr) {
                // Once landed, the filling becomes a child of its wrapper and from then on moves
                // with it; order -1 puts it beneath.
                HuxUtils::reorderNodeToOtherParent(filling, wrapper, -1);
                HuxUtils::playParticle("particles/icon.plist", wrapper, PARTICLE_Z);
            }
            // Clicks are switched on by the filling with the highest number, so no wrapper can be
            // taken while others are still waiting for theirs.
            if (i == DUMPLINGS) {
                foodTip();
                initFoodsEvent();
            }
        });
        HuxUtils::delayExecuteWithNode(this, delay, playSound("P012:012"));
    }
}

void P012_003::initFoodsEvent() {
    for (size_t i = 0; i < m_vecDumplings.size(); ++i) {
        KivSprite* wrapper = wrapperAt(i);
        if (wrapper == nullptr) continue;
        wrapper->setClickAble(true);
        wrapper->setOnClick([this](Node* node, KivTouchEvent* event) { onClickDumpling(node, event); });
    }
}

KivSprite* P012_003::pickIn(int state) {
    const std::vector<size_t> eligible = indicesInState(m_vecDumplings, state);
    if (eligible.empty()) return nullptr;
    // The draw picks a place among the eligible indices, not in the whole list. With indices 0, 2
    // and 3 eligible, a draw of 1 gives the wrapper at 2. The empty case has to return first, as
    // there is nothing to draw from.
    return wrapperAt(eligible[static_cast<size_t>(KivUtils::randomInt(static_cast<int>(eligible.size())))]);
}

KivSprite* P012_003::randomDumpling(KivSprite* preferred) {
    // A preferred wrapper is used only while it is still in the wanted state. The callers here
    // pass null, so both this method and randForkDumpling give a random choice.
    if (preferred != nullptr && stateOf(preferred) == STATE_UNTOUCHED) return preferred;
    return pickIn(STATE_UNTOUCHED);
}

KivSprite* P012_003::randForkDumpling(KivSprite* preferred) {
    if (preferred != nullptr && stateOf(preferred) == STATE_FOLDED) return preferred;
    return pickIn(STATE_FOLDED);
}

void P012_003::foodTip() {
    KivSprite* wrapper = randomDumpling(nullptr);
    if (wrapper == nullptr || sceneJson == nullptr) return;
    HuxActionHelper::playBounceAction(wrapper, 1, true);
    HuxTipHelper::playFingerTouchTip(sceneJson, sceneJson->convertToNodeSpace(worldOf(wrapper)), 5.0f);
}

void P012_003::stopFoodTip() {
    if (sceneJson) HuxTipHelper::stopFingerTouchTip(sceneJson);
    for (size_t i = 0; i < m_vecDumplings.size(); ++i) {
        KivSprite* wrapper = wrapperAt(i);
        if (wrapper == nullptr) continue;
        // The hinted wrapper is not remembered, so the bounce is stopped on all of them. A bounce
        // cut off halfway leaves an odd size, which the saved scale puts right.
        wrapper->stopActionByTag(HuxActionHelper::TAG_BOUNCE);
        wrapper->restoreSavedScale(0);
    }
    stopActionByTag(FOOD_TIP_TAG);
}

void P012_003::setFoodEnable(bool enabled) {
    for (size_t i = 0; i < m_vecDumplings.size(); ++i) {
        KivSprite* wrapper = wrapperAt(i);
        if (wrapper == nullptr) continue;
        wrapper->setEnabled(enabled, true);
        // Enabling is selective: wrappers already taken are switched off again, so only untouched
        // ones accept a click.
        if (enabled && stateOf(wrapper) != STATE_UNTOUCHED) wrapper->setEnabled(false, true);
    }
}

// A wrapper counts as folded from the moment it is clicked, so this turns true before the last
// fold is shown. dumplingAnimation asks only at the end of its sequence for that reason.
bool P012_003::dumplingIsAllHandFinish() { return indicesInState(m_vecDumplings, STATE_UNTOUCHED).empty(); }

// Untouched wrappers do not count against this test; it fits because the fork is enabled only
// after none are left.
bool P012_003::dumplingIsAllForkFinish() { return indicesInState(m_vecDumplings, STATE_FOLDED).empty(); }

void P012_003::onClickDumpling(Node* node, KivTouchEvent*) {
    // A tap that comes too soon after the last accepted one is dropped before any state changes.
    if (!HuxUtils::canClick(CLICK_KEY, CLICK_INTERVAL_MS)) return;
    stopFoodTip();
    setFoodEnable(false);
    // Both calls must see the same idle tag: the first shows the hands, the second fades out the
    // clicked wrapper and remembers it. Neither changes the tag on this path.
    handsAnimation();
    dumplingAnimation(node);
}

void P012_003::startHandDragTip(float delay) {
    if (m_pHandTouchLayer == nullptr || sceneJson == nullptr) return;
    const float h = m_pHandTouchLayer->getContentScaleSize().height;
    const Vec2 at = worldOf(m_pHandTouchLayer);
    // The hint runs straight down the layer: a position at y 300 and a height of 200 lead from 400
    // to 200 in world space.
    const Vec2 from = sceneJson->convertToNodeSpace(at + Vec2(0, h / 2));
    const Vec2 to = sceneJson->convertToNodeSpace(at - Vec2(0, h / 2));
    HuxTipHelper::playFingerDragTip(sceneJson, from, to, delay, ENDLESS, nullptr, 1.0f, 0);
}

void P012_003::handsAnimation() {
    if (sceneJson) HuxTipHelper::stopFingerDragTip(sceneJson);
    if (m_pHands == nullptr || m_pHandTouchLayer == nullptr) return;
    m_pHands->stopAllActions();
    if (m_pHandTouchLayer->getTag() == HANDS_IDLE) {
        const float enter = durationOf(m_pHands, "aniEnter");
        // The previous fold ended with a fade-out and Hide, so opacity and visibility both have to
        // be restored before the hands can be seen again.
        m_pHands->setOpacity(255);
        m_pHands->setVisible(true);
        m_pHands->playAnimation("aniEnter", false, 0);
        Common::sound.play("P012:013");
        m_pHands->addAnimation("aniIdle", true, 0, enter);
        m_pHands->runAction(Sequence::create(DelayTime::create(enter), CallFunc::create([this]() {
                                                 // Dragging is allowed only after the entering clip
                                                 // has ended, and the drag hint starts at the same
                                                 // moment.
                                                 m_pHandTouchLayer->setEnabled(true, true);
                                                 startHandDragTip(0);
                                             }),
                                             nullptr));
        return;
    }
    const float work = durationOf(m_pHands, "aniWork");
    m_pHands->playAnimation("aniWork", false, 0);
    // The two work sounds play 0.5 and 1.8 seconds after the start. They run on the scene, so
    // actions stopped on the hands do not silence them.
    runAction(Sequence::create(DelayTime::create(0.5f), playSound("P012:014"), DelayTime::create(1.3f),
                               playSound("P012:014"), nullptr));
    auto burst = CallFunc::create([this]() {
        HuxUtils::playParticle("particles/magic002.plist", m_pHandTouchLayer, PARTICLE_Z);
        Common::sound.play("Common:057");
    });
    // The hands leave empty: the drag area waits, disabled, for the next wrapper taken.
    auto rest = CallFunc::create([this]() {
        m_pHandTouchLayer->setTag(HANDS_IDLE);
        poseHands();
    });
    // The hands are idle again after work + 1.0 seconds, while dumplingAnimation enables the
    // wrappers after work + 1.5. With a work clip of 2 seconds that is 3.0 against 3.5, so the
    // next click finds the tag already reset.
    m_pHands->runAction(Sequence::create(DelayTime::create(work), burst, DelayTime::create(0.5f),
                                         FadeOut::create(0.5f), Hide::create(), rest, nullptr));
    // On the folding path the hands start the wrapper's part themselves, since no click on a
    // wrapper is involved.
    dumplingAnimation(m_pCurrentDumpling);
}

void P012_003::dumplingAnimation(Node* node) {
    if (m_pHandTouchLayer == nullptr) return;
    if (m_pHandTouchLayer->getTag() == HANDS_IDLE) {
        auto* wrapper = dynamic_cast<KivSprite*>(node);
        if (wrapper == nullptr) return;
        // Marking the wrapper now, before the fold is made, keeps setFoodEnable from enabling it
        // again and the hints from choosing it.
        wrapper->setUserTag(STATE_FOLDED);
        wrapper->stopAllActions();
        wrapper->runAction(FadeOut::create(0.5f));
        m_pCurrentDumpling = wrapper;
        return;
    }
    // In the folding step the wrapper remembered from the click is used, and the argument plays no
    // part.
    KivSprite* dumpling = m_pCurrentDumpling;
    if (dumpling == nullptr) return;
    dumpling->stopAllActions();
    const float work = durationOf(m_pHands, "aniWork");
    auto fold = CallFunc::create([dumpling]() {
        HuxUtils::replaceSpritePic(dumpling, FOLDED_PICTURE);
        // The test is needed because front() must not be called on an empty child list.
        if (!dumpling->getChildren().empty()) dumpling->getChildren().front()->setVisible(false);
    });
    auto shine = CallFunc::create([this, dumpling]() {
        HuxUtils::playParticle("particles/magic.plist", dumpling, PARTICLE_Z);
        Common::sound.play("Common:057");
        // The flag limits the voice line to the first dumpling finished in this scene.
        if (!m_bVoicePlayed) {
            HuxUtils::playVoice("P012:025", 0, 0);
            m_bVoicePlayed = true;
        }
    });
    auto next = CallFunc::create([this]() {
        // Wrappers are enabled before the test; when all are taken this enables none, and the fork
        // comes in instead of another hint.
        setFoodEnable(true);
        if (dumplingIsAllHandFinish()) {
            forkArrives();
            return;
        }
        auto* tip = Sequence::create(DelayTime::create(5.0f), CallFunc::create([this]() { foodTip(); }), nullptr);
        // The tag lets stopFoodTip cancel the waiting hint when a wrapper is clicked within the 5
        // seconds.
        tip->setTag(FOOD_TIP_TAG);
        runAction(tip);
    });
    // The picture changes at the start, while the wrapper is still faded out, and is shown only
    // after the work clip plus one second, when the hands have gone.
    dumpling->runAction(Sequence::create(fold, DelayTime::create(work + 1.0f),
                                         Spawn::create(FadeIn::create(0.5f), shine, nullptr), next, nullptr));
}

void P012_003::forkArrives() {
    if (m_pFork == nullptr) return;
    m_pFork->runAction(Sequence::create(DelayTime::create(0.5f), playSound("Common:003"),
                                        EaseBackOut::create(MoveTo::create(0.5f, m_pFork->getSavedPosition())),
                                        CallFunc::create([this]() { forkFloatsAgain(); }), nullptr));
}

void P012_003::forkFloatsAgain() {
    m_pFork->setEnabled(true, true);
    HuxActionHelper::playSuspenAction(m_pFork);
    scheduleForkTip();
}

void P012_003::scheduleForkTip() {
    // A pending hint is cancelled first, so repeated calls leave a single one waiting.
    stopActionByTag(FORK_TIP_TAG);
    auto* tip = Sequence::create(DelayTime::create(0.5f), CallFunc::create([this]() { forkTip(); }), nullptr);
    tip->setTag(FORK_TIP_TAG);
    runAction(tip);
}

void P012_003::forkTip() {
    KivSprite* dumpling = randForkDumpling(nullptr);
    if (dumpling == nullptr || m_pFork == nullptr || sceneJson == nullptr) return;
    const Vec2 from = sceneJson->convertToNodeSpace(worldOf(m_pFork));
    const Vec2 to = sceneJson->convertToNodeSpace(worldOf(dumpling));
    if (KivSprite* finger = HuxTipHelper::playFingerDragTip(sceneJson, from, to, 0, ENDLESS, nullptr, 1.0f, 5.0f))
        finger->setRotation(0);
}

void P012_003::stopForkTip() {
    stopActionByTag(FORK_TIP_TAG);
    if (sceneJson) HuxTipHelper::stopFingerDragTip(sceneJson);
    if (m_pFork == nullptr) return;
    m_pFork->stopActionByTag(HuxActionHelper::TAG_SUSPEN);
    // The hovering action can be stopped at any point of its swing, so the fork is put back on its
    // saved position and no offset builds up.
    m_pFork->setPosition(m_pFork->getSavedPosition());
}

bool P012_003::onForkTouchBegin(Node*, KivTouchEvent* event) {
    stopForkTip();
    if (sceneJson != nullptr && !sceneJson->getChildren().empty()) {
        // Sorting puts the child with the highest order last, and the fork goes one above it: 12
        // gives 13. If the fork is already last, its own order rises by one at each touch.
        sceneJson->sortAllChildren();
        m_pFork->setLocalZOrder(sceneJson->getChildren().back()->getLocalZOrder() + 1);
    }
    m_pFork->stopAllActions();
    if (event != nullptr) m_pFork->runAction(Spawn::create(MoveTo::create(0.15f, event->point), playSound("Common:005"), nullptr));
    return true;
}

bool P012_003::onForkTouchMoving(Node*, KivTouchEvent* event) {
    Node* tines = sceneJson ? sceneJson->getSubNode("forktouchlayer") : nullptr;
    if (tines == nullptr) return true;
    // The test uses the position of the layer named forktouchlayer and not the finger, so that
    // point on the fork has to be over the dumpling.
    const Vec2 point = worldOf(tines);
    for (size_t i = 0; i < m_vecDumplings.size(); ++i) {
        KivSprite* dumpling = wrapperAt(i);
        if (dumpling == nullptr || stateOf(dumpling) != STATE_FOLDED) continue;
        if (!dumpling->getContentRectInWorld().containsPoint(point)) continue;
        pressDumpling(dumpling, event);
        // One press at a time: where dumplings overlap, the first folded one in the list is taken.
        break;
    }
    return true;
}

void P012_003::pressDumpling(KivSprite* dumpling, KivTouchEvent* event) {
    // The state changes before the fork moves, so the same dumpling cannot be pressed again and
    // the final test already counts it.
    dumpling->setUserTag(STATE_PRESSED);
    m_pFork->setEnabled(false, true);
    m_pFork->cancelThisTouch(event ? event->touch : nullptr);
    // Ends any movement still running on the fork, such as the short move to the finger, which
    // would otherwise pull against the press.
    m_pFork->stopAllActions();
    Node* parent = m_pFork->getParent();
    // The fork first goes 170 units above the dumpling in world space and is then lowered by 34 in
    // its parent's space. Where both share one scale it stops 136 above: a dumpling at y 300 gives
    // 470, then 436.
    const Vec2 above = parent ? parent->convertToNodeSpace(worldOf(dumpling) + Vec2(0, 170)) : worldOf(dumpling);
    auto press = CallFunc::create([this, dumpling]() {
        HuxUtils::replaceSpritePic(dumpling, PRESSED_PICTURE);
        if (sceneJson != nullptr)
            if (ParticleSystem* p = HuxUtils::playParticle("particles/deco003.plist", sceneJson, PARTICLE_Z))
                p->setPosition(sceneJson->convertToNodeSpace(worldOf(dumpling)));
        Common::sound.play("P012:015");
        // The fork stays disabled until it is back in place; only then is it decided whether it
        // floats on for the next dumpling or the game ends.
        HuxActionHelper::restoreNodeToSavedProperty(m_pFork, 0.5f, [this]() {
            if (dumplingIsAllForkFinish()) gameOver();
            else forkFloatsAgain();
        });
    });
    m_pFork->runAction(Sequence::create(Spawn::create(MoveTo::create(0.5f, above), RotateTo::create(0.5f, 0), nullptr),
                                        MoveBy::create(0.5f, Vec2(0, -34)), press, nullptr));
}

void P012_003::onForkTouchEnd(Node*, KivTouchEvent*) {
    // A release without a press leaves the fork enabled, so after the way back only the hovering
    // and the hint have to be started again.
    HuxActionHelper::restoreNodeToSavedProperty(m_pFork, 0.5f, [this]() {
        HuxActionHelper::playSuspenAction(m_pFork);
        scheduleForkTip();
    });
}

void P012_003::gameOver() {
    if (m_pStarProgressBar) m_pStarProgressBar->lightStar(false, true);
    Common::sound.play("Common:100");
    if (m_pFork != nullptr) {
        HuxActionHelper::playEaseMoveOutScreenAction(m_pFork, DirectionRight, 0, nullptr, false);
        if (Node* parent = m_pFork->getParent()) {
            const float x = parent->convertToNodeSpace(Vec2(visibleOrigin.x + visibleSize.width + 100, 0)).x;
            m_pFork->runAction(EaseBackIn::create(MoveTo::create(0.5f, Vec2(x, m_pFork->getPositionY()))));
        }
    }
    // The change of scene waits one second, which leaves room for the fork's exit of 0.5 seconds.
    HuxUtils::delayExecuteWithNode(this, 1.0f, CallFunc::create([]() { Loading::gotoScene(GAME_P012_004, nullptr); }));
}
