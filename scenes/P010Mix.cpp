// P010: step 4, the potions mixed in the dialog and the hair dyed with them.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/Common.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Touch.h"
#include "engine/skeleton/Animation.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "scenes/P010.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxTipHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/SceneLog.h"
#include "toolkit/StarProgressBar.h"
#include "widgets/Model.h"
#include "widgets/ScrollBaseLayer.h"
#include "widgets/ScrollLayer.h"

using namespace engine;
using SceneHelpers::numbered;
using SceneHelpers::tagOf;
using SceneHelpers::animationSeconds;

namespace {

const SceneLog logMissing("P010");
constexpr const char* kColourCategory = "p010_star";
// These words serve twice: as the stems of the layout node names and as the prefixes that
// mixItemTouchAble and mixItemTouchEnded test for. A changed word must change in those tests too.
const char* const kKinds[] = {"bottle", "shape", "water"};

// A node's position is expressed in its parent's space, so the parent does the conversion. A null
// node gives the origin, and a node without a parent gives its own position unchanged.
Vec2 worldOf(Node* node) {
    if (node == nullptr) return Vec2::ZERO;
    Node* parent = node->getParent();
    return parent != nullptr ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// The way back from worldOf: turns a world point, such as a touch location, into the space that a
// MoveTo on the node works in. Without a parent the point comes back as it was.
Vec2 inParentOf(Node* node, const Vec2& world) {
    Node* parent = node != nullptr ? node->getParent() : nullptr;
    return parent != nullptr ? parent->convertToNodeSpace(world) : world;
}

void reorderInParent(Node* node, int z) {
    if (node != nullptr && node->getParent() != nullptr) node->getParent()->reorderChild(node, z);
}

}  // namespace

// ---------------------------------------------------------------- colour bar

void P010::initStarScroll() {
    // Clicking an icon and dragging it out to the left both end in colourPicked. A null bar is
    // logged and the rest of the setup still runs, because the mix pictures do not depend on it.
    m_pColourBar = ScrollLayer::create(DirectionRight, kColourCategory, this);
    if (m_pColourBar == nullptr) {
        logMissing("P010::initStarScroll", kColourCategory);
    } else {
        // The callbacks hold a weak pointer and ask for the scene each time, so a call that comes
        // after the scene is gone does nothing.
        WeakPtr<P010> self(this);
        m_pColourBar->itemClickedCallback = [self](Node* icon, KivTouchEvent*) {
            if (P010* scene = self.get()) scene->colourPicked(tagOf(icon), true);
        };
        m_pColourBar->itemWillMoveToCallback = [self](Node* icon, KivTouchEvent* event) {
            P010* scene = self.get();
            KivBase* base = KivBase::convertToKivBase(icon);
            if (scene != nullptr && base != nullptr && event != nullptr && event->isDragOutLeft(20, 50, 10)) {
                // The touch is cancelled before the colour is handled, so the drag that opens the
                // dialog does not go on moving the icon beneath it.
                base->cancelThisTouch(event->touch);
                scene->colourPicked(tagOf(icon), false);
            }
            return false;
        };
    }
    m_pMixDone = layoutSprite("mixdone");
    m_pMixBottle = layoutSprite("mixbottle");
    if (m_pMixDone != nullptr) {
        // The finished potion starts invisible. Its opacity is also the measure of stirring
        // progress that stirStep reads and raises.
        m_pMixDone->setOpacity(0);
        m_pDropLayer = KivLayer::create();
        if (m_pDropLayer != nullptr && m_pMixDone->getParent() != nullptr) {
            m_pDropLayer->setContentSize(m_pMixDone->getContentSize());
            // With the anchor ignored, the layer's lower left corner would land on the copied
            // position. Turning that off lets the size, anchor and position together cover exactly
            // the area of m_pMixDone, one z step below it.
            m_pDropLayer->setIgnoreAnchorPointForPosition(false);
            m_pDropLayer->setAnchorPoint(m_pMixDone->getAnchorPoint());
            m_pDropLayer->setPosition(m_pMixDone->getPosition());
            m_pMixDone->getParent()->addChild(m_pDropLayer, m_pMixDone->getLocalZOrder() - 1);
        }
    }
}

// Chooses between two paths: a colour whose potion is ready brings the dye tool straight away, and
// another one opens the mixing dialog. The range check comes first because n indexes
// m_bPotionReady; 0 is refused as well, since colours count from 1.
void P010::colourPicked(int n, bool withSound) {
    if (n < 1 || n >= POTION_FLAGS) return;
    if (m_bPotionReady[n]) {
        hairPen(n);
        return;
    }
    showMixDialog(n);
    if (withSound) {
        stopSound("Common:016");
        Common::sound.play("Common:popup");
    }
}

// ---------------------------------------------------------------- the dialog

void P010::initMixDialog() {
    WeakPtr<P010> self(this);
    m_pMixClose = layoutNode("close");
    if (KivBase* close = KivBase::convertToKivBase(m_pMixClose)) {
        close->setOnClick([self](Node*, KivTouchEvent*) {
            P010* scene = self.get();
            if (scene == nullptr) return;
            Common::sound.play("Common:close");
            if (scene->m_pMixDialog != nullptr) scene->m_pMixDialog->close(-1);
        });
    }

    if (KivSprite* wand = layoutSprite("bowl_wand")) {
        reorderInParent(wand, 9000);
        // Saved while the wand is still at its layout place. checkMixFinish slides it to this
        // position and a released wand returns to it, so the save must come before anything moves
        // it.
        wand->saveCurrentProperties();
        wand->setMoveAble(true);
        wand->noClickMoveEffect();
        // The wand can be taken up once m_bStirAble is set, which happens when it has finished
        // sliding in or floating back. Until then the touch is refused and no sound is played.
        wand->setOnTouchAble([self, wand](Node*, KivTouchEvent* event) {
            P010* scene = self.get();
            if (scene == nullptr || !scene->m_bStirAble) return false;
            Common::sound.play("Common:005");
            if (scene->sceneJson != nullptr)
                if (ParticleSystem* sparkle = scene->sceneJson->getSubParticle("mix_particle")) sparkle->resetSystem();
            // The floating action has to stop first, or it would pull against the move to the
            // finger. The touch location is a world point and is converted into the space of the
            // wand's parent.
            wand->stopAllActions();
            if (event != nullptr && event->touch != nullptr)
                wand->runAction(MoveTo::create(0.2f, inParentOf(wand, event->touch->getLocation())));
            if (scene->m_pMixClose != nullptr) reorderInParent(wand, scene->m_pMixClose->getLocalZOrder() + 1);
            return true;
        });
        wand->setOnWillMoveTo([self](Node*, KivTouchEvent* event) {
            if (P010* scene = self.get()) scene->stirStep(event);
            return true;
        });
        // Letting go pauses the stirring. The flag stays off during the half-second return, so the
        // wand cannot be caught halfway, and the potion keeps the opacity it has reached.
        wand->setOnTouchEnded([self, wand](Node*, KivTouchEvent*) {
            P010* scene = self.get();
            if (scene == nullptr) return;
            stopSound("P010:021");
            scene->m_bStirAble = false;
            if (scene->sceneJson != nullptr)
                if (ParticleSystem* sparkle = scene->sceneJson->getSubParticle("mix_particle")) sparkle->stopSystem();
            HuxActionHelper::restoreNodeToSavedProperty(wand, 0.5f, [self, wand]() {
                if (P010* s = self.get()) s->m_bStirAble = true;
                HuxActionHelper::playSuspenAction(wand);
            });
        });
    }

    for (const char* kind : kKinds) {
        for (int n = 1; n <= 5; ++n) {
            Node* node = numberedNode(kind, n);
            KivBase* base = KivBase::convertToKivBase(node);
            if (base == nullptr) continue;
            // The number goes into the user tag, to be compared with m_iMixColour later, and the
            // kind goes into the user string. The shared handlers below tell the fifteen items
            // apart by these two values.
            base->setUserTag(static_cast<float>(n));
            base->setUserString(KivUtils::stringAddInt(kind, n, 3));
            base->setMoveAble(true);
            base->noClickMoveEffect();
            // Water and shape items take their whole content rectangle as touch area, while
            // bottles keep the one they have.
            if (std::string(kind) != "bottle")
                base->setCustomizeTouchRect(Rect(0, 0, node->getContentSize().width, node->getContentSize().height),
                                            true);
            base->saveCurrentProperties();
            base->setOnTouchAble([self](Node* item, KivTouchEvent* event) {
                P010* scene = self.get();
                return scene != nullptr && scene->mixItemTouchAble(item, event);
            });
            base->setOnWillMoveTo([self](Node* item, KivTouchEvent* event) {
                P010* scene = self.get();
                return scene != nullptr && scene->mixItemWillMoveTo(item, event);
            });
            base->setOnTouchEnded([self](Node* item, KivTouchEvent* event) {
                if (P010* scene = self.get()) scene->mixItemTouchEnded(item, event);
            });
        }
    }
    // Wrapped last: the dialog disables its content until it shows, and the
    // saved properties above keep the layout's states.
    auto* mix = dynamic_cast<KivLayer*>(layoutNode("mix"));
    if (mix != nullptr) {
        // Leaving the parent gives up the parent's reference, which could free the layer before
        // the dialog holds it. The extra retain bridges that gap and the release below balances
        // it. Passing false keeps the layer's running actions and callbacks.
        mix->retain();
        mix->removeFromParentAndCleanup(false);
        mix->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));
        m_pMixDialog = TovModalDialog::create(mix, false);
        if (m_pMixDialog != nullptr) addChild(m_pMixDialog, MIX_DIALOG_Z);
        mix->release();
    }
    if (m_pMixDialog != nullptr) {
        m_pMixDialog->setOnDialogShown([self](TovModalDialog*) {
            P010* scene = self.get();
            if (scene == nullptr) return;
            scene->setTip(P010_STEP_DYE, true, 0.5f);
            HuxUtils::playVoice("P010:011", 0.0f, 0.0f);
        });
        m_pMixDialog->setOnDialogClose([self](TovModalDialog*) {
            P010* scene = self.get();
            if (scene == nullptr) return;
            // Stopping the actions cuts a running pour short, so its last step does not run and
            // m_bBottlePoured stays false. When the same colour is opened again, the bottle stands
            // ready for a new pour.
            if (scene->m_pPouringBottle != nullptr) {
                scene->m_pPouringBottle->stopAllActions();
                stopSound("P010:020");
                stopSound("Common:026");
            }
            scene->setTip(P010_STEP_DYE, false, 0.0f);
            // However the dialog closes (its close button, the back key, a finished potion),
            // the more-games button returns and a finished potion's dye tool rises.
            scene->showMinigameMoregame();
            scene->penFinishedPotion();
        });
    }
}

