/*
 * Checks how a vertical scroll list lays out its items and how it behaves when items are inserted
 * or removed, at once or animated. The fixture puts a three-item view on the scene; a test then
 * edits it, advances time with step calls and compares list order, node positions and flags. The
 * expected positions follow from the top edge, the item heights and the item space. Timed checks
 * sit on either side of 0.3 s, when moves have ended and callbacks have run.
 */
#include "widgets/VScrollLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/math/Color.h"
#include "framework/nodes/KivSprite.h"

namespace {

using engine::Node;
using engine::Vec2;

// Bottom 100 plus height 500. An item's y is the top of its slot, so the first item sits exactly
// here.
constexpr float kTop = 600.0f;  // scroll rectangle (0, 100, 200, 500)
constexpr float kSpace = 10.0f;

// A view on the running scene with items of heights 100, 50, 80 (their nodes
// named "a", "b", "c"), laid out with an item space of 10.
class VScrollLayerTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        build();
    }
    // A new view in place of the last one.
    void build() {
        // Tests with a case table call build() once per case, so the view of the previous case has
        // to leave the scene first.
        if (view) view->removeFromParent();
        view = VScrollLayer::create();
        ASSERT_NE(view, nullptr);
        scene()->addChild(view);
        engine::Vector<KivScrollItem*> list;
        for (const auto& [name, height] : std::vector<std::pair<std::string, float>>{{"a", 100}, {"b", 50}, {"c", 80}})
            list.pushBack(makeItem(name, height));
        view->initWithItems(list, engine::Rect(0, 100, 200, kTop - 100), nullptr, false, 255, engine::Color3B::GRAY,
                            false, false, false, kSpace, 0.0f);
    }

    static KivScrollItem* makeItem(const std::string& name, float height) {
        KivSprite* node = KivSprite::create();
        node->setContentSize(engine::Size(100, height));
        node->setName(name);
        // Not zero, so that a relayout that resets x would be noticed.
        node->setPositionX(40.0f);
        return KivScrollItem::create(node, 100, height);
    }
    // Node names in list order.
    std::vector<std::string> order() const {
        std::vector<std::string> names;
        for (KivScrollItem* item : view->getItems()) names.push_back(item->getContentNode()->getName());
        return names;
    }
    Node* node(int i) const { return view->getItems().at(i)->getContentNode(); }
    std::vector<float> ys() const {
        std::vector<float> out;
        for (KivScrollItem* item : view->getItems()) out.push_back(item->getContentNode()->getPositionY());
        return out;
    }

    // Not owned: the scene holds the view as its child. Null until the first build().
    VScrollLayer* view = nullptr;
};

TEST_F(VScrollLayerTest, RelayoutStacksTheItemsFromTheTopAndRecordsSlotsAndTags) {
    // Moved away from their slots first, so the checks below prove that refreshCoordinate placed
    // them and not the layout made in build().
    for (int i = 0; i < 3; ++i) node(i)->setPositionY(0.0f);
    view->refreshCoordinate(false, -1);
    // Each slot lies below the one before by that item's height plus the space: 600, then 600 -
    // 100 - 10 = 490, then 490 - 50 - 10 = 430.
    const std::vector<float> slots = {kTop, kTop - 110, kTop - 170};
    EXPECT_EQ(ys(), slots);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(node(i)->getTag(), i);
        EXPECT_EQ(KivBase::convertToKivBase(node(i))->getSavedPosition(), Vec2(40.0f, slots[i])) << i;
        EXPECT_EQ(node(i)->getPositionX(), 40.0f) << "x is never changed";
    }
}

