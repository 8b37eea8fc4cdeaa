/*
 * Turns one call into a chained engine action and runs it on the node, so a recipe returns at once
 * and the movement plays out over later frames. A typical recipe checks the node, reads its rest
 * values through savedOf, stops the action under its own tag and hands a new sequence to
 * runTagged. Two tables outlive a call: the marks of demonstrated item bars and the enabled flags
 * taken by moves that disable their node. The two entrance moves get a give-back call from
 * disableWithChildren and make it the last step of their sequence, just before the caller's
 * callback.
 */
#include "toolkit/HuxActionHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "app/Common.h"
#include "engine/2d/Node.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivBase.h"
#include "framework/nodes/KivScrollLayer.h"
#include "toolkit/ParabolaMove.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::FiniteTimeAction;
using engine::MoveTo;
using engine::Node;
using engine::RotateBy;
using engine::RotateTo;
using engine::ScaleTo;
using engine::Sequence;
using engine::Spawn;
using engine::Vec2;

std::map<std::string, std::string> HuxActionHelper::s_demoMap;

namespace {

// The values a recipe animates around.
struct Saved {
    Vec2 position;
    float scale = 1.0f;  // the saved x scale
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float rotation = 0.0f;
};

// For a plain node only the position is filled in and the other fields keep their defaults. A
// plain node shown at scale 2 therefore ends playBounceAction at scale 1, not 2.
Saved savedOf(Node* node) {
    Saved s;
    if (KivBase* base = KivBase::convertToKivBase(node)) {
        s.position = base->getSavedPosition();
        s.scale = base->getSavedScale();
        s.scaleX = base->getSavedScaleX();
        s.scaleY = base->getSavedScaleY();
        s.rotation = base->getSavedRotation();
    } else {
        s.position = node->getPosition();
    }
    return s;
}

bool hasNode(Node* node, const char* recipe) {
    if (node) return true;
    KIVLOG("%s: %s", recipe, "no node");
    return false;
}

// A negative count becomes 0 here, because a direct conversion to unsigned would turn -1 into a
// huge number of repeats.
unsigned int timesOf(int count) { return count > 0 ? static_cast<unsigned int>(count) : 0u; }

// The lambda keeps its own copy of the callback, since it runs long after the caller's reference
// has gone. An empty callback is skipped, as calling an empty std::function throws.
CallFunc* callOf(const HuxActionHelper::Callback& callback) {
    return CallFunc::create([callback]() {
        if (callback) callback();
    });
}

// Runs `action` on the node under `tag`, replacing what ran under it.
void runTagged(Node* node, engine::Action* action, int tag) {
    // Stopping the earlier action is left to the callers, which call stopActionByTag before they
    // get here. A new recipe has to do the same, or two actions under one tag would work on the
    // node together.
    if (!action) return;
    action->setTag(tag);
    node->runAction(action);
}

// ---- enabled states kept across a move ----

// The flags taken for a move (HuxUtils::saveEnabledStates), given back once:
// a later move that shares them does not give them back a second time.
struct EnabledStates {
    HuxUtils::EnabledStates flags;
    bool restored = false;

