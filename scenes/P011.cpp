// P011: the pancake batter. Butter rubbed into the bowl, the three foods poured in,
// the beater run along its path; then the chain goes on to scene 18.
#include "scenes/P011.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "activities/FoodPouring.h"
#include "app/Common.h"
#include "app/Loading.h"
#include "app/PLoader.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Touch.h"
#include "engine/skeleton/Animation.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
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

const char* const kTag = "P011";
const SceneLog logMissing(kTag);

Node* createBatter(void* userData) { return P011::createSceneNode(userData); }

// The object matters for its constructor, which gets the scene number together with the creation
// and preload functions. It runs during static initialisation, so nothing here needs to call it by
// name.
PLoader s_loader(GAME_P011, &createBatter, &P011::asyncLoadSceneResource);

// Every endless finger hint: the unsigned value of -2.
constexpr unsigned int kEndless = HuxTipHelper::REPEAT_UNTIL_STOPPED;

// The values are positions in m_vecFoods once foodsArrived has put the egg at its end.
// initFoodsEvent writes those positions into the node tags and onFoodTouchMove switches on them,
// so the order here must match the name order in initFoods.
enum FoodKind : int { FOOD_FLOUR = 0, FOOD_MILK = 1, FOOD_EGG = 2 };

// The three offsets go through pourTarget, so they are measured from the bowl's world position and
// not from the place the food was picked up.
const Vec2 kFlourOffset(290.0f, 260.0f);
const Vec2 kMilkOffset(130.0f, 190.0f);
const Vec2 kEggOffset(6.82f, 287.24f);

}  // namespace

// ---------------------------------------------------------------- rules

float P011::rubDistanceAfter(float distance, float dx, bool& step) {
    // The absolute value makes rubbing left and right count alike. The limit itself is not enough:
    // 980 plus a step of -20 gives exactly 1000 and no butter step, while 990 plus -20 gives 1010,
    // sets `step` and returns 0. The 10 above the limit is dropped, not carried over.
    const float travelled = distance + std::fabs(dx);
    step = travelled > RUB_STEP_DISTANCE;
    return step ? 0.0f : travelled;
}

// With a saved x of 200 the range is 200 to 500: 150 becomes 200, 350 stays, 620 becomes 500.
float P011::butterSlideX(float x, float savedX) {
    if (x < savedX) return savedX;
    if (x > savedX + BUTTER_SLIDE) return savedX + BUTTER_SLIDE;
    return x;
}

// Smears fill in order, and a call stops at the first one still below SMEAR_FULL_AT. From {0, 0,
// 0} three calls bring the first smear to 150; the fourth reaches 200, makes it 255 and goes
// straight on to put the second at 50, so it counts two steps. The tenth call fills the third
// smear, and the eleventh reports the finish.
P011::ButterStep P011::butterStep(int (&opacity)[SMEAR_COUNT]) {
    ButterStep result;
    for (int i = 0; i < SMEAR_COUNT; ++i) {
        if (opacity[i] != 255) {
            // The cap keeps the value within what an opacity byte can hold, since butterAnimation
            // narrows it to uint8_t. From 220 the result is 255 and not 270.
            opacity[i] = std::min(255, opacity[i] + SMEAR_STEP);
            ++result.opacitySteps;
            if (opacity[i] < SMEAR_FULL_AT) return result;
            opacity[i] = 255;
            // Going on here skips the finish test below, so a last smear that fills in this call
            // does not end the butter yet. The next call finds it at 255 and reports `finished`
            // with no opacity steps.
            continue;
        }
        if (i == SMEAR_COUNT - 1) result.finished = true;
    }
    return result;
}

// A running system is left alone whatever the clock says. For a stopped one the wait is computed
// in double and rounded, so a float duration such as 0.8 does not end up a millisecond short
// through truncation.
bool P011::particleRestartDue(bool active, int64_t nowMs, int64_t lastMs, float duration) {
    if (active) return false;
    // The wait in whole milliseconds (a duration of 0.8 s waits 2300 ms).
    return nowMs - lastMs >= std::llround((static_cast<double>(duration) + 1.5) * 1000.0);
}

// Only the first curve of the file is used. An empty result tells onMixTouchMoving to leave the
// beater standing, while the mixing itself still runs its course.
Vector<FiniteTimeAction*> P011::beaterActions(const std::string& file, float seconds) {
    auto curves = KivUtils::readBezierActionPlist(file, seconds, false);
    // A curve needs a move after its placement: a placement alone repeated forever never ends.
    if (curves.empty() || curves.front().size() < 2) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "beaterActions no curve", file.c_str());
        return Vector<FiniteTimeAction*>();
    }
    return curves.front();
}

// ---------------------------------------------------------------- creation

P011* P011::createSceneNode(void* userData) {
    // The scene is autoreleased, so the caller has to retain it or add it to a parent to keep it.
    // `userData` is set before init so that it is already there while init runs. A scene whose
    // layout did not load is returned too, which is why later methods test sceneJson before using
    // it.
    auto* scene = new P011();
    scene->userData = userData;
    scene->autorelease();
    scene->init();
    return scene;
}

