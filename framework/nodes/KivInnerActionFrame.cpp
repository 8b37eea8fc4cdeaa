/*
 * Starts a nested layout's timeline when the outer playhead lands on the key frame. onEnter runs a
 * fresh clone on the layout before handing it to playInner, and _started remembers that clone
 * weakly so that the next entry can stop it.
 */
#include "framework/nodes/KivInnerActionFrame.h"

#include "engine/2d/Node.h"
#include "framework/nodes/KivActionTimeline.h"
#include "framework/nodes/KivLayerJson.h"

KivInnerActionFrame* KivInnerActionFrame::create() {
    auto* f = new KivInnerActionFrame();
    f->autorelease();
    return f;
}

KivInnerActionFrame::~KivInnerActionFrame() = default;

void KivInnerActionFrame::onEnter(engine::Frame* nextFrame, int currentFrameIndex) {
    engine::Frame::onEnter(nextFrame, currentFrameIndex);
    auto* layout = dynamic_cast<KivLayerJson*>(getNode());
    if (!layout || currentFrameIndex != _frameIndex) return;
    KivActionTimeline* master = layout->getActionTimeline();
    if (!master) return;
    // A looping outer timeline enters this frame every lap: the clone of the
    // last lap would otherwise keep running under the new one.
    if (KivActionTimeline* previous = _started.get()) {
        // A previous clone that no longer targets this layout is left alone.
        if (previous->getTarget() == layout) layout->stopAction(previous);
    }
    KivActionTimeline* inner = master->clone();
    // Holds the clone until the end of the call, so it is still valid for playInner even if the
    // layout drops the action.
    engine::RefGuard guard(inner);
    layout->runAction(inner);
    _started = inner;
    playInner(inner);
}

KivInnerActionFrame* KivInnerActionFrame::clone() const {
    KivInnerActionFrame* f = KivInnerActionFrame::create();
    f->setInnerActionType(_innerActionType);
    f->setSingleFrameIndex(_singleFrameIndex);
    if (_enterWithName) {
        f->setAnimationName(_animationName);
    } else {
        f->setStartFrameIndex(_startFrameIndex);
        f->setEndFrameIndex(_endFrameIndex);
    }
    f->cloneProperty(this);
    return f;
}
