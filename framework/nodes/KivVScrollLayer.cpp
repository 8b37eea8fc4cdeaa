/*
 * Supplies the vertical geometry of the scroll list, namely the items a page covers and the scroll
 * position for an item, by adding up item heights and spaces under the layer's Y scale.
 */
#include "framework/nodes/KivVScrollLayer.h"

#include <algorithm>

KivVScrollLayer* KivVScrollLayer::create() {
    auto* layer = new KivVScrollLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KivVScrollLayer::KivVScrollLayer() {
    _horizontalMove = false;
    _verticalMove = true;
}

// With a view of 300, scale 1 and items 100 high without spaces, page 1 starts at item 3 (400 -
// 300 is more than 50) and ends at item 5 (600 reaches 599). The first index stays -1 when no item
// qualifies, and an empty list gives -1 for both. Null outputs are skipped.
void KivVScrollLayer::getPageItems(float page, int* first, int* last, float* firstPosition) {
    int firstIndex = -1;
    int lastIndex = -1;
    float position = 0.0f;
    const float scale = getScaleY();
    const float view = _scrollRect.size.height;
    float cum = 0.0f;
    float cumBare = 0.0f;
    bool stopped = false;
    for (int i = 0; i < getItemCount(); ++i) {
        const float h = getItem(i)->getHeight();
        cum += scale * (h + _itemSpace);
        cumBare += scale * h;
        // More than half of item i lies past the page start.
        if (firstIndex == -1 && cumBare - view * page > 0.5f * h * scale) {
            firstIndex = i;
            position = cum - scale * (h + _itemSpace) + _firstPagePosition.y;
        }
        if (cum >= view * (page + 1) - 1) {
            lastIndex = i;
            stopped = true;
            break;
        }
    }
    if (!stopped) lastIndex = getItemCount() - 1;
    if (first) *first = firstIndex;
    if (last) *last = lastIndex;
    if (firstPosition) *firstPosition = position;
}

float KivVScrollLayer::getItemScrollPosition(int index) {
    float sum = 0.0f;
    for (int i = 0; i <= index && i < getItemCount(); ++i) sum += getItem(i)->getHeight() + _itemSpace;
    return std::min(sum * getScaleY(), getMaxPosition());
}
