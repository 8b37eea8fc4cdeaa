#pragma once
#include <string>

#include "engine/timeline/Frame.h"

namespace engine {

class TimelineAction;

// Starts the timeline of the node's own animation (a nested layout's) when the
// playhead reaches or passes this frame: loop, play once, or show one frame.
// The inner timeline is the node's running action with the inner action tag;
// subclasses that keep it elsewhere override onEnter and call playInner.
class InnerActionFrame : public Frame {
public:
    enum InnerActionType { LoopAction = 0, NoLoopAction = 1, SingleFrame = 2 };
    // The animation name that plays the whole inner timeline.
    static const char* const AnimationAllName;

    static InnerActionFrame* create();

    InnerActionType getInnerActionType() const { return _innerActionType; }
    void setInnerActionType(InnerActionType type) { _innerActionType = type; }
    int getStartFrameIndex() const { return _startFrameIndex; }
    void setStartFrameIndex(int frame) { _startFrameIndex = frame; }
    int getEndFrameIndex() const { return _endFrameIndex; }
    void setEndFrameIndex(int frame) { _endFrameIndex = frame; }
    int getSingleFrameIndex() const { return _singleFrameIndex; }
    void setSingleFrameIndex(int frame) { _singleFrameIndex = frame; }
    // Setting a name turns the enter-with-name flag on: the range then comes
    // from the inner timeline's section of that name (or all of it).
    const std::string& getAnimationName() const { return _animationName; }
    void setAnimationName(const std::string& name);
    bool isEnterWithName() const { return _enterWithName; }
    void setEnterWithName(bool on) { _enterWithName = on; }
    // Action tag of the inner timeline on the node; INVALID_TAG finds none.
    int getInnerActionTag() const { return _innerActionTag; }
    void setInnerActionTag(int tag) { _innerActionTag = tag; }

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    InnerActionFrame* clone() const override;

    // Plays `inner` as this frame says. Its end is cut so that it does not
    // outlast the outer timeline (the one holding this frame).
    void playInner(TimelineAction* inner) const;

protected:
    InnerActionFrame() = default;
    // Copies the inner-action fields (not the common ones).
    void cloneInnerProperty(const InnerActionFrame* from);

    InnerActionType _innerActionType = LoopAction;
    int _startFrameIndex = 0;
    int _endFrameIndex = 0;
    int _singleFrameIndex = 0;
    std::string _animationName;
    bool _enterWithName = false;
    int _innerActionTag = -1;
};

}  // namespace engine
