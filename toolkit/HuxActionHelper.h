#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/math/Vec2.h"
#include "toolkit/HuxUtils.h"

namespace engine {
class Node;
}  // namespace engine

class KivScrollLayer;

// The reusable animation recipes that scenes and the toolkit run on their
// nodes. Each recipe but restoreNodeToSavedProperty runs under its own action
// tag and first stops what ran under that tag on the node, so calling it again
// restarts it and a scene can stop exactly one recipe by its tag. Recipes read
// a framework node's saved values (KivBase::getSavedPosition and kin); other
// nodes count as saved at their current position, scale 1 and rotation 0.
// Times are in seconds, positions in the node's parent space. Static only;
// main thread only.
class HuxActionHelper {
public:
    HuxActionHelper() = delete;

    using Callback = std::function<void()>;

    static constexpr int TAG_JUMP_DEFORMATION = 32131;
    static constexpr int TAG_WHEREABOUTS = 32132;
    static constexpr int TAG_BLINK_FOREVER = 32133;
    static constexpr int TAG_FALL_FROM_SKY = 32134;
    static constexpr int TAG_EASE_MOVE_IN_SCREEN = 32135;
    static constexpr int TAG_EASE_MOVE_OUT_SCREEN = 32136;
    static constexpr int TAG_BOUNCE = 32137;
    static constexpr int TAG_BREATH = 32138;
    static constexpr int TAG_SUSPEN = 32139;
    static constexpr int TAG_CLOCK_SWING = 32140;
    static constexpr int TAG_JUMP_IN_SITU = 32141;
    static constexpr int TAG_CLOUD_MOVE = 32142;
    static constexpr int TAG_SCROLL_BAR_DEMO = 32143;
    static constexpr int TAG_THROW = 32144;
    static constexpr int TAG_SCALE_ROTATE_IN = 32145;
    static constexpr int TAG_MOVE_ROTATE_IN = 32146;
    // The demo table's mark of a key whose bar has been demonstrated.
    static constexpr const char* DEMOED_MARK = "demoed";

    // Squash and jump 20 points on the saved position, `count` times (3 s
    // rest after each); the shadow (may be null) shrinks and grows in step,
    // scaled by the node's saved scale.
    static void playJumpDeformationAction(engine::Node* node, int count, engine::Node* shadow);
    // Squeeze-and-spring bounce around the saved scales, `count` times, 3.6 s
    // each; with `withSound` "Common:001" at the start of each.
    static void playBounceAction(engine::Node* node, int count, bool withSound);
    // One small hop (5 points) with a squash.
    static void playWhereaboutsAction(engine::Node* node);
    // Shows, blinks 6 times in 3 s, hides, waits 3 s; for ever.
    static void playBlinkForeverAction(engine::Node* node);
    // For ever, 1 s each way, between the saved scale and the saved scale
    // times `factor`; with `splitAxes` between a wide and a tall shape.
    static void playBreathAction(engine::Node* node, bool splitAxes, float factor);
    // Floats 15 points up from the saved position and back, 1 s each way, for ever.
    static void playSuspenAction(engine::Node* node);
    // Swings 10 degrees either side of the saved rotation, `count` times.
    static void playClockSwingAction(engine::Node* node, float period, int count);
    // A double jump of `height` points on the saved position (0.5 s), `count` times.
    static void playJumpInSituAction(engine::Node* node, float height, int count);
    // Drifts left and right at 20 points per second in legs of at least 400
    // points, within 300 points of the visible area; for ever.
    static void playCloudMoveAction(engine::Node* node);
    // After `delay`, drops from above the screen to `target` with a small
    // bounce. A framework node takes no touches meanwhile; each node below it
    // gets its own enabled state back at the end, then `callback` runs.
    static void playFallFromSkyAction(engine::Node* node, const engine::Vec2& target, float delay,
                                      const Callback& callback);
    // Parks the node outside the screen on `side` and, after `delay`, slides
    // it to `target` in 0.5 s with an overshoot ("Common:003" with
    // `withSound`); disabled meanwhile as in playFallFromSkyAction.
    static void playEaseMoveInScreenAction(engine::Node* node, _eDirection side, const engine::Vec2& target,
                                           float delay, const Callback& callback, bool withSound);
    // After `delay`, slides the node out of the screen on `side` in 0.5 s
    // with a wind-up; stops the float and the double jump first. The node
    // stays where it ends and keeps its enabled state.
    static void playEaseMoveOutScreenAction(engine::Node* node, _eDirection side, float delay,
                                            const Callback& callback, bool withSound);
    // Throws the node along a parabola (ParabolaMove) after 0.1 s, fades it
    // out in 0.5 s and removes it from its parent.
    static void playThrowAction(engine::Node* node, const engine::Vec2& delta, float duration);
    // After `delay`, spins the node in from nothing to scale 1 (0.6 s).
    static void playScaleRotateInAction(engine::Node* node, float delay);
    // Framework nodes only: after `delay`, moves to the saved position in
    // `duration` while turning back to 0 degrees, then `callback`.
    static void moveRotateInAction(engine::Node* node, float duration, float delay, const Callback& callback);
    // Framework nodes only: stops all the node's actions and returns it to its
    // saved position, scale, rotation and opacity, at once when `duration` is
    // under 0.01 s, else over `duration` and then also to its saved z-order;
    // then `callback`. Untagged.
    static void restoreNodeToSavedProperty(engine::Node* node, float duration, const Callback& callback);
    // Once per `key` (null: every time), shows the far end of a vertical item
    // bar and eases it back to the start after `delay`; a key already
    // demonstrated only puts the bar back at the start. Returns the seconds
    // from now at which the bar is home again.
    static float playScrollBarDemoAction(KivScrollLayer* layer, float delay, const char* key);

    // Disables a framework node and the framework nodes below it for a move
    // and returns the call that gives each of them back the state it had. A
    // node that is still disabled by such a move keeps the states taken by it.
    // Other nodes: nothing is disabled and the call does nothing.
    static Callback disableWithChildren(engine::Node* node);

    // Item-bar key -> mark; kept for the whole run.
    static std::map<std::string, std::string> s_demoMap;
};
