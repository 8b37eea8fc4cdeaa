/*
 * Shows a large content node through a clipped window by moving and scaling one inner layer that
 * holds it. A drag takes three steps: layerTouchAble clears the collected steps and marks the
 * touch active, layerWillMoveTo records finger steps, and update applies the stored one per frame,
 * damped near the edges. layerTouchEnded then springs the content back, lets a flick glide on, or
 * corrects the position at once. Timed moves go through runLockedMove, which disables the inner
 * tree until they finish. The edge calculations share the margins that setCurZoom derives from the
 * zoom.
 */
#include "toolkit/HuxMapLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/Node.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/core/Touch.h"
#include "framework/nodes/KivTouchEvent.h"
#include "toolkit/HuxUtils.h"

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// One axis of the drag step: damped inside the elastic zone, stopped at the window's edge.
float dampStep(float d, float low, float high, float extent, float margin) {
    // The deeper the edge already lies in the elastic zone, the smaller the step. With extent 400
    // and margin 20, d = -10 at high = 410 becomes -10 * 2 / (10 + 2), about -1.7; at high = 420
    // the divisor is 2 and the step stays whole.
    if (d < 0.0f && high + d <= extent + margin) d = d * 2.0f / (std::fabs(high - (extent + margin)) + 2.0f);
    else if (d >= 0.0f && low + d >= -margin) d = d * 2.0f / (std::fabs(low + margin) + 2.0f);
    if (high + d <= extent) d = extent - high;
    // Tested last, so the low edge has the final word when the content is too narrow to cover the
    // window.
    if (low + d >= 0.0f) d = -low;
    return d;
}

// One axis of the spring-back: how far the content must go to rest at its margin.
float springBack(float low, float high, float extent, float margin) {
    // A low edge at -5 with margin 20 gives -15, which puts it at -20.
    if (low >= -margin) return -margin - low;
    if (high <= extent + margin) return extent + margin - high;
    return 0.0f;
}

// One axis of a flick's glide, ended at the margin when it would uncover the window.
float limitGlide(float v, float low, float high, float extent, float margin) {
    // The test is against the window's edge, but the glide is cut at the margin: with extent 400,
    // margin 20 and high 450, v = -60 would reach 390 and becomes -30, ending at 420.
    if (v < 0.0f && high + v <= extent) v = extent + margin - high;
    if (v > 0.0f && low + v >= 0.0f) v = -margin - low;
    return v;
}

// One axis of a scroll request, kept within the rest bounds.
float limitScroll(float o, float low, float high, float extent, float margin) {
    // Content from -100 to 500 in a window of 400 with margin 20 turns o = 150 into 80. The high
    // edge is tested second and wins if both limits apply.
    if (low + o >= -margin) o = -margin - low;
    if (high + o <= extent + margin) o = extent + margin - high;
    return o;
}

}  // namespace

HuxMapLayer* HuxMapLayer::create(const Size& size, Node* content) {
    auto* map = new HuxMapLayer();
    if (!map->initWithContent(size, content)) {
        map->release();
        return nullptr;
    }
    map->autorelease();
    return map;
}

