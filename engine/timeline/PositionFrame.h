/*
 * Declares the key frame that holds a position and, once entered, the offset to the next one.
 */
#pragma once
#include "engine/math/Vec2.h"
#include "engine/timeline/Frame.h"

namespace engine {

// Moves the node to a position in its parent's space (points); tweened.
class PositionFrame : public Frame {
public:
    static PositionFrame* create();

    const Vec2& getPosition() const { return _position; }
    // Changes neither the node nor _delta; the frame must be entered again for a matching tween.
    void setPosition(const Vec2& position) { _position = position; }
    float getX() const { return _position.x; }
    float getY() const { return _position.y; }
    void setX(float x) { _position.x = x; }
    void setY(float y) { _position.y = y; }

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    PositionFrame* clone() const override;

protected:
    PositionFrame() = default;
    void onApply(float progress) override;

    Vec2 _position;
    // Written by onEnter and left out of clone().
    Vec2 _delta;
};

}  // namespace engine
