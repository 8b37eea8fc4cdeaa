/*
 * Checks the panel that both bar types share: where it stands, how it slides in and out, when it
 * hides by itself, what its tab does and when its drag tip appears. Most tests build a bar with
 * makeBar, call show or hide, step the clock and compare the panel's x with its saved shown
 * position. The elapsed time matters, because slides, the automatic hide, the tab's throttle and
 * the tip's delay run one after another. The marks of drag tips live in a static map, so they
 * outlast a single bar.
 */
#include "widgets/ScrollBaseLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ItemBarTestSupport.h"
#include "engine/base/Log.h"
#include "framework/nodes/KivScrollLayer.h"
#include "toolkit/HuxTipHelper.h"

namespace {

using engine::Node;
using engine::Vec2;
using itembartest::ItemBarTest;

class ScrollBaseLayerTest : public ItemBarTest {
protected:
    // Type 2 gives the double bar with no category open; any other type gives the single bar on
    // one category, marked as demoed first. The bar comes back still hidden.
    ScrollBaseLayer* makeBar(int type, _eDirection side) {
        if (type == 2) return ScrollDoubleLayer::create(side, scene());
        HuxActionHelper::s_demoMap["quenna_crown"] = HuxActionHelper::DEMOED_MARK;
        return ScrollLayer::create(side, "quenna_crown", scene());
    }
    static float panelX(ScrollBaseLayer* bar) { return bar->uiLayer->getPositionX(); }
    // The saved position is where the panel rests when shown. It does not move with a slide, so
    // comparing panelX with it tells whether the panel is out, and to which side.
    static float shownX(ScrollBaseLayer* bar) { return bar->uiLayer->getSavedPosition().x; }
    static float width(ScrollBaseLayer* bar) { return bar->uiLayer->getContentSize().width; }
};

TEST_F(ScrollBaseLayerTest, EachSideAndTypeStandsAtItsEdgeHiddenAndSlidesAsItsTableSays) {
    struct Case {
        int type;
        _eDirection side;
        const char* panel;
        float partialShare;  // of the panel's width, along x
    };
    // The share is signed by side: with a panel 100 points wide, the left single bar hides 82
    // points to the left and the right one 58 to the right, and the rest stays on screen.
    const std::vector<Case> cases = {
        {1, DirectionLeft, "left_uilayer_1", -0.82f},
        {1, DirectionRight, "right_uilayer_1", 0.58f},
        {2, DirectionLeft, "left_uilayer_2", -0.92f},
        {2, DirectionRight, "right_uilayer_2", 0.75f},
    };
    engine::Director* director = engine::Director::getInstance();
    const float screenLeft = director->getVisibleOrigin().x;
    const float screenRight = screenLeft + director->getVisibleSize().width;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        ScrollBaseLayer* bar = makeBar(c.type, c.side);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getParent(), scene());
        EXPECT_EQ(bar->getLocalZOrder(), ScrollBaseLayer::Z_ORDER);
        EXPECT_EQ(bar->uiLayer->getName(), c.panel);
        EXPECT_EQ(bar->uiLayer->getParent(), bar);
        EXPECT_EQ(bar->categoryView != nullptr, c.type == 2);
        EXPECT_EQ(bar->shrinkTab->getLocalZOrder(), -1);
        const engine::Size bg = bar->itemsBg->getContentSize();
        // The scroll area is inset by 10 points on the left and right and 43 at the bottom; 96 -
        // 43 leaves 53 at the top.
        EXPECT_EQ(bar->scrollRect, engine::Rect(10, 43, bg.width - 20, bg.height - 96));

        // At the edge, hidden beyond it.
        const engine::Rect box = bar->getBoundingBox();
        EXPECT_FLOAT_EQ(c.side == DirectionLeft ? box.getMinX() : box.getMaxX(),
                        c.side == DirectionLeft ? screenLeft : screenRight);
        EXPECT_FLOAT_EQ(shownX(bar), c.side == DirectionLeft ? 0.0f : bar->getContentSize().width);
        // A new bar starts one whole panel width beyond its edge, further out than the partial
        // hide leaves it.
        EXPECT_FLOAT_EQ(panelX(bar), shownX(bar) + (c.side == DirectionLeft ? -width(bar) : width(bar)));

        // Shown, at once and slid.
        EXPECT_FLOAT_EQ(bar->show(false, 0.25f, false), c.type == 1 ? 0.75f : 0.25f);
        // For the same 0.25 passed in, show returned 0.75 for the single bar and 0.25 for the
        // double one. Without a slide the panel is in place at once.
        EXPECT_FLOAT_EQ(panelX(bar), shownX(bar));
        EXPECT_TRUE(bar->uiLayer->isEnabled());
        // With both flags false the hide is immediate and partial, so the tab stays within reach
        // to bring the bar back.
        bar->hide(false, false, 0.0f);
        EXPECT_NEAR(panelX(bar), shownX(bar) + c.partialShare * width(bar), 0.01f);
        EXPECT_FALSE(bar->uiLayer->isEnabled());
        EXPECT_TRUE(bar->shrinkTab->isEnabled()) << "only the tab takes touches while hidden";
        EXPECT_EQ(bar->shrinkTab->getSpriteFileName(), ScrollBaseLayer::TAB_HIDDEN_PICTURE);

