// P010: torvi, the comb (step 0), the curlers (step 1) and the perm machine (step 2).
#include <cstdio>

#include "app/Common.h"
#include "framework/bridge/ConParam.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/core/Touch.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivScrollItem.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "scenes/P010.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxTipHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/SceneLog.h"
#include "widgets/Model.h"
#include "widgets/ScrollBaseLayer.h"
#include "widgets/ScrollLayer.h"
#include "widgets/VScrollLayer.h"

using namespace engine;
using SceneHelpers::numbered;

namespace {

// Runs the first three hair steps: combing, placing four curlers and the perm machine. The init
// methods prepare nodes and callbacks, and initTorvi builds the curler outlines that the curler
// step later aims at. Each step starts the next through showStep: combWillMove when the messy hair
// has faded out, rollerReleased when the last curler is placed, permEnd when the clock hand has
// turned. m_vecRollerTargets holds the outlines, with number n at index n - 1, and
// m_vecPlacedRollers collects the placed curlers until permEnd hides them.
const SceneLog logMissing("P010");
constexpr const char* kRollerCategory = "p010_roller";

// How one curler outline lies on the hair; a mirror of -1 flips the picture left to right.
struct OutlineLook {
    float rotation;  // degrees
    float mirror;    // scale x factor
};
const OutlineLook kOutlines[4] = {{-18.0f, -1.0f}, {-18.0f, -1.0f}, {0.0f, 1.0f}, {10.0f, 1.0f}};
constexpr float kOutlineScale = 0.75f;

}  // namespace

void P010::stopSound(const char* key) { Common::sound.stop(key); }

// ---------------------------------------------------------------- torvi

void P010::initTorvi() {
    // The model hangs on a layout node. Without that node or the model, the outline loop is
    // skipped and only the failure is logged.
    Node* place = layoutNode("torvi");
    // Without its place the model would belong to no one.
    m_pTorvi = place != nullptr ? Model::create(place, "torvi", true, false) : nullptr;
    if (m_pTorvi == nullptr) {
        logMissing("P010::initTorvi", "torvi");
    } else {
        m_pTorvi->clickParticleFile = "love.plist";
        m_pTorvi->setClickAnimationFromConfig();
        m_pTorvi->setAutoAnimationFromConfig();
        m_pTorvi->setVisible(false);
    }
    m_pHairRect = layoutNode("hair_rect");

    KivSkeletonAnimation* skeleton = torviSkeleton();
    // Used as a divisor below, so a missing model or a scale of 0 counts as 1.
    const float torviScale = m_pTorvi != nullptr && m_pTorvi->getScale() != 0.0f ? m_pTorvi->getScale() : 1.0f;
    for (int n = 1; n <= 4 && m_pTorvi != nullptr; ++n) {
        const std::string picture = numbered("game/03_minigame/p010/roller/%03i_s.png", n);
        KivSprite* outline = KivSprite::create(picture, true);
        if (outline == nullptr) {
            logMissing("P010::initTorvi", picture);
            continue;
        }
        const OutlineLook& look = kOutlines[n - 1];
        const std::string bone = numbered("salon%i", n);
        m_pTorvi->addChild(outline, ON_TORVI_Z);
        outline->setUserTag(static_cast<float>(n));
        outline->setUserString(bone);
        outline->setRotation(look.rotation);
        // Outlines are children of torvi and inherit its scale, so it is divided out. With torvi
        // at 0.5, outline 1 gets -1 * 0.75 / 0.5 = -1.5 across and 1.5 down, which appears as 0.75
        // of the picture size.
        outline->setScaleX(look.mirror * kOutlineScale / torviScale);
        outline->setScaleY(kOutlineScale / torviScale);
        if (skeleton == nullptr || !skeleton->bindNodeToBone(outline, bone)) logMissing("P010::initTorvi", bone);
        // Outlines stay invisible until setRollerTip fades one in; the saved properties therefore
        // hold opacity 0.
        outline->setOpacity(0);
        outline->saveCurrentProperties();
        // A reference for the list, apart from the one held through the parent.
        outline->retain();
        m_vecRollerTargets.push_back(outline);
    }
    // rollerReleased counts this down; at 0 the curler step is over.
    m_iRollersLeft = 4;
}

