#include "widgets/ScrollLayer.h"

ScrollLayer* ScrollLayer::create(_eDirection side, const std::string& category, engine::Node* parent) {
    auto* bar = new ScrollLayer();
    if (!bar->init(1, side, parent)) {
        // A half-built bar may already hang in the parent.
        bar->removeFromParent();
        bar->release();
        return nullptr;
    }
    bar->loadItemsWithCategory(category);
    bar->autorelease();
    return bar;
}

ScrollLayer::~ScrollLayer() = default;
