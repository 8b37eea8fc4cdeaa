#pragma once
#include "engine/timeline/Frame.h"

namespace engine {

// Sets the node's local z order; held until the next key frame.
class ZOrderFrame : public Frame {
public:
    static ZOrderFrame* create();

    int getZOrder() const { return _zorder; }
    void setZOrder(int zorder) { _zorder = zorder; }

    // Only a changed z is set, so a looping play does not reshuffle the node
    // among siblings of equal z.
    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    ZOrderFrame* clone() const override;

protected:
    ZOrderFrame() = default;
    int _zorder = 0;
};

}  // namespace engine
