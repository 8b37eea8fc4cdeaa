/*
 * Sends touches to menus and checks which items activate, who receives the touch and how a held
 * item looks. item() and twoItems() build a menu whose callbacks append to `clicks` and `senders`,
 * and the tests compare those with what they expect. The menus that are touched sit at the origin,
 * so an item's position is also the point to touch. Font size and name of the items are
 * process-wide, so the teardown puts them back for later tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/MenuItemFont.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class MenuTest : public EngineTest {
protected:
    void TearDown() override {
        MenuItemFont::setFontSize(MenuItemFont::DEFAULT_FONT_SIZE);
        MenuItemFont::setFontName("");
        EngineTest::TearDown();
    }

    // An item that records its name on activation.
    MenuItemFont* item(const std::string& text, const Vec2& at) {
        // The callback has its own copy of the text but writes through `this`, so the item must
        // not be activated once the fixture is gone.
        MenuItemFont* i = MenuItemFont::create(text, [this, text](Ref* sender) {
            clicks.push_back(text);
            senders.push_back(sender);
        });
        // Recorded with EXPECT because a fatal ASSERT returns without a value and cannot be used
        // in a function that returns a pointer.
        EXPECT_NE(i, nullptr);
        i->setPosition(at);
        return i;
    }

    // A menu at (0, 0) with "A" at (200, 300) and "B" at (200, 200).
    Menu* twoItems() {
        a = item("A", Vec2(200, 300));
        b = item("B", Vec2(200, 200));
        Menu* m = Menu::create({a, b});
        // A new menu is placed at the middle of the window, which would shift the items away from
        // the touch points.
        m->setPosition(Vec2::ZERO);
        scene()->addChild(m);
        return m;
    }

    std::vector<std::string> clicks;
    // Runs parallel to `clicks`: senders[i] is the object passed along with clicks[i].
    std::vector<Ref*> senders;
    // Not owned: the items of the latest twoItems() call, alive as long as their menu holds them.
    MenuItemFont* a = nullptr;
    MenuItemFont* b = nullptr;
};

}  // namespace

TEST_F(MenuTest, FingerLiftedOnTheItemItWentDownOnActivatesIt) {
    struct Case {
        const char* name;
        Vec2 down;
        std::vector<Vec2> moves;
        std::vector<std::string> clicks;
    };
    // What counts is the item under the finger when it lifts, provided it went down on some item.
    // Sliding from A through the gap to B therefore activates B, and leaving A and coming back
    // still activates A.
    const Case cases[] = {
        {"tap on A", Vec2(200, 300), {}, {"A"}},
        {"tap beside every item", Vec2(600, 300), {}, {}},
        {"slide from A to B", Vec2(200, 300), {Vec2(200, 250), Vec2(200, 200)}, {"B"}},
        {"slide off A", Vec2(200, 300), {Vec2(600, 300)}, {}},
        {"off and back onto A", Vec2(200, 300), {Vec2(600, 300), Vec2(201, 301)}, {"A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row's menu has to go, or it would still be there to take this row's touch.
        scene()->removeAllChildren();
        clicks.clear();
        senders.clear();
        Menu* m = twoItems();
        touchBegin(0, c.down);
        for (const Vec2& p : c.moves) touchMove(0, p);
        // The finger lifts where it was last seen: at the last move, or where it went down if it
        // never moved.
        Vec2 end = c.moves.empty() ? c.down : c.moves.back();
        touchEnd(0, end);
        stepFrames(1);
        EXPECT_EQ(clicks, c.clicks);
        if (!c.clicks.empty()) {
            EXPECT_EQ(senders[0], c.clicks[0] == "A" ? static_cast<Ref*>(a) : static_cast<Ref*>(b));
        }
        // Lifting clears the selection in each case, whether or not an item was activated.
        EXPECT_EQ(m->getSelectedItem(), nullptr);
        EXPECT_FALSE(a->isSelected());
        EXPECT_FALSE(b->isSelected());
    }
}

TEST_F(MenuTest, DisabledItemsHiddenMenusAndDisabledMenusTakeNoTouch) {
    struct Case {
        const char* name;
        bool itemEnabled, itemVisible, menuEnabled, menuVisible;
    };
    // Each row switches off one of the four flags and leaves the other three on, so each flag is
    // shown to be enough by itself.
    const Case cases[] = {
        {"item disabled", false, true, true, true},
        {"item hidden", true, false, true, true},
        {"menu disabled", true, true, false, true},
        {"menu hidden", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene()->removeAllChildren();
        clicks.clear();
        Menu* m = twoItems();
        a->setEnabled(c.itemEnabled);
        a->setVisible(c.itemVisible);
        m->setEnabled(c.menuEnabled);
        m->setVisible(c.menuVisible);
        tap(Vec2(200, 300));
        EXPECT_TRUE(clicks.empty());
    }
    // An item cannot be made without a label.
    EXPECT_EQ(MenuItemLabel::create(nullptr), nullptr);
}

TEST_F(MenuTest, TheMenuSwallowsOnlyTheTouchesItTakes) {
    twoItems();
    int below = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    // Returning true claims the touch, so each touch that gets past the menu counts once.
    listener->onTouchBegan = [&below](Touch*, Event*) {
        ++below;
        return true;
    };
    // This listener has to come after the menu for the counts below to mean anything: it sees just
    // what the menu lets through.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 10);
    tap(Vec2(200, 300));
    EXPECT_EQ(clicks, std::vector<std::string>{"A"});
    EXPECT_EQ(below, 0) << "taken and swallowed by the menu";
    tap(Vec2(700, 700));
    EXPECT_EQ(below, 1) << "not on an item: passed on";
}

TEST_F(MenuTest, HeldItemGrowsAndShrinksBackWhenActivated) {
    twoItems();
    touchBegin(0, Vec2(200, 300));
    EXPECT_TRUE(a->isSelected());
    step(0.2f);
    EXPECT_NEAR(a->getScale(), 1.2f, 1e-3f);
    touchEnd(0, Vec2(200, 300));
    // Lifting sets the scale back at once; no frame is stepped in between.
    EXPECT_FLOAT_EQ(a->getScale(), 1.0f);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    Menu* m = nullptr;
    // The menu can be made only after its item, so the callback captures the variable by reference
    // and reads it at the tap, when it has been set.
    MenuItemFont* close = MenuItemFont::create("Close", [&m, this](Ref*) {
        clicks.push_back("close");
        m->removeFromParent();
    });
    close->setPosition(300, 300);
    m = Menu::create({close});
    m->setPosition(Vec2::ZERO);
    scene()->addChild(m);
    tap(Vec2(300, 300));
    EXPECT_EQ(clicks, std::vector<std::string>{"close"});
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
    // Runs past the end of a frame, where autoreleased objects are freed, to show that nothing
    // still uses the removed menu.
    stepFrames(1);
}

TEST_F(MenuTest, FontItemsUseTheProcessWideFontAndTheMenuStartsCentred) {
    MenuItemFont* big = MenuItemFont::create("Back");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->getFontSizeObj(), 32);
    EXPECT_EQ(big->getString(), "Back");
    MenuItemFont::setFontSize(16);
    MenuItemFont* small = MenuItemFont::create("Back");
    // The size is read when an item is created: `small` gets 16, while `big` keeps the larger
    // label it was made with.
    EXPECT_EQ(small->getFontSizeObj(), 16);
    EXPECT_LT(small->getContentSize().height, big->getContentSize().height);
    EXPECT_GT(small->getContentSize().width, 0.0f);
    auto* label = dynamic_cast<Label*>(small->getLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getSystemFontSize(), 16.0f);

    Menu* m = Menu::create({big, small});
    Size win = Director::getInstance()->getWinSize();
    EXPECT_EQ(m->getPosition(), Vec2(win.width / 2, win.height / 2));
    m->alignItemsVerticallyWithPadding(10);
    // Positions are relative to the menu, so the column is spread around 0 with the first item on
    // top.
    EXPECT_GT(big->getPositionY(), 0.0f);
    EXPECT_LT(small->getPositionY(), 0.0f);
    // Centre to centre is half of each height plus the padding. Heights of 40 and 20 would give 30
    // + 10 = 40.
    EXPECT_NEAR(big->getPositionY() - small->getPositionY(),
                (big->getContentSize().height + small->getContentSize().height) / 2 + 10, 1e-3f);
}
