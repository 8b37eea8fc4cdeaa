/*
 * Wraps a node as a child of a menu item and gives it press feedback. Selecting runs a tagged
 * scale action up from a remembered scale, while unselecting and activating bring that scale back.
 * Disabling swaps the colour, which reaches the label through colour cascading.
 */
#include "engine/2d/MenuItemLabel.h"

#include "engine/2d/Label.h"
#include "engine/actions/ActionInterval.h"

namespace engine {

namespace {
constexpr float kZoomSeconds = 0.1f;
constexpr float kZoomFactor = 1.2f;
}  // namespace

MenuItemLabel* MenuItemLabel::create(Node* label, const MenuCallback& callback) {
    auto* item = new MenuItemLabel();
    if (item->initWithLabel(label, callback)) {
        item->autorelease();
        return item;
    }
    item->release();
    return nullptr;
}

MenuItemLabel* MenuItemLabel::create(Node* label) { return create(label, MenuCallback()); }

bool MenuItemLabel::initWithLabel(Node* label, const MenuCallback& callback) {
    if (!label || !initWithCallback(callback)) return false;
    _originalScale = 1.0f;
    _colorBackup = Color3B::WHITE;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    // Null and the current label are ignored; otherwise the next line would remove the very node
    // being set.
    if (!label || label == _label) return;
    if (_label) removeChild(_label, true);
    _label = label;
    addChild(label);
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(Vec2::ZERO);
    setContentSize(label->getContentSize());
}

void MenuItemLabel::setString(const std::string& text) {
    if (auto* l = dynamic_cast<Label*>(_label)) {
        l->setString(text);
        setContentSize(l->getContentSize());
    }
}

std::string MenuItemLabel::getString() const {
    auto* l = dynamic_cast<Label*>(_label);
    return l ? l->getString() : std::string();
}

void MenuItemLabel::activate() {
    if (!_enabled) return;
    // The zoom must stop first, or it would overwrite the scale restored below.
    stopActionByTag(ZOOM_ACTION_TAG);
    setScale(_originalScale);
    MenuItem::activate();
}

void MenuItemLabel::selected() {
    if (!_enabled) return;
    MenuItem::selected();
    // While a zoom runs, getScale() is a passing value, so the remembered scale is kept. Read at
    // 1.1 on the way, it would make the target 1.32 instead of 1.2.
    if (getActionByTag(ZOOM_ACTION_TAG)) stopActionByTag(ZOOM_ACTION_TAG);
    else _originalScale = getScale();
    Action* zoom = ScaleTo::create(kZoomSeconds, _originalScale * kZoomFactor);
    zoom->setTag(ZOOM_ACTION_TAG);
    runAction(zoom);
}

void MenuItemLabel::unselected() {
    if (!_enabled) return;
    MenuItem::unselected();
    stopActionByTag(ZOOM_ACTION_TAG);
    Action* back = ScaleTo::create(kZoomSeconds, _originalScale);
    back->setTag(ZOOM_ACTION_TAG);
    runAction(back);
}

void MenuItemLabel::setEnabled(bool enabled) {
    if (_enabled == enabled) return;
    if (!enabled) {
        // The early return above keeps a second disable from saving the disabled colour as the
        // backup.
        _colorBackup = getColor();
        setColor(_disabledColor);
    } else {
        setColor(_colorBackup);
    }
    MenuItem::setEnabled(enabled);
}

}  // namespace engine
