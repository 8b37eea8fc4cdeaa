/*
 * Declares the opacity key frame, created through create() because the constructor is protected.
 */
#pragma once
#include <cstdint>
#include "engine/timeline/Frame.h"

namespace engine {

// Sets the node's opacity (0..255); tweened.
class AlphaFrame : public Frame {
public:
    static AlphaFrame* create();

    uint8_t getAlpha() const { return _alpha; }
    void setAlpha(uint8_t alpha) { _alpha = alpha; }

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    AlphaFrame* clone() const override;

protected:
    AlphaFrame() = default;
    void onApply(float progress) override;

    uint8_t _alpha = 255;
    // Next alpha minus this one, -255 to 255, so it needs a signed type.
    int _delta = 0;
};

}  // namespace engine
