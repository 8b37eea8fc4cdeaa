/*
 * Scrolls a row or column of items by moving the whole layer behind a fixed window given in the
 * parent's space. Building the list, from items or from existing children, sets the content
 * length, the page count and the tags that tie a node to its index. The range functions turn that
 * length and the first page position into the lowest and highest layer position. Touch hooks damp
 * a drag beyond that range, and the end of a drag goes to updateScrollPosition, which turns a
 * page, glides, or springs back. Tagged actions carry out the moves and finish with the
 * scroll-stopped callback.
 */
#include "framework/nodes/KivScrollLayer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivTrackBar.h"

using engine::Node;
using engine::Rect;
using engine::RefGuard;
using engine::Vec2;

// Shared by the scroll layers and raised before each scheduled insert or removal, so that two of
// them in flight get different scheduler keys.
int KivScrollLayer::s_scheduleNo = 0;

bool compareNodeByPositionX(Node* a, Node* b) { return a->getPositionX() < b->getPositionX(); }
bool compareNodeByPositionY(Node* a, Node* b) { return a->getPositionY() < b->getPositionY(); }

namespace {

// Seconds of the glide and page moves.
constexpr float kGlideSeconds = 0.3f;
// The settle time is for a slow release beyond an end; the overshoot time is for the first leg of
// a flick that runs past one.
constexpr float kSettleSeconds = 0.2f;
constexpr float kOvershootSeconds = 0.1f;
// Points past an end that a bouncing glide overshoots.
constexpr float kOvershoot = 50.0f;
// Rubber band: a finger step beyond an end moves the layer step * k / (overshoot + k).
constexpr float kRubberBand = 50.0f;
// A drag of at most 299 ms and more than 30 points is a flick.
constexpr int64_t kFlickMaxMs = 299;
constexpr float kFlickMinOffset = 30.0f;
// Page-view mode: a drag of more than 100 points turns the page.
constexpr float kPageTurnOffset = 100.0f;
// Delay of resumeScroll (seconds) and its scheduler key.
constexpr float kResumeDelay = 0.1f;
constexpr const char* kResumeKey = "scrollResumeKey";

// Keeps a node alive until dropped (or until the holder goes, when a
// scheduled call never ran).
struct NodeHold {
    explicit NodeHold(Node* n) : node(n) { engine::safeRetain(node); }
    ~NodeHold() { drop(); }
    NodeHold(const NodeHold&) = delete;
    NodeHold& operator=(const NodeHold&) = delete;
    void drop() {
        engine::safeRelease(node);
        node = nullptr;
    }
    Node* node;
};

// Saves the target's position as its KivBase's saved position.
engine::CallFuncN* savePositionCall() {
    // The action passes in the node it runs on, so one helper serves any item. It goes last in a
    // sequence, because the position worth saving is the one after the move.
    return engine::CallFuncN::create([](Node* n) {
        if (KivBase* base = KivBase::convertToKivBase(n)) base->saveCurrentPosition();
    });
}

}  // namespace

// ---------------------------------------------------------------- construction

KivScrollLayer::KivScrollLayer() {
    _moveAble = true;
    _horizontalMove = true;
    _verticalMove = false;
    _relativeMove = false;
    _clickAble = false;
    _moveEffect = false;
    _swallowTouches = true;
}

KivScrollLayer::~KivScrollLayer() {
    _onItemClick = nullptr;
    _onPageChange = nullptr;
    _onScrollStoped = nullptr;
    _items.clear();
}

// ---------------------------------------------------------------- engine callbacks

void KivScrollLayer::onEnter() {
    KivLayer::onEnter();
    // Shows the current page without animation on the first entry after a build. Later entries do
    // nothing, since showPage has set _firstPageLoaded by then.
    loadFirstPageOnce(true, false);
}

void KivScrollLayer::onExit() { KivLayer::onExit(); }

void KivScrollLayer::update(float dt) {
    KivLayer::update(dt);
    if (!isTransformUpdated() || !hasProtectedNode()) return;
    // The window is in the parent's space while the backgrounds live inside this moving layer.
    // Taking the window's centre through world space into the layer's own space cancels the
    // scroll, so the background appears to stand still.
    Vec2 centre(_scrollRect.getMidX(), _scrollRect.getMidY());
    if (_parent) centre = _parent->convertToWorldSpace(centre);
    centre = convertToNodeSpace(centre);
    for (Node* child : getProtectedNode()->getChildren())
        if (child->getTag() == TAG_LAYOUT_BACKGROUND) child->setPosition(centre);
}

// ---------------------------------------------------------------- axis helpers

float KivScrollLayer::viewLength() { return isHScrollbox() ? _scrollRect.size.width : _scrollRect.size.height; }
float KivScrollLayer::contentLength() { return isHScrollbox() ? _contentWidth : _contentHeight; }
float KivScrollLayer::axisScale() { return isHScrollbox() ? getScaleX() : getScaleY(); }
float KivScrollLayer::axisPosition() { return isHScrollbox() ? getPositionX() : getPositionY(); }

Vec2 KivScrollLayer::positionWithAxis(float value) {
    // The cross coordinate is read now, so a move created from this point ends at the cross
    // position the layer had when the action was made.
    return isHScrollbox() ? Vec2(value, getPositionY()) : Vec2(getPositionX(), value);
}

void KivScrollLayer::setAxisPosition(float value) { setPosition(positionWithAxis(value)); }

void KivScrollLayer::computePageCount() {
    const float view = viewLength();
    // An empty window holds no page.
    const float q = view > 0.0f ? contentLength() / view : 0.0f;
    // A remainder of up to 5 percent of the window opens no page of its own, which absorbs
    // rounding and small gaps. With a window of 100, a length of 250 gives 3 pages, while 204
    // gives 2.
    const float whole = std::floor(q);
    _pageCount = whole + (q - whole > 0.05f ? 1.0f : 0.0f);
}

