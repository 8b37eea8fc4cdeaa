// P011_002: the pan oiled with the bottle, four pancakes poured from the bowl and
// cooked by the switch; then the chain goes on to scene 19.
#include "scenes/P011_002.h"

#include <algorithm>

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

// Runs one cooking scene as a chain of touch phases, each unlocked by the end of the one before.
// The tools slide in and the bottle becomes draggable; enough oil sends the bottle out and brings
// the bowl in; the bowl pours on each free circle; the last pour enables the switch, whose click
// cooks the cakes and leaves. A circle's user tag (0 free, 1 taken) is the shared state that
// pouring, hints and the finish test all read. Delayed steps are tagged actions or callbacks
// holding a WeakPtr, so they do nothing once the scene is gone.
const char* const kTag = "P011_002";
const SceneLog logMissing(kTag);

// Wraps createSceneNode() because a pointer to a function returning P011_002* does not convert to
// one returning Node*.
Node* createPouring(void* userData) { return P011_002::createSceneNode(userData); }

// Built at static initialisation, this ties the game number to the scene's creator and its preload
// function.
PLoader s_loader(GAME_P011_002, &createPouring, &P011_002::asyncLoadSceneResource);

// Both drag hints use this repeat count, so they run until stopBottleTip() or stopBowlTip() ends
// them.
constexpr unsigned int kEndless = HuxTipHelper::REPEAT_UNTIL_STOPPED;

// Added to a circle's position to get the bowl's place during a pour: a circle at (300, 200) puts
// the bowl at (489, 464).
const Vec2 kPourOffset(189.0f, 264.0f);

// Reads the taken flag kept in the user tag. Adding 0.1 before the cast, which truncates, lets a
// value slightly below a whole number still count: 0.95 reads as 1, while 0 stays 0.
int circleState(KivSprite* circle) { return static_cast<int>(circle->getUserTag() + 0.1f); }

}  // namespace

// ---------------------------------------------------------------- rules

int P011_002::oilOpacityAfterPour(int opacity, bool& done) {
    // Negative input counts as 0 and the sum is capped at 255, so the result always fits the
    // uint8_t the caller casts it to. From 0 the pours give 60, 120 and 180; the fourth reaches
    // 240, which passes 200, so it sets done and returns 255.
    const int next = std::min(255, std::max(0, opacity) + OIL_STEP);
    done = next >= OIL_DONE_AT;
    return done ? 255 : next;
}

// Takes the first match in list order, not the nearest: with two free places at distances 160 and
// 20, the one listed first wins. A distance of exactly POUR_REACH still counts. If the lists
// differ in length, the surplus entries are ignored.
int P011_002::pourPlaceIndex(const Vec2& bowl, const std::vector<Vec2>& places, const std::vector<int>& tags,
                             bool pourRunning) {
    if (pourRunning) return -1;
    for (size_t i = 0; i < places.size() && i < tags.size(); ++i)
        if (tags[i] == 0 && bowl.distance(places[i]) <= POUR_REACH) return static_cast<int>(i);
    return -1;
}

// Works on indices into tags and draws no random number itself, so the same input gives the same
// place. With tags {1, 0, 1, 0} and drawn 0, the free list is {1, 3}; draw 0 gives place 1 and
// draw 3 wraps to place 3.
int P011_002::hintPlaceIndex(const std::vector<int>& tags, int drawn, int draw) {
    if (drawn >= 0 && static_cast<size_t>(drawn) < tags.size() && tags[static_cast<size_t>(drawn)] == 0) return drawn;
    std::vector<int> free;
    for (size_t i = 0; i < tags.size(); ++i)
        if (tags[i] == 0) free.push_back(static_cast<int>(i));
    // Must come before the modulo below, which would otherwise divide by zero.
    if (free.empty()) return -1;
    const int n = static_cast<int>(free.size());
    // The second modulo keeps a negative draw in range: -1 with three free places becomes (-1 + 3)
    // % 3 = 2.
    return free[static_cast<size_t>(((draw % n) + n) % n)];
}

// ---------------------------------------------------------------- creation

P011_002* P011_002::createSceneNode(void* userData) {
    // The scene is handed to the autorelease pool, so a caller that wants to keep it has to retain
    // it or add it to a parent. The user data is stored before init() runs.
    auto* scene = new P011_002();
    scene->userData = userData;
    scene->autorelease();
    scene->init();
    return scene;
}

// Requests the same layout file that init() reads, so both must keep using LAYOUT_FILE.
void P011_002::asyncLoadSceneResource() {
    KivLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, nullptr);
}

