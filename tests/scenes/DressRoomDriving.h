#pragma once
// Playing a dress-up room by touch: the item bar's category icons and items, the
// dressed character and the common buttons, found through the running room.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "SceneDriver.h"
#include "activities/DressLayer.h"
#include "engine/2d/Node.h"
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

}  // namespace dresstest
