/*
 * Exercises a HuxScrollLayer in free scrolling, in paging and as an endless ring. The fixture
 * makes plain nodes, gives them to a scroller and counts its stop and page-turn callbacks, so a
 * test can tell a reported end from a silent one. Without a ring the row layer's x is the scroll
 * position; in a ring the row stays at 0 and the nodes themselves move, so those tests look at
 * node positions. Finger times come from the advanced clock, while turns, glides and settles run
 * as frames are stepped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ToolkitTestSupport.h"
#include "engine/2d/Node.h"
#include "engine/base/Clock.h"
#include "framework/nodes/KivLayer.h"
#include "toolkit/HuxScrollLayer.h"

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// Many expected values follow from the width: a page is 600 points, and a row with content width w
// scrolls down to x = 600 - w.
const Size kView(600, 200);
const Vec2 kCentre(1363 / 2.0f, 384);  // the scroller's centre on screen

// A scroller of 600 x 200 at the scene's centre over plain nodes 100 high.
class HuxScrollLayerTest : public toolkittest::ToolkitTest {
protected:
    // The nodes start out in the scene, and the scroller then moves them into its row. The vector
    // holds plain pointers and owns nothing.
    std::vector<Node*> makeNodes(const std::vector<float>& widths) {
        std::vector<Node*> nodes;
        for (float w : widths) {
            Node* n = Node::create();
            n->setContentSize(Size(w, 100));
            scene()->addChild(n);
            nodes.push_back(n);
        }
        return nodes;
    }
    static std::vector<float> same(int count, float width) { return std::vector<float>(count, width); }

    // Replaces the nodes member, so it refers to the latest scroller's row. The counters are
    // cleared once the callbacks are in place, so every scroller starts counting from 0.
    HuxScrollLayer* makeScroller(const std::vector<float>& widths, bool loop = false, int edge = 0) {
        nodes = makeNodes(widths);
        HuxScrollLayer* scroller = HuxScrollLayer::create(kView, nodes, loop, edge);
        EXPECT_NE(scroller, nullptr);
        scroller->setPosition(kCentre);
        scene()->addChild(scroller);
        scroller->scrollStoppedCallback = [this]() { ++stopped; };
        scroller->pageTurnedCallback = [this]() { ++turned; };
        stopped = turned = 0;
        return scroller;
    }
    // 0 is the start of the row and scrolling on makes it negative: without a ring, -600 shows
    // page 2.
    static float rowX(HuxScrollLayer* s) { return s->getRowLayer()->getPositionX(); }

    // One finger from `from` by `by` in `steps` moves over `ms` milliseconds.
    void swipe(const Vec2& from, const Vec2& by, int64_t ms, int steps) {
        touchBegin(0, from);
        for (int i = 1; i <= steps; ++i) {
            // Taking the difference of two running totals keeps the remainder: 999 ms in 5 steps
            // gives 199 and then four times 200. Dividing first would add up to 995 and spoil the
            // test of 999 ms against 1000.
            engine::Clock::advance(ms * i / steps - ms * (i - 1) / steps);
            touchMove(0, from + by * (static_cast<float>(i) / static_cast<float>(steps)));
            stepFrames(1);
        }
        touchEnd(0, from + by);
    }
    void hold(const Vec2& p, int64_t ms) {
        touchBegin(0, p);
        stepFrames(1);
        engine::Clock::advance(ms);
        touchEnd(0, p);
    }
    // Whether every point of the view lies on some node of the row.
    bool viewCovered(HuxScrollLayer* s) const {
        // The samples are at most 150 apart, so a gap as wide as a 200-point node cannot slip
        // between them. Subtracting rowX turns a place in the view into one in the row, and y =
        // 100 is the middle of the nodes. Hidden nodes do not count as cover.
        for (float x : {0.5f, 150.0f, 300.0f, 450.0f, 599.5f}) {
            const Vec2 p(x - rowX(s), 100.0f);
            bool on = false;
            for (Node* n : nodes)
                if (n->isVisible() && n->getBoundingBox().containsPoint(p)) on = true;
            if (!on) return false;
        }
        return true;
    }

    std::vector<Node*> nodes;
    int stopped = 0;
    int turned = 0;
};

// ---------------------------------------------------------------- layout

TEST_F(HuxScrollLayerTest, LaysTheNodesOutEdgeToEdgeFromTheEdgeOffset) {
    struct Case {
        const char* name;
        int edge;
        std::vector<float> xs;
        float contentWidth;
        int absEdge;
    };
    // An offset of -30 pulls the row's start 30 points out of view and takes twice that off the
    // content width: 800 - 60 = 740, so the lowest x is 600 - 740 = -140. An offset of 50 leaves
    // the layout as it is with none.
    const Case cases[] = {
        {"no offset", 0, {0, 200, 400, 600}, 800, 0},
        {"-30: starts 30 left, 60 less to scroll", -30, {-30, 170, 370, 570}, 740, 30},
        {"50", 50, {0, 200, 400, 600}, 800, 50},
    };
    for (const Case& c : cases) {
        HuxScrollLayer* s = makeScroller(same(4, 200), false, c.edge);
        for (size_t i = 0; i < nodes.size(); ++i) {
            EXPECT_EQ(nodes[i]->getParent(), s->getRowLayer()) << c.name;
            EXPECT_FLOAT_EQ(nodes[i]->getPositionX(), c.xs[i]) << c.name << " node " << i;
            EXPECT_FLOAT_EQ(nodes[i]->getPositionY(), 100.0f) << c.name;
            EXPECT_EQ(nodes[i]->getAnchorPoint(), Vec2(0.0f, 0.5f)) << c.name;
        }
        EXPECT_FLOAT_EQ(s->getContentWidth(), c.contentWidth) << c.name;
        EXPECT_EQ(s->getEdgeOffset(), c.absEdge) << c.name;
        EXPECT_FLOAT_EQ(s->getMinX(), 600 - c.contentWidth) << c.name;
        EXPECT_FLOAT_EQ(s->getScrollOffset(), c.xs[0]) << c.name;
        EXPECT_EQ(s->currentPage, 1) << c.name;
        ASSERT_EQ(s->getRing().size(), 4u) << c.name;
        // The nodes are linked in a circle although this scroller does not loop, so a walk along
        // next or previous meets no null link and needs its own way to stop.
        EXPECT_EQ(s->getRing().back()->next, s->getRing().front().get()) << c.name << ": a ring";
        EXPECT_EQ(s->getRing().front()->previous, s->getRing().back().get()) << c.name;
        s->removeFromParent();
    }
}

TEST_F(HuxScrollLayerTest, AtTheFarBoundTheLastNodeRestsBeyondTheRightEdge) {
    HuxScrollLayer* s = makeScroller(same(4, 200), false, -30);
    // The last node ends at -30 + 4 * 200 = 770 in the row. With the row at -140 that is 630, so
    // 30 points stay out of view on the right, as they do on the left at the start.
    s->getRowLayer()->setPositionX(s->getMinX());
    const Vec2 right = s->convertToNodeSpace(nodes.back()->getParent()->convertToWorldSpace(
        Vec2(nodes.back()->getBoundingBox().getMaxX(), 0)));
    EXPECT_FLOAT_EQ(right.x, 630.0f);
}

TEST_F(HuxScrollLayerTest, CountsPagesOfTheViewsWidth) {
    struct Case {
        const char* name;
        std::vector<float> widths;
        int64_t pages;
    };
    // The count is the content width plus 10, divided by 600 and rounded down, but at least 1:
    // 1190 gives 1200 / 600 = 2, while 1189 gives 1199 / 600 and so 1. A row that is up to 10
    // points short keeps its last page.
    const Case cases[] = {
        {"2 views less 10", {1190}, 2},
        {"2 views less 11", {1189}, 1},
        {"three views", {600, 600, 600}, 3},
        {"narrower than the view: one page", {300}, 1},
        {"no nodes: one page", {}, 1},
    };
    for (const Case& c : cases) {
        HuxScrollLayer* s = makeScroller(c.widths);
        s->setPagingEnable(true);
        EXPECT_TRUE(s->isPagingEnabled());
        EXPECT_EQ(s->getPageCount(), c.pages) << c.name;
        // Page 3 is asked for in each case and cut to the last page there is; with 2 pages the row
        // goes to -600.
        s->turnToPage(3, false);
        stepFrames(2);
        EXPECT_EQ(s->currentPage, std::min<int64_t>(3, c.pages)) << c.name;
        EXPECT_FLOAT_EQ(rowX(s), -600.0f * static_cast<float>(std::min<int64_t>(3, c.pages) - 1)) << c.name;
        s->removeFromParent();
    }
}

// ---------------------------------------------------------------- paging

TEST_F(HuxScrollLayerTest, ASwipeOrALongDragTurnsOnePage) {
    struct Case {
        const char* name;
        int startPage;
        float dx;
        int64_t ms;
        int64_t page;
    };
    // Distance and time decide together. 60 points turn the page in 150 ms but not in 250, and 151
    // points do in 999 ms but not in 1000. 241 points are more than 0.4 * 600 = 240 and turn it
    // even in 2000 ms. At the first and last page there is nowhere to turn to and the page stays.
    const Case cases[] = {
        {"60 in 150 ms", 1, -60, 150, 2},
        {"60 in 250 ms", 1, -60, 250, 1},
        {"60 to the right in 150 ms", 2, 60, 150, 1},
        {"241 slowly (over 0.4 view)", 1, -241, 2000, 2},
        {"240 slowly", 1, -240, 2000, 1},
        {"151 in 999 ms", 1, -151, 999, 2},
        {"151 in 1000 ms", 1, -151, 1000, 1},
        {"back from the first page", 1, 100, 100, 1},
        {"on from the last page", 3, -100, 100, 3},
    };
    for (const Case& c : cases) {
        HuxScrollLayer* s = makeScroller(same(3, 600), false, 50);
        s->setPagingEnable(true);
        s->turnToPage(c.startPage, false);
        stepFrames(2);
        // The jump to the start page is reported as a turn too, so the count is cleared before the
        // swipe.
        turned = 0;
        swipe(kCentre, Vec2(c.dx, 0), c.ms, 5);
        // This is also true of the swipes that keep their page: the way back to it runs as a turn,
        // switches touches off and is reported once.
        EXPECT_TRUE(s->isTurning()) << c.name;
        EXPECT_FALSE(s->getTouchLayer()->isEnabled()) << c.name << ": no touch during a turn";
        step(0.2f);
        stepFrames(1);
        EXPECT_EQ(s->currentPage, c.page) << c.name;
        EXPECT_NEAR(rowX(s), -600.0f * static_cast<float>(c.page - 1), 1e-3f) << c.name;
        EXPECT_EQ(turned, 1) << c.name;
        EXPECT_FALSE(s->isTurning()) << c.name;
        EXPECT_TRUE(s->getTouchLayer()->isEnabled()) << c.name;
        s->removeFromParent();
        stepFrames(1);
    }
}

TEST_F(HuxScrollLayerTest, PageRequestsAreBroughtIntoRangeOrWrapped) {
    struct Case {
        const char* name;
        bool loop;
        int page;
        int64_t shown;
    };
    // Without a ring the page is held to 1 .. 4. In a ring one step beyond either end wraps round,
    // 0 to page 4 and 5 to page 1.
    const Case cases[] = {
        {"page 0", false, 0, 1},          {"page -4", false, -4, 1},
        {"above the count", false, 6, 4}, {"page 2", false, 2, 2},
        {"ring, page 0", true, 0, 4},     {"ring, above the count", true, 5, 1},
        {"ring, page 2", true, 2, 2},     {"ring, page 3", true, 3, 3},
    };
    for (const Case& c : cases) {
        for (bool animated : {false, true}) {
            HuxScrollLayer* s = makeScroller(same(4, 600), c.loop);
            s->setPagingEnable(true);
            ASSERT_EQ(s->getPageCount(), 4);
            s->turnToPage(c.page, animated);
            // The page number changes with the request and not when the animation arrives, so it
            // already names the target while the row is still moving.
            EXPECT_EQ(s->currentPage, c.shown) << c.name;
            step(0.25f);
            EXPECT_EQ(turned, 1) << c.name << animated;
            if (!c.loop) {
                EXPECT_NEAR(rowX(s), -600.0f * static_cast<float>(c.shown - 1), 1e-3f) << c.name << animated;
            } else {
                // The ring shows the page's node with its neighbours either side.
                EXPECT_FLOAT_EQ(rowX(s), 0.0f) << c.name;
                // Adding 3 and taking the remainder by 4 steps back one node without going below
                // 0. For page 1, i is 0: node 3 lies at -600, node 1 at 600, and node 2, which is
                // next to neither side of the view, is hidden.
                const size_t i = static_cast<size_t>(c.shown - 1);
                EXPECT_FLOAT_EQ(nodes[i]->getPositionX(), 0.0f) << c.name << animated;
                EXPECT_FLOAT_EQ(nodes[(i + 3) % 4]->getPositionX(), -600.0f) << c.name;
                EXPECT_FLOAT_EQ(nodes[(i + 1) % 4]->getPositionX(), 600.0f) << c.name;
                EXPECT_FALSE(nodes[(i + 2) % 4]->isVisible()) << c.name << ": the far one hidden";
                EXPECT_TRUE(nodes[i]->isVisible()) << c.name;
            }
            s->removeFromParent();
        }
    }
}

TEST_F(HuxScrollLayerTest, NextAndPreviousStopAtTheEndsUnlessARing) {
    struct Case {
        const char* name;
        bool loop;
        int from;
        bool next;
        int64_t page;
        int turns;
    };
    // Stopping at an end is silent: no turn runs and none is reported, unlike a swipe past the
    // end, which reports its way back.
    const Case cases[] = {
        {"next on the last page", false, 3, true, 3, 0},
        {"previous on the first page", false, 1, false, 1, 0},
        {"next", false, 1, true, 2, 1},
        {"previous", false, 3, false, 2, 1},
        {"ring: next on the last page", true, 3, true, 1, 1},
        {"ring: previous on the first page", true, 1, false, 3, 1},
    };
    for (const Case& c : cases) {
        HuxScrollLayer* s = makeScroller(same(3, 600), c.loop);
        s->setPagingEnable(true);
        // A new scroller already stands on page 1, so the jump is needed for the other start
        // pages.
        if (c.from != 1) {
            s->turnToPage(c.from, false);
            stepFrames(2);
        }
        turned = 0;
        if (c.next) s->turnToNextPage();
        else s->turnToPrePage();
        step(0.25f);
        EXPECT_EQ(s->currentPage, c.page) << c.name;
        EXPECT_EQ(turned, c.turns) << c.name;
        s->removeFromParent();
    }
}

TEST_F(HuxScrollLayerTest, ATurnRunsToItsEndBeforeAnother) {
    HuxScrollLayer* s = makeScroller(same(3, 600));
    s->setPagingEnable(true);
    s->turnToPage(2, true);
    // This arrives while the turn to page 2 is running. It is dropped and not kept for later, as
    // the final page and the single report show.
    s->turnToPage(3, true);
    step(0.1f);
    // At rest, 200 points in 100 ms would be enough to turn the page. The touch layer is off
    // during a turn, so this finger is not taken.
    swipe(kCentre, Vec2(-200, 0), 100, 4);
    step(0.3f);
    EXPECT_EQ(s->currentPage, 2);
    EXPECT_NEAR(rowX(s), -600.0f, 1e-3f);
    EXPECT_EQ(turned, 1);
}

// ---------------------------------------------------------------- free scrolling

TEST_F(HuxScrollLayerTest, TheRubberBandDampsAndLimitsTheStretch) {
    // Past a bound a step of d counts as d * 20 / (d + 20): 10 becomes 6.67 and 100 becomes 16.67.
    // From x = 20 a step of 100 would reach 36.67 and is held at 30, the size of the edge offset.
    // Inside the bounds the step counts in full, -50 + 30 = -20, and without the rubber band the
    // bounds are hard.
    struct Case {
        const char* name;
        float x, delta;
        bool rubber;
        float expected;
    };
    // Edge -30: content 740 in a 600 view, bounds -140 .. 0, stretch up to 30.
    const Case cases[] = {
        {"10 past the start", 0, 10, true, 10 * 20.0f / 30.0f},
        {"100 past the start", 0, 100, true, 100 * 20.0f / 120.0f},
        {"at the stretch limit", 20, 100, true, 30},
        {"10 past the end", -140, -10, true, -140 - 10 * 20.0f / 30.0f},
        {"100 past the end", -140, -100, true, -140 - 100 * 20.0f / 120.0f},
        {"inside", -50, 30, true, -20},
        {"no rubber: held at the start", 0, 10, false, 0},
        {"no rubber: held at the end", -50, -200, false, -140},
    };
    HuxScrollLayer* s = makeScroller(same(4, 200), false, -30);
    for (const Case& c : cases) {
        // The row is placed by hand, and getContentOffset then gives the x that a move by delta
        // from there would lead to.
        s->getRowLayer()->setPositionX(c.x);
        EXPECT_NEAR(s->getContentOffset(c.delta, c.rubber), c.expected, 1e-3f) << c.name;
    }
    s->removeFromParent();

    HuxScrollLayer* narrow = makeScroller({300});
    // For a row of 300 the lowest x is 600 - 300 = 300, above the start bound of 0. The bounds are
    // crossed, and the one for the end of the row decides.
    EXPECT_FLOAT_EQ(narrow->getContentOffset(0, false), 300.0f) << "a narrow row rests at the right edge";
    HuxScrollLayer* ring = makeScroller(same(5, 200), true);
    EXPECT_FLOAT_EQ(ring->getContentOffset(1000, true), 1000.0f) << "a ring is not bounded";
}

TEST_F(HuxScrollLayerTest, ADragPastAnEndStretchesAndTheReleaseSettles) {
    struct Case {
        const char* name;
        int edge;
        float maxStretch;
    };
    // The stretch is as long as the offset's size, whatever its sign. An offset of 1 allows no
    // stretch, so the row is held at 0.
    const Case cases[] = {{"edge -30", -30, 30}, {"edge 50", 50, 50}, {"edge 1: held", 1, 0}};
    for (const Case& c : cases) {
        HuxScrollLayer* s = makeScroller(same(4, 200), false, c.edge);
        float most = 0;
        touchBegin(0, kCentre);
        for (int i = 1; i <= 20; ++i) {
            // 20 moves of 100 ms make 2000 ms, so the release is no flick and the row settles back
            // from its stretch.
            engine::Clock::advance(100);
            touchMove(0, kCentre + Vec2(10.0f * i, 0));
            stepFrames(1);
            most = std::max(most, rowX(s));
        }
        touchEnd(0, kCentre + Vec2(200, 0));
        EXPECT_LE(most, c.maxStretch + 1e-3f) << c.name;
        // A row that does not stretch at all would pass the check above, so at least half of the
        // allowed stretch has to be seen.
        if (c.maxStretch > 0) {
            EXPECT_GT(most, c.maxStretch * 0.5f) << c.name;
        }
        // Nothing is reported at the moment of release; the stop comes when the settling is over,
        // even if the row was at 0 all along.
        EXPECT_EQ(stopped, 0) << c.name;
        step(0.4f);
        stepFrames(1);
        EXPECT_FLOAT_EQ(rowX(s), 0.0f) << c.name << ": settled";
        EXPECT_EQ(stopped, 1) << c.name;
        s->removeFromParent();
        stepFrames(1);
    }
}

TEST_F(HuxScrollLayerTest, AFlickGlidesUpTo500Points) {
    // The glide is 2 * dx * 100 / ms, at most 500: -100 in 100 ms gives -200, while -400 would
    // give -800 and is cut to -500. In the last case -50 in 50 ms would give -200, but the drag
    // ends at -3350 and the bound of -3400 leaves 50 points.
    struct Case {
        const char* name;
        float startX, dx;
        int64_t ms;
        float glide;  // after the drag
    };
    // 20 nodes of 200: bounds -3400 .. 0.
    const Case cases[] = {
        {"100 in 100 ms", -1700, -100, 100, -200},
        {"400 in 100 ms: the limit", -1700, -400, 100, -500},
        {"100 in 200 ms", -1700, -100, 200, -100},
        {"to the right", -1700, 100, 100, 200},
        {"300 ms: no flick", -1700, -100, 300, 0},
        {"5 points: no flick", -1700, -5, 50, 0},
        {"stopped by the end", -3300, -50, 50, -50},
    };
    for (const Case& c : cases) {
        HuxScrollLayer* s = makeScroller(same(20, 200));
        s->getRowLayer()->setPositionX(c.startX);
        // The swipe of -400 ends at x = 281.5 on screen, outside the scroller, which begins at
        // 381.5. A drag that began inside goes on moving the row.
        swipe(kCentre, Vec2(c.dx, 0), c.ms, 5);
        const float afterDrag = rowX(s);
        EXPECT_NEAR(afterDrag, c.startX + c.dx, 1e-3f) << c.name;
        // The distance is the one left after both cuts, -50 and not -200 in the last case. Its
        // value without a flick is not checked.
        if (c.glide != 0) {
            EXPECT_NEAR(s->getTouchEndScrollDistance(), c.glide, 1e-3f) << c.name;
        }
        step(0.4f);
        stepFrames(1);
        EXPECT_NEAR(rowX(s), afterDrag + c.glide, 1e-3f) << c.name;
        EXPECT_EQ(stopped, 1) << c.name;
        s->removeFromParent();
        stepFrames(1);
    }
}

TEST_F(HuxScrollLayerTest, ASettleInsideTheBoundsStillReportsItsEnd) {
    HuxScrollLayer* s = makeScroller(same(4, 200));
    // -100 lies inside the bounds -200 .. 0, so the release has nothing to bring back. The stop is
    // still reported, after a settle of 0.1 s, so that code waiting for it can go on.
    s->getRowLayer()->setPositionX(-100);
    hold(kCentre, 500);
    mark();
    stepTo(0.05f);
    EXPECT_EQ(stopped, 0);
    stepTo(0.1f);
    stepFrames(1);
    EXPECT_EQ(stopped, 1);
    EXPECT_FLOAT_EQ(rowX(s), -100.0f);
}

TEST_F(HuxScrollLayerTest, ATouchStopsAGlideAtOnce) {
    HuxScrollLayer* s = makeScroller(same(20, 200));
    s->getRowLayer()->setPositionX(-1700);
    swipe(kCentre, Vec2(-100, 0), 100, 5);
    step(0.1f);
    // The finger lands while the glide is under way. The row stays where it is, and as the glide
    // was cut off and did not finish, no stop is reported while the finger is down.
    touchBegin(0, kCentre);
    const float held = rowX(s);
    step(0.5f);
    EXPECT_FLOAT_EQ(rowX(s), held);
    EXPECT_EQ(stopped, 0);
    touchEnd(0, kCentre);
}

TEST_F(HuxScrollLayerTest, CallbacksFollowTheTouchAndTouchesCanBeSwitchedOff) {
    for (bool enabled : {true, false}) {
        HuxScrollLayer* s = makeScroller(same(20, 200));
        s->touchEnabled = enabled;
        // The callbacks hold references to these locals, so the scroller is removed before the
        // loop body ends.
        int began = 0, moves = 0, ended = 0;
        // Counts and accepts at once: after the increment the count is above 0, so the result is
        // true and the touch goes on.
        s->touchAbleCallback = [&began](Node*, KivTouchEvent*) { return ++began > 0; };
        s->willMoveCallback = [&moves](Node*, KivTouchEvent*) { ++moves; };
        s->touchEndedCallback = [&ended](Node*, KivTouchEvent*) { ++ended; };
        swipe(kCentre, Vec2(-100, 0), 1000, 4);
        step(0.5f);
        hold(kCentre, 50);
        step(0.5f);
        // A swipe with 4 moves and a hold with none make two touches, and each release reports a
        // stop. 100 points in 1000 ms do not glide, so the row rests at -100. With touches off not
        // even touchAbleCallback is asked.
        EXPECT_EQ(began, enabled ? 2 : 0) << enabled;
        EXPECT_EQ(moves, enabled ? 4 : 0) << enabled;
        EXPECT_EQ(ended, enabled ? 2 : 0) << enabled;
        EXPECT_FLOAT_EQ(rowX(s), enabled ? -100.0f : 0.0f) << enabled;
        EXPECT_EQ(stopped, enabled ? 2 : 0) << enabled;
        s->removeFromParent();
        stepFrames(1);
    }
}

// ---------------------------------------------------------------- wrap-around

TEST_F(HuxScrollLayerTest, ARingIsLaidOutAroundTheViewAndNeverEnds) {
    HuxScrollLayer* s = makeScroller(same(5, 200), true);
    EXPECT_EQ(s->getEdgeOffset(), 0) << "a ring takes no edge offset";
    // The view takes three of the five nodes. The last one goes to -200, left of the view, so a
    // drag to the right has a node ready at once.
    const float laidOut[] = {0, 200, 400, 600, -200};
    for (size_t i = 0; i < nodes.size(); ++i) EXPECT_FLOAT_EQ(nodes[i]->getPositionX(), laidOut[i]) << i;

    struct Drag {
        const char* name;
        float dx;
        int steps;
    };
    // The ring is 1000 points long, so the third drag goes once round it in a single move and the
    // last one twice round. The scroller is kept between drags, so each starts from the layout the
    // previous one left.
    const Drag drags[] = {
        {"300 left", -300, 10}, {"450 right", 450, 10}, {"1000 left in one step", -1000, 1}, {"2000 right", 2000, 40},
    };
    for (const Drag& d : drags) {
        swipe(kCentre, Vec2(d.dx, 0), 2000, d.steps);
        EXPECT_TRUE(viewCovered(s)) << d.name;
        EXPECT_FLOAT_EQ(rowX(s), 0.0f) << d.name << ": the nodes move, not the row";
        step(0.5f);
        EXPECT_TRUE(viewCovered(s)) << d.name << " after the release";
    }
}

TEST_F(HuxScrollLayerTest, ARingsGlidesEndAndReportIt) {
    struct Case {
        const char* name;
        float dx;
        int64_t ms;
    };
    // A ring has no bounds to settle at, yet each kind of release has to come to an end and report
    // one stop within 3 s.
    const Case cases[] = {{"a flick", -100, 100}, {"a release without a flick", -100, 1000}, {"a tap", 0, 50}};
    for (const Case& c : cases) {
        HuxScrollLayer* s = makeScroller(same(5, 200), true);
        if (c.dx != 0) swipe(kCentre, Vec2(c.dx, 0), c.ms, 5);
        else hold(kCentre, c.ms);
        step(3.0f);
        EXPECT_EQ(stopped, 1) << c.name;
        EXPECT_TRUE(viewCovered(s)) << c.name;
        s->removeFromParent();
        stepFrames(1);
    }

    HuxScrollLayer* s = makeScroller(same(5, 200), true);
    const float before = nodes[0]->getPositionX();
    // The scroll is still under way at 0.25 s and over at 0.55 s. Node 0 goes from 0 to -120 and
    // is still partly in view, so it has not been moved to the other end of the ring and the plain
    // difference holds.
    s->scrollWithOffset(-120, 0.5f, false);
    step(0.25f);
    EXPECT_EQ(stopped, 0);
    step(0.3f);
    EXPECT_EQ(stopped, 1) << "a distance glide over 0.5 s";
    EXPECT_NEAR(nodes[0]->getPositionX(), before - 120, 1e-2f);
}

TEST_F(HuxScrollLayerTest, ARingShorterThanItsPagesWraps) {
    // The content of 2400 gives (2400 + 10) / 600 = 4 pages for two nodes, so a page number cannot
    // serve directly as a node index. Page 4 leads to index (4 - 1) % 2 = 1.
    HuxScrollLayer* s = makeScroller(same(2, 1200), true);
    s->setPagingEnable(true);
    ASSERT_EQ(s->getPageCount(), 4);
    s->turnToPage(4, false);
    stepFrames(2);
    EXPECT_EQ(s->currentPage, 4);
    EXPECT_FLOAT_EQ(nodes[1]->getPositionX(), 0.0f) << "page 4 of a two-node ring is its second node";
    EXPECT_TRUE(nodes[1]->isVisible());
}

TEST_F(HuxScrollLayerTest, AnEmptyRowIsHarmless) {
    for (bool loop : {false, true}) {
        HuxScrollLayer* s = makeScroller({}, loop);
        // There is no first node to take a position from, so the offset is 0. The page count stays
        // at 1, and a request for page 3 is cut to it, in a ring as well.
        EXPECT_FLOAT_EQ(s->getScrollOffset(), 0.0f);
        s->setPagingEnable(true);
        EXPECT_EQ(s->getPageCount(), 1);
        s->turnToPage(3, false);
        stepFrames(2);
        EXPECT_EQ(s->currentPage, 1);
        s->setPagingEnable(false);
        // From here on no result is compared; the scroll, the swipe and the new layout have to run
        // through without a node to work on.
        s->scrollWithOffset(-50, 0.0f, false);
        swipe(kCentre, Vec2(-100, 0), 100, 4);
        step(1.0f);
        s->resetSubNodesPosition();
        s->removeFromParent();
    }
}

}  // namespace
