#pragma once
#include <initializer_list>

#include "engine/2d/Layer.h"
#include "engine/2d/MenuItem.h"
#include "engine/base/Vector.h"

namespace engine {

class EventListenerTouchOneByOne;
class Touch;
class Event;

// A layer of menu items taking touches: a finger that goes down on an enabled,
// visible item selects it (the item under the finger is tracked while it
// moves) and lifting it activates the item selected then. The menu claims and
// swallows the touches it uses. Made at the centre of the window (its origin
// is there: items are placed relative to it).
class Menu : public Layer {
public:
    static Menu* create();
    // Null entries are skipped.
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const Vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);
    bool init() override;
    bool initWithArray(const Vector<MenuItem*>& items);

    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;
    using Layer::addChild;
    void removeChild(Node* child, bool cleanup = true) override;

    // One column or row centred on the menu's origin, `padding` points apart.
    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // The item a finger holds now, or null.
    MenuItem* getSelectedItem() const { return _selectedItem.get(); }

    void onExit() override;

protected:
    Menu() = default;

    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);
    // The front-most enabled, visible item under the touch.
    MenuItem* getItemForTouch(Touch* touch);

    enum class State { WAITING, TRACKING_TOUCH };
    State _state = State::WAITING;
    bool _enabled = true;
    WeakPtr<MenuItem> _selectedItem;
    EventListenerTouchOneByOne* _listener = nullptr;  // owned by the dispatcher
};

}  // namespace engine
