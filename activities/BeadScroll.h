#pragma once
#include <string>

#include "widgets/ScrollLayer.h"

namespace engine {
class Node;
}  // namespace engine

// The bead strip of the bead-jewellery scenes: a single item bar on the right
// whose own background gives way to the strip picture, reaching 100 points
// further up and down than a plain bar, without a shrink tab.
class BeadScroll : public ScrollLayer {
public:
    static constexpr const char* STRIP_PICTURE = "game/03_minigame/p003/uiright.png";

    // Autoreleased, the category loaded; null when the bar cannot be built.
    static BeadScroll* create(_eDirection side, const std::string& category, engine::Node* parent);
    ~BeadScroll() override;

    using ScrollLayer::init;
    bool init(int type, _eDirection side, engine::Node* parent) override;

    // Makes `node` the icon's dragged node, held by the strip until resumeScroll
    // of the icon, as for a node the bar drags out itself.
    void holdDragoutNode(engine::Node* icon, engine::Node* node);
    // Lowers the top of the list to the world height `worldY` when it reaches higher;
    // the next loadItems lays the items out so.
    void keepListBelow(float worldY);

protected:
    BeadScroll() = default;
};