// Opens the dialog for colour n and either resumes or restarts the mix. If n equals m_iMixColour,
// the ingredients already added and the stirring progress stay; otherwise the bowl is emptied and
// the flags are cleared. The old value of m_iMixColour is needed for this comparison until near
// the end.
void P010::showMixDialog(int n) {
    KivSkeletonAnimation* tipBottle = layoutSkeleton("tip_bottle");
    // The layout's tip bottle is a hidden stand for the real one: the skeleton loaded for this
    // colour copies its properties and is placed one z step above it.
    if (tipBottle != nullptr) tipBottle->setVisible(false);
    // The recipe bottle of the previous opening is taken out first, otherwise bottles would pile
    // up on the same spot.
    if (m_pPotionBottle != nullptr) {
        m_pPotionBottle->removeFromParent();
        m_pPotionBottle = nullptr;
    }
    const std::string recipe = numbered("game/skeleton/p010/bottle/bottle%03i", n);
    m_pPotionBottle = KivSkeletonAnimation::createWithFile(recipe.c_str(), 1.0f);
    if (m_pPotionBottle == nullptr) {
        logMissing("P010::showMixDialog", recipe);
    } else if (tipBottle != nullptr && tipBottle->getParent() != nullptr) {
        KivBase::copyProperties(tipBottle, m_pPotionBottle, false);
        tipBottle->getParent()->addChild(m_pPotionBottle, tipBottle->getLocalZOrder() + 1);
        m_pPotionBottle->setVisible(true);
        m_pPotionBottle->setUserTag(static_cast<float>(n));
    }
    if (KivSprite* tip = layoutSprite("tip_water"))
        tip->loadSpriteTexture(numbered("game/03_minigame/p010/star/yaocao/%03i.png", n), false, true);
    if (KivSprite* tip = layoutSprite("tip_shape"))
        tip->loadSpriteTexture(numbered("game/03_minigame/p010/star/shape/%03i.png", n), false, true);

    for (const char* kind : kKinds) {
        const bool bottle = std::string(kind) == "bottle";
        for (int j = 1; j <= 5; ++j) {
            Node* node = numberedNode(kind, j);
            if (node == nullptr) continue;
            if (bottle) {
                if (auto* skeleton = dynamic_cast<KivSkeletonAnimation*>(node)) {
                    // A pour may have been cut off in mid-animation, so bones and slots go back to
                    // the setup pose before the bottle is shown again.
                    skeleton->stopAllAnimation();
                    skeleton->setSlotsToSetupPose();
                    skeleton->setBonesToSetupPose();
                }
                HuxActionHelper::restoreNodeToSavedProperty(node, 0.0f, nullptr);
                // Hides just the bottle already emptied into the current mix. With n = 3,
                // m_iMixColour = 3 and the bottle poured, bottle 3 is hidden and 1, 2, 4 and 5 are
                // shown. With n = 4 all five are shown.
                node->setVisible(!(n == m_iMixColour && j == n && m_bBottlePoured));
            } else if (n != m_iMixColour) {
                node->setVisible(true);
                HuxActionHelper::restoreNodeToSavedProperty(node, 0.0f, nullptr);
            }
        }
    }
    if (m_pMixDialog != nullptr) m_pMixDialog->show(TovModalDialogAnimationTypeEaseBack);
    KIVLOG("%s: %s", "showMixDialog", "hideMoreGameButton...");
    KivUtils::hideMoreGameButton();

    KivSprite* stirWand = layoutSprite("bowl_wand");
    if (n == m_iMixColour) {
        // An interrupted pour may have left the liquid partly faded in. As the bottle does not
        // count as poured, the picture is cleared so that the next pour fades in from nothing.
        if (!m_bBottlePoured && m_pMixBottle != nullptr) {
            m_pMixBottle->stopAllActions();
            m_pMixBottle->setOpacity(0);
        }
        if (stirWand != nullptr) stirWand->setEnabled(true);
    } else {
        for (int k = 1; k <= 4; ++k) {
            if (Node* node = numberedNode("bowlmixyaocao", k)) node->setVisible(false);
            if (Node* node = numberedNode("bowlshape", k)) node->setVisible(false);
        }
        // Set after the loops above, which compare n with the previous colour. Set earlier, each
        // opening would look like a resumed one and the items of the last mix would stay hidden.
        m_iMixColour = n;
        if (m_pDropLayer != nullptr) m_pDropLayer->removeAllChildren();
        if (stirWand != nullptr) stirWand->setOpacity(0);
        m_bStirAble = false;
        // All three must fall together with the change of colour, or an ingredient from the old
        // mix would count towards the new one in checkMixFinish.
        m_bBottlePoured = m_bWaterAdded = m_bShapeAdded = false;
        if (m_pMixBottle != nullptr) {
            m_pMixBottle->setOpacity(0);
            m_pMixBottle->loadSpriteTexture(numbered("game/03_minigame/p010/mixbottle%03i.png", n), false, true);
        }
        if (m_pMixDone != nullptr) {
            m_pMixDone->setOpacity(0);
            m_pMixDone->loadSpriteTexture(numbered("game/03_minigame/p010/mixdone%03i.png", n), false, true);
        }
    }
    // Reopened on both paths, because closing the dialog during a pour leaves the flag off: the
    // step that would have set it again was stopped.
    m_bMixItemTouchAble = true;
}

