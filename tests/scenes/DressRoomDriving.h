#pragma once
// Playing a dress-up room by touch: the item bar's category icons and items, the
// dressed character and the common buttons, found through the running room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "SceneDriver.h"
#include "activities/DressLayer.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/core/Director.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/nodes/KivLayerJson.h"
#include "host/NodeFinder.h"
#include "widgets/VScrollLayer.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivScrollLayer.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/HuxUtils.h"
#include "widgets/Model.h"
#include "widgets/ScrollDoubleLayer.h"

namespace dresstest {

inline engine::Vec2 centreOf(engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

// A point on the character's body, a third of the way up from its feet.
inline engine::Vec2 bodyOf(Model* model) {
    const engine::Size size = model->getContentSize();
    return model->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 3));
}

inline KivSprite* categoryIcon(DressLayer* room, const std::string& key) {
    if (!room || !room->scrollMenu || !room->scrollMenu->categoryView) return nullptr;
    for (KivScrollItem* item : room->scrollMenu->categoryView->getItems())
        for (engine::Node* child : item->getContentNode()->getChildren())
            if (auto* icon = dynamic_cast<KivSprite*>(child); icon && icon->getUserString() == key) return icon;
    return nullptr;
}

inline KivSprite* itemIcon(DressLayer* room, int index) {
    if (!room || !room->scrollMenu) return nullptr;
    for (KivScrollItem* item : room->scrollMenu->items)
        if (auto* icon = dynamic_cast<KivSprite*>(item->getContentNode()->getChildByName(ScrollBaseLayer::ICON_NAME)))
            if (static_cast<int>(icon->getUserTag()) == index) return icon;
    return nullptr;
}

// Taps a category icon and waits until its items have settled in the bar.
inline bool openCategory(enginetest::SceneDriver& driver, DressLayer* room, const std::string& key) {
    KivSprite* icon = categoryIcon(room, key);
    if (!icon) {
        ADD_FAILURE() << "no category icon " << key;
        return false;
    }
    driver.step(0.5f);  // the column's click throttle
    driver.tapAt(centreOf(icon));
    driver.step(2.5f);
    if (room->scrollMenu->currentCategory != key) {
        ADD_FAILURE() << "the tap on " << key << " opened " << room->scrollMenu->currentCategory;
        return false;
    }
    return true;
}

inline bool tapItem(enginetest::SceneDriver& driver, DressLayer* room, int index) {
    KivSprite* icon = itemIcon(room, index);
    if (!icon) {
        ADD_FAILURE() << "no item " << index;
        return false;
    }
    driver.step(0.4f);  // the items' click throttle
    driver.tapAt(centreOf(icon));
    driver.step(0.2f);
    return true;
}

inline bool dragItemOnto(enginetest::SceneDriver& driver, DressLayer* room, int index, const engine::Vec2& to) {
    KivSprite* icon = itemIcon(room, index);
    if (!icon) {
        ADD_FAILURE() << "no item " << index;
        return false;
    }
    driver.dragPoints(centreOf(icon), to, 0.4f);
    driver.step(0.6f);
    return true;
}

// Taps a room of the main map near its bottom right corner (the top row lies under
// the map's buttons, the characters stand on the perch in the middle) and waits
// until the room runs.
inline bool enterRoomLow(enginetest::SceneDriver& driver, int room, const std::string& sceneName) {
    char name[16];
    std::snprintf(name, sizeof name, "p%03d", room);
    engine::Node* node = driver.find(name);
    if (!node) return false;
    const engine::Size size = node->getContentSize();
    driver.tapAt(node->convertToWorldSpace(engine::Vec2(size.width * 0.92f, size.height * 0.1f)));
    return driver.waitScene(sceneName, 20.0f);
}

inline void tapButton(enginetest::SceneDriver& driver, KivButton* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    driver.tapAt(centreOf(button));
}


// ---------------------------------------------------------------- goal-directed steps
// For the interference playthroughs: each looks at the room as it is now and does one
// thing still missing, or nothing; none of them fails the test.