    // Overlapping moves hold the same object, so this can be called several times. The first move
    // to end gives the flags back, and later calls must not overwrite what the scene has set
    // since.
    void restore() {
        if (restored) return;
        restored = true;
        HuxUtils::restoreEnabledStates(flags);
    }
};

// States taken by a move that has not given them back yet, by node.
struct PendingStates {
    // The map key is a bare address that a new node may reuse after the old one is gone. This weak
    // pointer tells the two apart and keeps no node alive.
    engine::WeakPtr<Node> node;
    std::shared_ptr<EnabledStates> states;
};
std::map<Node*, PendingStates>& pendingStates() {
    static std::map<Node*, PendingStates> pending;
    return pending;
}

// Drops entries whose node is gone or whose flags were given back. After this an entry that is
// found still has flags to return. It runs only when disableWithChildren is called, so finished
// entries stay in the table until then.
void forgetGoneNodes() {
    auto& pending = pendingStates();
    for (auto it = pending.begin(); it != pending.end();) {
        if (!it->second.node || it->second.states->restored) it = pending.erase(it);
        else ++it;
    }
}

// One leg of the cloud drift: 0 when there is no room for one.
float cloudStep(float x) {
    const Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    const float width = engine::Director::getInstance()->getVisibleSize().width;
    const float leftLimit = origin.x - 300.0f;
    const float rightLimit = origin.x + width + 300.0f;
    const float room = 400.0f;
    // Left and right are the space on each side beyond the shortest leg of 400. With the visible
    // area from 0 to 1000 the limits are -300 and 1300. At x = 50 left is 350 - 400 = -50 and
    // right is 1250 - 400 = 850, so the cloud must go right, by 400 plus a random part bounded by
    // 850.
    const float left = (x - leftLimit) - room;
    const float right = (rightLimit - x) - room;
    auto rnd = [](float n) { return static_cast<float>(KivUtils::randomInt(static_cast<int>(n))); };
    if (left < 0.0f && right > 0.0f) return room + rnd(right);
    if (left <= 0.0f) return 0.0f;
    if (right < 0.0f) return -(room + rnd(left));
    if (right == 0.0f) return 0.0f;
    const double u = static_cast<double>(std::rand()) / 2147483648.0;
    // With room on both sides the roomier one is likelier, in proportion to its space: left = 600
    // and right = 200 give the left a share of 0.75.
    if (left / (left + right) > u) return -(room + rnd(left));
    return room + rnd(right);
}

}  // namespace

// Takes the flags of the node and those below it, then disables them. If a move is restarted, the
// stopped sequence never reaches its give-back step and the node is still disabled. Saving again
// would record "disabled" as the real state and leave the node dead to touches, so the flags taken
// first are reused. For a parent that was enabled and a child that was not, the restarted move
// still ends with exactly that pair.
HuxActionHelper::Callback HuxActionHelper::disableWithChildren(Node* node) {
    KivBase* base = KivBase::convertToKivBase(node);
    if (!base) return [] {};
    forgetGoneNodes();
    auto& pending = pendingStates();
    std::shared_ptr<EnabledStates> states;
    auto it = pending.find(node);
    // Still as an earlier move left it: its states are the node's own.
    if (it != pending.end() && it->second.node == node && !base->isEnabled()) states = it->second.states;
    // Either no move is unfinished on this node or it has been enabled again since, so its present
    // flags are the true ones to keep.
    if (!states) {
        states = std::make_shared<EnabledStates>();
        states->flags = HuxUtils::saveEnabledStates(base);
        pending[node] = PendingStates{engine::WeakPtr<Node>(node), states};
    }
    // This must come after the flags are saved, or they would all be read as disabled.
    base->setEnabled(false, true);
    // The returned call shares ownership of the flags, so they survive even when a later move
    // replaces the table entry.
    return [states]() { states->restore(); };
}

// In the second step the rise takes 0.2 s and the stretch 0.3 s, so the node hangs at the top for
// 0.1 s. One round lasts 0.1 + 0.3 + 0.3 + 0.1 + 0.1 + 3.0 = 3.9 s.
void HuxActionHelper::playJumpDeformationAction(Node* node, int count, Node* shadow) {
    if (!hasNode(node, "playJumpDeformationAction")) return;
    const Saved s = savedOf(node);
    const float k = s.scale;
    node->stopActionByTag(TAG_JUMP_DEFORMATION);
    auto* jump = Sequence::create(
        ScaleTo::create(0.1f, 1.1f * k, 0.9f * k),
        Spawn::create(ScaleTo::create(0.3f, 0.9f * k, 1.1f * k), MoveTo::create(0.2f, s.position + Vec2(0, 20))),
        MoveTo::create(0.3f, s.position), ScaleTo::create(0.1f, 1.1f * k, 0.9f * k), ScaleTo::create(0.1f, k, k),
        DelayTime::create(3.0f));
    runTagged(node, engine::Repeat::create(jump, timesOf(count)), TAG_JUMP_DEFORMATION);
    if (!shadow) return;
    shadow->stopActionByTag(TAG_JUMP_DEFORMATION);
    // These durations add up to the same 3.9 s as the jump. Change one sequence and the other must
    // follow, or the shadow slips out of step over the repeats. It is smallest, 0.6 of the scale,
    // when the node is highest.
    auto* shade = Sequence::create(ScaleTo::create(0.1f, 1.1f * k, 1.1f * k), ScaleTo::create(0.3f, 0.6f * k, 0.6f * k),
                                   ScaleTo::create(0.3f, k, k), ScaleTo::create(0.1f, 1.1f * k, 1.1f * k),
                                   ScaleTo::create(0.1f, k, k), DelayTime::create(3.0f));
    runTagged(shadow, engine::Repeat::create(shade, timesOf(count)), TAG_JUMP_DEFORMATION);
}

