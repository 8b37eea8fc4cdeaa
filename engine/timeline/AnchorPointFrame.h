#pragma once
#include "engine/math/Vec2.h"
#include "engine/timeline/Frame.h"

namespace engine {

// Sets the node's anchor point (fractions of its content size); tweened.
class AnchorPointFrame : public Frame {
public:
    static AnchorPointFrame* create();

    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    void setAnchorPoint(const Vec2& anchor) { _anchorPoint = anchor; }

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    AnchorPointFrame* clone() const override;

protected:
    AnchorPointFrame() = default;
    void onApply(float progress) override;

    Vec2 _anchorPoint;
    Vec2 _delta;
};

}  // namespace engine
