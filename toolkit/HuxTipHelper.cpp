/*
 * Builds the tutorial hints as action sequences on nodes. The finger hints find or create a named
 * child, stop what it was running, put it at its starting place and run a repeated cycle, for some
 * of them behind a delay; the stop calls look up the same name and fade the child out. The bounce,
 * fade, slide-in and ripple hints animate the node handed in. Where they use saved properties,
 * those serve as the resting pose, so they must be right before the hint starts. Two statics
 * outlive a call: the games that showed the pinch hint and the toggle for the bounce sound.
 */
#include "toolkit/HuxTipHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "app/Common.h"
#include "engine/2d/Node.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/skeleton/Animation.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivBase.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/HuxActionHelper.h"
#include "widgets/Model.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::FadeTo;
using engine::MoveTo;
using engine::Node;
using engine::Place;
using engine::ScaleTo;
using engine::Sequence;
using engine::Vec2;

std::map<int, int> HuxTipHelper::s_pinchTipsState;
bool HuxTipHelper::s_bounceSoundToggle = false;

namespace {

// Points per second of a finger move whose time is not given, and its longest time.
constexpr float kFingerSpeed = 250.0f;
constexpr float kFingerMaxMoveTime = 1.5f;
constexpr float kFingerFade = 0.1f;

// The node's finger of `name`, made at `z` when missing; null (logged) when
// the picture cannot be loaded or the name is taken by another kind of node.
KivSprite* fingerOf(Node* node, const std::string& name, int z, const char* hint) {
    if (!node) {
        KIVLOG("%s: %s", hint, "no node");
        return nullptr;
    }
    if (Node* child = node->getChildByName(name)) {
        // A reused finger still has the opacity, rotation and place its last run left it with, so
        // each caller sets the ones it depends on.
        if (auto* finger = dynamic_cast<KivSprite*>(child)) return finger;
        KIVLOG("%s: %s", hint, name.c_str());
        return nullptr;
    }
    KivSprite* finger = KivSprite::create(HuxTipHelper::FINGER_FILE, true);
    if (!finger) {
        KIVLOG("%s: %s", hint, HuxTipHelper::FINGER_FILE);
        return nullptr;
    }
    // The anchor lies on the top edge, 30 % in from the left, so a position places that spot of
    // the picture and rotation turns round it.
    finger->setAnchorPoint(Vec2(0.3f, 1.0f));
    finger->setName(name);
    node->addChild(finger, z);
    return finger;
}

// A reference to `action` held by whoever keeps the pointer (a delayed start).
std::shared_ptr<engine::Action> hold(engine::Action* action) {
    // Nothing runs the action during the delay, so this reference keeps it alive; the deleter
    // gives it back when the last copy of the pointer goes.
    action->retain();
    return std::shared_ptr<engine::Action>(action, [](engine::Action* a) { a->release(); });
}

// Runs `repeat` on `finger` under `tag` after `delay` (an untagged wait).
void startAfter(engine::Node* finger, float delay, engine::Repeat* repeat, int tag) {
    // The tag sits on the repeat and not on the wait, so a stop by tag finds the hint only once it
    // has started. Before that, stopping all actions is what reaches it.
    repeat->setTag(tag);
    std::shared_ptr<engine::Action> held = hold(repeat);
    HuxUtils::delayExecuteWithNode(finger, delay,
                                   CallFunc::create([finger, held]() { finger->runAction(held.get()); }));
}

// Exactly 0 asks for a derived time: 100 points take 100 / 250 = 0.4 s, 375 points take 1.5 s, and
// longer ways stay at 1.5 s. Another value is passed on unchanged.
float moveTimeOf(const Vec2& from, const Vec2& to, float moveTime) {
    if (moveTime != 0.0f) return moveTime;
    return std::min(from.distance(to) / kFingerSpeed, kFingerMaxMoveTime);
}

// Shared start of the drag, drag-once and place hints: the finger ready at
// `from`, its earlier run (and a start still pending) stopped, and the
// cycle started after `delay` under `tag`.
KivSprite* startFingerHint(Node* node, const char* name, const char* hint, const Vec2& from, const Vec2& to,
                           float delay, unsigned int times, int tag, engine::FiniteTimeAction* cycle) {
    KivSprite* finger = fingerOf(node, name, HuxTipHelper::FINGER_Z, hint);
    if (!finger || !cycle) return finger;
    // All of them, not just the tag: a start still waiting out its delay would
    // otherwise run a second cycle beside this one.
    finger->stopAllActions();
    // The longer axis decides: a way from (0, 0) to (10, 50) is vertical, as 50 > 10, and turns
    // the finger to -90. Equal spans count as horizontal.
    const bool vertical = std::fabs(to.y - from.y) > std::fabs(to.x - from.x);
    finger->setRotation(vertical ? -90.0f : 0.0f);
    finger->setPosition(from);
    // The finger stays unseen through the delay; the first fade of the cycle brings it up.
    finger->setOpacity(0);
    finger->setUserTag(0.0f);
    startAfter(finger, delay, engine::Repeat::create(cycle, times), tag);
    return finger;
}

// Everything is stopped first, because a running cycle or a pending start would raise the opacity
// again. A missing node or finger is passed over quietly, so a stop call may come without a hint.
void fadeOutFinger(Node* node, const std::string& name, float seconds) {
    if (!node) return;
    Node* finger = node->getChildByName(name);
    if (!finger) return;
    finger->stopAllActions();
    finger->runAction(FadeTo::create(seconds, 0));
}

// Gives each direction a child of its own, "finger_point_tip_2" for 2, so that several can point
// on one node at once. playFingerPointTip and stopFingerPointTip must build the same name, hence
// this shared helper.
std::string pointName(int direction) {
    char name[64];
    std::snprintf(name, sizeof name, "%s_%i", HuxTipHelper::FINGER_POINT_NAME, direction);
    return name;
}

}  // namespace

