#pragma once
#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "engine/timeline/Frame.h"

namespace engine {

class Node;
class TimelineAction;

// The key frames of one property of the nodes carrying one action tag, kept
// in frame order. Bound to at most one node, held weakly: a destroyed node
// reads null and the timeline then does nothing.
class Timeline : public Ref {
public:
    static Timeline* create();
    // Same action tag, cloned key frames, no node, no action.
    Timeline* clone() const;

    int getActionTag() const { return _actionTag; }
    void setActionTag(int tag) { _actionTag = tag; }

    // Inserted after every key frame of a lower or equal index; retained.
    void addFrame(Frame* frame);
    void removeFrame(Frame* frame);
    const Vector<Frame*>& getFrames() const { return _frames; }

    Node* getNode() const { return _node.get(); }
    void setNode(Node* node);
    // The timeline action holding this timeline (not retained), or null.
    TimelineAction* getActionTimeline() const { return _action; }
    void setActionTimeline(TimelineAction* action) { _action = action; }

    // Jumps to `frame` (in frames, may be fractional): the key frame whose span
    // holds it is entered with `frame` as the current index, then applied.
    void gotoFrame(double frame);
    // Plays forward to `frame`: every key frame passed since the last call is
    // entered in order with its own index, then the span is applied.
    void stepToFrame(double frame);

private:
    Timeline() = default;
    // Index of the last key frame at or before `frame`; -1 before the first.
    int spanAt(int frame) const;
    void enterSpan(int span, int currentFrameIndex);
    void applySpan(double frame);

    int _actionTag = 0;
    Vector<Frame*> _frames;
    WeakPtr<Node> _node;
    TimelineAction* _action = nullptr;
    int _cursor = NO_SPAN;  // span last entered
    static constexpr int NO_SPAN = -2;
};

}  // namespace engine
