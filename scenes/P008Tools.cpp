// The spa's tray tools: comb, soap and towel, tissue paper, eye drops, needle.
#include <cmath>
#include <cstdio>

#include "app/Common.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"
#include "engine/skeleton/Animation.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P008.h"
#include "scenes/YorUtils.h"
#include "toolkit/HuxTipHelper.h"
#include "toolkit/HuxUtils.h"
#include "widgets/Model.h"

using namespace engine;

namespace {

// Handles dragging the tray tools through three entry points: thingOnTouchAble on pick-up,
// thingOnWillMoveTo on each move and thingOnTouchEnd on release. Each looks the node's name up in
// TOOLS and calls that tool's own step. m_strCurrentTool names the tool in use, with the text
// "null" for none, and blocks the others until the tool has landed or its job is done. Drag steps
// count strokes or foam and set progress flags, which the landing callbacks later read to choose
// between resetting a tool and retiring it. The soap must build up the foam before the towel can
// wipe it off.
const char* const kTag = "P008";

// The layout's key wins over the node's own name, because TOOLS and m_strCurrentTool are compared
// with the result. The node must not be null.
std::string nameOf(KivLayerJson* layout, Node* node) {
    const char* key = layout ? layout->getSubKeyByNode(node) : nullptr;
    return key ? key : node->getName();
}

}  // namespace

// ---------------------------------------------------------------- the tools

// The six tray tools, each with its steps of a drag: picked up, dragged, let go.
const P008::Tool P008::TOOLS[TOOL_COUNT] = {
    {"comb", true, &P008::pickUpComb, &P008::combHair, &P008::putBackComb},
    {"soap", true, &P008::pickUpSoap, &P008::latherFace, &P008::putBackSoap},
    {"zhen_icon_s", true, &P008::pickUpNeedle, &P008::startStitching, &P008::putBackNeedle},
    {"paper", true, &P008::pickUpPaper, &P008::wipeTears, &P008::putBackPaper},
    {"eye", false, &P008::pickUpDrops, &P008::dropIntoEyes, &P008::putBackDrops},
    {"soap_", true, &P008::pickUpTowel, &P008::wipeFace, &P008::putBackTowel},
};

// The whole name has to match, which keeps "soap" apart from "soap_". Returns null for a node that
// is not a tray tool; the pointer otherwise refers to the static table and stays valid.
const P008::Tool* P008::toolOf(const std::string& name) {
    for (const Tool& tool : TOOLS)
        if (name == tool.name) return &tool;
    return nullptr;
}

// ---------------------------------------------------------------- region tests

bool P008::isTouchInNode(Node* n, KivTouchEvent* event, const char* name) {
    // Reports the moment of entering, not of being inside. Touches that go outside, inside,
    // inside, outside, inside give false, true, false, false, true, which is how one stroke counts
    // once however many move events it sends.
    if (!n || !event || !event->touch || !n->getParent()) return false;
    // The first lookup of a name creates its flag as false. Regions with the same name share a
    // flag, and so do all calls with a null name.
    bool& inside = m_mapInRegion[name ? name : ""];
    // The bounding box is expressed in the parent's coordinates, so the touch is converted to that
    // space and not to the node's own.
    const Vec2 p = n->getParent()->convertToNodeSpace(event->touch->getLocation());
    if (!n->getBoundingBox().containsPoint(p)) {
        inside = false;
        return false;
    }
    if (inside) return false;
    inside = true;
    return true;
}

bool P008::isTouchInNodeUseBounding(Node* n, KivTouchEvent* event, const char* name) {
    // Same entry rule and same flags as isTouchInNode, but the region is a circle of REGION_RADIUS
    // around the node's position, whatever the node's size. A distance equal to the radius counts
    // as outside.
    if (!n || !event || !event->touch || !n->getParent()) return false;
    bool& inside = m_mapInRegion[name ? name : ""];
    const Vec2 p = n->getParent()->convertToNodeSpace(event->touch->getLocation());
    if (p.distance(n->getPosition()) >= REGION_RADIUS) {
        inside = false;
        return false;
    }
    if (inside) return false;
    inside = true;
    return true;
}

// ---------------------------------------------------------------- touch begin

