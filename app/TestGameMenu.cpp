/*
 * Lays out a grid of text items, one for each game number, and hosts it in a modal dialog. showOn
 * builds the menu, wraps it and adds the dialog to the parent; a click on an item then goes
 * through the PLoader registry to Loading, and "Back" closes the dialog.
 */
#include "app/TestGameMenu.h"

#include "app/Common.h"
#include "app/Loading.h"
#include "app/PLoader.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/MenuItemFont.h"
#include "engine/2d/Scene.h"
#include "engine/core/Director.h"
#include "framework/bridge/TovModalDialog.h"

void TestGameMenu::show() { showOn(engine::Director::getInstance()->getRunningScene()); }

TovModalDialog* TestGameMenu::showOn(engine::Node* parent) {
    if (!parent) return nullptr;
    auto* menu = new TestGameMenu();
    // Autoreleasing before init lets the early returns below leave without deleting the menu.
    menu->autorelease();
    if (!menu->init()) return nullptr;
    TovModalDialog* dialog = TovModalDialog::create(menu, true);
    if (!dialog) return nullptr;
    parent->addChild(dialog);
    dialog->show(TovModalDialogAnimationTypeEaseBack);
    return dialog;
}

TestGameMenu::~TestGameMenu() = default;

bool TestGameMenu::init() {
    if (!KivLayer::init()) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // The grid area is 1000 wide and 420 high, centred in the window. Its 1000 are four columns of
    // 250, and the extra 125 puts each item in the middle of its column.
    const float top = win.height - (win.height - 420.0f) / 2.0f;
    const float left = (win.width - 1000.0f) / 2.0f + 125.0f;

    engine::Label* title = engine::Label::createWithSystemFont("Test Menu", engine::MenuItemFont::getFontName(),
                                                               TITLE_FONT_SIZE);
    title->setPosition(engine::Vec2(win.width / 2.0f, top + 100.0f));
    addChild(title);

    engine::Vector<engine::MenuItem*> items;
    float lastY = top;
    for (int i = FIRST_NUMBER; i <= LAST_NUMBER; ++i) {
        const GameNumber number = static_cast<GameNumber>(i);
        engine::MenuItemFont* item = engine::MenuItemFont::create(
            Common::getGameName(number), [this, number](engine::Ref* sender) { onMenuItemClick(sender, number); });
        item->setName(Common::getGameName(number));
        // Numbers start at 1, hence the i - 1: number 6 lands in column 1, row 1, and number 26 in
        // column 1, row 6, which is 360 below the top. After the loop lastY is the last row's
        // height, from which "Back" is placed.
        const int c = (i - 1) % COLUMNS;
        const int r = (i - 1) / COLUMNS;
        lastY = top - 60.0f * r;
        item->setPosition(engine::Vec2(left + 250.0f * c, lastY));
        items.pushBack(item);
    }
    engine::MenuItemFont* back =
        engine::MenuItemFont::create("Back", [this](engine::Ref* sender) { onMenuItemBackClick(sender); });
    back->setName("Back");
    back->setPosition(engine::Vec2(win.width / 2.0f, lastY - 100.0f));
    items.pushBack(back);

    engine::Menu* menu = engine::Menu::createWithArray(items);
    menu->setPosition(engine::Vec2(0.0f, 0.0f));
    addChild(menu);
    return true;
}

void TestGameMenu::onMenuItemClick(engine::Ref*, GameNumber number) {
    // A number without a loader leaves the menu open, and getLoader has logged it.
    if (PLoader::getLoader(number)) Loading::gotoScene(number, nullptr);
}

void TestGameMenu::onMenuItemBackClick(engine::Ref*) {
    auto* dialog = dynamic_cast<TovModalDialog*>(getParent());
    if (dialog) dialog->close(-1);
}