// Balances the retain() made for each entry when it was pushed into one of these lists. A node
// added to a list without a retain would be released once too often here. The cooked cakes from
// cookPanCake() are in no list and belong to the layout alone.
P011_002::~P011_002() {
    for (Node* node : m_vecTools) node->release();
    for (KivSprite* circle : m_vecCircles) circle->release();
    for (KivSprite* cake : m_vecPanCakes) cake->release();
    m_vecTools.clear();
    m_vecCircles.clear();
    m_vecPanCakes.clear();
}

bool P011_002::init() {
    if (!PBase::init()) return false;
    initSceneJson(LAYOUT_FILE);
    // The set-up steps below look their nodes up in the layout, so they run only once it has
    // loaded.
    if (sceneJson == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "P011_002::init", LAYOUT_FILE);
        return false;
    }
    initTools();
    initBowl();
    initOff();
    starBar = StarBar::create(this, 1.0f);
    m_pStarProgress = StarProgressBar::create(this, DirectionLeft);
    return true;
}

// Fills m_vecTools in the order cooker, pan, bottle. beginAnimation() chooses the entry side by
// index and expects the bottle at the back, so a new tool must not simply be appended. Each tool
// starts off screen with its shadow hidden until it has slid in.
void P011_002::initTools() {
    if (Node* cooker = layoutNode("P011_002::initTools", "diancilu")) {
        HuxUtils::setNodeOutScreen(cooker, DirectionBottom);
        setSceneJsonNodeShadowIsVisible(cooker, false);
        cooker->retain();
        m_vecTools.push_back(cooker);
    }
    Node* pan = layoutNode("P011_002::initTools", "guo");
    if (pan != nullptr) {
        HuxUtils::setNodeOutScreen(pan, DirectionLeft);
        setSceneJsonNodeShadowIsVisible(pan, false);
    }
    m_pPanOil = dynamic_cast<KivSprite*>(layoutNode("P011_002::initTools", "oil_guo"));
    if (m_pPanOil != nullptr) {
        // The oil starts hidden and fully transparent; onBottleTouchMoving() shows it and uses its
        // opacity as the count of how far the oiling has got.
        m_pPanOil->setVisible(false);
        m_pPanOil->setOpacity(0);
    }
    if (pan != nullptr) {
        pan->retain();
        m_vecTools.push_back(pan);
    }
    m_pPanArea = dynamic_cast<KivLayer*>(layoutNode("P011_002::initTools", "guotouchlayer"));
    // Names are built from the numbers 1 to CIRCLE_COUNT. A circle the layout lacks is skipped, so
    // the list may be shorter, and later code relies on the list's size rather than on
    // CIRCLE_COUNT.
    for (int i = 1; i <= CIRCLE_COUNT; ++i) {
        const std::string name = KivUtils::stringAddInt("circle", i, 3);
        auto* circle = dynamic_cast<KivSprite*>(layoutNode("P011_002::initTools", name.c_str()));
        if (circle == nullptr) continue;
        circle->setVisible(false);
        circle->setTag(i);
        // 0 marks the place as free; onBowlTouchMoving() sets it to 1 when it claims the place.
        circle->setUserTag(0);
        circle->retain();
        m_vecCircles.push_back(circle);
    }
    m_pOilBottle = dynamic_cast<KivLayer*>(layoutNode("P011_002::initTools", "oil"));
    if (m_pOilBottle != nullptr) {
        HuxUtils::setNodeOutScreen(m_pOilBottle, DirectionRight);
        setSceneJsonNodeShadowIsVisible(m_pOilBottle, false);
        m_pOilBottle->retain();
        m_vecTools.push_back(m_pOilBottle);
    }
}

// The bowl gets its touch handlers now but stays disabled until bowlBeginAnimation() has brought
// it in. The handlers hold a weak pointer, and the two that return a value return false once the
// scene is gone.
void P011_002::initBowl() {
    m_pBigBowl = dynamic_cast<KivLayer*>(layoutNode("P011_002::initBowl", "bigbowl"));
    if (m_pBigBowl != nullptr) {
        HuxUtils::setNodeOutScreen(m_pBigBowl, DirectionRight);
        m_pBigBowl->noClickMoveEffect();
        m_pBigBowl->setEnabled(false, true);
        m_pBigBowl->setMoveAble(true);
        WeakPtr<P011_002> self(this);
        m_pBigBowl->setOnTouchAble([self](Node* node, KivTouchEvent* event) {
            P011_002* scene = self.get();
            return scene != nullptr && scene->onBowlTouchBegin(node, event);
        });
        m_pBigBowl->setOnWillMoveTo([self](Node* node, KivTouchEvent* event) {
            P011_002* scene = self.get();
            return scene != nullptr && scene->onBowlTouchMoving(node, event);
        });
        m_pBigBowl->setOnTouchEnded([self](Node* node, KivTouchEvent* event) {
            if (P011_002* scene = self.get()) scene->onBowlTouchEnd(node, event);
        });
    }
    // Outside the null test because it finds the skeleton in the layout by name and does not need
    // m_pBigBowl.
    poseBowlSkeleton();
}

