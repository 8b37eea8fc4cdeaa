#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Size.h"
#include "framework/nodes/KivBase.h"
#include "framework/nodes/KivLayer.h"

namespace engine {
class Node;
}  // namespace engine

// A clipped horizontal row of existing nodes, scrolled sideways with one finger:
// freely (rubber band beyond the ends, glide after a flick, settling back inside),
// by pages of the view's width, or as a ring that never ends (wrap-around). The row
// layer carries the nodes and moves; a transparent touch layer above it takes the
// touches and never moves. Main thread only.
class HuxScrollLayer : public KivLayer {
public:
    // One node of the ring; the last record links back to the first.
    struct RingNode {
        engine::WeakPtr<engine::Node> node;
        RingNode* previous = nullptr;
        RingNode* next = nullptr;
    };

    static constexpr float RUBBER_DAMPING = 20.0f;      // points
    static constexpr float SCROLL_SPEED = 500.0f;       // points a second of an eased scroll
    static constexpr float SCROLL_MIN_SECONDS = 0.1f;
    static constexpr float SCROLL_MAX_SECONDS = 0.4f;
    static constexpr float LONG_SCROLL_SECONDS = 0.5f;  // from here a duration is kept as given
    static constexpr float IMMEDIATE_SECONDS = 0.01f;
    static constexpr float SETTLE_SECONDS = 0.4f;
    static constexpr float FLICK_FACTOR = 200.0f;       // glide = offset * 200 / ms
    static constexpr float FLICK_LIMIT = 500.0f;        // points
    static constexpr float FLICK_MIN_OFFSET = 5.0f;
    static constexpr int64_t FLICK_MAX_MS = 299;
    static constexpr float SWIPE_MIN_OFFSET = 50.0f;
    static constexpr int64_t SWIPE_MAX_MS = 199;
    static constexpr float DRAG_PAGE_FRACTION = 0.4f;   // of the view's width
    static constexpr float SLOW_DRAG_MIN_OFFSET = 150.0f;
    static constexpr int64_t SLOW_DRAG_MAX_MS = 999;
    static constexpr float PAGE_SECONDS = 0.2f;
    static constexpr float PAGE_COUNT_SLACK = 10.0f;    // points
    static constexpr float RING_MARGIN = 0.3f;          // of the view's width
    static constexpr float GLIDE_DECAY = 0.9f;          // per frame
    static constexpr float GLIDE_END_SPEED = 1.0f;      // points a second

    // A scroller of `size` (anchor at its centre) that takes `nodes` into its row, in
    // order; `loop` makes a ring; `edgeOffset` (ignored for a ring) shifts and
    // stretches the row, see addSubnodes. Autoreleased; null when a layer cannot be made.
    static HuxScrollLayer* create(const engine::Size& size, const std::vector<engine::Node*>& nodes, bool loop,
                                  int edgeOffset);
    virtual bool init(const engine::Size& size, const std::vector<engine::Node*>& nodes, bool loop, int edgeOffset);

    // Paging on or off; computes the page count (at least 1).
    void setPagingEnable(bool on);
    bool isPagingEnabled() const { return paging; }
    // Turns to `page` (brought into 1 .. page count, or wrapped on a ring), in 0.2 s
    // when animated; ignored while a turn runs.
    void turnToPage(int page, bool animated);
    void turnToPrePage();
    void turnToNextPage();

    // Moves the row by `offset` points. A bounded row (or a paged ring) goes to
    // getContentOffset at once for 0.01 s or less, else eased over `duration` (under
    // 0.5 s: 0.1 to 0.4 s by distance) and then reports the stop; a ring's nodes
    // glide over `duration` or move at once.
    void scrollWithOffset(float offset, float duration, bool rubber);
    // The row position a move by `delta` would reach.
    float getContentOffset(float delta, bool rubber) const;
    float getMaxX() const { return 0.0f; }
    float getMinX() const;
    // x of the first node in the scroller's own space; 0 without nodes.
    float getScrollOffset() const;
    // Where the glide of the last flick ends, from the row's position now.
    float getTouchEndScrollDistance() const;

    // Lays `nodes` out edge to edge in the row, taking them from their parents.
    void addSubnodes(const std::vector<engine::Node*>& nodes);
    // Lays a ring out again around the view.
    void resetSubNodesPosition();

    // Handlers of the touch layer.
    bool scrollTouchAble(engine::Node* node, KivTouchEvent* event);
    bool scrollWillMove(engine::Node* node, KivTouchEvent* event);
    void scrollTouchEnd(engine::Node* node, KivTouchEvent* event);
    // The glides of a ring.
    void update(float dt) override;

    KivLayer* getRowLayer() const { return rowLayer; }
    KivLayer* getTouchLayer() const { return touchLayer; }
    int64_t getPageCount() const { return pageCount; }
    int getEdgeOffset() const { return edgeOffset; }
    float getContentWidth() const { return contentWidth; }
    bool isLoop() const { return loop; }
    bool isTurning() const { return turning; }
    const std::vector<std::unique_ptr<RingNode>>& getRing() const { return ring; }

    // False: every touch is refused.
    bool touchEnabled = true;
    // The page shown, from 1.
    int64_t currentPage = 1;

    // Each empty by default. The touch-able callback's result is not used.
    KivTouchBoolCallback touchAbleCallback;
    KivTouchCallback willMoveCallback;
    KivTouchCallback touchEndedCallback;
    // An eased scroll or a glide ended.
    std::function<void()> scrollStoppedCallback;
    // A page turn ended (currentPage is the new page).
    std::function<void()> pageTurnedCallback;

protected:
    HuxScrollLayer() = default;
    ~HuxScrollLayer() override = default;

private:
    using KivLayer::init;
    // Every node of the ring moved by `dx` at once, in steps of at most 0.3 view widths.
    void moveRingBy(float dx);
    void layOutRingForPage();
    void layOutRingAroundCentre();
    void endGlide();
    void endPageTurn(bool layOutRing);
    float viewWidth() const { return getContentSize().width; }

    KivLayer* rowLayer = nullptr;    // a child of the scroller
    KivLayer* touchLayer = nullptr;  // a child of the scroller, above the row
    std::vector<std::unique_ptr<RingNode>> ring;
    bool loop = false;
    int edgeOffset = 0;
    float contentWidth = 0.0f;
    bool paging = false;
    int64_t pageCount = 1;

    // glides
    float remainingDistance = 0.0f;
    float glideVelocity = 0.0f;   // points a second
    float glideStep = 0.0f;       // points a frame
    bool velocityGlide = true;
    bool glideScheduled = false;
    bool turning = false;
};
