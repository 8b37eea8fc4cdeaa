/*
 * Builds an item bar whose own background is swapped for a strip picture. Creation runs init
 * first, which measures the background and sets the scroll area, so that area is in place when the
 * category is loaded. Afterwards keepListBelow can shorten the area, and holdDragoutNode ties a
 * dragged copy to its icon.
 */
#include "activities/BeadScroll.h"

#include <algorithm>

#include "engine/2d/Node.h"
#include "engine/base/Log.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/SceneLog.h"
#include "widgets/VScrollLayer.h"

using engine::Node;
using engine::Vec2;

namespace {
const SceneLog logMissing("BeadScroll");
}  // namespace

BeadScroll* BeadScroll::create(_eDirection side, const std::string& category, Node* parent) {
    auto* strip = new BeadScroll();
    if (!strip->init(1, side, parent)) {
        strip->removeFromParent();
        strip->release();
        return nullptr;
    }
    strip->loadItemsWithCategory(category);
    strip->autorelease();
    return strip;
}

BeadScroll::~BeadScroll() = default;

bool BeadScroll::init(int type, _eDirection barSide, Node* parent) {
    if (!ScrollBaseLayer::init(type, barSide, parent)) return false;
    if (shrinkTab) shrinkTab->setVisible(false);
    if (!itemsBg) return true;
    const engine::Size size = itemsBg->getContentSize();
    // The net height is the background's plus 104: a background 600 high gives a list from -57 to
    // 647.
    scrollRect = engine::Rect(10.0f, -57.0f, size.width - 20.0f, size.height - 96.0f + 200.0f);

    Node* holder = itemsBg->getParent();
    KivSprite* strip = KivSprite::create(STRIP_PICTURE, true);
    if (!strip) {
        logMissing("BeadScroll::init", STRIP_PICTURE);
    } else if (holder) {
        const Vec2 centre = itemsBg->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
        strip->setPosition(holder->convertToNodeSpace(centre));
        holder->addChild(strip, itemsBg->getLocalZOrder());
    }
    itemsBg->setVisible(false);
    return true;
}

void BeadScroll::holdDragoutNode(Node* icon, Node* node) {
    if (!icon || !node) return;
    if (!_dragoutNodes.contains(node)) _dragoutNodes.pushBack(node);
    icon->setUserData(node);
}

void BeadScroll::keepListBelow(float worldY) {
    if (!itemsView) return;
    const float top = itemsView->convertToNodeSpace(Vec2(0.0f, worldY)).y;
    if (scrollRect.getMaxY() <= top) return;
    // Only the top edge moves: with the origin at -57 and a top of 500 the height becomes 557. A
    // top below the origin gives 0 instead of a negative height.
    scrollRect.size.height = std::max(0.0f, top - scrollRect.origin.y);
}