        bar->show(true, 0.0f, false);
        EXPECT_FALSE(bar->uiLayer->isEnabled()) << "disabled while it moves";
        EXPECT_EQ(bar->shrinkTab->getSpriteFileName(), ScrollBaseLayer::TAB_SHOWN_PICTURE);
        // The slide is over within 0.65 s; the panel then stands at its saved position and takes
        // touches again.
        stepFor(0.65f);
        EXPECT_FLOAT_EQ(panelX(bar), shownX(bar));
        EXPECT_TRUE(bar->uiLayer->isEnabled());

        // The first flag asks for a slide, the second for a full hide, which goes 1.2 panel widths
        // out instead of the partial share.
        bar->hide(true, true, 0.0f);
        stepFor(0.65f);
        EXPECT_NEAR(panelX(bar), shownX(bar) + (c.side == DirectionLeft ? -1.2f : 1.2f) * width(bar), 0.01f);
        bar->removeFromParent();
    }
}

TEST_F(ScrollBaseLayerTest, ABarThatCannotBeBuiltIsNullAndSaysWhy) {
    EXPECT_EQ(ScrollLayer::create(DirectionLeft, "quenna_crown", nullptr), nullptr);
    EXPECT_TRUE(engine::Log::capturedContains("ScrollBaseLayer::initUI: no parent"));
    // A layout without the item bar's nodes (here: one that is not the bar's at all).
    writeFile(ScrollBaseLayer::LAYOUT_FILE, "{}");
    // The file lookup is cached, so the cache is emptied for the next create to find the layout
    // just written.
    engine::FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_EQ(ScrollDoubleLayer::create(DirectionRight, scene()), nullptr);
    EXPECT_EQ(scene()->getChildrenCount(), 0u) << "no half-built bar is left in the scene";
}

TEST_F(ScrollBaseLayerTest, TheAutomaticHideComesAfterEachShowOnceOrEveryTime) {
    for (bool repeat : {false, true}) {
        SCOPED_TRACE(repeat);
        ScrollBaseLayer* bar = makeBar(2, DirectionLeft);
        ASSERT_NE(bar, nullptr);
        bar->setAutoHide(3.0f, repeat);
        bar->show(true, 0.0f, false);
        // The slide takes 0.6 s and the 3 s count from its end, so the hide is due at 3.6 s: at
        // 3.5 s the panel is still in place, at 4.35 s it is out.
        stepFor(0.6f + 2.9f);
        EXPECT_FLOAT_EQ(panelX(bar), shownX(bar)) << "3 s from the end of the show";
        stepFor(0.2f + 0.65f);
        EXPECT_LT(panelX(bar), shownX(bar));
        // The first automatic hide switches the setting off unless it repeats, so the second show
        // below stays open in the first pass and hides again in the second.
        EXPECT_EQ(bar->autoHideEnabled, repeat);

        bar->show(true, 0.0f, false);
        stepFor(0.6f + 3.0f + 0.8f);
        EXPECT_EQ(panelX(bar) < shownX(bar), repeat) << "a second automatic hide only when repeating";
        bar->removeFromParent();
    }
}

TEST_F(ScrollBaseLayerTest, ATouchOnAnItemRestartsTheAutomaticHideFromItsEnd) {
    ScrollBaseLayer* bar = makeBar(1, DirectionLeft);
    ASSERT_NE(bar, nullptr);
    bar->setAutoHide(3.0f, false);
    bar->show(false, 0.0f, false);
    // Two of the three seconds pass before the touch. The finger then holds for two more, 4 s
    // after the show, and the bar must still be there.
    stepFor(2.0f);
    KivSprite* icon = iconAt(bar, 1);
    ASSERT_NE(icon, nullptr);
    const Vec2 at = worldCentre(icon);
    touchBegin(0, at);
    stepFor(2.0f);
    EXPECT_FLOAT_EQ(panelX(bar), shownX(bar)) << "held: no hide";
    touchEnd(0, at);
    // The count starts anew at the lift: 2.9 s later nothing has moved, and at 3.7 s the panel is
    // on its way out.
    stepFor(2.9f);
    EXPECT_FLOAT_EQ(panelX(bar), shownX(bar));
    stepFor(0.8f);
    EXPECT_LT(panelX(bar), shownX(bar));
}