// ---------------------------------------------------------------- ingredients

bool P010::mixItemTouchAble(Node* node, KivTouchEvent* event) {
    if (!m_bMixItemTouchAble) return false;
    setTip(P010_STEP_DYE, false, 0.0f);
    KivBase* base = KivBase::convertToKivBase(node);
    if (base == nullptr) return false;
    const std::string& name = base->getUserString();
    if ((KivUtils::startWith(name, "bottle") && m_bBottlePoured) ||
        (KivUtils::startWith(name, "water") && m_bWaterAdded) ||
        (KivUtils::startWith(name, "shape") && m_bShapeAdded))
        return false;
    Common::sound.play("Common:005");
    // Lifted above the close button, so the item is drawn over the rest while it is dragged.
    // returnMixItem lowers it again.
    if (m_pMixClose != nullptr) reorderInParent(node, m_pMixClose->getLocalZOrder() + 1);
    node->stopAllActions();
    if (event != nullptr && event->touch != nullptr)
        node->runAction(MoveTo::create(0.2f, inParentOf(node, event->touch->getLocation())));
    return true;
}

bool P010::mixItemWillMoveTo(Node*, KivTouchEvent*) { return true; }

void P010::mixItemTouchEnded(Node* node, KivTouchEvent*) {
    // Blocks further items while this one pours, drops or floats back. The flag is set again in
    // checkMixFinish when an accepted item is done, in returnMixItem when a refused one is home,
    // or right here if the node is no KivBase.
    m_bMixItemTouchAble = false;
    KivBase* base = KivBase::convertToKivBase(node);
    if (base == nullptr) {
        m_bMixItemTouchAble = true;
        return;
    }
    const std::string name = base->getUserString();
    // The tag is a float, so it is compared with a tolerance. For m_iMixColour = 3, tag 3 differs
    // by 0 and passes, while 2 and 4 differ by 1 and fail.
    const bool rightColour = std::fabs(base->getUserTag() - static_cast<float>(m_iMixColour)) < 0.1f;
    float hintDelay = 2.5f;
    bool taken = false;
    if (KivUtils::startWith(name, "bottle")) {
        // The colour is tested first, so a wrong bottle never starts to pour. Both helpers return
        // false before they change any state, which leaves the item free for returnMixItem.
        taken = rightColour && pourMixBottle(node);
        // A pour keeps the child watching much longer than a drop, so the next tip waits 8.5 s
        // instead of 2.5 s.
        if (taken) hintDelay = 8.5f;
    } else if (KivUtils::startWith(name, "water") || KivUtils::startWith(name, "shape")) {
        taken = rightColour && dropIntoMix(node, KivUtils::startWith(name, "shape"));
    }
    if (!taken) returnMixItem(node);
    setTip(P010_STEP_DYE, true, hintDelay);
}