// The switch is wired at once but disabled, and pourEnd() enables it after the last pour. The
// layout's finger is hidden here; offTip() later reads its rotation.
void P011_002::initOff() {
    if (Node* finger = layoutNode("P011_002::initOff", "finger")) finger->setVisible(false);
    m_pSwitch = dynamic_cast<KivSprite*>(layoutNode("P011_002::initOff", "off"));
    if (m_pSwitch == nullptr) return;
    m_pSwitch->setEnabled(false, true);
    m_pSwitch->noClickMoveEffect();
    m_pSwitch->setClickAble(true);
    WeakPtr<P011_002> self(this);
    m_pSwitch->setOnClick([self](Node* node, KivTouchEvent* event) {
        if (P011_002* scene = self.get()) scene->onSwitchClick(node, event);
    });
}

// ---------------------------------------------------------------- entry

void P011_002::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    showPlayInterface(m_pStarProgress);
    beginAnimation();
}

void P011_002::onExit() { PBase::onExit(); }

// Hides both star displays for the snapshot; onSnapshotClosed() shows them again, so the two must
// treat the same nodes.
void P011_002::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    if (starBar != nullptr) starBar->setVisible(false);
    if (m_pStarProgress != nullptr) m_pStarProgress->setVisible(false);
}

void P011_002::onSnapshotClosed() {
    PBase::onSnapshotClosed();
    if (starBar != nullptr) starBar->setVisible(true);
    if (m_pStarProgress != nullptr) m_pStarProgress->setVisible(true);
}

// ---------------------------------------------------------------- the oil

void P011_002::beginAnimation() {
    const _eDirection sides[] = {DirectionBottom, DirectionLeft, DirectionRight};
    WeakPtr<P011_002> self(this);
    for (size_t i = 0; i < m_vecTools.size(); ++i) {
        Node* node = m_vecTools[i];
        KivBase* base = KivBase::convertToKivBase(node);
        // The tools were moved off screen in initTools(), so the target is the saved layout
        // position, not the current one.
        const Vec2 target = base != nullptr ? base->getSavedPosition() : node->getPosition();
        HuxActionHelper::playEaseMoveInScreenAction(
            node, sides[std::min<size_t>(i, 2)], target, static_cast<float>(i + 1) * 0.5f,
            [self, node]() {
                P011_002* scene = self.get();
                if (scene == nullptr) return;
                scene->setSceneJsonNodeShadowIsVisible(node, true);
                if (scene->m_pSwitch != nullptr) scene->m_pSwitch->setEnabled(false, true);
                // This callback runs for every tool, but only the bottle, as the last entry, goes
                // on to open the oiling phase.
                if (node != scene->m_pOilBottle || node != scene->m_vecTools.back()) return;
                // The bottle becomes movable only after its slide has ended, so a drag cannot
                // compete with the entry animation.
                scene->initBottleEvent();
                HuxActionHelper::playSuspenAction(node);
                scene->scheduleTip(BOTTLE_TIP_TAG, 0.5f, &P011_002::bottleTip);
            },
            true);
    }
}

void P011_002::initBottleEvent() {
    if (m_pOilBottle == nullptr) return;
    m_pOilBottle->noClickMoveEffect();
    m_pOilBottle->setMoveAble(true);
    WeakPtr<P011_002> self(this);
    m_pOilBottle->setOnTouchAble([self](Node* node, KivTouchEvent* event) {
        P011_002* scene = self.get();
        return scene != nullptr && scene->onBottleTouchBegin(node, event);
    });
    m_pOilBottle->setOnWillMoveTo([self](Node* node, KivTouchEvent* event) {
        P011_002* scene = self.get();
        return scene != nullptr && scene->onBottleTouchMoving(node, event);
    });
    m_pOilBottle->setOnTouchEnded([self](Node* node, KivTouchEvent* event) {
        if (P011_002* scene = self.get()) scene->onBottleTouchEnd(node, event);
    });
}

