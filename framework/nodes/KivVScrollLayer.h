#pragma once
#include "framework/nodes/KivScrollLayer.h"

// The vertical scroll list: items from top to bottom; the layer's y scrolls.
// Game lists derive from it and override only init.
class KivVScrollLayer : public KivScrollLayer {
public:
    // Autoreleased; null when initialisation fails.
    static KivVScrollLayer* create();
    KivVScrollLayer();

    // Pages by item heights, the Y scale and the window's height.
    void getPageItems(float page, int* first, int* last, float* firstPosition) override;
    bool isHScrollbox() override { return false; }
    // The smaller of (slots 0..index with item space, scaled) and the max position.
    float getItemScrollPosition(int index) override;

protected:
    ~KivVScrollLayer() override = default;
};
