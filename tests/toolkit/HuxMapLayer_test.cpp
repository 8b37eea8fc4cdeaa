/*
 * Drives a HuxMapLayer with touches, pinches and scroll requests and checks where its inner layer
 * ends up. The fixture hands the map a content layer with one clickable room; touches go in at
 * scene coordinates, and a frame has to be stepped before a move shows. Results are read from the
 * inner layer's bounding box, position, scale and enabled state. Time counts twice: the clock
 * advanced between touches decides whether a release is a flick, and the frames stepped afterwards
 * run the spring, glide or scroll. The table tests take their map out after each case, since the
 * cases share one scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "SceneDriver.h"
#include "ToolkitTestSupport.h"
#include "engine/2d/Node.h"
#include "engine/base/Clock.h"
#include "framework/nodes/KivLayer.h"
#include "host/HostInput.h"
#include "toolkit/HuxMapLayer.h"

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

const Size kWindow(1363, 768);
// Written out from the same size as kWindow, (681.5, 384); change the two together.
const Vec2 kCentre(1363 / 2.0f, 384);

// A map window at the scene's centre over a framework layer standing for the map
// layout: a ground covering it (a layer's touch area is its framework children's)
// and one clickable "room" near its middle.
class HuxMapLayerTest : public toolkittest::ToolkitTest {
protected:
    // Puts the content into the scene first and then lets the map take it over, so removing the
    // map takes content and room away with it. A null parent puts the map straight into the scene.
    // Each call repoints content and room, so they belong to the latest map.
    HuxMapLayer* makeMap(const Size& contentSize, const Size& window = kWindow, Node* parent = nullptr) {
        content = KivLayer::create();
        content->setContentSize(contentSize);
        KivLayer* ground = KivLayer::create();
        ground->setContentSize(contentSize);
        content->addChild(ground, -1);
        room = KivLayer::create();
        room->setContentSize(Size(100, 100));
        room->setPosition(Vec2(contentSize.width / 2 - 50, contentSize.height / 2 - 50));
        room->setOnClick([this](Node*, KivTouchEvent*) { ++roomClicks; });
        content->addChild(room);
        scene()->addChild(content);
        HuxMapLayer* map = HuxMapLayer::create(window, content);
        EXPECT_NE(map, nullptr);
        map->setPosition(kCentre);
        (parent ? parent : scene())->addChild(map);
        return map;
    }
    // The inner layer's box in the window's own coordinates, where 0 and the window's width and
    // height are its edges. A left edge at -20 means 20 points of map beyond the window.
    static Rect box(HuxMapLayer* map) { return map->getInnerLayer()->getBoundingBox(); }
    static Vec2 at(HuxMapLayer* map) { return map->getInnerLayer()->getPosition(); }
    // Moves the inner layer directly, without the limits a drag has, so a test can start with an
    // edge at a chosen place.
    static void shift(HuxMapLayer* map, const Vec2& d) {
        map->getInnerLayer()->setPosition(map->getInnerLayer()->getPosition() + d);
    }

    // One finger from `from` by `by` in `steps` moves over `ms` milliseconds; the frame
    // after each move applies it. Returns the inner layer's position after each frame.
    std::vector<Vec2> swipe(HuxMapLayer* map, const Vec2& from, const Vec2& by, int64_t ms, int steps) {
        std::vector<Vec2> positions;
        touchBegin(0, from);
        for (int i = 1; i <= steps; ++i) {
            // Integer division drops a remainder: 1000 ms in 3 steps advances 999. The tests of
            // the flick limits use times that divide evenly.
            engine::Clock::advance(ms / steps);
            touchMove(0, from + by * (static_cast<float>(i) / static_cast<float>(steps)));
            stepFrames(1);
            positions.push_back(at(map));
        }
        touchEnd(0, from + by);
        return positions;
    }
    // A finger put down and lifted `ms` later without moving.
    void hold(const Vec2& p, int64_t ms) {
        // The clock advances while the finger is down and no move is sent, so the release comes
        // with a zero offset.
        touchBegin(0, p);
        stepFrames(1);
        engine::Clock::advance(ms);
        touchEnd(0, p);
    }

    KivLayer* content = nullptr;
    KivLayer* room = nullptr;
    // makeMap does not reset this, so a test that builds several maps has to clear it itself.
    int roomClicks = 0;
};

// ---------------------------------------------------------------- zoom and margins

TEST_F(HuxMapLayerTest, StartsAtTheZoomThatFillsTheWindowWithMargins) {
    struct Case {
        const char* name;
        Size content;
        float zoom;  // < 0: keep the start zoom
        float startZoom, maxZoom, marginX, marginY;
    };
    // The start zoom is 1.2 times the larger ratio of window to content, for 2000 x 1200 1.2 *
    // 0.6815 = 0.8178, and the maximum is 1.5 times that. A margin is half of what the scaled
    // content has over the window, up to 20: 1400 points at zoom 1 give (1400 - 1363) / 2 = 18.5,
    // while 136.3 is cut to 20.
    const Case cases[] = {
        {"map layout 2000 x 1200", Size(2000, 1200), -1, 0.8178f, 0.8178f * 1.5f, 20, 20},
        {"window-sized at zoom 1", Size(1363, 768), 1.0f, 1.2f, 1.8f, 0, 0},
        {"a little wider at zoom 1", Size(1400, 768), 1.0f, 1.2f, 1.8f, 18.5f, 0},
        {"no size: zoom 1, not infinite", Size(0, 0), -1, 1.0f, 1.5f, 0, 0},
    };
    for (const Case& c : cases) {
        HuxMapLayer* map = makeMap(c.content);
        // Zoom 1 lies below the start zoom of 1.2 and is still taken, so this call is not held to
        // the minimum. The margins checked below are those of zoom 1.
        if (c.zoom > 0) map->setCurZoom(c.zoom, false);
        EXPECT_NEAR(map->getMinZoom(), c.startZoom, 1e-4f) << c.name;
        EXPECT_NEAR(map->getMaxZoom(), c.maxZoom, 1e-3f) << c.name;
        EXPECT_NEAR(map->getInnerLayer()->getScale(), c.zoom > 0 ? c.zoom : c.startZoom, 1e-4f) << c.name;
        // Dividing the window by a content size of 0 would give infinity, which the last case
        // rules out.
        EXPECT_TRUE(std::isfinite(map->getInnerLayer()->getScale())) << c.name;
        EXPECT_NEAR(map->getMarginX(), c.marginX, 1e-3f) << c.name;
        EXPECT_NEAR(map->getMarginY(), c.marginY, 1e-3f) << c.name;
        // The inner layer has zoom limits of its own, and they have to agree with the map's.
        EXPECT_FLOAT_EQ(map->getInnerLayer()->getZoomMinScale(), map->getMinZoom()) << c.name;
        EXPECT_FLOAT_EQ(map->getInnerLayer()->getZoomMaxScale(), map->getMaxZoom()) << c.name;
        map->removeFromParent();
    }
}

// The map takes over the content node itself. Its parent becomes the inner layer, which takes on
// the unscaled content size and keeps the zoom in its scale.
TEST_F(HuxMapLayerTest, TakesTheContentIntoItsInnerLayerCentred) {
    HuxMapLayer* map = makeMap(Size(2000, 1200));
    EXPECT_EQ(content->getParent(), map->getInnerLayer());
    EXPECT_EQ(content->getLocalZOrder(), HuxMapLayer::CONTENT_Z);
    EXPECT_EQ(map->getInnerLayer()->getContentSize(), Size(2000, 1200));
    const Rect b = box(map);
    EXPECT_NEAR(b.getMidX(), kWindow.width / 2, 1e-3f);
    EXPECT_NEAR(b.getMidY(), kWindow.height / 2, 1e-3f);
    // The layout layer lies on its inner layer, not half a map off.
    const Vec2 world = content->convertToWorldSpace(Vec2::ZERO);
    const Vec2 innerWorld = map->getInnerLayer()->convertToWorldSpace(Vec2::ZERO);
    EXPECT_NEAR(world.x, innerWorld.x, 1e-2f);
    EXPECT_NEAR(world.y, innerWorld.y, 1e-2f);
    // The scaled content is larger than the window, so without the clip area the 136.3 points
    // beyond either side would be drawn over the rest of the scene.
    EXPECT_TRUE(map->isClipAreaEnabled());
    EXPECT_EQ(map->getClipArea(), Rect(0, 0, kWindow.width, kWindow.height));
}

TEST_F(HuxMapLayerTest, ZoomInfoLimitsTheZoomAndTheMaximumWins) {
    HuxMapLayer* map = makeMap(Size(2000, 1200));
    // After the flag come the minimum, the maximum and the wanted zoom.
    map->setZoomInfo(true, 0.5f, 1.0f, 2.0f);
    EXPECT_FLOAT_EQ(map->getCurZoom(), 1.0f);
    map->setZoomInfo(true, 0.5f, 1.0f, 0.1f);
    EXPECT_FLOAT_EQ(map->getCurZoom(), 0.5f);
    // The minimum 2 lies above the maximum 1. The wanted 1.5 is raised to 2 and then cut to 1;
    // with the limits applied the other way round 2 would be left.
    map->setZoomInfo(true, 2.0f, 1.0f, 1.5f);
    EXPECT_FLOAT_EQ(map->getCurZoom(), 1.0f) << "crossed limits";
    EXPECT_FLOAT_EQ(map->getInnerLayer()->getScale(), 1.0f);
}

TEST_F(HuxMapLayerTest, APinchZoomsWithinTheLimitsAndKeepsTheMargins) {
    // The fingers go from 200 to 800 points apart, a factor of 4, while the zoom limits are a
    // factor of 1.5 apart, so the pinch asks for more than the maximum. The margins are already
    // cut to 20 at the start zoom, so zooming in cannot change them.
    HuxMapLayer* map = makeMap(Size(2000, 1200));
    const float mx = map->getMarginX();
    // This finger rests while the other one moves, so the pinch is lopsided, unlike those of
    // pinchAboutTheCentre.
    touchBegin(0, kCentre - Vec2(100, 0));
    stepFrames(1);
    touchBegin(1, kCentre + Vec2(100, 0));
    stepFrames(1);
    for (int i = 1; i <= 10; ++i) {
        touchMove(1, kCentre + Vec2(100 + 60.0f * i, 0));
        stepFrames(1);
    }
    touchEnd(1, kCentre + Vec2(700, 0));
    touchEnd(0, kCentre - Vec2(100, 0));
    stepFrames(1);
    EXPECT_GT(map->getInnerLayer()->getScale(), map->getMinZoom());
    EXPECT_LE(map->getInnerLayer()->getScale(), map->getMaxZoom() + 1e-4f);
    EXPECT_FLOAT_EQ(map->getMarginX(), mx);
}

// Two fingers through the view, mirrored about the window's centre along `axis` (as the
// window's Ctrl + mouse gives them), from `from` to `to` points apart in `frames` frames.
void pinchAboutTheCentre(host::HostInput& input, const Vec2& axis, float from, float to, int frames) {
    // t runs from 0 at the start to 1 at the end, and each finger stands half the distance from
    // the centre: from 200 to 600, t = 0.5 gives 400 apart, 200 on either side. Normalising keeps
    // a slanting axis such as (1, 0.6) from lengthening the distance.
    auto fingers = [&](float t) {
        const Vec2 off = axis.getNormalized() * ((from + (to - from) * t) / 2.0f);
        return std::vector<host::TouchPoint>{{0, kCentre - off}, {1, kCentre + off}};
    };
    input.touches(host::TouchPhase::Began, fingers(0));
    for (int i = 1; i <= frames; ++i) {
        // A frame between the events lets the previous positions take effect before the next ones
        // arrive.
        input.stepFrames(1);
        input.touches(host::TouchPhase::Moved, fingers(static_cast<float>(i) / static_cast<float>(frames)));
    }
    input.stepFrames(1);
    // Both fingers lift where the last move left them, so the release adds no travel.
    input.touches(host::TouchPhase::Ended, fingers(1));
    input.stepFrames(1);
}

// A pinch zooms about the inner layer's centre and moves nothing: a quick one is no flick
// (the first finger's travel was no drag), so pinching in and out again leaves the map
// where it was, and at rest, then after a drag, it reaches beyond every edge by its margin.
TEST_F(HuxMapLayerTest, APinchInAndOutLeavesTheMapWhereItWasCoveringTheWindow) {
    struct Case {
        const char* name;
        Vec2 axis;
        int frames;
    };
    const Case cases[] = {
        {"quick, level", Vec2(1, 0), 12},
        {"quick, slanting", Vec2(1, 0.6f), 12},
        {"quick, upright", Vec2(0, 1), 12},
        {"slow", Vec2(1, 0.6f), 30},
    };
    for (const Case& c : cases) {
        enginetest::SceneDriver driver;
        // The main map's layout: the window's size, shown at 1.2 times it.
        HuxMapLayer* map = makeMap(kWindow);
        const Rect before = box(map);
        // Covering means reaching past the window by the margin on all four sides, with 0.01 for
        // rounding. The box is read at each call, so one check serves the zoomed and the dragged
        // states.
        auto expectCovering = [&](const std::string& when) {
            const Rect b = box(map);
            EXPECT_LE(b.getMinX(), -map->getMarginX() + 0.01f) << c.name << ", " << when << ": left edge";
            EXPECT_GE(b.getMaxX(), kWindow.width + map->getMarginX() - 0.01f) << c.name << ", " << when << ": right edge";
            EXPECT_LE(b.getMinY(), -map->getMarginY() + 0.01f) << c.name << ", " << when << ": bottom edge";
            EXPECT_GE(b.getMaxY(), kWindow.height + map->getMarginY() - 0.01f) << c.name << ", " << when << ": top edge";
        };

        // Going from 200 to 600 apart asks for three times the zoom, while the limits 1.2 and 1.8
        // are a factor of 1.5 apart, so both pinches run into a limit and the scale can be
        // compared with it.
        pinchAboutTheCentre(driver.input(), c.axis, 200, 600, c.frames);
        // Half a second gives an unwanted glide time to run, so it would show up as a shift below.
        driver.step(0.5f);
        EXPECT_NEAR(map->getInnerLayer()->getScale(), map->getMaxZoom(), 1e-4f) << c.name << ": pinched in";
        expectCovering("pinched in");
        pinchAboutTheCentre(driver.input(), c.axis, 600, 200, c.frames);
        driver.step(0.5f);
        EXPECT_NEAR(map->getInnerLayer()->getScale(), map->getMinZoom(), 1e-4f) << c.name << ": pinched out";
        const Rect after = box(map);
        EXPECT_NEAR(after.getMidX(), before.getMidX(), 0.5f) << c.name << ": shifted sideways";
        EXPECT_NEAR(after.getMidY(), before.getMidY(), 0.5f) << c.name << ": shifted up or down";
        expectCovering("pinched in and out");

        // At 1.2 the map overhangs by 136.3 sideways and 76.8 up and down, which leaves 116.3 and
        // 56.8 before an edge enters its margin. The first drag overshoots sideways and the second
        // both ways, so each has to be brought back.
        for (const Vec2& by : {Vec2(-400, 0), Vec2(300, -250)}) {
            driver.dragPoints(kCentre, kCentre + by, 0.5f);
            driver.step(0.5f);
            expectCovering("dragged by " + std::to_string(static_cast<int>(by.x)) + ", " +
                           std::to_string(static_cast<int>(by.y)));
        }
        map->removeFromParent();
        stepFrames(1);
    }
}

// ---------------------------------------------------------------- dragging

TEST_F(HuxMapLayerTest, ADragSlowsInTheMarginAndStopsAtTheWindowsEdge) {
    struct Case {
        const char* name;
        Vec2 from, step;
        std::function<float(const Rect&)> edge;
        float stopAt, zoneStart;
    };
    const Case cases[] = {
        {"left", Vec2(1000, 400), Vec2(-10, 0), [](const Rect& r) { return r.getMaxX(); }, 1363, 1383},
        {"right", Vec2(300, 400), Vec2(10, 0), [](const Rect& r) { return r.getMinX(); }, 0, -20},
        {"down", Vec2(600, 700), Vec2(0, -10), [](const Rect& r) { return r.getMaxY(); }, 768, 788},
        {"up", Vec2(600, 60), Vec2(0, 10), [](const Rect& r) { return r.getMinY(); }, 0, -20},
    };
    for (const Case& c : cases) {
        HuxMapLayer* map = makeMap(Size(2000, 1200));
        Vec2 last = at(map);
        Rect before = box(map);
        bool slowed = false;
        const int steps = 60;
        touchBegin(0, c.from);
        for (int i = 1; i <= steps; ++i) {
            // 60 moves of 16 ms make 960 ms, too long for a flick, so the release is followed by
            // the spring back and not by a glide.
            engine::Clock::advance(16);
            touchMove(0, c.from + c.step * static_cast<float>(i));
            stepFrames(1);
            const float moved = (at(map) - last).length();
            // The step would still end before the elastic zone.
            const float reached = c.edge(before) + c.step.x + c.step.y;
            // One component of the step is 0, so the sum above is the signed step along the tested
            // axis. For "left", 11 steps end at 1389.3, still outside the zone. The 12th would
            // reach 1379.3, so from there on the full 10 points are no longer demanded.
            const bool outsideZone = c.stopAt > c.zoneStart ? reached < c.zoneStart : reached > c.zoneStart;
            if (outsideZone) EXPECT_NEAR(moved, 10.0f, 1e-3f) << c.name << " step " << i;
            else if (moved < 9.0f) slowed = true;
            last = at(map);
            before = box(map);
        }
        EXPECT_TRUE(slowed) << c.name;
        // The finger has gone 600 points by now, far more than the edge had to spare, yet no gap
        // opens between map and window.
        EXPECT_NEAR(c.edge(box(map)), c.stopAt, 1e-2f) << c.name << ": stopped on the window's edge";
        touchEnd(0, c.from + c.step * static_cast<float>(steps));
        step(0.4f);
        EXPECT_NEAR(c.edge(box(map)), c.zoneStart, 1e-2f) << c.name << ": let go, it springs back to the margin";
        map->removeFromParent();
        stepFrames(1);
    }
}

TEST_F(HuxMapLayerTest, AWindowSizedMapCannotBeDragged) {
    HuxMapLayer* map = makeMap(Size(1363, 768));
    // At zoom 1 the map is exactly as large as the window and the margins are 0, so there is no
    // travel in any direction. At the start zoom of 1.2 it could be dragged.
    map->setCurZoom(1.0f, false);
    const Vec2 start = at(map);
    for (const Vec2& by : {Vec2(200, 0), Vec2(-200, 0), Vec2(0, 150), Vec2(0, -150)}) {
        swipe(map, kCentre, by, 1000, 10);
        step(0.4f);
        EXPECT_EQ(at(map), start) << by.x << "," << by.y;
    }
}

TEST_F(HuxMapLayerTest, RefusedTouchesMoveNothing) {
    struct Case {
        const char* name;
        bool touchEnabled;
        Size window;
        Vec2 from;
        bool moves;
    };
    // In the last case the window begins at x = 681.5 - 200 = 481.5. The start zoom is 1.2 * 300 /
    // 1200 = 0.3, so the content is 600 wide and begins at 381.5: a touch at 420 is on the content
    // but outside the window.
    const Case cases[] = {
        {"a touch inside the window", true, Size(400, 300), kCentre, true},
        {"touches off", false, kWindow, kCentre, false},
        {"on the content outside a small window", true, Size(400, 300), Vec2(420, 384), false},
    };
    for (const Case& c : cases) {
        HuxMapLayer* map = makeMap(Size(2000, 1200), c.window);
        map->touchEnabled = c.touchEnabled;
        const Vec2 start = at(map);
        swipe(map, c.from, Vec2(30, 0), 1000, 3);
        EXPECT_EQ(at(map) != start, c.moves) << c.name;
        // This holds for the accepted touch too: once the finger is up, the map is no longer
        // active.
        EXPECT_FALSE(map->isActive()) << c.name;
        map->removeFromParent();
        stepFrames(1);
    }
}

// ---------------------------------------------------------------- letting go

TEST_F(HuxMapLayerTest, LettingGoInTheElasticZoneSpringsBackToTheMargin) {
    struct Case {
        const char* name;
        std::function<float(const Rect&)> edge;
        float placeAt, restAt;
    };
    // placeAt is halfway between the window's edge and the margin line, so each case has 10 points
    // to spring back, for example from 1373 to 1383.
    const Case cases[] = {
        {"left edge", [](const Rect& r) { return r.getMinX(); }, -10, -20},
        {"right edge", [](const Rect& r) { return r.getMaxX(); }, 1373, 1383},
        {"bottom edge", [](const Rect& r) { return r.getMinY(); }, -10, -20},
        {"top edge", [](const Rect& r) { return r.getMaxY(); }, 778, 788},
    };
    for (const Case& c : cases) {
        HuxMapLayer* map = makeMap(Size(2000, 1200));
        // The axis is read from the name, so a new case needs "left" or "right" in it to be
        // shifted sideways.
        const bool horizontal = std::string(c.name).find("left") != std::string::npos ||
                                std::string(c.name).find("right") != std::string::npos;
        const float d = c.placeAt - c.edge(box(map));
        shift(map, horizontal ? Vec2(d, 0) : Vec2(0, d));
        // The finger does not move and 500 ms is no flick, so the placed edge is all the release
        // has to react to.
        hold(kCentre + Vec2(200, 0), 500);
        mark();
        EXPECT_FALSE(map->getInnerLayer()->isEnabled()) << c.name << ": no touch during the spring";
        // The spring takes 0.3 s. Halfway through, the edge has to be between its two places,
        // which a jump to the rest position would fail.
        stepTo(0.15f);
        const float midway = c.edge(box(map));
        EXPECT_GT(std::fabs(midway - c.placeAt), 0.5f) << c.name;
        EXPECT_GT(std::fabs(midway - c.restAt), 0.5f) << c.name;
        stepTo(0.3f);
        EXPECT_NEAR(c.edge(box(map)), c.restAt, 1e-2f) << c.name;
        stepFrames(1);
        EXPECT_TRUE(map->getInnerLayer()->isEnabled()) << c.name;
        map->removeFromParent();
        stepFrames(1);
    }
}

TEST_F(HuxMapLayerTest, AQuickReleaseGlidesTwiceTheOffsetPer100Ms) {
    struct Case {
        const char* name;
        Size content;
        float zoom;  // < 0: the start zoom
        Vec2 by;
        int64_t ms;
        Vec2 moved;  // of the inner layer, drag and glide
    };
    // The glide is 2 * offset * 100 / ms. 100 points in 100 ms glide 200 more, 300 in all; in 200
    // ms they glide 100, 200 in all. At zoom 1 the content has 1318.5 points to spare sideways and
    // 816 up and down, so no edge cuts these short.
    const Case cases[] = {
        {"100 points in 100 ms", Size(4000, 2400), 1.0f, Vec2(100, 0), 100, Vec2(300, 0)},
        {"upwards", Size(4000, 2400), 1.0f, Vec2(0, 100), 100, Vec2(0, 300)},
        {"100 points in 200 ms", Size(4000, 2400), 1.0f, Vec2(-100, 0), 200, Vec2(-200, 0)},
        {"300 ms is no flick", Size(4000, 2400), 1.0f, Vec2(100, 0), 300, Vec2(100, 0)},
        {"5 points is no flick", Size(4000, 2400), 1.0f, Vec2(5, 0), 50, Vec2(5, 0)},
    };
    for (const Case& c : cases) {
        HuxMapLayer* map = makeMap(c.content);
        if (c.zoom > 0) map->setCurZoom(c.zoom, false);
        const Vec2 start = at(map);
        swipe(map, kCentre, c.by, c.ms, 5);
        stepFrames(1);
        step(0.3f);
        const Vec2 moved = at(map) - start;
        EXPECT_NEAR(moved.x, c.moved.x, 1e-2f) << c.name;
        EXPECT_NEAR(moved.y, c.moved.y, 1e-2f) << c.name;
        map->removeFromParent();
        stepFrames(1);
    }
}

TEST_F(HuxMapLayerTest, AFlickTowardsAnEdgeEndsAtTheMargin) {
    HuxMapLayer* map = makeMap(Size(2000, 1200));
    // The drag takes the left edge from -136.3 to -36.3. The glide would add 200 and open a gap,
    // so it has to end after 16.3 points, on the margin line.
    swipe(map, kCentre, Vec2(100, 0), 100, 5);
    mark();
    stepTo(0.3f);
    EXPECT_NEAR(box(map).getMinX(), -20.0f, 1e-2f);
    stepFrames(1);
    EXPECT_TRUE(map->getInnerLayer()->isEnabled());
}

// ---------------------------------------------------------------- scrolling

TEST_F(HuxMapLayerTest, AScrollRequestStopsAtTheRestBounds) {
    struct Case {
        const char* name;
        Vec2 offset;
        std::function<float(const Rect&)> edge;
        float expected;
    };
    // Each request is longer than the way to the margin line, which is 116.3 sideways and 86.7 up
    // or down. The last case adds up the left and the top edge, so one number covers both axes.
    const Case cases[] = {
        {"far right", Vec2(1000, 0), [](const Rect& r) { return r.getMinX(); }, -20},
        {"far left", Vec2(-1000, 0), [](const Rect& r) { return r.getMaxX(); }, 1383},
        {"far up", Vec2(0, 1000), [](const Rect& r) { return r.getMinY(); }, -20},
        {"far down", Vec2(0, -1000), [](const Rect& r) { return r.getMaxY(); }, 788},
        {"both axes", Vec2(1000, -1000), [](const Rect& r) { return r.getMinX() + r.getMaxY(); }, -20 + 788},
    };
    for (const Case& c : cases) {
        HuxMapLayer* map = makeMap(Size(2000, 1200));
        map->scrollWithOffset(c.offset, 0.5f);
        mark();
        stepTo(0.5f);
        EXPECT_NEAR(c.edge(box(map)), c.expected, 1e-2f) << c.name;
        map->removeFromParent();
        stepFrames(1);
    }

    HuxMapLayer* map = makeMap(Size(2000, 1200));
    const Vec2 start = at(map);
    // A duration of 0 is allowed, and the whole offset has to be in place within two frames.
    map->scrollWithOffset(Vec2(30, -10), 0.0f);
    stepFrames(2);
    EXPECT_NEAR((at(map) - start).x, 30.0f, 1e-3f) << "inside the bounds: the whole offset";
    EXPECT_NEAR((at(map) - start).y, -10.0f, 1e-3f);
}

// While the map moves on its own its inner tree takes no touch; afterwards every node
// has the state it had, and a lock put on from above is not lifted.
TEST_F(HuxMapLayerTest, AMoveGivesBackTheStatesItFound) {
    struct Case {
        const char* name;
        // before runs ahead of the scroll and during while it is under way. The two flags are the
        // enabled states expected once it is over.
        std::function<void(HuxMapLayer*, KivLayer* scene, KivLayer* room)> before, during;
        bool innerAfter, roomAfter;
    };
    // setEnabled(false, true) on the scene layer reaches down to the inner layer and the room, so
    // the end of the move must not switch them on again. The second scroll starts while the inner
    // layer is already off for the first; taking that as the state to give back would leave the
    // map without touches.
    const Case cases[] = {
        {"nothing locked", [](HuxMapLayer*, KivLayer*, KivLayer*) {}, [](HuxMapLayer*, KivLayer*, KivLayer*) {}, true,
         true},
        {"a room the scene disabled", [](HuxMapLayer*, KivLayer*, KivLayer* r) { r->setEnabled(false, false); },
         [](HuxMapLayer*, KivLayer*, KivLayer*) {}, true, false},
        {"the scene locked before the scroll", [](HuxMapLayer*, KivLayer* s, KivLayer*) { s->setEnabled(false, true); },
         [](HuxMapLayer*, KivLayer*, KivLayer*) {}, false, false},
        {"the scene locked during the scroll", [](HuxMapLayer*, KivLayer*, KivLayer*) {},
         [](HuxMapLayer*, KivLayer* s, KivLayer*) { s->setEnabled(false, true); }, false, false},
        {"a second scroll replacing the first", [](HuxMapLayer*, KivLayer*, KivLayer*) {},
         [](HuxMapLayer* m, KivLayer*, KivLayer*) { m->scrollWithOffset(Vec2(-40, 0), 0.3f); }, true, true},
    };
    for (const Case& c : cases) {
        KivLayer* sceneLayer = KivLayer::create();
        scene()->addChild(sceneLayer);
        // The map hangs under a layer of its own, so a case can lock it from above.
        HuxMapLayer* map = makeMap(Size(2000, 1200), kWindow, sceneLayer);
        roomClicks = 0;
        c.before(map, sceneLayer, room);
        map->scrollWithOffset(Vec2(60, 0), 0.3f);
        stepFrames(1);
        EXPECT_FALSE(map->getInnerLayer()->isEnabled()) << c.name;
        tap(room->convertToWorldSpace(Vec2(50, 50)));
        EXPECT_EQ(roomClicks, 0) << c.name << ": the room takes no tap while the map moves";
        step(0.1f);
        c.during(map, sceneLayer, room);
        // 0.6 s in all outlasts the first scroll of 0.3 s as well as a second one of 0.3 s begun
        // at 0.1 s.
        step(0.5f);
        EXPECT_EQ(map->getInnerLayer()->isEnabled(), c.innerAfter) << c.name;
        EXPECT_EQ(room->isEnabled(), c.roomAfter) << c.name;
        sceneLayer->removeFromParent();
        stepFrames(1);
    }
}

}  // namespace