void P011_002::bottleTip() {
    if (m_pOilBottle == nullptr || m_pPanArea == nullptr || sceneJson == nullptr) return;
    // Both ends are converted to layout space first, since the bottle and the pan area need not
    // share a parent.
    KivSprite* finger = HuxTipHelper::playFingerDragTip(sceneJson, inLayout(m_pOilBottle), inLayout(m_pPanArea), 0,
                                                        kEndless, nullptr, 1.0f, 5.0f);
    if (finger != nullptr) finger->setRotation(0);
}

// Ends the hint in both of its states: the tagged action still waiting to show it and the finger
// already moving. The floating action is stopped as well, and the bottle goes back to its saved
// position, so a drag starts from a known place.
void P011_002::stopBottleTip() {
    stopActionByTag(BOTTLE_TIP_TAG);
    if (sceneJson != nullptr) HuxTipHelper::stopFingerDragTip(sceneJson);
    if (m_pOilBottle == nullptr) return;
    m_pOilBottle->stopActionByTag(HuxActionHelper::TAG_SUSPEN);
    m_pOilBottle->restoreSavedPosition(0);
}

bool P011_002::onBottleTouchBegin(Node* node, KivTouchEvent* event) {
    // Comes first because it resets the bottle's position; after the lift it would undo it.
    stopBottleTip();
    node->setLocalZOrder(frontZ());
    SceneHelpers::liftToTouch(node, event);
    return true;
}

// Called while the bottle is dragged; each accepted pour raises the oil's opacity one step. The
// touch counts when the bottle's own position, not the finger's, is inside the pan area. It
// returns true on all paths, so oiling does not block the movement.
bool P011_002::onBottleTouchMoving(Node* node, KivTouchEvent* event) {
    if (m_pPanArea == nullptr || m_pPanOil == nullptr) return true;
    if (!m_pPanArea->getContentRectInWorld().containsPoint(worldOf(node))) return true;
    KivSkeletonAnimation* spine = layoutSkeleton("P011_002::onBottleTouchMoving", "oilspine");
    const float d = animationSeconds(spine, "aniPerfume");
    // Limits pours to one per run of the animation, with its length turned into milliseconds (1.5
    // s gives 1500). Without this gate, every move event over the pan would add a step and the oil
    // would be finished almost at once.
    if (!HuxUtils::canClick("oil", static_cast<long>(d * 1000.0f))) return true;
    if (spine != nullptr) spine->playAnimation("aniPerfume", false, 0);
    Common::sound.play("P011:009");
    m_pPanOil->setVisible(true);
    bool done = false;
    const int opacity = oilOpacityAfterPour(m_pPanOil->getOpacity(), done);
    m_pPanOil->setOpacity(static_cast<uint8_t>(opacity));
    if (!done) return true;

    resetOilSkeleton();
    // The bottle is disabled and its current touch cancelled before it slides out, so the finger
    // still on it cannot drag it along.
    m_pOilBottle->setEnabled(false, true);
    m_pOilBottle->cancelThisTouch(event != nullptr ? event->touch : nullptr);
    HuxUtils::playParticle("particles/magic.plist", m_pPanOil, PARTICLE_Z);
    if (m_pStarProgress != nullptr) m_pStarProgress->lightStar(false, true);
    Common::sound.play("Common:057");
    Common::sound.play("Common:99");
    // The full oil stays for half a second and then fades out. Its opacity therefore drops to 0
    // again and no longer tells whether the pan was oiled.
    m_pPanOil->runAction(Sequence::create(DelayTime::create(0.5f), FadeOut::create(0.5f)));
    WeakPtr<P011_002> self(this);
    HuxActionHelper::playEaseMoveOutScreenAction(
        m_pOilBottle, DirectionRight, 0.0f,
        [self]() {
            // The batter phase starts only when the bottle has left the screen.
            if (P011_002* scene = self.get()) scene->bowlBeginAnimation();
        },
        false);
    return true;
}

// Brings a released bottle home in half a second. Only then does it float again, with the next
// hint set for 5 seconds later and the oil animation put back to rest.
void P011_002::onBottleTouchEnd(Node* node, KivTouchEvent*) {
    WeakPtr<P011_002> self(this);
    HuxActionHelper::restoreNodeToSavedProperty(node, 0.5f, [self, node]() {
        P011_002* scene = self.get();
        if (scene == nullptr) return;
        HuxActionHelper::playSuspenAction(node);
        scene->scheduleTip(BOTTLE_TIP_TAG, 5.0f, &P011_002::bottleTip);
        scene->resetOilSkeleton();
    });
}