void P011::asyncLoadSceneResource() {
    KivLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, nullptr);
    PBase::preloadNPCTalkingSkeletonResource(GAME_P011);
}

// Both lists hold one reference per entry, taken with retain when the node was pushed. A food that
// was poured has already left m_vecFoods and given up its reference in foodAniFinish, so only the
// remaining entries are released here.
P011::~P011() {
    for (Node* node : m_vecFoods) node->release();
    for (Node* node : m_vecTools) node->release();
    m_vecFoods.clear();
    m_vecTools.clear();
}

bool P011::init() {
    if (!PBase::init()) return false;
    initSceneJson(LAYOUT_FILE);
    // The three set-up calls below look their nodes up in sceneJson, so without a layout init
    // stops before them.
    if (sceneJson == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "P011::init", LAYOUT_FILE);
        return false;
    }
    initTools();
    initFoods();
    initMixMachine();
    starBar = StarBar::create(this, 1.0f);
    m_pStarProgress = StarProgressBar::create(this, DirectionLeft);
    return true;
}

// Nodes are pushed in the order bowl, holder, butter. beginAnimation depends on that order: it
// picks the entry side by list position and starts the butter play when the last entry, the
// butter, has arrived.
void P011::initTools() {
    m_pBigBowl = dynamic_cast<KivLayer*>(layoutNode("P011::initTools", "bigbowl"));
    if (m_pBigBowl != nullptr) HuxUtils::setNodeOutScreen(m_pBigBowl, DirectionLeft);
    playParticle(false);
    for (int i = 1; i <= SMEAR_COUNT; ++i) {
        const std::string name = KivUtils::stringAddInt("bowl_butter_", i, 1);
        if (Node* smear = layoutNode("P011::initTools", name.c_str())) {
            smear->setVisible(false);
            // The opacity is more than looks: butterAnimation reads it back from the node as the
            // progress of the rubbing, so 0 is the starting state of each smear.
            smear->setOpacity(0);
        }
    }
    for (const char* name : {"bowl_flour", "bowl_milk", "bowl_egg"}) {
        if (Node* fill = layoutNode("P011::initTools", name)) {
            fill->setVisible(false);
            fill->setOpacity(0);
        }
    }
    if (m_pBigBowl != nullptr) {
        setSceneJsonNodeShadowIsVisible(m_pBigBowl, false);
        // The list's own reference keeps the node alive for callbacks that capture its raw
        // pointer, even after it has been taken out of the layout. The destructor gives it back.
        m_pBigBowl->retain();
        m_vecTools.push_back(m_pBigBowl);
    }
    // The holder and the butter wait outside the screen; so do their shadows.
    if (Node* tool = layoutNode("P011::initTools", "tool")) {
        HuxUtils::setNodeOutScreen(tool, DirectionRight);
        setSceneJsonNodeShadowIsVisible(tool, false);
        tool->retain();
        m_vecTools.push_back(tool);
    }
    m_pButter = layoutSprite("P011::initTools", "butter");
    if (m_pButter != nullptr) {
        HuxUtils::setNodeOutScreen(m_pButter, DirectionRight);
        setSceneJsonNodeShadowIsVisible(m_pButter, false);
        m_pButter->retain();
        m_vecTools.push_back(m_pButter);
    }
}

void P011::initFoods() {
    // The egg is represented by its dish until foodsArrived swaps the two. The order of the names
    // decides the tags later given to the foods.
    for (const char* name : {"flour", "milk", "eggdish"}) {
        Node* food = layoutNode("P011::initFoods", name);
        if (food == nullptr) continue;
        HuxUtils::setNodeOutScreen(food, DirectionRight);
        setSceneJsonNodeShadowIsVisible(food, false);
        food->retain();
        m_vecFoods.push_back(food);
    }
}

