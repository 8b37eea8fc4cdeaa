// The spa's stitching popup: six marks, the needle and its thread.
#include <cmath>
#include <cstdio>

#include "app/Common.h"
#include "engine/2d/Node.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/MyTipHelper.h"
#include "scenes/P008.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxTipHelper.h"
#include "toolkit/HuxUtils.h"
#include "widgets/Model.h"

using namespace engine;

namespace {

// Runs the stitching dialog from its opening to the fade-out after the last stitch. Progress is
// held in m_iSurgeryStage: 1 to 5 name the mark the next segment starts from, 6 means the last
// mark is reached, and 7 means the ending has begun. operateScar opens the dialog and starts the
// hints, then the touch handlers advance the stage as the needle tip reaches each next mark. The
// segment in progress lives in m_pThread, while completed ones move to m_vecThreads so that
// lifting the finger does not remove them. Lifting it at stage 6 leads through surgeryEnd to
// OperateScarClear.
const char* const kTag = "P008";

// Rotation that points a segment at (x, y) towards `tip` (π taken as 3.14).
float threadRotation(const Vec2& from, const Vec2& tip) {
    // The x difference goes first into atan2, so the angle is measured from straight up, and
    // subtracting 90 makes a tip directly to the right give about 0. A tip straight above gives
    // -90. The thread picture therefore has to lie horizontally at rotation 0.
    return std::atan2(tip.x - from.x, tip.y - from.y) * 180.0f / 3.14f - 90.0f;
}

// The number goes into the picture's file name and counts from 1, so callers pass the array index
// plus one.
void markStitched(KivSprite* mark, int number) {
    if (!mark) return;
    char file[96];
    std::snprintf(file, sizeof file, P008::MARK_DONE_FORMAT, number);
    mark->loadSpriteTexture(file, false, true);
    HuxUtils::playParticle("icon.plist", mark, P008::PARTICLE_Z);
}

}  // namespace

// Stages count from 1 while m_pNumbers counts from 0. A stage outside 1 to MARK_COUNT, or a mark
// that was not loaded, gives Vec2::ZERO, which callers cannot tell from a real mark at the origin.
Vec2 P008::markPosition(int stage) const {
    if (stage < 1 || stage > MARK_COUNT || !m_pNumbers[stage - 1]) return Vec2::ZERO;
    return m_pNumbers[stage - 1]->getPosition();
}

// Measures the part of the needle above its anchor, so the anchor has to be set before the call.
// With height 200, anchor y 0.65 and scale 0.5 the result is 200 * 0.35 * 0.5 = 35. Passing true
// brings the scale in a second time and gives 17.5; the two forms agree at scale 1.
float P008::needleLength(bool scaledHeight) const {
    if (!m_pNeedle) return 0.0f;
    float h = m_pNeedle->getContentSize().height;
    if (scaledHeight) h *= m_pNeedle->getScale();
    return h * (1.0f - m_pNeedle->getAnchorPoint().y) * m_pNeedle->getScale();
}

// Creates the next segment as a sibling of the marks, so mark positions can be used for it
// unconverted. On failure it logs and leaves m_pThread as it was, which is why the other methods
// test that pointer before use.
void P008::startThread(const Vec2& at, int z) {
    Node* parent = m_pNumbers[0] ? m_pNumbers[0]->getParent() : nullptr;
    KivSprite* thread = parent ? KivSprite::create(THREAD_PICTURE, true) : nullptr;
    if (!thread) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "P008::startThread", THREAD_PICTURE);
        return;
    }
    // Anchoring at the left end keeps that end fixed on the mark while scaling and rotation swing
    // the other end to the needle tip.
    thread->setAnchorPoint(Vec2(0.0f, 0.5f));
    thread->setScaleX(0.01f);
    thread->setPosition(at);
    parent->addChild(thread, z);
    m_pThread = thread;
    m_bThreadActive = true;
}

void P008::stretchThread(const Vec2& tip) {
    if (!m_pThread) return;
    const Vec2 from = m_pThread->getPosition();
    const float width = m_pThread->getContentSize().width;
    // The content size ignores scaling, so the ratio can be computed afresh on each move without
    // building on the last one. A picture 200 wide with the tip 50 away gets a scale of 0.25. A
    // zero width is skipped to avoid dividing by it.
    if (width > 0.0f) m_pThread->setScaleX(tip.distance(from) / width);
    m_pThread->setRotation(threadRotation(from, tip));
}

// ---------------------------------------------------------------- opening and hints