bool HuxMapLayer::initWithContent(const Size& size, Node* content) {
    if (!KivLayer::init()) return false;
    if (!content) {
        KIVLOG("%s: %s", "HuxMapLayer::init", "no content");
        return false;
    }
    contentNode = content;

    setContentSize(size);
    setClipEnabled(true);
    setClipArea(Rect(0.0f, 0.0f, size.width, size.height), false);
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // The window is what a touch must hit, not the content that reaches beyond it.
    setCustomizeTouchRect(Rect(0.0f, 0.0f, size.width, size.height), true);

    innerLayer = KivLayer::create();
    if (!innerLayer) {
        KIVLOG("%s: %s", "HuxMapLayer::init", "no inner layer");
        return false;
    }
    const Size contentSize = content->getContentSize();
    innerLayer->setContentSize(contentSize);
    innerLayer->setIgnoreAnchorPointForPosition(false);
    innerLayer->setAnchorPoint(Vec2(0.5f, 0.5f));
    innerLayer->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
    innerLayer->setTouchSwallowsTouches(false);
    addChild(innerLayer);

    // Leaving the old parent may drop the last reference, so the content is held until the inner
    // layer has taken it.
    content->retain();
    content->removeFromParentAndCleanup(false);
    innerLayer->addChild(content, CONTENT_Z);
    content->release();
    // Zoom is applied to the inner layer alone; a scale left on the content would multiply with it
    // and no longer match contentSize.
    content->setScale(1.0f);
    // A layout layer ignores its anchor by default; centred it must not.
    content->setIgnoreAnchorPointForPosition(false);
    content->setAnchorPoint(Vec2(0.5f, 0.5f));
    content->setPosition(Vec2(contentSize.width * 0.5f, contentSize.height * 0.5f));

    innerLayer->noClickMoveEffect();

    baseMargin = BASE_MARGIN;
    // The larger ratio is the one that fills the window on both axes. A 400x300 window on 800x400
    // content gives max(0.5, 0.75) * 1.2 = 0.9, so the zoom runs from 0.9 to 1.35 and starts at
    // its minimum.
    float fit = 1.0f;
    if (contentSize.width > 0.0f && contentSize.height > 0.0f)
        fit = std::max(size.width / contentSize.width, size.height / contentSize.height) * FIT_FACTOR;
    else
        KIVLOG("%s: %s", "HuxMapLayer::init", "content without size, zoom 1");
    setZoomInfo(true, fit, fit * MAX_ZOOM_FACTOR, fit);

    innerLayer->setMoveAble(true);
    innerLayer->setZoomAble(true, false);
    innerLayer->setOnTouchAble([this](Node* n, KivTouchEvent* e) { return layerTouchAble(n, e); });
    innerLayer->setOnWillMoveTo([this](Node* n, KivTouchEvent* e) { return layerWillMoveTo(n, e); });
    innerLayer->setOnTouchEnded([this](Node* n, KivTouchEvent* e) { layerTouchEnded(n, e); });

    scheduleUpdate();
    return true;
}

// ---------------------------------------------------------------- zoom

void HuxMapLayer::setZoomInfo(bool isZoomable, float minimum, float maximum, float zoom) {
    zoomable = isZoomable;
    minZoom = minimum;
    maxZoom = maximum;
    curZoom = std::min(std::max(zoom, minimum), maximum);
    setCurZoom(curZoom, false);
    innerLayer->setZoomMinScale(minimum);
    innerLayer->setZoomMaxScale(maximum);
}

void HuxMapLayer::setCurZoom(float zoom, bool) {
    curZoom = zoom;
    innerLayer->setScale(zoom);
    marginX = marginY = baseMargin;
    if (baseMargin > 0.1f) {
        const Size& window = getContentSize();
        const Size& content = innerLayer->getContentSize();
        // The margin can't exceed half the overhang, or no position would satisfy both edges.
        // Content 430 wide in a window of 400 gets 15, not 20; content narrower than the window
        // gets 0.
        marginX = std::min(std::max((content.width * zoom - window.width) / 2.0f, 0.0f), baseMargin);
        marginY = std::min(std::max((content.height * zoom - window.height) / 2.0f, 0.0f), baseMargin);
    }
}

// ---------------------------------------------------------------- touches

bool HuxMapLayer::layerTouchAble(Node*, KivTouchEvent* event) {
    if (!touchEnabled) return false;
    // Cleared at the start so that neither a leftover step nor the last drag's distance counts
    // towards this touch.
    fingerStep = Vec2::ZERO;
    draggedOffset = Vec2::ZERO;
    // The inner layer reaches beyond the window, so the touch is tested against the map's own
    // rectangle.
    active = event && event->touch && containsTouchLocation(event->touch);
    return active;
}

// Only records the step; the position changes in update, where the edges are known.
bool HuxMapLayer::layerWillMoveTo(Node*, KivTouchEvent* event) {
    if (event) {
        fingerStep = event->worldStep;
        draggedOffset += event->worldStep;
    }
    return false;
}

void HuxMapLayer::update(float) {
    if (!active) return;
    const Rect box = innerBounds();
    const Size& window = getContentSize();
    const float dx = dampStep(fingerStep.x, box.getMinX(), box.getMaxX(), window.width, marginX);
    const float dy = dampStep(fingerStep.y, box.getMinY(), box.getMaxY(), window.height, marginY);
    // A step is used once; otherwise a finger held still would keep the content moving.
    fingerStep = Vec2::ZERO;
    innerLayer->setPosition(innerLayer->getPosition() + Vec2(dx, dy));
}