KivSprite* HuxTipHelper::playFingerDragTip(Node* node, Vec2 from, Vec2 to, float delay, unsigned int times,
                                           std::function<void()> onCycle, float moveTime, float pause) {
    const float d = moveTimeOf(from, to, moveTime);
    // Place puts the finger back while it is faded out, so the jump is not seen. With a move of 1
    // s and a pause of 1 s a cycle lasts 1.2 + 0.3 + 1.2 + 1 = 3.7 s.
    auto* cycle = Sequence::create(CallFunc::create([onCycle]() {
                                       if (onCycle) onCycle();
                                   }),
                                   FadeTo::create(kFingerFade, 255), MoveTo::create(d, to),
                                   FadeTo::create(kFingerFade, 0), Place::create(from), DelayTime::create(0.3f),
                                   FadeTo::create(kFingerFade, 255), MoveTo::create(d, to),
                                   FadeTo::create(kFingerFade, 0), Place::create(from), DelayTime::create(pause));
    return startFingerHint(node, FINGER_DRAG_NAME, "playFingerDragTip", from, to, delay, times, TAG_FINGER_DRAG,
                           cycle);
}

// Has its own child name and tag, so it can run beside the two-slide hint on the same node. A
// round with a move of 1 s and a pause of 0.5 s lasts 0.1 + 1 + 0.1 + 0.5 = 1.7 s.
KivSprite* HuxTipHelper::playFingerDragOnceTip(Node* node, Vec2 from, Vec2 to, float delay, unsigned int times,
                                               std::function<void()> onCycle, float moveTime, float pause) {
    const float d = moveTimeOf(from, to, moveTime);
    auto* cycle = Sequence::create(CallFunc::create([onCycle]() {
                                       if (onCycle) onCycle();
                                   }),
                                   FadeTo::create(kFingerFade, 255), MoveTo::create(d, to),
                                   FadeTo::create(kFingerFade, 0), Place::create(from), DelayTime::create(pause));
    return startFingerHint(node, FINGER_DRAG_ONCE_NAME, "playFingerDragOnceTip", from, to, delay, times,
                           TAG_FINGER_DRAG_ONCE, cycle);
}