void P008::operateScar(KivSprite* needleIcon) {
    Common::sound.play("Common:popup");
    // While this flag is set, putBackNeedle leaves the dragged icon alone. Bringing the icon home
    // is then up to onWoundDialogClosing or OperateScarClear.
    m_bNeedleInUse = true;
    m_pNeedleIcon = needleIcon;
    stopTrayHint();
    // Has to come before the jump and hint sequences below, which run on this same node and would
    // be cancelled with the rest.
    stopAllActions();
    stopTimers();
    if (m_pWoundDialog) m_pWoundDialog->show(TovModalDialogAnimationTypeEaseBack);
    Vector<FiniteTimeAction*> jumps;
    for (KivSprite* mark : m_pNumbers) {
        if (!mark) continue;
        jumps.pushBack(CallFunc::create([mark]() {
            HuxActionHelper::playJumpDeformationAction(mark, 1, nullptr);
            Common::sound.play("P008:011");
        }));
        // Staggers the marks: the first jumps at once, the second after 0.2 s, and the sixth after
        // 1.0 s.
        jumps.pushBack(DelayTime::create(0.2f));
    }
    if (!jumps.empty()) runAction(Sequence::create(jumps));
    PlayScarOperateFinger(0.0f);
    HuxUtils::playVoice("P008:021", 0.5f, 0.0f);
    // Repeats the hint that was just played once directly. The wait shrinks as stitching advances,
    // from 9 s at stage 1 to 5 s at stage 5, and onSurgeryBegan cancels it under the same key.
    schedule([this](float dt) { PlayScarOperateFinger(dt); }, static_cast<float>(10 - m_iSurgeryStage),
             SCAR_HINT_KEY);
    if (m_pNeedle) HuxActionHelper::playSuspenAction(m_pNeedle);
}

// Queues one finger drag per remaining segment, a second apart. At stage 3 these are 3 to 4, 4 to
// 5 and 5 to 6. From stage 6 on there is no segment left to show, so it returns, and the list
// passed to Sequence is never empty.
void P008::PlayScarOperateFinger(float) {
    const int s = m_iSurgeryStage;
    if (s < 1 || s > 5 || !m_pWoundPop) return;
    // The timer may fire while an earlier chain is still running; removing it by tag keeps two
    // chains from overlapping.
    stopActionByTag(TAG_SCAR_HINTS);
    Vector<FiniteTimeAction*> hints;
    for (int k = s; k <= 5; ++k) {
        if (k > s) hints.pushBack(DelayTime::create(1.0f));
        const Vec2 from = markPosition(k);
        const Vec2 to = markPosition(k + 1);
        KivLayer* pop = m_pWoundPop;
        hints.pushBack(CallFunc::create([pop, from, to]() {
            MyTipHelper::playFingerDragOnceTip(pop, from, to, 0.0f, 1, nullptr, 1.0f, 0.0f);
        }));
    }
    Action* chain = Sequence::create(hints);
    chain->setTag(TAG_SCAR_HINTS);
    runAction(chain);
}

// ---------------------------------------------------------------- the needle's touch

bool P008::onSurgeryBegan(Touch* touch, Event*) {
    const int s = m_iSurgeryStage;
    if (s > MARK_COUNT || !m_pNeedle || !m_pNumbers[0] || !m_pNumbers[0]->getParent()) return false;
    unschedule(SCAR_HINT_KEY);
    // Ends the hover and any glide home left from the previous release, since either would keep
    // moving the needle against the finger.
    m_pNeedle->stopAllActions();
    if (m_pNumbers[MARK_COUNT - 1]) m_pNeedle->setLocalZOrder(m_pNumbers[MARK_COUNT - 1]->getLocalZOrder() + 1);
    // Must precede needleLength, which reads the anchor's y.
    m_pNeedle->setAnchorPoint(Vec2(0.5f, 0.65f));
    const Vec2 t = m_pNumbers[0]->getParent()->convertToNodeSpace(touch->getLocation());
    const Vec2 p = markPosition(s);
    if (t.distance(p) < NEEDLE_ON_MARK) {
        if (!m_pThread) {
            if (s == 1) Common::sound.play("P008:01");
            startThread(p, 200);
        }
        m_bNeedleOnLine = true;
        const float l = needleLength(false);
        // The factors are close to the cosine and sine of 120 degrees, so the tip is taken to lie
        // up and to the left of the anchor. Subtracting the offset from the touch puts the tip
        // under the finger: with l = 100 and a touch at (300, 400), the needle goes to (350, 314).
        m_posNeedleOffset = Vec2(-0.5f * l, 0.86f * l);
        m_pNeedle->setPosition(t - m_posNeedleOffset);
    } else {
        m_pNeedle->setPosition(t);
        m_bNeedleOnLine = false;
    }
    // A touch just beside the mark also starts the thread there.
    if (!m_pThread && t.distance(p) < NEEDLE_NEAR_MARK) startThread(p, 20);
    return true;
}