void P011::initMixMachine() {
    m_pArrow = layoutNode("P011::initMixMachine", "arrow");
    if (m_pArrow != nullptr) m_pArrow->setVisible(false);
    m_pMixer = layoutNode("P011::initMixMachine", "mix");
    if (m_pMixer != nullptr) {
        m_pMixer->setVisible(false);
        // The beater is placed on the first point of its path, so it fades in where the mixing
        // movement begins.
        const auto points = KivUtils::readBezierPonitsFromPlist(MIX_PATH_FILE, 10, 8);
        if (!points.empty() && !points.front().empty()) m_pMixer->setPosition(points.front().front());
        else Log::print(LOG_ERROR, kTag, "%s: %s", "P011::initMixMachine no curve", MIX_PATH_FILE);
    }
    if (auto* area = dynamic_cast<KivLayer*>(layoutNode("P011::initMixMachine", "mixtouchlayer"))) {
        area->noClickMoveEffect();
        // The area stays off until mixerReady, otherwise a drag during the butter or the pouring
        // could start the mixing.
        area->setEnabled(false, true);
        area->setMoveAble(true);
        // The handlers are stored on a node that belongs to this scene. A weak pointer avoids a
        // reference cycle and lets a late call find that the scene is gone.
        WeakPtr<P011> self(this);
        area->setOnTouchAble([self](Node* node, KivTouchEvent* event) {
            P011* scene = self.get();
            return scene != nullptr && scene->onMixTouchBegin(node, event);
        });
        area->setOnWillMoveTo([self](Node* node, KivTouchEvent* event) {
            P011* scene = self.get();
            return scene != nullptr && scene->onMixTouchMoving(node, event);
        });
        area->setOnTouchEnded([self](Node* node, KivTouchEvent* event) {
            if (P011* scene = self.get()) scene->onMixTouchEnd(node, event);
        });
    }
    m_pBowlSpine = layoutSkeleton("P011::initMixMachine", "bigbowlspine");
    if (m_pBowlSpine != nullptr) {
        // The first pose of the mixing, standing still.
        if (m_pBowlSpine->setAnimation(1, "aniMix", false) == nullptr)
            Log::print(LOG_ERROR, kTag, "%s: %s", "P011::initMixMachine", "aniMix");
        m_pBowlSpine->update(0);
        m_pBowlSpine->clearTrack(1);
    }
}

// ---------------------------------------------------------------- entry

void P011::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    WeakPtr<P011> self(this);
    // Play starts from the end of the talking, not from the end of the transition. The scene may
    // be gone by then, hence the weak pointer.
    showNpcTalking([self]() {
        if (P011* scene = self.get()) scene->startPlay();
    });
}

void P011::startPlay() {
    showPlayInterface(m_pStarProgress);
    beginAnimation();
    showGameAds();
}

void P011::onExit() { PBase::onExit(); }

// The star bar and the progress bar are hidden so that they do not show in the picture;
// onSnapshotClosed brings both back. Either may be null when init stopped early.
void P011::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    if (starBar != nullptr) starBar->setVisible(false);
    if (m_pStarProgress != nullptr) m_pStarProgress->setVisible(false);
}

void P011::onSnapshotClosed() {
    PBase::onSnapshotClosed();
    if (starBar != nullptr) starBar->setVisible(true);
    if (m_pStarProgress != nullptr) m_pStarProgress->setVisible(true);
}

// ---------------------------------------------------------------- the butter

void P011::beginAnimation() {
    const _eDirection sides[] = {DirectionLeft, DirectionRight, DirectionRight};
    WeakPtr<P011> self(this);
    for (size_t i = 0; i < m_vecTools.size(); ++i) {
        Node* node = m_vecTools[i];
        KivBase* base = KivBase::convertToKivBase(node);
        // The nodes were moved off screen during set-up, so their current position is not the
        // goal. The saved position is the layout place they return to; a node that is no KivBase
        // has none and falls back to where it stands.
        const Vec2 target = base != nullptr ? base->getSavedPosition() : node->getPosition();
        const bool last = i + 1 == m_vecTools.size();
        HuxActionHelper::playEaseMoveInScreenAction(
            node, sides[std::min<size_t>(i, 2)], target, static_cast<float>(i + 1) * 0.5f,
            [self, node, last]() {
                P011* scene = self.get();
                if (scene == nullptr) return;
                scene->setSceneJsonNodeShadowIsVisible(node, true);
                // The butter play is set up once, by the butter's own arrival as the last entry.
                // The bowl and the holder only get their shadows back.
                if (!last || node != scene->m_pButter) return;
                Node* tool = scene->layoutNode("P011::beginAnimation", "tool");
                // Under the holder, at z -1, the butter is drawn behind it and moves along with
                // it. The properties are saved after the change of parent, because the drag limits
                // and the hint read the saved position in the parent's space.
                if (tool != nullptr) HuxUtils::reorderNodeToOtherParent(scene->m_pButter, tool, -1);
                scene->m_pButter->saveCurrentProperties();
                scene->initButterEvent();
                scene->butterHint(0.0f);
            },
            true);
    }
}

void P011::butterHint(float delay) {
    if (m_pButter == nullptr || sceneJson == nullptr || m_pButter->getParent() == nullptr) return;
    // The hint is drawn in sceneJson's space while the butter lives in its holder's, so both end
    // points go through world space.
    const Vec2 a = m_pButter->getParent()->convertToWorldSpace(m_pButter->getSavedPosition());
    const Vec2 b = a + Vec2(BUTTER_SLIDE, 0.0f);
    HuxTipHelper::playFingerPlaceTip(sceneJson, sceneJson->convertToNodeSpace(a), sceneJson->convertToNodeSpace(b),
                                     delay, kEndless, 0.8f, 3.0f);
}