Vec2 KivScrollLayer::parentPointOf(KivTouchEvent* event) {
    // An event without a touch already carries its point; otherwise the finger is converted to the
    // parent's space, the space the layer's position is measured in.
    if (!event->touch) return event->point;
    return _parent ? _parent->convertToNodeSpace(event->touch->getLocation()) : event->touch->getLocation();
}

// ---------------------------------------------------------------- building the list

void KivScrollLayer::initWithItems(const engine::Vector<KivScrollItem*>& items, const Rect& scrollRect,
                                   const Rect* touchRect, bool lazyLoad, uint8_t effectOpacity,
                                   const engine::Color3B& effectColor, bool clickAble, bool itemTouchRect, bool clip,
                                   float itemSpace, float firstSpace) {
    RefGuard keep(this);
    _builtFromSubNodes = false;
    _scrollRect = scrollRect;
    _touchRect = touchRect ? *touchRect : scrollRect;
    // Neither value is a valid index, so getItem returns null for both and the first selection has
    // no previous item to deselect.
    _preSelectedItem = -2;
    _selectedItem = -1;
    _lazyLoad = lazyLoad;
    setCustomizeTouchRect(_touchRect, true);
    _itemSpace = itemSpace < 0.0f ? 0.0f : itemSpace;

    const bool plainEffect = effectOpacity == 255 && effectColor == engine::Color3B::WHITE;
    if (&items != &_items) {
        // The copy is made before the swap, so the new items are retained before the old ones are
        // released. An item present in both lists survives, and passing the layer's own list skips
        // the step.
        engine::Vector<KivScrollItem*> copy(items);
        _items.swap(copy);
    }

    // The items do not retain their content, and removing the children below
    // may drop the last reference to a node that is listed again.
    std::vector<std::unique_ptr<NodeHold>> holds;
    for (KivScrollItem* item : _items) holds.push_back(std::make_unique<NodeHold>(item->getContentNode()));

    removeAllChildrenWithCleanup(true);
    if (_items.empty()) return;
    if (clip) setClipArea(_scrollRect, true);

    const bool horizontal = isHScrollbox();
    float cursor = 0.0f;
    if (horizontal) {
        _contentWidth = 0.0f;
        _contentHeight = _scrollRect.size.height;
        cursor = _scrollRect.origin.x + firstSpace;
    } else {
        _contentWidth = _scrollRect.size.width;
        _contentHeight = 0.0f;
        // Y grows upwards, so a vertical list starts at the window's top edge and the cursor runs
        // down. With origin y 100, height 400 and a first space of 10, it starts at 490.
        cursor = _scrollRect.origin.y + _scrollRect.size.height - firstSpace;
    }

    const int priority = getTouchPriority();
    int index = 0;
    for (KivScrollItem* item : _items) {
        const int i = index++;
        Node* node = item->getContentNode();
        KivBase* base = item->getContentBase();
        const float w = item->getWidth();
        const float h = item->getHeight();
        float offset = 0.0f;
        if (horizontal) {
            if (node) {
                // With a gap the anchor is moved to the slot's leading edge and the node sits
                // right at the cursor. Without one the node keeps its anchor and is shifted
                // instead: width 80 and anchor 0.5 at cursor 20 give x 60.
                if (_itemSpace > 0.0f) node->setAnchorPoint(Vec2(0.0f, node->getAnchorPoint().y));
                else offset = w * node->getAnchorPoint().x;
                node->setPosition(cursor + offset, node->getPositionY());
            }
            // The gap is added after the last item too, so three items of 100 with a gap of 10
            // make 330. refreshScrollContent sums the same way, and the two must agree or the
            // range would jump after an insert.
            cursor += w + _itemSpace;
            _contentWidth += w + _itemSpace;
        } else {
            if (node) {
                if (_itemSpace > 0.0f) node->setAnchorPoint(Vec2(node->getAnchorPoint().x, 1.0f));
                else offset = h * (1.0f - node->getAnchorPoint().y);
                node->setPosition(node->getPositionX(), cursor - offset);
            }
            cursor -= h + _itemSpace;
            _contentHeight += h + _itemSpace;
        }
        if (!node || !base) continue;  // a content node that is gone keeps only its slot
        node->setTag(i);

        base->saveCurrentProperties();
        // The item must let the touch through, or a drag that begins on an item would not reach
        // the layer and the list could not be scrolled from there.
        base->setTouchSwallowsTouches(false);
        // Asked before the layer, which still sees the touch.
        if (priority != 0) base->setTouchPriority(priority - 1);
        base->setClickAble(clickAble);
        if (plainEffect) {
            base->noClickMoveEffect();
        } else {
            base->setEffectOpacity(effectOpacity);
            base->setEffectColor(effectColor);
        }
        if (_hasItemSelectedSuffix)
            base->setSelectedSpriteSuffix(_itemSelectedSuffix.c_str(),
                                          _hasItemSelectedSuffixExtra ? _itemSelectedSuffixExtra.c_str() : nullptr,
                                          false);
        if (itemTouchRect && base->getKivInstanceType() == KIV_TYPE_LAYER) {
            const Vec2& p = node->getPosition();
            // In a horizontal list the rectangle takes the slot's width and the full height of the
            // list's touch area, measured from the node's position: a touch area starting at y 100
            // and a node at y 130 give a lower edge of -30.
            if (horizontal)
                base->setCustomizeTouchRect(Rect(-offset, _touchRect.origin.y - p.y, w, _touchRect.size.height), true);
            else
                base->setCustomizeTouchRect(Rect(_touchRect.origin.x - p.x, -offset, _touchRect.size.width, h), true);
        }
        if (clickAble) {
            // The handler is stored in a node that the layer itself owns as a child, so a strong
            // reference would form a cycle. With the weak one, a click after the layer is gone
            // does nothing.
            engine::WeakPtr<KivScrollLayer> self(this);
            base->setOnClick([self](Node* n, KivTouchEvent* e) {
                if (KivScrollLayer* layer = self.get()) layer->onItemClick(n, e);
            });
        }
        addChild(node);
    }

    // Item sizes are in the layer's own space, but the window and the layer's position are in the
    // parent's. At scale 0.5 a list 600 long covers 300 there. The page count below depends on
    // this conversion having been done.
    _contentWidth *= getScaleX();
    _contentHeight *= getScaleY();
    computePageCount();
    // Clearing the flag lets the next onEnter or loadFirstPageOnce show page 0 of the new list.
    _firstPageLoaded = false;
    _currentPage = _lastPage = 0.0f;
}