TEST_F(ScrollBaseLayerTest, TheTabTogglesTheBarAtMostTwiceASecondWithOneSlideSound) {
    ScrollBaseLayer* bar = makeBar(1, DirectionRight);
    ASSERT_NE(bar, nullptr);
    forgetSounds();
    bar->onShrinkTabClicked();  // the layout's tab shows "down.png": the bar counts as shown
    EXPECT_EQ(bar->shrinkTab->getSpriteFileName(), ScrollBaseLayer::TAB_HIDDEN_PICTURE);
    EXPECT_TRUE(wasPlayed(ScrollBaseLayer::SLIDE_SOUND));
    stepFor(0.3f);
    bar->onShrinkTabClicked();
    EXPECT_EQ(bar->shrinkTab->getSpriteFileName(), ScrollBaseLayer::TAB_HIDDEN_PICTURE) << "within 500 ms";
    stepFor(0.3f);

    forgetSounds();
    // This click comes 0.6 s after the first but 0.3 s after the refused one. It is accepted, so a
    // refused click does not extend the 500 ms.
    bar->onShrinkTabClicked();
    EXPECT_EQ(bar->shrinkTab->getSpriteFileName(), ScrollBaseLayer::TAB_SHOWN_PICTURE);
    // Keeps the id of the sound the tab started. The same id after the slide means that show did
    // not start a second one.
    const int id = Common::sound.getParams().at(ScrollBaseLayer::SLIDE_SOUND)->audioId;
    stepFor(0.7f);
    EXPECT_EQ(Common::sound.getParams().at(ScrollBaseLayer::SLIDE_SOUND)->audioId, id)
        << "the show finds the tab's sound playing";
    EXPECT_FLOAT_EQ(panelX(bar), shownX(bar));
}

TEST_F(ScrollBaseLayerTest, ANamedDragTipShowsOnceARunFromTheNearestFreeItem) {
    ScrollBaseLayer* bar = makeBar(1, DirectionLeft);
    ASSERT_NE(bar, nullptr);
    bar->show(false, 0.0f, false);
    stepFor(0.2f);
    const Vec2 target(900, 300);
    bar->startDragTip("crown", target, 1.0f);
    // The tip was asked for with a delay of 1 s, so at 0.9 s there is no finger yet, and the next
    // 0.2 s must bring it.
    stepFor(0.9f);
    EXPECT_EQ(bar->getChildByName(HuxTipHelper::FINGER_DRAG_NAME), nullptr) << "after its delay";
    ASSERT_TRUE(stepUntil([bar]() { return bar->getChildByName(HuxTipHelper::FINGER_DRAG_NAME) != nullptr; }, 0.2f));
    Node* finger = bar->getChildByName(HuxTipHelper::FINGER_DRAG_NAME);
    EXPECT_TRUE(ScrollBaseLayer::shownDragTips["crown"]);

    // It starts at the free, visible item nearest in height to the target (item 3 has a price).
    float best = 1e9f;
    Vec2 expected;
    // Works out the expected start independently: skips items whose index divides by 3, which
    // carry a price, and those out of view, then keeps the frame whose centre is nearest in height
    // to the target. On a tie the lower index stays.
    for (int index = 1; index <= 12; ++index) {
        KivSprite* icon = iconAt(bar, index);
        if (!icon || index % 3 == 0 || !bar->isIconVisible(icon->getParent())) continue;
        const Vec2 centre = worldCentre(icon->getParent());
        if (std::fabs(centre.y - target.y) < best) {
            best = std::fabs(centre.y - target.y);
            expected = centre;
        }
    }
    EXPECT_LT(bar->convertToWorldSpace(finger->getPosition()).distance(expected), 1.0f);

    bar->stopDragTip();
    stepFor(0.3f);
    // The first finger is taken out by hand, so that the lookups by name below can find none but a
    // new one.
    bar->removeChild(finger);
    bar->startDragTip("crown", target, 0.0f);
    stepFor(0.2f);
    EXPECT_EQ(bar->getChildByName(HuxTipHelper::FINGER_DRAG_NAME), nullptr) << "shown once a run";
    // Without a name there is nothing to mark, so the tip appears although one was shown before.
    bar->startDragTip(nullptr, target, 0.0f);
    stepFor(0.2f);
    EXPECT_NE(bar->getChildByName(HuxTipHelper::FINGER_DRAG_NAME), nullptr) << "an unnamed tip every time";
}

TEST_F(ScrollBaseLayerTest, ADragTipWithNoFreeItemInViewShowsNothingButIsMarked) {
    ScrollBaseLayer* bar = makeBar(2, DirectionLeft);  // no category open: no items
    ASSERT_NE(bar, nullptr);
    bar->startDragTip("nothing", Vec2(700, 300), 0.0f);
    stepFor(0.1f);
    EXPECT_EQ(bar->getChildByName(HuxTipHelper::FINGER_DRAG_NAME), nullptr);
    // The mark is set even though no finger came up. Reading through [] would add a false entry
    // for a missing name, so the check still fails properly if there was no mark.
    EXPECT_TRUE(ScrollBaseLayer::shownDragTips["nothing"]);
}

TEST_F(ScrollBaseLayerTest, ResumeScrollWithoutAnIconOnlyLetsTheViewScroll) {
    ScrollBaseLayer* bar = makeBar(1, DirectionLeft);
    ASSERT_NE(bar, nullptr);
    // The view is paused by hand, with no drag-out behind it, so resumeScroll has no icon or node
    // to give back.
    bar->itemsView->pauseScroll();
    bar->resumeScroll(nullptr);
    stepFor(0.2f);
    EXPECT_FALSE(bar->itemsView->isScrollPaused());
}

}  // namespace
