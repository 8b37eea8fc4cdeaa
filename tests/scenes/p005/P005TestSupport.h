#pragma once
// The photo room's item bars as a player sees them: the icon of an item or a
// category in a bar's list, and whether a node stands on the screen.
#include <string>

#include "engine/2d/Node.h"
#include "framework/nodes/KivScrollItem.h"
#include "framework/nodes/KivScrollLayer.h"
#include "framework/nodes/KivSprite.h"

namespace p005test {

inline engine::Vec2 centreOf(engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

// The icon of `category` (item `index`, any item for -1) in a bar's list; null when the list has none.
inline KivSprite* findIcon(KivScrollLayer* list, const std::string& category, int index) {
    if (!list) return nullptr;
    for (KivScrollItem* item : list->getItems()) {
        engine::Node* frame = item->getContentNode();
        for (engine::Node* child : frame ? frame->getChildren() : engine::Vector<engine::Node*>()) {
            auto* sprite = dynamic_cast<KivSprite*>(child);
            if (sprite && sprite->getUserString() == category &&
                (index < 0 || static_cast<int>(sprite->getUserTag()) == index))
                return sprite;
        }
    }
    return nullptr;
}

// Inside the window, clear of the bottom banner and the top row of buttons.
inline bool onScreen(engine::Node* node) {
    const engine::Vec2 c = centreOf(node);
    return c.x > 0 && c.x < 1363 && c.y > 60 && c.y < 700;
}

}  // namespace p005test
