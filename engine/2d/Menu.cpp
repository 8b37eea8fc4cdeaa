/*
 * Turns one finger's touch into the selection and activation of an item, and lays items out in a
 * column or row. A touch that begins on an item takes the menu from WAITING to TRACKING_TOUCH;
 * moves shift the selection, and an end, a cancel or leaving the scene returns it to WAITING.
 * Further touches are refused in between. The selection may be null while tracking, when the
 * finger is off the items, so the later handlers test for it.
 */
#include "engine/2d/Menu.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"

namespace engine {

namespace {
constexpr float kDefaultPadding = 5.0f;
}  // namespace

Menu* Menu::create() { return createWithArray(Vector<MenuItem*>()); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    Vector<MenuItem*> list;
    for (MenuItem* item : items)
        if (item) list.pushBack(item);
    return createWithArray(list);
}

// A null item is dropped by the list version, which leaves a menu with no items.
Menu* Menu::createWithItem(MenuItem* item) { return create({item}); }

Menu* Menu::createWithArray(const Vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (menu->initWithArray(items)) {
        menu->autorelease();
        return menu;
    }
    menu->release();
    return nullptr;
}

bool Menu::init() { return initWithArray(Vector<MenuItem*>()); }

bool Menu::initWithArray(const Vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    _enabled = true;
    _state = State::WAITING;
    _selectedItem.reset();
    Size win = Director::getInstance()->getWinSize();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(win);
    // The anchor is ignored, so this places the layer's origin, not its middle: in a 960 by 640
    // window, at (480, 320) in the parent's space.
    setPosition(win.width / 2, win.height / 2);
    int z = 0;
    // Rising z-orders put later items in front, and getItemForTouch tries those first.
    for (MenuItem* item : items) addChild(item, z++);

    // Registered once, so running init again does not add a second listener that would handle each
    // touch twice.
    if (!_listener) {
        _listener = EventListenerTouchOneByOne::create();
        _listener->setSwallowTouches(true);
        _listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_listener, this);
    }
    return true;
}

// Refuses a child that is not a menu item; null goes on to the base version.
void Menu::addChild(Node* child, int zOrder, int tag) {
    if (child && !dynamic_cast<MenuItem*>(child)) {
        Log::assertion("Menu::addChild", "a menu only takes menu items");
        return;
    }
    Layer::addChild(child, zOrder, tag);
}

void Menu::addChild(Node* child, int zOrder, const std::string& name) {
    if (child && !dynamic_cast<MenuItem*>(child)) {
        Log::assertion("Menu::addChild", "a menu only takes menu items");
        return;
    }
    Layer::addChild(child, zOrder, name);
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Without this, lifting the finger could activate an item that has left the menu. Tracking
    // goes on, and a move onto another item selects that one.
    if (child && _selectedItem.get() == child) _selectedItem.reset();
    Layer::removeChild(child, cleanup);
}

// Drops a tracked touch without activating anything. Were the state left at TRACKING_TOUCH,
// onTouchBegan would refuse new touches when the menu is shown again.
void Menu::onExit() {
    if (_state == State::TRACKING_TOUCH) {
        if (MenuItem* item = _selectedItem.get()) item->unselected();
        _selectedItem.reset();
        _state = State::WAITING;
    }
    Layer::onExit();
}

MenuItem* Menu::getItemForTouch(Touch* touch) {
    Vec2 location = touch->getLocation();
    // Front-most (drawn last) first.
    const Vector<Node*>& children = getChildren();
    for (size_t i = children.size(); i-- > 0;) {
        auto* item = dynamic_cast<MenuItem*>(children.at(i));
        // Hidden and disabled items are passed over, so an item behind one can still take the
        // touch.
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // The touch is taken into the item's own space, so the unscaled content size is the right
        // bound. Edges count as inside.
        Vec2 local = item->convertToNodeSpace(location);
        const Size& s = item->getContentSize();
        if (local.x >= 0 && local.y >= 0 && local.x <= s.width && local.y <= s.height) return item;
    }
    return nullptr;
}

// Returning true claims the touch, which happens only when an item is hit; otherwise it is left to
// other listeners.
bool Menu::onTouchBegan(Touch* touch, Event*) {
    if (_state != State::WAITING || !_enabled || !isVisibleInAllParents()) return false;
    MenuItem* item = getItemForTouch(touch);
    if (!item) return false;
    _state = State::TRACKING_TOUCH;
    _selectedItem = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (_state != State::TRACKING_TOUCH) return;
    MenuItem* current = getItemForTouch(touch);
    MenuItem* previous = _selectedItem.get();
    // Staying on the same item, or off all items, must not repeat the selected and unselected
    // calls.
    if (current == previous) return;
    if (previous) previous->unselected();
    _selectedItem = current;
    if (current) current->selected();
}

void Menu::onTouchEnded(Touch*, Event*) {
    if (_state != State::TRACKING_TOUCH) return;
    // State and selection are cleared before the callback runs, so whatever it does to this menu
    // finds no touch in progress.
    _state = State::WAITING;
    MenuItem* item = _selectedItem.get();
    _selectedItem.reset();
    if (!item) return;
    // The callback may remove the menu itself.
    RefGuard keepMenu(this);
    RefGuard keepItem(item);
    item->unselected();
    item->activate();
}

// Ends tracking as a lift does, but the item's callback does not run.
void Menu::onTouchCancelled(Touch*, Event*) {
    if (_state != State::TRACKING_TOUCH) return;
    _state = State::WAITING;
    if (MenuItem* item = _selectedItem.get()) item->unselected();
    _selectedItem.reset();
}

void Menu::alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starts at minus one padding because n items have n - 1 gaps. Heights 40 and 20 with padding
    // 5 total 65, so y starts at 32.5 and the items are placed at 12.5 and -22.5, first child on
    // top. Hidden items keep their place.
    float height = -padding;
    for (Node* child : getChildren()) height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2.0f;
    for (Node* child : getChildren()) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - h / 2.0f);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    float width = -padding;
    for (Node* child : getChildren()) width += child->getContentSize().width * child->getScaleX() + padding;
    // Widths 100 and 60 with padding 5 total 165: x starts at -82.5 and the items are placed at
    // -32.5 and 52.5.
    float x = -width / 2.0f;
    for (Node* child : getChildren()) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2.0f, 0);
        x += w + padding;
    }
}

}  // namespace engine
