#pragma once
#include <cstdint>

#include "engine/math/Vec2.h"

namespace engine {
class Touch;
}  // namespace engine

class KivBase;

// The record handed to every touch callback of a framework node. Made for one
// call and deleted when it returns: a callback must not keep the pointer.
// Points are in design points.
class KivTouchEvent {
public:
    // The touch in the node's parent space; during a drag step, the proposed
    // new position of the node (a will-move callback may rewrite it).
    engine::Vec2 point;
    // Parent-space point minus the begin point in parent space.
    engine::Vec2 offset;
    // World point minus the begin point in world space.
    engine::Vec2 worldOffset;
    // Largest absolute worldOffset of this touch so far, per axis.
    engine::Vec2 maxWorldOffset;
    // World point minus the previous world point.
    engine::Vec2 worldStep;
    // World point minus the point where the drag last turned.
    engine::Vec2 turnOffset;
    // Milliseconds since the touch began.
    int64_t elapsed = 0;
    // The touch being reported (valid during the call only).
    engine::Touch* touch = nullptr;
    // The node that owns the touch.
    KivBase* base = nullptr;

    // Swipe tests on the world offsets: the finger went far enough along one
    // axis (`minDistance`), stayed within `ratioB` of the other, and the slope
    // beats ratioA / ratioB.
    bool isDragOutLeft(float ratioA, float ratioB, float minDistance) const;
    bool isDragOutRight(float ratioA, float ratioB, float minDistance) const;
    bool isDragOutLeftRight(float ratioA, float ratioB, float minDistance) const;
    bool isDragOutUp(float ratioA, float ratioB, float minDistance) const;
    bool isDragOutDown(float ratioA, float ratioB, float minDistance) const;
    bool isDragOutUpDown(float ratioA, float ratioB, float minDistance) const;
    // isDragOutLeftRight, or else isDragOutUpDown.
    bool isDragOut(float ratioA, float ratioB, float minDistance) const;

    // The owning node's still-a-click flag.
    bool isClick() const;
    void setIsClick(bool click);

private:
    bool ratioX(float ratioA, float ratioB) const;
    bool ratioY(float ratioA, float ratioB) const;
};