// Each axis is scaled from its own saved value, so a node mirrored with an x scale of -1 stays
// mirrored throughout. The sound is a step of the repeated sequence, which is why it plays again
// in each round.
void HuxActionHelper::playBounceAction(Node* node, int count, bool withSound) {
    if (!hasNode(node, "playBounceAction")) return;
    const Saved s = savedOf(node);
    node->stopActionByTag(TAG_BOUNCE);
    auto* sound = CallFunc::create([withSound]() {
        if (withSound) Common::sound.play("Common:001");
    });
    auto* bounce = Sequence::create(sound, ScaleTo::create(0.15f, 0.8f * s.scaleX, 0.8f * s.scaleY),
                                    ScaleTo::create(0.15f, 1.1f * s.scaleX, 1.1f * s.scaleY),
                                    ScaleTo::create(0.15f, 0.9f * s.scaleX, 0.9f * s.scaleY),
                                    ScaleTo::create(0.15f, s.scaleX, s.scaleY), DelayTime::create(3.0f));
    runTagged(node, engine::Repeat::create(bounce, timesOf(count)), TAG_BOUNCE);
}

// Five steps of 0.1 s, played once. Only the height changes, from 0.85 to 1.15 of the scale, while
// the width stays at the saved scale.
void HuxActionHelper::playWhereaboutsAction(Node* node) {
    if (!hasNode(node, "playWhereaboutsAction")) return;
    const Saved s = savedOf(node);
    const float k = s.scale;
    node->stopActionByTag(TAG_WHEREABOUTS);
    runTagged(node,
              Sequence::create(ScaleTo::create(0.1f, k, 0.85f * k),
                               Spawn::create(ScaleTo::create(0.1f, k, 1.15f * k),
                                             MoveTo::create(0.1f, s.position + Vec2(0, 5))),
                               MoveTo::create(0.1f, s.position), ScaleTo::create(0.1f, k, 0.85f * k),
                               ScaleTo::create(0.1f, k, k)),
              TAG_WHEREABOUTS);
}

void HuxActionHelper::playBlinkForeverAction(Node* node) {
    if (!hasNode(node, "playBlinkForeverAction")) return;
    node->stopActionByTag(TAG_BLINK_FOREVER);
    // Each round ends hidden, so the next has to begin with Show. Stopping the recipe during the 3
    // s pause leaves the node invisible, and the caller must show it again.
    auto* blink = Sequence::create(engine::Show::create(), engine::Blink::create(3.0f, 6), engine::Hide::create(),
                                   DelayTime::create(3.0f));
    runTagged(node, engine::RepeatForever::create(blink), TAG_BLINK_FOREVER);
}

