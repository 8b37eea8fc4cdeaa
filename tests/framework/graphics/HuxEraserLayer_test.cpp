/*
 * Checks the scratch-off layer against a real rendered cover, from its creation to the question
 * whether enough has been scratched away. The tests build a layer over a picture written to disk,
 * clear parts of it by strokes, single stamps or eraseAll, then ask isEraseFinish or read cover
 * pixels. The layer's cell list is the state that links these steps: a check reads the cover and
 * drops cleared cells from the list, while the total taken at creation stays the base of the
 * share.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HuxLayerTestSupport.h"
#include "engine/2d/RenderTexture.h"
#include "engine/base/Clock.h"
#include "framework/graphics/HuxEraserLayer.h"
#include "framework/graphics/KivCanvas.h"
#include "framework/graphics/KivPen.h"

using engine::Color4B;
using engine::Size;
using engine::Vec2;

namespace {

const Color4B kGreen(0, 200, 0, 255);

class HuxEraserLayerTest : public huxtest::HuxLayerTest {
protected:
    // The base set-up has to run first: it empties the static throttle map, which outlives a
    // single test, and writes the brush into the writable folder.
    void SetUp() override {
        HuxLayerTest::SetUp();
        writePicture("cover.png", 100, 100, kGreen, everywhere);
    }
    // A layer over a 100 x 100 cover centred at (50, 50): layer space = world space.
    HuxEraserLayer* coverLayer(const Size& cell, const std::string& file = "cover.png") {
        KivSprite* node = sprite(file, Vec2(50, 50));
        HuxEraserLayer* layer = node ? HuxEraserLayer::create(node, cell) : nullptr;
        // ASSERT_NE cannot be used in a function that returns a value, so a failed creation is
        // only recorded here; a test that must stop has to assert on the result again.
        EXPECT_NE(layer, nullptr);
        return layer;
    }
    // One stroke of the eraser from `from` to `to` (world points).
    void scratch(HuxEraserLayer* layer, const Vec2& from, const Vec2& to) {
        // A single move spans the whole stroke, so the layer has to fill in the points between: a
        // scratch from x 0 to x 100 must also clear x 50.
        layer->eraseTouchBegin(eventAt(from), Vec2::ZERO);
        layer->eraseTouchMove(eventAt(to));
        layer->eraseTouchEnd(eventAt(to));
    }
    // Scratches the cell rows 0 .. rows-1 (10 px each) across the whole width.
    void scratchRows(HuxEraserLayer* layer, int rows) {
        // The brush is 10 px high and row r is centred at 5 + 10r, so r = 2 clears y 20 to 30 and
        // neighbouring bands meet without a gap.
        for (int r = 0; r < rows; ++r) scratch(layer, Vec2(0, 5 + 10.0f * r), Vec2(100, 5 + 10.0f * r));
    }
    Color4B coverAt(HuxEraserLayer* layer, int x, int y) { return at(layer->getCanvas()->getRender(), x, y); }
};

TEST_F(HuxEraserLayerTest, TakesThePlaceOfTheNodeItCovers) {
    KivSprite* node = sprite("cover.png", Vec2(200, 150));
    node->setScale(2.0f);
    node->setAnchorPoint(Vec2(0.25f, 0.5f));
    HuxEraserLayer* layer = HuxEraserLayer::create(node, Size(10, 10));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize(), Size(100, 100));
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.25f, 0.5f));
    EXPECT_FALSE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->getPosition(), Vec2(200, 150));
    EXPECT_FLOAT_EQ(layer->getScale(), 2.0f);
    EXPECT_EQ(layer->getParent(), scene());
    // The helper adds the node at z 5, so the layer lands at 6 and is drawn over it.
    EXPECT_EQ(layer->getLocalZOrder(), node->getLocalZOrder() + 1);
    EXPECT_FALSE(node->isVisible());
    // The node keeps its own placement after being painted into the cover.
    EXPECT_EQ(node->getPosition(), Vec2(200, 150));
    EXPECT_EQ(node->getAnchorPoint(), Vec2(0.25f, 0.5f));
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
    // The cover is the node's picture, centred and unscaled.
    EXPECT_COLOR_NEAR(coverAt(layer, 50, 50), kGreen, 2);
    // A pixel by the top left corner shows that the node's anchor and scale neither shifted nor
    // stretched the painted cover.
    EXPECT_COLOR_NEAR(coverAt(layer, 1, 98), kGreen, 2);
    EXPECT_TRUE(layer->getCanvas()->getPen() != nullptr);
    // With this blend the result is destination x (1 - source alpha): an opaque brush pixel leaves
    // 0 in all four channels, a clear one leaves the cover as it was.
    EXPECT_EQ(layer->getCanvas()->getPen()->getPenBlendMode(),
              (engine::BlendFunc{engine::BlendFunc::ZERO, engine::BlendFunc::ONE_MINUS_SRC_ALPHA}));

    // This node has no parent, so the layer is created but joins no scene.
    KivSprite* loose = sprite("cover.png", Vec2(0, 0), false);
    HuxEraserLayer* unplaced = HuxEraserLayer::create(loose, Size(10, 10));
    ASSERT_NE(unplaced, nullptr);
    EXPECT_EQ(unplaced->getParent(), nullptr);
}

TEST_F(HuxEraserLayerTest, RefusesCellSizesThatAreNotPositive) {
    for (const Size& cell : {Size(0, 10), Size(10, 0), Size(-5, 10), Size(-1, -1)}) {
        SCOPED_TRACE(std::to_string(cell.width) + " x " + std::to_string(cell.height));
        KivSprite* node = sprite("cover.png", Vec2(50, 50));
        // Counted after the node was added, so a refused create must leave the scene exactly as it
        // is now, with the node still showing.
        const size_t children = scene()->getChildrenCount();
        EXPECT_EQ(HuxEraserLayer::create(node, cell), nullptr);
        EXPECT_TRUE(node->isVisible());
        EXPECT_EQ(scene()->getChildrenCount(), children);
    }
    EXPECT_EQ(HuxEraserLayer::create(nullptr, Size(10, 10)), nullptr);
}

TEST_F(HuxEraserLayerTest, GridCountsOnlyCellsOverThePicture) {
    writePicture("left.png", 100, 100, kGreen, [](int x, int) { return x < 50; });
    writePicture("corner.png", 100, 100, kGreen, [](int x, int y) { return x < 50 && y < 50; });
    // Expected totals are columns times rows of the cells that count. For left.png the centres 5
    // to 45 lie on the opaque half, 5 columns by 10 rows = 50; 30 px cells need 4 columns and 4
    // rows to span 100 px, giving 16.
    struct Case {
        const char* name;
        const char* file;
        Size cell;
        int total;
    } cases[] = {
        {"whole cover", "cover.png", Size(10, 10), 100},
        {"left half", "left.png", Size(10, 10), 50},
        {"bottom-left quarter", "corner.png", Size(10, 10), 25},
        {"wide cells", "cover.png", Size(20, 10), 50},
        // Cells of the right column and top row have their centre (105) off the picture: kept.
        {"cells reaching past the edge", "cover.png", Size(30, 30), 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HuxEraserLayer* layer = coverLayer(c.cell, c.file);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getTotal(), c.total);
        EXPECT_EQ(static_cast<int>(layer->getCells().size()), c.total);
    }
}

TEST_F(HuxEraserLayerTest, ScratchedShareDecidesTheAnswer) {
    // The answer is yes when the cells still covered do not exceed total x (1 - ratio). With 100
    // cells, 8 rows leave 20 covered: ratio 0.8 allows 20 and passes, ratio 0.9 allows 10 and
    // fails.
    struct Case {
        int rows;
        float ratio;
        bool finished;
    } cases[] = {
        {0, 0.0f, true},   // allowed = total
        {0, 0.8f, false},
        {7, 0.8f, false},  // 30 cells still covered, 20 allowed
        {8, 0.8f, true},   // exactly 20 left
        {8, 0.9f, false},
        {9, 1.0f, false},
        {10, 1.0f, true},
    };
    // A fresh layer per case keeps scratches from adding up, and interval 0 keeps one case from
    // throttling the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, ratio " + std::to_string(c.ratio));
        HuxEraserLayer* layer = coverLayer(Size(10, 10));
        ASSERT_NE(layer, nullptr);
        scratchRows(layer, c.rows);
        EXPECT_EQ(layer->isEraseFinish(0, c.ratio), c.finished);
    }
}

TEST_F(HuxEraserLayerTest, StrokesClearTheCoverAndScratchedCellsGoForGood) {
    HuxEraserLayer* layer = coverLayer(Size(10, 10));
    ASSERT_NE(layer, nullptr);
    scratchRows(layer, 3);
    EXPECT_EQ(coverAt(layer, 50, 5).a, 0);
    EXPECT_EQ(coverAt(layer, 50, 25).a, 0);
    EXPECT_COLOR_NEAR(coverAt(layer, 50, 35), kGreen, 2);

    // The leading true asks for a pass over the whole list, so all 30 cleared cells are dropped
    // even though the answer could be known sooner.
    EXPECT_TRUE(layer->isEraseFinish(true, 0, 0.3f));  // 70 covered, 70 allowed
    EXPECT_EQ(layer->getCells().size(), 70u);
    EXPECT_EQ(layer->getTotal(), 100);
    // The early exit stops at the first miss beyond the allowance: later cells wait.
    HuxEraserLayer* other = coverLayer(Size(10, 10));
    scratch(other, Vec2(0, 95), Vec2(100, 95));  // the last row of the list
    // Ratio 1 allows no miss and the first cell of the list is still covered, so the scan ends
    // before it reaches the ten cleared cells.
    EXPECT_FALSE(other->isEraseFinish(0, 1.0f));
    EXPECT_EQ(other->getCells().size(), 100u);
    EXPECT_FALSE(other->isEraseFinish(true, 0, 1.0f));
    EXPECT_EQ(other->getCells().size(), 90u);
}

TEST_F(HuxEraserLayerTest, CellsWhoseCentreIsOffThePictureCountNeitherWay) {
    HuxEraserLayer* layer = coverLayer(Size(30, 30));
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->getTotal(), 16);
    // The three 10 px bands do not clear whole 30 px cells, but they run through the nine centres
    // at 15, 45 and 75, which is enough to count them as scratched.
    for (float y : {15.0f, 45.0f, 75.0f}) scratch(layer, Vec2(0, y), Vec2(100, y));
    // Ratio 1 allows no miss: the seven edge cells are not misses.
    EXPECT_TRUE(layer->isEraseFinish(0, 1.0f));
    EXPECT_EQ(layer->getCells().size(), 7u);
}

TEST_F(HuxEraserLayerTest, ChecksWithinTheIntervalAnswerFalse) {
    HuxEraserLayer* layer = coverLayer(Size(10, 10));
    ASSERT_NE(layer, nullptr);
    layer->eraseAll();
    EXPECT_TRUE(layer->isEraseFinish(500, 0.8f));
    EXPECT_FALSE(layer->isEraseFinish(500, 0.8f));
    engine::Clock::advance(500);
    // The interval has to be exceeded, not just reached: 500 is still refused and 501 passes. The
    // refused checks did not restart the wait, or this last one would fail too.
    EXPECT_FALSE(layer->isEraseFinish(500, 0.8f));
    engine::Clock::advance(1);
    EXPECT_TRUE(layer->isEraseFinish(500, 0.8f));
    // A check without an interval is never throttled.
    EXPECT_TRUE(layer->isEraseFinish(0, 0.8f));
}

TEST_F(HuxEraserLayerTest, EraseAllFinishesEveryCheck) {
    HuxEraserLayer* layer = coverLayer(Size(10, 10));
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->isEraseFinish(0, 1.0f));
    layer->eraseAll();
    EXPECT_TRUE(layer->getCells().empty());
    EXPECT_EQ(coverAt(layer, 50, 50).a, 0);
    EXPECT_TRUE(layer->isEraseFinish(0, 1.0f));
    EXPECT_TRUE(layer->isEraseFinish(true, 0, 1.0f));
}

TEST_F(HuxEraserLayerTest, ErasePointSkipsNearbyAndAlreadyClearPoints) {
    HuxEraserLayer* layer = coverLayer(Size(10, 10));
    ASSERT_NE(layer, nullptr);
    // The first stamp is never refused as too close, even near the origin.
    EXPECT_TRUE(layer->erasePoint(Vec2(6, 6)));
    EXPECT_EQ(coverAt(layer, 6, 6).a, 0);
    EXPECT_TRUE(layer->erasePoint(Vec2(50, 50)));
    EXPECT_EQ(coverAt(layer, 50, 50).a, 0);
    EXPECT_COLOR_NEAR(coverAt(layer, 50, 60), kGreen, 2);
    EXPECT_FALSE(layer->erasePoint(Vec2(58, 50)));  // within one cell width of the last stamp
    // A stamp at (58, 50) would have covered x 53 to 63, so green here proves that nothing was
    // drawn.
    EXPECT_COLOR_NEAR(coverAt(layer, 60, 50), kGreen, 2);
    EXPECT_TRUE(layer->erasePoint(Vec2(80, 50)));
    // After a check reads the cleared cover, a stamp there is skipped.
    layer->isEraseFinish(true, 0, 1.0f);
    // The last stamp was at (80, 50), 30 px away, so this refusal comes from the cleared cell and
    // not from the distance rule.
    EXPECT_FALSE(layer->erasePoint(Vec2(50, 50)));
    EXPECT_TRUE(layer->erasePoint(Vec2(20, 80)));
}

}  // namespace