void P008::onSurgeryMoved(Touch* touch, Event*) {
    // A reference, so the increment further down changes the member itself.
    int& s = m_iSurgeryStage;
    // At stage 6 there is no next mark, so further moves do nothing until the finger lifts. This
    // also keeps s + 1 and the index s within the six marks below.
    if (s > MARK_COUNT - 1 || !m_pNeedle || !m_pNumbers[0] || !m_pNumbers[0]->getParent()) return;
    m_pNeedle->setAnchorPoint(Vec2(0.5f, 0.65f));
    const Vec2 p = markPosition(s);
    const float l = needleLength(true);
    const Vec2 t = m_pNumbers[0]->getParent()->convertToNodeSpace(touch->getLocation());
    const Vec2 o(-0.5f * l, 0.86f * l);
    // Covers a drag that began away from the mark: the needle is then held by its anchor, and the
    // thread starts once the tip at t + o comes close enough.
    if (p.distance(t + o) <= TIP_START_SEGMENT && !m_pThread) startThread(p, 200);
    Vec2 tip;
    if (m_bNeedleOnLine) {
        m_pNeedle->setPosition(t - o);
        tip = t;
    } else {
        m_pNeedle->setPosition(t);
        tip = t + o;
    }
    if (m_bThreadActive) stretchThread(tip);

    const Vec2 next = markPosition(s + 1);
    if (tip.distance(next) >= TIP_REACH_MARK) return;
    // Turns the finished segment exactly toward the mark, since the tip counts as arrived from
    // anywhere within TIP_REACH_MARK.
    if (m_pThread) m_pThread->setRotation(threadRotation(m_pThread->getPosition(), next));
    // Each segment stitches the mark it arrives at, so the first mark, where no segment arrives,
    // is handled together with the second.
    if (s == 1) {
        markStitched(m_pNumbers[0], 1);
        if (Node* w = node(m_woundNames[0])) w->setVisible(false);
    }
    if (Node* w = node(m_woundNames[s - 1])) w->setVisible(false);
    // The wound pictures count from 0, so reaching mark s + 1 swaps picture s - 1 for picture s.
    // Going from mark 2 to mark 3 hides index 1 and shows index 2.
    if (Node* w = node(m_woundNames[s])) w->setVisible(true);
    Common::sound.play("P008:013", 0.2f, 0.1f, false, nullptr, 1.0f);
    markStitched(m_pNumbers[s], s + 1);
    if (s == 2 || s == 4) HuxUtils::playVoice("P008:019", 0.5f, 0.0f);
    // The lines above rely on the old stage and those below on the new one, so the increment
    // cannot move.
    s += 1;
    // Storing the segment before clearing m_pThread is what keeps it on screen; onSurgeryEnded
    // removes whatever m_pThread still points to.
    if (m_pThread) m_vecThreads.push_back(m_pThread);
    m_pThread = nullptr;
    m_bThreadActive = false;
    char key[16];
    // Reached with s from 2 to 6, giving keys "P008:02" to "P008:06"; onSurgeryBegan plays
    // "P008:01" at the first mark.
    std::snprintf(key, sizeof key, "P008:0%d", s);
    Common::sound.play(key);
    // Lets one drag carry on through several marks. The stub started at the sixth mark is never
    // stretched and goes away when the finger lifts.
    startThread(markPosition(s), 200);
}

void P008::onSurgeryEnded(Touch*, Event*) {
    // Drops the segment that had not reached its mark. The stage stays, so the next drag resumes
    // from the same mark.
    if (m_pThread) {
        m_pThread->removeFromParent();
        m_pThread = nullptr;
    }
    m_bThreadActive = false;
    if (m_pNeedle) {
        KivSprite* needle = m_pNeedle;
        needle->runAction(Sequence::create(MoveTo::create(0.4f, needle->getSavedPosition()),
                                           CallFunc::create([needle]() { HuxActionHelper::playSuspenAction(needle); }),
                                           nullptr));
    }
    if (m_iSurgeryStage == MARK_COUNT) {
        // Moving past MARK_COUNT makes the ending run once and makes onSurgeryBegan decline later
        // touches.
        m_iSurgeryStage = MARK_COUNT + 1;
        surgeryEnd();
    }
    // Restores the reminder that onSurgeryBegan cancelled. From stage 6 on, PlayScarOperateFinger
    // returns without showing anything.
    schedule([this](float dt) { PlayScarOperateFinger(dt); }, static_cast<float>(10 - m_iSurgeryStage),
             SCAR_HINT_KEY);
}