// Checks the reach, then runs the whole pour as one sequence on the bottle. The distance is taken
// in world space, because the bottle and the drop point may have different parents.
bool P010::pourMixBottle(Node* node) {
    Node* drop = layoutNode("drop_bottle");
    auto* bottle = dynamic_cast<KivSkeletonAnimation*>(node);
    if (drop == nullptr || bottle == nullptr || worldOf(bottle).distance(worldOf(drop)) >= MIX_REACH) return false;
    WeakPtr<P010> self(this);
    bottle->setEnabled(false);
    const float d1 = animationSeconds(bottle, "aniPull01");
    const float d2 = animationSeconds(bottle, "aniPull02");
    const float d3 = animationSeconds(bottle, "aniPull03");
    m_pPouringBottle = bottle;
    const Vec2 pourPlace = inParentOf(bottle, worldOf(drop));
    // Only the x comes from the point beyond the scene's right edge; the y is that of the pouring
    // place, so the bottle leaves at the same height.
    const Vec2 away(inParentOf(bottle, Vec2(getContentSize().width + 150.0f, 0)).x, pourPlace.y);
    KivSprite* poured = m_pMixBottle;
    // The two delays before the fade add up to d1 when d1 is at least 0.3 s, so the liquid appears
    // once the first animation's length has passed, with the pouring sound 0.3 s ahead. With d1 =
    // 1.0, d2 = 1.5 and d3 = 0.5 the sequence lasts 5.6 s: the three lengths plus 2.6 s for the
    // moves and fixed waits.
    bottle->runAction(Sequence::create(
        MoveTo::create(0.3f, pourPlace), CallFunc::create([bottle, d1, d2]() {
            Common::sound.play("P010:023");
            bottle->playAnimation("aniPull01", false, 0);
            bottle->addAnimation("aniPull02", false, 0, d1);
            bottle->addAnimation("aniPull03", false, 0, d1 + d2);
        }),
        DelayTime::create(std::max(0.0f, d1 - 0.3f)),
        CallFunc::create([]() { Common::sound.play("P010:020"); }), DelayTime::create(0.3f),
        CallFunc::create([poured, d2]() {
            // The fade lasts as long as the second animation, so the bowl fills over that length.
            if (poured != nullptr) poured->runAction(FadeIn::create(d2));
        }),
        DelayTime::create(d2 + d3), CallFunc::create([self]() {
            P010* scene = self.get();
            if (scene == nullptr) return;
            stopSound("P010:020");
            Common::sound.play("Common:057");
            if (ParticleSystem* drops = HuxUtils::playParticle("deco004.plist", scene, MIX_PARTICLE_Z))
                drops->setPosition(scene->convertToNodeSpace(worldOf(scene->layoutNode("bowl"))));
        }),
        DelayTime::create(2.0f), MoveTo::create(0.3f, away), CallFunc::create([self]() {
            P010* scene = self.get();
            if (scene == nullptr) return;
            // Counted at the very end, when the bottle has left, so a pour stopped on the way
            // leaves no trace in the flags. checkMixFinish then admits the next item.
            scene->m_bBottlePoured = true;
            scene->checkMixFinish();
        })));
    return true;
}