void KivScrollLayer::initWithSubNodes(bool clip) {
    _builtFromSubNodes = true;
    _scrollRect = getBoundingBox();
    if (clip) setClipArea(_scrollRect, true);
    _touchRect = _scrollRect;
    setCustomizeTouchRect(_touchRect, true);
    _preSelectedItem = -2;
    _selectedItem = -1;
    _items.clear();

    const bool horizontal = isHScrollbox();
    // Sorting works on a copy, so the layer's own child order, and with it the drawing order,
    // stays as it is.
    std::vector<Node*> children(getChildren().data());
    if (horizontal) {
        std::stable_sort(children.begin(), children.end(), compareNodeByPositionX);
    } else {
        // Sorting upwards by y and then reversing puts the topmost child first, the order in which
        // a vertical list counts its items.
        std::stable_sort(children.begin(), children.end(), compareNodeByPositionY);
        std::reverse(children.begin(), children.end());
    }

    const int priority = getTouchPriority();
    const engine::Size& size = getContentSize();
    Node* prev = nullptr;
    float largestRight = 0.0f;
    float smallestBottom = 99999.0f;
    int index = 0;
    for (size_t k = 0; k < children.size(); ++k) {
        Node* c = children[k];
        KivBase* base = convertToKivBase(c);
        // A child without a KivBase part gets no slot and no tag. The index is raised further
        // down, past this check, so tags keep matching the positions in _items.
        if (!base) continue;
        Node* next = k + 1 < children.size() ? children[k + 1] : nullptr;
        const Rect b = c->getBoundingBox();
        base->setTouchSwallowsTouches(false);
        if (priority != 0) base->setTouchPriority(priority - 1);

        KivScrollItem* item = nullptr;
        if (horizontal) {
            // Slot borders lie halfway between neighbours, and the first slot starts at 0. Boxes
            // spanning 10 to 90 and 110 to 190 give a first slot from 0 to 100 and a second from
            // 100 to 190, so widths of 100 and 90.
            const float prevRight = prev ? prev->getBoundingBox().getMaxX() : 0.0f;
            const float left = prev ? prevRight + (b.getMinX() - prevRight) * 0.5f : 0.0f;
            const float right =
                next ? b.getMaxX() + (next->getBoundingBox().getMinX() - b.getMaxX()) * 0.5f : b.getMaxX();
            item = KivScrollItem::create(base, right - left, size.height);
            largestRight = std::max(largestRight, b.getMaxX());
        } else {
            // The same halving from the top down, starting at the layer's height. In a layer 400
            // high, boxes spanning 300 to 380 and 180 to 260 give slots from 400 to 280 and from
            // 280 to 180.
            const float prevBottom = prev ? prev->getBoundingBox().getMinY() : 0.0f;
            const float top = prev ? prevBottom - (prevBottom - b.getMaxY()) * 0.5f : size.height;
            const float bottom =
                next ? b.getMinY() - (b.getMinY() - next->getBoundingBox().getMaxY()) * 0.5f : b.getMinY();
            item = KivScrollItem::create(base, size.width, top - bottom);
            smallestBottom = std::min(smallestBottom, b.getMinY());
        }
        c->setTag(index++);
        _items.pushBack(item);
        prev = c;
    }

    if (horizontal) {
        _contentWidth = largestRight * getScaleX();
        _contentHeight = _scrollRect.size.height;
    } else {
        _contentWidth = _scrollRect.size.width;
        // Children below the layer's origin have a negative bottom and lengthen the content: a
        // window of 400 with the lowest edge at -200 gives 600 at scale 1.
        _contentHeight = _scrollRect.size.height - smallestBottom * getScaleY();
    }
    // The layer's present position becomes the resting place of the first page, from which the
    // scroll range and the page numbers are measured.
    _firstPagePosition = getPosition();
    computePageCount();
    _firstPageLoaded = false;
    _currentPage = _lastPage = 0.0f;
}