// ---------------------------------------------------------------- comb

void P010::initComb() {
    // The comb waits off screen to the right. Its touch handlers capture it as a raw pointer, but
    // look up the scene weakly on each call.
    m_pComb = layoutSprite("comb");
    m_pCombRect = layoutNode("comb_rect");
    if (m_pComb == nullptr) return;
    KivSprite* comb = m_pComb;
    HuxUtils::setNodeOutScreen(comb, DirectionRight);
    comb->setMoveAble(true);
    comb->noClickMoveEffect();
    WeakPtr<P010> self(this);
    comb->setOnTouchAble([self, comb](Node*, KivTouchEvent* event) {
        P010* scene = self.get();
        if (scene == nullptr) return false;
        Common::sound.play("Common:005");
        scene->setTip(P010_STEP_COMB, false, 0.0f);
        // Clears a trail left from an earlier touch before the user ref is overwritten with the
        // new one.
        scene->stopTrail(comb);
        if (ParticleSystem* trail = HuxUtils::playParticle("wandwalk.plist", comb, -1)) {
            trail->setAutoRemoveOnFinish(false);
            comb->setUserRef(trail);
        }
        comb->stopAllActions();
        if (event != nullptr && event->touch != nullptr && comb->getParent() != nullptr) {
            const Vec2 point = comb->getParent()->convertToNodeSpace(event->touch->getLocation());
            // The comb is held a little left of and above the finger: a touch at (200, 100) in the
            // parent's space moves it to (170, 130).
            comb->runAction(MoveTo::create(0.2f, point + Vec2(-30.0f, 30.0f)));
        }
        return true;
    });
    comb->setOnWillMoveTo([self](Node* node, KivTouchEvent* event) {
        P010* scene = self.get();
        return scene != nullptr && scene->combWillMove(node, event);
    });
    comb->setOnTouchEnded([self, comb](Node*, KivTouchEvent*) {
        P010* scene = self.get();
        if (scene == nullptr) return;
        scene->stopTrail(comb);
        comb->stopAllActions();
        // Locked until the 0.5 second return ends, so it cannot be grabbed halfway; the callback
        // unlocks it and starts the hover.
        comb->setEnabled(false);
        HuxActionHelper::restoreNodeToSavedProperty(comb, 0.5f, [self, comb]() {
            comb->setEnabled(true);
            HuxActionHelper::playSuspenAction(comb);
            if (P010* s = self.get()) s->setTip(P010_STEP_COMB, true, 1.0f);
        });
    });
}

// Called before each move of the comb. While the teeth are over the hair, each call takes the
// messy hair's opacity one step further; when it reaches 0 the step ends and false is returned.
// Every other path returns true, also when the comb or its rect is missing.
bool P010::combWillMove(Node*, KivTouchEvent* event) {
    if (m_pComb == nullptr || m_pCombRect == nullptr) return true;
    Node* parent = m_pCombRect->getParent();
    // The teeth are tested, not the comb's own position; comb_rect's position is relative to its
    // parent and has to be converted to world space.
    const Vec2 teeth = parent != nullptr ? parent->convertToWorldSpace(m_pCombRect->getPosition())
                                         : m_pCombRect->getPosition();
    if (!isOverHair(teeth)) return true;
    // Moves come in quick succession, so the sound starts again only after it has stopped playing.
    if (!Common::sound.isPlaying("P010:005")) Common::sound.play("P010:005");
    m_iMessyHairOpacity = nextMessyHairOpacity(m_iMessyHairOpacity);
    if (KivSkeletonAnimation* skeleton = torviSkeleton()) {
        // All three slots take the same opacity, so the messy parts fade together. The value must
        // stay within 0 to 255 to survive the cast.
        for (const char* slot : {"luanfa", "luanfal", "luanfar"})
            skeleton->setSlotOpacity(slot, static_cast<uint8_t>(m_iMessyHairOpacity));
    }
    if (m_iMessyHairOpacity > 0) return true;

    // The hair is smooth: the comb leaves.
    m_pComb->cancelThisTouch(event != nullptr ? event->touch : nullptr);
    stopTrail(m_pComb);
    Common::sound.play("Common:057");
    if (ParticleSystem* shine = HuxUtils::playParticle("hair.plist", this, PARTICLE_Z)) {
        const Size size = m_pHairRect->getContentSize();
        shine->setPosition(convertToNodeSpace(worldPointOf(m_pHairRect, size.width / 2, size.height / 2)));
    }
    // Disabled before it slides out, so the leaving comb cannot be picked up again.
    m_pComb->setEnabled(false);
    HuxActionHelper::playEaseMoveOutScreenAction(m_pComb, DirectionBottom, 0.3f, nullptr, false);
    showStep(P010_STEP_ROLLER, 1.0f);
    HuxUtils::playVoice("P010:007", 0.0f, 0.0f);
    playRandomReaction();
    return false;
}

