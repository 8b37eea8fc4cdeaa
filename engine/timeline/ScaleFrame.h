/*
 * Declares the key frame that holds x and y scale and the differences used to tween them.
 */
#pragma once
#include "engine/timeline/Frame.h"

namespace engine {

// Sets the node's x and y scale; tweened.
class ScaleFrame : public Frame {
public:
    static ScaleFrame* create();

    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    void setScaleX(float sx) { _scaleX = sx; }
    void setScaleY(float sy) { _scaleY = sy; }
    void setScale(float s) { _scaleX = _scaleY = s; }

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    ScaleFrame* clone() const override;

protected:
    ScaleFrame() = default;
    void onApply(float progress) override;

    // Starts at 1, so a frame left unset shows the node unscaled rather than collapsed to nothing.
    float _scaleX = 1.0f, _scaleY = 1.0f;
    float _deltaX = 0.0f, _deltaY = 0.0f;
};

}  // namespace engine
