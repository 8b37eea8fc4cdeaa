/*
 * Drives the drawing canvas by touches or direct calls and compares the exact pixels that end up
 * in its picture. A touch starts a stroke, moves stamp the pen along the way, and the end merges
 * the stroke into the picture unless it is kept apart; callbacks, undo images and smoothing hang
 * on these steps. Strokes add to the same picture, so expected pixels pile up within a test unless
 * it is cleared. Points end in .5 because a 1 px dot centred at 10.5 fills exactly pixel 10.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GraphicsTestSupport.h"
#include "PaintTestSupport.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Sprite.h"
#include "engine/core/Touch.h"
#include "engine/platform/Image.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivCanvas.h"
#include "framework/graphics/KivPen.h"
#include "framework/graphics/KivPenDouble.h"

using engine::Color3B;
using engine::Color4B;
using engine::Image;
using engine::Vec2;
using painttest::PixelSet;

namespace {

const Color4B kWhite(255, 255, 255, 255);
const Color4B kClear(0, 0, 0, 0);

// Fixture whose canvas lies at the scene's origin, so touch points can be read directly as picture
// pixels until a test moves the canvas.
class KivCanvasTest : public painttest::PaintTest {
protected:
    // A 200 x 100 canvas at the scene's origin (canvas space = world space),
    // painting with the 1 px dot, touch drawing on.
    KivCanvas* canvas(bool smooth = false, bool separate = false) {
        KivCanvas* c = KivCanvas::create(200, 100);
        EXPECT_NE(c, nullptr);
        KivPen* pen = KivPen::create("dot.png");
        c->setPen(pen);
        // Mind the order: the canvas takes enabled, separate, smooth, no-move, while this helper
        // takes smooth before separate.
        c->setTouchDrawEnabled(true, separate, smooth, false);
        scene()->addChild(c);
        return c;
    }
    PixelSet ink(KivCanvas* c) { return inkOf(c->getRender()); }
    // A touch at a world point, for feeding the stroke steps by hand.
    engine::Touch* touchAt(const Vec2& p, int id = 3) {
        // The touch is autoreleased, so it is good for feeding the next calls but must not be kept
        // across frames without a retain.
        auto* t = new engine::Touch();
        t->setTouchInfo(id, p, p);
        t->autorelease();
        return t;
    }
    // Needs at least one point, since front() of an empty vector is undefined. One point makes a
    // tap; n points make n - 1 moves, and the touch is lifted where the last move ended.
    void stroke(const std::vector<Vec2>& points, int id = 0) {
        touchBegin(id, points.front());
        for (size_t i = 1; i < points.size(); ++i) touchMove(id, points[i]);
        touchEnd(id, points.back());
    }
};

}  // namespace

TEST_F(KivCanvasTest, CreationSizesThePictureAndItsTargets) {
    KivCanvas* c = canvas();
    EXPECT_EQ(c->getCanvasSize(), engine::Size(200, 100));
    EXPECT_EQ(c->getContentSize(), engine::Size(200, 100));
    ASSERT_NE(c->getRender(), nullptr);
    EXPECT_EQ(c->getRender()->getPixelsWide(), 200);
    EXPECT_EQ(c->getRender()->getLocalZOrder(), 0);
    // The render texture is placed by its centre, hence half of 200 x 100.
    EXPECT_EQ(c->getRender()->getPosition(), Vec2(100, 50));
    EXPECT_EQ(c->getCanvasSprite(), c->getRender()->getSprite());
    EXPECT_EQ(c->getPen()->getLocalZOrder(), 100);
    EXPECT_TRUE(ink(c).empty());
    // A zero or negative side is refused with null rather than giving an empty canvas.
    EXPECT_EQ(KivCanvas::create(0, 50), nullptr);
    EXPECT_EQ(KivCanvas::create(50, -1), nullptr);
}

TEST_F(KivCanvasTest, TapStampsOnceAndDragDrawsALine) {
    KivCanvas* c = canvas();
    int began = 0, after = 0, drawing = 0, ended = 0;
    c->setOnTouchDrawBegan([&](KivCanvas*, engine::Touch*) { ++began; });
    c->setOnTouchDrawBeganAfter([&](KivCanvas*, engine::Touch*) { ++after; });
    c->setOnTouchDrawing([&](KivCanvas*, engine::Touch*) { ++drawing; });
    // The end callback runs before the drawing flag is dropped, so a handler can still see the
    // stroke as active; the flag is false once the touch has been handled.
    c->setOnTouchDrawEnd([&](KivCanvas* who, engine::Touch*) {
        EXPECT_TRUE(who->isTouchDrawing()) << "still drawing during the end callback";
        ++ended;
    });
    stroke({Vec2(50.5f, 40.5f)});
    EXPECT_EQ(ink(c), row(40, {50}));
    EXPECT_EQ((std::vector<int>{began, after, drawing, ended}), (std::vector<int>{1, 1, 0, 1}));
    EXPECT_FALSE(c->isTouchDrawing());

    stroke({Vec2(10.5f, 10.5f), Vec2(30.5f, 10.5f), Vec2(60.5f, 10.5f)});
    PixelSet expected = rowRange(10, 10, 60);
    // The dot from the earlier tap is still in the picture and belongs to the expected set.
    expected.insert({50, 40});
    EXPECT_EQ(ink(c), expected);
    // The count covers both strokes: none from the tap, two from the moves of the drag.
    EXPECT_EQ(drawing, 2);
}

TEST_F(KivCanvasTest, TouchPointOffsetAndFlip) {
    KivCanvas* c = canvas();
    c->setTouchDrawFlipY(true);
    stroke({Vec2(20.5f, 10.5f)});
    EXPECT_EQ(ink(c), row(89, {20})) << "canvas y 10.5 draws at 100 - 10.5";
    c->setTouchDrawFlipY(false);
    c->setTouchDrawOffset(Vec2(5, 3), true);
    c->getRender()->clear(0, 0, 0, 0);
    stroke({Vec2(20.5f, 10.5f)});
    // The offset is added to the touch point: 20.5 + 5 gives column 25 and 10.5 + 3 gives row 13.
    EXPECT_EQ(ink(c), row(13, {25}));
    // World-space offset on a moved canvas.
    c->setPosition(Vec2(100, 200));
    c->setTouchDrawOffset(Vec2(-1, 1), false);
    c->getRender()->clear(0, 0, 0, 0);
    stroke({Vec2(150.5f, 220.5f)});
    // World point plus offset, then into canvas space: 150.5 - 1 - 100 = 49.5 and 220.5 + 1 - 200
    // = 21.5.
    EXPECT_EQ(ink(c), row(21, {49}));
}

TEST_F(KivCanvasTest, WhichTouchesStartAStroke) {
    KivCanvas* c = canvas();
    int began = 0;
    c->setOnTouchDrawBegan([&](KivCanvas*, engine::Touch*) { ++began; });
    struct Case {
        const char* name;
        std::function<void()> setup;
        Vec2 point;
        int expectedBegan;
    };
    // The cases share one canvas and run in order, each setup building on those before it. "inside
    // a custom rectangle" relies on the rectangle set one case earlier, so reordering or removing
    // a case changes the others.
    const std::vector<Case> cases = {
        {"inside", [] {}, Vec2(10, 10), 1},
        {"outside the canvas", [] {}, Vec2(250, 10), 0},
        {"outside, allowed", [&] { c->setTouchDrawOutside(true); }, Vec2(250, 10), 1},
        {"outside a custom rectangle",
         [&] {
             // Undoes the previous case; with outside drawing still allowed the rectangle would
             // not refuse the point.
             c->setTouchDrawOutside(false);
             c->setCustomizeTouchRect(engine::Rect(0, 0, 50, 50));
         },
         Vec2(60, 10), 0},
        {"inside a custom rectangle", [] {}, Vec2(40, 10), 1},
        {"disabled", [&] { c->setEnabled(false); }, Vec2(40, 10), 0},
        {"touch drawing off",
         [&] {
             c->setEnabled(true);
             c->setTouchDrawEnabled(false, false, false, false);
         },
         Vec2(40, 10), 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        began = 0;
        k.setup();
        stroke({k.point});
        EXPECT_EQ(began, k.expectedBegan);
        EXPECT_FALSE(c->isTouchDrawing());
    }
    // A second finger during a stroke is refused.
    c->setTouchDrawEnabled(true, false, false, false);
    // The custom rectangle from the cases is still in force, so both fingers are put inside its 50
    // x 50 area; only the running stroke can be the reason for refusing the second.
    began = 0;
    touchBegin(0, Vec2(10, 10));
    touchBegin(1, Vec2(20, 10));
    EXPECT_EQ(began, 1);
    // Lifting the refused finger must not end the stroke that belongs to the first one.
    touchEnd(1, Vec2(20, 10));
    EXPECT_TRUE(c->isTouchDrawing());
    touchEnd(0, Vec2(10, 10));
    EXPECT_FALSE(c->isTouchDrawing());
}

TEST_F(KivCanvasTest, CancelledTouchEndsItsStroke) {
    KivCanvas* c = canvas();
    int ended = 0;
    c->setOnTouchDrawEnd([&](KivCanvas*, engine::Touch*) { ++ended; });
    touchBegin(0, Vec2(10.5f, 10.5f));
    touchCancel(0, Vec2(10.5f, 10.5f));
    EXPECT_FALSE(c->isTouchDrawing());
    // A cancel reports through the same callback as a normal end, so handlers need no separate
    // path.
    EXPECT_EQ(ended, 1);
    stroke({Vec2(30.5f, 10.5f)});
    EXPECT_EQ(ink(c), row(10, {10, 30})) << "the next stroke is accepted";
}

// With the fourth flag set, moves add no ink: the first point is stamped at touch begin and the
// drag to x 40 leaves nothing.
TEST_F(KivCanvasTest, NoMoveDrawingStampsOnlyTheFirstPoint) {
    KivCanvas* c = canvas();
    c->setTouchDrawEnabled(true, false, false, true);
    stroke({Vec2(10.5f, 10.5f), Vec2(40.5f, 10.5f)});
    EXPECT_EQ(ink(c), row(10, {10}));
}

TEST_F(KivCanvasTest, KeyPointsOfAStroke) {
    // Builds the heap list of heap points that the canvas function takes; the test stays its owner
    // and hands it to releaseCcpArray after the call.
    auto list = [](std::vector<Vec2> v) {
        auto* l = new std::vector<Vec2*>();
        for (const Vec2& p : v) l->push_back(new Vec2(p));
        return l;
    };
    std::vector<Vec2> lShape;
    for (int x = 0; x <= 50; x += 5) lShape.push_back(Vec2(static_cast<float>(x), 0));
    // Starts at 5 because the first loop already added the corner (50, 0); a doubled point would
    // give a segment of length zero.
    for (int y = 5; y <= 50; y += 5) lShape.push_back(Vec2(50, static_cast<float>(y)));
    std::vector<Vec2> straight;
    // Steps of 7 stop at 98, not 100, which is why the expected end is taken from straight.back().
    for (int x = 0; x <= 100; x += 7) straight.push_back(Vec2(static_cast<float>(x), 3));
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        std::vector<Vec2> keys;
    };
    const std::vector<Case> cases = {
        {"none", {}, {}},
        {"two points are kept", {{1, 2}, {3, 4}}, {{1, 2}, {3, 4}}},
        {"a straight stroke keeps its ends", straight, {straight.front(), straight.back()}},
        {"an L keeps its corner", lShape, {{0, 0}, {50, 0}, {50, 50}}},
        {"a small wobble within 10 px is no corner", {{0, 0}, {4, 0}, {8, 3}, {9, 0}}, {{0, 0}, {9, 0}}},
    };
    std::vector<Vec2*>* keys = new std::vector<Vec2*>();
    // A leftover entry that no case expects. It must vanish even for the empty stroke, which shows
    // that the output list is emptied before anything is added; the later cases reuse the list on
    // that ground.
    keys->push_back(new Vec2(99, 99));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<Vec2*>* points = list(k.points);
        KivCanvas::computeBezierCurveKeyPoint(points, keys);
        std::vector<Vec2> got;
        // Copied by value, since comparing the lists directly would compare pointers.
        for (Vec2* p : *keys) got.push_back(*p);
        EXPECT_EQ(got, k.keys);
        KivUtils::releaseCcpArray(points);
    }
    KivUtils::releaseCcpArray(keys);
}

// A smooth stroke is collected as points and shown on a separate target. At touch end the points
// are reduced to key points and a curve through these goes into the picture.
TEST_F(KivCanvasTest, SmoothStrokeDropsShortMovesAndRedrawsThroughKeyPoints) {
    KivCanvas* c = canvas(true);
    touchBegin(0, Vec2(10.5f, 10.5f));
    touchMove(0, Vec2(13.5f, 10.5f));  // under 5 px: ignored
    EXPECT_TRUE(ink(c).empty()) << "the stroke in progress is apart from the picture";
    EXPECT_EQ(c->getTouchDrawPoints()->size(), 1u);
    for (int x = 20; x <= 80; x += 10) touchMove(0, Vec2(x + 0.5f, 10.5f));
    for (int y = 20; y <= 80; y += 10) touchMove(0, Vec2(80.5f, y + 0.5f));
    // One starting point, seven to the right and seven upward, each 10 px or a little less from
    // the last; the 3 px move is not among them.
    EXPECT_EQ(c->getTouchDrawPoints()->size(), 15u);
    touchEnd(0, Vec2(80.5f, 80.5f));

    std::vector<Vec2> keys;
    for (Vec2* p : *c->getTouchDrawSmoothPoints()) keys.push_back(*p);
    // The 15 collected points shrink to the two ends and the corner.
    EXPECT_EQ(keys, (std::vector<Vec2>{{10.5f, 10.5f}, {80.5f, 10.5f}, {80.5f, 80.5f}}));
    PixelSet picture = ink(c);
    EXPECT_TRUE(picture.count({10, 10}));
    int belowRow = 0;
    // Pixels are (x, y) pairs, so this counts those under row 10, where only a curve swinging past
    // the corner can reach.
    for (const auto& px : picture) belowRow += px.second < 10;
    EXPECT_GT(belowRow, 0) << "the redraw rounds the corner (the raw stroke never goes below row 10)";
}

TEST_F(KivCanvasTest, SeparateStrokeStaysApart) {
    KivCanvas* c = canvas(false, true);
    stroke({Vec2(10.5f, 10.5f), Vec2(20.5f, 10.5f)});
    EXPECT_TRUE(ink(c).empty());
    // The stroke render is the canvas's child at z 10.
    engine::RenderTexture* strokeRender = nullptr;
    // The stroke target is picked out by its z order; the cast gives null for a child of another
    // type, which the assertion below then catches.
    for (engine::Node* child : c->getChildren())
        if (child->getLocalZOrder() == 10) strokeRender = dynamic_cast<engine::RenderTexture*>(child);
    ASSERT_NE(strokeRender, nullptr);
    // Hidden once the stroke has ended, yet its pixels stay readable.
    EXPECT_FALSE(strokeRender->isVisible());
    EXPECT_EQ(inkOf(strokeRender), rowRange(10, 10, 20));
}

// The first picture is the outer pen and the last the inner one. With step 4 both stamp at x 20,
// 24 and so on to 40; bars are 9 px wide and overlap, while dots show at every fourth pixel only.
TEST_F(KivCanvasTest, DoublePenComposesBothPens) {
    KivCanvas* c = canvas();
    KivPenDouble* d = KivPenDouble::create("bar.png", 255, "dot.png");
    ASSERT_NE(d, nullptr);
    d->getInnerPen()->setPenColor(Color3B(255, 0, 0));
    d->setDrawStep(4);
    c->setPen(d);
    stroke({Vec2(20.5f, 50.5f), Vec2(40.5f, 50.5f)});
    // The inner pen's red dots lie over the outer pen's white bars.
    EXPECT_EQ(at(c->getRender(), 24, 50), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(c->getRender(), 25, 50), kWhite);
    EXPECT_EQ(at(c->getRender(), 44, 50), kWhite) << "a bar reaches 4 px past the last stamp";
    // The bar is 1 px high, so the row above stays clear.
    EXPECT_EQ(at(c->getRender(), 24, 51), kClear);
    EXPECT_EQ(d->getInnerPen()->getParent(), d);
    for (engine::Node* child : c->getChildren()) {
        // Z order 0 is the picture itself; the render textures above it are working targets that
        // must not show after the stroke.
        if (dynamic_cast<engine::RenderTexture*>(child) && child->getLocalZOrder() > 0) {
            EXPECT_FALSE(child->isVisible()) << child->getLocalZOrder();
        }
    }
}

// Before a stroke paints, the current picture is pushed as an undo image. The event values seen
// here are 1 for a push, 3 for a push that leaves the stack at its limit by dropping the oldest, 2
// for an undo and 0 for a clear.
TEST_F(KivCanvasTest, UndoRestoresThePictureBeforeEachStroke) {
    KivCanvas* c = canvas();
    std::vector<int> events;
    c->setOnUndoChanged([&](KivCanvas*, CanvasUndoType t) { events.push_back(t); });
    c->setEnableUndo(true, 2);
    EXPECT_TRUE(c->isEnableUndo());
    EXPECT_FALSE(c->isUndoAble());
    stroke({Vec2(10.5f, 10.5f)});
    stroke({Vec2(20.5f, 10.5f)});
    stroke({Vec2(30.5f, 10.5f)});
    EXPECT_EQ(events, (std::vector<int>{1, 1, 3}));
    EXPECT_EQ(c->getUndoSize(), 2u);
    // At the limit of 2 the third stroke first drops one image, leaving 1, then pushes to 2. The
    // size 2 is therefore logged twice, by the second and third strokes.
    EXPECT_EQ(graphicstest::kivLogLinesWith("pushUndo: pop first: 1"), 1);
    EXPECT_EQ(graphicstest::kivLogLinesWith("pushUndo: push undo: 2"), 2);

    EXPECT_TRUE(c->undo());
    // The stack holds the pictures before strokes three and two; the one before stroke one, the
    // empty picture, was dropped.
    EXPECT_EQ(ink(c), row(10, {10, 20}));
    EXPECT_TRUE(c->undo());
    EXPECT_EQ(ink(c), row(10, {10}));
    EXPECT_FALSE(c->undo()) << "the oldest was dropped";
    // The refused third undo sends no event.
    EXPECT_EQ(events, (std::vector<int>{1, 1, 3, 2, 2}));

    // The restored picture can be painted on again.
    stroke({Vec2(40.5f, 10.5f)});
    EXPECT_EQ(ink(c), row(10, {10, 40}));
    c->clearUndo(true);
    EXPECT_EQ(events.back(), 0);
    EXPECT_FALSE(c->isUndoAble());
    c->setEnableUndo(false, 0);
    EXPECT_FALSE(c->isEnableUndo());
    EXPECT_EQ(c->getUndoSize(), 0u);
    EXPECT_FALSE(c->undo());
}

// A limit below 1 is treated as 1: the first stroke pushes, the second replaces that image, and a
// single undo takes back the last stroke.
TEST_F(KivCanvasTest, UndoLimitOfZeroOrLessKeepsOneImage) {
    for (int64_t limit : {0, -3}) {
        SCOPED_TRACE(limit);
        KivCanvas* c = canvas();
        std::vector<int> events;
        c->setOnUndoChanged([&](KivCanvas*, CanvasUndoType t) { events.push_back(t); });
        c->setEnableUndo(true, limit);
        stroke({Vec2(10.5f, 10.5f)});
        stroke({Vec2(20.5f, 10.5f)});
        EXPECT_EQ(events, (std::vector<int>{1, 3}));
        EXPECT_EQ(c->getUndoSize(), 1u);
        EXPECT_TRUE(c->undo());
        EXPECT_EQ(ink(c), row(10, {10}));
        // The next round puts a new canvas at the same place, so the old one leaves the scene to
        // keep out of its touches.
        c->removeFromParent();
    }
}

TEST_F(KivCanvasTest, AdoptedUndoStackIsOwnedAndBoundedByTheLimit) {
    KivCanvas* c = canvas();
    auto* stack = new std::vector<Image*>();
    // The images and the vector are handed over with setEnableUndo, so the test neither releases
    // nor deletes them.
    for (int i = 0; i < 3; ++i) stack->push_back(c->getRender()->newImage(false));
    c->setEnableUndo(true, 2, stack);
    // Adoption does not trim: three images stay although the limit is 2. The next stroke drops two
    // and pushes one.
    EXPECT_EQ(c->getUndoSize(), 3u);
    stroke({Vec2(10.5f, 10.5f)});
    EXPECT_EQ(c->getUndoSize(), 2u);
}

TEST_F(KivCanvasTest, SizeChangeKeepsThePictureCentredAndDropsUndoImages) {
    KivCanvas* c = canvas();
    std::vector<int> events;
    c->setOnUndoChanged([&](KivCanvas*, CanvasUndoType t) { events.push_back(t); });
    c->setEnableUndo(true, 5);
    stroke({Vec2(10.5f, 80.5f)});
    ASSERT_EQ(c->getUndoSize(), 1u);
    c->setCanvasSize(300, 150);
    EXPECT_EQ(c->getCanvasSize(), engine::Size(300, 150));
    EXPECT_EQ(c->getRender()->getPixelsWide(), 300);
    // Centred: moved by (50, 25); upright: still near the top.
    EXPECT_EQ(ink(c), row(105, {60}));
    // Stored images have the old size and could not be put back, so the change empties the stack
    // and reports 0.
    EXPECT_EQ(c->getUndoSize(), 0u);
    EXPECT_FALSE(c->undo());
    EXPECT_EQ(events, (std::vector<int>{1, 0}));
    // The touch rectangle follows the size.
    stroke({Vec2(250.5f, 140.5f)});
    EXPECT_TRUE(ink(c).count({250, 140}));
    EXPECT_TRUE(c->undo()) << "undo works again at the new size";
    EXPECT_EQ(ink(c), row(105, {60}));

    // Smaller: cropped around the centre.
    stroke({Vec2(150.5f, 75.5f)});
    c->setCanvasSize(100, 50);
    // Going from 300 x 150 to 100 x 50 cuts 100 px and 50 px from the near sides: (150, 75)
    // becomes (50, 25), while the older dot at (60, 105) falls outside.
    EXPECT_EQ(ink(c), row(25, {50}));
}

TEST_F(KivCanvasTest, ReadingThePicture) {
    KivCanvas* c = canvas();
    stroke({Vec2(10.5f, 90.5f)});
    Image* upright = c->getCanvasImageNew();
    ASSERT_NE(upright, nullptr);
    // Picture row 90 counted from the bottom is 99 - 90 = 9 from the top.
    EXPECT_EQ(enginetest::imagePixel(upright, 10, 9), kWhite) << "rows from the top";
    // The caller owns the returned image and has to release it.
    upright->release();
    Image raw;
    // The target image is sized like the canvas beforehand, because the read fills an image
    // supplied by the caller.
    raw.initWithColor(200, 100, 0, 0, 0, 0);
    ASSERT_TRUE(c->readCanvasImage(&raw));
    EXPECT_EQ(enginetest::imagePixel(&raw, 10, 90), kWhite) << "bottom row first";
}

TEST_F(KivCanvasTest, ClearAndRandomClear) {
    KivCanvas* c = canvas();
    stroke({Vec2(10.5f, 10.5f)});
    c->clear(0, 1, 0, 1);
    EXPECT_EQ(at(c->getRender(), 10, 10), Color4B(0, 255, 0, 255));
    EXPECT_EQ(at(c->getRender(), 150, 80), Color4B(0, 255, 0, 255));
    c->setRandomCanvasColorArray({Color3B(255, 0, 0), Color3B(0, 0, 255)});
    // The choice is random, so each round accepts either colour instead of expecting a sequence.
    for (int i = 0; i < 6; ++i) {
        c->clearWithRandomColor();
        const Color4B p = at(c->getRender(), 99, 49);
        EXPECT_TRUE(p == Color4B(255, 0, 0, 255) || p == Color4B(0, 0, 255, 255));
    }
    c->setRandomCanvasColorArray({});
    c->clearWithRandomColor();
    // With no colours to choose from the result is left open, except that it must be opaque.
    EXPECT_EQ(at(c->getRender(), 99, 49).a, 255);

    // The mode is a static switch on the class, so a canvas created before the change has to
    // follow it as well.
    KivCanvas::setUseRenderQueueMode(false);
    c->clear(1, 0, 0, 1);
    EXPECT_EQ(at(c->getRender(), 5, 5), Color4B(255, 0, 0, 255));
}

TEST_F(KivCanvasTest, ImmediateModeStrokes) {
    // Set before the canvas is created, so creation and strokes both run without the render queue.
    KivCanvas::setUseRenderQueueMode(false);
    KivCanvas* c = KivCanvas::create(200, 100);
    ASSERT_NE(c, nullptr);
    c->setPen(KivPen::create("dot.png"));
    c->getPen()->setDrawStep(3);
    c->setTouchDrawEnabled(true, false, false, false);
    scene()->addChild(c);
    stroke({Vec2(10.5f, 10.5f), Vec2(19.5f, 10.5f)});
    // Step 3 over a drag of 9 px gives stamps at 10, 13, 16 and 19 with gaps between them.
    EXPECT_EQ(ink(c), row(10, {10, 13, 16, 19}));

    c->setTouchDrawEnabled(true, false, true, false);
    stroke({Vec2(10.5f, 30.5f), Vec2(40.5f, 30.5f)});
    // Each count is 0 or 1, so a sum of 2 means both ends of the stroke reached the picture.
    EXPECT_EQ(ink(c).count({40, 30}) + ink(c).count({10, 30}), 2u) << "smooth stroke merged";
}

TEST_F(KivCanvasTest, EraserStrokeClearsThePicture) {
    KivCanvas* c = canvas();
    c->clear(0, 0, 1, 1);
    c->getPen()->setPenEraserMode(true);
    stroke({Vec2(10.5f, 10.5f), Vec2(12.5f, 10.5f)});
    // Erasing takes the alpha to 0 as well, not just the colour, so what remains is clear and not
    // black.
    EXPECT_EQ(at(c->getRender(), 11, 10), kClear);
    EXPECT_EQ(at(c->getRender(), 14, 10), Color4B(0, 0, 255, 255));
}

TEST_F(KivCanvasTest, DrawSpriteAndVisitIntoThePicture) {
    KivCanvas* c = canvas();
    engine::Sprite* s = engine::Sprite::create("bar.png");
    ASSERT_NE(s, nullptr);
    c->drawSprite(s, Vec2(50.5f, 20.5f));
    // The 9 px bar is centred on the given point: 50 - 4 to 50 + 4.
    EXPECT_EQ(ink(c), rowRange(20, 46, 54));
    s->setPosition(Vec2(50.5f, 30.5f));
    c->beginRenderVisit();
    s->visit();
    c->endRenderVisit(true);
    // Runs the renderer so that commands queued by the visit reach the picture before it is read.
    renderer()->render();
    EXPECT_TRUE(ink(c).count({50, 30}));
}

// The step methods do not look at the touch drawing flag, so other code can feed a canvas that
// takes no touches itself. This canvas is in no scene but sits at the origin, so world points
// still match its pixels.
TEST_F(KivCanvasTest, StrokeStepsFedByACaller) {
    KivCanvas* c = KivCanvas::create(100, 100);
    c->setPen(KivPen::create("dot.png"));
    // Touch drawing off: the caller drives the canvas.
    c->doTouchBegan(touchAt(Vec2(10.5f, 10.5f)));
    EXPECT_TRUE(c->isTouchDrawing());
    c->doTouchMoved(touchAt(Vec2(14.5f, 10.5f)));
    c->doTouchEnded(touchAt(Vec2(14.5f, 10.5f)));
    EXPECT_FALSE(c->isTouchDrawing());
    EXPECT_EQ(ink(c), rowRange(10, 10, 14));

    // Without a pen nothing happens.
    KivCanvas* bare = KivCanvas::create(100, 100);
    bare->doTouchBegan(touchAt(Vec2(10.5f, 10.5f)));
    // No pen means the stroke is never started, so there is nothing for a later move or end to
    // finish.
    EXPECT_FALSE(bare->isTouchDrawing());
    EXPECT_TRUE(ink(bare).empty());
}

TEST_F(KivCanvasTest, CopiesTakeThePictureAndAPenClone) {
    KivCanvas* c = canvas();
    c->getPen()->setDrawStep(4);
    c->getPen()->setPenColor(Color3B(0, 255, 0));
    c->setTouchDrawFlipY(true);
    c->setEnableUndo(true, 3);
    stroke({Vec2(10.5f, 10.5f)});
    int ended = 0;
    // Set after the first stroke, so the count starts at zero and can only come from the copy's
    // stroke below.
    c->setOnTouchDrawEnd([&](KivCanvas*, engine::Touch*) { ++ended; });

    KivCanvas* other = KivCanvas::create(200, 100);
    c->cloneTo(other);
    // Flipping put the dot at 100 - 10.5 = 89.5, row 89; the copy must show it there and not
    // turned over again.
    EXPECT_EQ(inkOf(other->getRender()), row(89, {10})) << "same place, upright";
    ASSERT_NE(other->getPen(), nullptr);
    EXPECT_NE(other->getPen(), c->getPen());
    EXPECT_EQ(other->getPen()->getDrawStep(), 4);

    auto* copy = dynamic_cast<KivCanvas*>(c->clone(true, false));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getCanvasSize(), engine::Size(200, 100));
    EXPECT_EQ(inkOf(copy->getRender()), row(89, {10}));
    EXPECT_TRUE(copy->isTouchDrawEnabled());
    EXPECT_TRUE(copy->isTouchDrawFlipY());
    EXPECT_TRUE(copy->isEnableUndo());
    // The copy takes the undo setting but not the stored images, so it starts with an empty stack
    // of its own.
    EXPECT_EQ(copy->getUndoSize(), 0u);
    EXPECT_EQ(copy->getPen()->getPenColor(), Color3B(0, 255, 0));
    // Moved clear of the original, which spans x 0 to 200, so the next stroke reaches the copy
    // alone.
    copy->setPosition(Vec2(300, 0));
    scene()->addChild(copy);
    stroke({Vec2(310.5f, 50.5f)});
    EXPECT_EQ(ended, 1) << "callbacks copied";
    EXPECT_EQ(copy->getUndoSize(), 1u);
    // 310.5 - 300 gives column 10, and the copied flip turns 50.5 into 49.5, row 49.
    EXPECT_EQ(inkOf(copy->getRender()), (PixelSet{{10, 89}, {10, 49}}));
}

TEST_F(KivCanvasTest, UndoSkipsAnImageOfAnotherSize) {
    KivCanvas* c = canvas();
    stroke({Vec2(10.5f, 10.5f)});
    Image* wrong = new Image();
    wrong->initWithColor(50, 50, 255, 0, 0, 255);
    // Undo is turned on after the stroke, so the 50 x 50 image is the only entry.
    c->setEnableUndo(true, 4, new std::vector<Image*>{wrong});
    EXPECT_FALSE(c->undo());
    // The unusable image is taken off the stack all the same, so it cannot block later undos.
    EXPECT_EQ(c->getUndoSize(), 0u);
    EXPECT_EQ(ink(c), row(10, {10})) << "the picture is left alone";
}

TEST_F(KivCanvasTest, DoublePenTargetsFollowTheCanvasSize) {
    KivCanvas* c = canvas();
    KivPenDouble* d = KivPenDouble::create("dot.png", 255, "dot.png");
    ASSERT_NE(d, nullptr);
    c->setPen(d);
    // Draws once at the old size, so the pen has already worked on 200 x 100 targets before the
    // canvas grows.
    stroke({Vec2(10.5f, 10.5f)});
    c->setCanvasSize(400, 200);
    stroke({Vec2(300.5f, 150.5f)});
    EXPECT_TRUE(ink(c).count({300, 150})) << "drawn outside the old 200 x 100";
}

TEST_F(KivCanvasTest, MovesAfterAStrokeWasEndedEarlyDrawNothing) {
    KivCanvas* c = canvas();
    touchBegin(0, Vec2(10.5f, 10.5f));
    // Ends the stroke from code while the finger is still down.
    c->endThisTouch(nullptr);
    // Lets two frames pass before the state is checked, so an end carried out on a later frame is
    // covered too.
    stepFrames(2);
    EXPECT_FALSE(c->isTouchDrawing());
    touchMove(0, Vec2(60.5f, 10.5f));
    touchEnd(0, Vec2(60.5f, 10.5f));
    // The finger's remaining move and lift belong to no stroke, so the picture keeps the first dot
    // alone.
    EXPECT_EQ(ink(c), row(10, {10}));
}