// Handles both water and shape: the item rises to a point above the bowl, falls in and hides, and
// its picture appears on the floating pieces. Nothing has changed yet when it returns false for an
// item out of reach.
bool P010::dropIntoMix(Node* node, bool shape) {
    auto* item = dynamic_cast<KivSprite*>(node);
    if (m_pMixDone == nullptr || item == nullptr || worldOf(m_pMixDone).distance(worldOf(item)) >= MIX_REACH)
        return false;
    WeakPtr<P010> self(this);
    // Unlike the bottle, these count from the moment of release. A second item of the same kind is
    // refused from here on, while checkMixFinish waits for the fall to end.
    if (shape) m_bShapeAdded = true;
    else m_bWaterAdded = true;
    item->setEnabled(false);
    const Size size = m_pMixDone->getContentSize();
    // The point lies at the middle of the potion's width, 50 units above its top. For a size of
    // 200 by 100 it is (100, 150) in the potion's own space.
    const Vec2 above = inParentOf(item, worldPointOf(m_pMixDone, size.width * 0.5f, size.height + 50.0f));
    const Vec2 into = inParentOf(item, worldOf(layoutNode("bowl")));
    // The item drops to just above the liquid's z order before it falls, so it no longer covers
    // whatever is drawn higher up. Without the liquid picture it keeps its order.
    const int belowZ = m_pMixBottle != nullptr ? m_pMixBottle->getLocalZOrder() + 1 : item->getLocalZOrder();
    // Copied now, so that the later step carries the file name itself and need not ask the item
    // for it.
    const std::string picture = item->getSpriteFileName();
    item->runAction(Sequence::create(
        MoveTo::create(0.2f, above), CallFunc::create([item, belowZ]() { reorderInParent(item, belowZ); }),
        MoveTo::create(0.2f, into), Hide::create(), CallFunc::create([self, shape, picture]() {
            P010* scene = self.get();
            if (scene == nullptr) return;
            for (int k = 1; k <= 4; ++k) {
                auto* floating =
                    dynamic_cast<KivSprite*>(scene->numberedNode(shape ? "bowlmixyaocao" : "bowlshape", k));
                if (floating == nullptr) continue;
                floating->loadSpriteTexture(picture, false, true);
                floating->setVisible(true);
            }
            Common::sound.play("P010:019");
            Common::sound.play("Common:057");
            if (ParticleSystem* drops = HuxUtils::playParticle("deco004.plist", scene, MIX_PARTICLE_Z))
                drops->setPosition(scene->convertToNodeSpace(worldOf(scene->layoutNode("bowl"))));
        }),
        DelayTime::create(0.2f), CallFunc::create([self]() {
            if (P010* scene = self.get()) scene->checkMixFinish();
        })));
    return true;
}