// ---------------------------------------------------------------- closing

void P008::onWoundCloseClicked() {
    Common::sound.play("Common:close");
    if (m_pWoundDialog) m_pWoundDialog->close(-1);
}

void P008::onWoundDialogClosing() {
    // The closing sequence of a finished stitching closes the dialog itself.
    if (!m_bNeedleInUse || m_iSurgeryStage > MARK_COUNT) return;
    // Undoes startStitching for a dialog closed early: the listener goes off and the icon hidden
    // there is shown and sent home. The stage is not reset, so opening the dialog again continues
    // at the same mark.
    if (m_pSurgeryListener) m_pSurgeryListener->setEnabled(false);
    HuxTipHelper::stopFingerDragTip(m_pWoundPop);
    m_bNeedleInUse = false;
    if (KivSprite* grab = sprite("zhen_icon_s")) {
        grab->setVisible(true);
        grab->runAction(Sequence::create(MoveTo::create(0.4f, grab->getSavedPosition()), CallFunc::create([this, grab]() {
                                             grab->setOpacity(0);
                                             setParticleVisible("clean_par_2", false);
                                             // Cleared on arrival, so the other tools stay refused
                                             // while the icon is still gliding back.
                                             m_strCurrentTool = "null";
                                         }),
                                         nullptr));
    }
}

void P008::surgeryEnd() {
    m_strCurrentTool = "null";
    m_bNeedleInUse = false;
    if (m_pNeedle) m_pNeedle->setVisible(false);
    // The player can no longer close the dialog by this button; the timed sequence in
    // OperateScarClear closes it.
    if (KivSprite* close = sprite("close")) close->setEnabled(false, true);
    m_bDone[2] = true;
    starCheck();
    armHint(HINT_INTERVAL);
    OperateScarClear(m_pNeedleIcon);
}

void P008::OperateScarClear(KivSprite* needleIcon) {
    starCheck();
    KivSprite* icon = sprite("zhen_icon");
    if (needleIcon) {
        needleIcon->setVisible(true);
        const Vec2 home = icon ? icon->getSavedPosition() : needleIcon->getSavedPosition();
        needleIcon->runAction(Sequence::create(MoveTo::create(0.4f, home), CallFunc::create([needleIcon]() {
                                                   needleIcon->setVisible(false);
                                                   needleIcon->setEnabled(false, true);
                                               }),
                                               nullptr));
    }
    // The tray icon carries the whole sequence, so without it neither the fades nor the closing of
    // the dialog take place.
    if (!icon) return;
    // A copy, which the callback captures by value, so the list it fades does not depend on
    // m_vecThreads at the time it runs.
    std::vector<KivSprite*> fading = m_vecThreads;
    for (KivSprite* mark : m_pNumbers)
        if (mark) fading.push_back(mark);
    // The last segment made this picture visible and hid the one before it, so it is the one left
    // to fade.
    KivSprite* lastWound = sprite(m_woundNames[MARK_COUNT - 1]);
    icon->runAction(Sequence::create(
        CallFunc::create([fading]() {
            for (KivSprite* s : fading) s->runActionFadeOut(0.4f, 0.0f, false, 0, false);
        }),
        DelayTime::create(0.6f), CallFunc::create([lastWound]() {
            if (lastWound) lastWound->runActionFadeOut(0.5f, 0.0f, false, 0, false);
        }),
        DelayTime::create(1.5f), CallFunc::create([this]() {
            Common::sound.play("Common:058");
            HuxUtils::playParticle("yellowstar.plist", this, PARTICLE_Z);
            if (m_pWoundDialog) m_pWoundDialog->close(-1);
            if (KivSkeletonAnimation* sk = torviSkeleton()) sk->slotFadeOut("bigwound", 1.5f);
            if (Node* scar = node("scar")) HuxUtils::playParticle("icon.plist", scar, PARTICLE_Z);
        }),
        MoveTo::create(0.4f, icon->getSavedPosition()), CallFunc::create([this, icon, needleIcon]() {
            icon->loadSpriteTexture("game/03_minigame/p008/icon/clean/003_done.png", false, true);
            MagicAppear();
            icon->setEnabled(false, true);
            if (needleIcon) needleIcon->setEnabled(false, true);
        }),
        nullptr));
}
