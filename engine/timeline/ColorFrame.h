#pragma once
#include "engine/math/Color.h"
#include "engine/timeline/Frame.h"

namespace engine {

// Sets the node's colour (not its opacity); tweened per channel.
class ColorFrame : public Frame {
public:
    static ColorFrame* create();

    const Color3B& getColor() const { return _color; }
    void setColor(const Color3B& color) { _color = color; }

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    ColorFrame* clone() const override;

protected:
    ColorFrame() = default;
    void onApply(float progress) override;

    Color3B _color = Color3B::WHITE;
    int _deltaR = 0, _deltaG = 0, _deltaB = 0;
};

}  // namespace engine