// With split axes, scale 1 and factor 1.1, the shape goes between (1.1, 1) and (1, 1.1) and meets
// (1.05, 1.05) halfway. It does not pass through the saved scale, so a scene that stops the recipe
// has to reset the scale itself.
void HuxActionHelper::playBreathAction(Node* node, bool splitAxes, float factor) {
    if (!hasNode(node, "playBreathAction")) return;
    const Saved s = savedOf(node);
    node->stopActionByTag(TAG_BREATH);
    Sequence* breath = splitAxes ? Sequence::create(ScaleTo::create(1.0f, s.scaleX * factor, s.scaleY),
                                                    ScaleTo::create(1.0f, s.scaleX, s.scaleY * factor))
                                 : Sequence::create(ScaleTo::create(1.0f, s.scaleX * factor, s.scaleY * factor),
                                                    ScaleTo::create(1.0f, s.scaleX, s.scaleY));
    runTagged(node, engine::RepeatForever::create(breath), TAG_BREATH);
}

void HuxActionHelper::playSuspenAction(Node* node) {
    if (!hasNode(node, "playSuspenAction")) return;
    // Stopped first, so that a plain node's saved position is not read mid-float.
    node->stopActionByTag(TAG_SUSPEN);
    const Saved s = savedOf(node);
    auto* float_ = Sequence::create(MoveTo::create(1.0f, s.position + Vec2(0, 15)), MoveTo::create(1.0f, s.position));
    runTagged(node, engine::RepeatForever::create(float_), TAG_SUSPEN);
}

void HuxActionHelper::playClockSwingAction(Node* node, float period, int count) {
    if (!hasNode(node, "playClockSwingAction")) return;
    const Saved s = savedOf(node);
    node->stopActionByTag(TAG_CLOCK_SWING);
    // Quarter, half and quarter of the period cover 10, 20 and 10 degrees, which keeps the speed
    // even. With a period of 0.8 the steps take 0.2, 0.4 and 0.2 s, at 50 degrees per second.
    auto* swing = Sequence::create(RotateTo::create(0.25f * period, s.rotation + 10.0f),
                                   RotateTo::create(0.5f * period, s.rotation - 10.0f),
                                   RotateTo::create(0.25f * period, s.rotation));
    runTagged(node, engine::Repeat::create(swing, timesOf(count)), TAG_CLOCK_SWING);
}

// The jump's target is the saved position, so a node that starts elsewhere travels there during
// the first round and hops on the spot afterwards.
void HuxActionHelper::playJumpInSituAction(Node* node, float height, int count) {
    if (!hasNode(node, "playJumpInSituAction")) return;
    const Saved s = savedOf(node);
    node->stopActionByTag(TAG_JUMP_IN_SITU);
    runTagged(node, engine::Repeat::create(engine::JumpTo::create(0.5f, s.position, height, 2), timesOf(count)),
              TAG_JUMP_IN_SITU);
}

// Starts from the current position, not the saved one, since each leg continues where the last
// ended. The last step calls the recipe again instead of using RepeatForever, because every leg
// needs a new random length. Dividing the length by 20 keeps the speed constant: 400 points take
// 20 s.
void HuxActionHelper::playCloudMoveAction(Node* node) {
    if (!hasNode(node, "playCloudMoveAction")) return;
    node->stopActionByTag(TAG_CLOUD_MOVE);
    const Vec2 p = node->getPosition();
    const float e = cloudStep(p.x);
    auto* leg = Sequence::create(MoveTo::create(std::fabs(e) / 20.0f, Vec2(p.x + e, p.y)),
                                 CallFunc::create([node]() { playCloudMoveAction(node); }));
    runTagged(node, leg, TAG_CLOUD_MOVE);
}

void HuxActionHelper::playFallFromSkyAction(Node* node, const Vec2& target, float delay, const Callback& callback) {
    if (!hasNode(node, "playFallFromSkyAction")) return;
    node->stopActionByTag(TAG_FALL_FROM_SKY);
    // The node is parked above the screen before it is made visible, so it is not seen at its old
    // place while the delay runs.
    HuxUtils::setNodeOutScreen(node, DirectionTop);
    node->setVisible(true);
    const Callback giveBack = disableWithChildren(node);
    auto* fall = Sequence::create(
        DelayTime::create(delay), engine::EaseIn::create(MoveTo::create(0.2f, target), 1.0f),
        engine::EaseBounceOut::create(MoveTo::create(0.1f, target + Vec2(0, 50))),
        engine::EaseIn::create(MoveTo::create(0.1f, target), 1.0f), CallFunc::create([giveBack, callback]() {
            // The flags go back before the callback runs. A callback that starts another move or
            // disables the node then has the last word, where the reverse order would undo its
            // change.
            giveBack();
            if (callback) callback();
        }));
    runTagged(node, fall, TAG_FALL_FROM_SKY);
}

