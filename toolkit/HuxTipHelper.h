#pragma once
#include <functional>
#include <map>

#include "engine/math/Vec2.h"
#include "toolkit/HuxUtils.h"

namespace engine {
class Node;
}  // namespace engine

class KivSkeletonAnimation;
class KivSprite;

// The tutorial hints. A finger hint is a child of the node it is shown on,
// under a fixed name, so a second call reuses (and restarts) the same finger
// and a stop call fades it out and leaves it for the next hint; a repeating
// hint runs under a fixed action tag. Positions are in the space of the node
// the hint is added to (the point hint takes a world point); times in
// seconds. Repetition counts are unsigned: REPEAT_UNTIL_STOPPED runs until stopped.
// Static only; main thread only.
class HuxTipHelper {
public:
    HuxTipHelper() = delete;

    // The repeat count of a hint that runs until it is stopped (the scheduler's forever).
    static constexpr unsigned int REPEAT_UNTIL_STOPPED = 4294967294u;

    static constexpr const char* FINGER_FILE = "game/01_common/ui/finger_001.png";
    static constexpr const char* FINGER_SKELETON = "game/skeleton/common/finger/finger";

    static constexpr const char* FINGER_DRAG_NAME = "finger_drag_tip";
    static constexpr const char* FINGER_DRAG_ONCE_NAME = "finger_dragOnce_tip";
    static constexpr const char* FINGER_PLACE_NAME = "finger_place_tip";
    // Followed by "_" and the direction number.
    static constexpr const char* FINGER_POINT_NAME = "finger_point_tip";
    static constexpr const char* FINGER_TOUCH_NAME = "finger_touch_tip";
    static constexpr const char* FINGER_PINCH_NAME = "finger_pinch_tip";
    static constexpr const char* CIRCLE_ACTION_NAME = "circle_action_node";

    static constexpr int FINGER_Z = 500;
    static constexpr int FINGER_POINT_Z = 10000;
    static constexpr int FINGER_TOUCH_Z = 10000;
    static constexpr int FINGER_PINCH_Z = 100;

    static constexpr int TAG_BOUNCE = 52321;
    static constexpr int TAG_REPEAT_FADE = 52322;
    static constexpr int TAG_FINGER_DRAG = 52323;
    static constexpr int TAG_FINGER_DRAG_ONCE = 52324;
    static constexpr int TAG_FINGER_PLACE = 52325;
    static constexpr int TAG_FINGER_POINT = 52326;

    // A finger that, after `delay`, slides from `from` to `to` twice per
    // cycle, `times` cycles, `pause` after each; `onCycle` (may be empty) runs
    // at the start of each cycle. A `moveTime` of 0 moves at 250 points per
    // second, at most 1.5 s. The finger, or null when its picture is missing.
    static KivSprite* playFingerDragTip(engine::Node* node, engine::Vec2 from, engine::Vec2 to, float delay,
                                        unsigned int times, std::function<void()> onCycle, float moveTime,
                                        float pause);
    // The same with one slide per cycle.
    static KivSprite* playFingerDragOnceTip(engine::Node* node, engine::Vec2 from, engine::Vec2 to, float delay,
                                            unsigned int times, std::function<void()> onCycle, float moveTime,
                                            float pause);
    // A finger that goes from `from` to `to` and back twice per cycle.
    static KivSprite* playFingerPlaceTip(engine::Node* node, engine::Vec2 from, engine::Vec2 to, float delay,
                                         unsigned int times, float moveTime, float pause);
    // A finger (one per direction) that pokes four times at `worldPoint` from
    // `direction` (4: from the upper right) per cycle. Null for a direction
    // outside 0 to 4.
    static KivSprite* playFingerPointTip(engine::Node* node, _eDirection direction, engine::Vec2 worldPoint,
                                         float delay, float pause, unsigned int times);
    // A finger blinking at `point` (4 blinks in 2 s, then `pause`) with the tap sound
    // "Common:026" at once and every 10 s, until stopped.
    static KivSprite* playFingerTouchTip(engine::Node* node, engine::Vec2 point, float pause);
    // The pinch skeleton at `point`, faded in for a few plays of its
    // animation; once per game until clearFingerPinchTipsState. Null when it
    // was shown already or cannot be made. The float is not used.
    static KivSkeletonAnimation* playFingerPinchTip(int game, engine::Node* node, engine::Vec2 point, float);

    // Scale bounces around the node's saved scale, `times` cycles; with
    // `sound`, "Common:001" on every second cycle.
    static void playBounceTip(engine::Node* node, int times, bool sound);
    // After `delay`, fades the node between 20 and 255 (1.5 s each way) until stopped.
    static void playRepeatFadeTip(engine::Node* node, float delay);
    // Framework nodes only: slides the node in from `side` to its saved
    // position after `delay`, wobbles, gives each node of its tree back its
    // enabled state and floats it (HuxActionHelper::playSuspenAction).
    static void playMoveinScaleSupenTip(engine::Node* node, _eDirection side, float delay);
    // A ripple of shrinking rings: the sprite and a partner clone pulse in
    // turn, `interval` apart, until stopped.
    static void playCircleTip(KivSprite* sprite, float interval);
    // One ring pulse: from the saved scale down to nothing in 1.2 s, fading out.
    static void runCircleScaleAction(KivSprite* ring);

    // Each fades the named finger out (it stays a child); nothing without one.
    static void stopFingerDragTip(engine::Node* node);
    static void stopFingerDragOnceTip(engine::Node* node);
    static void stopFingerPlaceTip(engine::Node* node);
    // The fingers of directions 0 to 3.
    static void stopFingerPointTip(engine::Node* node);
    static void stopFingerTouchTip(engine::Node* node);
    // Removes the ripple and its partner ring, hides the sprite.
    static void stopCircleTip(KivSprite* sprite);
    // Framework nodes only: stops all actions and restores the saved opacity,
    // position, scale and rotation, over 0.2 s when `animated`.
    static void stopPropertyTip(engine::Node* node, bool animated);

    // Forgets which games showed the pinch hint (the scene base calls it on every exit).
    static void clearFingerPinchTipsState();

    // Game number -> 1 once the pinch hint was shown.
    static std::map<int, int> s_pinchTipsState;
    // Flips on every bounce-hint cycle; reset by each playBounceTip.
    static bool s_bounceSoundToggle;
};