void P011::initButterEvent() {
    if (m_pButter == nullptr) return;
    m_pButter->noClickMoveEffect();
    m_pButter->setMoveAble(true);
    WeakPtr<P011> self(this);
    m_pButter->setOnTouchAble([self](Node* node, KivTouchEvent* event) {
        P011* scene = self.get();
        return scene != nullptr && scene->onButterTouchBegin(node, event);
    });
    m_pButter->setOnWillMoveTo([self](Node* node, KivTouchEvent* event) {
        P011* scene = self.get();
        return scene != nullptr && scene->onButterTouchMoving(node, event);
    });
    m_pButter->setOnTouchEnded([self](Node* node, KivTouchEvent* event) {
        if (P011* scene = self.get()) scene->onButterTouchEnd(node, event);
    });
}

bool P011::onButterTouchBegin(Node*, KivTouchEvent*) {
    // The hint ends as soon as the butter is touched; letting go calls butterHint again with a
    // delay of 5.
    if (sceneJson != nullptr) HuxTipHelper::stopFingerPlaceTip(sceneJson);
    return true;
}

bool P011::onButterTouchMoving(Node* node, KivTouchEvent* event) {
    KivSprite* butter = m_pButter;
    if (butter == nullptr || event == nullptr || butter->getParent() == nullptr) return false;
    Node* parent = butter->getParent();
    // The finger step is given in world units, so it is added to the butter's world position and
    // the sum is converted back. Adding it to the local position would be wrong under a scaled or
    // turned parent.
    const Vec2 p = parent->convertToNodeSpace(parent->convertToWorldSpace(butter->getPosition()) + event->worldStep);
    bool step = false;
    // The travel counts the finger's step, not the butter's, so rubbing goes on adding up while
    // the butter is held at an end of its slide.
    m_fRubDistance = rubDistanceAfter(m_fRubDistance, event->worldStep.x, step);
    if (step) {
        playParticle(true);
        butterAnimation(node, event);
    }
    const Vec2 saved = butter->getSavedPosition();
    // Only x follows the finger; y is pinned to the saved height so the butter stays on its line.
    butter->setPosition(Vec2(butterSlideX(p.x, saved.x), saved.y));
    // Move events come in quick succession, so the sound is started only when it is not already
    // playing.
    if (!Common::sound.isPlaying("P011:005")) Common::sound.play("P011:005");
    // The position has been set above with its limits, so the touch code must not apply its own
    // move as well.
    return false;
}

void P011::onButterTouchEnd(Node*, KivTouchEvent*) { butterHint(5.0f); }

void P011::playParticle(bool on) {
    // Set-up calls this with false to silence the particle until the first butter step, so a
    // missing particle is logged there already.
    ParticleSystem* particle = sceneJson != nullptr ? sceneJson->getSubParticle("particle") : nullptr;
    if (particle == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "P011::playParticle", "particle");
        return;
    }
    particle->setVisible(on);
    if (!on) {
        particle->stopSystem();
        return;
    }
    const int64_t now = KivUtils::millisecond();
    // Butter steps can follow each other faster than the sparkles last. The check keeps a reset
    // from cutting them off, and the time is stored only when a restart really happens.
    if (particleRestartDue(particle->isActive(), now, m_lParticleTime, particle->getDuration())) {
        particle->resetSystem();
        m_lParticleTime = static_cast<long>(now);
    }
}

void P011::butterAnimation(Node*, KivTouchEvent* event) {
    if (m_pButter == nullptr) return;
    KivSprite* smears[SMEAR_COUNT] = {};
    // butterStep works on plain numbers, so the opacities are read from the sprites, advanced
    // together and written back. No separate progress is kept.
    int opacity[SMEAR_COUNT] = {};
    for (int i = 0; i < SMEAR_COUNT; ++i) {
        const std::string name = KivUtils::stringAddInt("bowl_butter_", i + 1, 1);
        smears[i] = sceneJson != nullptr ? sceneJson->getSubSprite(name.c_str()) : nullptr;
        // A smear the layout lacks counts as full, so the butter can still be finished.
        opacity[i] = smears[i] != nullptr ? smears[i]->getOpacity() : 255;
    }
    const ButterStep step = butterStep(opacity);
    for (int i = 0; i < SMEAR_COUNT; ++i) {
        // A value of 0 means the rubbing has not reached this smear, so it stays hidden.
        if (smears[i] == nullptr || opacity[i] == 0) continue;
        smears[i]->setVisible(true);
        smears[i]->setOpacity(static_cast<uint8_t>(opacity[i]));
    }
    if (step.opacitySteps > 0) {
        // The loss follows the number of opacity steps, not the number of calls: a call that fills
        // one smear and starts the next takes 0.04 off each scale. Three smears from 0 take 12
        // steps, 0.24 in all.
        m_pButter->setScaleX(m_pButter->getScaleX() - BUTTER_SHRINK * step.opacitySteps);
        m_pButter->setScaleY(m_pButter->getScaleY() - BUTTER_SHRINK * step.opacitySteps);
    }
    if (!step.finished) return;

    // Disabling stops new touches and cancelling ends the drag in progress; otherwise further
    // rubbing could report the finish again while the butter is leaving.
    m_pButter->setEnabled(false, true);
    m_pButter->cancelThisTouch(event != nullptr ? event->touch : nullptr);
    if (m_pBigBowl != nullptr) HuxUtils::playParticle("particles/magic.plist", m_pBigBowl, PARTICLE_Z);
    Common::sound.play("Common:057");
    WeakPtr<P011> self(this);
    Node* butter = m_pButter;
    HuxActionHelper::playEaseMoveOutScreenAction(
        butter, DirectionRight, 0.5f,
        [self, butter]() {
            P011* scene = self.get();
            if (scene == nullptr) return;
            // The member is cleared before the removal so that methods testing m_pButter no longer
            // reach a node that has left the layout. The captured pointer stays valid because
            // m_vecTools still holds a reference.
            scene->m_pButter = nullptr;
            scene->removeLater(butter);
        },
        false);
    // The holder is given twice the butter's time value, and it is the end of its exit that brings
    // in the foods.
    if (Node* tool = layoutNode("P011::butterAnimation", "tool")) {
        HuxActionHelper::playEaseMoveOutScreenAction(
            tool, DirectionRight, 1.0f,
            [self, tool]() {
                P011* scene = self.get();
                if (scene == nullptr) return;
                scene->removeLater(tool);
                scene->foodsBeginAnimation();
            },
            false);
    }
}

