/*
 * Creates autoreleased scroll items whose value map is taken by value and moved through to the
 * item without further copies.
 */
#include "widgets/DiyItem.h"

#include <utility>

DiyItem* DiyItem::create(KivBase* content, float width, float height, engine::ValueMap data) {
    auto* item = new DiyItem(content, width, height, std::move(data));
    item->autorelease();
    return item;
}

DiyItem::DiyItem(KivBase* content, float width, float height, engine::ValueMap data)
    : KivScrollItem(content, width, height), itemData(std::move(data)) {}

DiyItem::~DiyItem() = default;