TEST_F(VScrollLayerTest, AnAnimatedRelayoutSlidesAndEnablesOnlyOnArrival) {
    // Position, opacity and enabled state all start wrong, so the relayout itself must bring about
    // each end state.
    for (int i = 0; i < 3; ++i) {
        node(i)->setPositionY(0.0f);
        node(i)->setOpacity(0);
        KivBase::convertToKivBase(node(i))->setEnabled(false, true);
    }
    view->refreshCoordinate(true, 1);
    EXPECT_EQ(node(1)->getPositionY(), kTop - 110) << "the named item is set at once";
    stepFrames(1);
    // 0.15 s falls within the move, so node 0 must be strictly between its start at 0 and its slot
    // at 600. The later 0.2 s takes the time past the end.
    step(0.15f);
    EXPECT_GT(node(0)->getPositionY(), 0.0f);
    EXPECT_LT(node(0)->getPositionY(), kTop);
    EXPECT_FALSE(KivBase::convertToKivBase(node(0))->isEnabled()) << "disabled while moving";
    step(0.2f);
    EXPECT_EQ(ys(), (std::vector<float>{kTop, kTop - 110, kTop - 170}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(node(i)->getOpacity(), 255) << i;
        EXPECT_TRUE(KivBase::convertToKivBase(node(i))->isEnabled()) << i;
    }
}

TEST_F(VScrollLayerTest, InsertClampsThePositionAndCallsBackAfterTheMoves) {
    struct Case {
        int index;
        std::vector<std::string> order;
    };
    // -4 is raised to 0 and 99 is lowered to the list size 3, so 99 gives the same order as 3.
    const std::vector<Case> cases = {
        {-4, {"new", "a", "b", "c"}},
        {1, {"a", "new", "b", "c"}},
        {3, {"a", "b", "c", "new"}},
        {99, {"a", "b", "c", "new"}},
    };
    for (const Case& c : cases) {
        // Each insert changes the list, so every case needs its own view of three items.
        build();
        KivScrollItem* item = makeItem("new", 40);
        int calls = 0;
        // The callback refers to a local of this loop pass, so the steps below must run past its
        // call before the pass ends.
        view->insertItem(c.index, item, [&calls](KivScrollLayer*) { ++calls; });
        EXPECT_EQ(order(), c.order) << c.index;
        EXPECT_EQ(item->getContentNode()->getParent(), view);
        stepFrames(1);
        step(0.25f);
        EXPECT_EQ(calls, 0) << "not before 0.3 s";
        step(0.1f);
        EXPECT_EQ(calls, 1) << c.index;
    }
}

TEST_F(VScrollLayerTest, InsertingAListedItemKeepsItsPlaceAndShowsItAgain) {
    KivScrollItem* b = view->getItems().at(1);
    // Animated but not taken out of the list: b fades in place and its slot stays empty.
    view->removeItem(b, true, false, nullptr);
    step(0.3f);
    EXPECT_FALSE(b->getContentNode()->isVisible()) << "hidden in its slot";
    EXPECT_EQ(order(), (std::vector<std::string>{"a", "b", "c"}));
    // b is still listed, so this must show it again without adding a second entry.
    view->insertItem(1, b, nullptr);
    EXPECT_EQ(order(), (std::vector<std::string>{"a", "b", "c"}));
    step(0.4f);
    EXPECT_TRUE(b->getContentNode()->isVisible());
    EXPECT_EQ(b->getContentNode()->getOpacity(), 255);
    EXPECT_TRUE(KivBase::convertToKivBase(b->getContentNode())->isEnabled());
}

TEST_F(VScrollLayerTest, RemoveHidesAndEitherKeepsTheSlotOrClosesTheGap) {
    struct Case {
        bool animated;
        bool remove;
        std::vector<std::string> order;
        float cAtOnce;  // c's y right after the call
        int calls;      // callbacks after 0.35 s
    };
    // c starts at 430. Keeping b's slot leaves it there and makes no callback; closing the gap
    // brings it to 600 - 100 - 10 = 490, at once without animation, otherwise only after the move,
    // so that right after the call it is still at 430.
    const std::vector<Case> cases = {
        {true, false, {"a", "b", "c"}, kTop - 170, 0},
        {false, true, {"a", "c"}, kTop - 110, 1},
        {true, true, {"a", "c"}, kTop - 170, 1},
    };
    for (const Case& c : cases) {
        build();
        KivScrollItem* b = view->getItems().at(1);
        // Both nodes are fetched before the removal, because afterwards the list may have no index
        // 2.
        Node* nodeB = b->getContentNode();
        Node* nodeC = view->getItems().at(2)->getContentNode();
        int calls = 0;
        view->removeItem(b, c.animated, c.remove, [&calls](KivScrollLayer*) { ++calls; });
        EXPECT_FALSE(KivBase::convertToKivBase(nodeB)->isEnabled());
        EXPECT_EQ(order(), c.order);
        EXPECT_EQ(nodeC->getPositionY(), c.cAtOnce) << c.animated << c.remove;
        stepFrames(1);
        step(0.35f);
        EXPECT_EQ(calls, c.calls) << c.animated << c.remove;
        EXPECT_FALSE(nodeB->isVisible());
        EXPECT_EQ(nodeB->getParent(), view) << "the node stays a child";
        EXPECT_EQ(nodeC->getPositionY(), c.remove ? kTop - 110 : kTop - 170);
    }
}

TEST_F(VScrollLayerTest, TwoEditsWithinTheMoveBothCallBackAndTheLaterLayoutWins) {
    std::vector<std::string> calls;
    view->removeItem(view->getItems().at(0), true, true, [&calls](KivScrollLayer*) { calls.push_back("remove"); });
    step(0.1f);
    view->insertItem(0, makeItem("new", 30), [&calls](KivScrollLayer*) { calls.push_back("insert"); });
    // Now at 0.35 s: the removal from time 0 is due at 0.3 s, the insert from 0.1 s only at 0.4 s.
    // The next step passes that too.
    step(0.25f);
    EXPECT_EQ(calls, (std::vector<std::string>{"remove"}));
    step(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"remove", "insert"}));
    EXPECT_EQ(order(), (std::vector<std::string>{"new", "b", "c"}));
    // The new item is 30 high, so b lies at 600 - 30 - 10 = 560 and c at 560 - 50 - 10 = 500.
    EXPECT_EQ(ys(), (std::vector<float>{kTop, kTop - 40, kTop - 100}));
}

TEST_F(VScrollLayerTest, AnEmptyListTakesAnInsertAtTheFront) {
    view->initWithItems({}, engine::Rect(0, 100, 200, 500), nullptr, false, 255, engine::Color3B::GRAY, false, false,
                        false, kSpace, 0.0f);
    // Index 0 names no item in an empty list; the call must cope with that.
    view->refreshCoordinate(true, 0);
    KivScrollItem* item = makeItem("only", 50);
    view->insertItem(5, item, nullptr);
    ASSERT_EQ(order(), (std::vector<std::string>{"only"}));
    EXPECT_EQ(item->getContentNode()->getPositionY(), kTop);
}

TEST_F(VScrollLayerTest, RemovingAnItemOnlyTheListHeldLeavesNothingDangling) {
    stepFrames(1);  // the autorelease pool lets go: the list holds the item alone
    KivScrollItem* b = view->getItems().at(1);
    // The list gives up the last reference during this call, so b must not be used afterwards.
    view->removeItem(b, false, true, nullptr);
    // Runs past the 0.3 s of a move, so that anything still pending that refers to the removed
    // item would show itself here.
    step(0.4f);
    EXPECT_EQ(order(), (std::vector<std::string>{"a", "c"}));
}

}  // namespace