// Visible (with its ancestors) and its centre on the screen.
inline bool onScreen(engine::Node* node) {
    if (!node) return false;
    const host::NodeFinder::State s = host::NodeFinder::stateOf(node);
    engine::Director* director = engine::Director::getInstance();
    const engine::Rect screen(director->getVisibleOrigin(), director->getVisibleSize());
    return s.visible && s.opacity > 0 && screen.containsPoint(s.centre);
}

// A modal dialog the item bar opened over the room (a locked item's): closed by its
// cancel button, as a child closes it. True when one is showing.
inline bool closeBarDialog(enginetest::SceneDriver& driver) {
    std::vector<engine::Node*> stack{engine::Director::getInstance()->getRunningScene()};
    while (!stack.empty()) {
        engine::Node* node = stack.back();
        stack.pop_back();
        if (!node) continue;
        if (auto* dialog = dynamic_cast<TovModalDialog*>(node); dialog && dialog->isShowing()) {
            auto* layout = dynamic_cast<KivLayerJson*>(dialog->getContent());
            KivSprite* cancel = layout ? layout->getSubSprite("cancel") : nullptr;
            if (dialog->isShown() && cancel && onScreen(cancel)) driver.tapAt(host::NodeFinder::stateOf(cancel).centre);
            else if (dialog->isShown()) dialog->invokeOrClose();
            driver.step(0.5f);
            return true;
        }
        for (engine::Node* child : node->getChildren()) stack.push_back(child);
    }
    return false;
}

// Whether the node's centre lies in the part of the scroll view that takes taps.
inline bool inTouchArea(KivScrollLayer* view, engine::Node* node) {
    if (!view || !node) return false;
    const engine::Vec2 at = centreOf(node);
    engine::Node* parent = view->getParent();
    return view->getTouchRect().containsPoint(parent ? parent->convertToNodeSpace(at) : at);
}

// Drags the view's content so that `node` comes towards the middle of the part that takes taps.
inline void scrollTowards(enginetest::SceneDriver& driver, KivScrollLayer* view, engine::Node* node) {
    const engine::Rect area = view->getTouchRect();
    engine::Node* parent = view->getParent();
    const engine::Vec2 local(area.getMidX(), area.getMidY());
    const engine::Vec2 middle = parent ? parent->convertToWorldSpace(local) : local;
    float dy = middle.y - centreOf(node).y;
    dy = std::max(-250.0f, std::min(250.0f, dy));
    if (dy > -60.0f && dy < 60.0f) dy = dy < 0 ? -60.0f : 60.0f;
    driver.dragPoints(middle - engine::Vec2(0, dy / 2), middle + engine::Vec2(0, dy / 2), 0.5f);
    driver.step(1.0f);
}

// Whether the bar stands in its place and takes touches.
inline bool barIsIn(ScrollBaseLayer* bar) {
    return bar && bar->uiLayer && bar->uiLayer->isEnabled() && bar->uiLayer->getNumberOfRunningActions() == 0 &&
           bar->uiLayer->getPosition() == bar->uiLayer->getSavedPosition() && onScreen(bar->uiLayer);
}

// The categories of the room's bar that hold items, in bar order.
inline std::vector<std::string> dressableCategories(DressLayer* room) {
    std::vector<std::string> out;
    for (const std::string& c : DressLayer::categoriesOf(room->dressMode))
        if (c != DressLayer::CANCEL_CATEGORY) out.push_back(c);
    return out;
}

// A free item of the open category that the character does not wear: one that takes
// taps where it stands when there is one, else the first of them; null for none.
inline KivSprite* freeItemToDress(DressLayer* room) {
    ScrollDoubleLayer* bar = room->scrollMenu;
    KivSprite* first = nullptr;
    const int worn = room->currentModel->getCategorySelectedIndex(bar->currentCategory);
    for (KivScrollItem* item : bar->items) {
        auto* frame = dynamic_cast<KivSprite*>(item->getContentNode());
        auto* icon = frame ? dynamic_cast<KivSprite*>(frame->getChildByName(ScrollBaseLayer::ICON_NAME)) : nullptr;
        if (!icon) continue;
        const int index = static_cast<int>(icon->getUserTag());
        if (index < 1 || index == worn || frame->isSelected()) continue;
        auto state = bar->itemStates.find(bar->getItemConfigKey(icon));
        if (state != bar->itemStates.end() && state->second != ItemStateFree) continue;
        if (onScreen(icon) && inTouchArea(bar->itemsView, frame)) return icon;
        if (!first) first = icon;
    }
    return first;
}

