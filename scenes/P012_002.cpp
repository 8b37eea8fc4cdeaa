/*
 * Runs the mixing scene as a chain of callbacks over one list, m_vecFoods, which holds a reference
 * to every node in it. The list first carries the layout nodes that slide in; the last slide
 * trades the machine, dish and board for the foods to be dragged, attaches the touch handlers and
 * starts the hint timer. A drag that reaches the mixing area picks a pour by tag, and each pour
 * ends in foodAniFinish, which drops the food from the list. Once the list is empty the machine
 * closes and the switch is enabled; its click times the stirring and the change of scene.
 */
#include "scenes/P012_002.h"

#include <algorithm>

#include "activities/FoodPouring.h"
#include "app/Common.h"
#include "app/GameNumber.h"
#include "app/Loading.h"
#include "app/PLoader.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/skeleton/Animation.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivBase.h"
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

const char* const kTag = "P012_002";
const SceneLog logMissing(kTag);

Node* createScene(void* userData) { return P012_002::createSceneNode(userData); }

// Constructing this static object hands the game number and both functions to PLoader during
// static initialisation, which is why createScene has no direct caller here.
PLoader s_loader(GAME_P012_002, &createScene, &P012_002::asyncLoadSceneResource);

CallFunc* playSound(const char* key) {
    // The lambda keeps the pointer, not a copy of the text, so key must outlive the action. String
    // literals last for the whole program and meet that.
    return CallFunc::create([key]() { Common::sound.play(key); });
}

}  // namespace

P012_002* P012_002::createSceneNode(void* userData) {
    auto* scene = new P012_002();
    scene->userData = userData;
    // The caller does not own the returned node and has to retain it or give it a parent to keep
    // it. The result of init is not passed on, so the node comes back even when the layout fails
    // to load, and later methods test sceneJson.
    scene->autorelease();
    scene->init();
    return scene;
}

void P012_002::asyncLoadSceneResource() {
    KivLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, nullptr);
}

P012_002::~P012_002() {
    // Balances the retain made when a node joined the list. Nodes that leave earlier are released
    // where they are erased, so each entry left here is owed one release.
    for (Node* food : m_vecFoods) food->release();
    m_vecFoods.clear();
}

Vec2 P012_002::pourOffsetOf(int foodTag) {
    switch (foodTag) {
        case TAG_EGG: return Vec2(0, 200);
        case TAG_MILK: return Vec2(120, 120);
        case TAG_PUMPKIN: return Vec2(0, 150);
        default: return Vec2::ZERO;
    }
}

float P012_002::durationOf(KivSkeletonAnimation* skeleton, const char* name) {
    // A null skeleton gives 0 without a log line; only a missing animation is logged. Callers use
    // the result in delays, so 0 simply removes the wait.
    if (skeleton == nullptr) return 0;
    if (auto* animation = skeleton->getAnimation(name)) return animation->getDuration();
    Log::print(LOG_ERROR, kTag, "%s: %s", "durationOf", name);
    return 0;
}

Node* P012_002::layoutNode(const char* name) const {
    return SceneHelpers::layoutChild(sceneJson, logMissing, "layoutNode", name);
}

KivSkeletonAnimation* P012_002::mixSkeleton(const char* name) const {
    auto* skeleton = dynamic_cast<KivSkeletonAnimation*>(layoutNode(name));
    return skeleton;
}

bool P012_002::init() {
    if (!PBase::init()) return false;
    // The layout has to be loaded before initFoods, which looks its nodes up in sceneJson. A
    // failed load returns before the star bars are made, so the snapshot handlers test both
    // pointers.
    initSceneJson(LAYOUT_FILE);
    if (sceneJson == nullptr) return false;
    initFoods();
    starBar = StarBar::create(this, 1.0f);
    m_pStarProgress = StarProgressBar::create(this, DirectionLeft);
    return true;
}

