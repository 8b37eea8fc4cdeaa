#pragma once
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/timeline/TimelineAction.h"

namespace engine {
class Frame;
class Node;
class Timeline;
namespace skeleton {
class Json;
}  // namespace skeleton
}  // namespace engine

// The timeline action of a newer-generation layout: built from the layout's
// animation section, bound to nodes by the action tag the layout reader
// stored on each (a KivBase node's animation action tag, else the node's user
// data), or to one chosen node. A layout keeps one master, bound to the
// layout and paused at frame 0; each play runs a clone, which the action
// manager drops when a play that does not loop reaches its end. Main thread only.
class KivActionTimeline : public engine::TimelineAction {
public:
    // Initialised and autoreleased.
    static KivActionTimeline* create();
    // The master of a layout's content object ("Content" / "Content"),
    // autoreleased; null when there is no "Animation" or its "Duration" is below 1.
    static KivActionTimeline* createActionTimeline(engine::skeleton::Json* content);

    // One timeline of the "Timelines" array (autoreleased).
    engine::Timeline* readTimeline(engine::skeleton::Json* json);
    // The frame's easing type and Bezier points, when "EasingData" is present.
    void readFrameEasingData(engine::Frame* frame, engine::skeleton::Json* json);
    // Key-frame readers, one per "Property"; each returns an autoreleased frame.
    static engine::Frame* readVisibleFrame(engine::skeleton::Json* json);
    static engine::Frame* readPositionFrame(engine::skeleton::Json* json);
    static engine::Frame* readScaleFrame(engine::skeleton::Json* json);
    static engine::Frame* readRotationSkewFrame(engine::skeleton::Json* json);
    static engine::Frame* readColorFrame(engine::skeleton::Json* json);
    static engine::Frame* readTextureFrame(engine::skeleton::Json* json);
    static engine::Frame* readEventFrame(engine::skeleton::Json* json);
    static engine::Frame* readAlphaFrame(engine::skeleton::Json* json);
    static engine::Frame* readAnchorPointFrame(engine::skeleton::Json* json);
    static engine::Frame* readZOrderFrame(engine::skeleton::Json* json);
    static engine::Frame* readInnerActionFrame(engine::skeleton::Json* json);

    // Same duration, speed, sections and cloned (unbound) timelines; no
    // animation target, no callbacks.
    KivActionTimeline* clone() const override;
    // False while playing; then true once the play time has reached the end frame.
    bool isDone() const override;
    // Binds every timeline to the animation target when there is one, else
    // each node under `target` (see foreachNodeDescendant) to the timelines of its tag.
    void startWithTarget(engine::Node* target) override;

    // When set, every timeline animates this node (held weakly).
    void setAnimationTarget(engine::Node* node) { animationTarget = node; }
    engine::Node* getAnimationTarget() const { return animationTarget.get(); }

    // Binds to `node` and shows frame 0, paused (`frameIndex` is not used).
    void gotoFrame(engine::Node* node, int frameIndex);
    // Every node under `node` that this timeline would bind stops all its actions.
    void stopAllNodeAction(engine::Node* node);
    // Seconds of the whole timeline (null or empty name) or of a section; 0 for an unknown section.
    float getAnimationDuration(const char* name) const;
    // Keeps only the timelines that have key frames inside the section (and
    // those without key frames); with cutFrames also drops the key frames
    // outside it. Nothing for an unknown section.
    void removeOtherAnimationTimeline(const char* name, bool cutFrames);

    // ---- position key frames (of every timeline; each returns this) ----
    KivActionTimeline* setPositionFrameRelative(engine::Node* node);
    KivActionTimeline* setPositionFrameOffset(const engine::Vec2& offset);
    // Only the frames whose bound node has this engine name.
    KivActionTimeline* setPositionFrameOffset(const char* nodeName, const engine::Vec2& offset);
    // The first position key frame of each bound timeline gets its node's position.
    KivActionTimeline* setFirstKeyframePosition();
    KivActionTimeline* setLastKeyframePosition(const engine::Vec2& position);
    // The index-th position key frame (from 0) of each timeline.
    KivActionTimeline* setKeyframePosition(int index, const engine::Vec2& position);

    // Calls `fn` for each child of `node` in child order and then descends
    // into it, except into a nested layout (which is visited, its nodes are not).
    static void foreachNodeDescendant(engine::Node* node, const std::function<void(engine::Node*)>& fn);
    // The tag a node is bound by (0: never bound).
    static int nodeAnimationTag(engine::Node* node);

protected:
    KivActionTimeline() = default;
    ~KivActionTimeline() override;

    int actionTagOf(engine::Node* node) const override { return nodeAnimationTag(node); }

    engine::WeakPtr<engine::Node> animationTarget;
};