void P010::returnMixItem(Node* node) {
    WeakPtr<P010> self(this);
    // The lower z order is applied after the way home, so the item stays in front while it floats
    // back. Touches are admitted again at that same moment.
    const int backZ = m_pMixBottle != nullptr ? m_pMixBottle->getLocalZOrder() - 1 : node->getLocalZOrder();
    HuxActionHelper::restoreNodeToSavedProperty(node, 0.5f, [self, node, backZ]() {
        reorderInParent(node, backZ);
        if (P010* scene = self.get()) scene->m_bMixItemTouchAble = true;
    });
}

// Runs after each accepted ingredient, whatever the order they came in. It admits the next item,
// and once the third flag is set it sends the wand up from below for stirring.
void P010::checkMixFinish() {
    m_bMixItemTouchAble = true;
    if (!(m_bBottlePoured && m_bWaterAdded && m_bShapeAdded)) return;
    setTip(P010_STEP_DYE, false, 0.0f);
    KivSprite* wand = layoutSprite("bowl_wand");
    if (wand == nullptr) return;
    // A floating action left from an earlier mix would disturb the entrance, so it is stopped
    // before the wand is placed.
    wand->stopAllActions();
    HuxUtils::setNodeOutScreen(wand, DirectionBottom);
    wand->setOpacity(255);
    // The x of the resting place is set after the wand has been moved off screen, so it comes
    // straight up instead of slanting in.
    wand->setPositionX(wand->getSavedPosition().x);
    Common::sound.play("Common:003", 0.0f, 0.5f, false, nullptr, 1.0f);
    WeakPtr<P010> self(this);
    HuxActionHelper::playEaseMoveInScreenAction(wand, DirectionBottom, wand->getSavedPosition(), 0.5f,
                                                [self, wand]() {
                                                    // Stirring is allowed on arrival, not earlier, so
                                                    // the wand cannot be grabbed while it is still
                                                    // sliding.
                                                    if (P010* scene = self.get()) scene->m_bStirAble = true;
                                                    HuxActionHelper::playSuspenAction(wand);
                                                },
                                                false);
    wand->runAction(FadeIn::create(0.3f));
}

