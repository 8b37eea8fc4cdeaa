/*
 * Lays out list items in vertical slots and keeps the slots right while items come and go.
 * insertItem and removeItem change _items first, because refreshCoordinate derives every slot from
 * the list order alone. refreshContentLater then waits as long as a slide takes before it updates
 * the content length and reports back.
 */
#include "widgets/VScrollLayer.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/2d/Node.h"
#include "framework/nodes/KivBase.h"
#include "toolkit/HuxUtils.h"

using engine::Node;
using engine::Vec2;

VScrollLayer* VScrollLayer::create() {
    auto* view = new VScrollLayer();
    if (!view->init()) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

VScrollLayer::~VScrollLayer() = default;

bool VScrollLayer::init() { return KivLayer::init(); }

void VScrollLayer::refreshCoordinate(bool animated, int index) {
    if (_items.empty()) return;
    // Slots count down from the top edge: a rectangle at y 40 with height 510 starts at 550, and
    // after an item 90 high with a space of 12 the next slot is 448.
    float top = _scrollRect.origin.y + _scrollRect.size.height;
    for (int i = 0; i < static_cast<int>(_items.size()); ++i) {
        KivScrollItem* item = _items.at(i);
        Node* node = item->getContentNode();
        KivBase* base = item->getContentBase();
        if (node && base) {
            node->stopAllActions();
            node->setVisible(true);
            // A newly inserted item starts in its slot, so its move covers no distance and it only
            // fades in.
            if (i == index) node->setPositionY(top);
            if (animated) {
                // The item keeps its enabled state until it has arrived.
                node->runAction(engine::Sequence::create(
                    engine::Spawn::create(engine::FadeTo::create(MOVE_SECONDS, 255),
                                          engine::MoveTo::create(MOVE_SECONDS, Vec2(node->getPositionX(), top))),
                    engine::CallFunc::create([node]() {
                        if (KivBase* content = KivBase::convertToKivBase(node)) content->setEnabled(true, true);
                    })));
            } else {
                node->setOpacity(255);
                node->setPositionY(top);
                base->setEnabled(true, true);
            }
            node->setTag(i);
            base->setSavedPosition(Vec2(node->getPositionX(), top));
        }
        // Items without a node also take up their height, so the slots below do not shift.
        top -= item->getHeight() + _itemSpace;
    }
}

void VScrollLayer::refreshContentLater(std::function<void(KivScrollLayer*)> callback) {
    // Run on the view itself, so a later re-layout of the items cancels nothing.
    HuxUtils::delayExecuteWithNode(this, MOVE_SECONDS, engine::CallFunc::create([this, callback]() {
                                       refreshScrollContent();
                                       if (callback) callback(this);
                                   }));
}

void VScrollLayer::insertItem(int index, KivScrollItem* item, std::function<void(KivScrollLayer*)> callback) {
    if (!item) return;
    const int count = static_cast<int>(_items.size());
    // With four items, index 9 becomes 4 and appends, and -3 becomes 0.
    const int position = index < 0 ? 0 : std::min(index, count);
    if (!_items.contains(item)) _items.insert(position, item);
    HuxUtils::reorderNodeToOtherParent(item->getContentNode(), this, -1);
    refreshCoordinate(true, position);
    refreshContentLater(std::move(callback));
}

void VScrollLayer::removeItem(KivScrollItem* item, bool animated, bool remove,
                              std::function<void(KivScrollLayer*)> callback) {
    if (!item) return;
    // The caller may hold the item only through this list.
    engine::RefGuard keep(item);
    if (Node* node = item->getContentNode()) {
        // A slide still running would end by enabling the item again, so it is stopped before the
        // item is disabled.
        node->stopAllActions();
        if (KivBase* base = item->getContentBase()) base->setEnabled(false, true);
        node->runAction(engine::Sequence::create(engine::FadeTo::create(FADE_OUT_SECONDS, 0), engine::Hide::create()));
    }
    // An item that is only hidden keeps its slot as a gap, the callback does not run, and the next
    // refreshCoordinate shows it again.
    if (!remove) return;
    _items.eraseObject(item);
    refreshCoordinate(animated, -1);
    refreshContentLater(std::move(callback));
}