// The list, the tags and the slide of the following items start at once, but the new node joins
// the layer when the timer fires after delay plus duration. The returned target is therefore known
// before the node is there. The index is clamped to 0 through the item count; a null item returns
// zero and does not call done.
engine::Vec2 KivScrollLayer::insertItem(int index, KivScrollItem* item, float duration,
                                        const KivScrollLayerCallback& done, float delay) {
    if (!item) return Vec2::ZERO;
    const int count = getItemCount();
    index = std::max(0, std::min(index, count));
    _items.insert(static_cast<size_t>(index), item);
    Node* node = item->getContentNode();
    // The item refers to its node weakly and the node may have no parent until the timer fires, so
    // something must keep it alive. The holder is shared because a std::function needs a copyable
    // lambda.
    auto hold = std::make_shared<NodeHold>(node);

    const bool horizontal = isHScrollbox();
    float bx = 0.0f;
    float by = 0.0f;
    // A list built from children starts at the layer's own edge, one built from items at the edge
    // of the scroll window.
    if (horizontal) bx = _builtFromSubNodes ? 0.0f : _scrollRect.origin.x;
    else by = _builtFromSubNodes ? getContentSize().height : _scrollRect.getMaxY();

    float sumW = 0.0f;
    float sumH = 0.0f;
    for (int i = 0; i < index; ++i) {
        sumW += _items.at(static_cast<size_t>(i))->getWidth();
        sumH += _items.at(static_cast<size_t>(i))->getHeight();
    }
    const float w = item->getWidth();
    const float h = item->getHeight();
    KivBase* content = item->getContentBase();
    const engine::Size cs = content ? content->getContentScaleSize() : engine::Size::ZERO;
    const int newCount = count + 1;

    // The first slot is aligned to its start, the last to its end, the others centred.
    Vec2 target;
    // The point is meant for the middle of the content. With bx 0, 100 points of slots ahead, a
    // slot of 80 and content 60 wide, the last place gives x 150 and a middle place gives 140.
    if (index == 0) target = Vec2(bx + cs.width / 2, by - cs.height / 2);
    else if (index == newCount - 1) target = Vec2(bx + sumW + w - cs.width / 2, by - sumH - h + cs.height / 2);
    else target = Vec2(bx + sumW + w / 2, by - sumH - h / 2);
    if (node) {
        if (horizontal) target.y = node->getPositionY();
        else target.x = node->getPositionX();
        node->setTag(index);
    }

    const Vec2 shift = horizontal ? Vec2(w, 0.0f) : Vec2(0.0f, -h);
    for (int i = index + 1; i < newCount; ++i) {
        Node* following = _items.at(static_cast<size_t>(i))->getContentNode();
        if (!following) continue;
        // getItemIndex reads the tag, so tags change together with the list and not when the slide
        // ends. A click during the animation then already resolves to the new index.
        following->setTag(following->getTag() + 1);
        following->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                                      engine::MoveBy::create(duration, shift), savePositionCall()));
    }

    s_scheduleNo += 1;
    const std::string key = KivUtils::stringAddInt(INSERT_ITEM_KEY, s_scheduleNo, 1);
    scheduleOnce(
        [this, hold, target, horizontal, done](float) {
            // Keeps the layer alive to the end of the call, since the done callback may drop the
            // last outside reference to it.
            RefGuard keep(this);
            if (Node* n = hold->node) {
                if (n->getParent() != this) {
                    if (n->getParent()) n->removeFromParentAndCleanup(false);
                    addChild(n);
                }
                Vec2 at = target;
                // Read again here because the node may have moved across the list's direction
                // during the delay; the coordinate along the list stays as computed at the insert.
                if (horizontal) at.y = n->getPositionY();
                else at.x = n->getPositionX();
                n->setPosition(at);
                if (KivBase* base = convertToKivBase(n)) base->saveCurrentPosition();
            }
            hold->drop();
            // Runs after the node is in place and before done, so that the callback sees the new
            // content length.
            refreshScrollContent();
            if (done) done(this);
        },
        delay + duration, key);
    return target;
}

engine::Vec2 KivScrollLayer::addItem(KivScrollItem* item, float duration, const KivScrollLayerCallback& done,
                                     float delay) {
    return insertItem(getItemCount(), item, duration, done, delay);
}

void KivScrollLayer::removeItem(int index, float duration, bool removeNode, const KivScrollLayerCallback& done) {
    // An index out of range, including the -1 that getItemIndex gives for a null node, ends the
    // call without running done.
    if (index < 0 || index >= getItemCount()) return;
    RefGuard keep(this);
    KivScrollItem* item = _items.at(static_cast<size_t>(index));
    // Erasing from _items drops the list's reference, so the item is held until the function
    // returns.
    RefGuard keepItem(item);
    const bool horizontal = isHScrollbox();
    // The following items close the gap by the slot and its space: width 100 and space 10 move
    // them 110 to the left. In a vertical list they move up.
    const Vec2 shift = horizontal ? Vec2(-(item->getWidth() + _itemSpace), 0.0f)
                                  : Vec2(0.0f, item->getHeight() + _itemSpace);
    for (int i = index + 1; i < getItemCount(); ++i) {
        Node* following = _items.at(static_cast<size_t>(i))->getContentNode();
        if (!following) continue;
        following->setTag(following->getTag() - 1);
        following->runAction(engine::Sequence::create(engine::MoveBy::create(duration, shift), savePositionCall()));
    }
    // When the node is not to be removed, it stays with its parent and the caller takes care of
    // it; the list forgets the slot either way.
    if (removeNode) {
        if (Node* node = item->getContentNode()) node->removeFromParentAndCleanup(true);
    }
    _items.erase(static_cast<size_t>(index));

    s_scheduleNo += 1;
    const std::string key = KivUtils::stringAddInt(REMOVE_ITEM_KEY, s_scheduleNo, 1);
    scheduleOnce(
        [this, done](float) {
            RefGuard keepSelf(this);
            refreshScrollContent();
            if (done) done(this);
        },
        duration, key);
}

void KivScrollLayer::removeItem(KivScrollItem* item, float duration, bool removeNode,
                                const KivScrollLayerCallback& done) {
    removeItem(static_cast<int>(_items.getIndex(item)), duration, removeNode, done);
}

void KivScrollLayer::removeItem(Node* node, float duration, bool removeNode, const KivScrollLayerCallback& done) {
    removeItem(getItemIndex(node), duration, removeNode, done);
}

void KivScrollLayer::refreshScrollContent() {
    const bool horizontal = isHScrollbox();
    float length = 0.0f;
    // Adds up the length afresh instead of adjusting it, so overlapping inserts and removals
    // cannot make it drift. The settle that follows brings the layer back if shorter content has
    // left it beyond an end; a paused layer is not moved.
    for (KivScrollItem* item : _items) length += (horizontal ? item->getWidth() : item->getHeight()) + _itemSpace;
    length *= axisScale();
    if (horizontal) _contentWidth = length;
    else _contentHeight = length;
    if (!_scrollPaused) updateScrollPosition(0.0f, 0);
}