void P012_002::initFoods() {
    // The machine goes in first because beginAnimation brings index 0 in from the left and the
    // others from the right. Its shadow, like those of the other nodes, stays hidden until its own
    // slide has ended.
    if (Node* mix = layoutNode("mix")) {
        HuxUtils::setNodeOutScreen(mix, DirectionLeft);
        setSceneJsonNodeShadowIsVisible(mix, false);
        mix->retain();
        m_vecFoods.push_back(mix);
    }
    for (const char* name : {"eggdish", "milk", "caiban"}) {
        Node* node = layoutNode(name);
        if (node == nullptr) continue;
        HuxUtils::setNodeOutScreen(node, DirectionRight);
        setSceneJsonNodeShadowIsVisible(node, false);
        // The list stores plain pointers, so every push is paired with a retain and every erase
        // needs the matching release.
        node->retain();
        m_vecFoods.push_back(node);
    }
    m_pMixArea = dynamic_cast<KivLayer*>(layoutNode("mixtouchlayer"));
}

void P012_002::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    showPlayInterface(m_pStarProgress);
    beginAnimation();
}

void P012_002::onExit() { PBase::onExit(); }

void P012_002::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    if (starBar) starBar->setVisible(false);
    if (m_pStarProgress) m_pStarProgress->setVisible(false);
}

void P012_002::onSnapshotClosed() {
    PBase::onSnapshotClosed();
    if (starBar) starBar->setVisible(true);
    if (m_pStarProgress) m_pStarProgress->setVisible(true);
}

void P012_002::beginAnimation() {
    const size_t count = m_vecFoods.size();
    for (size_t i = 0; i < count; ++i) {
        Node* node = m_vecFoods[i];
        auto* base = KivBase::convertToKivBase(node);
        // The saved position is the slide's goal because initFoods has already pushed the node off
        // screen, so its current position is no longer the one from the layout.
        const Vec2 target = base ? base->getSavedPosition() : node->getPosition();
        const bool last = i + 1 == count;
        HuxActionHelper::playEaseMoveInScreenAction(
            node, i == 0 ? DirectionLeft : DirectionRight, target, static_cast<float>(i + 1) * 0.5f,
            [this, node, last]() {
                setSceneJsonNodeShadowIsVisible(node, true);
                // Only the last node's slide goes on to set up play, so no food can be dragged
                // while others are still coming in. With four nodes the time values are 0.5, 1.0,
                // 1.5 and 2.0.
                if (!last || sceneJson == nullptr) return;
                Node* board = sceneJson->getSubNode("caiban");
                Node* dish = sceneJson->getSubNode("eggdish");
                // These three leave the list but stay in the scene. A node is released only if the
                // search finds it, since only then does the list hold a reference. From mix,
                // eggdish, milk and caiban, milk alone remains.
                for (const char* name : {"mix", "caiban", "eggdish"}) {
                    Node* gone = sceneJson->getSubNode(name);
                    auto it = std::find(m_vecFoods.begin(), m_vecFoods.end(), gone);
                    if (gone == nullptr || it == m_vecFoods.end()) continue;
                    m_vecFoods.erase(it);
                    gone->release();
                }
                if (Node* pumpkin = layoutNode("pumpking")) {
                    // The pumpkin becomes a child of sceneJson so that it can be dragged without
                    // its board, one step above it: order 5 gives 6. Its properties are saved only
                    // afterwards, because a position counts in the parent's space and the old one
                    // would no longer fit.
                    HuxUtils::reorderNodeToOtherParent(pumpkin, sceneJson, board ? board->getLocalZOrder() + 1 : -1);
                    if (auto* base = KivBase::convertToKivBase(pumpkin)) base->saveCurrentProperties();
                    pumpkin->retain();
                    m_vecFoods.push_back(pumpkin);
                }
                if (Node* egg = layoutNode("egg")) {
                    HuxUtils::reorderNodeToOtherParent(egg, sceneJson, dish ? dish->getLocalZOrder() + 1 : -1);
                    if (auto* base = KivBase::convertToKivBase(egg)) base->saveCurrentProperties();
                    egg->retain();
                    // The egg goes to the front and the pumpkin to the back, giving egg, milk,
                    // pumpkin. initFoodEvent turns these positions into tags 0, 1 and 2, the
                    // values of TAG_EGG, TAG_MILK and TAG_PUMPKIN, so a new order here would
                    // change which pour a food gets.
                    m_vecFoods.insert(m_vecFoods.begin(), egg);
                }
                initFoodEvent();
                onOffEvent();
                scheduleFoodTip(1.0f);
            },
            true);
    }
}