// Runs for each move of the held wand, so the potion ripens with movement and not with time. The
// potion's opacity is the progress: it is read, raised by nextPotionOpacity and written back until
// it reaches 255.
void P010::stirStep(KivTouchEvent* event) {
    if (m_pMixDone == nullptr || !m_bStirAble) return;
    if (!Common::sound.isPlaying("P010:021")) Common::sound.play("P010:021");
    const int opacity = nextPotionOpacity(m_pMixDone->getOpacity());
    // The value is kept as an int until it is known to be below 255. A next value of 260 would
    // wrap to 4 as a uint8_t and the potion would fade; here it ends the stirring instead.
    if (opacity < 255) {
        m_pMixDone->setOpacity(static_cast<uint8_t>(opacity));
        return;
    }
    // The potion is done.
    m_pMixDone->setOpacity(255);
    stopSound("P010:021");
    Common::sound.play("P010:022");
    if (sceneJson != nullptr)
        if (ParticleSystem* sparkle = sceneJson->getSubParticle("mix_particle")) sparkle->stopSystem();
    if (ParticleSystem* burst = HuxUtils::playParticle("deco005.plist", this, MIX_PARTICLE_Z))
        burst->setPosition(convertToNodeSpace(worldOf(layoutNode("bowl"))));
    KivSprite* wand = layoutSprite("bowl_wand");
    if (wand != nullptr) wand->setOpacity(0);
    m_bBottlePoured = m_bWaterAdded = m_bShapeAdded = false;
    m_bStirAble = false;
    // The colour is taken now: the dialog may be closed and another colour opened within the second.
    const int colour = m_iMixColour;
    if (colour >= 0 && colour < POTION_FLAGS) m_bPotionReady[colour] = true;
    if (wand != nullptr) wand->cancelThisTouch(event != nullptr ? event->touch : nullptr);
    // The dye tool comes when the dialog closes, by itself 1 s from now or earlier by
    // the child. Run on the scene: closing the dialog stops the dialog's own actions.
    m_iPotionToPen = colour;
    WeakPtr<P010> self(this);
    runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([self, colour]() {
                                   P010* scene = self.get();
                                   // Closed meanwhile: the tool has come, and another colour may be open now.
                                   if (scene == nullptr || scene->m_iPotionToPen != colour) return;
                                   // The close handler may already have called penFinishedPotion.
                                   // The call below then finds -1 and does nothing, but it still
                                   // brings the tool when there is no dialog.
                                   if (scene->m_pMixDialog != nullptr) scene->m_pMixDialog->close(-1);
                                   scene->penFinishedPotion();
                               })));
}

// Both the close handler and the timer call this, and whichever comes first does the work.
// Clearing m_iPotionToPen before hairPen makes a second call return at the check.
void P010::penFinishedPotion() {
    const int colour = m_iPotionToPen;
    if (colour < 0) return;
    m_iPotionToPen = -1;
    hairPen(colour);
    // Forgetting the colour makes the next opening start a fresh mix. The test spares a different
    // colour that has become current in the meantime.
    if (m_iMixColour == colour) m_iMixColour = -1;
}

// The sound plays on calls that find the counter at 0. The counter runs 0, 1, 2, 0, so that is
// every third call.
void P010::mixHintCycle(float delay) {
    if (s_mixHintCount == 0) Common::sound.play("Common:026", 0.0f, delay, false, nullptr, 1.0f);
    s_mixHintCount = (s_mixHintCount + 1) % 3;
}

// ---------------------------------------------------------------- dye tool

void P010::initHairTool() {
    m_pDyeTool = KivSprite::create("game/03_minigame/p010/star/tool/001.png", true);
    if (m_pDyeTool == nullptr) {
        logMissing("P010::initHairTool", "game/03_minigame/p010/star/tool/001.png");
        return;
    }
    KivSprite* tool = m_pDyeTool;
    tool->setRotation(-20.0f);
    tool->setPosition(convertToNodeSpace(combRestWorld()));
    addChild(tool, DYE_TOOL_Z);
    // Saved between placing the tool and moving it off screen. This resting place is the target
    // for the entrance in hairPen and for the return after a drag; saved one line later, it would
    // be off screen.
    tool->saveCurrentProperties();
    HuxUtils::setNodeOutScreen(tool, DirectionBottom);
    tool->setUserTag(1.0f);
    tool->setMoveAble(true);
    // Being disabled also means that the tool is not out yet: hairPen reads this state to decide
    // whether it must slide in.
    tool->setEnabled(false);
    tool->noClickMoveEffect();
    WeakPtr<P010> self(this);
    tool->setOnTouchAble([self, tool](Node*, KivTouchEvent* event) {
        P010* scene = self.get();
        if (scene == nullptr) return false;
        Common::sound.play("Common:005");
        HuxTipHelper::stopFingerDragTip(scene);
        tool->stopAllActions();
        if (event != nullptr && event->touch != nullptr)
            tool->runAction(MoveTo::create(0.2f, inParentOf(tool, event->touch->getLocation())));
        return true;
    });
    tool->setOnWillMoveTo([self, tool](Node*, KivTouchEvent*) {
        P010* scene = self.get();
        // What is tested is the tool's tip, not its position. Disabling it at the first contact
        // makes one drag dye once, however long it stays over the hair; the release handler
        // enables it again after the return.
        if (scene != nullptr && tool->isEnabled() && scene->isOverHair(tipOf(tool))) {
            tool->setEnabled(false);
            scene->dyeHair(tagOf(tool));
        }
        return true;
    });
    tool->setOnTouchEnded([tool](Node*, KivTouchEvent*) {
        HuxActionHelper::restoreNodeToSavedProperty(tool, 0.5f, [tool]() {
            tool->setEnabled(true);
            HuxActionHelper::playSuspenAction(tool);
        });
    });
}