KivSprite* HuxTipHelper::playFingerPlaceTip(Node* node, Vec2 from, Vec2 to, float delay, unsigned int times,
                                            float moveTime, float pause) {
    const float d = moveTimeOf(from, to, moveTime);
    // No jump back is needed: each way out is followed by one home, so the finger fades out where
    // the next cycle begins. Four moves of 0.5 s and two fades make 2.2 s before the pause.
    auto* cycle = Sequence::create(FadeTo::create(kFingerFade, 255), MoveTo::create(d, to), MoveTo::create(d, from),
                                   MoveTo::create(d, to), MoveTo::create(d, from), FadeTo::create(kFingerFade, 0),
                                   DelayTime::create(pause));
    return startFingerHint(node, FINGER_PLACE_NAME, "playFingerPlaceTip", from, to, delay, times, TAG_FINGER_PLACE,
                           cycle);
}

KivSprite* HuxTipHelper::playFingerPointTip(Node* node, _eDirection direction, Vec2 worldPoint, float delay,
                                            float pause, unsigned int times) {
    struct Side {
        float rotation;
        Vec2 offset;
    };
    // Indexed by the direction number. The offset is the resting place relative to the point, in
    // the node's space: entry 0 rests 16 points to its left.
    static const Side sides[] = {
        {90.0f, Vec2(-16, 0)}, {-90.0f, Vec2(16, 0)},    {180.0f, Vec2(0, 16)},
        {0.0f, Vec2(0, -16)},  {-135.0f, Vec2(16, 16)},
    };
    const int dir = static_cast<int>(direction);
    // Checked before the finger is made, so a bad number neither reads past the five entries nor
    // leaves a child behind.
    if (dir < 0 || dir > 4) {
        KIVLOG("%s: %s %d", "playFingerPointTip", "no such direction", dir);
        return nullptr;
    }
    KivSprite* finger = fingerOf(node, pointName(dir), FINGER_POINT_Z, "playFingerPointTip");
    if (!finger) return nullptr;
    finger->setScale(1.0f);
    // All of them: also a start still waiting out its delay.
    finger->stopAllActions();
    const Side& side = sides[dir];
    finger->setRotation(side.rotation);
    const Vec2 p = node->convertToNodeSpace(worldPoint);
    finger->setPosition(p + side.offset);
    // The save must follow setPosition, since `home` is read back from it below; an older save
    // would send the finger to the point of an earlier call.
    finger->saveCurrentProperties();
    finger->setOpacity(0);
    // Half the offset: a finger resting at 16 points pokes to 8 and back, so it stops short of the
    // point itself.
    const Vec2 target = p + side.offset * 0.5f;
    const Vec2 home = finger->getSavedPosition();
    // A poke takes 0.3 s, so four of them and the two fades make a cycle of 1.4 s plus the pause.
    auto* poke = Sequence::create(MoveTo::create(0.15f, target), MoveTo::create(0.15f, home));
    auto* cycle = Sequence::create(FadeTo::create(kFingerFade, 255), engine::Repeat::create(poke, 4),
                                   FadeTo::create(kFingerFade, 0), DelayTime::create(pause));
    startAfter(finger, delay, engine::Repeat::create(cycle, times), TAG_FINGER_POINT);
    return finger;
}

KivSprite* HuxTipHelper::playFingerTouchTip(Node* node, Vec2 point, float pause) {
    KivSprite* finger = fingerOf(node, FINGER_TOUCH_NAME, FINGER_TOUCH_Z, "playFingerTouchTip");
    if (!finger) return nullptr;
    // A second call replaces the blinking instead of adding to it.
    finger->stopAllActions();
    // stopFingerTouchTip fades the finger to 0, and a reused one would blink unseen without this.
    finger->setOpacity(255);
    finger->setPosition(point);
    finger->runAction(engine::RepeatForever::create(Sequence::create(
        engine::Blink::create(2.0f, 4), engine::Hide::create(), DelayTime::create(pause))));
    // Beside it the tap sound, at once and then every 10 s; the stop ends both.
    finger->runAction(engine::RepeatForever::create(Sequence::create(
        CallFunc::create([]() { Common::sound.play("Common:026"); }), DelayTime::create(10.0f))));
    return finger;
}

