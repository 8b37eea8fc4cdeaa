/*
 * Plays whole strokes on a colouring layer and reads back the pixels of its parts. Picture files
 * written beforehand become the template, mask and fill sprites, and a stroke is a touch that
 * begins, moves and ends with a frame drawn after each step. Pen and mode belong to the layer and
 * act on whichever parts the next stroke names, so tests set them before the stroke. A part may
 * have a store render holding its saved colouring, or be direct and keep it in its own render;
 * several tests cover both kinds. The common 100 x 100 template at (50, 50) makes layer, world and
 * part pixel coordinates agree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GraphicsTestSupport.h"
#include "HuxLayerTestSupport.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Sprite.h"
#include "framework/graphics/HuxDrawLayer.h"
#include "framework/graphics/HuxEraserLayer.h"
#include "framework/graphics/HuxPen.h"
#include "framework/graphics/KivCanvas.h"
#include "framework/graphics/KivPen.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/graphics/KivSkeletonDataCache.h"

using engine::Color3B;
using engine::Color4B;
using engine::RenderTexture;
using engine::Size;
using engine::Vec2;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
// Zero alpha marks a pixel without colouring, which is different from one painted black.
const Color4B kClear(0, 0, 0, 0);

// Supplies the pictures and stroke helpers that the tests share. The helpers return values or draw
// through the layer they are given, and keep no state of their own between calls.
class HuxDrawLayerTest : public huxtest::HuxLayerTest {
protected:
    void SetUp() override {
        HuxLayerTest::SetUp();
        // The grey equals neither paint colour, so a check can tell the template showing through
        // from colouring.
        writePicture("template.png", 100, 100, Color4B(200, 200, 200, 255), everywhere);
        // The function picks the pixels that get the colour. This mask covers x 0 to 49, and
        // checks at 45 and 55 lie on either side of its edge.
        writePicture("mask_left.png", 100, 100, Color4B(255, 255, 255, 255), [](int x, int) { return x < 50; });
        writePicture("fill_blue.png", 100, 100, kBlue, everywhere);
        // Blue on the left half only, so that measuring it gives a different total from the full
        // picture above.
        writePicture("fill_left.png", 100, 100, kBlue, [](int x, int) { return x < 50; });
    }
    // A colouring layer over a 100 x 100 template centred at (50, 50): layer
    // space = world space; painting in red.
    HuxDrawLayer* drawLayer() {
        KivSprite* templ = sprite("template.png", Vec2(50, 50));
        HuxDrawLayer* layer = templ ? HuxDrawLayer::create(templ) : nullptr;
        // A function that returns a value cannot use the fatal ASSERT macros, so a failure is
        // recorded here and null is returned. Each test therefore asserts the pointer before using
        // it.
        EXPECT_NE(layer, nullptr);
        if (layer) layer->getCanvas()->getPen()->setPenColor(Color3B(255, 0, 0));
        return layer;
    }
    // A mask or picture sprite centred on the layer (not in the scene).
    KivSprite* picture(const std::string& file) { return sprite(file, Vec2(50, 50), false); }
    // One stroke through `points` on `names`, a frame drawn after each step
    // (the frames composite it).
    void stroke(HuxDrawLayer* layer, const std::vector<std::string>& names, const std::vector<Vec2>& points) {
        // The list must hold at least one point, because front() and back() are used
        // unconditionally. With a single point the touch begins and ends there without a move.
        layer->drawTouchAble(eventAt(points.front()), names, Vec2::ZERO);
        drawFrame();
        for (size_t i = 1; i < points.size(); ++i) {
            layer->drawTouchMove(eventAt(points[i]));
            drawFrame();
        }
        // The end repeats the last point, so lifting the finger adds no further distance to the
        // stroke.
        layer->drawTouchEnd(eventAt(points.back()));
        drawFrame();
    }
    // A horizontal stroke across the layer at height y.
    void line(HuxDrawLayer* layer, const std::vector<std::string>& names, float y) {
        stroke(layer, names, {Vec2(5, y), Vec2(95, y)});
    }
    // A missing part is recorded as a failure as well as returning the clear colour, so a check
    // that expects clear cannot hide it.
    Color4B partAt(HuxDrawLayer* layer, const std::string& name, int x, int y) {
        RenderTexture* render = layer->getCateRender(name);
        EXPECT_NE(render, nullptr) << name;
        return render ? at(render, x, y) : kClear;
    }
    // Counts by type among the children instead of asking the layer for its eraser, so a second
    // one left behind would be noticed.
    static int eraserLayers(HuxDrawLayer* layer) {
        int n = 0;
        for (engine::Node* child : layer->getChildren())
            if (dynamic_cast<HuxEraserLayer*>(child)) ++n;
        return n;
    }
};

TEST_F(HuxDrawLayerTest, TakesTheTemplatesPlaceWithAHiddenCanvas) {
    KivSprite* templ = sprite("template.png", Vec2(300, 200));
    // Set before the layer is created, because the layer takes over the template's scale along
    // with its parent, position and draw order.
    templ->setScale(1.5f);
    HuxDrawLayer* layer = HuxDrawLayer::create(templ);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), scene());
    EXPECT_EQ(layer->getLocalZOrder(), templ->getLocalZOrder());
    EXPECT_EQ(layer->getPosition(), Vec2(300, 200));
    EXPECT_FLOAT_EQ(layer->getScale(), 1.5f);
    EXPECT_EQ(layer->getContentSize(), Size(100, 100));
    EXPECT_EQ(layer->getDrawMode(), HuxDrawLayer::DRAW_MODE_PAINT);
    KivCanvas* canvas = layer->getCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_FALSE(canvas->isVisible());
    EXPECT_FALSE(canvas->isTouchDrawEnabled());
    // The canvas sits at the middle of the layer's own 100 x 100 space, so the scale of 1.5 does
    // not enter into it.
    EXPECT_EQ(canvas->getPosition(), Vec2(50, 50));
    EXPECT_NE(dynamic_cast<HuxPen*>(canvas->getPen()), nullptr);
    ASSERT_NE(layer->getCommonRender(), nullptr);
    EXPECT_FALSE(layer->getCommonRender()->isVisible());
    // The order numbers form a stack: protected colouring at 10, parts at 20, this render at 30
    // and the measuring layer at 1000.
    EXPECT_EQ(layer->getCommonRender()->getLocalZOrder(), 30);
    // The eraser layer and the protect render do not exist on a new layer; they appear once a call
    // needs them, so callers have to expect null.
    EXPECT_EQ(layer->getEraserLayer(), nullptr);
    EXPECT_EQ(layer->getProtectRender(), nullptr);

    EXPECT_EQ(HuxDrawLayer::create(nullptr), nullptr);
    EXPECT_EQ(HuxDrawLayer::create(engine::Sprite::create()), nullptr) << "not a framework node";
}

TEST_F(HuxDrawLayerTest, PensAndModes) {
    // The brush file has to exist before setPen names it.
    writeBrush("pen/bead.png", 3, 3, Color4B(255, 255, 255, 255));
    HuxDrawLayer* layer = drawLayer();
    ASSERT_NE(layer, nullptr);
    layer->addRender("a", nullptr, nullptr, false);
    layer->changeRenderFile("a", "fill_blue.png");
    // Giving a part a fill picture also switches the layer to picture mode. Asserting that here
    // makes the later return to paint mode the work of setPen.
    ASSERT_EQ(layer->getDrawMode(), HuxDrawLayer::DRAW_MODE_PICTURE);
    layer->setPen("pen/bead.png", 1, 30);
    KivPen* pen = layer->getCanvas()->getPen();
    EXPECT_EQ(pen->getPenImageFileName(), "pen/bead.png");
    EXPECT_EQ(pen->getDrawStep(), 30);
    EXPECT_EQ(layer->getDrawMode(), HuxDrawLayer::DRAW_MODE_PAINT);

    layer->changeMode(HuxDrawLayer::DRAW_MODE_ERASE, 3);
    // Read again after the mode change, since the identity check further down has to compare with
    // the pen that erase mode leaves in place.
    pen = layer->getCanvas()->getPen();
    EXPECT_EQ(pen->getPenImageFileName(), "pen/solid_brush.png");
    // Erase mode brings its own brush and step, so the 30 set above is gone; the second argument
    // of changeMode becomes the pen size.
    EXPECT_EQ(pen->getDrawStep(), 1);
    EXPECT_FLOAT_EQ(pen->getPenSize(), 3);
    EXPECT_EQ(layer->getDrawMode(), HuxDrawLayer::DRAW_MODE_ERASE);

    layer->changeMode(HuxDrawLayer::DRAW_MODE_PICTURE, 4);
    EXPECT_EQ(layer->getCanvas()->getPen(), pen) << "only mode 0 changes the brush";
    // The size is applied even when the brush is kept.
    EXPECT_FLOAT_EQ(pen->getPenSize(), 4);
    EXPECT_EQ(layer->getDrawMode(), HuxDrawLayer::DRAW_MODE_PICTURE);
}

TEST_F(HuxDrawLayerTest, PaintStaysInsideTheMaskAndStrokesAddUp) {
    HuxDrawLayer* layer = drawLayer();
    ASSERT_NE(layer, nullptr);
    // The third argument is the mask, and false as the last one gives the part a store render
    // besides its visible one.
    RenderTexture* part = layer->addRender("a", nullptr, picture("mask_left.png"), false);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getLocalZOrder(), 20);
    ASSERT_NE(layer->getCateMask("a"), nullptr);
    // The mask only limits where paint lands. Were it visible, its white would cover the picture.
    EXPECT_FALSE(layer->getCateMask("a")->isVisible());

    // The stroke runs from x = 5 to 95 and so crosses the mask's edge, which makes the missing
    // paint on the right the work of the mask.
    line(layer, {"a"}, 50);
    EXPECT_COLOR_NEAR(partAt(layer, "a", 20, 50), kRed, 3);
    EXPECT_COLOR_NEAR(partAt(layer, "a", 45, 50), kRed, 3);
    EXPECT_COLOR_NEAR(partAt(layer, "a", 55, 50), kClear, 3) << "outside the mask";
    EXPECT_COLOR_NEAR(partAt(layer, "a", 80, 50), kClear, 3);
    EXPECT_COLOR_NEAR(partAt(layer, "a", 20, 70), kClear, 3) << "away from the stroke";
    EXPECT_FALSE(layer->isDrawing());
    // Ink left on the canvas would be laid down again together with the next stroke, possibly on
    // another part.
    EXPECT_TRUE(inkOf(layer->getCanvas()->getRender()).empty()) << "the canvas is cleared after each stroke";

    // A second stroke at another height shows that compositing starts from the saved colouring and
    // not from an empty render.
    line(layer, {"a"}, 20);
    EXPECT_COLOR_NEAR(partAt(layer, "a", 20, 50), kRed, 3) << "the first stroke was kept";
    EXPECT_COLOR_NEAR(partAt(layer, "a", 20, 20), kRed, 3);
    EXPECT_COLOR_NEAR(partAt(layer, "a", 80, 20), kClear, 3);
}

TEST_F(HuxDrawLayerTest, WithoutAMaskTheWholeStrokePaints) {
    HuxDrawLayer* layer = drawLayer();
    ASSERT_NE(layer, nullptr);
    layer->addRender("a", nullptr, nullptr, false);
    line(layer, {"a"}, 50);
    // Points near both ends and in the middle show that nothing is clipped when the mask is null.
    for (int x : {10, 50, 90}) EXPECT_COLOR_NEAR(partAt(layer, "a", x, 50), kRed, 3) << x;
}

TEST_F(HuxDrawLayerTest, DirectPartsKeepTheirColouringInThePartRender) {
    HuxDrawLayer* layer = drawLayer();
    ASSERT_NE(layer, nullptr);
    // True makes the part direct: there is no store render, and its own render has to carry the
    // colouring from stroke to stroke.
    layer->addRender("d", nullptr, nullptr, true);
    EXPECT_EQ(layer->getStoreRender("d"), nullptr);
    line(layer, {"d"}, 50);
    // Needed to prove the accumulation, as a single stroke would look the same if the render were
    // cleared before each one.
    line(layer, {"d"}, 20);
    EXPECT_COLOR_NEAR(partAt(layer, "d", 30, 50), kRed, 3);
    EXPECT_COLOR_NEAR(partAt(layer, "d", 30, 20), kRed, 3);
    EXPECT_COLOR_NEAR(partAt(layer, "d", 30, 80), kClear, 3);
}

TEST_F(HuxDrawLayerTest, EraseModeRemovesColouringFromEveryCurrentPart) {
    HuxDrawLayer* layer = drawLayer();
    ASSERT_NE(layer, nullptr);
    // One stored and one direct part take the same strokes, so both ways of keeping colour are
    // erased in one go.
    layer->addRender("a", nullptr, nullptr, false);
    layer->addRender("b", nullptr, nullptr, true);
    line(layer, {"a", "b"}, 50);
    // Asserted up front, because the check for clear pixels after erasing would also pass on a
    // part that was never painted.
    for (const char* name : {"a", "b"}) ASSERT_TRUE(enginetest::colorNear(partAt(layer, name, 50, 50), kRed, 3));

    layer->changeMode(HuxDrawLayer::DRAW_MODE_ERASE, 1);
    EXPECT_EQ(layer->getDrawMode(), HuxDrawLayer::DRAW_MODE_ERASE);
    EXPECT_EQ(layer->getCanvas()->getPen()->getDrawStep(), 1);
    // The vertical stroke crosses the painted line at x = 50 only, so (50, 50) must clear while
    // (20, 50), 30 pixels away, must stay red.
    stroke(layer, {"a", "b"}, {Vec2(50, 5), Vec2(50, 95)});
    for (const char* name : {"a", "b"}) {
        SCOPED_TRACE(name);
        EXPECT_COLOR_NEAR(partAt(layer, name, 50, 50), kClear, 3);
        EXPECT_COLOR_NEAR(partAt(layer, name, 20, 50), kRed, 3);
    }
    // The removal stays: a later paint stroke elsewhere brings nothing back.
    layer->changeMode(HuxDrawLayer::DRAW_MODE_PAINT, 1);
    // Set again after the pass through erase mode, so the next stroke is red whatever colour the
    // pen was left with.
    layer->getCanvas()->getPen()->setPenColor(Color3B(255, 0, 0));
    // The stored part is composed from its saved state here, so red at (50, 50) would mean the
    // erasing had changed only the visible render.
    line(layer, {"a", "b"}, 20);
    for (const char* name : {"a", "b"}) EXPECT_COLOR_NEAR(partAt(layer, name, 50, 50), kClear, 3) << name;
}

TEST_F(HuxDrawLayerTest, PictureModeRevealsTheFillPictureWhereTheStrokeWent) {
    HuxDrawLayer* layer = drawLayer();
    ASSERT_NE(layer, nullptr);
    layer->addRender("a", nullptr, nullptr, false);
    layer->addRender("b", nullptr, nullptr, false);
    // Must come before changeRenderFile, which turns the whole layer to picture mode; afterwards a
    // stroke on b would no longer paint.
    line(layer, {"b"}, 50);  // red paint on b first
    layer->changeRenderFile("a", "fill_blue.png");
    EXPECT_EQ(layer->getDrawMode(), HuxDrawLayer::DRAW_MODE_PICTURE);
    ASSERT_NE(layer->getFillSprite("a"), nullptr);

    line(layer, {"a"}, 20);
    // The pen is still red, so blue proves that the stroke serves as a stencil for the picture and
    // its own colour is not used.
    EXPECT_COLOR_NEAR(partAt(layer, "a", 50, 20), kBlue, 3);
    EXPECT_COLOR_NEAR(partAt(layer, "a", 50, 60), kClear, 3);
    // A part without a fill picture is left as it was.
    line(layer, {"b"}, 20);
    // The mode is shared by all parts, so b gets neither red paint nor a picture from this stroke,
    // and its earlier line stays.
    EXPECT_COLOR_NEAR(partAt(layer, "b", 50, 20), kClear, 3);
    EXPECT_COLOR_NEAR(partAt(layer, "b", 50, 50), kRed, 3);

    // The same file again keeps the sprite; another file replaces it.
    KivSprite* first = layer->getFillSprite("a");
    layer->changeRenderFile("a", "fill_blue.png");
    EXPECT_EQ(layer->getFillSprite("a"), first);
    layer->changeRenderFile("a", "fill_left.png");
    EXPECT_NE(layer->getFillSprite("a"), nullptr);
    // The file name shows which picture is in place, which a non-null pointer alone would not.
    EXPECT_EQ(layer->getFillSprite("a")->getSpriteFileName(), "fill_left.png");
}

TEST_F(HuxDrawLayerTest, AddingAPartAgainReplacesItsRenders) {
    HuxDrawLayer* layer = drawLayer();
    ASSERT_NE(layer, nullptr);
    RenderTexture* first = layer->addRender("a", nullptr, nullptr, false);
    RenderTexture* firstStore = layer->getStoreRender("a");
    line(layer, {"a"}, 50);
    // Adding under a name in use drops the old renders, so from here on the two earlier pointers
    // serve as addresses to compare and must not be dereferenced.
    RenderTexture* second = layer->addRender("a", nullptr, nullptr, false);
    EXPECT_NE(second, first);
    EXPECT_NE(layer->getStoreRender("a"), firstStore);
    // The new store render is centred on the layer like the one before; off centre, saved
    // colouring would come back shifted.
    EXPECT_EQ(layer->getStoreRender("a")->getPosition(), Vec2(50, 50));
    EXPECT_EQ(layer->getChildren().getIndex(first), -1);
    EXPECT_COLOR_NEAR(partAt(layer, "a", 50, 50), kClear, 3);
    // The old colouring does not come back with the next stroke either.
    line(layer, {"a"}, 20);
    EXPECT_COLOR_NEAR(partAt(layer, "a", 50, 50), kClear, 3);
    // Made again as direct, the part has no store render.
    layer->addRender("a", nullptr, nullptr, true);
    EXPECT_EQ(layer->getStoreRender("a"), nullptr);
}

TEST_F(HuxDrawLayerTest, ChangeRenderAndMaskKeepsOnlyTheColouringInsideTheNewMask) {
    HuxDrawLayer* layer = drawLayer();
    ASSERT_NE(layer, nullptr);
    RenderTexture* old = layer->addRender("a", nullptr, nullptr, false);
    line(layer, {"a"}, 50);
    // The position and size describe the new render, and true as the last argument carries the old
    // colouring over, cut by the new mask. The line from 5 to 95 therefore survives only left of x
    // = 50.
    layer->changeRenderAndMask("a", Vec2(50, 50), Size(100, 100), picture("mask_left.png"), true);
    EXPECT_NE(layer->getCateRender("a"), old);
    // The old render must leave the layer, or its uncut line would still be drawn beside the new
    // one.
    EXPECT_EQ(layer->getChildren().getIndex(old), -1);
    EXPECT_COLOR_NEAR(partAt(layer, "a", 20, 50), kRed, 3);
    EXPECT_COLOR_NEAR(partAt(layer, "a", 80, 50), kClear, 3);
    // The kept colouring is the part's saved state: the next stroke adds to it.
    line(layer, {"a"}, 20);
    EXPECT_COLOR_NEAR(partAt(layer, "a", 20, 50), kRed, 3);
    EXPECT_COLOR_NEAR(partAt(layer, "a", 20, 20), kRed, 3);
    // The new mask also holds for strokes made after the change, not just for the colouring
    // carried over.
    EXPECT_COLOR_NEAR(partAt(layer, "a", 80, 20), kClear, 3);

    // Without keepContent the new render starts empty.
    layer->changeRenderAndMask("a", Vec2(50, 50), Size(100, 100), nullptr, false);
    EXPECT_COLOR_NEAR(partAt(layer, "a", 20, 50), kClear, 3);
    // An unknown part is left alone.
    layer->changeRenderAndMask("nothing", Vec2(50, 50), Size(10, 10), nullptr, true);
    // The call with an unknown name must not create a part as a side effect.
    EXPECT_EQ(layer->getCateRender("nothing"), nullptr);
}

TEST_F(HuxDrawLayerTest, IsDrawFinishMeasuresTheLastFillPictureWithOneLayer) {
    HuxDrawLayer* layer = drawLayer();
    ASSERT_NE(layer, nullptr);
    layer->addRender("a", nullptr, nullptr, false);
    layer->addRender("b", nullptr, nullptr, false);
    // With no picture there is nothing to measure, so the answer is false even for a required
    // share of 0, and no measuring layer is made.
    EXPECT_FALSE(layer->isDrawFinish(Size(10, 10), 0.0f, 0)) << "no fill picture yet";
    EXPECT_EQ(eraserLayers(layer), 0);

    layer->changeRenderFile("a", "fill_blue.png");
    layer->changeRenderFile("b", "fill_left.png");
    // The first call with a fill picture creates the measuring layer. It has to happen before the
    // strokes below, which are counted by that layer.
    EXPECT_FALSE(layer->isDrawFinish(Size(10, 10), 1.0f, 0));
    EXPECT_EQ(eraserLayers(layer), 1) << "only the measuring layer is made";
    HuxEraserLayer* eraser = layer->getEraserLayer();
    ASSERT_NE(eraser, nullptr);
    EXPECT_FALSE(eraser->isVisible());
    EXPECT_EQ(eraser->getLocalZOrder(), 1000);
    EXPECT_EQ(eraser->getPosition(), Vec2(50, 50));
    // The area is measured in cells of 10 x 10: the left half holds 5 columns by 10 rows, so 50,
    // where the full picture of a would give 100.
    EXPECT_EQ(eraser->getTotal(), 50) << "the last picture in name order (b, left half) is measured";

    // Strokes over the left half reach the measuring layer.
    for (int r = 0; r < 10; ++r) stroke(layer, {"b"}, {Vec2(0, 5 + 10.0f * r), Vec2(45, 5 + 10.0f * r)});
    // Ten strokes at y = 5, 15 and so on to 95, each from x = 0 to 45, pass through the centres of
    // all 50 cells, so the full share of 1.0 is reached.
    EXPECT_TRUE(layer->isDrawFinish(Size(10, 10), 1.0f, 0));
    // Asking again must reuse the layer, because a new one would start without the strokes counted
    // so far.
    EXPECT_EQ(layer->getEraserLayer(), eraser);
    EXPECT_EQ(eraserLayers(layer), 1);
}

TEST_F(HuxDrawLayerTest, IsPointInRenderCoversThePartsPictureArea) {
    HuxDrawLayer* layer = drawLayer();
    ASSERT_NE(layer, nullptr);
    // A 40 x 20 part centred at (30, 60) covers x 10 to 50 and y 50 to 70. The points below lie at
    // its centre or one pixel to either side of an edge.
    layer->addCateRender("p", Size(40, 20), Vec2(30, 60), 1.0f, nullptr, true);
    struct Case {
        Vec2 point;
        bool inside;
    } cases[] = {{Vec2(30, 60), true}, {Vec2(11, 51), true}, {Vec2(49, 69), true},
                 {Vec2(51, 60), false}, {Vec2(30, 71), false}, {Vec2(9, 60), false}};
    for (const Case& c : cases)
        EXPECT_EQ(layer->isPointInRender(c.point, "p"), c.inside) << c.point.x << ", " << c.point.y;
    // A name without a part answers false instead of failing.
    EXPECT_FALSE(layer->isPointInRender(Vec2(30, 60), "never added"));
}

TEST_F(HuxDrawLayerTest, DrawFullRenderContentFillsEachPartWithItsPicture) {
    HuxDrawLayer* layer = drawLayer();
    ASSERT_NE(layer, nullptr);
    layer->addRender("a", nullptr, nullptr, false);
    layer->addRender("b", nullptr, nullptr, false);
    layer->drawFullRenderContent({"a", "b"}, {"fill_blue.png"});
    // Names and files are paired by index, so unequal lists have no clear meaning. The unchanged
    // mode shows that the call stopped before touching anything.
    EXPECT_EQ(layer->getDrawMode(), HuxDrawLayer::DRAW_MODE_PAINT) << "lists of different lengths do nothing";
    EXPECT_EQ(layer->getFillSprite("a"), nullptr);

    // Fills the part within the call itself: the pixels are read below without a frame in between,
    // and no stroke is left open.
    layer->drawFullRenderContent({"a"}, {"fill_blue.png"});
    EXPECT_EQ(layer->getDrawMode(), HuxDrawLayer::DRAW_MODE_PICTURE);
    EXPECT_FALSE(layer->isDrawing());
    EXPECT_COLOR_NEAR(partAt(layer, "a", 10, 10), kBlue, 3);
    EXPECT_COLOR_NEAR(partAt(layer, "a", 90, 90), kBlue, 3);
    EXPECT_COLOR_NEAR(partAt(layer, "b", 50, 50), kClear, 3);
    EXPECT_TRUE(inkOf(layer->getCanvas()->getRender()).empty());
    // Saved: a later stroke on the part keeps the whole picture.
    line(layer, {"a"}, 50);
    // (90, 90) is 40 pixels from the stroke, so blue here can only come from the saved content.
    EXPECT_COLOR_NEAR(partAt(layer, "a", 90, 90), kBlue, 3);
}

TEST_F(HuxDrawLayerTest, ProtectRenderMovesTheColouringBelowTheParts) {
    HuxDrawLayer* layer = drawLayer();
    ASSERT_NE(layer, nullptr);
    layer->addRender("a", nullptr, nullptr, true);
    line(layer, {"a"}, 50);
    layer->protectRender("");
    ASSERT_NE(layer->getProtectRender(), nullptr);
    EXPECT_EQ(layer->getProtectRender()->getLocalZOrder(), 10);
    // Both ends of the move are checked: the colour arrives in the protect render, and the part is
    // left empty. Otherwise it would be drawn twice.
    EXPECT_COLOR_NEAR(at(layer->getProtectRender(), 50, 50), kRed, 3);
    EXPECT_COLOR_NEAR(partAt(layer, "a", 50, 50), kClear, 3);
    // Erasing the part later leaves the protected colouring alone.
    layer->changeMode(HuxDrawLayer::DRAW_MODE_ERASE, 1);
    stroke(layer, {"a"}, {Vec2(50, 5), Vec2(50, 95)});
    // The erasing stroke went right through this point, so surviving red shows that strokes act on
    // the named parts alone.
    EXPECT_COLOR_NEAR(at(layer->getProtectRender(), 50, 50), kRed, 3);
}

TEST_F(HuxDrawLayerTest, ReplaceRenderContentDrawsANodeClippedByTheMask) {
    HuxDrawLayer* layer = drawLayer();
    ASSERT_NE(layer, nullptr);
    layer->addRender("a", nullptr, picture("mask_left.png"), false);
    layer->addRender("plain", nullptr, nullptr, false);
    KivSprite* content = picture("fill_blue.png");
    layer->replaceRenderContent("a", content);
    // Read straight after the call, as the content is drawn into the part at once and not with the
    // next frame.
    EXPECT_COLOR_NEAR(partAt(layer, "a", 20, 50), kBlue, 3);
    EXPECT_COLOR_NEAR(partAt(layer, "a", 80, 50), kClear, 3);
    // The mask's own blend function is back afterwards.
    auto* mask = dynamic_cast<KivSprite*>(layer->getCateMask("a"));
    ASSERT_NE(mask, nullptr);
    // The mask sprite is reused for every later stroke on the part. A blend function left over
    // from the clipping would change how those are cut.
    EXPECT_EQ(mask->getBlendFunc(), engine::BlendFunc::ALPHA_PREMULTIPLIED);
    // A part without a mask sprite is left unchanged.
    layer->replaceRenderContent("plain", content);
    EXPECT_COLOR_NEAR(partAt(layer, "plain", 20, 50), kClear, 3);
}

TEST_F(HuxDrawLayerTest, SkeletonSlotShowsThePartsColouring) {
    HuxDrawLayer* layer = drawLayer();
    ASSERT_NE(layer, nullptr);
    // The fixture's atlas and page with a skeleton whose root sits at its origin.
    graphicstest::copyFixture("kivhero.png", writablePath());
    // The atlas is stored under the base name that is later passed without an extension, while the
    // page keeps its own file name.
    graphicstest::writeFile(writablePath() + "colourhero.atlas",
                            graphicstest::readFile(graphicstest::fixture("kivhero.atlas")));
    // Both slots hang on the arm bone, 10 to the right of the root, but just the first has an
    // attachment; the second serves the null case further down. With the hero at (50, 30) the bone
    // is at (60, 30).
    graphicstest::writeFile(writablePath() + "colourhero.json", R"({
      "skeleton": { "width": 40, "height": 40 },
      "bones": [ { "name": "root" }, { "name": "arm", "parent": "root", "x": 10 } ],
      "slots": [ { "name": "body", "bone": "arm", "attachment": "body" }, { "name": "empty", "bone": "arm" } ],
      "skins": { "default": { "body": { "body": { "x": 0, "y": 20, "width": 40, "height": 40 } } } },
      "animations": {}
    })");
    KivSkeletonAnimation* hero = KivSkeletonAnimation::createWithFile((writablePath() + "colourhero").c_str());
    ASSERT_NE(hero, nullptr);
    hero->setPosition(Vec2(50, 30));
    scene()->addChild(hero, 10);
    // The body region (40 x 40) sits 20 above its bone, which is at (60, 30).
    RenderTexture* part = layer->addRenderFromSkeleton(hero, "body", nullptr, true);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(layer->getCateRender("body"), part);
    EXPECT_EQ(part->getPixelsWide(), 40);
    EXPECT_EQ(part->getPosition(), Vec2(60, 50));
    // Hidden because the skeleton shows the colouring in its slot; a visible part would draw it a
    // second time.
    EXPECT_FALSE(part->isVisible());
    EXPECT_EQ(layer->addRenderFromSkeleton(hero, "empty", nullptr, true), nullptr) << "a slot without a region";

    line(layer, {"body"}, 60);
    // The part covers x 40 to 80 and y 30 to 70 of the layer, so the stroke's point (60, 60) is
    // (20, 30) in its render.
    EXPECT_COLOR_NEAR(at(part, 20, 30), kRed, 3);
    // Another frame lets the skeleton be drawn with the finished colouring before the screen is
    // read.
    drawFrame();
    EXPECT_COLOR_NEAR(pixel(60, 60), kRed, 3) << "the skeleton shows the colouring upright";
    // This is the mirror image of the point above about the part's centre at y = 50, so a texture
    // shown upside down would put the red here.
    EXPECT_COLOR_NEAR(pixel(60, 40), Color4B(200, 200, 200, 255), 3) << "uncoloured: the template shows through";
    // The cache is a shared instance that outlives the test, so the data of this skeleton is
    // dropped before the next one runs.
    KivSkeletonDataCache::getInstance()->removeAllSkeletonData();
}

}  // namespace
