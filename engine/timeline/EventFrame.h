#pragma once
#include <string>

#include "engine/timeline/Frame.h"

namespace engine {

// Hands its event text to the timeline action's frame-event callback when the
// playhead reaches or passes its frame (not when it only lands inside the span).
class EventFrame : public Frame {
public:
    static EventFrame* create();

    const std::string& getEvent() const { return _event; }
    void setEvent(const std::string& event) { _event = event; }

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    EventFrame* clone() const override;

protected:
    EventFrame() = default;
    std::string _event;
};

}  // namespace engine
