#pragma once
#include "engine/timeline/Frame.h"

namespace engine {

// Shows or hides the node; held until the next key frame.
class VisibleFrame : public Frame {
public:
    static VisibleFrame* create();

    bool isVisible() const { return _visible; }
    void setVisible(bool visible) { _visible = visible; }

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    VisibleFrame* clone() const override;

protected:
    VisibleFrame() = default;
    bool _visible = true;
};

}  // namespace engine