// ---------------------------------------------------------------- the foods

void P011::foodsBeginAnimation() {
    WeakPtr<P011> self(this);
    for (size_t i = 0; i < m_vecFoods.size(); ++i) {
        Node* node = m_vecFoods[i];
        KivBase* base = KivBase::convertToKivBase(node);
        const Vec2 target = base != nullptr ? base->getSavedPosition() : node->getPosition();
        // foodsArrived must run once and with the dish in place, so only the last entry's arrival
        // calls it.
        const bool last = i + 1 == m_vecFoods.size();
        HuxActionHelper::playEaseMoveInScreenAction(
            node, DirectionRight, target, static_cast<float>(i + 1) * 0.5f,
            [self, node, last]() {
                P011* scene = self.get();
                if (scene == nullptr) return;
                scene->setSceneJsonNodeShadowIsVisible(node, true);
                if (last) scene->foodsArrived();
            },
            true);
    }
}

void P011::foodsArrived() {
    // The egg takes the place of its dish in the list.
    Node* dish = layoutNode("P011::foodsArrived", "eggdish");
    auto it = std::find(m_vecFoods.begin(), m_vecFoods.end(), dish);
    if (dish != nullptr && it != m_vecFoods.end()) {
        // The dish leaves the list along with the reference initFoods took, but it remains in the
        // layout. onEggTouchMove still looks it up there to slide it off the screen.
        m_vecFoods.erase(it);
        dish->release();
    }
    KivSkeletonAnimation* egg = layoutSkeleton("P011::foodsArrived", "egg");
    if (egg != nullptr && sceneJson != nullptr) {
        // One above the dish, so the egg is drawn in front of it.
        const int z = dish != nullptr ? dish->getLocalZOrder() + 1 : egg->getLocalZOrder();
        HuxUtils::reorderNodeToOtherParent(egg, sceneJson, z);
        // Saved after the change of parent, so the stored position belongs to the space the egg
        // now lives in.
        egg->saveCurrentProperties();
        egg->retain();
        m_vecFoods.push_back(egg);
    }
    initFoodsEvent();
    scheduleFoodTip(1.0f);
}

void P011::initFoodsEvent() {
    WeakPtr<P011> self(this);
    for (size_t i = 0; i < m_vecFoods.size(); ++i) {
        Node* node = m_vecFoods[i];
        // The tag freezes the food's position at this moment. Foods are later erased from the list
        // in any order, and the tags of the others stay as they are, so a tag still names the kind
        // when the index no longer does.
        node->setTag(static_cast<int>(i));
        KivBase* base = KivBase::convertToKivBase(node);
        if (base == nullptr) continue;
        base->noClickMoveEffect();
        base->setMoveAble(true);
        base->setOnTouchAble([self](Node* n, KivTouchEvent* event) {
            P011* scene = self.get();
            return scene != nullptr && scene->onFoodTouchBegin(n, event);
        });
        base->setOnWillMoveTo([self](Node* n, KivTouchEvent* event) {
            P011* scene = self.get();
            return scene != nullptr && scene->onFoodTouchMoving(n, event);
        });
        base->setOnTouchEnded([self](Node* n, KivTouchEvent* event) {
            if (P011* scene = self.get()) scene->onFoodTouchEnd(n, event);
        });
    }
}

void P011::setFoodEnable(bool enabled) { FoodPouring::setEnabled(m_vecFoods, enabled); }

void P011::scheduleFoodTip(float delay) {
    FoodPouring::scheduleTip(this, FOOD_TIP_TAG, delay, [this]() { foodTip(); });
}

bool P011::onFoodTouchBegin(Node* node, KivTouchEvent* event) {
    stopFoodTip();
    FoodPouring::pickUp(this, node, event);
    return true;
}

