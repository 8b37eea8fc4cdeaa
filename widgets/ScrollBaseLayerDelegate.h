#pragma once
#include <string>

#include "engine/base/Vector.h"
#include "framework/nodes/KivScrollItem.h"

class ScrollBaseLayer;

// Makes the items of a category for a side item bar in place of the bar's own
// createScrollItems; set on the bar by a scene that builds its own items.
class ScrollBaseLayerDelegate {
public:
    virtual ~ScrollBaseLayerDelegate() = default;
    // The default: the bar's own items of the category.
    virtual engine::Vector<KivScrollItem*> createScrollItems(ScrollBaseLayer* bar, std::string category);
};
