/*
 * Creates the horizontal list and turns an item index into the scroll offset at the end of that
 * item's slot.
 */
#include "framework/nodes/KivHScrollLayer.h"

#include <algorithm>

KivHScrollLayer* KivHScrollLayer::create() {
    auto* layer = new KivHScrollLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

float KivHScrollLayer::getItemScrollPosition(int index) {
    float sum = 0.0f;
    for (int i = 0; i <= index && i < getItemCount(); ++i) sum += getItem(i)->getWidth() + _itemSpace;
    // Widths of 100, item space 10 and scale 1 give -220 for index 1, unless the min position is
    // larger.
    return std::max(-sum * getScaleX(), getMinPosition());
}