void KivScrollLayer::setScrollContentLength(float length) {
    // The length is taken as already scaled to the parent's space, and it holds until
    // refreshScrollContent or a rebuild computes it again.
    if (isHScrollbox()) _contentWidth = length;
    else _contentHeight = length;
}

// ---------------------------------------------------------------- items

KivScrollItem* KivScrollLayer::getItem(int index) const {
    if (index < 0 || index >= getItemCount()) return nullptr;
    return _items.at(static_cast<size_t>(index));
}

// Relies on build, insert and remove keeping tags equal to indexes. The node must be the content
// of one of this list's items, since its tag is not checked against the list.
int KivScrollLayer::getItemIndex(Node* node) const { return node ? node->getTag() : -1; }

KivScrollItem* KivScrollLayer::getItem(Node* node) const { return getItem(getItemIndex(node)); }

// ---------------------------------------------------------------- range and pages

float KivScrollLayer::getMinPosition() {
    const float view = viewLength();
    const float length = contentLength();
    if (isHScrollbox()) {
        const float x0 = _firstPagePosition.x;
        // Scrolling forward moves the layer left. From x 0, a window of 300 and content of 900
        // give -600, less the last space. Content shorter than the window leaves x0 as the limit,
        // so the list stays at its start.
        return std::min(x0, x0 - (length - view)) - _scrollLastSpace;
    }
    return _firstPagePosition.y - _scrollFirstSpace;
}

float KivScrollLayer::getMaxPosition() {
    const float view = viewLength();
    const float length = contentLength();
    if (isHScrollbox()) return _firstPagePosition.x + _scrollFirstSpace;
    const float y0 = _firstPagePosition.y;
    // A vertical list hangs downwards and scrolls forward by moving up, so the far end is the
    // maximum: y0 of 0, a window of 300 and content of 900 give 600 plus the last space.
    return std::max(y0, y0 + (length - view)) + _scrollLastSpace;
}

engine::Vec2 KivScrollLayer::getLastPagePosition() {
    return isHScrollbox() ? Vec2(getMinPosition(), getPositionY()) : Vec2(getPositionX(), getMaxPosition());
}

void KivScrollLayer::getPageItems(float page, int* first, int* last, float* firstPosition) {
    // Walks the slots with running sums. With a window of 300, unit scale, no gap and items 100
    // wide, page 1 starts at item 3, since 400 - 300 is more than 50, and ends at item 5, where
    // the sum reaches 600. A page past the content leaves the first index at -1.
    int firstIndex = -1;
    int lastIndex = -1;
    float position = 0.0f;
    const float scale = getScaleX();
    const float view = _scrollRect.size.width;
    float cum = 0.0f;
    float cumBare = 0.0f;
    bool stopped = false;
    for (int i = 0; i < getItemCount(); ++i) {
        const float w = _items.at(static_cast<size_t>(i))->getWidth();
        cum += scale * (w + _itemSpace);
        cumBare += scale * w;
        // More than half of item i lies past the page start.
        if (firstIndex == -1 && cumBare - view * page > 0.5f * w * scale) {
            firstIndex = i;
            // The start of the slot, taken as the sum before this item and made relative to the
            // first page position; showPage negates it for a horizontal list.
            position = cum - scale * (w + _itemSpace) - _firstPagePosition.x;
        }
        // The one point of tolerance keeps a rounding error in the sum from pulling the next
        // page's first item into this one.
        if (cum >= view * (page + 1) - 1) {
            lastIndex = i;
            stopped = true;
            break;
        }
    }
    if (!stopped) lastIndex = getItemCount() - 1;
    if (first) *first = firstIndex;
    if (last) *last = lastIndex;
    if (firstPosition) *firstPosition = position;
}

float KivScrollLayer::getPageFromPosition(float position) {
    const float view = viewLength();
    if (view <= 0.0f) return 0.0f;
    // The result may be fractional: a first page at x 0, a window of 300 and a position of -450
    // give 1.5. The upper side is limited to the last page, while a layer pulled past its first
    // end gives a value below 0.
    float page = isHScrollbox() ? (_firstPagePosition.x - position) / view : (position - _firstPagePosition.y) / view;
    if (page >= _pageCount) page = _pageCount - 1;
    return page;
}

float KivScrollLayer::getCurrentPage() { return _pageView ? _currentPage : getPageFromPosition(axisPosition()); }

KivScrollItem* KivScrollLayer::getCurrentPageFirstItem() {
    int first = -1;
    getPageItems(getCurrentPage(), &first, nullptr, nullptr);
    return getItem(first);
}

