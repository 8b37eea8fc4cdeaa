/*
 * Declares the key frame that holds two skew angles and the differences used to tween them.
 */
#pragma once
#include "engine/timeline/Frame.h"

namespace engine {

// Sets the node's rotation skews (degrees, clockwise); tweened.
class RotationSkewFrame : public Frame {
public:
    static RotationSkewFrame* create();

    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }
    // The node and _deltaX stay as they are until the frame is entered again or applied.
    void setSkewX(float degrees) { _skewX = degrees; }
    void setSkewY(float degrees) { _skewY = degrees; }

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    RotationSkewFrame* clone() const override;

protected:
    RotationSkewFrame() = default;
    void onApply(float progress) override;

    float _skewX = 0.0f, _skewY = 0.0f;
    float _deltaX = 0.0f, _deltaY = 0.0f;
};

}  // namespace engine