void P012_002::initFoodEvent() {
    for (size_t i = 0; i < m_vecFoods.size(); ++i) {
        Node* food = m_vecFoods[i];
        // The tag is the position at this moment and is not renewed when a food leaves the list:
        // the pumpkin keeps tag 2 after the egg and milk are gone.
        food->setTag(static_cast<int>(i));
        auto* base = KivBase::convertToKivBase(food);
        if (base == nullptr) continue;
        base->noClickMoveEffect();
        base->setMoveAble(true);
        base->setOnTouchAble([this](Node* node, KivTouchEvent* event) { return onFoodTouchBegin(node, event); });
        base->setOnWillMoveTo([this](Node* node, KivTouchEvent* event) { return onFoodTouchMoving(node, event); });
        base->setOnTouchEnded([this](Node* node, KivTouchEvent* event) { onFoodTouchEnd(node, event); });
    }
}

void P012_002::onOffEvent() {
    auto* off = dynamic_cast<KivSprite*>(layoutNode("off"));
    if (off == nullptr) return;
    // The switch gets its click handler now but stays disabled until mixMachineAnimation enables
    // it, after the last food is in.
    off->setEnabled(false, true);
    off->noClickMoveEffect();
    off->setClickAble(true);
    off->setOnClick([this](Node* node, KivTouchEvent* event) { onOffClicked(node, event); });
}

void P012_002::setFoodEnable(bool enabled) { FoodPouring::setEnabled(m_vecFoods, enabled); }

void P012_002::scheduleFoodTip(float delay) {
    FoodPouring::scheduleTip(this, FOOD_TIP_TAG, delay, [this]() { foodTip(); });
}

void P012_002::foodTip() {
    if (m_vecFoods.empty()) return;
    FoodPouring::playTip(m_vecFoods, sceneJson, m_pMixArea);
    // Each hint books the next one 7.7 seconds later, and the chain ends by itself once the list
    // is empty.
    scheduleFoodTip(FOOD_TIP_PERIOD);
}

void P012_002::stopFoodTip() { FoodPouring::stopTip(m_vecFoods, this, FOOD_TIP_TAG, sceneJson); }

bool P012_002::onFoodTouchBegin(Node* food, KivTouchEvent* event) {
    stopFoodTip();
    FoodPouring::pickUp(this, food, event);
    return true;
}

bool P012_002::onFoodTouchMoving(Node* food, KivTouchEvent* event) {
    // The pour starts during the drag, on a move for which the food counts as having reached the
    // area, and does not wait for the release.
    if (FoodPouring::reached(m_vecFoods, food, m_pMixArea, event)) onFoodTouchMove(food);
    return true;
}

void P012_002::onFoodTouchEnd(Node* food, KivTouchEvent*) {
    FoodPouring::sendHome(this, food, [this]() { scheduleFoodTip(5.0f); });
}

Vec2 P012_002::pourTarget(Node* food, int foodTag) const {
    return FoodPouring::pourTarget(food, m_pMixArea, pourOffsetOf(foodTag));
}

void P012_002::moveIntoMachine(Node* food) {
    Node* mix = sceneJson ? sceneJson->getSubNode("mix") : nullptr;
    Node* front = sceneJson ? sceneJson->getSubNode("mix_spine_f") : nullptr;
    // Both nodes are checked before anything changes, so on failure the food keeps its parent. An
    // order one below the front skeleton, say 4 against 5, draws the food behind it.
    if (mix == nullptr || front == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "moveIntoMachine", "mix/mix_spine_f");
        return;
    }
    HuxUtils::reorderNodeToOtherParent(food, mix, front->getLocalZOrder() - 1);
}

void P012_002::onFoodTouchMove(Node* food) {
    switch (food->getTag()) {
        case TAG_EGG: onEggTouchMove(food); break;
        case TAG_MILK: onMlikTouchMove(food); break;
        case TAG_PUMPKIN: onPumpkingTouchMove(food); break;
        default: Log::print(LOG_WARN, kTag, "%s: %d", "onFoodTouchMove", food->getTag()); break;
    }
    // The first food alone opens the machine; the flag stays set, so later foods find it open.
    if (!m_bMixerOpen) {
        playMixMachineAnimation("aniOpen", false, 0);
        m_bMixerOpen = true;
    }
}