void HuxActionHelper::playEaseMoveInScreenAction(Node* node, _eDirection side, const Vec2& target, float delay,
                                                 const Callback& callback, bool withSound) {
    if (!hasNode(node, "playEaseMoveInScreenAction")) return;
    const Callback giveBack = disableWithChildren(node);
    node->stopActionByTag(TAG_EASE_MOVE_IN_SCREEN);
    HuxUtils::setNodeOutScreen(node, side);
    auto* slide = Sequence::create(DelayTime::create(delay), CallFunc::create([withSound]() {
                                       if (withSound) Common::sound.play("Common:003");
                                   }),
                                   engine::EaseBackOut::create(MoveTo::create(0.5f, target)),
                                   CallFunc::create([giveBack, callback]() {
                                       giveBack();
                                       if (callback) callback();
                                   }));
    runTagged(node, slide, TAG_EASE_MOVE_IN_SCREEN);
}

void HuxActionHelper::playEaseMoveOutScreenAction(Node* node, _eDirection side, float delay, const Callback& callback,
                                                  bool withSound) {
    if (!hasNode(node, "playEaseMoveOutScreenAction")) return;
    node->stopActionByTag(TAG_EASE_MOVE_OUT_SCREEN);
    // The float and the double jump also set the position, and left running they would pull
    // against the slide.
    node->stopActionByTag(TAG_SUSPEN);
    node->stopActionByTag(TAG_JUMP_IN_SITU);
    const Vec2 here = node->getPosition();
    // Used only to measure: the helper moves the node outside, that place is noted as the slide's
    // goal, and the node is put back before a frame can be drawn.
    HuxUtils::setNodeOutScreen(node, side);
    const Vec2 outside = node->getPosition();
    node->setPosition(here);
    auto* slide = Sequence::create(DelayTime::create(delay), CallFunc::create([withSound]() {
                                       if (withSound) Common::sound.play("Common:003");
                                   }),
                                   engine::EaseBackIn::create(MoveTo::create(0.5f, outside)), callOf(callback));
    runTagged(node, slide, TAG_EASE_MOVE_OUT_SCREEN);
}

// The move is created before the old throw is stopped, so a failure leaves a running throw
// untouched. The node is removed after 0.1 s, `duration` and the 0.5 s fade, and a caller that
// wants it longer must hold its own reference.
void HuxActionHelper::playThrowAction(Node* node, const Vec2& delta, float duration) {
    if (!hasNode(node, "playThrowAction")) return;
    ParabolaMove* move = ParabolaMove::create(duration, delta);
    if (!move) {
        KIVLOG("%s: %s", "playThrowAction", "no move");
        return;
    }
    node->stopActionByTag(TAG_THROW);
    runTagged(node,
              Sequence::create(DelayTime::create(0.1f), move, engine::FadeOut::create(0.5f),
                               engine::RemoveSelf::create(true)),
              TAG_THROW);
}

// The two spins add up to 720 + 360 = 1080 degrees, three full turns, so the node ends upright.
// The scale overshoots to 1.6 before it settles at 1, whatever the saved scale is.
void HuxActionHelper::playScaleRotateInAction(Node* node, float delay) {
    if (!hasNode(node, "playScaleRotateInAction")) return;
    node->stopActionByTag(TAG_SCALE_ROTATE_IN);
    node->setScale(0.0f);
    node->setRotation(0.0f);
    runTagged(node,
              Sequence::create(DelayTime::create(delay),
                               Spawn::create(ScaleTo::create(0.4f, 1.6f), RotateBy::create(0.4f, 720.0f)),
                               Spawn::create(ScaleTo::create(0.2f, 1.0f), RotateBy::create(0.2f, 360.0f))),
              TAG_SCALE_ROTATE_IN);
}

