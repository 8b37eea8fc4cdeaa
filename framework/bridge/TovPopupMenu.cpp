#include "framework/bridge/TovPopupMenu.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "framework/nodes/KivButton.h"

using engine::Node;
using engine::Vec2;

TovPopupMenu* TovPopupMenu::create(const KivTouchCallback& onClick) {
    auto* menu = new TovPopupMenu();
    if (!menu->init(onClick)) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

TovPopupMenu::TovPopupMenu() { _invisibleBackKey = true; }

bool TovPopupMenu::init(const KivTouchCallback& onClick) {
    if (!TovToolbar::init(onClick)) return false;
    setClickAble(true);
    noClickMoveEffect();
    setTouchSwallowsTouches(false);
    engine::Size win = engine::Director::getInstance()->getWinSize();
    setCustomizeTouchRect(engine::Rect(0, 0, win.width, win.height), false);
    setOnTouchAble([this](Node*, KivTouchEvent*) { return autoCloseTouch(); });
    return true;
}

// ---------------------------------------------------------------- buttons

KivButton* TovPopupMenu::setMainButton(const char* file, float x, float y, int tag, float scale,
                                       const char* selectedSuffix1, const char* selectedSuffix2, int zOrder,
                                       int touchPriority) {
    _mainButtonTag = tag;
    KivButton* button = addButton(file, x, y, tag, scale, selectedSuffix1, selectedSuffix2, zOrder, touchPriority);
    if (button) {
        const engine::Size& size = button->getContentSize();
        _mainButtonSize = engine::Size(size.width * button->getScaleX(), size.height * button->getScaleY());
    }
    return button;
}

void TovPopupMenu::setMainButtonTag(int tag) {
    _mainButtonTag = tag;
    layoutClosed(false);
}

KivButton* TovPopupMenu::addHorizontalButton(const char* file, int tag, float scale, const char* selectedSuffix1,
                                             const char* selectedSuffix2, int touchPriority) {
    _horizontalTags.push_back(tag);
    return addButton(file, 0, 0, tag, scale, selectedSuffix1, selectedSuffix2, 0, touchPriority);
}

KivButton* TovPopupMenu::addVerticalButton(const char* file, int tag, float scale, const char* selectedSuffix1,
                                           const char* selectedSuffix2, int touchPriority) {
    _verticalTags.push_back(tag);
    return addButton(file, 0, 0, tag, scale, selectedSuffix1, selectedSuffix2, 0, touchPriority);
}

KivButton* TovPopupMenu::addFixedHorizontalButton(const char* file, int tag, float scale,
                                                  const char* selectedSuffix1, const char* selectedSuffix2,
                                                  int touchPriority) {
    _fixedHorizontalTags.push_back(tag);
    return addHorizontalButton(file, tag, scale, selectedSuffix1, selectedSuffix2, touchPriority);
}

KivButton* TovPopupMenu::addFixedVerticalButton(const char* file, int tag, float scale, const char* selectedSuffix1,
                                                const char* selectedSuffix2, int touchPriority) {
    _fixedVerticalTags.push_back(tag);
    return addVerticalButton(file, tag, scale, selectedSuffix1, selectedSuffix2, touchPriority);
}

KivButton* TovPopupMenu::setVerticalMoreGameButton(const char* file, int tag, float scale,
                                                   const char* selectedSuffix1, const char* selectedSuffix2,
                                                   int touchPriority, int) {
    return addFixedVerticalButton(file, tag, scale, selectedSuffix1, selectedSuffix2, touchPriority);
}

void TovPopupMenu::setHorizontalButtonTags(const std::vector<int>& tags) {
    _horizontalTags = tags;
    Vec2 horizontal, vertical;
    if (rowSteps(horizontal, vertical)) layoutRowClosed(_horizontalTags, _fixedHorizontalTags, horizontal, false);
}

void TovPopupMenu::setVerticalButtonTags(const std::vector<int>& tags) {
    _verticalTags = tags;
    Vec2 horizontal, vertical;
    if (rowSteps(horizontal, vertical)) layoutRowClosed(_verticalTags, _fixedVerticalTags, vertical, false);
}

int TovPopupMenu::getTagIndex(const std::vector<int>& tags, int tag) {
    auto it = std::find(tags.begin(), tags.end(), tag);
    return it == tags.end() ? -1 : static_cast<int>(it - tags.begin());
}

void TovPopupMenu::removeItem(int tag) {
    Node* button = getChildByTag(tag);
    if (!button) return;
    engine::RefGuard keep(this);
    engine::RefGuard keepButton(button);
    if (_opened) {
        closeMenu(true, false);
        button->runAction(engine::Sequence::create(engine::DelayTime::create(REMOVE_DELAY),
                                                   engine::RemoveSelf::create(true)));
    } else {
        button->removeFromParentAndCleanup(true);
    }
    for (std::vector<int>* tags : {&_horizontalTags, &_verticalTags, &_fixedHorizontalTags, &_fixedVerticalTags}) {
        int index = getTagIndex(*tags, tag);
        if (index >= 0) tags->erase(tags->begin() + index);
    }
}

// ---------------------------------------------------------------- open and close

Node* TovPopupMenu::getMainButton() { return getChildByTag(_mainButtonTag); }

void TovPopupMenu::reportMainClick() {
    // Without a main button there is nothing to report.
    if (Node* main = getMainButton()) TovToolbar::onMenuButtonClick(main, nullptr);
}

void TovPopupMenu::openMenu(bool click) {
    engine::RefGuard keep(this);  // the callbacks may remove the menu
    if (_opened) return;
    _openMenu();
    if (click) reportMainClick();
}

void TovPopupMenu::closeMenu(bool click, bool immediate) {
    engine::RefGuard keep(this);
    if (!immediate && !_opened) return;
    _closeMenu(!immediate);
    if (click) reportMainClick();
}

void TovPopupMenu::toggleMenu(bool click) {
    engine::RefGuard keep(this);
    if (_opened) _closeMenu(true);
    else _openMenu();
    if (click) reportMainClick();
}

void TovPopupMenu::onMenuButtonClick(Node* button, KivTouchEvent* event) {
    engine::RefGuard keep(this);
    if (button && button->getTag() == _mainButtonTag) toggleMenu(false);
    TovToolbar::onMenuButtonClick(button, event);
}

bool TovPopupMenu::autoCloseTouch() {
    if (_autoClose) closeMenu(true, false);
    return false;
}

void TovPopupMenu::onEnter() {
    TovToolbar::onEnter();
    layoutClosed(false);
}

// ---------------------------------------------------------------- layout

bool TovPopupMenu::rowSteps(Vec2& horizontal, Vec2& vertical) {
    Node* main = getMainButton();
    if (!main) return false;
    Vec2 world = convertToWorldSpace(main->getPosition());
    engine::Size win = engine::Director::getInstance()->getWinSize();
    horizontal = Vec2(static_cast<float>(_buttonSpace) + _mainButtonSize.width, 0);
    if (world.x > win.width / 2) horizontal.x = -horizontal.x;
    vertical = Vec2(0, static_cast<float>(_buttonSpace) + _mainButtonSize.height);
    if (world.y > win.height / 2) vertical.y = -vertical.y;
    return true;
}

void TovPopupMenu::_openMenu() {
    if (_opened) return;
    Vec2 horizontal, vertical;
    if (!rowSteps(horizontal, vertical)) return;
    _opened = true;
    if (_onOpen) {
        std::function<void()> callback = _onOpen;
        callback();
    }
    layoutRowOpen(_horizontalTags, horizontal, true);
    layoutRowOpen(_verticalTags, vertical, true);
    refreshMainItem();
}

void TovPopupMenu::_closeMenu(bool animated) {
    _opened = false;
    layoutClosed(animated);
    if (_onClose) {
        std::function<void()> callback = _onClose;
        callback();
    }
    refreshMainItem();
}

void TovPopupMenu::layoutClosed(bool animated) {
    Vec2 horizontal, vertical;
    if (!rowSteps(horizontal, vertical)) return;
    layoutRowClosed(_horizontalTags, _fixedHorizontalTags, horizontal, animated);
    layoutRowClosed(_verticalTags, _fixedVerticalTags, vertical, animated);
}

void TovPopupMenu::layoutRowOpen(const std::vector<int>& tags, const Vec2& step, bool animated) {
    Node* main = getMainButton();
    if (!main) return;
    Vec2 position = main->getPosition();
    for (int tag : tags) {
        Node* button = getChildByTag(tag);
        if (!button) continue;  // a missing button takes no slot
        position += step;
        if (!animated) {
            button->setVisible(true);
            button->setPosition(position);
            continue;
        }
        button->stopActionByTag(TAG_MOVE_ACTION);
        engine::Action* move = engine::Sequence::create(
            engine::Show::create(), engine::EaseBackOut::create(engine::MoveTo::create(MOVE_DURATION, position)));
        move->setTag(TAG_MOVE_ACTION);
        button->runAction(move);
    }
}

void TovPopupMenu::layoutRowClosed(const std::vector<int>& tags, const std::vector<int>& fixed, const Vec2& step,
                                   bool animated) {
    Node* main = getMainButton();
    if (!main) return;
    Vec2 mainPosition = main->getPosition();
    int mainZ = main->getLocalZOrder();
    for (size_t i = 0; i < tags.size(); ++i) {
        Node* button = getChildByTag(tags[i]);
        if (!button) continue;
        int k = getTagIndex(fixed, tags[i]);
        if (k < 0) {
            if (!animated) {
                button->setVisible(false);
                button->setPosition(mainPosition);
            } else {
                button->stopActionByTag(TAG_MOVE_ACTION);
                engine::Action* move = engine::Sequence::create(engine::MoveTo::create(MOVE_DURATION, mainPosition),
                                                                engine::Hide::create());
                move->setTag(TAG_MOVE_ACTION);
                button->runAction(move);
            }
        } else {
            Vec2 place = mainPosition + step * static_cast<float>(k + 1);
            if (!animated) {
                button->setPosition(place);
            } else {
                button->stopActionByTag(TAG_MOVE_ACTION);
                engine::Action* move = engine::MoveTo::create(MOVE_DURATION, place);
                move->setTag(TAG_MOVE_ACTION);
                button->runAction(move);
            }
        }
        if (!animated) button->setLocalZOrder(mainZ - static_cast<int>(i + 1));
    }
}

void TovPopupMenu::refreshMainItem() {
    Node* main = getMainButton();
    if (KivBase::nodeKivInstanceType(main) != KIV_TYPE_SPRITE) return;
    KivBase* base = KivBase::convertToKivBase(main);
    if (_opened) base->loadSpriteTextureAddSuffix("_", "opened", false);
    else base->loadSpriteTextureRemoveSuffix("_", false);
}