KivSkeletonAnimation* HuxTipHelper::playFingerPinchTip(int game, Node* node, Vec2 point, float) {
    if (!node) {
        KIVLOG("%s: %s", "playFingerPinchTip", "no node");
        return nullptr;
    }
    auto it = s_pinchTipsState.find(game);
    if (it != s_pinchTipsState.end() && it->second == 1) return nullptr;
    // The mark is set before the skeleton is loaded, so an attempt that fails further down uses up
    // the turn of this game as well. A null node returned earlier and leaves the map alone.
    s_pinchTipsState[game] = 1;
    KivSkeletonAnimation* finger = nullptr;
    if (Node* child = node->getChildByName(FINGER_PINCH_NAME)) {
        finger = dynamic_cast<KivSkeletonAnimation*>(child);
        if (!finger) {
            KIVLOG("%s: %s", "playFingerPinchTip", FINGER_PINCH_NAME);
            return nullptr;
        }
    } else {
        finger = KivSkeletonAnimation::createWithFile(FINGER_SKELETON, 1.0f);
        if (!finger) {
            KIVLOG("%s: %s", "playFingerPinchTip", FINGER_SKELETON);
            return nullptr;
        }
        finger->setName(FINGER_PINCH_NAME);
        node->addChild(finger, FINGER_PINCH_Z);
    }
    finger->setPosition(point);
    finger->setOpacity(0);
    // On a dressable character the finger plays its short animation six times.
    const bool onCharacter = dynamic_cast<Model*>(node) != nullptr;
    const char* animation = onCharacter ? "aniTips2" : "aniTips";
    const int plays = onCharacter ? 6 : 4;
    float length = 0.0f;
    // The length sets how long the finger stays: 1.2 s gives 4 x 1.2 = 4.8 s, or 7.2 s on a
    // character. Without the animation it stays 0 and the finger fades out as soon as it has faded
    // in.
    if (engine::skeleton::Animation* a = finger->getAnimation(animation)) length = a->getDuration();
    else KIVLOG("%s: %s", "playFingerPinchTip", animation);
    finger->stopAllActions();
    // The animation is started looping, and the delay after it sets the number of plays. The
    // captured name points to a string literal, so it is still valid when the call runs.
    finger->runAction(Sequence::create(FadeTo::create(0.15f, 255), CallFunc::create([finger, animation]() {
                                           finger->playAnimation(animation, true, 0);
                                       }),
                                       DelayTime::create(static_cast<float>(plays) * length),
                                       FadeTo::create(0.15f, 0)));
    return finger;
}

void HuxTipHelper::playBounceTip(Node* node, int times, bool sound) {
    if (!node) {
        KIVLOG("%s: %s", "playBounceTip", "no node");
        return;
    }
    KivBase* base = KivBase::convertToKivBase(node);
    // A node outside the framework has no saved scale and bounces around 1.
    const float s = base ? base->getSavedScale() : 1.0f;
    node->stopActionByTag(TAG_BOUNCE);
    s_bounceSoundToggle = false;
    // Reads the toggle, then flips it: after the reset above, cycle 1 is silent, cycle 2 plays,
    // cycle 3 is silent again. Bounces running on several nodes at once share this one toggle.
    auto* soundStep = CallFunc::create([sound]() {
        if (sound && s_bounceSoundToggle) Common::sound.play("Common:001");
        s_bounceSoundToggle = !s_bounceSoundToggle;
    });
    // Both targets are absolute, so a bounce cut short in mid-pulse does not shift the next one: a
    // saved scale of 0.8 swings to 0.88 and back to 0.8.
    auto* pulse = Sequence::create(ScaleTo::create(0.15f, 1.1f * s), ScaleTo::create(0.15f, s));
    auto* cycle = Sequence::create(soundStep, engine::Repeat::create(pulse, 3), DelayTime::create(1.5f));
    // A negative count becomes 0, as the cast would turn it into a huge unsigned one. Each cycle
    // lasts 3 x 0.3 + 1.5 = 2.4 s.
    engine::Repeat* repeat = engine::Repeat::create(cycle, times > 0 ? static_cast<unsigned int>(times) : 0u);
    repeat->setTag(TAG_BOUNCE);
    node->runAction(repeat);
}

void HuxTipHelper::playRepeatFadeTip(Node* node, float delay) {
    if (!node) {
        KIVLOG("%s: %s", "playRepeatFadeTip", "no node");
        return;
    }
    node->stopActionByTag(TAG_REPEAT_FADE);
    node->setVisible(true);
    node->setOpacity(0);
    // The wait carries the tag too, so that a second call also drops a start
    // still pending and only one fade ever runs.
    auto* start = Sequence::create(DelayTime::create(delay), CallFunc::create([node]() {
                                       auto* fade = engine::RepeatForever::create(
                                           Sequence::create(FadeTo::create(1.5f, 255), FadeTo::create(1.5f, 20)));
                                       // The fade takes over the tag of the wait that started it,
                                       // so one stop by tag ends the hint in either phase.
                                       fade->setTag(TAG_REPEAT_FADE);
                                       node->runAction(fade);
                                   }));
    start->setTag(TAG_REPEAT_FADE);
    node->runAction(start);
}

