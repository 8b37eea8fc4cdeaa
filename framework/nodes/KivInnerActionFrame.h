#pragma once
#include "engine/base/Ref.h"
#include "engine/timeline/InnerActionFrame.h"

class KivActionTimeline;

// The key frame of a layout timeline that starts the animation of a nested
// layout: when the playhead reaches its frame, a clone of the nested layout's
// own timeline runs on the nested layout (looping, once, or one frame shown),
// cut so that it does not outlast the outer timeline.
class KivInnerActionFrame : public engine::InnerActionFrame {
public:
    // Autoreleased, empty.
    static KivInnerActionFrame* create();

    // Nothing unless the bound node is a layout with a timeline and
    // `currentFrameIndex` is this frame's own index.
    void onEnter(engine::Frame* nextFrame, int currentFrameIndex) override;
    // Type and single frame; the animation name when entered by name, else
    // the start and end frames; then the common key-frame properties.
    KivInnerActionFrame* clone() const override;

protected:
    KivInnerActionFrame() = default;
    ~KivInnerActionFrame() override;

    // The clone this frame last started, stopped when the frame starts another.
    engine::WeakPtr<KivActionTimeline> _started;
};