bool P008::thingOnTouchAble(Node* n, KivTouchEvent*) {
    const std::string name = nameOf(sceneJson, n);
    // Refused before anything stops: a tool on its way home finishes its return.
    if (m_strCurrentTool != "null" && m_strCurrentTool != name) return false;
    // Catching a tool on its way home also cancels its landing callback, so the tool stays the
    // current one and nothing is reset or retired until the next release.
    n->stopAllActions();
    const Tool* tool = toolOf(name);
    // Nodes outside the table may still be touched; they just get no pick-up step or sound.
    if (!tool) return true;
    (this->*tool->pickUp)(n);
    Common::sound.play("Common:006");
    return true;
}

void P008::pickUpComb(Node* n) {
    setParticleVisible("clean_par", true);
    n->setScale(1.0f);
    n->setLocalZOrder(HELD_Z);
    stopTrayHint();
    HuxTipHelper::stopFingerDragTip(this);
    stopTimers();
}

void P008::pickUpSoap(Node* n) {
    // From the moment the foam is complete, the soap is drawn as the towel.
    if (m_bTowelReady) {
        if (auto* soap = dynamic_cast<KivSprite*>(n))
            soap->loadSpriteTexture("game/03_minigame/p008/cleantowel_zhankai.png", false, true);
    }
    n->setScale(1.0f);
    setParticleVisible("clean_par_1", true);
    stopTimers();
    stopTrayHint();
    n->setLocalZOrder(HELD_Z);
}

void P008::pickUpTowel(Node* n) {
    n->setLocalZOrder(HELD_Z);
    stopTimers();
    stopTrayHint();
}

void P008::pickUpPaper(Node* n) {
    n->setScale(1.0f);
    // putBackPaper leaves the sheet fully transparent in the tray, so it has to be made visible
    // again here.
    n->setOpacity(255);
    stopTimers();
    stopTrayHint();
    n->setLocalZOrder(HELD_Z);
    setParticleVisible("clean_par_3", true);
}

void P008::pickUpDrops(Node* n) {
    n->setLocalZOrder(HELD_Z);
    // The bottle is held at 0.6 and rests at 0.3, the scale that putBackDrops and onEyeLiquidEnd
    // restore.
    n->setScale(0.6f);
    stopTrayHint();
    stopTimers();
}

void P008::pickUpNeedle(Node* n) {
    // Sets both axes, which also undoes the horizontal scale of 2 left by putBackNeedle.
    n->setScale(1.0f);
    n->setOpacity(255);
    setParticleVisible("clean_par_2", true);
    n->setLocalZOrder(HELD_Z);
    stopTrayHint();
    stopTimers();
}

// ---------------------------------------------------------------- drag steps

void P008::dropEye(Node* bottle, bool left) {
    // Makes putBackDrops ignore a release in the meantime, which would otherwise start a second
    // movement on the bottle.
    m_bDropsBusy = true;
    Node* target = node(left ? "yaoshui_l" : "yaoshui_r");
    Vec2 to = bottle->getPosition();
    // The target has a different place in the node tree, so its origin goes through world space
    // into the space of the bottle's parent. Without a target the bottle stays where it is.
    if (target && bottle->getParent()) to = bottle->getParent()->convertToNodeSpace(target->convertToWorldSpace(Vec2::ZERO));
    // Moving is allowed again by onEyeLiquidEnd when the bottle is home.
    if (KivBase* base = KivBase::convertToKivBase(bottle)) base->setMoveAble(false);
    auto* sk = dynamic_cast<KivSkeletonAnimation*>(bottle);
    // Adds up the three lengths so the sequence can wait for them. Lengths of 1.0, 1.5 and 0.5 s
    // give a wait of 3 s after the 0.5 s glide. A missing animation is logged and adds nothing.
    float d = 0.0f;
    for (const char* ani : {"aniWash1", "aniWash2", "aniWash3"}) {
        auto* a = sk ? sk->getAnimation(ani) : nullptr;
        if (a) d += a->getDuration();
        else Log::print(LOG_ERROR, kTag, "%s: %s", "P008::dropEye", ani);
    }
    bottle->runAction(Sequence::create(
        MoveTo::create(0.5f, to), CallFunc::create([sk]() {
            Common::sound.play("P008:010", 0.4f, 2.5f, false, nullptr, 1.0f);
            if (!sk) return;
            sk->playAnimation("aniWash1", false, 0);
            // Queued behind the first animation rather than played, since playing it would replace
            // the one running.
            sk->addAnimation("aniWash2", false, 0, 0.0f);
            sk->addAnimation("aniWash3", false, 0, 0.0f);
        }),
        DelayTime::create(d), CallFunc::create([this, bottle, left]() {
            // This eye's pending flag is cleared before the two calls below, because operateEye
            // picks its effect by the other eye alone and the landing in onEyeLiquidEnd tests
            // both.
            m_bDropsBusy = false;
            (left ? m_bLeftEyePending : m_bRightEyePending) = false;
            onEyeLiquidEnd(bottle);
            operateEye(left);
        }),
        nullptr));
}

