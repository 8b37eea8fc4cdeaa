/*
 * Exercises the items of the scroll lists: inserting, removing, rebuilding, settings, clicks,
 * selection, the window and the backgrounds. An insert or removal changes the item list and its
 * tags at once, while the neighbours' moves and the done callback follow on a scheduled timer, so
 * the tests look right after the call and again after stepping time. The schedule keys carry a
 * number from a static counter, so the tests that expect key 1 need that counter to be 0 when they
 * begin. Expected positions count from the window, which for horizontal lists starts at x 100 and
 * is 400 wide, and for vertical lists has its top at y 500.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KivScrollTestSupport.h"
#include "framework/nodes/KivLayer.h"

using namespace engine;
using namespace scrolltest;

namespace {

// Horizontal lists of four 100-wide sprite items unless a test says otherwise.
class KivScrollItemsTest : public ScrollTest {
protected:
    // Joins the node tags in list order. Tags are renumbered to match the index after each insert
    // or removal, so "0,1,2" shows both the count and an unbroken numbering.
    static std::string tags(KivScrollLayer* list) {
        std::string out;
        for (KivScrollItem* item : list->getItems())
            out += (out.empty() ? "" : ",") + std::to_string(item->getContentNode()->getTag());
        return out;
    }
    static float xOf(KivScrollLayer* list, int i) { return list->getItem(i)->getContentNode()->getPositionX(); }
    KivScrollItem* newItem(int w, int h) { return items(1, w, h).at(0); }
};

// ---------------------------------------------------------------- insert

TEST_F(KivScrollItemsTest, InsertPastTheEndAppendsAlignedToItsSlotEnd) {
    KivHScrollLayer* list = hList(4, 100);
    KivScrollItem* item = newItem(60, 200);
    item->setWidth(100);  // a 60-wide node in a 100-wide slot
    item->getContentNode()->setPositionY(37);
    // Starts at 1, a value the list does not report here, so a callback that did not run cannot
    // pass for one that did.
    float minAtDone = 1;
    int done = 0;
    // Index 10 is cut down to 4, the end of the list. The returned point is where the node will
    // stand; its y of 37 is taken from the node unchanged.
    Vec2 at = list->insertItem(
        10, item, 0.5f,
        [&](KivScrollLayer* l) {
            ++done;
            minAtDone = l->getMinPosition();
        },
        0.2f);
    // Start 100 + four slots 400 + its slot 100 - half the node 30.
    EXPECT_EQ(at, Vec2(570, 37));
    EXPECT_EQ(list->getItemCount(), 5);
    EXPECT_EQ(item->getContentNode()->getTag(), 4);
    EXPECT_TRUE(list->isScheduled("scrollInsertItemKey1"));
    EXPECT_EQ(item->getContentNode()->getParent(), nullptr) << "placed only when the others have moved";

    // Delay 0.2 plus duration 0.5 makes 0.7 s: at 0.65 the insert is still under way, at 0.75 it
    // is over.
    step(0.65f);
    EXPECT_EQ(done, 0);
    step(0.1f);
    EXPECT_EQ(done, 1);
    // Four slots of 100 just fill the 400 window, so the minimum was 0. The fifth makes it 400 -
    // 500 = -100, and the callback must already see that.
    EXPECT_FLOAT_EQ(minAtDone, -100.0f) << "done comes after the content length grew to 500";
    Node* node = item->getContentNode();
    EXPECT_EQ(node->getParent(), list);
    EXPECT_EQ(node->getPosition(), Vec2(570, 37));
    EXPECT_EQ(KivBase::convertToKivBase(node)->getSavedPosition(), Vec2(570, 37));
}

TEST_F(KivScrollItemsTest, InsertInTheMiddleShiftsTheFollowingItemsAfterTheDelay) {
    KivHScrollLayer* list = hList(4, 100);
    KivScrollItem* item = newItem(100, 200);
    // Slot 1 starts at 100 + 100 and its centre lies 50 further on, which gives 250.
    Vec2 at = list->insertItem(1, item, 0.3f, nullptr, 0.2f);
    EXPECT_FLOAT_EQ(at.x, 250.0f) << "a middle slot is centred";
    EXPECT_EQ(tags(list), "0,1,2,3,4");
    // Index 2 now names the item that was at index 1. It still stands at its old 250 and has to
    // reach 350.
    const float before = xOf(list, 2);
    runFor(0.2f);
    EXPECT_FLOAT_EQ(xOf(list, 2), before) << "waits the delay";
    // The delay has passed, so 0.35 s is enough for the 0.3 s move. The saved position must follow
    // the node, or a later return to it would bring the node back to its old slot.
    step(0.35f);
    for (int i = 2; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(xOf(list, i), 100.0f + 100.0f * static_cast<float>(i) + 50.0f);
        EXPECT_FLOAT_EQ(KivBase::convertToKivBase(list->getItem(i)->getContentNode())->getSavedPosition().x,
                        xOf(list, i));
    }
    EXPECT_FLOAT_EQ(xOf(list, 1), 250.0f);
    EXPECT_FLOAT_EQ(list->insertItem(-5, newItem(100, 200), 0, nullptr, 0).x, 150.0f) << "clamped to the start";
}

TEST_F(KivScrollItemsTest, OverlappingInsertsGetTheirOwnKeysAndBothComplete) {
    KivVScrollLayer* list = vList(3, 100);
    int done = 0;
    // The second insert starts before the first has finished. With one shared key the later timer
    // would clash with the earlier one; separate numbers let both run to their callbacks.
    list->addItem(newItem(200, 100), 0.2f, [&done](KivScrollLayer*) { ++done; }, 0);
    list->addItem(newItem(200, 100), 0.2f, [&done](KivScrollLayer*) { ++done; }, 0);
    EXPECT_TRUE(list->isScheduled("scrollInsertItemKey1"));
    EXPECT_TRUE(list->isScheduled("scrollInsertItemKey2"));
    step(0.3f);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(list->getItemCount(), 5);
    // Top 500, slots of 100 downwards; the last is aligned to its slot's bottom.
    EXPECT_FLOAT_EQ(list->getItem(4)->getContentNode()->getPositionY(), 500.0f - 500.0f + 50.0f);
    EXPECT_FLOAT_EQ(list->getMaxPosition(), 100.0f);
}

// ---------------------------------------------------------------- remove

TEST_F(KivScrollItemsTest, RemoveClosesTheGapThenRefreshes) {
    KivHScrollLayer* list = hList(4, 100, 10);
    // The frame drains the references left by creation. Without it the removed node would outlive
    // removeItem and the weak pointer below would still be set.
    stepFrames(1);  // only the list holds the nodes now
    Node* removed = list->getItem(1)->getContentNode();
    WeakPtr<Node> gone(removed);
    ASSERT_FLOAT_EQ(list->getMinPosition(), -40.0f);  // 4 x 110 in a 400 window
    float minAtDone = 1;
    list->removeItem(1, 0.3f, true, [&](KivScrollLayer* l) { minAtDone = l->getMinPosition(); });
    EXPECT_FALSE(gone) << "removed with its node";
    EXPECT_EQ(tags(list), "0,1,2");
    EXPECT_TRUE(list->isScheduled("scrollRemoveItemKey1"));
    // Read after the removal, so index 1 is the old third item, still at its old place: the gap
    // closes later, on the timer.
    const float third = xOf(list, 1);
    step(0.35f);
    EXPECT_FLOAT_EQ(xOf(list, 1), third - 110.0f) << "by the slot and the item space";
    // Three slots of 110 make 330, which fits into 400, so the minimum goes from -40 back to 0.
    EXPECT_FLOAT_EQ(minAtDone, 0.0f) << "done comes after the content shrank to 3 x 110";

    // By pointer and by node.
    KivScrollItem* first = list->getItem(0);
    list->removeItem(first, 0, false, nullptr);
    EXPECT_EQ(list->getItemCount(), 2);
    // The pointer is taken before the removal because the list can no longer find the node
    // afterwards.
    Node* kept = list->getItem(0)->getContentNode();
    list->removeItem(kept, 0, false, nullptr);
    EXPECT_EQ(list->getItemCount(), 1);
    EXPECT_EQ(kept->getParent(), list) << "without removeNode the node stays";
}

TEST_F(KivScrollItemsTest, RemoveOutOfRangeDoesNothingAtAll) {
    KivHScrollLayer* list = hList(4, 100);
    int done = 0;
    auto count = [&done](KivScrollLayer*) { ++done; };
    // Both ends are tried: -1 lies below the first index and 4 just past the last. The stranger
    // below is a real item that belongs to no list.
    list->removeItem(-1, 0.1f, true, count);
    list->removeItem(4, 0.1f, true, count);
    KivScrollItem* stranger = newItem(10, 10);
    list->removeItem(stranger, 0.1f, true, count);
    step(0.3f);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(list->getItemCount(), 4);
    // The counter is still 0, so the refused calls used up no schedule number, besides running no
    // callback.
    EXPECT_EQ(KivScrollLayer::s_scheduleNo, 0);
    EXPECT_EQ(tags(list), "0,1,2,3");
}

// ---------------------------------------------------------------- rebuilding

TEST_F(KivScrollItemsTest, RebuildingFromItsOwnListKeepsTheNodes) {
    KivHScrollLayer* list = hList(4, 100);
    stepFrames(1);  // only the list holds the nodes now
    std::vector<WeakPtr<Node>> nodes;
    for (KivScrollItem* item : list->getItems()) nodes.emplace_back(item->getContentNode());
    // The list is handed its own items, whose nodes it alone holds. It has to keep them alive
    // while it clears its children, or it would rebuild from freed nodes. The last argument moves
    // the start by 50, so item 0 is centred at 100 + 50 + 50 = 200.
    list->initWithItems(list->getItems(), kHWindow, nullptr, false, 255, Color3B::WHITE, false, false, false, 0, 50);
    for (size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(nodes[i]) << "the rebuild must not free the listed nodes";
        EXPECT_EQ(nodes[i].get()->getParent(), list);
        EXPECT_FLOAT_EQ(nodes[i].get()->getPositionX(), 150.0f + 100.0f * static_cast<float>(i) + 50.0f);
    }
    EXPECT_EQ(list->getChildrenCount(), 4u);

    // A rebuild with another list releases the old items; an empty one only clears.
    engine::Vector<KivScrollItem*> none;
    list->initWithItems(none, kHWindow, nullptr, false, 255, Color3B::WHITE, false, false, false, 0, 0);
    EXPECT_EQ(list->getChildrenCount(), 0u);
    EXPECT_EQ(list->getItemCount(), 0);
    // Clearing returns before the page count is worked out anew, so the 1 of the four-item list
    // remains.
    EXPECT_FLOAT_EQ(list->getPageCount(), 1.0f) << "an empty list keeps its old page count";
}

TEST_F(KivScrollItemsTest, ItemSettingsEffectsAndTheSelectedSuffixAreCopied) {
    std::string suffix = "_sel";
    std::string extra = "";
    KivHScrollLayer* list = KivHScrollLayer::create();
    list->setSpriteItemSelectedSuffix(suffix.c_str(), extra.c_str());
    // Changes the string whose pointer was handed over. Only a list that made its own copy still
    // gives "_sel" to its items.
    suffix = "_other";
    // Set before the items are built, since each item takes its priority from the list: one lower
    // than -5 gives -6.
    list->setTouchPriority(-5);
    list->initWithItems(items(3, 100, 200), kHWindow, nullptr, false, 120, Color3B::RED, true, false, false, -3, 0);
    EXPECT_FLOAT_EQ(list->getItemSpace(), 0.0f) << "a negative space counts as 0";
    for (KivScrollItem* item : list->getItems()) {
        KivBase* base = item->getContentBase();
        ASSERT_NE(base->getSelectedSpriteSuffix(), nullptr);
        EXPECT_STREQ(base->getSelectedSpriteSuffix(), "_sel");
        EXPECT_FALSE(base->isTouchSwallowsTouches());
        EXPECT_EQ(base->getTouchPriority(), -6) << "asked before the list";
        EXPECT_TRUE(base->isClickAble());
        EXPECT_EQ(base->getEffectOpacity(), 120);
        EXPECT_EQ(base->getEffectColor(), Color3B::RED);
        EXPECT_EQ(base->getSavedPosition(), item->getContentNode()->getPosition());
    }
}

TEST_F(KivScrollItemsTest, SubNodesBecomeItemsInPositionOrder) {
    KivHScrollLayer* list = KivHScrollLayer::create();
    list->setContentSize(Size(600, 200));
    list->setPosition(40, 60);
    // Layers ignore their anchor: a bounding box starts at the position.
    auto cell = [list](float x) {
        KivLayer* c = KivLayer::create();
        c->setContentSize(Size(100, 200));
        c->setPositionX(x);
        list->addChild(c);
        return c;
    };
    // Added out of order on purpose: the items must come out sorted by position, not by the order
    // of addChild.
    KivLayer* c = cell(450);
    KivLayer* a = cell(0);
    KivLayer* b = cell(200);
    Node* plain = Node::create();
    plain->setPositionX(1000);
    plain->setTag(77);
    list->addChild(plain);
    list->initWithSubNodes(false);

    ASSERT_EQ(list->getItemCount(), 3);
    EXPECT_EQ(list->getItem(0)->getContentNode(), a);
    EXPECT_EQ(list->getItem(1)->getContentNode(), b);
    EXPECT_EQ(list->getItem(2)->getContentNode(), c);
    EXPECT_EQ(c->getTag(), 2);
    EXPECT_EQ(plain->getTag(), 77) << "plain nodes get no item and no tag";
    // Slots meet half-way between neighbours; the last reaches half-way to the plain node.
    EXPECT_FLOAT_EQ(list->getItem(0)->getWidth(), 150.0f);
    EXPECT_FLOAT_EQ(list->getItem(1)->getWidth(), 225.0f);
    EXPECT_FLOAT_EQ(list->getItem(2)->getWidth(), 400.0f);
    EXPECT_FLOAT_EQ(list->getItem(2)->getHeight(), 200.0f);
    EXPECT_EQ(list->getScrollRect(), Rect(40, 60, 600, 200));
    EXPECT_EQ(list->getFirstPagePosition(), Vec2(40, 60));
    EXPECT_FLOAT_EQ(list->getMinPosition(), 40.0f) << "550 of content fits 600";
    EXPECT_FALSE(a->isTouchSwallowsTouches());
}

// ---------------------------------------------------------------- clicks and selection

TEST_F(KivScrollItemsTest, ItemClicksOutsideTheWindowAreIgnored) {
    KivHScrollLayer* list = hList(6, 100, 0, true);
    std::vector<int> clicked;
    list->setOnItemClick([&clicked](Node* n, KivTouchEvent*) { clicked.push_back(n->getTag()); });
    list->setPositionX(-200);  // items 0 and 1 stand left of the window
    tap(Vec2(350, 200));       // item 4: 300..400 after the shift
    // Item 1 covers 200 to 300 before the shift and 0 to 100 after it, so the tap does hit the
    // item; what stops the click is the window starting at 100.
    tap(Vec2(50, 200));        // item 1, out of the window
    EXPECT_EQ(clicked, std::vector<int>({4}));

    // A click made by a key has no touch; it reaches the callback.
    KivBase* base = list->getItem(0)->getContentBase();
    // Item 0 also stands outside the window here, yet the click counts: without a touch there is
    // no location to compare with the window.
    base->doEventClick(list->getItem(0)->getContentNode(), nullptr);
    EXPECT_EQ(clicked, std::vector<int>({4, 0}));
}

TEST_F(KivScrollItemsTest, SelectionRecordsBadIndexesButShowsNothing) {
    KivHScrollLayer* list = hList(4, 100);
    EXPECT_EQ(list->getSelectedItem(), -1);
    // The start values -1 and -2 differ, so a fresh list does not look as if the same item had
    // been chosen twice.
    EXPECT_EQ(list->getPreSelectedItem(), -2);
    list->setSelectedItem(2);
    EXPECT_TRUE(list->getItem(2)->getContentBase()->isSelected());
    // Index 9 has no item, yet it is stored. The old item still loses its selection, and 9 becomes
    // the previous index on the next call, where looking it up must do no harm.
    list->setSelectedItem(9);
    EXPECT_FALSE(list->getItem(2)->getContentBase()->isSelected());
    EXPECT_EQ(list->getSelectedItem(), 9);
    EXPECT_EQ(list->getPreSelectedItem(), 2);
    list->setSelectedItem(1);
    EXPECT_TRUE(list->getItem(1)->getContentBase()->isSelected());
    EXPECT_EQ(list->getPreSelectedItem(), 9);
    EXPECT_EQ(list->getItem(-1), nullptr);
    EXPECT_EQ(list->getItem(4), nullptr);
}

TEST_F(KivScrollItemsTest, ScrollHooksTakeNullEvents) {
    KivHScrollLayer* list = hList(10, 200);
    // Past the start by 100, so the end of the move has something to settle: the list returns to 0
    // in 0.2 s.
    list->setPositionX(100);
    EXPECT_TRUE(list->doEventTouchAble(list, nullptr));
    EXPECT_TRUE(list->doEventWillMoveTo(list, nullptr));
    list->doEventMoveEnded(list, nullptr);  // settles
    EXPECT_NEAR(finishGlide(list), 0.2f, 1e-3f);
    EXPECT_FLOAT_EQ(list->getPositionX(), 0.0f);
    EXPECT_FALSE(list->containsTouchLocation(nullptr));
}

// ---------------------------------------------------------------- window and background

TEST_F(KivScrollItemsTest, WindowSetsClipAndTouchRectangles) {
    KivHScrollLayer* list = hList(10, 200);
    EXPECT_FALSE(list->isClipAreaEnabled());
    // One call sets the clip area and the touch rectangle together, so the part that is shown and
    // the part that takes touches stay the same.
    list->setScrollRect(Rect(50, 50, 300, 100));
    EXPECT_FALSE(list->isClipAreaEnabled()) << "clipping stays off";
    EXPECT_EQ(list->getClipArea(), Rect(50, 50, 300, 100));
    EXPECT_EQ(list->getTouchRect(), Rect(50, 50, 300, 100));
    EXPECT_TRUE(list->isCustomizeTouchRectInNodeSpace());

    list->setPosition(10, 20);
    // Takes the window from where the list stands now, so the position has to be set first; it
    // also becomes the first page's position.
    list->resetScrollRectWithBoundingBox();
    EXPECT_EQ(list->getFirstPagePosition(), Vec2(10, 20));
    EXPECT_EQ(list->getScrollRect(), list->getBoundingBox());
}

TEST_F(KivScrollItemsTest, BackgroundsStayCentredOnTheWindow) {
    KivHScrollLayer* list = hList(10, 200);
    Node* layoutBackground = Node::create();
    list->getProtectedNode()->addChild(layoutBackground, 0, KivScrollLayer::TAG_LAYOUT_BACKGROUND);
    Node* other = Node::create();
    list->getProtectedNode()->addChild(other, 0, 5);
    list->lockLayerJsonBackground();
    list->setPositionX(-150);
    // The new place is seen after a frame has run. The list moved by -150, so the node must stand
    // at 300 + 150 = 450 inside it to stay at the window's centre.
    stepFrames(1);
    EXPECT_EQ(layoutBackground->getPosition(), Vec2(450, 200)) << "the window's centre (300, 200) in the list";
    // Shares the same parent but not the background tag, so it moves along with the list.
    EXPECT_EQ(other->getPosition(), Vec2::ZERO);

    KivSprite* under = KivSprite::create(picture(10, 10), true);
    // Added as an ordinary child far below the items, at z-order -1000, with the position given in
    // the call.
    list->setBackground(under, 5, 6);
    EXPECT_EQ(under->getParent(), list);
    EXPECT_EQ(under->getLocalZOrder(), -1000);
    EXPECT_EQ(under->getPosition(), Vec2(5, 6));
    list->setBackground(nullptr, 0, 0);
    EXPECT_EQ(under->getParent(), nullptr) << "the old background is removed";
    EXPECT_EQ(list->getBackground(), nullptr);
}

}  // namespace