// ---------------------------------------------------------------- the batter

void P011_002::bowlBeginAnimation() {
    if (m_pBigBowl == nullptr) return;
    WeakPtr<P011_002> self(this);
    HuxActionHelper::playEaseMoveInScreenAction(
        m_pBigBowl, DirectionRight, m_pBigBowl->getSavedPosition(), 0.5f,
        [self]() {
            P011_002* scene = self.get();
            if (scene == nullptr || scene->m_pBigBowl == nullptr) return;
            // The bowl accepts touches only from here, after it has reached its place.
            scene->m_pBigBowl->setEnabled(true, true);
            HuxActionHelper::playSuspenAction(scene->m_pBigBowl);
            WeakPtr<P011_002> again(scene);
            // Built by hand instead of through scheduleTip() because this first hint also starts
            // the circles blinking. Later hints call bowlTip() alone.
            Action* tip = Sequence::create(DelayTime::create(0.5f), CallFunc::create([again]() {
                                               P011_002* s = again.get();
                                               if (s == nullptr) return;
                                               for (KivSprite* circle : s->m_vecCircles)
                                                   HuxActionHelper::playBlinkForeverAction(circle);
                                               s->bowlTip();
                                           }));
            // The tag lets stopBowlTip() cancel this action if the player grabs the bowl within
            // the first half second.
            tip->setTag(BOWL_TIP_TAG);
            scene->runAction(tip);
        },
        true);
}

// Turns the circles into the plain lists hintPlaceIndex() works on. With tags {1, 0, 0, 1} and the
// first circle drawn, two places are free, so a draw of 1 gives the third circle. A circle not in
// the list leaves the index at -1 and yields the first free place.
KivSprite* P011_002::randomCircle(KivSprite* drawn) {
    std::vector<int> tags;
    int index = -1;
    for (size_t i = 0; i < m_vecCircles.size(); ++i) {
        tags.push_back(circleState(m_vecCircles[i]));
        if (m_vecCircles[i] == drawn) index = static_cast<int>(i);
    }
    int free = 0;
    for (int t : tags) free += t == 0 ? 1 : 0;
    // A taken place is replaced by a draw among the free ones only.
    const int draw = index >= 0 && tags[static_cast<size_t>(index)] != 0 && free > 0 ? KivUtils::randomInt(free) : 0;
    const int pick = hintPlaceIndex(tags, index, draw);
    return pick >= 0 ? m_vecCircles[static_cast<size_t>(pick)] : nullptr;
}

// Places are marked when a pour begins, so this is already true while the last pour is still
// running; pourEnd() asks only after it. An empty list also counts as finished.
bool P011_002::bowlCircleFinish() {
    for (KivSprite* circle : m_vecCircles)
        if (circleState(circle) == 0) return false;
    return true;
}

void P011_002::bowlTip() {
    if (bowlCircleFinish() || m_vecCircles.empty() || m_pBigBowl == nullptr || sceneJson == nullptr) return;
    const int n = static_cast<int>(m_vecCircles.size());
    // The empty test above keeps n over zero, and the max and modulo hold the index in range. The
    // drawn circle may be taken already; randomCircle() then replaces it.
    KivSprite* drawn = m_vecCircles[static_cast<size_t>(std::max(0, KivUtils::randomInt(n)) % n)];
    KivSprite* circle = randomCircle(drawn);
    if (circle == nullptr) return;
    KivSprite* finger = HuxTipHelper::playFingerDragTip(sceneJson, inLayout(m_pBigBowl), inLayout(circle), 0, kEndless,
                                                        nullptr, 1.0f, 5.0f);
    if (finger != nullptr) finger->setRotation(0);
}

void P011_002::stopBowlTip() {
    for (KivSprite* circle : m_vecCircles) {
        circle->stopActionByTag(HuxActionHelper::TAG_BLINK_FOREVER);
        // A blink may be stopped while the circle is hidden, so each one is shown explicitly.
        circle->setVisible(true);
    }
    stopActionByTag(BOWL_TIP_TAG);
    if (sceneJson != nullptr) HuxTipHelper::stopFingerDragTip(sceneJson);
    if (m_pBigBowl == nullptr) return;
    m_pBigBowl->stopActionByTag(HuxActionHelper::TAG_SUSPEN);
    m_pBigBowl->restoreSavedPosition(0);
}