// Returning false refuses the move. As pick-up does not claim m_strCurrentTool, it is mostly the
// drag steps called from here that do so.
bool P008::thingOnWillMoveTo(Node* n, KivTouchEvent* event) {
    const std::string name = nameOf(sceneJson, n);
    if (m_strCurrentTool != "null" && m_strCurrentTool != name) return false;
    const Tool* entry = toolOf(name);
    auto* tool = dynamic_cast<KivSprite*>(n);
    // The drops are a skeleton; every other tool is a sprite.
    if (entry && !entry->sprite) {
        (this->*entry->drag)(n, tool, event);
        return true;
    }
    // A node that is neither a known tool nor a sprite may not move, while an unknown sprite may.
    if (!tool) return false;
    if (entry) (this->*entry->drag)(n, tool, event);
    return true;
}

void P008::combHair(Node*, KivSprite* tool, KivTouchEvent* event) {
    m_strCurrentTool = "comb";
    if (isTouchInNode(node("hair"), event, "hair")) {
        Common::sound.play("P008:006");
        // Tested before the increment, so the fourth entry into the hair finishes the job: three
        // strokes raise the count from 0 to 3 and the next one finds 3. The count then becomes 4,
        // so later strokes cannot finish it again.
        if (m_iCombCount == 3) {
            m_strCurrentTool = "null";
            changeFacestate();
            OperateEnd(tool);
            tool->setLocalZOrder(tool->getLocalZOrder() - 100);
        }
        ++m_iCombCount;
    }
}

void P008::latherFace(Node*, KivSprite* tool, KivTouchEvent*) {
    m_strCurrentTool = "soap";
    TorviSoap(tool);
}

void P008::wipeFace(Node*, KivSprite* tool, KivTouchEvent*) {
    // Until the foam is complete, dragging the towel has no effect on the face.
    if (m_bTowelReady) {
        tool->loadSpriteTexture("game/03_minigame/p008/clean/towel_zhankai.png", false, true);
        if (HuxUtils::canClick("nu", 2800)) YorUtils::playParticle("clean.plist", tool, PARTICLE_Z);
        TorviSoapOperate(tool);
    }
}

void P008::wipeTears(Node*, KivSprite* tool, KivTouchEvent* event) {
    m_strCurrentTool = "paper";
    // Pairs each eye with pointers to its own counter and to the other eye's, so one loop body can
    // serve both and still tell when the two are done.
    struct Eye {
        const char* region;
        const char* slot;
        int* count;
        int* other;
        float fade;
        bool left;
    };
    const Eye eyes[2] = {{"eye_left", "yanpilz", &m_iLeftTearCount, &m_iRightTearCount, 0.5f, true},
                         {"eye_right", "yanpirz", &m_iRightTearCount, &m_iLeftTearCount, 0.2f, false}};
    for (const Eye& eye : eyes) {
        // The region test comes first so that the inside flag stays up to date even for an eye
        // that already has its three strokes.
        if (!isTouchInNode(node(eye.region), event, eye.region) || *eye.count >= 3) continue;
        *eye.count += 1;
        Common::sound.play("P008:007");
        KivSkeletonAnimation* sk = torviSkeleton();
        // Reads the opacity as it is now, so each stroke fades from the current look. Starting at
        // 255, with each fade allowed to finish, the first stroke gives 155 and the second 55; the
        // third goes to operateTear.
        const int o = sk ? sk->getSlotOpacity(eye.slot) : 255;
        if (*eye.count >= 3) {
            operateTear(eye.left);
            *eye.count = 3;
            // Whichever eye is finished second finds the other at 3, so the tissue is retired
            // once, in either order.
            if (*eye.other == 3) {
                m_strCurrentTool = "null";
                OperateClear(tool);
            }
        } else if (sk) {
            // The lower bound of 0 keeps a negative result from wrapping round to a high opacity
            // in the cast.
            sk->slotFadeTo(eye.slot, eye.fade, static_cast<uint8_t>(std::max(0, o - 100)));
        }
        // One event counts for one eye, even where the two regions overlap.
        break;
    }
}

