/*
 * Plays finger drags on an item bar's icons and checks what leaves the bar. A drag that passes the
 * sideways test puts a node at Z_DRAGOUT among the bar's children, tells the drag-out callback and
 * makes the icon pending; resumeScroll ends that and takes the node away. The tests look at this
 * state through getDragoutNode, the children's z order and the scroll pause of itemsView. Locked
 * items, the cancel item, categories without selection and nodes that cannot be made have their
 * own outcomes. The last test sends the same drag through the scene driver for a picture, a
 * skeleton and a character.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ItemBarTestSupport.h"
#include "SceneDriver.h"
#include "engine/base/Log.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "widgets/Model.h"

namespace {

using engine::Node;
using engine::Vec2;
using itembartest::ItemBarTest;

class ScrollBaseLayerTouchTest : public ItemBarTest {
protected:
    // The category's demo mark is written before the bar is shown, so the category already counts
    // as demoed when the bar comes up.
    ScrollLayer* bar(const std::string& category, _eDirection side = DirectionLeft) {
        HuxActionHelper::s_demoMap[category] = HuxActionHelper::DEMOED_MARK;
        return shownBar(side, category);
    }
    // The bar's children at the drag-out z.
    static std::vector<Node*> dragged(ScrollBaseLayer* b) {
        std::vector<Node*> out;
        for (Node* child : b->getChildren())
            if (child->getLocalZOrder() == ScrollBaseLayer::Z_DRAGOUT) out.push_back(child);
        return out;
    }
    // A finger from the icon's centre through `moves` (offsets from the start), one frame apart; lifted after.
    void swipe(Node* icon, const std::vector<Vec2>& moves, bool lift = true) {
        // The start is read once, before the finger goes down, and the offsets are absolute, not
        // steps: {20, 0} then {60, -10} ends 60 points right of the start, not 80.
        const Vec2 start = worldCentre(icon);
        touchBegin(0, start);
        frame();
        for (const Vec2& m : moves) {
            touchMove(0, start + m);
            frame();
        }
        if (lift) {
            // Without moves the finger lifts where it went down, which makes an empty swipe a
            // click. The check also keeps back() off an empty vector.
            touchEnd(0, start + (moves.empty() ? Vec2::ZERO : moves.back()));
            frame();
        }
    }
    bool dialogOpen() {
        // Looks at the scene's direct children, so a dialog nested deeper would not be found.
        for (Node* child : scene()->getChildren())
            if (dynamic_cast<TovModalDialog*>(child)) return true;
        return false;
    }
};

TEST_F(ScrollBaseLayerTouchTest, OnlyADragTowardsTheMiddleTakesAnItemOut) {
    struct Case {
        const char* name;
        _eDirection side;
        std::vector<Vec2> moves;
        bool out;
    };
    // The first two rows pin the limit: 10 points sideways is not enough, 10.5 is. The third
    // passes that limit but is too steep, 10.5 / 30 = 0.35. In the fifth the finger first goes
    // straight down, and even 80 points sideways afterwards take nothing out. The right bar
    // mirrors the sign of x.
    const std::vector<Case> cases = {
        {"10 points right", DirectionLeft, {{10.0f, 0.0f}}, false},
        {"10.5 points right", DirectionLeft, {{10.5f, 0.0f}}, true},
        {"10.5 right, 30 up (ratio 0.35)", DirectionLeft, {{10.5f, 30.0f}}, false},
        {"away from the middle", DirectionLeft, {{-20.0f, 0.0f}}, false},
        {"after 50 points down", DirectionLeft, {{0.0f, -50.0f}, {40.0f, -45.0f}, {80.0f, -45.0f}}, false},
        {"right bar, 10.5 points left", DirectionRight, {{-10.5f, 0.0f}}, true},
        {"right bar, 20 points right", DirectionRight, {{20.0f, 0.0f}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollLayer* b = bar("quenna_crown", c.side);
        ASSERT_NE(b, nullptr);
        int dragOuts = 0;
        b->itemDragOutCallback = [&dragOuts](Node*, KivTouchEvent*) { ++dragOuts; };
        KivSprite* icon = iconAt(b, 2);
        swipe(icon, c.moves);
        EXPECT_EQ(dragged(b).size(), c.out ? 1u : 0u);
        EXPECT_EQ(dragOuts, c.out ? 1 : 0);
        // The finger is already up here, yet the icon is still pending: lifting does not end a
        // drag-out.
        EXPECT_EQ(b->getDragoutNode(icon) != nullptr, c.out);
        // The scroll pause is read after 0.2 s and must be gone in every row, even where a node
        // was taken out and is still pending.
        stepFor(0.2f);
        EXPECT_EQ(b->itemsView->isScrollPaused(), false) << "the end of the touch lets the view scroll again";
        b->removeFromParent();
        stepFor(0.4f);
    }
}

TEST_F(ScrollBaseLayerTouchTest, ADraggedOutNodeGrowsUnderTheFingerAndFollowsIt) {
    ScrollLayer* b = bar("quenna_crown");
    ASSERT_NE(b, nullptr);
    KivSprite* icon = iconAt(b, 2);
    forgetSounds();
    // The finger stays down, so the growing node and the paused view can be seen in the middle of
    // the drag.
    swipe(icon, {{20.0f, 0.0f}, {60.0f, -10.0f}}, false);
    ASSERT_EQ(dragged(b).size(), 1u);
    Node* node = dragged(b).front();
    EXPECT_NE(dynamic_cast<KivSprite*>(node), nullptr);
    EXPECT_TRUE(b->itemsView->isScrollPaused());
    // The appear action is still running right after the two moves; 0.2 s later it has left the
    // node at scale 1.2 and full opacity.
    EXPECT_NE(node->getActionByTag(ScrollBaseLayer::TAG_DRAGOUT_APPEAR), nullptr);
    stepFor(0.2f);
    EXPECT_FLOAT_EQ(node->getScale(), 1.2f);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_TRUE(wasPlayed(ScrollBaseLayer::DRAGOUT_SOUND));
    // The finger's point (where the drag-out was told) plus the row's offset, moved on by the later steps.
    const Vec2 expected = worldCentre(icon) + Vec2(60.0f, -10.0f) + Vec2(-30.0f, 30.0f);
    // The two offsets add up to 30 right and 20 up of the icon's centre. The node's position is in
    // the bar's space, so it is converted before it is compared.
    EXPECT_LT(b->convertToWorldSpace(node->getPosition()).distance(expected), 1.0f);
    EXPECT_TRUE(KivBase::convertToKivBase(icon->getParent())->isSelected()) << "it became the selected item";

    // Lifted without an ended callback: it stays, and the icon takes no touch until resumeScroll.
    touchEnd(0, worldCentre(icon) + Vec2(60.0f, -10.0f));
    stepFor(0.2f);
    EXPECT_EQ(dragged(b).size(), 1u);
    // A second drag on the pending icon must not make a second node, so the count stays at one.
    swipe(icon, {{20.0f, 0.0f}});
    EXPECT_EQ(dragged(b).size(), 1u) << "still pending";
    b->resumeScroll(icon);
    stepFor(0.2f);
    EXPECT_TRUE(dragged(b).empty());
    // The icon's user data is cleared together with the node; the next swipe shows that the icon
    // can be dragged again.
    EXPECT_EQ(icon->getUserData(), nullptr);
    swipe(icon, {{20.0f, 0.0f}});
    EXPECT_EQ(dragged(b).size(), 1u) << "the icon drags out again";
}

TEST_F(ScrollBaseLayerTouchTest, AScenePlacingOrDroppingTheNodeFirstLeavesNothingDangling) {
    ScrollLayer* b = bar("quenna_crown");
    ASSERT_NE(b, nullptr);
    KivSprite* icon = iconAt(b, 1);
    Node* seen = nullptr;
    // The ended callback is handed the icon, not the dragged node, so a scene has to ask the bar
    // for the node. With the callback set, the node is still there after the lift.
    b->dragoutNodeEndedCallback = [&seen](Node* i, KivTouchEvent*) { seen = i; };
    swipe(icon, {{30.0f, 0.0f}});
    EXPECT_EQ(seen, icon);
    ASSERT_EQ(dragged(b).size(), 1u);
    // The scene drops the node itself before it gives the icon back.
    dragged(b).front()->removeFromParent();
    stepFor(0.1f);
    // The node is already gone, so resumeScroll has to clear the icon without it. It must still
    // empty the user data and let the view scroll.
    b->resumeScroll(icon);
    stepFor(0.2f);
    EXPECT_EQ(icon->getUserData(), nullptr);
    EXPECT_FALSE(b->itemsView->isScrollPaused());
}

TEST_F(ScrollBaseLayerTouchTest, ALockedItemTellsHowToGetItAndTheCancelItemIsNeverDraggedOut) {
    ScrollLayer* b = bar("p005_light");  // cancel item 0, item 3 costs 3 stars
    ASSERT_NE(b, nullptr);
    std::vector<int> clicked;
    b->itemClickedCallback = [&clicked](Node* icon, KivTouchEvent*) {
        // An icon's user tag holds its item index as a float, hence the cast: the cancel item
        // gives 0.
        clicked.push_back(static_cast<int>(KivBase::convertToKivBase(icon)->getUserTag()));
    };
    swipe(iconAt(b, 3), {{30.0f, 0.0f}, {60.0f, 0.0f}});
    EXPECT_TRUE(dragged(b).empty());
    EXPECT_TRUE(dialogOpen());
    // Runs over a copy of the child list, because removeFromParent changes the scene's own list
    // during the loop.
    for (Node* child : std::vector<Node*>(scene()->getChildren().begin(), scene()->getChildren().end()))
        if (dynamic_cast<TovModalDialog*>(child)) child->removeFromParent();

    stepFor(0.4f);
    swipe(iconAt(b, 0), {{30.0f, 0.0f}});
    EXPECT_TRUE(dragged(b).empty());
    stepFor(0.4f);
    // The same icon without a move is a click. The list then holds exactly one 0, so neither the
    // locked item's drag nor the cancel item's drag was reported as a click.
    swipe(iconAt(b, 0), {});
    EXPECT_EQ(clicked, (std::vector<int>{0}));
    EXPECT_TRUE(b->selections["p005_light"].empty()) << "the cancel item is not selected";
}

TEST_F(ScrollBaseLayerTouchTest, AnItemOfANoSelectionCategoryLeavesAGapUntilItIsPutBack) {
    ScrollLayer* b = bar("p010_roller");
    ASSERT_NE(b, nullptr);
    swipe(iconAt(b, 2), {{30.0f, 0.0f}});
    stepFor(0.3f);
    // The dragged item's frame is hidden but stays in the list, so the others keep their slots:
    // four entries, one of them invisible.
    EXPECT_FALSE(iconAt(b, 2)->getParent()->isVisible());
    EXPECT_EQ(b->itemsView->getItems().size(), 4u) << "a gap in its slot";
    EXPECT_EQ(b->removedItems, (std::vector<std::string>{"p010_roller_2"}));
    EXPECT_TRUE(b->selections["p010_roller"].empty());
    // The pending drag-out is ended before the reload. removedItems still names the item, so the
    // load gives three entries, and insertScrollItem with index 2 brings back the fourth.
    b->resumeScroll(iconAt(b, 2));
    b->loadItemsWithCategory("p010_roller");
    EXPECT_EQ(b->itemsView->getItems().size(), 3u) << "left out of later loads";
    b->insertScrollItem("p010_roller", 2);
    EXPECT_EQ(b->itemsView->getItems().size(), 4u);
}

TEST_F(ScrollBaseLayerTouchTest, TheScenesNodeMakerIsAskedFirstAndANodeThatCannotBeMadeEndsTheDragOut) {
    ScrollLayer* b = bar("p008_clean");  // item 5 is a skeleton the pack does not have
    ASSERT_NE(b, nullptr);
    int asked = 0;
    int dragOuts = 0;
    Node* own = nullptr;
    b->createDragoutNodeCallback = [&asked, &own](Node* icon, KivTouchEvent*) -> Node* {
        ++asked;
        // The maker answers for item 1 alone; null means it declines and the bar makes the node
        // itself.
        if (KivBase::convertToKivBase(icon)->getUserTag() != 1.0f) return nullptr;
        own = KivSprite::create("game/01_common/ui/cancel.png", true);
        return own;
    };
    b->itemDragOutCallback = [&dragOuts](Node*, KivTouchEvent*) { ++dragOuts; };

    swipe(iconAt(b, 1), {{30.0f, 0.0f}}, false);
    ASSERT_EQ(dragged(b).size(), 1u);
    EXPECT_EQ(dragged(b).front(), own);
    touchEnd(0, worldCentre(iconAt(b, 1)));
    b->resumeScroll(iconAt(b, 1));
    stepFor(0.4f);

    swipe(iconAt(b, 3), {{30.0f, 0.0f}}, false);  // the maker declines: the bar's own picture node
    ASSERT_EQ(dragged(b).size(), 1u);
    auto* picture = dynamic_cast<KivSprite*>(dragged(b).front());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getSpriteFileName(), "game/03_minigame/p008/icon/clean/003.png");
    touchEnd(0, worldCentre(iconAt(b, 3)));
    b->resumeScroll(iconAt(b, 3));
    stepFor(0.4f);

    // Shifts the list by 393 points to bring item 5 into view; the assertion below makes sure a
    // touch can reach it.
    b->itemsView->setPositionY(b->itemsView->getPositionY() + 3 * 131.0f);
    KivSprite* eyewash = iconAt(b, 5);
    ASSERT_TRUE(b->isIconVisible(eyewash->getParent()));
    swipe(eyewash, {{30.0f, 0.0f}}, false);
    EXPECT_TRUE(dragged(b).empty());
    // Items 1 and 3 gave the two drag-outs. The maker was asked a third time, for item 5, but no
    // node came of it, so neither the callback nor the pending state follows.
    EXPECT_EQ(dragOuts, 2) << "no drag-out callback without a node";
    EXPECT_EQ(b->getDragoutNode(eyewash), nullptr) << "not pending";
    EXPECT_TRUE(engine::Log::capturedContains("ScrollBaseLayer::createDragoutNode"));
    touchEnd(0, worldCentre(eyewash));
    stepFor(0.2f);
    EXPECT_FALSE(b->itemsView->isScrollPaused());
    EXPECT_EQ(asked, 3);
}

// The player drags an item of each kind from the bar to the middle of the
// screen through the view, as on a device.
TEST_F(ScrollBaseLayerTouchTest, TheDriverDragsEachKindOfItemToTheMiddle) {
    // The scale and offset are what the node must end with: its size after growing and its
    // distance from the finger.
    struct Case {
        const char* category;
        int index;
        const char* kind;
        float scale;
        Vec2 offset;
    };
    const std::vector<Case> cases = {
        {"quenna_crown", 1, "picture", 1.2f, {-30, 30}},
        {"p010_grow", 1, "skeleton", 1.0f, {-30, 30}},
        {"p005_npc", 1, "character", 0.4f, {0, 0}},
    };
    enginetest::SceneDriver driver(&java);
    engine::Director* director = engine::Director::getInstance();
    const Vec2 middle = director->getVisibleOrigin() + Vec2(director->getVisibleSize().width * 0.5f,
                                                             director->getVisibleSize().height * 0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ScrollLayer* b = bar(c.category);
        ASSERT_NE(b, nullptr);
        KivSprite* icon = iconAt(b, c.index);
        std::vector<Vec2> moved;
        // The callback is told the icon, and the node is looked up while it is pending. It writes
        // into a vector local to this pass, so the bar has to go before the pass ends.
        b->dragoutNodeMovedCallback = [&moved, b](Node* i, KivTouchEvent*) {
            moved.push_back(b->convertToWorldSpace(b->getDragoutNode(i)->getPosition()));
        };
        driver.dragPoints(worldCentre(icon), middle, 0.5f);
        driver.step(0.3f);
        ASSERT_EQ(dragged(b).size(), 1u);
        Node* node = dragged(b).front();
        if (std::string(c.kind) == "picture") {
            EXPECT_NE(dynamic_cast<KivSprite*>(node), nullptr);
        }
        if (std::string(c.kind) == "skeleton") {
            EXPECT_NE(dynamic_cast<KivSkeletonAnimation*>(node), nullptr);
        }
        if (std::string(c.kind) == "character") {
            auto* model = dynamic_cast<Model*>(node);
            ASSERT_NE(model, nullptr);
            EXPECT_EQ(model->modelKey, "quenna");
        }
        EXPECT_FLOAT_EQ(node->getScale(), c.scale);
        EXPECT_FALSE(moved.empty()) << "the node followed the finger";
        // A picture ends 30 left and 30 up of the screen's middle, a character right on it; 2
        // points of slack are allowed.
        EXPECT_LT(b->convertToWorldSpace(node->getPosition()).distance(middle + c.offset), 2.0f);
        EXPECT_TRUE(node->isVisible());
        b->resumeScroll(icon);
        b->removeFromParent();
        driver.step(0.3f);
    }
}

}  // namespace
