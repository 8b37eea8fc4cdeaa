#pragma once
#include <string>

#include "widgets/ScrollBaseLayer.h"

// The single item bar: one category of the item catalogue at a screen side.
class ScrollLayer : public ScrollBaseLayer {
public:
    // Autoreleased, the category loaded; null when the bar cannot be built.
    static ScrollLayer* create(_eDirection side, const std::string& category, engine::Node* parent);
    ~ScrollLayer() override;

protected:
    ScrollLayer() = default;
};
