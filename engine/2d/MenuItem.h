#pragma once
#include <functional>

#include "engine/2d/Node.h"

namespace engine {

// The callback of a menu item; it gets the item that was activated.
using MenuCallback = std::function<void(Ref* sender)>;

// An entry of a Menu: the menu selects it while a finger is on it and
// activates it when the finger is lifted there. Disabled items ignore touches.
class MenuItem : public Node {
public:
    static MenuItem* create();
    static MenuItem* create(const MenuCallback& callback);
    bool initWithCallback(const MenuCallback& callback);

    // The touch area in the parent's space (the bounding box).
    virtual Rect rect() const;
    // Runs the callback when enabled (the item stays alive during the call).
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return _enabled; }
    virtual bool isSelected() const { return _selected; }
    void setCallback(const MenuCallback& callback) { _callback = callback; }

protected:
    MenuItem() = default;

    bool _selected = false;
    bool _enabled = true;
    MenuCallback _callback;
};

}  // namespace engine
