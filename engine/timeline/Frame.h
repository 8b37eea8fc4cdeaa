#pragma once
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Node;
class Timeline;

// A key frame of a timeline: a value that stands at one frame index and is
// held, or tweened towards the next key frame, until that one is reached.
// Owned (retained) by its timeline; the animated node is the timeline's.
class Frame : public Ref {
public:
    int getFrameIndex() const { return _frameIndex; }
    void setFrameIndex(int index) { _frameIndex = index; }
    // On: values move towards the next key frame's; off: they are held.
    bool isTween() const { return _tween; }
    void setTween(bool tween) { _tween = tween; }
    // A TimelineEasing number.
    int getTweenType() const { return _tweenType; }
    void setTweenType(int type) { _tweenType = type; }
    // Parameters of the curve (the custom curve's X1, Y1, X2, Y2, ...).
    const std::vector<float>& getEasingParams() const { return _easingParams; }
    void setEasingParams(const std::vector<float>& params) { _easingParams = params; }

    // The timeline holding this frame (not retained), or null.
    Timeline* getTimeline() const { return _timeline; }
    void setTimeline(Timeline* timeline) { _timeline = timeline; }
    // The timeline's bound node, or null (unbound, or destroyed).
    Node* getNode() const;

    // The playhead enters this key frame's span: sets this frame's value and
    // prepares the tween towards `nextFrame` (null: nothing follows, hold).
    // `currentFrameIndex` is the frame the playhead stands on; this frame's own
    // index when the play passes over it.
    virtual void onEnter(Frame* nextFrame, int currentFrameIndex);
    // Sets the value `percent` (0..1) of the way to the next key frame, eased
    // by this frame's curve; nothing when tween is off or nothing follows.
    void apply(float percent);
    // An independent copy, not in any timeline.
    virtual Frame* clone() const = 0;

    // `percent` through this frame's easing curve.
    float tweenPercent(float percent) const;

protected:
    Frame() = default;
    // Sets the tweened value at eased progress `progress` towards the next frame.
    virtual void onApply(float progress);
    // Copies the properties every key frame has.
    void cloneProperty(const Frame* from);

    int _frameIndex = 0;
    bool _tween = true;
    int _tweenType = 0;
    std::vector<float> _easingParams;
    Timeline* _timeline = nullptr;
    bool _hasNext = false;  // set by onEnter: a tween target exists
};

}  // namespace engine