void HuxTipHelper::playMoveinScaleSupenTip(Node* node, _eDirection side, float delay) {
    KivBase* base = KivBase::convertToKivBase(node);
    if (!base) return;
    // Taken before the stop below, so that a slide of another recipe cut
    // short here still gives the tree back its own states.
    const HuxActionHelper::Callback giveBack = HuxActionHelper::disableWithChildren(node);
    node->stopAllActions();
    HuxUtils::setNodeOutScreen(node, side);
    // This has to follow setNodeOutScreen, which makes the node visible and opaque. The Show step
    // at the head of the sequence brings it back.
    node->setVisible(false);
    // `giveBack` is called only after the slide and the four scale steps, 0.5 + 4 x 0.15 = 1.1 s
    // after the delay, and the floating begins 0.3 s later. An action stopped before that point
    // never calls it.
    node->runAction(Sequence::create(
        engine::Show::create(), DelayTime::create(delay),
        CallFunc::create([]() { Common::sound.play("Common:003"); }),
        engine::EaseBackOut::create(MoveTo::create(0.5f, base->getSavedPosition())), ScaleTo::create(0.15f, 0.9f),
        ScaleTo::create(0.15f, 1.05f), ScaleTo::create(0.15f, 0.95f), ScaleTo::create(0.15f, 1.0f),
        CallFunc::create([giveBack]() { giveBack(); }), DelayTime::create(0.3f),
        CallFunc::create([node]() { HuxActionHelper::playSuspenAction(node); })));
}

void HuxTipHelper::playCircleTip(KivSprite* sprite, float interval) {
    if (!sprite) {
        KIVLOG("%s: %s", "playCircleTip", "no sprite");
        return;
    }
    // The ripple child carries only the timer. It cannot run on the sprite, because
    // runCircleScaleAction stops all actions of its ring and would end the timer with the first
    // pulse.
    Node* ripple = sprite->getChildByName(CIRCLE_ACTION_NAME);
    if (!ripple) {
        ripple = Node::create();
        ripple->setName(CIRCLE_ACTION_NAME);
        sprite->addChild(ripple);
    }
    // The sprite's user object holds the partner ring, so a second call finds it again instead of
    // cloning another. The hint claims that slot: any KivSprite already there is taken for the
    // partner, anything else is replaced.
    auto* partner = dynamic_cast<KivSprite*>(sprite->getUserObject());
    if (!partner) {
        if (!sprite->getParent()) {
            KIVLOG("%s: %s", "playCircleTip", "no parent");
            return;
        }
        KivBase* clone = sprite->cloneToNode(sprite->getParent(), sprite->getLocalZOrder() + 1, false, true);
        partner = clone ? dynamic_cast<KivSprite*>(clone->nodeInstance()) : nullptr;
        if (!partner) {
            KIVLOG("%s: %s", "playCircleTip", "no partner ring");
            return;
        }
        // The clone carries the ripple node too; the partner only pulses.
        if (Node* copied = partner->getChildByName(CIRCLE_ACTION_NAME)) copied->removeFromParentAndCleanup(true);
        sprite->setUserObject(partner);
    }
    // The scale is set and then saved because each pulse starts from the saved one: both rings
    // begin at 1.3 and shrink to 0.013.
    for (KivSprite* ring : {sprite, partner}) {
        ring->setVisible(false);
        ring->setScale(1.3f);
        ring->saveCurrentProperties();
    }
    sprite->setUserTag(0.0f);
    // The partner is looked up at each beat and not captured, so a beat without a partner in the
    // user object does nothing.
    auto pulse = [sprite](bool own) {
        return CallFunc::create([sprite, own]() {
            if (own) {
                runCircleScaleAction(sprite);
            } else if (auto* ring = dynamic_cast<KivSprite*>(sprite->getUserObject())) {
                runCircleScaleAction(ring);
            }
        });
    };
    ripple->stopAllActions();
    // Sprite and partner take turns, three pulses each. With an interval of 0.4 s they start at
    // 0.4, 0.8 and so on to 2.4 s, and after the rest of 1.5 s the round repeats at 3.9 s.
    ripple->runAction(engine::RepeatForever::create(Sequence::create(
        DelayTime::create(interval), CallFunc::create([sprite]() { sprite->setUserTag(1.0f); }), pulse(true),
        DelayTime::create(interval), pulse(false), DelayTime::create(interval), pulse(true),
        DelayTime::create(interval), pulse(false), DelayTime::create(interval), pulse(true),
        DelayTime::create(interval), pulse(false), DelayTime::create(1.5f))));
}

