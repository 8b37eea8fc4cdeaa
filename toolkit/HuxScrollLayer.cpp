/*
 * Scrolls a row of nodes in one of three ways, chosen by the loop and paging flags. Bounded and
 * paged rows move the row layer, while a free ring shifts the nodes themselves and lays them out
 * again around the view's centre. Touches arrive at the touch layer's handlers: a new touch stops
 * running motion, each step goes to scrollWithOffset, and the release picks a page turn, a glide
 * or a settling scroll. Ring glides run frame by frame in update, the other timed moves as actions
 * on the row layer. During a page turn the turning flag and the disabled touch layer hold off
 * further input.
 */
#include "toolkit/HuxScrollLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/2d/Node.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "framework/nodes/KivTouchEvent.h"
#include "toolkit/HuxUtils.h"

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

HuxScrollLayer* HuxScrollLayer::create(const Size& size, const std::vector<Node*>& nodes, bool loop, int edgeOffset) {
    auto* layer = new HuxScrollLayer();
    if (!layer->init(size, nodes, loop, edgeOffset)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool HuxScrollLayer::init(const Size& size, const std::vector<Node*>& nodes, bool isLoop, int edge) {
    if (!KivLayer::init()) return false;
    // A ring has no ends, so it gets no edge zone.
    edgeOffset = isLoop ? 0 : edge;
    loop = isLoop;
    paging = false;
    contentWidth = 0.0f;

    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(size);
    setClipEnabled(true);
    setClipArea(Rect(0.0f, 0.0f, size.width, size.height), false);

    rowLayer = KivLayer::create();
    touchLayer = KivLayer::create();
    if (!rowLayer || !touchLayer) {
        KIVLOG("%s: %s", "HuxScrollLayer::init", "no row or touch layer");
        return false;
    }
    rowLayer->setContentSize(size);
    addChild(rowLayer);

    touchLayer->setTouchSwallowsTouches(false);
    touchLayer->setMoveAble(true);
    touchLayer->setContentSize(size);
    touchLayer->setCustomizeTouchRect(Rect(0.0f, 0.0f, size.width, size.height), true);
    touchLayer->setOnTouchAble([this](Node* n, KivTouchEvent* e) { return scrollTouchAble(n, e); });
    touchLayer->setOnWillMoveTo([this](Node* n, KivTouchEvent* e) { return scrollWillMove(n, e); });
    touchLayer->setOnTouchEnded([this](Node* n, KivTouchEvent* e) { scrollTouchEnd(n, e); });
    addChild(touchLayer);

    // Comes after the row layer, the size and the signed edge offset are set, because the layout
    // reads all three.
    addSubnodes(nodes);
    currentPage = 1;
    return true;
}

// ---------------------------------------------------------------- layout

void HuxScrollLayer::addSubnodes(const std::vector<Node*>& nodes) {
    const float height = getContentSize().height;
    // A negative offset hides that much at both ends. With -30 and three nodes of 100, the row
    // starts at -30, ends at 270 and counts as 240 wide, so only the 30 points of rubber zone
    // uncover the outer edges. A positive offset leaves the layout alone and just allows a drag
    // past the ends.
    float cursor = edgeOffset <= 0 ? static_cast<float>(edgeOffset) : 0.0f;
    for (Node* node : nodes) {
        if (!node) continue;
        HuxUtils::reorderNodeToOtherParent(node, rowLayer, 0);
        node->setIgnoreAnchorPointForPosition(false);
        node->setAnchorPoint(Vec2(0.0f, 0.5f));
        node->setPosition(Vec2(cursor, height * 0.5f));
        // The bounding box includes the node's scale, so the next node starts at the visible right
        // edge.
        cursor = node->getBoundingBox().getMaxX();

        // The ring owns its records through pointers, so the raw links stay valid when the vector
        // grows.
        auto record = std::make_unique<RingNode>();
        record->node = node;
        RingNode* added = record.get();
        if (ring.empty()) {
            // A single node is its own neighbour on both sides.
            added->previous = added->next = added;
        } else {
            RingNode* first = ring.front().get();
            RingNode* last = ring.back().get();
            added->previous = last;
            added->next = first;
            last->next = added;
            first->previous = added;
        }
        ring.push_back(std::move(record));
    }
    contentWidth = cursor + (edgeOffset < 0 ? static_cast<float>(edgeOffset) : 0.0f);
    // The sign has done its work in the layout; getContentOffset needs only the size of the zone.
    edgeOffset = std::abs(edgeOffset);
    if (loop) resetSubNodesPosition();
}

void HuxScrollLayer::resetSubNodesPosition() {
    if (ring.empty()) return;
    if (paging) layOutRingForPage();
    else layOutRingAroundCentre();
}

void HuxScrollLayer::layOutRingForPage() {
    // The turn left the row one width aside. Resetting it while the new page is placed at 0 keeps
    // that page where the turn brought it.
    rowLayer->setPosition(Vec2::ZERO);
    // With three nodes, page 1 gives index 0 and page 5 gives index 1. Adding count before the
    // second remainder keeps the index from going negative.
    const int64_t count = static_cast<int64_t>(ring.size());
    // Pages count from 1; a ring shorter than the page count wraps.
    const int64_t index = ((currentPage - 1) % count + count) % count;
    RingNode* shown = ring[static_cast<size_t>(index)].get();
    for (const auto& record : ring)
        if (Node* node = record->node.get()) node->setVisible(false);
    const float width = viewWidth();
    auto place = [](RingNode* record, float x) {
        if (Node* node = record->node.get()) {
            node->setPositionX(x);
            node->setVisible(true);
        }
    };
    // The order matters in short rings. With one node all three records are the same and the last
    // call leaves it at 0; with two, the shared neighbour ends up on the right.
    place(shown->previous, -width);
    place(shown->next, width);
    place(shown, 0.0f);
}

// Keeps the node under the view's centre in place and lines the others up against it on both
// sides, as far as 0.3 view widths beyond the view.
void HuxScrollLayer::layOutRingAroundCentre() {
    const float width = viewWidth();
    const Vec2 rowPosition = rowLayer->getPosition();
    const Vec2 centre = Vec2(width * 0.5f, getContentSize().height * 0.5f) - rowPosition;
    RingNode* start = nullptr;
    for (const auto& record : ring) {
        Node* node = record->node.get();
        if (node && node->getBoundingBox().containsPoint(centre)) {
            start = record.get();
            break;
        }
    }
    // With no node under the centre there is nothing to align to, and the positions stay as they
    // are.
    if (!start) return;

    // Bounds of the view in the row's space.
    const float margin = RING_MARGIN * width;
    const float lowest = -margin - rowPosition.x;
    const float highest = width + margin - rowPosition.x;
    const Rect box = start->node.get()->getBoundingBox();

    float left = box.getMinX();
    // Stops once the left side is covered, or after one lap when the ring is too short for that.
    for (RingNode* r = start->previous; left > lowest && r != start; r = r->previous) {
        Node* node = r->node.get();
        if (!node) continue;
        left -= node->getContentSize().width * node->getScaleX();
        node->setPositionX(left);
    }
    float right = box.getMaxX();
    for (RingNode* r = start->next; right < highest && r != start; r = r->next) {
        Node* node = r->node.get();
        if (!node) continue;
        node->setPositionX(right);
        right += node->getContentSize().width * node->getScaleX();
    }
}

// ---------------------------------------------------------------- offsets

float HuxScrollLayer::getMinX() const { return viewWidth() - contentWidth; }

float HuxScrollLayer::getContentOffset(float delta, bool rubber) const {
    const float x = rowLayer->getPositionX();
    float t = x + delta;
    if (loop) return t;
    const float minX = getMinX();
    const float maxX = getMaxX();
    if (rubber) {
        // The further the undamped target lies past the end, the less of the step is kept: from 0,
        // a step of 20 with maxX = 0 gives 20 * 20 / (20 + 20) = 10. The result is then held
        // within edgeOffset of the ends.
        if (t < minX) t = x + delta * RUBBER_DAMPING / (std::fabs(t - minX) + RUBBER_DAMPING);
        else if (t > maxX) t = x + delta * RUBBER_DAMPING / (std::fabs(t - maxX) + RUBBER_DAMPING);
        const float edge = static_cast<float>(edgeOffset);
        return std::max(std::min(t, edge), minX - edge);
    }
    return std::max(std::min(t, maxX), minX);
}

float HuxScrollLayer::getScrollOffset() const {
    if (ring.empty()) return 0.0f;
    Node* first = ring.front()->node.get();
    if (!first || !first->getParent()) return 0.0f;
    // Going through world space counts both the row's shift and the node's own, so it works for
    // bounded rows and rings alike.
    return convertToNodeSpace(first->getParent()->convertToWorldSpace(first->getPosition())).x;
}

float HuxScrollLayer::getTouchEndScrollDistance() const {
    // With the row at -30, a minimum of -40 and -100 remaining, the result is -10.
    return getContentOffset(remainingDistance, false) - rowLayer->getPositionX();
}

// ---------------------------------------------------------------- moving

void HuxScrollLayer::scrollWithOffset(float offset, float duration, bool rubber) {
    if (!loop || paging) {
        const float target = getContentOffset(offset, rubber);
        // Two scrolls must not set the position at the same time. The one stopped here does not
        // report its end.
        rowLayer->stopAllActions();
        if (duration <= IMMEDIATE_SECONDS) {
            rowLayer->setPositionX(target);
            return;
        }
        // The time follows the distance left after limiting: 100 points take 0.2 s, 10 points are
        // raised to 0.1 s and 300 points are cut to 0.4 s.
        if (duration < LONG_SCROLL_SECONDS)
            duration = std::min(std::max(std::fabs(target - rowLayer->getPositionX()) / SCROLL_SPEED, SCROLL_MIN_SECONDS),
                                SCROLL_MAX_SECONDS);
        engine::WeakPtr<HuxScrollLayer> self(this);
        rowLayer->runAction(engine::Sequence::create(
            engine::EaseSineOut::create(engine::MoveTo::create(duration, Vec2(target, rowLayer->getPositionY()))),
            engine::CallFunc::create([self]() {
                HuxScrollLayer* layer = self.get();
                if (layer && layer->scrollStoppedCallback) layer->scrollStoppedCallback();
            })));
        return;
    }
    if (duration > IMMEDIATE_SECONDS) {
        velocityGlide = false;
        remainingDistance = std::fabs(offset);
        // Assumes 60 updates a second: 120 points over 0.5 s become 4 points per update, whatever
        // dt is.
        glideStep = offset / (duration * 60.0f);
        unscheduleUpdate();
        scheduleUpdate();
        glideScheduled = true;
        return;
    }
    moveRingBy(offset);
}

void HuxScrollLayer::moveRingBy(float dx) {
    // Each step stays within the margin that the layout fills beyond the view, so a node is still
    // under the centre when the ring is laid out again. In a view 200 wide, a move of 150 runs as
    // 60, 60 and 30.
    const float chunk = RING_MARGIN * viewWidth();
    float rest = dx;
    while (rest != 0.0f) {
        // Without a view width the whole distance goes in one step; a chunk of 0 would never end
        // the loop.
        const float step = chunk > 0.0f ? std::copysign(std::min(std::fabs(rest), chunk), rest) : rest;
        for (const auto& record : ring)
            if (Node* node = record->node.get()) node->setPositionX(node->getPositionX() + step);
        resetSubNodesPosition();
        rest -= step;
    }
}

void HuxScrollLayer::update(float dt) {
    if (!glideScheduled) return;
    bool ended = false;
    if (velocityGlide) {
        // A duration of 0 takes the immediate path, so this call moves the ring without starting
        // another glide.
        scrollWithOffset(dt * glideVelocity, 0.0f, false);
        // The speed falls by a tenth per update, so at 60 updates a second a start of 1000 points
        // a second covers about 167 points in 66 updates.
        glideVelocity *= GLIDE_DECAY;
        ended = std::fabs(glideVelocity) < GLIDE_END_SPEED;
    } else {
        remainingDistance -= std::fabs(glideStep);
        scrollWithOffset(glideStep, 0.0f, false);
        // At zero too: a glide of no distance ends at once rather than never.
        ended = remainingDistance <= 0.0f;
    }
    if (ended) endGlide();
}

void HuxScrollLayer::endGlide() {
    glideScheduled = false;
    unscheduleUpdate();
    // Called last, so that a glide started by the callback is not unscheduled again here.
    if (scrollStoppedCallback) scrollStoppedCallback();
}

// ---------------------------------------------------------------- touches

bool HuxScrollLayer::scrollTouchAble(Node* node, KivTouchEvent* event) {
    if (!touchEnabled) return false;
    // Catches a running scroll or glide under the finger. Neither reports a stop in that case.
    rowLayer->stopAllActions();
    unscheduleUpdate();
    glideScheduled = false;
    remainingDistance = 0.0f;
    if (touchAbleCallback) touchAbleCallback(node, event);
    return true;
}

bool HuxScrollLayer::scrollWillMove(Node* node, KivTouchEvent* event) {
    // The row follows the finger at once, and goes past its ends only when the edge zone is wider
    // than a point.
    if (event) scrollWithOffset(event->worldStep.x, 0.0f, edgeOffset > 1);
    if (willMoveCallback) willMoveCallback(node, event);
    return false;
}

void HuxScrollLayer::scrollTouchEnd(Node* node, KivTouchEvent* event) {
    if (event) {
        const int64_t ms = event->elapsed;
        if (paging) {
            const float dx = event->offset.x;
            const float adx = std::fabs(dx);
            int64_t page = currentPage;
            // In a view 300 wide, 60 points in 150 ms turn the page and 60 points in 400 ms do
            // not, while a drag over 120 points turns it at any speed.
            const bool swipe = adx > SWIPE_MIN_OFFSET && ms <= SWIPE_MAX_MS;
            const bool longDrag =
                adx > DRAG_PAGE_FRACTION * viewWidth() || (adx > SLOW_DRAG_MIN_OFFSET && ms <= SLOW_DRAG_MAX_MS);
            if (swipe || longDrag) page = dx < 0.0f ? currentPage + 1 : currentPage - 1;
            // Called even when the page is unchanged, which eases a partly dragged row back into
            // place.
            turnToPage(static_cast<int>(page), true);
        } else {
            const float offset = event->worldOffset.x;
            if (ms >= 1 && ms <= FLICK_MAX_MS && std::fabs(offset) > FLICK_MIN_OFFSET) {
                // 50 points in 100 ms give a glide of 100 points. A ring uses the finger's speed
                // instead, here 500 points a second, and lets it decay in update.
                const float v = FLICK_FACTOR / static_cast<float>(ms) * offset;
                remainingDistance = std::min(std::max(v, -FLICK_LIMIT), FLICK_LIMIT);
                if (loop) {
                    velocityGlide = true;
                    glideVelocity = offset / (static_cast<float>(ms) / 1000.0f);
                    unscheduleUpdate();
                    scheduleUpdate();
                    glideScheduled = true;
                } else {
                    scrollWithOffset(remainingDistance, SETTLE_SECONDS, false);
                }
            } else {
                // A move of nothing without rubber brings a stretched row back within its limits.
                // On a free ring it becomes a glide of no distance, which ends at its first update
                // and still reports the stop.
                scrollWithOffset(0.0f, SETTLE_SECONDS, false);
            }
        }
    }
    if (touchEndedCallback) touchEndedCallback(node, event);
}

// ---------------------------------------------------------------- paging

void HuxScrollLayer::setPagingEnable(bool on) {
    paging = on;
    // The slack added below saves a page that falls slightly short: 595 points in a view of 200
    // count as 3 pages, not 2. The count uses the row's width at this moment, so nodes added later
    // need another call.
    const float width = viewWidth();
    // A row narrower than the view still shows one page.
    const int64_t pages = width > 0.0f ? static_cast<int64_t>((contentWidth + PAGE_COUNT_SLACK) / width) : 1;
    pageCount = std::max<int64_t>(1, pages);
}

void HuxScrollLayer::turnToPage(int page, bool animated) {
    if (turning) return;
    rowLayer->stopAllActions();
    turning = true;
    // A touch stops the row's actions, which would cut off the callback that clears turning.
    touchLayer->setEnabled(false, true);
    const float duration = animated ? PAGE_SECONDS : 0.0f;
    const float width = viewWidth();

    float targetX = 0.0f;
    if (!loop) {
        const int64_t p = std::min<int64_t>(std::max<int64_t>(page, 1), pageCount);
        currentPage = p;
        // Page 3 in a view 200 wide puts the row at -400.
        targetX = -static_cast<float>(p - 1) * width;
    } else {
        // A ring slides by one width whatever the page number, since only the neighbours are laid
        // out. The direction is read before the page wraps, so going on from the last page still
        // moves left.
        if (page > currentPage) targetX = -width;
        else if (page < currentPage) targetX = width;
        if (page <= 0) currentPage = pageCount;
        else if (page > pageCount) currentPage = 1;
        else currentPage = page;
    }
    const bool layOutRing = loop;
    engine::WeakPtr<HuxScrollLayer> self(this);
    rowLayer->runAction(engine::Sequence::create(
        engine::EaseSineOut::create(engine::MoveTo::create(duration, Vec2(targetX, rowLayer->getPositionY()))),
        engine::CallFunc::create([self, layOutRing]() {
            if (HuxScrollLayer* layer = self.get()) layer->endPageTurn(layOutRing);
        })));
}

void HuxScrollLayer::endPageTurn(bool layOutRing) {
    if (layOutRing) resetSubNodesPosition();
    // The turn is over and touches work again before the callback runs, so it may start another
    // turn.
    turning = false;
    touchLayer->setEnabled(true, true);
    if (pageTurnedCallback) pageTurnedCallback();
}

void HuxScrollLayer::turnToPrePage() {
    // On page 1 a ring passes 0, which turnToPage wraps to the last page; a bounded row does
    // nothing there and makes no callback.
    if (loop || currentPage > 1) turnToPage(static_cast<int>(currentPage - 1), true);
}

void HuxScrollLayer::turnToNextPage() {
    if (loop || currentPage < pageCount) turnToPage(static_cast<int>(currentPage + 1), true);
}
