/*
 * Exercises the movement of the scroll lists: range and pages, glides after a touch, dragging,
 * pausing, page modes and lazy loading. A touch drags the layer itself, and its end hands the
 * offset and the elapsed time to the same logic that the glide tests call directly through
 * updateScrollPosition. That logic either stops at once or starts one action under
 * TAG_SCROLL_MOVE, so the tests look up that tag to tell whether the list is moving. Horizontal
 * lists scroll towards negative x and vertical ones towards positive y, with a window length of
 * 400 in both cases. Time moves only when a test steps it, which makes durations exact enough to
 * compare.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "KivScrollTestSupport.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "framework/nodes/KivTrackBar.h"

using namespace engine;
using namespace scrolltest;

namespace {

using KivScrollLayerTest = ScrollTest;

// ---------------------------------------------------------------- range and layout

TEST_F(KivScrollLayerTest, ItemsFollowOneAnotherFromTheWindowStart) {
    KivHScrollLayer* h = hList(10, 200);
    // Ten slots of 200 make 2000 of content; 400 - 2000 = -1600 is the position that brings the
    // last slot to the window's end.
    EXPECT_FLOAT_EQ(h->getMinPosition(), -1600.0f);
    EXPECT_FLOAT_EQ(h->getMaxPosition(), 0.0f);
    EXPECT_FLOAT_EQ(h->getPageCount(), 5.0f);
    for (int i = 0; i < 10; ++i) {
        Node* n = h->getItem(i)->getContentNode();
        EXPECT_EQ(n->getTag(), i);
        EXPECT_FLOAT_EQ(n->getPositionX(), 100.0f + 200.0f * static_cast<float>(i) + 100.0f) << "centred in its slot";
        EXPECT_FLOAT_EQ(n->getPositionY(), 200.0f) << "across the axis the node stays";
    }

    KivVScrollLayer* v = vList(6, 150, 10);
    EXPECT_FLOAT_EQ(v->getMinPosition(), 0.0f);
    // Each slot is 150 plus the space of 10, so the content is 6 x 160 = 960. A vertical list
    // moves up to show later items, which is why its far end is the maximum.
    EXPECT_FLOAT_EQ(v->getMaxPosition(), 960.0f - 400.0f);
    for (int i = 0; i < 6; ++i) {
        Node* n = v->getItem(i)->getContentNode();
        // A positive item space puts the anchor on the top edge.
        EXPECT_FLOAT_EQ(n->getAnchorPoint().y, 1.0f);
        EXPECT_FLOAT_EQ(n->getPositionY(), 500.0f - 160.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(n->getPositionX(), 200.0f);
    }
    EXPECT_FLOAT_EQ(v->getItemSpace(), 10.0f);
}

TEST_F(KivScrollLayerTest, PageCountIgnoresARemainderOfAtMostFivePercent) {
    struct Row {
        int items, width;
        float pages;
    } rows[] = {{8, 152, 3.0f}, {8, 153, 4.0f}, {2, 200, 1.0f}, {1, 100, 1.0f}, {10, 200, 5.0f}};
    // 8 x 152 = 1216 is 3.04 windows, and the 0.04 is dropped. 8 x 153 = 1224 is 3.06 windows,
    // which adds a fourth page. One item of 100 fills a quarter of a window and still counts as a
    // page.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        EXPECT_FLOAT_EQ(hList(row.items, row.width)->getPageCount(), row.pages);
    }
}

TEST_F(KivScrollLayerTest, PagesAndPositions) {
    KivHScrollLayer* list = hList(10, 200);
    struct Row {
        float page;
        int first, last;
        float position;
    } rows[] = {{0, 0, 1, 0}, {1, 2, 3, 400}, {4, 8, 9, 1600}, {0.5f, 1, 2, 200}, {7, -1, 9, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.page);
        // Starts at values that no row expects, so an output left unwritten shows up.
        int first = 99, last = 99;
        float position = 99;
        list->getPageItems(row.page, &first, &last, &position);
        EXPECT_EQ(first, row.first);
        EXPECT_EQ(last, row.last);
        EXPECT_FLOAT_EQ(position, row.position);
    }
    list->getPageItems(1, nullptr, nullptr, nullptr);  // outputs may be left out

    EXPECT_FLOAT_EQ(list->getPageFromPosition(-5000), 4.0f) << "beyond the last page";
    // The front is not limited as the end is: -200 / 400 gives -0.5, while -5000 is held at the
    // last page, 4.
    EXPECT_FLOAT_EQ(list->getPageFromPosition(200), -0.5f) << "before the first page";
    EXPECT_FLOAT_EQ(list->getPageFromPosition(-600), 1.5f);
    // The distance reaches the item's far edge: (2 + 1) x 200 = 600. Item 9 would give 2000 and is
    // held at 1600; index -1 comes out as 0.
    EXPECT_FLOAT_EQ(list->getItemScrollPosition(2), -600.0f);
    EXPECT_FLOAT_EQ(list->getItemScrollPosition(9), -1600.0f) << "within the range";
    EXPECT_FLOAT_EQ(list->getItemScrollPosition(-1), 0.0f);
}

TEST_F(KivScrollLayerTest, PageWithoutAFirstItemLeavesTheLayerWhereItIs) {
    // 3.06 pages of 153-wide items: page 3 holds only 24 points of item 7.
    KivHScrollLayer* list = hList(8, 153);
    ASSERT_FLOAT_EQ(list->getPageCount(), 4.0f);
    int first = 5;
    float position = 12345;
    // Page 3 starts at 1200. Item 7 starts before it, at 1071, and no item 8 follows, so no item
    // starts on the page and the first index is -1.
    list->getPageItems(3, &first, nullptr, &position);
    EXPECT_EQ(first, -1);
    EXPECT_FLOAT_EQ(position, 0.0f) << "the output is set even without a first item";
    int stopped = 0;
    list->setOnScrollStoped([&stopped](KivScrollLayer*) { ++stopped; });
    // Both ways of showing the page must give up in the same manner: no motion, no jump, but still
    // one stop callback each, so a caller waiting for the end is not left hanging.
    for (bool animate : {false, true}) {
        list->setPositionX(-123);
        list->showPage(3, false, animate);
        EXPECT_EQ(list->getActionByTag(KivScrollLayer::TAG_SCROLL_MOVE), nullptr);
        EXPECT_FLOAT_EQ(list->getPositionX(), -123.0f);
    }
    EXPECT_EQ(stopped, 2);
    // The current page comes from where the layer really is, 123 / 400 or about 0.31, and not from
    // the 3 that was asked for.
    EXPECT_FLOAT_EQ(list->getCurrentPage(), list->getPageFromPosition(-123));
    list->setIsPageView(true);
    EXPECT_EQ(list->getCurrentPageFirstItem(), nullptr);
}

// ---------------------------------------------------------------- glides

struct GlideRow {
    // One row per case. The offset is the finger's way and elapsed its time in milliseconds; end
    // and seconds describe the glide that must follow.
    const char* name;
    float start;
    int64_t elapsed;
    float offset;
    bool limit;
    float end;
    float seconds;    // -1: no motion (stopped at once)
    float overshoot;  // where the bounce stands after 0.1 s; NAN: no bounce
};

TEST_F(KivScrollLayerTest, GlideTargetsAndDurations) {
    // A flick glides by offset times speed, so 31 points at speed 2 lead from -600 to -600 + 62 =
    // -538. Targets beyond the range are held at its end, with a bounce 50 points past it unless
    // scrolling is limited. A touch that is no flick stops at once inside the range and settles
    // back in 0.2 s outside it.
    const GlideRow rows[] = {
        {"150 ms: speed 1", -600, 150, 100, false, -500, 0.3f, NAN},
        {"150 ms backwards", -600, 150, -100, false, -700, 0.3f, NAN},
        {"100 ms, 31 points: speed 2", -600, 100, 31, false, -538, 0.3f, NAN},
        {"250 ms: speed 0 still settles", -600, 250, 100, false, -600, 0.3f, NAN},
        {"300 ms is no flick", -600, 300, 100, false, -600, -1, NAN},
        {"exactly 30 points is no flick", -600, 100, 30, false, -600, -1, NAN},
        {"0 ms is no flick", -600, 0, 100, false, -600, -1, NAN},
        {"2 ms, 40 points, 1000 before the end", -600, 2, -40, false, -1600, 0.4f, -1650},
        {"1 ms past the start", -600, 1, 500, false, 0, 0.4f, 50},
        {"limit scroll: no overshoot", -600, 2, -40, true, -1600, 0.3f, NAN},
        {"settle from past the start", 100, 0, 0, false, 0, 0.2f, NAN},
        {"settle from past the end", -1700, 0, 0, false, -1600, 0.2f, NAN},
        {"a flick inside the rubber band", 80, 150, 50, false, 0, 0.4f, 50},
    };
    for (const GlideRow& row : rows) {
        SCOPED_TRACE(row.name);
        KivHScrollLayer* list = hList(10, 200);
        // An odd value across the axis, so a glide that reset the other coordinate to 0 would be
        // caught.
        list->setPositionY(7);
        if (row.limit) list->setLimitScroll(true, 0, 0);
        list->setPositionX(row.start);
        int stopped = 0;
        list->setOnScrollStoped([&stopped](KivScrollLayer*) { ++stopped; });
        list->updateScrollPosition(row.offset, row.elapsed);
        // A negative time marks the rows without motion. There the stop callback has to run inside
        // updateScrollPosition itself, as no action is left to call it later.
        if (row.seconds < 0) {
            EXPECT_EQ(list->getActionByTag(KivScrollLayer::TAG_SCROLL_MOVE), nullptr);
            EXPECT_EQ(stopped, 1) << "stopped at once";
        } else {
            EXPECT_EQ(stopped, 0);
            if (!std::isnan(row.overshoot)) {
                // Stops at the far point of the bounce, before the return to the range's end hides
                // it.
                runFor(0.1f);
                EXPECT_NEAR(list->getPositionX(), row.overshoot, 0.01f);
            }
            float seconds = finishGlide(list);
            // finishGlide times only what is left after the look at the bounce, so the 0.1 s and
            // one frame are added back to compare with the whole 0.4 s.
            if (!std::isnan(row.overshoot)) seconds += 0.1f + 1.0f / 60.0f;
            EXPECT_NEAR(seconds, row.seconds, 1e-3f);
            // Counted again after the glide: a bounce consists of two moves but must report one
            // stop.
            EXPECT_EQ(stopped, 1);
        }
        EXPECT_NEAR(list->getPositionX(), row.end, 1e-3f);
        EXPECT_FLOAT_EQ(list->getPositionY(), 7.0f) << "the other coordinate stays";
        list->removeFromParent();
    }
}

TEST_F(KivScrollLayerTest, VerticalListGlidesAlongY) {
    KivVScrollLayer* list = vList(6, 150);
    ASSERT_FLOAT_EQ(list->getMaxPosition(), 500.0f);
    // 300 plus 100 at speed 1 gives 400, and the x of 3 must survive. The second flick aims far
    // beyond 500 and has to come back to exactly that.
    list->setPosition(3, 300);
    list->updateScrollPosition(100, 150);
    EXPECT_NEAR(finishGlide(list), 0.3f, 1e-3f);
    EXPECT_FLOAT_EQ(list->getPositionY(), 400.0f);
    EXPECT_FLOAT_EQ(list->getPositionX(), 3.0f);
    list->updateScrollPosition(200, 2);
    finishGlide(list);
    EXPECT_FLOAT_EQ(list->getPositionY(), 500.0f);
}

// ---------------------------------------------------------------- the drag

TEST_F(KivScrollLayerTest, DragMovesTheLayerAndAFlickGlidesOn) {
    KivHScrollLayer* list = hList(10, 200);
    touchBegin(0, Vec2(400, 200));
    // The clock is moved on between begin and end, so the touch lasts 150 ms and counts as a flick
    // at speed 1. The drag brings the layer to -100 and the glide adds its 100 points again.
    Clock::advance(150);
    touchMove(0, Vec2(350, 200));
    touchMove(0, Vec2(300, 200));
    EXPECT_FLOAT_EQ(list->getPositionX(), -100.0f);
    touchEnd(0, Vec2(300, 200));
    EXPECT_NEAR(finishGlide(list), 0.3f, 1e-3f);
    EXPECT_FLOAT_EQ(list->getPositionX(), -200.0f) << "100 points further at speed 1";

    // A new touch stops a glide under the finger.
    list->updateScrollPosition(-100, 150);
    ASSERT_NE(list->getActionByTag(KivScrollLayer::TAG_SCROLL_MOVE), nullptr);
    touchBegin(0, Vec2(400, 200));
    EXPECT_EQ(list->getActionByTag(KivScrollLayer::TAG_SCROLL_MOVE), nullptr);
    touchEnd(0, Vec2(400, 200));

    // Touches outside the window do not drag it, wherever the layer stands.
    list->stopAllActions();
    list->setPositionX(-300);
    // x 50 lies left of the window, which starts at 100, although at -300 the layer's content
    // reaches there.
    touchBegin(1, Vec2(50, 200));
    touchMove(1, Vec2(20, 200));
    touchEnd(1, Vec2(20, 200));
    EXPECT_FLOAT_EQ(list->getPositionX(), -300.0f);
}

TEST_F(KivScrollLayerTest, RubberBandBeyondEitherEnd) {
    struct Row {
        float start, step, after;
    } rows[] = {
        {50, 10, 55},              // 50 past the start: half a step
        {100, 10, 103.333336f},    // 100 past: a third
        {-1650, -10, -1655},       // 50 past the end
        {-800, -10, -810},         // inside: the finger's own step
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.start);
        KivHScrollLayer* list = hList(10, 200);
        list->setPositionX(row.start);
        touchBegin(0, Vec2(300, 200));
        touchMove(0, Vec2(300 + row.step, 200));
        EXPECT_NEAR(list->getPositionX(), row.after, 1e-3f);
        touchEnd(0, Vec2(300 + row.step, 200));
        // Taken out of the scene so that the next row's touch meets just one list.
        list->removeFromParent();
    }
}

TEST_F(KivScrollLayerTest, LimitScrollClampsTheDragAndHasNoRubberBand) {
    KivHScrollLayer* list = hList(10, 200);
    // The range -1600 to 0 gets 20 more at the start and 30 more at the end, so the rectangle runs
    // from -1630 to 20, a width of 1650. Across the axis it is wide enough not to hold anything
    // back.
    list->setLimitScroll(true, 20, 30);
    EXPECT_EQ(list->getMoveAbleRect(), Rect(-1630, -10000, 1650, 20000));
    touchBegin(0, Vec2(300, 200));
    touchMove(0, Vec2(400, 200));
    EXPECT_FLOAT_EQ(list->getPositionX(), 20.0f);
    // The finger goes far past the end in a single step; the layer must stop at the limit itself,
    // with no damping before it.
    touchMove(0, Vec2(-2000, 200));
    EXPECT_FLOAT_EQ(list->getPositionX(), -1630.0f);
    touchEnd(0, Vec2(-2000, 200));
    list->setLimitScroll(false, 0, 0);
    EXPECT_EQ(list->getMoveAbleRect(), Rect(0, 0, 0, 0));

    KivVScrollLayer* v = vList(6, 150);
    v->setLimitScroll(true, 0, 0);
    EXPECT_EQ(v->getMoveAbleRect(), Rect(-10000, 0, 20000, 500));
}

TEST_F(KivScrollLayerTest, PausedListNeitherDragsNorSettlesUntilResumed) {
    KivHScrollLayer* list = hList(10, 200);
    list->pauseScroll();
    EXPECT_TRUE(list->isScrollPaused());
    EXPECT_FALSE(list->isEnabled());
    touchBegin(0, Vec2(300, 200));
    touchMove(0, Vec2(200, 200));
    touchEnd(0, Vec2(200, 200));
    EXPECT_FLOAT_EQ(list->getPositionX(), 0.0f);
    // Far outside the range, so an active list would settle on the refresh. Pausing has to
    // suppress that as well as the touches.
    list->setPositionX(300);
    list->refreshScrollContent();
    EXPECT_EQ(list->getActionByTag(KivScrollLayer::TAG_SCROLL_MOVE), nullptr) << "no settle while paused";

    // Resuming takes effect only after a short delay: still paused after 0.05 s, active once 0.15
    // s have passed.
    list->resumeScroll();
    step(0.05f);
    EXPECT_TRUE(list->isScrollPaused());
    step(0.1f);
    EXPECT_FALSE(list->isScrollPaused());
    EXPECT_TRUE(list->isEnabled());
    // Movement comes back along the list's own axis only; the vertical one must stay off for a
    // horizontal list.
    EXPECT_TRUE(list->getHorizontalMove());
    EXPECT_FALSE(list->getVerticalMove());
    list->setPositionX(0);
    touchBegin(0, Vec2(300, 200));
    touchMove(0, Vec2(200, 200));
    EXPECT_FLOAT_EQ(list->getPositionX(), -100.0f);
    touchEnd(0, Vec2(200, 200));
}

// ---------------------------------------------------------------- page modes

TEST_F(KivScrollLayerTest, WithoutPageScrollPagesJumpAndWrapAround) {
    KivHScrollLayer* list = hList(10, 200);
    list->setIsPageScrollAni(false);
    EXPECT_FALSE(list->isMoveAble());
    // Animation is asked for but the mode overrides it: the list stands at -1600 as soon as the
    // call returns.
    list->showPage(4, false, true);
    EXPECT_FLOAT_EQ(list->getPositionX(), -1600.0f);
    // From page 4, the last of five, the next page is 0, and from 0 the previous one is 4 again.
    list->showNextPage();
    EXPECT_EQ(list->getActionByTag(KivScrollLayer::TAG_SCROLL_MOVE), nullptr);
    EXPECT_FLOAT_EQ(list->getCurrentPage(), 0.0f);
    EXPECT_FLOAT_EQ(list->getPositionX(), 0.0f);
    list->showPrevPage();
    EXPECT_FLOAT_EQ(list->getPositionX(), -1600.0f);

    list->setPositionX(-700);
    // 300 points in 100 ms would be a flick in the normal mode. Here the list neither glides nor
    // snaps to a page, and -700, between two pages, stays.
    list->updateScrollPosition(-300, 100);
    EXPECT_EQ(list->getActionByTag(KivScrollLayer::TAG_SCROLL_MOVE), nullptr);
    EXPECT_FLOAT_EQ(list->getPositionX(), -700.0f);
    touchBegin(0, Vec2(300, 200));
    touchMove(0, Vec2(200, 200));
    touchEnd(0, Vec2(200, 200));
    EXPECT_FLOAT_EQ(list->getPositionX(), -700.0f) << "no drag";
}

TEST_F(KivScrollLayerTest, PageViewTurnsPagesOnLongDragsAndTellsTheIndicator) {
    KivHScrollLayer* list = hList(10, 200);
    // Set before the track bar is attached, which takes its count and selected index from the list
    // at that moment.
    list->setIsPageView(true);
    auto* bar = new KivTrackBar();
    ASSERT_TRUE(bar->init());
    bar->autorelease();
    writePng("dot.png", 10, 10, Color4B::WHITE);
    bar->setSpriteFile("dot.png", "dot.png", 1.0f, 5.0f);
    scene()->addChild(bar);
    list->setPageChangedTrackbar(bar);
    EXPECT_EQ(bar->getCount(), 5);
    EXPECT_EQ(bar->getSelectedIndex(), 0);
    EXPECT_TRUE(bar->isVisible());
    std::vector<std::string> changes;
    list->setOnPageChange([&changes](Node*, int page, int before) {
        changes.push_back(std::to_string(before) + ">" + std::to_string(page));
    });

    struct Row {
        float offset;
        float page, x;
    } rows[] = {{-101, 1, -400}, {-100, 1, -400}, {-150, 2, -800}, {100, 2, -800}, {101, 1, -400}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.offset);
        // 500 ms is too slow for a flick, so the offset alone decides. Even when the page stays
        // the same, the return to it is a 0.3 s glide.
        list->updateScrollPosition(row.offset, 500);
        EXPECT_NEAR(finishGlide(list), 0.3f, 1e-3f);
        EXPECT_FLOAT_EQ(list->getCurrentPage(), row.page);
        EXPECT_FLOAT_EQ(list->getPositionX(), row.x);
        EXPECT_EQ(bar->getSelectedIndex(), static_cast<int>(row.page));
    }
    // Five touches but three entries: the two that stayed on their page must not be reported as a
    // change.
    EXPECT_EQ(nodestest::joined(changes), "0>1,1>2,2>1");

    list->showLast(false, false);
    EXPECT_FLOAT_EQ(list->getPositionX(), -1600.0f);

    // Two items of 200 just fill the window, which makes a single page.
    KivHScrollLayer* single = hList(2, 200);
    auto* lone = new KivTrackBar();
    ASSERT_TRUE(lone->init());
    lone->autorelease();
    single->setPageChangedTrackbar(lone);
    EXPECT_FALSE(lone->isVisible()) << "one page shows no indicator";
}

TEST_F(KivScrollLayerTest, ShowLastOutsidePageViewGoesToTheFarEnd) {
    KivHScrollLayer* h = hList(10, 200);
    h->showLast(false, false);
    EXPECT_FLOAT_EQ(h->getPositionX(), -1600.0f);
    EXPECT_EQ(h->getLastPagePosition(), Vec2(-1600, 0));
    KivVScrollLayer* v = vList(6, 150);
    v->showLast(false, false);
    // The far end of a vertical list is its maximum: 6 x 150 - 400 = 500.
    EXPECT_FLOAT_EQ(v->getPositionY(), 500.0f);
    // As for horizontal lists, the far edge counts: (1 + 1) x 150 = 300. Item 5 would give 900 and
    // is held at 500.
    EXPECT_FLOAT_EQ(v->getItemScrollPosition(1), 300.0f);
    EXPECT_FLOAT_EQ(v->getItemScrollPosition(5), 500.0f) << "within the range";
}

TEST_F(KivScrollLayerTest, FirstAndLastSpaceWidenTheRange) {
    KivHScrollLayer* h = hList(10, 200);
    // 30 lies outside the old range, whose start is 0, and inside the widened one. The range has
    // to be updated before the settle check, or the list would glide back.
    h->setPositionX(30);
    h->setScrollFirstLastSpace(40, 60);
    EXPECT_FLOAT_EQ(h->getMaxPosition(), 40.0f);
    EXPECT_FLOAT_EQ(h->getMinPosition(), -1660.0f);
    EXPECT_EQ(h->getActionByTag(KivScrollLayer::TAG_SCROLL_MOVE), nullptr) << "30 is inside: nothing to settle";
    KivVScrollLayer* v = vList(6, 150);
    // The directions are turned round: the space before the first item lowers the minimum by 40,
    // and the one after the last raises the maximum from 500 to 560.
    v->setScrollFirstLastSpace(40, 60);
    EXPECT_FLOAT_EQ(v->getMinPosition(), -40.0f);
    EXPECT_FLOAT_EQ(v->getMaxPosition(), 560.0f);
}

// ---------------------------------------------------------------- lazy pages

TEST_F(KivScrollLayerTest, LazyListLoadsOnlyTheCurrentPageAndItsNeighbours) {
    writePng("dot.png", 20, 20, Color4B::WHITE);
    engine::Vector<KivScrollItem*> list;
    for (int i = 0; i < 10; ++i) {
        // The sprites begin without a picture, so any that counts as loaded later was loaded by
        // the list.
        KivSprite* sprite = KivSprite::spriteWithoutLoad("dot.png");
        list.pushBack(KivScrollItem::create(sprite, 200, 200));
    }
    KivHScrollLayer* layer = KivHScrollLayer::create();
    layer->initWithItems(list, kHWindow, nullptr, true, 255, Color3B::WHITE, false, false, false, 0, 0);
    // One letter per item: V visible and loaded, v visible but not loaded, L loaded but hidden, -
    // neither.
    auto state = [layer]() {
        std::string out;
        for (int i = 0; i < layer->getItemCount(); ++i) {
            auto* s = dynamic_cast<KivSprite*>(layer->getItem(i)->getContentNode());
            out += s->isVisible() ? (s->isSpriteLoaded() ? "V" : "v") : (s->isSpriteLoaded() ? "L" : "-");
        }
        return out;
    };
    scene()->addChild(layer);  // entering shows the first page once
    EXPECT_TRUE(layer->isFirstPageLoaded());
    // Each page holds two items. Page 0 is current and has only page 1 beside it, so items 0 to 3
    // are shown.
    EXPECT_EQ(state(), "VVVV------");
    layer->showPage(2, true, false);
    // Page 2 with its neighbours 1 and 3 covers items 2 to 7. Items 0 and 1 are hidden but keep
    // their pictures, so going back needs no second load.
    EXPECT_EQ(state(), "LLVVVVVV--") << "pictures stay loaded when hidden";
    layer->setPositionX(-1550);
    // The pages are chosen by the target, not by the present place: the glide ends on page 4, so
    // pages 3 and 4, items 6 to 9, are shown at once.
    layer->updateScrollPosition(-300, 2);  // glides to the end: page 4
    EXPECT_EQ(state(), "LLLLLLVVVV") << "loaded for the glide's end before it moves";
    // Lets pending texture loads finish before the next page is shown; the state above was already
    // right without this wait.
    ASSERT_TRUE(waitForTextureLoads());

    layer->showPageAndHideOther(1);
    // Unlike showPage, this leaves the neighbours hidden: page 1 alone is visible, with items 2
    // and 3.
    EXPECT_EQ(state(), "LLVVLLLLLL");
}

}  // namespace