void KivScrollLayer::showPage(float page, bool async, bool animate) {
    RefGuard keep(this);
    // With page animation on, a page outside the range stops at the nearest end. With it off the
    // pages wrap round: of 4 pages, -1 leads to 3 and 4 leads to 0.
    if (_pageScrollAni) {
        if (page < 0) page = _pageCount <= 0 ? _pageCount - 1 : 0;
        if (page >= _pageCount) page = _pageCount - 1;
    } else {
        if (page < 0) page = _pageCount - 1;
        else if (page >= _pageCount) page = 0;
    }
    _currentPage = page;
    int first = -1;
    int last = -1;
    float position = 0.0f;
    getPageItems(page, &first, &last, &position);
    // Done before the move, so that the target page's items are visible and their textures
    // requested by the time it scrolls in.
    if (_lazyLoad) lazyLoadPage(page, async);

    const float target = isHScrollbox() ? -position : position;
    if (first == -1) {
        // A page beyond the content: the layer stays where it is.
        doEventScrollStoped(this);
    } else if (!animate || !_pageScrollAni) {
        // A jump has no action to report its end, so the stopped callback is called directly; the
        // animated branch leaves that to runScrollMotion.
        setAxisPosition(target);
        doEventScrollStoped(this);
    } else {
        runScrollMotion(engine::EaseSineOut::create(engine::MoveTo::create(kGlideSeconds, positionWithAxis(target))),
                        nullptr);
    }

    // The change is reported when the move starts, not when it ends. _lastPage is updated after
    // the callback, which can therefore still be given the page being left.
    if (_currentPage != _lastPage) {
        if (KivTrackBar* bar = _pageIndicator.get()) bar->setSelectIndex(static_cast<int>(_currentPage));
        if (_onPageChange) {
            // The handler is called through a copy, because it may replace or clear _onPageChange
            // while it runs.
            KivScrollPageChangeCallback callback = _onPageChange;
            callback(this, static_cast<int>(_currentPage), static_cast<int>(_lastPage));
        }
    }
    // Any page shown counts as the first one, so a page chosen before the layer enters is not
    // replaced by onEnter.
    _firstPageLoaded = true;
    _lastPage = _currentPage;
}

void KivScrollLayer::showCurrPage(bool async) { showPage(_currentPage, async, true); }
void KivScrollLayer::showNextPage() { showPage(_currentPage + 1, true, true); }
void KivScrollLayer::showPrevPage() { showPage(_currentPage - 1, true, true); }

void KivScrollLayer::loadFirstPageOnce(bool async, bool animate) {
    if (!_firstPageLoaded) showPage(_currentPage, async, animate);
}

void KivScrollLayer::showLast(bool async, bool animate) {
    if (_pageView) {
        showPage(_pageCount - 1, async, animate);
        return;
    }
    // Outside page-view mode the layer jumps, whatever animate says. As it then rests exactly at
    // the end, the following call has nothing to move and serves to report the stop and load the
    // items there.
    setAxisPosition(isHScrollbox() ? getMinPosition() : getMaxPosition());
    updateScrollPosition(0.0f, 0);
}

void KivScrollLayer::showPageAndHideOther(float page) {
    showPage(page, _lazyLoad, false);
    int first = -1;
    int last = -1;
    // Reads _currentPage and not the argument, since showPage may have clamped or wrapped it. The
    // neighbouring pages that lazy loading has just made visible are hidden again by the loop
    // below.
    getPageItems(_currentPage, &first, &last, nullptr);
    for (int i = 0; i < getItemCount(); ++i) {
        if (i >= first && i <= last) continue;
        if (Node* node = _items.at(static_cast<size_t>(i))->getContentNode()) node->setVisible(false);
    }
}

void KivScrollLayer::lazyLoadPage(float page, bool async) {
    int first = -1;
    int last = -1;
    getPageItems(page, &first, &last, nullptr);
    // The range grows by one page to either side, so a short drag does not uncover empty slots.
    // With 15 items of 100 and a window of 300, page 2 covers items 6 to 8 and the widened range
    // is 3 to 11.
    if (page > 0) getPageItems(page - 1, &first, nullptr, nullptr);
    if (page < _pageCount - 1) getPageItems(page + 1, nullptr, &last, nullptr);
    for (int i = 0; i < getItemCount(); ++i) {
        KivScrollItem* item = _items.at(static_cast<size_t>(i));
        Node* node = item->getContentNode();
        if (!node) continue;
        if (i >= first && i <= last) {
            if (KivBase* base = item->getContentBase()) base->loadSpriteTexture(async);
            node->setVisible(true);
        } else {
            node->setVisible(false);
        }
    }
}

void KivScrollLayer::runScrollMotion(engine::FiniteTimeAction* first, engine::FiniteTimeAction* second) {
    // Two moves at once would fight over the position, so the earlier one is stopped first. Its
    // end call goes with it, and an interrupted move reports no stop. The tag set below is what
    // lets a new touch find and halt the motion.
    stopActionByTag(TAG_SCROLL_MOVE);
    engine::CallFunc* stopped = engine::CallFunc::create([this]() { onScrollActionEndCallback(); });
    engine::Sequence* sequence =
        second ? engine::Sequence::create(first, second, stopped) : engine::Sequence::create(first, stopped);
    sequence->setTag(TAG_SCROLL_MOVE);
    runAction(sequence);
}

void KivScrollLayer::onScrollActionEndCallback() { doEventScrollStoped(this); }

