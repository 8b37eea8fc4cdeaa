/*
 * Holds an item's callback with its enabled and selected flags; the selected flag is only recorded
 * here, while the enabled flag decides whether activate runs the callback.
 */
#include "engine/2d/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create() { return create(MenuCallback()); }

MenuItem* MenuItem::create(const MenuCallback& callback) {
    auto* item = new MenuItem();
    if (item->initWithCallback(callback)) {
        item->autorelease();
        return item;
    }
    item->release();
    return nullptr;
}

bool MenuItem::initWithCallback(const MenuCallback& callback) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _callback = callback;
    _enabled = true;
    _selected = false;
    return true;
}

Rect MenuItem::rect() const { return getBoundingBox(); }

void MenuItem::activate() {
    if (!_enabled || !_callback) return;
    // The callback may remove the item (or its menu) from the tree.
    RefGuard keep(this);
    // Calling a copy lets the callback replace itself through setCallback without destroying the
    // function that is still running.
    MenuCallback callback = _callback;
    callback(this);
}

void MenuItem::selected() { _selected = true; }

void MenuItem::unselected() { _selected = false; }

void MenuItem::setEnabled(bool enabled) { _enabled = enabled; }

}  // namespace engine
