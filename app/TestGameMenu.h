#pragma once
#include "app/GameNumber.h"
#include "framework/nodes/KivLayer.h"

namespace engine {
class Node;
class Ref;
}  // namespace engine
class TovModalDialog;

// Developer menu: every scene number by name in a grid; choosing one opens it.
// Shown in a modal dialog; main thread.
class TestGameMenu : public KivLayer {
public:
    static constexpr int FIRST_NUMBER = 1;
    static constexpr int LAST_NUMBER = 26;
    static constexpr int COLUMNS = 4;
    static constexpr float TITLE_FONT_SIZE = 28.0f;

    // Creates the menu and shows it in a modal dialog over the running scene.
    static void show();
    // The same over `parent`; the dialog, or null when the menu could not be made.
    static TovModalDialog* showOn(engine::Node* parent);

    ~TestGameMenu() override;
    using KivLayer::init;
    bool init() override;

    void onMenuItemClick(engine::Ref* sender, GameNumber number);
    void onMenuItemBackClick(engine::Ref* sender);
};