// ---------------------------------------------------------------- curlers

void P010::initRoller() {
    m_pRollerBar = ScrollLayer::create(DirectionRight, kRollerCategory, this);
    if (m_pRollerBar == nullptr) {
        logMissing("P010::initRoller", kRollerCategory);
        return;
    }
    ScrollBaseLayer* bar = m_pRollerBar;
    WeakPtr<P010> self(this);
    // The bar owns these callbacks, which is why they may use it as a raw pointer; the scene is
    // held weakly.
    bar->itemTouchAbleCallback = [bar](Node* icon, KivTouchEvent* event) { return bar->isItemTouchAble(icon, event); };
    bar->itemDragOutCallback = [self, bar](Node* icon, KivTouchEvent*) {
        P010* scene = self.get();
        KivBase* base = KivBase::convertToKivBase(icon);
        if (scene == nullptr || base == nullptr) return;
        // The tag is a float; adding 0.1 before the cut to int keeps a value just under a whole
        // number from losing one: 2.9999 becomes 3, not 2.
        const int n = static_cast<int>(base->getUserTag() + 0.1f);
        scene->setTip(P010_STEP_ROLLER, false, 0.0f);
        // The curler leaves the bar as soon as it is dragged out; rollerReleased inserts it again
        // if it misses.
        bar->removeScrollItem(kRollerCategory, n, true, true);
        scene->setRollerTip(n, true);
    };
    bar->dragoutNodeEndedCallback = [self](Node* icon, KivTouchEvent* event) {
        if (P010* scene = self.get()) scene->rollerReleased(icon, event);
    };
}

