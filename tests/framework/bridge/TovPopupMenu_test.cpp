/*
 * Checks how a popup menu lays out, opens and folds its rows of buttons around a main button, and
 * which clicks and callbacks it reports on the way. The fixture creates a menu with a main button,
 * and tests add row buttons before or after it enters the scene, then open or close it by touch or
 * from code. Open and close callbacks go to `events`, button clicks to `clicks`. Positions are
 * checked after 0.3 s, when the move actions have ended.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TovTestSupport.h"
#include "framework/bridge/TovPopupMenu.h"

using namespace engine;
using tovtest::Click;

namespace {

constexpr int kMove = TovPopupMenu::TAG_MOVE_ACTION;

// A popup menu whose 100 x 100 main button (tag 3101) stands at `main`, with
// the default gap of 10 points: one slot is 110 points.
class TovPopupMenuTest : public tovtest::TovTest {
protected:
    void SetUp() override {
        TovTest::SetUp();
        writePng("menu.png", 100, 100, Color4B::BLUE);
        writePng("menu_opened.png", 100, 100, Color4B::GREEN);
    }
    // With `inScene` false the caller adds its buttons first and then the menu to the scene, which
    // lays the closed rows out at once. The main button gets z 5, from which the row buttons' z
    // orders count down.
    TovPopupMenu* makeMenu(const Vec2& main, bool inScene = true) {
        TovPopupMenu* menu = TovPopupMenu::create(recorder());
        menu->setMainButton("menu.png", main.x, main.y, 3101, 1.0f, nullptr, nullptr, 5, 0);
        menu->setOpenMenuCallBack([this]() { events.push_back("open"); });
        menu->setCloseMenuCallBack([this]() { events.push_back("close"); });
        if (inScene) scene()->addChild(menu);
        return menu;
    }
    KivButton* h(TovPopupMenu* menu, int tag) { return menu->addHorizontalButton("btn.png", tag, 1.0f, nullptr, nullptr, 0); }
    KivButton* v(TovPopupMenu* menu, int tag) { return menu->addVerticalButton("btn.png", tag, 1.0f, nullptr, nullptr, 0); }
    // A button is on its way as long as the menu's tagged move action exists on it; the lookup
    // gives null once the action has ended.
    static bool moving(Node* n) { return n->getActionByTag(kMove) != nullptr; }
    static KivSprite* mainOf(TovPopupMenu* menu) { return menu->getButtonByTag(3101); }

    std::vector<std::string> events;
};

TEST_F(TovPopupMenuTest, RowsOpenTowardTheCentreOfTheWindow) {
    struct Row {
        const char* name;
        Vec2 main;
        Vec2 h1, h2, v1;
    } rows[] = {
        {"lower right", {1200, 100}, {1090, 100}, {980, 100}, {1200, 210}},
        {"upper left", {100, 700}, {210, 700}, {320, 700}, {100, 590}},
        {"lower left", {100, 100}, {210, 100}, {320, 100}, {100, 210}},
        {"upper right", {1200, 700}, {1090, 700}, {980, 700}, {1200, 590}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        scene()->removeAllChildren();
        TovPopupMenu* menu = makeMenu(row.main, false);
        KivButton* a = h(menu, 11);
        KivButton* b = h(menu, 12);
        KivButton* c = v(menu, 21);
        scene()->addChild(menu);
        EXPECT_EQ(menu->getMainButtonSize(), Size(100, 100));

        menu->openMenu(false);
        EXPECT_TRUE(menu->isOpened());
        EXPECT_TRUE(moving(a) && moving(b) && moving(c));
        step(0.3f);
        EXPECT_FALSE(moving(a) || moving(b) || moving(c));
        EXPECT_EQ(a->getPosition(), row.h1);
        EXPECT_EQ(b->getPosition(), row.h2);
        EXPECT_EQ(c->getPosition(), row.v1);
        EXPECT_TRUE(a->isVisible() && b->isVisible() && c->isVisible());
    }
}

TEST_F(TovPopupMenuTest, MissingButtonTakesNoSlot) {
    TovPopupMenu* menu = makeMenu(Vec2(100, 100));
    KivButton* first = h(menu, 11);
    KivButton* third = h(menu, 13);
    // Tag 12 has no button but still counts as a tag, so the count is 3. Slots go to existing
    // buttons only: 13 takes the second one at 100 + 2 * 110 = 320, not the third at 430.
    menu->setHorizontalButtonTags({11, 12, 13});
    EXPECT_EQ(menu->getHorizontalButtonCount(), 3);
    menu->openMenu(false);
    step(0.3f);
    EXPECT_EQ(first->getPosition(), Vec2(210, 100));
    EXPECT_EQ(third->getPosition(), Vec2(320, 100));
}

TEST_F(TovPopupMenuTest, ClosedMenuFoldsUnfixedButtonsUnderTheMainButtonAndKeepsFixedOnesOut) {
    TovPopupMenu* menu = makeMenu(Vec2(100, 100), false);
    KivButton* fixed = menu->addFixedHorizontalButton("btn.png", 11, 1.0f, nullptr, nullptr, 0);
    KivButton* loose = h(menu, 12);
    KivButton* fixedUp = menu->setVerticalMoreGameButton("btn.png", 21, 1.0f, nullptr, nullptr, 0, 99);
    scene()->addChild(menu);  // laid out closed at once

    EXPECT_EQ(fixed->getPosition(), Vec2(210, 100));
    EXPECT_TRUE(fixed->isVisible());
    EXPECT_EQ(fixedUp->getPosition(), Vec2(100, 210));
    EXPECT_EQ(loose->getPosition(), Vec2(100, 100));
    EXPECT_FALSE(loose->isVisible());
    // The first button of a row gets 5 - 1 = 4 and the second 5 - 2 = 3. The column counts from
    // the main button on its own, so its first button has 4 as well.
    EXPECT_EQ(fixed->getLocalZOrder(), 4);  // under the main button (z 5), in row order
    EXPECT_EQ(loose->getLocalZOrder(), 3);
    EXPECT_EQ(fixedUp->getLocalZOrder(), 4);

    menu->openMenu(false);
    step(0.3f);
    // The fixed button holds the first slot whether the menu is open or closed, so the loose one
    // opens into the second.
    EXPECT_EQ(loose->getPosition(), Vec2(320, 100));
    EXPECT_TRUE(loose->isVisible());

    menu->closeMenu(false, false);
    // The fixed button gets a move action on closing too, although it ends where it started, so an
    // active move doesn't mean that a button changes place.
    EXPECT_TRUE(moving(fixed) && moving(loose));
    step(0.1f);
    EXPECT_TRUE(loose->isVisible());  // hidden only when it arrives
    step(0.2f);
    EXPECT_FALSE(moving(fixed) || moving(loose));
    EXPECT_EQ(fixed->getPosition(), Vec2(210, 100));
    EXPECT_TRUE(fixed->isVisible());
    EXPECT_EQ(loose->getPosition(), Vec2(100, 100));
    EXPECT_FALSE(loose->isVisible());
}

TEST_F(TovPopupMenuTest, MainButtonTogglesTheMenuAndShowsItsOpenedPicture) {
    TovPopupMenu* menu = makeMenu(Vec2(100, 100));
    KivButton* a = h(menu, 11);
    KivSprite* main = mainOf(menu);

    tap(Vec2(100, 100));
    EXPECT_TRUE(menu->isOpened());
    // The opened picture is the main button's file name with "_opened" before the extension, which
    // is why the fixture writes both files. Closing must bring the first picture back.
    EXPECT_EQ(main->getSpriteFileName(), "menu_opened.png");
    EXPECT_EQ(events, (std::vector<std::string>{"open"}));
    step(0.3f);
    EXPECT_TRUE(a->isVisible());

    tap(Vec2(100, 100));
    EXPECT_FALSE(menu->isOpened());
    EXPECT_EQ(main->getSpriteFileName(), "menu.png");
    EXPECT_EQ(events, (std::vector<std::string>{"open", "close"}));
    EXPECT_EQ(clicks, (std::vector<Click>{{3101, false}, {3101, false}}));
}

TEST_F(TovPopupMenuTest, CodeOpenAndCloseReportMainClicksWithoutAnEvent) {
    TovPopupMenu* menu = makeMenu(Vec2(100, 100));
    h(menu, 11);
    // The rows share one menu and run in order: each starts from the state the one before it left,
    // and `clicks` is the running total. The first argument of open, close and toggle asks for a
    // main button click.
    struct Row {
        const char* name;
        std::function<void()> run;
        bool opened;
        size_t clicks;
    } rows[] = {
        {"open, no click", [menu] { menu->openMenu(false); }, true, 0},
        {"open again does nothing", [menu] { menu->openMenu(true); }, true, 0},
        {"close with click", [menu] { menu->closeMenu(true, false); }, false, 1},
        {"close when closed does nothing", [menu] { menu->closeMenu(true, false); }, false, 1},
        {"immediate close always closes", [menu] { menu->closeMenu(true, true); }, false, 2},
        {"open with click", [menu] { menu->openMenu(true); }, true, 3},
        {"toggle with click", [menu] { menu->toggleMenu(true); }, false, 4},
        {"toggle without", [menu] { menu->toggleMenu(false); }, true, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.run();
        EXPECT_EQ(menu->isOpened(), row.opened);
        EXPECT_EQ(clicks.size(), row.clicks);
    }
    // Clicks reported from code carry the main button's tag and a null event, unlike those of a
    // real tap.
    for (const Click& c : clicks) EXPECT_EQ(c, (Click{3101, true}));
}

TEST_F(TovPopupMenuTest, AutoCloseClosesAnOpenMenuOnAnyTouchWithoutTakingIt) {
    // The layer covers (600..800, 300..500), so the taps at (700, 400) hit it well away from the
    // menu. Its count proves that auto-close watches touches without swallowing them.
    KivLayer* below = addLayer(Vec2(600, 300), Size(200, 200), -1);
    int belowClicks = 0;
    below->setOnClick([&belowClicks](Node*, KivTouchEvent*) { ++belowClicks; });
    TovPopupMenu* menu = makeMenu(Vec2(100, 100));
    h(menu, 11);
    menu->setAutoCloseMenu(true);

    tap(Vec2(700, 400));  // closed: nothing to report
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(belowClicks, 1);

    menu->openMenu(false);
    tap(Vec2(700, 400));
    EXPECT_FALSE(menu->isOpened());
    // The auto-close goes through a close with click, so it reports the main button with a null
    // event although a touch set it off.
    EXPECT_EQ(clicks, (std::vector<Click>{{3101, true}}));
    EXPECT_EQ(belowClicks, 2);  // the touch reached the scene

    menu->setAutoCloseMenu(false);
    menu->openMenu(false);
    tap(Vec2(700, 400));
    EXPECT_TRUE(menu->isOpened());
}

TEST_F(TovPopupMenuTest, RemoveItem) {
    TovPopupMenu* menu = makeMenu(Vec2(100, 100));
    menu->addFixedHorizontalButton("btn.png", 11, 1.0f, nullptr, nullptr, 0);
    h(menu, 12);
    v(menu, 21);

    menu->removeItem(99);  // no such button
    EXPECT_EQ(menu->getHorizontalButtonCount(), 2);

    menu->removeItem(21);  // closed: gone at once
    EXPECT_EQ(menu->getChildByTag(21), nullptr);
    EXPECT_EQ(menu->getVerticalButtonCount(), 0);

    menu->openMenu(false);
    step(0.3f);
    menu->removeItem(11);  // open: the menu folds, the button goes after 0.5 s
    EXPECT_FALSE(menu->isOpened());
    EXPECT_EQ(clicks, (std::vector<Click>{{3101, true}}));
    // The tag leaves the row at once, while the button itself stays a child until its delay is
    // over: still there at 0.45 s, gone by 0.55 s. A child found by tag may thus no longer belong
    // to a row.
    EXPECT_EQ(menu->getHorizontalButtonTags(), std::vector<int>{12});
    step(0.45f);
    EXPECT_NE(menu->getChildByTag(11), nullptr);
    step(0.1f);
    EXPECT_EQ(menu->getChildByTag(11), nullptr);

    // The fixed list lost it too: re-adding it unfixed folds it away.
    KivButton* again = h(menu, 11);
    // The immediate close works on the closed menu and skips the animation, so the result can be
    // checked without stepping. Had 11 stayed in the fixed list, the button would remain visible.
    menu->closeMenu(false, true);
    EXPECT_FALSE(again->isVisible());
}

TEST_F(TovPopupMenuTest, BackKeyPressesAHomeButtonFoldedAwayInTheClosedMenu) {
    TovPopupMenu* menu = makeMenu(Vec2(100, 100), false);
    KivButton* home = h(menu, 3105);
    scene()->addChild(menu);
    ASSERT_FALSE(home->isVisible());
    back();
    // Being folded away doesn't block the key here, whereas a modal dialog ignores its close
    // button when that is hidden. The press comes with a null event and leaves the menu closed.
    EXPECT_EQ(clicks, (std::vector<Click>{{3105, true}}));
    EXPECT_FALSE(menu->isOpened());
}

TEST_F(TovPopupMenuTest, WithoutAMainButtonNothingMovesOrReports) {
    TovPopupMenu* menu = TovPopupMenu::create(recorder());
    KivButton* a = menu->addHorizontalButton("btn.png", 11, 1.0f, nullptr, nullptr, 0);
    a->setPosition(50, 60);
    scene()->addChild(menu);
    // Without a main button there is no point to fold to, so even the immediate close, which
    // otherwise acts in any state, must leave the button at (50, 60) and report nothing.
    menu->openMenu(true);
    menu->toggleMenu(true);
    menu->closeMenu(true, true);
    step(0.3f);
    EXPECT_FALSE(menu->isOpened());
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(a->getPosition(), Vec2(50, 60));

    // A main tag set later lays the rows out closed at once.
    menu->addButton("menu.png", 300, 300, 7, 1.0f, nullptr, nullptr, 0, 0);
    menu->setMainButtonTag(7);
    EXPECT_EQ(a->getPosition(), Vec2(300, 300));
    EXPECT_FALSE(a->isVisible());
}

TEST_F(TovPopupMenuTest, TagIndex) {
    std::vector<int> tags{4, 7, 7, 9};
    struct Row {
        int tag, index;
    } rows[] = {{4, 0}, {7, 1}, {9, 3}, {5, -1}};
    // A repeated tag gives its first place, so 7 is found at 1 and not 2. A tag that isn't in the
    // list gives -1, and so does an empty list.
    for (const Row& r : rows) EXPECT_EQ(TovPopupMenu::getTagIndex(tags, r.tag), r.index) << r.tag;
    EXPECT_EQ(TovPopupMenu::getTagIndex({}, 1), -1);
}

}  // namespace
