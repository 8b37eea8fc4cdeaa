#pragma once
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "framework/nodes/KivLayer.h"
#include "toolkit/HuxUtils.h"

namespace engine {
class FiniteTimeAction;
class Node;
}  // namespace engine

class KivTouchEvent;

// A clipped window of a given size onto one large content node, dragged with one
// finger and zoomed with two. The content moves inside an inner layer; at rest it
// reaches beyond the window by a margin of up to 20 points on every side, the
// elastic zone of the drag. Main thread only.
class HuxMapLayer : public KivLayer {
public:
    static constexpr float BASE_MARGIN = 20.0f;       // points
    static constexpr float FIT_FACTOR = 1.2f;         // start zoom over the zoom that fills the window
    static constexpr float MAX_ZOOM_FACTOR = 1.5f;    // largest zoom over the start zoom
    static constexpr float GLIDE_SECONDS = 0.3f;      // spring-back and flick
    static constexpr long FLICK_MAX_MS = 299;
    static constexpr float FLICK_MIN_OFFSET = 5.0f;   // points, on either axis
    static constexpr float FLICK_FACTOR = 200.0f;     // glide = offset * 200 / ms
    static constexpr int CONTENT_Z = -1;

    // A window of `size` (anchor at its centre) that takes `content` out of its parent
    // into the inner layer; autoreleased. Null when a layer cannot be made or there
    // is no content.
    static HuxMapLayer* create(const engine::Size& size, engine::Node* content);

    // Stores the zoom range (the flag is kept, not read) and applies `zoom` limited
    // to it (the maximum wins when they cross); the pinch gets the same range.
    void setZoomInfo(bool zoomable, float minZoom, float maxZoom, float zoom);
    // Scales the inner layer to `zoom` and sets the elastic margins from it; the flag
    // is not used.
    void setCurZoom(float zoom, bool animated = false);
    // Moves the content by `offset` (world points) over `duration` seconds, kept
    // within the rest bounds; no touch starts on it meanwhile.
    void scrollWithOffset(const engine::Vec2& offset, float duration);

    // Touch handlers of the inner layer.
    bool layerTouchAble(engine::Node* node, KivTouchEvent* event);
    bool layerWillMoveTo(engine::Node* node, KivTouchEvent* event);
    void layerTouchEnded(engine::Node* node, KivTouchEvent* event);
    // Applies the last drag step, damped near the edges, while a touch is held.
    void update(float dt) override;

    engine::Node* getContentNode() const { return contentNode.get(); }
    KivLayer* getInnerLayer() const { return innerLayer; }
    float getMarginX() const { return marginX; }
    float getMarginY() const { return marginY; }
    float getMinZoom() const { return minZoom; }
    float getCurZoom() const { return curZoom; }
    float getMaxZoom() const { return maxZoom; }
    bool isActive() const { return active; }

    // False: the map refuses touches.
    bool touchEnabled = true;

protected:
    HuxMapLayer() = default;
    ~HuxMapLayer() override = default;

private:
    using KivLayer::init;
    bool initWithContent(const engine::Size& size, engine::Node* content);
    // Runs `move` on the inner layer with its tree disabled; afterwards each node gets
    // back the state it had before the first of overlapping moves, unless the map
    // itself was disabled meanwhile (the scene locked everything: it stays locked).
    void runLockedMove(engine::FiniteTimeAction* move);
    void unlockAfterMove();
    // Edges of the inner layer's bounding box in the window's space.
    engine::Rect innerBounds() const;

    engine::WeakPtr<engine::Node> contentNode;
    KivLayer* innerLayer = nullptr;  // a child of the map
    bool active = false;
    engine::Vec2 fingerStep;
    // World steps of the touch the map followed as a drag (none while two fingers pinch).
    engine::Vec2 draggedOffset;
    float baseMargin = BASE_MARGIN;
    float marginX = BASE_MARGIN;
    float marginY = BASE_MARGIN;
    bool zoomable = false;
    float minZoom = 1.0f;
    float curZoom = 1.0f;
    float maxZoom = 1.0f;

    bool moveLocked = false;
    HuxUtils::EnabledStates enabledBeforeMove;
};
