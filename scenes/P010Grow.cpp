// P010: step 3, the hair grown with magic wands.
#include <cstdio>

#include "app/Common.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/core/Touch.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivButton.h"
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

using namespace engine;
using SceneHelpers::tagOf;

namespace {

// Runs the magic wand step, in which the hair grows when the wand's tip passes over it. A wand
// comes from initWand, a click on a bar icon or a drag out of the bar; m_pWand points to the
// current one and replaceWand hands that role over. Moves of the wand reach wandMove, which calls
// grow with the wand's tag as the stage. The enabled flag of m_pGrowHair is the shared latch:
// picking up a wand sets it and grow clears it, so one touch gives at most one growth.
const SceneLog logMissing("P010");
constexpr const char* kGrowCategory = "p010_grow";

}  // namespace

void P010::initWand() {
    m_pWand = KivSkeletonAnimation::createWithFile(FIRST_WAND, 1.0f);
    if (m_pWand == nullptr) {
        logMissing("P010::initWand", FIRST_WAND);
        return;
    }
    // The tag is the growth stage: tag 1 makes grow play "aniGrow01".
    m_pWand->setUserTag(1.0f);
    m_pWand->setRotation(-30.0f);
    m_pWand->setPosition(convertToNodeSpace(combRestWorld()));
    addChild(m_pWand, (m_pGrowBar != nullptr ? m_pGrowBar->getLocalZOrder() : ScrollBaseLayer::Z_ORDER) + 1);
    // Saved while the wand is at its rest place and before it is moved off screen, because the
    // later restores go back to the saved values.
    m_pWand->saveCurrentProperties();
    HuxUtils::setNodeOutScreen(m_pWand, DirectionBottom);
    addWandTouchEvent(m_pWand);
}

// The handlers sit on the wand itself and capture it as a raw pointer, but hold the scene weakly
// and test it for null before each use.
void P010::addWandTouchEvent(KivSkeletonAnimation* wand) {
    if (wand == nullptr) return;
    wand->setMoveAble(true);
    wand->noClickMoveEffect();
    WeakPtr<P010> self(this);
    wand->setOnTouchAble([self, wand](Node*, KivTouchEvent* event) {
        P010* scene = self.get();
        if (scene == nullptr) return false;
        Common::sound.play("Common:005");
        scene->setTip(P010_STEP_GROW, false, 0.0f);
        // Ends a hover or return move still running, which would compete with the 0.2 second move
        // to the finger.
        wand->stopAllActions();
        if (event != nullptr && event->touch != nullptr && wand->getParent() != nullptr)
            wand->runAction(MoveTo::create(0.2f, wand->getParent()->convertToNodeSpace(event->touch->getLocation())));
        if (scene->m_pGrowHair != nullptr) scene->m_pGrowHair->setEnabled(true);
        return true;
    });
    // Returns true whatever wandMove reports, so a move that grows nothing does not hold the wand
    // back.
    wand->setOnWillMoveTo([self](Node*, KivTouchEvent*) {
        if (P010* scene = self.get()) scene->wandMove();
        return true;
    });
    wand->setOnTouchEnded([wand](Node*, KivTouchEvent*) {
        // The wand stays locked for the 0.5 second return. The same flag makes
        // itemTouchAbleCallback refuse the bar's icons, so no new drag replaces the wand on its
        // way back.
        wand->setEnabled(false);
        wand->stopAllActions();
        HuxActionHelper::restoreNodeToSavedProperty(wand, 0.5f, [wand]() {
            wand->setEnabled(true);
            HuxActionHelper::playSuspenAction(wand);
        });
    });
}

// The cast gives null for an empty user ref as well as for another type, so a wand without a trail
// is left alone.
void P010::updateWandParticlePos() {
    if (m_pWand == nullptr) return;
    if (auto* trail = dynamic_cast<ParticleSystem*>(m_pWand->getUserRef())) trail->setPosition(Vec2(0.0f, 200.0f));
}