void P012_002::onEggTouchMove(Node* egg) {
    egg->stopAllActions();
    auto* skeleton = dynamic_cast<KivSkeletonAnimation*>(egg);
    const float e = durationOf(skeleton, "aniEgg");
    Node* dish = sceneJson ? sceneJson->getSubNode("eggdish") : nullptr;
    auto into = CallFunc::create([this, egg, skeleton]() {
        moveIntoMachine(egg);
        if (skeleton) skeleton->playAnimation("aniEgg", false, 0);
        Common::sound.play("P012:009");
        Common::sound.play("P011:022");
    });
    auto dishShadow = CallFunc::create([this, dish]() { setSceneJsonNodeShadowIsVisible(dish, false); });
    // The target is worked out in the space of the egg's present parent. That holds because the
    // move ends before moveIntoMachine changes the parent.
    egg->runAction(Sequence::create(MoveTo::create(0.5f, pourTarget(egg, TAG_EGG)), into, DelayTime::create(e),
                                    FadeOut::create(0.3f), dishShadow, Hide::create(), nullptr));
    // The dish is given e + 0.8 seconds, the length of the egg's move, clip and fade: a clip of
    // 1.2 seconds makes 2.0. With a dish present, its slide and not the egg's own sequence reports
    // the egg as finished.
    if (dish != nullptr)
        HuxActionHelper::playEaseMoveOutScreenAction(dish, DirectionRight, e + 0.5f + 0.3f,
                                                     [this, egg]() { foodAniFinish(egg); }, false);
    else
        foodAniFinish(egg);
}

void P012_002::onMlikTouchMove(Node* milk) {
    auto* skeleton = dynamic_cast<KivSkeletonAnimation*>(milk);
    const float d1 = durationOf(skeleton, "aniMilk01");
    const float d2 = durationOf(skeleton, "aniMilk02");
    const float whole = durationOf(skeleton, "aniMilk");
    FoodPouring::pourMilk(
        this, milk, pourTarget(milk, TAG_MILK), "P012:008", d1, d2, whole, false,
        [this, milk, skeleton]() {
            moveIntoMachine(milk);
            if (skeleton) skeleton->playAnimation("aniMilk", false, 0);
        },
        [this, milk]() { foodAniFinish(milk); });
}

void P012_002::onPumpkingTouchMove(Node* pumpkin) {
    pumpkin->stopAllActions();
    Node* board = sceneJson ? sceneJson->getSubNode("caiban") : nullptr;
    auto into = CallFunc::create([this, pumpkin]() { moveIntoMachine(pumpkin); });
    auto done = CallFunc::create([this, pumpkin, board]() {
        foodAniFinish(pumpkin);
        setSceneJsonNodeShadowIsVisible(board, false);
    });
    // The move, drop and fade take 0.5 + 0.3 + 0.3 = 1.1 seconds, the time given to the board's
    // exit below. The drop comes after the change of parent, so its 270 units count in the
    // machine's space.
    pumpkin->runAction(Sequence::create(MoveTo::create(0.5f, pourTarget(pumpkin, TAG_PUMPKIN)), into,
                                        playSound("P012:010"), MoveBy::create(0.3f, Vec2(0, -270)),
                                        FadeOut::create(0.3f), done, nullptr));
    if (board != nullptr) HuxActionHelper::playEaseMoveOutScreenAction(board, DirectionRight, 1.1f, nullptr, false);
}

void P012_002::foodAniFinish(Node* food) {
    // The search makes a second call for the same food do nothing: the first one erased it, so the
    // reference cannot be released twice.
    auto it = std::find(m_vecFoods.begin(), m_vecFoods.end(), food);
    if (food == nullptr || it == m_vecFoods.end()) return;
    // Often called from the food's own action: it stays alive until this step returns.
    RefGuard keep(food);
    const char* key = sceneJson ? sceneJson->getSubKeyByNode(food) : nullptr;
    if (key != nullptr) {
        // The name is copied because removeSubNode drops the entry it was read from.
        const std::string name = key;
        sceneJson->removeSubNode(name.c_str(), true);
    }
    if (food->getParent() != nullptr) food->removeFromParentAndCleanup(true);
    // The food leaves the list before the hints are stopped and booked again, so they deal only
    // with foods still to be poured.
    m_vecFoods.erase(it);
    food->release();
    setFoodEnable(true);
    stopFoodTip();
    scheduleFoodTip(1.0f);
    // After the last food the hint just booked has no effect, because foodTip returns on an empty
    // list.
    if (m_vecFoods.empty()) mixMachineAnimation();
    if (m_pMixArea) HuxUtils::playParticle("particles/magic.plist", m_pMixArea, PARTICLE_Z);
    Common::sound.play("Common:057");
}

