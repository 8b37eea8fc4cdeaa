#pragma once
#include "framework/nodes/KivScrollLayer.h"

// The horizontal scroll list: items from left to right; the layer's x scrolls.
class KivHScrollLayer : public KivScrollLayer {
public:
    // Autoreleased; null when initialisation fails.
    static KivHScrollLayer* create();
    KivHScrollLayer() = default;

    bool isHScrollbox() override { return true; }
    // The larger of -(slots 0..index with item space, scaled) and the min position.
    float getItemScrollPosition(int index) override;

protected:
    ~KivHScrollLayer() override = default;
};
