#pragma once
#include <string>

#include "engine/2d/MenuItem.h"

namespace engine {

// A menu item showing a label (any node; text setters work on a Label). It
// grows to 1.2 times its scale while selected and turns grey when disabled.
class MenuItemLabel : public MenuItem {
public:
    static constexpr int ZOOM_ACTION_TAG = 0x4D5A4F4F;

    // Null without a label.
    static MenuItemLabel* create(Node* label, const MenuCallback& callback);
    static MenuItemLabel* create(Node* label);
    bool initWithLabel(Node* label, const MenuCallback& callback);

    // The item's size follows the label's.
    void setLabel(Node* label);
    Node* getLabel() const { return _label; }
    // The label's text, when it is a Label.
    void setString(const std::string& text);
    std::string getString() const;
    void setDisabledColor(const Color3B& color) { _disabledColor = color; }
    const Color3B& getDisabledColor() const { return _disabledColor; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemLabel() = default;

    Node* _label = nullptr;  // a child
    Color3B _colorBackup = Color3B::WHITE;
    Color3B _disabledColor{126, 126, 126};
    float _originalScale = 1.0f;
};

}  // namespace engine