void P012_002::mixMachineAnimation() {
    if (m_pStarProgress) m_pStarProgress->lightStar(false, true);
    Common::sound.play("Common:99");
    playMixMachineAnimation("aniClose", false, 0);
    Node* mix = sceneJson ? sceneJson->getSubNode("mix") : nullptr;
    if (mix == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "mixMachineAnimation", "mix");
        return;
    }
    const float close = durationOf(mixSkeleton("mix_spine"), "aniClose");
    // The middle of the window is a world point, while MoveTo works in the parent's space. A
    // window of 1280 by 720 gives (640, 360) before the conversion.
    const Vec2 centre = mix->getParent()->convertToNodeSpace(Vec2(winSize.width / 2, winSize.height / 2));
    mix->runAction(Sequence::create(DelayTime::create(close), MoveTo::create(0.5f, centre),
                                    CallFunc::create([this]() {
                                        if (auto* off = dynamic_cast<KivSprite*>(layoutNode("off")))
                                            off->setEnabled(true, true);
                                        offTip();
                                    }),
                                    nullptr));
}

void P012_002::offTip() {
    auto* off = dynamic_cast<KivSprite*>(layoutNode("off"));
    if (off == nullptr || sceneJson == nullptr) return;
    if (KivSprite* finger = SceneHelpers::showSwitchTip(sceneJson, off)) finger->setRotation(-220);
}

void P012_002::stopOffTip() { SceneHelpers::stopSwitchTip(sceneJson, dynamic_cast<KivSprite*>(layoutNode("off"))); }

void P012_002::onOffClicked(Node* node, KivTouchEvent*) {
    stopOffTip();
    auto* off = dynamic_cast<KivSprite*>(node);
    // Disabling the switch and the home button at once keeps a second tap from starting another
    // stir or leaving by that button while the scene change is on its way.
    if (off) off->setEnabled(false, true);
    if (homeButton) homeButton->setEnabled(false, true);
    if (off) HuxUtils::replaceSpritePic(off, SWITCH_ON_PICTURE);
    playMixMachineAnimation("aniStir", true, 0);
    Common::sound.play("P011:023");
    KivSkeletonAnimation* back = mixSkeleton("mix_spine");
    if (back == nullptr) return;
    const float stir = durationOf(back, "aniStir");
    // A looping clip has no end of its own, so this timer stops it after three whole rounds: a
    // clip of 2 seconds gives 6. The sound stopped here is the one playMixMachineAnimation starts
    // for aniStir.
    back->runAction(Sequence::create(DelayTime::create(STIR_ROUNDS * stir), CallFunc::create([this]() {
                                         for (const char* name : {"mix_spine", "mix_spine_f"})
                                             if (KivSkeletonAnimation* s = mixSkeleton(name)) s->stopAllAnimation();
                                         Common::sound.stop("P012:011");
                                         HuxUtils::playParticle("particles/yellowstar.plist", this, PARTICLE_Z);
                                         Common::sound.play("Common:015");
                                         HuxUtils::delayExecuteWithNode(this, NEXT_SCENE_DELAY, CallFunc::create([]() {
                                             Loading::gotoScene(GAME_P012_003, nullptr);
                                         }));
                                     }),
                                     nullptr));
}

void P012_002::playMixMachineAnimation(const char* name, bool loop, int track) {
    for (const char* skeletonName : {"mix_spine", "mix_spine_f"})
        if (KivSkeletonAnimation* s = mixSkeleton(skeletonName)) s->playAnimation(name, loop, track);
    // As a std::string the name is compared by its text; comparing two char pointers would compare
    // addresses.
    const std::string key = name;
    if (key == "aniOpen") {
        Common::sound.play("P012:036");
    } else if (key == "aniClose") {
        HuxUtils::delayExecuteWithNode(this, 0.5f, CallFunc::create([]() { Common::sound.play("P012:037"); }));
    } else if (key == "aniStir") {
        Common::sound.play("P012:011");
    }
}