void KivScrollLayer::updateScrollPosition(float offset, int64_t elapsedMs) {
    // With page animation off, the end of a drag neither moves the layer nor reports a stop.
    if (!_pageScrollAni) return;
    RefGuard keep(this);
    const bool horizontal = isHScrollbox();
    if (_pageView) {
        // Pulling a horizontal list to the right uncovers what lies to the left, hence the
        // previous page; pushing a vertical list up uncovers what lies below, hence the next one.
        // A drag of 100 points or less returns to the current page.
        if (offset > kPageTurnOffset) {
            if (horizontal) showPrevPage();
            else showNextPage();
        } else if (offset < -kPageTurnOffset) {
            if (horizontal) showNextPage();
            else showPrevPage();
        } else {
            showCurrPage(true);
        }
        return;
    }

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float extent = horizontal ? win.width : win.height;
    const float min = getMinPosition();
    const float max = getMaxPosition();
    const float p = axisPosition();
    using engine::EaseSineIn;
    using engine::EaseSineOut;
    using engine::MoveTo;

    engine::FiniteTimeAction* first = nullptr;
    engine::FiniteTimeAction* second = nullptr;
    float end = p;
    if (elapsedMs >= 1 && elapsedMs <= kFlickMaxMs && std::fabs(offset) > kFlickMinOffset) {
        // Integer speed: 200 at 1 ms, 1 from 101 to 200 ms, 0 above.
        const auto speed = static_cast<float>(200 / elapsedMs);
        // A faster flick travels further: 60 points in 100 ms have speed 2 and add 120, while the
        // same drag in 50 ms has speed 4 and adds 240. Above 200 ms the speed is 0 and the target
        // is the present position.
        float t = p + speed * offset;
        t = std::max(min - extent, std::min(t, max + extent));
        if (t >= min && t <= max) {
            first = EaseSineOut::create(MoveTo::create(kGlideSeconds, positionWithAxis(t)));
            end = t;
        } else {
            const float overshoot = t < min ? min - kOvershoot : max + kOvershoot;
            // The end is remembered separately from the overshoot, because it is where the layer
            // comes to rest and so decides which items to load.
            end = t < min ? min : max;
            // A limited list must not pass its end, so an empty delay takes the place of the
            // overshoot and the second leg glides straight to the end.
            first = _limitScroll ? static_cast<engine::FiniteTimeAction*>(engine::DelayTime::create(0.0f))
                                 : EaseSineIn::create(MoveTo::create(kOvershootSeconds, positionWithAxis(overshoot)));
            second = EaseSineOut::create(MoveTo::create(kGlideSeconds, positionWithAxis(end)));
        }
    } else if (p < min || p > max) {
        // A slow release beyond an end has no momentum and goes back in a single leg.
        end = p < min ? min : max;
        first = EaseSineOut::create(MoveTo::create(kSettleSeconds, positionWithAxis(end)));
    } else {
        // Released at rest inside the range, there is no action to wait for, so the stop is
        // reported at once.
        doEventScrollStoped(this);
        if (_lazyLoad) lazyLoadPage(getPageFromPosition(p), true);
        return;
    }
    // Loads around the place where the motion will end, before it starts, so that the items are on
    // their way while the layer is still gliding.
    if (_lazyLoad) lazyLoadPage(getPageFromPosition(end), true);
    runScrollMotion(first, second);
}

void KivScrollLayer::setIsPageScrollAni(bool on) {
    // The switch does more than animate: turning it off also stops dragging, makes showPage jump
    // and wrap round, and turns updateScrollPosition into a no-op.
    _pageScrollAni = on;
    _moveAble = on;
}

// ---------------------------------------------------------------- touch hooks

bool KivScrollLayer::doEventTouchAble(Node* node, KivTouchEvent* event) {
    // A finger put down catches a gliding list. The point stored next is the base for the first
    // step in doEventWillMoveTo; without it the first damped move would be measured from the
    // previous touch.
    stopActionByTag(TAG_SCROLL_MOVE);
    if (event) _lastTouchPoint = parentPointOf(event);
    return KivLayer::doEventTouchAble(node, event);
}

bool KivScrollLayer::doEventWillMoveTo(Node* node, KivTouchEvent* event) {
    // Without a finger there is no step to damp.
    if (_limitScroll || !event || !event->touch) return KivLayer::doEventWillMoveTo(node, event);
    const bool horizontal = isHScrollbox();
    const Vec2 point = parentPointOf(event);
    // The step counts from the previous event, and the last point is updated inside the range too,
    // so that crossing an end does not turn the whole drag so far into one step.
    const float step = horizontal ? point.x - _lastTouchPoint.x : point.y - _lastTouchPoint.y;
    _lastTouchPoint = point;
    const float p = axisPosition();
    const float min = getMinPosition();
    const float max = getMaxPosition();
    float proposed = horizontal ? event->point.x : event->point.y;
    // The further the layer is pulled out, the less it follows: 50 points beyond the end, a finger
    // step of 10 moves it 50 / 100 * 10 = 5. The result replaces the proposed point before the
    // base class handles it.
    if (p < min) proposed = p + kRubberBand / (std::fabs(p - min) + kRubberBand) * step;
    else if (p > max) proposed = p + kRubberBand / (std::fabs(p - max) + kRubberBand) * step;
    if (horizontal) event->point.x = proposed;
    else event->point.y = proposed;
    return KivLayer::doEventWillMoveTo(node, event);
}

void KivScrollLayer::doEventMoveEnded(Node* node, KivTouchEvent* event) {
    RefGuard keep(this);
    KivLayer::doEventMoveEnded(node, event);
    // The base class sees the end of the move in either case, but a disabled or paused layer is
    // neither settled nor flicked.
    if (!isEnabled() || _scrollPaused) return;
    // A move end made up without a touch only settles.
    if (!event) {
        updateScrollPosition(0.0f, 0);
        return;
    }
    updateScrollPosition(isHScrollbox() ? event->worldOffset.x : event->worldOffset.y, event->elapsed);
}

void KivScrollLayer::doEventScrollStoped(Node*) {
    if (!_onScrollStoped) return;
    // A copy is called, since the handler may set a new one or clear it during the call.
    KivScrollLayerCallback callback = _onScrollStoped;
    callback(this);
}

bool KivScrollLayer::containsTouchLocation(engine::Touch* touch) {
    if (!touch) return false;
    const Vec2 world = touch->getLocation();
    // A custom rectangle is tested in world space or, with _customTouchRectInNode, in the parent's
    // space. The layer's own space would not do there, because the rectangle would travel along
    // with the scrolled content.
    if (_customTouchRectOn) {
        if (!_customTouchRectInNode) return _customTouchRect.containsPoint(world);
        return _customTouchRect.containsPoint(_parent ? _parent->convertToNodeSpace(world) : world);
    }
    return getContentRectInNode().containsPoint(convertToNodeSpace(world));
}

// ---------------------------------------------------------------- geometry