bool P011_002::onBowlTouchBegin(Node* node, KivTouchEvent* event) {
    // Runs before the lift because it puts the bowl back at its saved position.
    stopBowlTip();
    node->setLocalZOrder(frontZ());
    SceneHelpers::liftToTouch(node, event);
    poseBowlSkeleton();
    return true;
}

// Starts a pour as soon as the dragged bowl comes near a free circle. Bowl and circle positions
// are compared directly, without conversion, so both must lie in the same coordinate space.
bool P011_002::onBowlTouchMoving(Node* node, KivTouchEvent* event) {
    std::vector<Vec2> places;
    std::vector<int> tags;
    for (KivSprite* circle : m_vecCircles) {
        places.push_back(circle->getPosition());
        tags.push_back(circleState(circle));
    }
    // The tagged action on the bowl is the sign that a pour is running; it covers the move to the
    // circle as well as the pouring itself.
    const int index = pourPlaceIndex(node->getPosition(), places, tags, node->getActionByTag(POUR_TAG) != nullptr);
    if (index < 0) return true;
    KivSprite* circle = m_vecCircles[static_cast<size_t>(index)];
    // The place is claimed before the bowl moves, so hints and further move events no longer pick
    // it.
    circle->setUserTag(1);
    KivBase* bowl = KivBase::convertToKivBase(node);
    if (bowl != nullptr) {
        // Takes the bowl out of the player's hand for the length of the pour; onBowlTouchEnd()
        // enables it again if places remain.
        bowl->setEnabled(false, true);
        bowl->cancelThisTouch(event != nullptr ? event->touch : nullptr);
    }
    // Has to come before the pour is started, since it would stop that action too.
    node->stopAllActions();
    KivSkeletonAnimation* spine = layoutSkeleton("P011_002::onBowlTouchMoving", "spine_huhu");
    // The wait between pourStart() and pourEnd() is the sum of the three animations: lengths of
    // 0.5, 1.0 and 0.5 seconds make 2 seconds. An animation added to the pour must be added here
    // too.
    const float pours = animationSeconds(spine, "aniPull01") + animationSeconds(spine, "aniPull02") +
                        animationSeconds(spine, "aniPull03");
    WeakPtr<P011_002> self(this);
    // The callbacks keep the circle as a plain pointer. That holds because the scene retains its
    // circles until its destructor, and the weak pointer is tested before the circle is used.
    Action* pour = Sequence::create(MoveTo::create(0.5f, circle->getPosition() + kPourOffset),
                                    CallFunc::create([self, circle]() {
                                        if (P011_002* scene = self.get()) scene->pourStart(circle);
                                    }),
                                    DelayTime::create(pours), CallFunc::create([self, circle]() {
                                        if (P011_002* scene = self.get()) scene->pourEnd(circle);
                                    }));
    pour->setTag(POUR_TAG);
    node->runAction(pour);
    return true;
}

void P011_002::pourStart(KivSprite* circle) {
    KivSkeletonAnimation* spine = layoutSkeleton("P011_002::pourStart", "spine_huhu");
    const float p1 = animationSeconds(spine, "aniPull01");
    const float p2 = animationSeconds(spine, "aniPull02");
    if (spine != nullptr) {
        spine->playAnimation("aniPull01", false, 0);
        // Each delay is the length of the animation before it, so the three parts follow one
        // another without a gap.
        spine->addAnimation("aniPull02", false, 0, p1);
        spine->addAnimation("aniPull03", false, 0, p2);
    }
    // Counted before the test, so the first pour is number 1 and gets the voice, while the second
    // and fourth stay silent.
    ++m_iPourCount;
    if (isVoicePour(m_iPourCount)) HuxUtils::playVoice("P011:016", 0, 0);
    WeakPtr<P011_002> self(this);
    // The batter appears after the first animation, just as the second begins.
    HuxUtils::delayExecuteWithNode(circle, p1, CallFunc::create([self, circle]() {
                                       P011_002* scene = self.get();
                                       if (scene == nullptr) return;
                                       scene->creatPanCake(circle);
                                       Common::sound.play("P011:010");
                                   }));
}