// Decides by distance whether the curler snaps to its own outline or flies back to the bar. Curler
// 2 is measured against outline 2 alone, so dropping it near another outline does not count for
// that one.
void P010::rollerReleased(Node* icon, KivTouchEvent*) {
    KivBase* base = KivBase::convertToKivBase(icon);
    Node* roller = m_pRollerBar != nullptr ? m_pRollerBar->getDragoutNode(icon) : nullptr;
    if (base == nullptr || roller == nullptr) {
        if (m_pRollerBar != nullptr) m_pRollerBar->resumeScroll(icon);
        return;
    }
    const int n = static_cast<int>(base->getUserTag() + 0.1f);
    setRollerTip(n, false);
    KivSprite* outline = n >= 1 && n <= static_cast<int>(m_vecRollerTargets.size())
                             ? m_vecRollerTargets[static_cast<size_t>(n - 1)]
                             : nullptr;
    Node* parent = roller->getParent();
    const Vec2 rollerWorld = parent != nullptr ? parent->convertToWorldSpace(roller->getPosition()) : roller->getPosition();
    // A missing outline gives exactly ROLLER_REACH, which fails the strict comparison below. The
    // snap branch can therefore use outline without a null test.
    const float d = outline != nullptr ? rollerWorld.distance(getRollerPos(n)) : ROLLER_REACH;
    ScrollBaseLayer* bar = m_pRollerBar;
    WeakPtr<P010> self(this);
    // The icon may leave the bar's list meanwhile: it is held until the move ends.
    icon->retain();
    // Both references are given back once, in the callback that ends whichever move is chosen
    // below; a new way out of this method must release them too.
    roller->retain();

    if (d < ROLLER_REACH) {
        // Counted at release, before the 0.2 second flight ends. The fourth hit brings 1 down to
        // 0, hides the bar and starts the perm step with a delay, so the flight can finish first.
        --m_iRollersLeft;
        if (m_iRollersLeft <= 0) {
            bar->hide(true, true, 0.0f);
            Common::sound.play("Common:057");
            if (ParticleSystem* shine = HuxUtils::playParticle("hair.plist", this, PARTICLE_Z)) {
                const Size size = m_pHairRect != nullptr ? m_pHairRect->getContentSize() : Size::ZERO;
                shine->setPosition(convertToNodeSpace(worldPointOf(m_pHairRect, size.width / 2, size.height / 2)));
            }
            showStep(P010_STEP_PERM, 2.5f);
        } else {
            setTip(P010_STEP_ROLLER, true, 3.5f);
        }
        const float torviScale = m_pTorvi != nullptr ? m_pTorvi->getScale() : 1.0f;
        // MoveTo works in the space of the curler's current parent, which is not torvi yet, so the
        // outline's world position is converted to that space.
        const Vec2 target = parent != nullptr ? parent->convertToNodeSpace(outline->getPositionWorld())
                                              : outline->getPositionWorld();
        const float rotation = outline->getRotation();
        // Bone and rotation are copied into the callback, which then does not need the outline
        // when it runs.
        const std::string bone = outline->getUserString();
        auto place = CallFunc::create([self, bar, icon, roller, bone, rotation]() {
            P010* scene = self.get();
            if (scene != nullptr) {
                Common::sound.play("P010:013");
                if (ParticleSystem* magic = HuxUtils::playParticle("magic.plist", scene, PARTICLE_Z)) {
                    Node* p = roller->getParent();
                    const Vec2 world = p != nullptr ? p->convertToWorldSpace(roller->getPosition()) : roller->getPosition();
                    magic->setPosition(scene->convertToNodeSpace(world));
                }
                icon->setUserData(nullptr);
                if (scene->m_pTorvi != nullptr) {
                    // The curler is handed over to torvi and tied to the outline's bone, so it
                    // follows the hair's animation from here on.
                    HuxUtils::reorderNodeToOtherParent(roller, scene->m_pTorvi, ON_TORVI_Z);
                    if (KivSkeletonAnimation* skeleton = scene->torviSkeleton())
                        skeleton->bindNodeToBone(roller, bone, Vec2::ZERO, true, rotation, false);
                }
                // A further reference for m_vecPlacedRollers; the one taken for the flight is
                // released below.
                roller->retain();
                scene->m_vecPlacedRollers.push_back(roller);
                bar->resumeScroll(icon);
                scene->playTorviReaction("aniNod");
                if (scene->m_bFirstRoller) {
                    scene->m_bFirstRoller = false;
                    HuxUtils::playVoice("P010:006", 0.0f, 0.0f);
                }
            }
            // Outside the scene test, so the references are dropped even if the scene went away
            // during the flight.
            icon->release();
            roller->release();
        });
        roller->stopAllActions();
        // The outline's scale is relative to torvi, so torvi's scale is multiplied back in: an
        // outline at 1.5 under torvi at 0.5 gives a target of 0.75, the size seen on screen.
        roller->runAction(Sequence::create(
            Spawn::create(MoveTo::create(0.2f, target),
                          ScaleTo::create(0.2f, outline->getScaleX() * torviScale, outline->getScaleY() * torviScale),
                          RotateTo::create(0.2f, rotation)),
            place));
        return;
    }

    // Too far from its own outline: back into the bar.
    const Size size = icon->getContentSize();
    // The icon's centre is the flight's goal: for an icon of 80 by 60 this is its local point (40,
    // 30).
    const Vec2 home = worldPointOf(icon, size.width / 2, size.height / 2);
    const Vec2 c = parent != nullptr ? parent->convertToNodeSpace(home) : home;
    bar->insertScrollItem(kRollerCategory, n);
    // Hidden while the curler flies back, so the same curler does not show twice; the callback
    // shows it again on arrival.
    icon->setVisible(false);
    setTip(P010_STEP_ROLLER, true, 2.0f);
    roller->stopAllActions();
    roller->runAction(Sequence::create(MoveTo::create(0.3f, c), CallFunc::create([bar, icon, roller]() {
                                           bar->resumeScroll(icon);
                                           icon->setVisible(true);
                                           icon->release();
                                           roller->release();
                                       })));
}