void P008::dropIntoEyes(Node* n, KivSprite*, KivTouchEvent* event) {
    m_strCurrentTool = "eye";
    // The pending flag keeps an eye that has had its drops from being treated twice.
    if (isTouchInNode(node("eye_left"), event, "eye_left") && m_bLeftEyePending) dropEye(n, true);
    else if (isTouchInNode(node("eye_right"), event, "eye_right") && m_bRightEyePending) dropEye(n, false);
}

void P008::startStitching(Node*, KivSprite* tool, KivTouchEvent* event) {
    m_strCurrentTool = "zhen_icon_s";
    if (isTouchInNodeUseBounding(node("scar"), event, "scar")) {
        // The dialog's touch listener is switched on here and off again in onWoundDialogClosing if
        // the player leaves early.
        if (m_pSurgeryListener) m_pSurgeryListener->setEnabled(true);
        // The icon is only hidden: operateScar keeps the pointer so that it can be shown and sent
        // home afterwards.
        tool->setVisible(false);
        operateScar(tool);
    }
}

// ---------------------------------------------------------------- touch end

void P008::returnTool(Node* tool, float scale, const std::function<void()>& after) {
    // Moves and scales the tool together for 0.6 s, then runs `after`. Work placed in `after` is
    // lost if the tool is caught on the way, so callers leave there what should happen on landing
    // and do the rest at release. A node that is not a KivBase has no saved place and stays where
    // it is.
    KivBase* base = KivBase::convertToKivBase(tool);
    const Vec2 home = base ? base->getSavedPosition() : tool->getPosition();
    tool->runAction(Sequence::create(Spawn::create(MoveTo::create(0.6f, home), ScaleTo::create(0.6f, scale), nullptr),
                                     CallFunc::create(after), nullptr));
}

void P008::thingOnTouchEnd(Node* n, KivTouchEvent*) {
    const Tool* entry = toolOf(nameOf(sceneJson, n));
    if (!entry) return;
    auto* tool = dynamic_cast<KivSprite*>(n);
    // Guarantees the put-back steps of sprite tools a non-null `tool`; the drops are a skeleton
    // and use the node instead.
    if (entry->sprite && !tool) return;
    (this->*entry->letGo)(n, tool);
}

void P008::putBackComb(Node* n, KivSprite* tool) {
    returnTool(n, 0.6f, [this, tool]() {
        tool->setScale(0.6f);
        tool->setLocalZOrder(TRAY_Z);
        m_strCurrentTool = "null";
        // changeFacestate sets this flag during the drag, but the comb gets its finished picture
        // and is disabled here, once it is back in the tray.
        if (!m_bHairDone) return;
        Common::sound.play("P008:005");
        tool->loadSpriteTexture("game/03_minigame/p008/clean/001_s.png", false, true);
        MagicAppear();
        tool->setEnabled(false, true);
    });
    armHint(HINT_INTERVAL);
    setParticleVisible("clean_par", false);
}