// Returns true only when this move started a growth. The trail is set up before the hair is
// tested, so it also shows away from the hair.
bool P010::wandMove() {
    if (m_pWand == nullptr) return false;
    if (m_pWand->getUserRef() == nullptr) {
        if (ParticleSystem* trail = HuxUtils::playParticle("wandwalk.plist", m_pWand, -1)) {
            // The user ref keeps pointing to the trail for later moves, so the trail must not
            // remove itself when it finishes.
            trail->setAutoRemoveOnFinish(false);
            m_pWand->setUserRef(trail);
        }
        updateWandParticlePos();
    }
    const Vec2 tip = tipOf(m_pWand);
    // grow leaves the new hair disabled, so further moves of the same touch stop here instead of
    // restarting the growth on every move.
    if (m_pGrowHair == nullptr || !m_pGrowHair->isEnabled()) return false;
    if (!isOverHair(tip)) return false;
    if (m_pWand->playAnimation("aniWork", false, 0) == nullptr) logMissing("P010::wandMove", "aniWork");
    grow(tagOf(m_pWand));
    if (nextButton != nullptr && nextButton->getUserString() != MARK_VISIBLE)
        showCommonButton(nextButton, 0.5f, ButtonActionFade);
    return true;
}

// Replaces the hair skeleton with a new one instead of replaying the old, then adds reaction,
// voice, sound and particles. Those still play when the new skeleton could not be loaded.
void P010::grow(int stage) {
    KivSkeletonAnimation* skeleton = torviSkeleton();
    if (m_pGrowHair != nullptr) {
        // Unbound before removal, so that torvi's skeleton is not left with a binding to a node
        // that is gone.
        if (skeleton != nullptr) skeleton->removeBindNode(m_pGrowHair);
        m_pGrowHair->removeFromParent();
        m_pGrowHair = nullptr;
    }
    // Without a skeleton the previous m_posGrow stays and places the particles below.
    if (skeleton != nullptr) m_posGrow = skeleton->getBoneWorldPosition("grow");
    if (m_pTorvi != nullptr) {
        m_pGrowHair = KivSkeletonAnimation::createWithFile(GROW_SKELETON, 1.0f);
        if (m_pGrowHair == nullptr) {
            logMissing("P010::grow", GROW_SKELETON);
        } else {
            m_pTorvi->addChild(m_pGrowHair, ON_TORVI_Z);
            if (skeleton == nullptr || !skeleton->bindNodeToBone(m_pGrowHair, "grow")) logMissing("P010::grow", "grow");
            char name[32];
            // Stage 3 gives "aniGrow03" and stage 12 gives "aniGrow12"; the buffer has room for
            // any int.
            std::snprintf(name, sizeof name, "aniGrow%02i", stage);
            if (m_pGrowHair->playAnimation(name, false, 0) == nullptr) logMissing("P010::grow", name);
            m_pGrowHair->setEnabled(false);
        }
    }
    s_growReactionIndex = nextReactionIndex(s_growReactionIndex);
    playTorviReaction(cycleReaction(s_growReactionIndex));
    if (KivUtils::canClick("P010:012", 10000))
        HuxUtils::playVoice("P010:012", 0.0f, 0.0f);
    else
        HuxUtils::playVoice("P010:007", 0.0f, 0.0f);
    Common::sound.play("P010:015");
    for (const char* name : {"fishtail001.plist", "hair.plist"})
        if (ParticleSystem* particle = HuxUtils::playParticle(name, this, PARTICLE_Z))
            particle->setPosition(convertToNodeSpace(m_posGrow));
}