// Gives the tool colour n, as tag and as picture. A tool that is already enabled just changes
// where it is, with sparkles and sound; otherwise it slides in from below and is enabled on
// arrival.
void P010::hairPen(int n) {
    if (m_pDyeTool == nullptr) return;
    KivSprite* tool = m_pDyeTool;
    tool->setUserTag(static_cast<float>(n));
    tool->loadSpriteTexture(numbered("game/03_minigame/p010/star/tool/%03i.png", n), false, true);
    WeakPtr<P010> self(this);
    auto hint = [self, tool]() {
        P010* scene = self.get();
        if (scene == nullptr || scene->m_pHairRect == nullptr) return;
        // The saved position is used because the tool floats about while it waits, and the finger
        // tip should start from its resting place.
        const Vec2 from = tool->getParent() != nullptr ? tool->getParent()->convertToWorldSpace(tool->getSavedPosition())
                                                       : tool->getSavedPosition();
        const Size size = scene->m_pHairRect->getContentSize();
        // The target is 50 units above the middle of the hair area. For a size of 400 by 300 that
        // is (200, 200) in its own space, then turned into world and scene coordinates.
        const Vec2 to = worldPointOf(scene->m_pHairRect, size.width * 0.5f, size.height * 0.5f + 50.0f);
        HuxTipHelper::playFingerDragTip(scene, scene->convertToNodeSpace(from), scene->convertToNodeSpace(to), 1.0f,
                                        HuxTipHelper::REPEAT_UNTIL_STOPPED, nullptr, 0.0f, 5.0f);
    };
    if (tool->isEnabled()) {
        HuxUtils::playParticle("hair.plist", tool, PARTICLE_Z);
        hint();
        Common::sound.play("P010:022");
        return;
    }
    HuxActionHelper::playEaseMoveInScreenAction(tool, DirectionBottom, tool->getSavedPosition(), 0.5f,
                                                [tool, hint]() {
                                                    HuxActionHelper::playSuspenAction(tool);
                                                    tool->setEnabled(true);
                                                    Common::sound.play("P010:022");
                                                    HuxUtils::playParticle("hair.plist", tool, PARTICLE_Z);
                                                    hint();
                                                },
                                                false);
}

// Swaps the hair pictures in three slots of the skeleton, then rewards the child. Without a
// skeleton the swap is skipped, but effects, button, star and sounds still follow.
void P010::dyeHair(int n) {
    if (KivSkeletonAnimation* skeleton = torviSkeleton()) {
        skeleton->setSlotTexture("fae", numbered("game/03_minigame/p010/hair/fae%03i.png", n).c_str(), "RGBA8888",
                                 false);
        for (const char* slot : {"falq", "farq"}) {
            // The slot name is joined into the pattern first and the number is filled in after
            // that. For "falq" and n = 3 the file name becomes falq003.png. A slot name must
            // therefore hold no percent sign.
            const std::string picture = numbered((std::string("game/03_minigame/p010/hair/") + slot + "%03i.png").c_str(), n);
            if (!skeleton->setSlotAttachmentTexture(slot, nullptr, picture)) logMissing("P010::dyeHair", picture);
        }
    }
    if (m_pHairRect != nullptr) {
        HuxUtils::playParticle("hair.plist", m_pHairRect, PARTICLE_Z);
        HuxUtils::playParticle("bigdecoB.plist", m_pHairRect, PARTICLE_Z);
    }
    // The button fades in on the first dyeing; the mark keeps later ones from repeating the fade.
    if (nextButton != nullptr && nextButton->getUserString() != MARK_VISIBLE)
        showCommonButton(nextButton, 0.5f, ButtonActionFade);
    s_dyeReactionIndex = nextReactionIndex(s_dyeReactionIndex);
    playTorviReaction(cycleReaction(s_dyeReactionIndex));
    if (starProgressBar != nullptr) starProgressBar->lightToStar(2, true, true);
    if (KivUtils::canClick("dye_sound", 20000)) HuxUtils::playVoice("P010:008", 0.0f, 0.0f);
    Common::sound.play("P010:016");
}
