/*
 * Forwards to the bar's own createScrollItems; a null bar yields an empty list.
 */
#include "widgets/ScrollBaseLayerDelegate.h"

#include <utility>

#include "widgets/ScrollBaseLayer.h"

engine::Vector<KivScrollItem*> ScrollBaseLayerDelegate::createScrollItems(ScrollBaseLayer* bar, std::string category) {
    if (!bar) return {};
    return bar->createScrollItems(std::move(category));
}