void HuxMapLayer::layerTouchEnded(Node*, KivTouchEvent* event) {
    // Stops update from applying drag steps while the spring-back or glide runs.
    active = false;
    const Rect box = innerBounds();
    const Size& window = getContentSize();
    const float cx = springBack(box.getMinX(), box.getMaxX(), window.width, marginX);
    const float cy = springBack(box.getMinY(), box.getMaxY(), window.height, marginY);

    // A correction of more than a point on either axis takes precedence over a flick.
    if (std::fabs(cx) > 1.0f || std::fabs(cy) > 1.0f) {
        runLockedMove(engine::MoveBy::create(GLIDE_SECONDS, Vec2(cx, cy)));
        return;
    }
    // The glide goes on with the drag the map followed: what a finger travelled while
    // two pinched moved nothing. For a plain drag this is the touch's whole offset.
    const Vec2 dragged = event ? draggedOffset + event->worldStep : Vec2::ZERO;
    if (event && event->elapsed >= 1 && event->elapsed <= FLICK_MAX_MS &&
        (std::fabs(dragged.x) > FLICK_MIN_OFFSET || std::fabs(dragged.y) > FLICK_MIN_OFFSET)) {
        // The lower bound on elapsed above keeps this division valid. A drag of 30 points in 100
        // ms gives f = 2 and a glide of 60 points before limiting.
        const float f = FLICK_FACTOR / static_cast<float>(event->elapsed);
        const float vx = limitGlide(dragged.x * f, box.getMinX(), box.getMaxX(), window.width, marginX);
        const float vy = limitGlide(dragged.y * f, box.getMinY(), box.getMaxY(), window.height, marginY);
        runLockedMove(engine::MoveTo::create(GLIDE_SECONDS, innerLayer->getPosition() + Vec2(vx, vy)));
        return;
    }
    // What is left here is at most one point per axis, so it is applied without an action or a
    // lock.
    innerLayer->setPosition(innerLayer->getPosition() + Vec2(cx, cy));
}

// ---------------------------------------------------------------- scrolling

void HuxMapLayer::scrollWithOffset(const Vec2& offset, float duration) {
    // Ends a drag still in progress, so that update does not move the layer against the scroll.
    active = false;
    const Rect box = innerBounds();
    const Size& window = getContentSize();
    const Vec2 move(limitScroll(offset.x, box.getMinX(), box.getMaxX(), window.width, marginX),
                    limitScroll(offset.y, box.getMinY(), box.getMaxY(), window.height, marginY));
    // A stopped sequence never reaches its unlock call. moveLocked then stays set, and the new
    // move's sequence does the unlocking.
    innerLayer->stopAllActions();
    runLockedMove(engine::MoveBy::create(duration, move));
}

void HuxMapLayer::runLockedMove(engine::FiniteTimeAction* move) {
    // A snapshot taken during a move would record the tree as disabled and later restore it that
    // way.
    if (!moveLocked) {
        // A move that replaces a running one keeps the states from before the first.
        enabledBeforeMove = HuxUtils::saveEnabledStates(innerLayer);
        moveLocked = true;
    }
    innerLayer->setEnabled(false, true);
    engine::WeakPtr<HuxMapLayer> self(this);
    innerLayer->runAction(engine::Sequence::create(move, engine::CallFunc::create([self]() {
                                                       if (HuxMapLayer* map = self.get()) map->unlockAfterMove();
                                                   })));
}

void HuxMapLayer::unlockAfterMove() {
    if (!moveLocked) return;
    moveLocked = false;
    // The snapshot is dropped even when it is not applied, so the next move takes a fresh one.
    if (isEnabled()) HuxUtils::restoreEnabledStates(enabledBeforeMove);
    enabledBeforeMove.clear();
}

// The box is in the space of the layer's parent, the map, and includes the zoom, so its edges
// compare directly with 0 and the window's size.
Rect HuxMapLayer::innerBounds() const { return innerLayer->getBoundingBox(); }