void P008::putBackSoap(Node* n, KivSprite* tool) {
    // Reserves the next pick-up for the towel: while the soap glides home the current tool is
    // "soap_", so even the soap itself is refused. The landing then frees the tray.
    if (m_iFoamCount > 59) {
        m_bTowelPhase = true;
        m_strCurrentTool = "soap_";
    } else if (m_bTowelPhase) {
        m_strCurrentTool = "soap_";
    }
    returnTool(n, 0.6f, [this, tool]() {
        tool->setScale(0.6f);
        tool->setLocalZOrder(TRAY_Z);
        m_strCurrentTool = "null";
        // With the foam complete the soap has done its work, so its landing enables the towel icon
        // and removes the soap. Otherwise it stays for another round.
        if (!m_bTowelReady) return;
        if (m_pTowelIcon) m_pTowelIcon->setEnabled(true, true);
        // Last: the soap may be freed with its removal.
        tool->removeFromParent();
    });
    // Without this, a flag left set by a release inside a region would swallow the first entry of
    // the next drag.
    clearRegionFlags();
    setParticleVisible("clean_par_1", false);
    armHint(HINT_INTERVAL);
}

void P008::putBackTowel(Node* n, KivSprite* tool) {
    returnTool(n, 0.6f, [this, tool]() {
        tool->setScale(1.0f);
        tool->setLocalZOrder(TRAY_Z);
        m_strCurrentTool = "null";
        tool->removeAllChildren();
        // Read on landing, so foam finished off during the last drag still counts. If foam is
        // left, the towel gets its folded tray picture back and can be used again.
        if (m_bFaceClean) {
            Common::sound.play("P008:005");
            tool->loadSpriteTexture("game/03_minigame/p008/icon/clean/002_done.png", false, true);
            MagicAppear();
            tool->setEnabled(false, true);
        } else {
            tool->loadSpriteTexture(TOWEL_ICON, false, true);
        }
    });
    armHint(HINT_INTERVAL);
    // The glide has been started but has not yet moved the towel, so these silent passes act at
    // the point of release.
    for (int i = 0; i < 10; ++i) TorviSoap_noClick(tool);
    clearRegionFlags();
}

void P008::putBackPaper(Node* n, KivSprite* tool) {
    returnTool(n, 0.6f, [this, tool]() {
        tool->setOpacity(0);
        tool->setLocalZOrder(TRAY_Z);
        m_strCurrentTool = "null";
        // The sheet is retired when both eyes have had their three strokes. Before that it merely
        // turns transparent and waits in the tray.
        if (m_iLeftTearCount <= 2 || m_iRightTearCount <= 2) return;
        Common::sound.play("P008:005");
        if (KivSprite* icon = sprite("paper_s")) {
            icon->loadSpriteTexture("game/03_minigame/p008/icon/clean/004_done.png", false, true);
            icon->setEnabled(false, true);
        }
        MagicAppear();
        // Kept last, because the removal may free the sheet that the lines above still use.
        tool->removeFromParent();
    });
    armHint(HINT_INTERVAL);
    clearRegionFlags();
    setParticleVisible("clean_par_3", false);
}

void P008::putBackDrops(Node* n, KivSprite*) {
    // dropEye is steering the bottle, and onEyeLiquidEnd will take it home and clear the region
    // flags.
    if (m_bDropsBusy) return;
    returnTool(n, 0.3f, [this, n]() {
        n->setScale(0.3f);
        n->setLocalZOrder(TRAY_Z);
        m_strCurrentTool = "null";
    });
    clearRegionFlags();
    armHint(EYE_HINT_INTERVAL);
}

void P008::putBackNeedle(Node* n, KivSprite* tool) {
    // The dialog took over the needle during this drag, so the release must not send the hidden
    // icon back.
    if (m_bNeedleInUse) return;
    returnTool(n, 0.6f, [this, tool]() {
        tool->setOpacity(0);
        tool->setScaleX(2.0f);
        m_strCurrentTool = "null";
        tool->setLocalZOrder(TRAY_Z);
        setParticleVisible("clean_par_2", false);
    });
    armHint(HINT_INTERVAL);
}

// ---------------------------------------------------------------- finishing

void P008::OperateEnd(KivSprite* tool) {
    starCheck();
    if (!tool) return;
    char file[128];
    // The fraction is cut off by the cast, so 0.1 is added first: a tag stored as 2.95 becomes
    // 3.05 and selects picture 3 instead of 2.
    std::snprintf(file, sizeof file, TOOL_DONE_FORMAT, static_cast<int>(tool->getUserTag() + 0.1f));
    tool->loadSpriteTexture(file, false, true);
    tool->setEnabled(false, true);
}

void P008::OperateClear(KivSprite* tool) { OperateEnd(tool); }

