#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivScrollItem.h"

namespace engine {
class FiniteTimeAction;
}  // namespace engine

class KivTrackBar;
class KivScrollLayer;

using KivScrollItemClickCallback = std::function<void(engine::Node*, KivTouchEvent*)>;
// (the list, the new page, the page before)
using KivScrollPageChangeCallback = std::function<void(engine::Node*, int, int)>;
using KivScrollLayerCallback = std::function<void(KivScrollLayer*)>;

// Sort orders of nodes by position (strict).
bool compareNodeByPositionX(engine::Node* a, engine::Node* b);
bool compareNodeByPositionY(engine::Node* a, engine::Node* b);

// The framework's one-axis scroll list: a framework layer whose children are
// the content nodes of an ordered list of items, laid out one after another.
// Dragging moves the layer itself; the visible window is a fixed scroll
// rectangle in the layer's parent space (optionally clipped). Around the drag:
// a rubber band beyond both ends, a flick glide, settling back into range,
// page-by-page mode, picture loading only near the visible page, animated
// insertion and removal, a page indicator and callbacks for item click, page
// change and scroll stop. Positions and lengths are in points; times of the
// drag in milliseconds, of animations in seconds. The axis comes from the
// subclass: KivHScrollLayer (left to right) or KivVScrollLayer (top to
// bottom). Main thread only.
class KivScrollLayer : public KivLayer {
public:
    // Action tag of the glide and page moves.
    static constexpr int TAG_SCROLL_MOVE = 3101;
    // Prefixes of the one-shot keys of insertItem and removeItem.
    static constexpr const char* INSERT_ITEM_KEY = "scrollInsertItemKey";
    static constexpr const char* REMOVE_ITEM_KEY = "scrollRemoveItemKey";
    // Tag of the layout background nodes kept centred by lockLayerJsonBackground.
    static constexpr int TAG_LAYOUT_BACKGROUND = 32020;
    // Class-wide counter that makes the insert and remove keys unique.
    static int s_scheduleNo;

    // ---- engine callbacks ----
    // Shows the first page once, without animation, loading in the background.
    void onEnter() override;
    void onExit() override;
    // Scheduled only by lockLayerJsonBackground.
    void update(float dt) override;

    // ---- touch hooks of the layer's own drag ----
    // Stops a glide under the finger.
    bool doEventTouchAble(engine::Node* node, KivTouchEvent* event) override;
    // The rubber band beyond either end.
    bool doEventWillMoveTo(engine::Node* node, KivTouchEvent* event) override;
    // Settles or glides (unless disabled or paused).
    void doEventMoveEnded(engine::Node* node, KivTouchEvent* event) override;
    // First and last item of `page` and the position that shows the first;
    // first is -1 (and the position 0) when no item qualifies. Any output may be null.
    virtual void getPageItems(float page, int* first, int* last, float* firstPosition);
    // Calls the scroll-stopped callback with this layer.
    virtual void doEventScrollStoped(engine::Node* node);
    virtual bool isHScrollbox() = 0;
    // The scroll position that brings item `index` to the window's start,
    // within the range. Nothing in the game calls it.
    virtual float getItemScrollPosition(int index) = 0;
    // In the touch rectangle (parent space when set in node space: the
    // window stays while the layer moves), else the content rectangle.
    bool containsTouchLocation(engine::Touch* touch) override;