void KivScrollLayer::setScrollRect(const Rect& rect) {
    _scrollRect = rect;
    // The clip state is read before the new area is set and put back afterwards, so changing the
    // window leaves clipping on or off as it was.
    const bool clipOn = isClipAreaEnabled();
    setClipArea(rect, true);
    setClipEnabled(clipOn);
    _touchRect = rect;
    setCustomizeTouchRect(rect, true);
    updateScrollPosition(0.0f, 0);
}

void KivScrollLayer::resetScrollRectWithBoundingBox() {
    // Must come first: setScrollRect settles the layer at once, against a range measured from this
    // position.
    _firstPagePosition = getPosition();
    setScrollRect(getBoundingBox());
}

void KivScrollLayer::setScrollFirstLastSpace(float first, float last) {
    // The first space widens the range at the list's start and the last space at its far end; the
    // settle then applies the new range to the present position.
    _scrollFirstSpace = first;
    _scrollLastSpace = last;
    updateScrollPosition(0.0f, 0);
}

void KivScrollLayer::setLimitScroll(bool limit, float overMax, float underMin) {
    _limitScroll = limit;
    if (!limit) {
        setMoveAbleRect(Rect(0, 0, 0, 0));
        return;
    }
    // The limits are taken as they stand now. After a change of content length, window or spaces,
    // this has to be called again for the rectangle to follow.
    const float min = getMinPosition();
    const float max = getMaxPosition();
    // The span covers the range and both margins: limits of -600 and 0 with underMin 20 and
    // overMax 30 give a rectangle from -620 that is 650 long and so ends at 30. Across the list it
    // is made very wide, to leave that direction practically unbounded.
    const float span = (max - min) + underMin + overMax;
    if (isHScrollbox()) setMoveAbleRect(Rect(min - underMin, -10000.0f, span, 20000.0f));
    else setMoveAbleRect(Rect(-10000.0f, min - underMin, 20000.0f, span));
}

// ---------------------------------------------------------------- control

void KivScrollLayer::pauseScroll() {
    // While this flag is set, doEventMoveEnded and refreshScrollContent leave the position alone,
    // so items can be inserted or removed without the list settling. showPage still moves it.
    _scrollPaused = true;
    setHorizontalMove(false);
    setVerticalMove(false);
    setEnabled(false, false);
}

void KivScrollLayer::resumeScroll() {
    scheduleOnce(
        [this](float) {
            _scrollPaused = false;
            // The movement flags are set again from the list's direction and not from saved
            // values, so one the caller had set differently before the pause does not come back.
            const bool horizontal = isHScrollbox();
            setHorizontalMove(horizontal);
            setVerticalMove(!horizontal);
            setEnabled(true, false);
        },
        kResumeDelay, kResumeKey);
}

// ---------------------------------------------------------------- selection and callbacks

void KivScrollLayer::onItemClick(Node* node, KivTouchEvent* event) {
    // A click made by a key has no touch: it always counts.
    if (event && event->touch) {
        // An item may reach beyond the window and still receive a touch there. Testing the finger
        // against the list's touch area, in the parent's space, drops clicks on those outlying
        // parts.
        const Vec2 world = event->touch->getLocation();
        if (!_touchRect.containsPoint(_parent ? _parent->convertToNodeSpace(world) : world)) return;
    }
    if (!_onItemClick) return;
    KivScrollItemClickCallback callback = _onItemClick;
    callback(node, event);
}

void KivScrollLayer::setSelectedItem(int index) {
    // The old item is deselected before the new one is selected, so choosing the same index again
    // leaves it selected. An index outside the list, such as -1, just clears the selection.
    _preSelectedItem = _selectedItem;
    if (KivScrollItem* previous = getItem(_preSelectedItem)) {
        if (KivBase* base = previous->getContentBase()) base->setIsSelected(false);
    }
    _selectedItem = index;
    if (KivScrollItem* item = getItem(index)) {
        if (KivBase* base = item->getContentBase()) base->setIsSelected(true);
    }
}

void KivScrollLayer::setSpriteItemSelectedSuffix(const char* suffix, const char* extra) {
    // Separate flags record whether a pointer was given, since the stored strings cannot tell null
    // from empty. The suffixes reach the items in initWithItems, so they have to be set before the
    // list is built.
    _hasItemSelectedSuffix = suffix != nullptr;
    _itemSelectedSuffix = suffix ? suffix : "";
    _hasItemSelectedSuffixExtra = extra != nullptr;
    _itemSelectedSuffixExtra = extra ? extra : "";
}

void KivScrollLayer::setPageChangedTrackbar(KivTrackBar* bar) {
    _pageIndicator = bar;
    if (!bar) return;
    // The bar receives the page count as it is now, so the list should be built first. Later page
    // changes update just its selected index, and with a single page it stays hidden.
    bar->setCount(static_cast<int>(_pageCount));
    bar->setSelectIndex(static_cast<int>(getCurrentPage()));
    bar->setVisible(_pageCount > 1);
}

KivTrackBar* KivScrollLayer::getPageChangedTrackbar() const { return _pageIndicator.get(); }

void KivScrollLayer::setBackground(KivBase* node, float x, float y) {
    Node* n = node ? node->nodeInstance() : nullptr;
    RefGuard keep(n);  // the new node may be the previous one
    if (Node* previous = _background.get()) previous->removeFromParentAndCleanup(true);
    _background.reset();
    if (!n) return;
    _background = n;
    n->setPosition(x, y);
    // The low z order draws the background before the items. It is an ordinary child:
    // initWithItems removes it with the others and initWithSubNodes could take it for an item, so
    // it is set after the list is built.
    addChild(n, -1000);
}

KivBase* KivScrollLayer::getBackground() const { return convertToKivBase(_background.get()); }

void KivScrollLayer::lockLayerJsonBackground() {
    // Starts the per-frame update that keeps the tagged backgrounds centred in the window. The
    // protected node must exist by now, otherwise the call does nothing.
    if (hasProtectedNode()) scheduleUpdate();
}