void P008::changeFacestate() {
    // Read by the landing callback in putBackComb, which retires the comb.
    m_bHairDone = true;
    if (KivSkeletonAnimation* sk = torviSkeleton()) {
        for (const char* slot : {"luanfa", "luanfal", "luanfar"}) sk->slotFadeOut(slot, 0.9f);
    }
    HuxUtils::playParticle("hair.plist", this, PARTICLE_Z);
    m_bDone[0] = true;
    if (m_pTorvi) m_pTorvi->playAnimation("aniSadclick", false, 1);
    Common::sound.play("Common:057");
    m_strCurrentTool = "null";
    MagicAppear();
}

void P008::operateTear(bool left) {
    if (KivSkeletonAnimation* sk = torviSkeleton()) sk->slotFadeOut(left ? "yanpilz" : "yanpirz", 0.5f);
    Common::sound.play("Common:057");
    m_bDone[3] = true;
    HuxUtils::playParticle("hair.plist", this, PARTICLE_Z);
}

void P008::operateEye(bool left) {
    if (KivSkeletonAnimation* sk = torviSkeleton()) sk->slotFadeOut(left ? "yanbail" : "yanbair", 1.5f);
    // dropEye has already cleared this eye's own flag, so the other one decides between the effect
    // for a first eye and the one for the last.
    const bool otherPending = left ? m_bRightEyePending : m_bLeftEyePending;
    if (otherPending) {
        m_strCurrentTool = "null";
        if (ParticleSystem* p = particle(left ? "eye_particle_l" : "eye_particle_r")) {
            p->setVisible(true);
            p->resetSystem();
        }
        Common::sound.play("Common:037");
    } else {
        HuxUtils::playParticle("hair.plist", this, PARTICLE_Z);
        m_strCurrentTool = "null";
        Common::sound.play("P008:005");
    }
    m_bDone[4] = true;
}

// Runs after each eye, not just the last. The landing gives the bottle back to the player while an
// eye is pending; with both treated it disables and hides the bottle and shows the finished
// picture.
void P008::onEyeLiquidEnd(Node* bottle) {
    clearRegionFlags();
    KivBase* base = KivBase::convertToKivBase(bottle);
    const Vec2 home = base ? base->getSavedPosition() : bottle->getPosition();
    bottle->runAction(Sequence::create(MoveTo::create(0.4f, home), CallFunc::create([this, bottle, base]() {
                                           bottle->setScale(0.3f);
                                           if (base) base->setMoveAble(true);
                                           if (m_bLeftEyePending || m_bRightEyePending) return;
                                           bottle->setLocalZOrder(bottle->getLocalZOrder() - 100);
                                           if (base) base->setEnabled(false, true);
                                           bottle->setOpacity(0);
                                           if (Node* done = node("yaoshui_done")) done->setVisible(true);
                                           starCheck();
                                           MagicAppear();
                                       }),
                                       nullptr));
}

// ---------------------------------------------------------------- foam and towel

void P008::TorviSoap(KivSprite* soap) {
    // Soap and towel share the "rub_soap" key, with different limits, to space out the rubbing
    // steps.
    if (!KivUtils::canClick("rub_soap", 20)) return;
    KivSkeletonAnimation* sk = torviSkeleton();
    const Vec2 w = soap->getPositionWorld();
    // Tests the soap's own position, not the finger's, against the bounds of the face.
    if (!sk || !HuxUtils::isPointInSkeletonBoundbox(w, sk, "face")) return;
    Common::sound.play("P008:009");
    if (KivUtils::canClick("pop", 100)) HuxUtils::playParticle("pop.plist", this, PARTICLE_Z);
    // Rubbing on after the last bubble still makes its sound but adds no foam, so the completion
    // step below is not repeated.
    if (m_iFoamCount > FOAM_MAX - 1 || !m_pHeadLayer) return;
    ++m_iFoamCount;
    if (!Common::sound.isPlaying("P003:3002")) Common::sound.play("P003:3002");
    if (KivSprite* bubble = KivSprite::create(FOAM_PICTURE, true)) {
        m_vecFoam.push_back(bubble);
        bubble->setScale(0.01f);
        bubble->setOpacity(0);
        // Bubbles are children of the head layer, so the soap's world position is converted into
        // that layer's space.
        bubble->setPosition(m_pHeadLayer->convertToNodeSpace(w));
        m_pHeadLayer->addChild(bubble);
        // The bubble starts almost invisible and tiny, reaching its size of 0.3 in 0.2 s and full
        // opacity in 0.3 s.
        bubble->runAction(Spawn::create(FadeTo::create(0.3f, 255), ScaleTo::create(0.2f, 0.3f), nullptr));
    } else {
        Log::print(LOG_ERROR, kTag, "%s: %s", "P008::TorviSoap", FOAM_PICTURE);
    }
    if (KivUtils::canClick("soap_sound", 1000)) Common::sound.play("P003:3002");
    // The last bubble opens the towel's part: m_bTowelPhase lets TorviSoapOperate wipe, and
    // m_bTowelReady lets wipeFace react and the soap be removed on landing.
    if (m_iFoamCount == FOAM_MAX) {
        if (m_pTowelIcon) {
            m_pTowelIcon->loadSpriteTexture(TOWEL_ICON, false, true);
            HuxUtils::playParticle("icon.plist", m_pTowelIcon, PARTICLE_Z);
        }
        m_bTowelPhase = true;
        m_bTowelReady = true;
    }
}