bool P011::onFoodTouchMoving(Node* node, KivTouchEvent* event) {
    // This runs on each drag step; pouring starts on the step where the food is found to have
    // reached the bowl. Unlike the butter, the food may follow the finger freely, hence the true
    // below.
    if (FoodPouring::reached(m_vecFoods, node, m_pBigBowl, event)) onFoodTouchMove(node);
    return true;
}

void P011::onFoodTouchEnd(Node* node, KivTouchEvent*) {
    // A food that was let go also restarts the wait for the tip, with 5 s instead of the first 1
    // s.
    FoodPouring::sendHome(this, node, [this]() { scheduleFoodTip(5.0f); });
}

void P011::onFoodTouchMove(Node* food) {
    switch (food->getTag()) {
        case FOOD_FLOUR: onFlourTouchMove(food); break;
        case FOOD_MILK: onMlikTouchMove(food); break;
        case FOOD_EGG: onEggTouchMove(food); break;
        default: Log::print(LOG_ERROR, kTag, "%s: %d", "P011::onFoodTouchMove no food of tag", food->getTag());
    }
}

Vec2 P011::pourTarget(Node* food, const Vec2& offset) const {
    return FoodPouring::pourTarget(food, m_pBigBowl, offset);
}

void P011::onFlourTouchMove(Node* food) {
    // Whatever still moves the food from being picked up would compete with the move to the bowl.
    food->stopAllActions();
    auto* skeleton = dynamic_cast<KivSkeletonAnimation*>(food);
    const float d = animationSeconds(skeleton, "aniIdle");
    WeakPtr<KivSkeletonAnimation> flour(skeleton);
    food->runAction(Sequence::create(MoveTo::create(0.5f, pourTarget(food, kFlourOffset)), CallFunc::create([flour]() {
                                         if (KivSkeletonAnimation* s = flour.get()) s->playAnimation("aniIdle", false, 0);
                                         Common::sound.play("P011:020");
                                     })));
    // The fill is made transparent before it is shown, so it does not flash. Its wait is the 0.5 s
    // move plus 10/60 of the animation, and the fade takes 39/60 of it. With an animation of 1 s
    // the flour starts to appear after about 0.67 s and is full at about 1.32 s.
    if (Node* fill = layoutNode("P011::onFlourTouchMove", "bowl_flour"))
        fill->runAction(Sequence::create(FadeTo::create(0, 0), Show::create(),
                                         DelayTime::create(d * 10.0f / 60.0f + 0.5f), FadeIn::create(d * 39.0f / 60.0f)));
    WeakPtr<P011> self(this);
    // The time value is the 0.5 s move plus the whole animation, so the flour does not leave
    // before it has been poured.
    HuxActionHelper::playEaseMoveOutScreenAction(
        food, DirectionRight, d + 0.5f,
        [self, food]() {
            if (P011* scene = self.get()) scene->foodAniFinish(food);
        },
        true);
}

void P011::onMlikTouchMove(Node* food) {
    auto* skeleton = dynamic_cast<KivSkeletonAnimation*>(food);
    // Only the lengths of the two part animations are used here, for timing; the one actually
    // played is the whole "aniMilk".
    const float d1 = animationSeconds(skeleton, "aniMilk01");
    const float d2 = animationSeconds(skeleton, "aniMilk02");
    const float whole = animationSeconds(skeleton, "aniMilk");
    WeakPtr<KivSkeletonAnimation> milk(skeleton);
    WeakPtr<P011> self(this);
    FoodPouring::pourMilk(
        this, food, pourTarget(food, kMilkOffset), "P011:007", d1, d2, whole, true,
        [milk]() {
            if (KivSkeletonAnimation* s = milk.get()) s->playAnimation("aniMilk", false, 0);
        },
        [self, food]() {
            if (P011* scene = self.get()) scene->foodAniFinish(food);
        });
    // The fill waits for the 0.5 s move and the first part, then fades in over the second. With
    // parts of 0.4 s and 1.2 s it starts at 0.9 s and is full at 2.1 s.
    if (Node* fill = layoutNode("P011::onMlikTouchMove", "bowl_milk"))
        fill->runAction(Sequence::create(FadeTo::create(0, 0), Show::create(), DelayTime::create(d1 + 0.5f),
                                         FadeIn::create(d2)));
}

