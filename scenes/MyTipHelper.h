#pragma once
#include <functional>

#include "engine/math/Vec2.h"

namespace engine {
class Node;
}  // namespace engine
class KivSprite;

// The spa popup's finger hint: one straight slide per cycle.
class MyTipHelper {
public:
    MyTipHelper() = delete;

    static constexpr const char* FINGER_NAME = "finger_dragOnce_tip";
    static constexpr const char* FINGER_FILE = "game/01_common/ui/finger_001.png";
    static constexpr int FINGER_Z = 500;
    static constexpr int TAG_DRAG_ONCE = 52324;
    // Automatic move speed (points per second) and its longest move.
    static constexpr float SPEED = 250.0f;
    static constexpr float MAX_MOVE_SECONDS = 1.5f;

    // The node's finger (made once, reused) restarted at `from`: after
    // `delay`, `count` cycles of the callback, a fade in, a slide to `to`
    // (`moveTime`, or automatic for 0), a fade out, a jump back and `pause`.
    // The finger is not turned. Null for a null node or a missing picture.
    static KivSprite* playFingerDragOnceTip(engine::Node* node, engine::Vec2 from, engine::Vec2 to, float delay,
                                            unsigned int count, std::function<void()> callback, float moveTime,
                                            float pause);
    // min(|to - from| / 250, 1.5) seconds.
    static float autoMoveTime(const engine::Vec2& from, const engine::Vec2& to);
};
