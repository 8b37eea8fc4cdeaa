#pragma once
#include "engine/math/Vec2.h"

namespace engine {
class Node;
}  // namespace engine
class KivSprite;

// The photo room's touch hint (defined in the room's photo source): a finger
// blinking at a point of a node. Static only; main thread only.
class YorTipHelper {
public:
    YorTipHelper() = delete;

    // The node's finger (its child "finger_touch_tip", made at `point`, z 10000,
    // when it has none) at `point` (the node's space), opaque, blinking 4 times
    // in 2 s, then hidden for `pause` seconds, until its actions stop. A second
    // call restarts the same finger. Null without a node or a finger picture.
    static KivSprite* playFingerTouchTip(engine::Node* node, engine::Vec2 point, float pause);
};