void P011::onEggTouchMove(Node* food) {
    food->stopAllActions();
    auto* skeleton = dynamic_cast<KivSkeletonAnimation*>(food);
    const float e = animationSeconds(skeleton, "aniEgg");
    WeakPtr<P011> self(this);
    food->runAction(Sequence::create(
        MoveTo::create(0.5f, pourTarget(food, kEggOffset)), CallFunc::create([self, food]() {
            P011* scene = self.get();
            if (scene == nullptr) return;
            if (scene->m_pBigBowl != nullptr) {
                Node* fill = scene->layoutNode("P011::onEggTouchMove", "bowl_egg");
                const int z = fill != nullptr ? fill->getLocalZOrder() - 1 : food->getLocalZOrder();
                // The egg becomes a child of the bowl, one below the bowl_egg fill, so it drops in
                // among the bowl's own layers instead of in front of them.
                HuxUtils::reorderNodeToOtherParent(food, scene->m_pBigBowl, z);
            }
            if (auto* egg = dynamic_cast<KivSkeletonAnimation*>(food)) egg->playAnimation("aniEgg", false, 0);
            Common::sound.play("P011:008");
            Common::sound.play("P011:022");
        }),
        DelayTime::create(e), CallFunc::create([self, food]() {
            P011* scene = self.get();
            if (scene == nullptr) return;
            if (Node* dish = scene->layoutNode("P011::onEggTouchMove", "eggdish"))
                scene->setSceneJsonNodeShadowIsVisible(dish, false);
            // Unlike flour and milk, the egg does not fade in: when its animation ends the fill
            // appears at full opacity and the skeleton is hidden in the same step, so one replaces
            // the other. The skeleton is only hidden because foodAniFinish still needs it.
            if (Node* fill = scene->layoutNode("P011::onEggTouchMove", "bowl_egg")) {
                fill->setOpacity(255);
                fill->setVisible(true);
            }
            food->setVisible(false);
        })));
    // The dish makes the exit, but it is the egg that is passed to foodAniFinish, since the egg is
    // the one in m_vecFoods.
    if (Node* dish = layoutNode("P011::onEggTouchMove", "eggdish")) {
        HuxActionHelper::playEaseMoveOutScreenAction(
            dish, DirectionRight, e + 0.5f,
            [self, food]() {
                if (P011* scene = self.get()) scene->foodAniFinish(food);
            },
            true);
    }
}

void P011::foodAniFinish(Node* food) {
    auto it = std::find(m_vecFoods.begin(), m_vecFoods.end(), food);
    // A food no longer in the list has been finished already. Returning here keeps its reference
    // from being released twice and the mixer from starting again.
    if (it == m_vecFoods.end()) return;
    m_vecFoods.erase(it);
    // The list's reference moves to the removal, which runs after the calling action's step.
    removeLater(food);
    // This has to come after removeLater, which takes its own reference first; the node then lives
    // until the removal has run.
    food->release();
    setFoodEnable(true);
    // The old countdown is dropped so that the next tip comes a full 5 s after this pour. With the
    // list empty, foodTip returns without doing anything.
    stopFoodTip();
    scheduleFoodTip(5.0f);
    // The last food starts the mixer, which plays its own sound, so the usual one below is kept
    // for the foods before it.
    if (m_vecFoods.empty()) mixMachineAnimation();
    if (m_pBigBowl != nullptr) HuxUtils::playParticle("particles/magic.plist", m_pBigBowl, PARTICLE_Z);
    if (!m_vecFoods.empty()) Common::sound.play("Common:057");
}

void P011::foodTip() {
    if (m_vecFoods.empty()) return;
    FoodPouring::playTip(m_vecFoods, m_pBigBowl ? sceneJson : nullptr, m_pBigBowl);
    // Each tip schedules the next one. The chain ends when stopFoodTip is called or when the list
    // is found empty.
    scheduleFoodTip(FoodPouring::TIP_PERIOD);
}

void P011::stopFoodTip() { FoodPouring::stopTip(m_vecFoods, this, FOOD_TIP_TAG, sceneJson); }

// ---------------------------------------------------------------- the mixer

void P011::mixMachineAnimation() {
    WeakPtr<P011> self(this);
    if (m_pMixer != nullptr) {
        m_pMixer->runAction(Sequence::create(FadeTo::create(0, 0), Show::create(), FadeIn::create(0.5f),
                                             CallFunc::create([self]() {
                                                 P011* scene = self.get();
                                                 if (scene != nullptr) scene->mixerReady();
                                             })));
    } else {
        // Without a beater there is no fade to wait for, so the mixing area is opened at once and
        // the scene can still be completed.
        mixerReady();
    }
    if (sceneJson != nullptr && m_pBigBowl != nullptr) {
        for (const char* file : {"particles/pattern.plist", "particles/fishtail001.plist", "magic.plist"})
            particleOn(file, sceneJson, m_pBigBowl);
    }
    Common::sound.play("Common:058");
}

void P011::mixerReady() {
    if (auto* area = dynamic_cast<KivLayer*>(layoutNode("P011::mixerReady", "mixtouchlayer"))) area->setEnabled(true, true);
    if (m_pArrow != nullptr) HuxActionHelper::playBlinkForeverAction(m_pArrow);
    // The still bowl and the skeleton bowl change places in one step. initMixMachine has already
    // put the skeleton in the first pose of the mixing.
    if (m_pBigBowl != nullptr) m_pBigBowl->setVisible(false);
    if (m_pBowlSpine != nullptr) m_pBowlSpine->setVisible(true);
}

bool P011::onMixTouchBegin(Node*, KivTouchEvent*) {
    if (m_pArrow != nullptr) {
        // The blinking has to stop before the arrow is hidden, or its next step could show the
        // arrow again.
        m_pArrow->stopActionByTag(HuxActionHelper::TAG_BLINK_FOREVER);
        m_pArrow->setVisible(false);
    }
    return true;
}