// Fades outline n in and out, or hides it. Numbers outside the list are ignored.
void P010::setRollerTip(int n, bool show) {
    if (n < 1 || n > static_cast<int>(m_vecRollerTargets.size())) return;
    KivSprite* outline = m_vecRollerTargets[static_cast<size_t>(n - 1)];
    if (show) {
        HuxTipHelper::playRepeatFadeTip(outline, 0.0f);
    } else {
        // The repeating fade has to stop first, or it would raise the opacity again after it is
        // set to 0.
        outline->stopAllActions();
        outline->setOpacity(0);
    }
}

// World position of outline n, or zero for a number outside the list. rollerReleased asks only
// after it has found the outline, so it never measures against that zero.
Vec2 P010::getRollerPos(int n) {
    if (n < 1 || n > static_cast<int>(m_vecRollerTargets.size())) return Vec2::ZERO;
    return m_vecRollerTargets[static_cast<size_t>(n - 1)]->getPositionWorld();
}

// Shows a finger dragging from the bar to the outline that belongs to the first curler still
// listed. With an empty list or a missing part there is no hint.
void P010::showRollerHint() {
    if (m_pRollerBar == nullptr || m_pRollerBar->itemsView == nullptr || m_pRollerBar->itemsBg == nullptr) return;
    const Vector<KivScrollItem*>& list = m_pRollerBar->itemsView->getItems();
    if (list.empty()) return;
    Node* frame = list.at(0)->getContentNode();
    KivBase* icon = frame != nullptr ? KivBase::convertToKivBase(frame->getChildByName(ScrollBaseLayer::ICON_NAME))
                                     : nullptr;
    if (icon == nullptr) return;
    const Size size = m_pRollerBar->itemsBg->getContentSize();
    // Starts at mid-width, 100 below the top edge: a background of 400 by 300 gives the local
    // point (200, 200).
    const Vec2 from = worldPointOf(m_pRollerBar->itemsBg, size.width * 0.5f, size.height - 100.0f);
    const Vec2 to = getRollerPos(static_cast<int>(icon->getUserTag() + 0.1f));
    HuxTipHelper::playFingerDragTip(this, convertToNodeSpace(from), convertToNodeSpace(to), 0.0f,
                                    HuxTipHelper::REPEAT_UNTIL_STOPPED, nullptr, 0.0f, 5.0f);
}

// ---------------------------------------------------------------- perm machine

void P010::initMachine() {
    m_pMachineBack = layoutSprite("machine_back");
    m_pMachineFront = layoutSprite("machine_front");
    m_pClock = layoutNode("clock");
    m_pClockHand = layoutSprite("clock_s002");
    // The casts give the braced list a single element type, as the sprites and the clock are
    // declared with different pointer types.
    for (Node* node : {static_cast<Node*>(m_pMachineBack), static_cast<Node*>(m_pMachineFront), m_pClock})
        if (node != nullptr) HuxUtils::setNodeOutScreen(node, DirectionTop);
}