void HuxTipHelper::runCircleScaleAction(KivSprite* ring) {
    if (!ring) return;
    // A pulse lasts 1.3 s and a ring's turns are two intervals apart, so below 0.65 s the next
    // pulse cuts the last one short; scale and opacity are therefore set afresh here.
    ring->stopAllActions();
    ring->setOpacity(0);
    ring->setVisible(true);
    const float sx = ring->getSavedScaleX();
    const float sy = ring->getSavedScaleY();
    ring->setScaleX(sx);
    ring->setScaleY(sy);
    const float opacity = ring->getSavedOpacity();
    // Both branches last 1.3 s. From a saved opacity of 255 the ring rises to 178 in 0.3 s and
    // sinks to 25 over the remaining 0.9 s while it shrinks to a hundredth.
    ring->runAction(engine::Spawn::create(
        Sequence::create(DelayTime::create(0.1f), ScaleTo::create(1.2f, sx * 0.01f, sy * 0.01f)),
        Sequence::create(DelayTime::create(0.1f), FadeTo::create(0.3f, static_cast<uint8_t>(opacity * 0.7f)),
                         FadeTo::create(0.9f, static_cast<uint8_t>(opacity * 0.1f)))));
}

void HuxTipHelper::stopFingerDragTip(Node* node) { fadeOutFinger(node, FINGER_DRAG_NAME, 0.2f); }

void HuxTipHelper::stopFingerDragOnceTip(Node* node) { fadeOutFinger(node, FINGER_DRAG_ONCE_NAME, 0.2f); }

void HuxTipHelper::stopFingerPlaceTip(Node* node) { fadeOutFinger(node, FINGER_PLACE_NAME, 0.2f); }

void HuxTipHelper::stopFingerPointTip(Node* node) {
    for (int dir = 0; dir <= 3; ++dir) fadeOutFinger(node, pointName(dir), 0.2f);
}

void HuxTipHelper::stopFingerTouchTip(Node* node) { fadeOutFinger(node, FINGER_TOUCH_NAME, 0.15f); }

void HuxTipHelper::stopCircleTip(KivSprite* sprite) {
    if (!sprite) return;
    // The timer goes first, so that no further pulse can start on a ring being put away.
    if (Node* ripple = sprite->getChildByName(CIRCLE_ACTION_NAME)) {
        ripple->stopAllActions();
        ripple->removeFromParentAndCleanup(true);
    }
    sprite->stopAllActions();
    if (Node* partner = dynamic_cast<Node*>(sprite->getUserObject())) partner->removeFromParentAndCleanup(true);
    // With the slot empty the next playCircleTip clones a new partner.
    sprite->setUserObject(nullptr);
    sprite->setVisible(false);
    // A pulse leaves the opacity low or at 0; this makes the sprite ready to be shown again.
    sprite->setOpacity(sprite->getSavedOpacity());
}

void HuxTipHelper::stopPropertyTip(Node* node, bool animated) {
    KivBase* base = KivBase::convertToKivBase(node);
    if (!base) return;
    // The stop comes before the restoring, or a hint still running would go on changing the values
    // being put back.
    node->stopAllActions();
    const float seconds = animated ? 0.2f : 0.0f;
    base->restoreSavedOpacity(seconds);
    base->restoreSavedPosition(seconds);
    base->restoreSavedScale(seconds);
    base->restoreSavedRotation(seconds);
}

void HuxTipHelper::clearFingerPinchTipsState() { s_pinchTipsState.clear(); }