// Makes newWand the current wand in the old one's place. Null or the current wand itself changes
// nothing, and with no old wand the new one is adopted where it is.
void P010::replaceWand(KivSkeletonAnimation* newWand, KivTouchEvent* event) {
    if (newWand == nullptr || newWand == m_pWand) return;
    newWand->stopAllActions();
    newWand->setOpacity(255);
    KivSkeletonAnimation* old = m_pWand;
    if (old == nullptr) {
        m_pWand = newWand;
        return;
    }
    newWand->setScaleX(old->getScaleX());
    newWand->setScaleY(old->getScaleY());
    // Takes the saved rotation, not the current one, since the old wand may be in the middle of an
    // action. The saved values copied below send the new wand to the same rest place when it is
    // restored.
    newWand->setRotation(old->getSavedRotation());
    newWand->setSavedRotation(old->getSavedRotation());
    newWand->setSavedPosition(old->getSavedPosition());
    newWand->setSavedScaleX(old->getSavedScaleX());
    newWand->setSavedScaleY(old->getSavedScaleY());
    newWand->setSavedOpacity(255);
    newWand->setSavedZOrder(old->getLocalZOrder());
    Node* parent = old->getParent() != nullptr ? old->getParent() : this;
    // Must come before setPosition, whose coordinates are relative to the parent.
    HuxUtils::reorderNodeToOtherParent(newWand, parent, old->getLocalZOrder());
    if (event != nullptr && event->touch != nullptr)
        newWand->setPosition(parent->convertToNodeSpace(event->touch->getLocation()));
    else
        newWand->setPosition(old->getPosition());
    // The trail is stopped while the old wand is still attached; the removal may drop its last
    // reference, so old is not used afterwards.
    stopTrail(old);
    old->removeFromParent();
    m_pWand = newWand;
}

void P010::initGrowScroll() {
    m_pGrowBar = ScrollLayer::create(DirectionRight, kGrowCategory, this);
    if (m_pGrowBar == nullptr) {
        logMissing("P010::initGrowScroll", kGrowCategory);
        return;
    }
    ScrollBaseLayer* bar = m_pGrowBar;
    WeakPtr<P010> self(this);
    bar->itemTouchAbleCallback = [self, bar](Node* icon, KivTouchEvent* event) {
        P010* scene = self.get();
        return scene != nullptr && bar->isItemTouchAble(icon, event) && scene->m_pWand != nullptr &&
               scene->m_pWand->isEnabled();
    };
    // A click builds a new wand from the row's file. It passes no event, so replaceWand puts the
    // wand where the old one stands.
    bar->itemClickedCallback = [self, bar](Node* icon, KivTouchEvent*) {
        P010* scene = self.get();
        auto* sprite = dynamic_cast<KivSprite*>(icon);
        if (scene == nullptr || sprite == nullptr) return;
        const ScrollItemsConfig row = bar->getItemConfig(sprite);
        KivSkeletonAnimation* wand = KivSkeletonAnimation::createWithFile(row.picture.c_str(), 1.0f);
        if (wand == nullptr) {
            logMissing("P010::initGrowScroll", row.picture);
            return;
        }
        wand->setUserTag(static_cast<float>(tagOf(icon)));
        scene->replaceWand(wand, nullptr);
        HuxActionHelper::playSuspenAction(wand);
        scene->addWandTouchEvent(wand);
        scene->updateWandParticlePos();
    };
    // The dragged node itself becomes the wand. Its moves arrive through dragoutNodeMovedCallback,
    // and its own touch handlers are added only after it has returned to rest.
    bar->itemDragOutCallback = [self, bar](Node* icon, KivTouchEvent* event) {
        P010* scene = self.get();
        if (scene == nullptr) return;
        scene->setTip(P010_STEP_GROW, false, 0.0f);
        auto* wand = dynamic_cast<KivSkeletonAnimation*>(bar->getDragoutNode(icon));
        if (wand == nullptr) return;
        wand->setUserTag(static_cast<float>(tagOf(icon)));
        scene->replaceWand(wand, event);
        if (scene->m_pGrowHair != nullptr) scene->m_pGrowHair->setEnabled(true);
    };
    bar->dragoutNodeMovedCallback = [self](Node*, KivTouchEvent*) {
        if (P010* scene = self.get()) scene->wandMove();
    };
    bar->dragoutNodeEndedCallback = [self, bar](Node* icon, KivTouchEvent*) {
        P010* scene = self.get();
        if (icon != nullptr) icon->setUserData(nullptr);
        if (scene != nullptr && scene->m_pWand != nullptr) {
            KivSkeletonAnimation* wand = scene->m_pWand;
            HuxActionHelper::restoreNodeToSavedProperty(wand, 0.5f, [self, wand]() {
                HuxActionHelper::playSuspenAction(wand);
                if (P010* s = self.get()) s->addWandTouchEvent(wand);
            });
        }
        bar->resumeScroll(icon);
    };
}