// Brings the machine in after delay and the clock 1.3 seconds later, so a delay of 1 starts the
// clock at 2.3. The perm itself runs from the callback of the clock's move.
void P010::showMachine(float delay) {
    Common::sound.play("Common:003", 0.0f, delay, false, nullptr, 1.0f);
    for (KivSprite* part : {m_pMachineBack, m_pMachineFront})
        if (part != nullptr)
            HuxActionHelper::playEaseMoveInScreenAction(part, DirectionTop, part->getSavedPosition(), delay, nullptr,
                                                        false);
    if (m_pClock == nullptr) return;
    KivBase* clock = KivBase::convertToKivBase(m_pClock);
    // initMachine has moved the clock off screen, so its goal is the saved position; the current
    // position serves only if the node is no KivBase.
    const Vec2 clockHome = clock != nullptr ? clock->getSavedPosition() : m_pClock->getPosition();
    WeakPtr<P010> self(this);
    HuxActionHelper::playEaseMoveInScreenAction(
        m_pClock, DirectionTop, clockHome, delay + 1.3f,
        [self]() {
            P010* scene = self.get();
            if (scene == nullptr) return;
            HuxUtils::playVoice("P010:010", 0.0f, 0.0f);
            Common::sound.play("P010:014");
            Common::sound.play("P010:018");
            if (scene->m_pTorvi != nullptr) scene->m_pTorvi->playAnimation("aniPerm", true, 0);
            // Drops the reference to an earlier smoke before the pointer is overwritten.
            if (scene->m_pSmoke != nullptr) scene->m_pSmoke->release();
            scene->m_pSmoke = HuxUtils::playParticle("smoke.plist", scene, PARTICLE_Z);
            if (scene->m_pSmoke != nullptr) {
                scene->m_pSmoke->retain();
                if (scene->m_pMachineFront != nullptr)
                    scene->m_pSmoke->setPosition(scene->convertToNodeSpace(scene->m_pMachineFront->getPositionWorld()));
            }
            // With no hand to turn there is nothing to wait for, and the perm ends at once so that
            // the next step still comes.
            if (scene->m_pClockHand == nullptr) {
                scene->permEnd();
                return;
            }
            // The hand turns 270 degrees in 4.5 seconds, 60 degrees a second. permEnd runs at 4.5
            // seconds and the sparkle on the hair follows at 5.
            scene->m_pClockHand->runAction(Sequence::create(
                RotateBy::create(4.5f, 270.0f), CallFunc::create([self]() {
                    if (P010* s = self.get()) s->permEnd();
                }),
                DelayTime::create(0.5f), CallFunc::create([self]() {
                    P010* s = self.get();
                    if (s == nullptr) return;
                    if (s->m_pHairRect != nullptr) HuxUtils::playParticle("hair.plist", s->m_pHairRect, PARTICLE_Z);
                    Common::sound.play("Common:057");
                })));
        },
        true);
}

// Undoes what the clock callback started and opens the wand step. The curlers are hidden, not
// removed, and stay in m_vecPlacedRollers.
void P010::permEnd() {
    for (Node* roller : m_vecPlacedRollers) roller->setVisible(false);
    if (m_pTorvi != nullptr) m_pTorvi->playAnimation("aniIdle", true, 0);
    if (m_pSmoke != nullptr) {
        m_pSmoke->stopSystem();
        m_pSmoke->release();
        // Cleared after the release, so neither a second call nor the next perm releases the same
        // smoke again.
        m_pSmoke = nullptr;
    }
    for (KivSprite* part : {m_pMachineBack, m_pMachineFront})
        if (part != nullptr) part->runAction(MoveBy::create(0.5f, Vec2(0.0f, 700.0f)));
    if (m_pClock != nullptr) HuxActionHelper::playEaseMoveOutScreenAction(m_pClock, DirectionTop, 0.0f, nullptr, false);
    stopSound("P010:014");
    stopSound("P010:018");
    showStep(P010_STEP_GROW, 1.3f);
}