// Without a KivBase part it returns at once and the callback does not run, so a caller must not
// wait for it.
void HuxActionHelper::moveRotateInAction(Node* node, float duration, float delay, const Callback& callback) {
    KivBase* base = KivBase::convertToKivBase(node);
    if (!base) return;
    node->stopActionByTag(TAG_MOVE_ROTATE_IN);
    // The angle is read now, before the delay. A node at 750 degrees turns back by the full 750,
    // more than two turns, and the final setRotation(0) clears whatever rounding or a turn during
    // the delay has left.
    const float turned = node->getRotation();
    runTagged(node,
              Sequence::create(DelayTime::create(delay),
                               Spawn::create(MoveTo::create(duration, base->getSavedPosition()),
                                             RotateBy::create(duration, -turned)),
                               CallFunc::create([node, callback]() {
                                   node->setRotation(0.0f);
                                   if (callback) callback();
                               })),
              TAG_MOVE_ROTATE_IN);
}

void HuxActionHelper::restoreNodeToSavedProperty(Node* node, float duration, const Callback& callback) {
    KivBase* base = KivBase::convertToKivBase(node);
    if (!base) return;
    // Actions left running on position, scale, rotation or opacity would change the values again
    // after they are restored.
    node->stopAllActions();
    const Saved s = savedOf(node);
    if (duration < 0.01f) {
        node->setPosition(s.position);
        node->setScale(s.scale);
        node->setRotation(s.rotation);
        node->setOpacity(base->getSavedOpacity());
        if (callback) callback();
        return;
    }
    node->runAction(Sequence::create(
        Spawn::create(MoveTo::create(duration, s.position), ScaleTo::create(duration, s.scale),
                      RotateTo::create(duration, s.rotation),
                      engine::FadeTo::create(duration, base->getSavedOpacity())),
        CallFunc::create([node, base, callback]() {
            // The node keeps its present z-order while it travels and takes the saved one on
            // arrival, before the callback sees it.
            node->setLocalZOrder(base->getSavedZOrder());
            if (callback) callback();
        })));
}

float HuxActionHelper::playScrollBarDemoAction(KivScrollLayer* layer, float delay, const char* key) {
    if (!layer) {
        KIVLOG("%s: %s", "playScrollBarDemoAction", "no layer");
        return delay;
    }
    // Taken before showLast moves the bar. Only y is the start of the bar; x stays as it is.
    const Vec2 home(layer->getPositionX(), layer->getMinPosition());
    layer->stopActionByTag(TAG_SCROLL_BAR_DEMO);
    if (key) {
        // Looking up a new key adds an empty mark, which fails the length test below. The mark is
        // a reference, so assigning to it updates the table.
        std::string& mark = s_demoMap[key];
        if (mark.size() > 2) {
            // Stopping an unfinished demonstration above also cut off its resumeScroll step, so
            // scrolling is turned back on here.
            layer->resumeScroll();
            layer->setPosition(home);
            return delay;
        }
        // Set at the start, so a demonstration that is interrupted still counts as shown.
        mark = DEMOED_MARK;
    }
    layer->pauseScroll();
    layer->showLast(false, false);
    // Measured after showLast, from the far end to home, at 600 points per second and kept within
    // 0.3 to 1.5 s. A distance of 480 gives 0.8 s, 120 is raised from 0.2 to 0.3 s, and 1200 is
    // cut from 2 to 1.5 s.
    const float t = std::min(std::max(std::fabs(home.y - layer->getPositionY()) / 600.0f, 0.3f), 1.5f);
    runTagged(layer,
              Sequence::create(DelayTime::create(delay), engine::EaseOut::create(MoveTo::create(t, home), 1.0f),
                               CallFunc::create([layer]() { layer->resumeScroll(); })),
              TAG_SCROLL_BAR_DEMO);
    return delay + t;
}
