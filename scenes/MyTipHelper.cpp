/*
 * Plays a finger hint on a node: a sprite, found by name or made on first use, slides between two
 * points for a number of cycles. A new call stops the tagged repeat, resets the finger and
 * schedules a fresh repeat after the delay, so the sprite's name and the action's tag are what
 * link one call to the next.
 */
#include "scenes/MyTipHelper.h"

#include <algorithm>
#include <memory>

#include "engine/2d/Node.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneLog.h"

using namespace engine;

namespace {
const SceneLog logMissing("MyTipHelper");
}  // namespace

float MyTipHelper::autoMoveTime(const Vec2& from, const Vec2& to) {
    // 100 points take 0.4 seconds; from 375 points on the 1.5 second cap holds, so longer slides
    // move faster.
    return std::min(from.distance(to) / SPEED, MAX_MOVE_SECONDS);
}

KivSprite* MyTipHelper::playFingerDragOnceTip(Node* node, Vec2 from, Vec2 to, float delay, unsigned int count,
                                              std::function<void()> callback, float moveTime, float pause) {
    if (!node) return nullptr;
    auto* finger = dynamic_cast<KivSprite*>(node->getChildByName(FINGER_NAME));
    if (!finger) {
        finger = KivSprite::create(FINGER_FILE, true);
        if (!finger) {
            logMissing("playFingerDragOnceTip", FINGER_FILE);
            return nullptr;
        }
        finger->setName(FINGER_NAME);
        finger->setAnchorPoint(Vec2(0.3f, 1.0f));
        node->addChild(finger, FINGER_Z);
    }
    finger->stopActionByTag(TAG_DRAG_ONCE);
    finger->setPosition(from);
    finger->setOpacity(0);
    finger->setUserTag(0.0f);
    const float seconds = moveTime != 0.0f ? moveTime : autoMoveTime(from, to);
    // The callback opens each cycle, before the fade in. Place comes after the fade out, so the
    // jump back is not seen.
    auto* cycle = Sequence::create(CallFunc::create([callback]() {
                                       if (callback) callback();
                                   }),
                                   FadeTo::create(0.1f, 255), MoveTo::create(seconds, to), FadeTo::create(0.1f, 0),
                                   Place::create(from), DelayTime::create(pause), nullptr);
    Action* repeat = Repeat::create(cycle, count);
    repeat->setTag(TAG_DRAG_ONCE);
    // Held by the delayed start, released with it even when it never runs.
    repeat->retain();
    // This deleter pairs with the retain above and runs once, when the last copy of the lambda is
    // gone.
    std::shared_ptr<Action> held(repeat, [](Action* a) { a->release(); });
    HuxUtils::delayExecuteWithNode(finger, delay, CallFunc::create([finger, held]() { finger->runAction(held.get()); }));
    return finger;
}