// Lays one batter sprite on the circle, one layer above it, and fades it in over the length of
// "aniPull02", so it grows visible while that part plays.
void P011_002::creatPanCake(KivSprite* circle) {
    if (sceneJson == nullptr || circle == nullptr) return;
    KivSprite* cake = KivSprite::create(BATTER_PICTURE, true);
    if (cake == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "P011_002::creatPanCake", BATTER_PICTURE);
        return;
    }
    KivSkeletonAnimation* spine = layoutSkeleton("P011_002::creatPanCake", "spine_huhu");
    cake->setPosition(circle->getPosition());
    sceneJson->addChild(cake, circle->getLocalZOrder() + 1);
    cake->setOpacity(0);
    // Kept for cookPanCake(), which reads its position and layer; the destructor releases it.
    cake->retain();
    m_vecPanCakes.push_back(cake);
    cake->runAction(FadeIn::create(animationSeconds(spine, "aniPull02")));
}

// Decides what follows a pour. With all places taken the bowl leaves, still disabled, and the
// switch is unlocked once it is gone; otherwise the bowl is sent home for the next pour.
void P011_002::pourEnd(KivSprite* circle) {
    poseBowlSkeleton();
    particleOn("particles/magic.plist", circle);
    Common::sound.play("Common:057");
    if (m_pBigBowl == nullptr) return;
    if (bowlCircleFinish()) {
        WeakPtr<P011_002> self(this);
        HuxActionHelper::playEaseMoveOutScreenAction(
            m_pBigBowl, DirectionRight, 0.0f,
            [self]() {
                P011_002* scene = self.get();
                if (scene == nullptr) return;
                if (scene->m_pSwitch != nullptr) scene->m_pSwitch->setEnabled(true, true);
                scene->offTip();
            },
            true);
        return;
    }
    // Reuses the release path, because the touch was cancelled when the pour began. The handler
    // does not use its event, so null is fine.
    onBowlTouchEnd(m_pBigBowl, nullptr);
}

// Serves both a normal release and the end of a pour. The bowl is enabled only after the
// half-second return, which matters after a pour, when it is still disabled.
void P011_002::onBowlTouchEnd(Node* node, KivTouchEvent*) {
    WeakPtr<P011_002> self(this);
    HuxActionHelper::restoreNodeToSavedProperty(node, 0.5f, [self, node]() {
        P011_002* scene = self.get();
        if (scene == nullptr) return;
        if (KivBase* bowl = KivBase::convertToKivBase(node)) bowl->setEnabled(true, true);
        HuxActionHelper::playSuspenAction(node);
        scene->scheduleTip(BOWL_TIP_TAG, 5.0f, &P011_002::bowlTip);
        scene->poseBowlSkeleton();
    });
}

// ---------------------------------------------------------------- the switch

void P011_002::offTip() {
    if (m_pSwitch == nullptr || sceneJson == nullptr) return;
    KivSprite* finger = SceneHelpers::showSwitchTip(sceneJson, m_pSwitch);
    Node* pose = sceneJson->getSubNode("finger");
    // The drag hints turn the finger to 0; here it takes the angle of the layout's own finger so
    // that it points at the switch as laid out.
    if (finger != nullptr && pose != nullptr) finger->setRotation(pose->getRotation());
}

void P011_002::stopOffTip() { SceneHelpers::stopSwitchTip(sceneJson, m_pSwitch); }

// Starts two timelines. cookPanCake() lights the star after 2 seconds; the sequence below ends the
// sizzle at 4 seconds and changes scene at 5.5.
void P011_002::onSwitchClick(Node*, KivTouchEvent*) {
    stopOffTip();
    if (m_pSwitch == nullptr) return;
    // Disabled at once, so a second click cannot start another round of cooking and a second scene
    // change. The home button is locked for the same stretch.
    m_pSwitch->setEnabled(false, true);
    if (homeButton != nullptr) homeButton->setEnabled(false, true);
    HuxUtils::replaceSpritePic(m_pSwitch, SWITCH_ON_PICTURE);
    HuxUtils::playParticle("particles/click.plist", m_pSwitch, PARTICLE_Z);
    cookPanCake();
    particleOn("particles/smoke.plist", m_pPanOil);
    Common::sound.play("P011:024");
    Common::sound.play("P011:023");
    WeakPtr<P011_002> self(this);
    runAction(Sequence::create(DelayTime::create(SIZZLE_SECONDS), CallFunc::create([self]() {
                                   P011_002* scene = self.get();
                                   if (scene == nullptr) return;
                                   Common::sound.stop("P011:024");
                                   scene->particleOn("particles/yellowstar.plist", scene->m_pPanOil);
                                   Common::sound.play("Common:058");
                               }),
                               DelayTime::create(LEAVE_AFTER_SIZZLE),
                               CallFunc::create([]() { Loading::gotoScene(GAME_P011_003, nullptr); })));
}