void P011::onMixTouchEnd(Node*, KivTouchEvent*) {
    if (m_pArrow != nullptr) HuxActionHelper::playBlinkForeverAction(m_pArrow);
}

bool P011::onMixTouchMoving(Node* node, KivTouchEvent* event) {
    KivBase* area = KivBase::convertToKivBase(node);
    // One drag inside the area is enough for the whole mixing. m_bMixing keeps later move events
    // from starting a second run with a second scene change.
    if (area == nullptr || event == nullptr || event->touch == nullptr || m_bMixing) return false;
    if (!area->getContentRectInWorld().containsPoint(event->touch->getLocation())) return false;
    area->setEnabled(false, true);
    area->cancelThisTouch(event->touch);
    m_bMixing = true;
    if (m_pMixer != nullptr) {
        const Vector<FiniteTimeAction*> steps = beaterActions(MIX_PATH_FILE, MIXER_STEP_SECONDS);
        // The path is repeated without end because its length need not match the bowl's animation;
        // mixingDone stops it.
        if (!steps.empty()) m_pMixer->runAction(RepeatForever::create(Sequence::create(steps)));
    }
    if (m_pBowlSpine != nullptr) m_pBowlSpine->playAnimation("aniMix", false, 0);
    Common::sound.play("P011:021");
    WeakPtr<P011> self(this);
    // The length of "aniMix" alone decides when the mixing ends. When the animation is missing the
    // time is 0, and the scene goes on without a wait.
    HuxUtils::delayExecuteWithNode(this, animationSeconds(m_pBowlSpine, "aniMix"), CallFunc::create([self]() {
                                       P011* scene = self.get();
                                       if (scene != nullptr) scene->mixingDone();
                                   }));
    return false;
}

void P011::mixingDone() {
    if (m_pMixer != nullptr) m_pMixer->stopAllActions();
    HuxUtils::playParticle("particles/yellowstar.plist", this, PARTICLE_Z);
    Common::sound.play("Common:058");
    Common::sound.stop("P011:021");
    // The callback captures nothing, so it does not depend on the scene's members when it runs.
    auto* next = CallFunc::create([]() { Loading::gotoScene(GAME_P011_002, nullptr); });
    HuxUtils::delayExecuteWithNode(m_pBigBowl != nullptr ? static_cast<Node*>(m_pBigBowl) : this, NEXT_SCENE_DELAY,
                                   next);
}

// ---------------------------------------------------------------- helpers

Node* P011::layoutNode(const char* function, const char* name) const {
    // `function` only names the caller in the log. Callers test the result for null and leave out
    // the step that needs the node.
    return SceneHelpers::layoutChild(sceneJson, logMissing, function, name);
}

KivSprite* P011::layoutSprite(const char* function, const char* name) const {
    return SceneHelpers::layoutChild<KivSprite>(sceneJson, logMissing, function, name);
}

KivSkeletonAnimation* P011::layoutSkeleton(const char* function, const char* name) const {
    return SceneHelpers::layoutChild<KivSkeletonAnimation>(sceneJson, logMissing, function, name);
}

float P011::animationSeconds(KivSkeletonAnimation* skeleton, const char* name) const {
    return SceneHelpers::animationSeconds(skeleton, name, logMissing, "P011::animationSeconds");
}

Vec2 P011::worldOf(Node* node) {
    if (node == nullptr) return Vec2::ZERO;
    return node->getParent() != nullptr ? node->getParent()->convertToWorldSpace(node->getPosition())
                                        : node->getPosition();
}

void P011::particleOn(const char* file, Node* parent, Node* target) {
    SceneHelpers::particleOn(file, parent, PARTICLE_Z, target, logMissing, "P011::particleOn");
}

void P011::removeLater(Node* node) {
    if (node == nullptr) return;
    // Removed on the scene's next action step, never inside the node's own running action.
    node->retain();
    // The action's callback may be copied, so the reference taken above is tied to a shared
    // pointer: it is released once, with the last copy, even if the scene goes away before the
    // action runs.
    std::shared_ptr<Node> hold(node, [](Node* n) { n->release(); });
    WeakPtr<P011> self(this);
    runAction(CallFunc::create([self, hold]() {
        if (P011* scene = self.get()) scene->removeLayoutNode(hold.get());
    }));
}

void P011::removeLayoutNode(Node* node) {
    const char* key = sceneJson != nullptr ? sceneJson->getSubKeyByNode(node) : nullptr;
    if (key != nullptr) {
        // The key is copied first because it may point into the very entry that removeSubNode
        // deletes.
        const std::string name = key;
        sceneJson->removeSubNode(name.c_str(), true);
        // A node that was moved under another parent, as the egg is into the bowl, may still hang
        // in the tree after its name is gone, so it is detached here.
        if (node->getParent() != nullptr) node->removeFromParent();
        return;
    }
    node->removeFromParent();
}