// One step towards a finished dress-up: a dialog of the bar closed, the bar brought
// back, the next category not yet dressed opened and one of its items put on (by a
// tap, or for every other category by a drag onto the character), and once
// `categories` are dressed, the next button. "" when it only waits. The room may be
// gone once the driver has stepped: nothing of it is read after a step.
inline std::string advanceDressing(enginetest::SceneDriver& driver, DressLayer* room, int categories = 4) {
    if (!room || room->finished || !room->currentModel || !room->scrollMenu) return "";
    if (closeBarDialog(driver)) return "close the bar's dialog";
    ScrollDoubleLayer* bar = room->scrollMenu;
    if (!barIsIn(bar)) {
        // Slid down to its tab (by the tab or its auto-hide): the tab brings it back.
        if (bar->shrinkTab && bar->shrinkTab->isEnabled() && onScreen(bar->shrinkTab) &&
            bar->uiLayer->getNumberOfRunningActions() == 0) {
            const engine::Vec2 tab = centreOf(bar->shrinkTab);
            driver.step(0.6f);  // the tab's throttle
            driver.tapAt(tab);
            driver.step(1.0f);
            return "bring the bar back";
        }
        return "";
    }

    const std::vector<std::string> all = dressableCategories(room);
    std::string target;
    int position = 0;
    for (size_t i = 0; i < all.size() && target.empty(); ++i)
        if (room->dressedCategories.count(all[i]) == 0 || room->dressedCategories[all[i]] < 1) {
            target = all[i];
            position = static_cast<int>(i);
        }
    const int enough = std::min(categories, static_cast<int>(all.size()));
    if (room->dressedCount() >= enough || target.empty()) {
        // In its place and taking taps (its hint may be playing on it).
        if (room->nextButton && onScreen(room->nextButton) && room->nextButton->isEnabled() &&
            host::NodeFinder::stateOf(room->nextButton).opacity >= 250 &&
            room->nextButton->getPosition() == room->nextButton->getSavedPosition()) {
            driver.tapAt(centreOf(room->nextButton));
            driver.step(0.5f);
            return "tap the next button";
        }
        // The next button comes with a dressing: one more, of the open category or the first.
        if (target.empty()) target = bar->currentCategory.empty() ? all.front() : bar->currentCategory;
    }

    if (bar->itemsBg && bar->itemsBg->getNumberOfRunningActions() > 0) return "";  // folding to another category
    if (bar->currentCategory != target || !bar->itemsBg || bar->itemsBg->getScale() < 0.99f) {
        KivSprite* icon = categoryIcon(room, target);
        if (!icon || !bar->categoryView) return "";
        if (!inTouchArea(bar->categoryView, icon)) {
            scrollTowards(driver, bar->categoryView, icon);
            return "scroll the categories to " + target;
        }
        if (!onScreen(icon)) return "";
        const engine::Vec2 at = centreOf(icon);
        driver.step(0.45f);  // the column's click throttle
        driver.tapAt(at);
        driver.step(1.0f);
        return "open " + target;
    }
    KivSprite* item = bar->itemsView ? freeItemToDress(room) : nullptr;
    if (!item) return "";
    if (!inTouchArea(bar->itemsView, item->getParent())) {
        scrollTowards(driver, bar->itemsView, item->getParent());
        return "scroll the items of " + target;
    }
    const int index = static_cast<int>(item->getUserTag());
    const engine::Vec2 from = centreOf(item);
    const engine::Vec2 body = bodyOf(room->currentModel);
    driver.step(0.35f);  // the items' click throttle
    if (position % 2 == 1) {
        driver.dragPoints(from, body, 0.4f);
        driver.step(0.8f);
        return "drag " + target + " " + std::to_string(index) + " onto the character";
    }
    driver.tapAt(from);
    driver.step(0.4f);
    return "put on " + target + " " + std::to_string(index);
}

}  // namespace dresstest