    // ---- building the list ----
    // Lays `items` out from the scroll rectangle's start (plus firstSpace)
    // with itemSpace after each (negative counts as 0); the touch rectangle
    // is `touchRect` or, when null, the scroll rectangle. Items get the press
    // effect (none when opacity 255 and white), click-able and the item-click
    // binding with clickAble, their own touch rectangles with itemTouchRect
    // (layer items only). Resets the pages to 0. An empty list only removes
    // the children.
    void initWithItems(const engine::Vector<KivScrollItem*>& items, const engine::Rect& scrollRect,
                       const engine::Rect* touchRect, bool lazyLoad, uint8_t effectOpacity,
                       const engine::Color3B& effectColor, bool clickAble, bool itemTouchRect, bool clip,
                       float itemSpace, float firstSpace);
    // The layer's framework children become the items, in position order,
    // keeping their places; the window is the layer's bounding box.
    void initWithSubNodes(bool clip);
    // Puts `item` at `index` (clamped); the following items move along by its
    // slot after `delay` in `duration`; after delay + duration its node is
    // placed, the content length refreshed and `done` called. Returns where
    // the node is placed.
    engine::Vec2 insertItem(int index, KivScrollItem* item, float duration, const KivScrollLayerCallback& done,
                            float delay);
    engine::Vec2 addItem(KivScrollItem* item, float duration, const KivScrollLayerCallback& done, float delay);
    // Takes item `index` out; the following items close the gap in
    // `duration`; then the content length is refreshed and `done` called.
    // Nothing at all (no `done`) for an index out of range.
    void removeItem(int index, float duration, bool removeNode, const KivScrollLayerCallback& done);
    void removeItem(KivScrollItem* item, float duration, bool removeNode, const KivScrollLayerCallback& done);
    // The item whose index is the node's tag.
    void removeItem(engine::Node* node, float duration, bool removeNode, const KivScrollLayerCallback& done);
    // Content length = sum of (slot + item space) times the scale; then
    // settles unless paused. The page count is kept.
    void refreshScrollContent();
    void setScrollContentLength(float length);

    // ---- items ----
    engine::Vector<KivScrollItem*>& getItems() { return _items; }
    KivScrollItem* getItem(int index) const;
    int getItemCount() const { return static_cast<int>(_items.size()); }
    // The node's tag (-1 for null).
    int getItemIndex(engine::Node* node) const;
    KivScrollItem* getItem(engine::Node* node) const;
    float getItemSpace() const { return _itemSpace; }

    // ---- pages and positions ----
    float getPageCount() const { return _pageCount; }
    // Page-view mode: the page last shown; otherwise the page of the position (a fraction).
    float getCurrentPage();
    KivScrollItem* getCurrentPageFirstItem();
    // Not rounded; may be negative; at most page count - 1.
    float getPageFromPosition(float position);
    float getMinPosition();
    float getMaxPosition();
    const engine::Vec2& getFirstPagePosition() const { return _firstPagePosition; }
    engine::Vec2 getLastPagePosition();
    void showPage(float page, bool async, bool animate);
    void showCurrPage(bool async);
    void showNextPage();
    void showPrevPage();
    void showLast(bool async, bool animate);
    void loadFirstPageOnce(bool async, bool animate);
    void showPageAndHideOther(float page);
    // Loads and shows the items of `page` and its two neighbours, hides the rest.
    void lazyLoadPage(float page, bool async);
    // After a drag of `offset` points (along the axis) that took `elapsedMs`:
    // a page step, a glide or a settle. (0, 0) settles into range.
    void updateScrollPosition(float offset, int64_t elapsedMs);
    // Off: no drag, and page moves jump at once and wrap around.
    void setIsPageScrollAni(bool on);
    bool getIsPageScrollAni() const { return _pageScrollAni; }
    // Page-by-page mode: a drag always ends on a page.
    void setIsPageView(bool on) { _pageView = on; }
    // The name the older layout reader uses.
    void setPageView(bool on) { setIsPageView(on); }
    bool getIsPageView() const { return _pageView; }
    void setFirstPageLoaded(bool loaded) { _firstPageLoaded = loaded; }
    bool isFirstPageLoaded() const { return _firstPageLoaded; }
    bool isLazyLoad() const { return _lazyLoad; }

    // ---- geometry ----
    // Also the clip area (parent space, clipping left on or off) and the touch rectangle; settles.
    void setScrollRect(const engine::Rect& rect);
    // The layer's position becomes the first page position, its bounding box the window.
    void resetScrollRectWithBoundingBox();
    const engine::Rect& getScrollRect() const { return _scrollRect; }
    const engine::Rect& getTouchRect() const { return _touchRect; }
    // Extra room before the first and after the last item; settles.
    void setScrollFirstLastSpace(float first, float last);
    // Hard drag limits from the range of this moment (past the top by
    // overMax, past the bottom by underMin) instead of the rubber band.
    void setLimitScroll(bool limit, float overMax, float underMin);
    bool isLimitScroll() const { return _limitScroll; }