// The batter is not swapped out: a cooked sprite fades in on top of it, one layer higher. A circle
// on layer 5 has batter on 6 and the cooked cake on 7.
void P011_002::cookPanCake() {
    if (sceneJson == nullptr) return;
    for (KivSprite* batter : m_vecPanCakes) {
        KivSprite* cake = KivSprite::create(PANCAKE_PICTURE, true);
        if (cake == nullptr) {
            Log::print(LOG_ERROR, kTag, "%s: %s", "P011_002::cookPanCake", PANCAKE_PICTURE);
            // All cakes use the same picture, so after one failure the loop ends instead of
            // logging the same error again. The star below is lit in either case.
            break;
        }
        cake->setPosition(batter->getPosition());
        sceneJson->addChild(cake, batter->getLocalZOrder() + 1);
        cake->setOpacity(0);
        cake->runAction(FadeIn::create(COOK_SECONDS));
    }
    WeakPtr<P011_002> self(this);
    runAction(Sequence::create(DelayTime::create(COOK_SECONDS), CallFunc::create([self]() {
                                   P011_002* scene = self.get();
                                   if (scene == nullptr) return;
                                   if (scene->m_pStarProgress != nullptr) scene->m_pStarProgress->lightStar(false, true);
                                   Common::sound.play("Common:100");
                               })));
}

// ---------------------------------------------------------------- helpers

void P011_002::poseBowlSkeleton() {
    KivSkeletonAnimation* spine = layoutSkeleton("P011_002::poseBowlSkeleton", "spine_huhu");
    if (spine == nullptr) return;
    spine->stopAllAnimation();
    spine->setToSetupPose();
    if (spine->setAnimation(1, "aniPull01", false) == nullptr)
        Log::print(LOG_ERROR, kTag, "%s: %s", "P011_002::poseBowlSkeleton", "aniPull01");
    // The zero-length update applies the first frame of the animation set above. Clearing the
    // track afterwards keeps that pose but stops it from playing on; clearing it first would leave
    // only the setup pose.
    spine->update(0);
    spine->clearTrack(1);
}

// Cuts off an oil animation that may still be playing when the pan is done or the bottle is back;
// the zero update applies the reset without advancing time.
void P011_002::resetOilSkeleton() {
    KivSkeletonAnimation* spine = layoutSkeleton("P011_002::resetOilSkeleton", "oilspine");
    if (spine == nullptr) return;
    spine->stopAllAnimation();
    spine->setToSetupPose();
    spine->update(0);
}

// Replaces any waiting action with the same tag, so repeated releases restart the delay instead of
// stacking hints. The matching stop method finds the action by this tag.
void P011_002::scheduleTip(int tag, float delay, void (P011_002::*tip)()) {
    stopActionByTag(tag);
    WeakPtr<P011_002> self(this);
    Action* action = Sequence::create(DelayTime::create(delay), CallFunc::create([self, tip]() {
                                          if (P011_002* scene = self.get()) (scene->*tip)();
                                      }));
    action->setTag(tag);
    runAction(action);
}

// The function name is passed along so that a failed lookup can be logged under the method that
// asked for it.
Node* P011_002::layoutNode(const char* function, const char* name) const {
    return SceneHelpers::layoutChild(sceneJson, logMissing, function, name);
}

KivSkeletonAnimation* P011_002::layoutSkeleton(const char* function, const char* name) const {
    return SceneHelpers::layoutChild<KivSkeletonAnimation>(sceneJson, logMissing, function, name);
}

float P011_002::animationSeconds(KivSkeletonAnimation* skeleton, const char* name) const {
    return SceneHelpers::animationSeconds(skeleton, name, logMissing, "P011_002::animationSeconds");
}

// A node's position is given in its parent's space, so the parent does the conversion. Without a
// parent the position is taken as it is, and null gives the zero vector.
Vec2 P011_002::worldOf(Node* node) {
    if (node == nullptr) return Vec2::ZERO;
    return node->getParent() != nullptr ? node->getParent()->convertToWorldSpace(node->getPosition())
                                        : node->getPosition();
}

Vec2 P011_002::inLayout(Node* node) const {
    // Without a layout the world position is returned unconverted.
    return sceneJson != nullptr ? sceneJson->convertToNodeSpace(worldOf(node)) : worldOf(node);
}

int P011_002::frontZ() const { return SceneHelpers::frontZ(sceneJson); }

void P011_002::particleOn(const char* file, Node* target) {
    SceneHelpers::particleOn(file, sceneJson, PARTICLE_Z, target, logMissing, "P011_002::particleOn");
}