void P008::TorviSoapOperate(KivSprite* towel) {
    // The interval is checked before the phase, so an early towel stroke still uses up the shared
    // "rub_soap" key.
    if (KivUtils::canClick("rub_soap", 10) && m_bTowelPhase) Usetowel(towel);
}

void P008::Usetowel(KivSprite* towel) { wipeFoam(towel, true); }

void P008::TorviSoap_noClick(KivSprite* towel) { wipeFoam(towel, false); }

// Starts shrinking the bubbles near the towel and checks whether the foam is gone. A bubble turns
// invisible when its 0.5 s shrink ends, so a pass counts what earlier passes wiped, and it takes a
// later call to notice the last one.
void P008::wipeFoam(KivSprite* towel, bool sounds) {
    if (m_iFoamCount <= 0) return;
    if (sounds) Common::sound.play("P008:008");
    int hidden = 0;
    const Vec2 world = towel->getPositionWorld();
    for (KivSprite* bubble : m_vecFoam) {
        if (!bubble) continue;
        if (!bubble->isVisible()) ++hidden;
        Node* parent = bubble->getParent();
        // A bubble already shrinking is skipped; each pass would otherwise stack another shrink on
        // it.
        if (!parent || !bubble->isVisible() || bubble->getNumberOfRunningActionsByTag(TAG_WIPE) > 0) continue;
        const Vec2 p = parent->convertToNodeSpace(world);
        const Vec2 at = bubble->getPosition();
        // The towel wipes around two centres, its own position and a point 40 above it. A bubble
        // 90 straight above the towel is 50 from the upper centre, so it goes whenever WIPE_RADIUS
        // exceeds 50.
        if (at.distance(p) >= WIPE_RADIUS && at.distance(p + Vec2(0, 40)) >= WIPE_RADIUS) continue;
        if (sounds) Common::sound.play("P008:008");
        // Hide has to follow the shrink, because visibility is what the count above goes by.
        Action* wipe = Sequence::create(ScaleTo::create(0.5f, 0.0f), Hide::create(), nullptr);
        wipe->setTag(TAG_WIPE);
        bubble->runAction(wipe);
    }
    // Needs FOAM_MAX hidden bubbles, and m_bFaceClean lets the finishing part run a single time
    // even though the bubbles stay in the list.
    if (hidden <= FOAM_MAX - 1 || m_bFaceClean) return;
    if (KivSkeletonAnimation* sk = torviSkeleton()) sk->slotFadeOut("mianzhang", 1.5f);
    m_bFaceClean = true;
    HuxUtils::playParticle("pop.plist", this, PARTICLE_Z);
    if (sounds && m_pTorvi) {
        if (ParticleSystem* p = HuxUtils::playParticle("magic.plist", m_pTorvi, PARTICLE_Z)) p->setPosition(Vec2(100, 600));
    }
    starCheck();
    m_bDone[1] = true;
    m_strCurrentTool = "null";
    if (sounds) Common::sound.play("Common:057");
}