    // ---- control ----
    // No drag, no settling, disabled (not its items).
    void pauseScroll();
    // Ends the pause 0.1 s later.
    void resumeScroll();
    bool isScrollPaused() const { return _scrollPaused; }

    // ---- selection and callbacks ----
    void setOnItemClick(const KivScrollItemClickCallback& callback) { _onItemClick = callback; }
    void setOnPageChange(const KivScrollPageChangeCallback& callback) { _onPageChange = callback; }
    void setOnScrollStoped(const KivScrollLayerCallback& callback) { _onScrollStoped = callback; }
    // Deselects the previous item and selects `index` when it is valid.
    void setSelectedItem(int index);
    int getSelectedItem() const { return _selectedItem; }
    int getPreSelectedItem() const { return _preSelectedItem; }
    // Selected-picture suffix for the next initWithItems (copied; null clears).
    void setSpriteItemSelectedSuffix(const char* suffix, const char* extra);
    // The indicator is held weakly (it is not owned); it takes the page count
    // and the current page and shows only for more than one page.
    void setPageChangedTrackbar(KivTrackBar* bar);
    KivTrackBar* getPageChangedTrackbar() const;
    // Replaces the node under the items (z -1000) at (x, y); null only removes.
    void setBackground(KivBase* node, float x, float y);
    KivBase* getBackground() const;
    // Keeps the protected node's layout backgrounds centred on the window
    // while the list scrolls (a per-frame update).
    void lockLayerJsonBackground();

    // The item-click binding: calls the item-click callback unless the touch
    // lies outside the touch rectangle (an item scrolled out of the window).
    void onItemClick(engine::Node* node, KivTouchEvent* event);
    // End of a glide or page move.
    void onScrollActionEndCallback();

protected:
    KivScrollLayer();
    ~KivScrollLayer() override;

    // Along the axis: the view length, the content length, the layer's scale and position.
    float viewLength();
    float contentLength();
    float axisScale();
    float axisPosition();
    // The layer's position with the axis coordinate replaced.
    engine::Vec2 positionWithAxis(float value);
    void setAxisPosition(float value);
    // Page count from content and view length (a remainder of at most 5 % adds no page).
    void computePageCount();
    // The touch's point in the layer's parent space (the event's point without a touch).
    engine::Vec2 parentPointOf(KivTouchEvent* event);
    // Replaces the running glide with `first` (and `second` when not null)
    // followed by the scroll-stopped call, under TAG_SCROLL_MOVE.
    void runScrollMotion(engine::FiniteTimeAction* first, engine::FiniteTimeAction* second);

    bool _lazyLoad = false;
    engine::Vector<KivScrollItem*> _items;
    bool _builtFromSubNodes = false;
    float _contentWidth = 0.0f;
    float _contentHeight = 0.0f;
    float _pageCount = 0.0f;
    float _currentPage = 0.0f;
    float _lastPage = 0.0f;
    engine::Rect _scrollRect;
    engine::Rect _touchRect;
    int _selectedItem = -1;
    int _preSelectedItem = -2;
    float _itemSpace = 0.0f;
    engine::WeakPtr<KivTrackBar> _pageIndicator;
    engine::WeakPtr<engine::Node> _background;
    KivScrollItemClickCallback _onItemClick;
    KivScrollPageChangeCallback _onPageChange;
    KivScrollLayerCallback _onScrollStoped;
    bool _pageScrollAni = true;
    bool _firstPageLoaded = false;
    bool _hasItemSelectedSuffix = false;
    std::string _itemSelectedSuffix;
    bool _hasItemSelectedSuffixExtra = false;
    std::string _itemSelectedSuffixExtra;
    bool _scrollPaused = false;
    bool _limitScroll = false;
    engine::Vec2 _firstPagePosition;
    engine::Vec2 _lastTouchPoint;
    float _scrollFirstSpace = 0.0f;
    float _scrollLastSpace = 0.0f;
    bool _pageView = false;
};
