#pragma once
#include <functional>
#include <vector>

#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "framework/bridge/TovToolbar.h"

// A toolbar with one main button (tag 3101 by default) that opens and closes
// a horizontal row and a vertical column of further buttons. The rows slide
// out from the main button toward the centre of the window; fixed buttons stay
// out while the menu is closed. The back key may press a folded-away target
// (such as the home button 3105). Main thread only.
class TovPopupMenu : public TovToolbar {
public:
    // Action tag of the row buttons' moves.
    static constexpr int TAG_MOVE_ACTION = 9681;
    // Seconds of one row move.
    static constexpr float MOVE_DURATION = 0.2f;
    // Seconds a button removed from an open menu stays while the menu folds.
    static constexpr float REMOVE_DELAY = 0.5f;

    // Autoreleased; null when initialisation fails.
    static TovPopupMenu* create(const KivTouchCallback& onClick);

    // The main button toggles the menu, then the toolbar reports the click.
    void onMenuButtonClick(engine::Node* button, KivTouchEvent* event) override;
    // The layer itself listens to every touch over the window without taking
    // it, for the auto close.
    bool init(const KivTouchCallback& onClick) override;

    // Sets the main button tag and adds the button; its size times its scale
    // sets the rows' step.
    KivButton* setMainButton(const char* file, float x, float y, int tag, float scale, const char* selectedSuffix1,
                             const char* selectedSuffix2, int zOrder, int touchPriority);
    // Lays both rows out closed at once.
    void setMainButtonTag(int tag);
    int getMainButtonTag() const { return _mainButtonTag; }
    // Appends a button to the row (laid out at the menu's next layout).
    KivButton* addHorizontalButton(const char* file, int tag, float scale, const char* selectedSuffix1,
                                   const char* selectedSuffix2, int touchPriority);
    KivButton* addVerticalButton(const char* file, int tag, float scale, const char* selectedSuffix1,
                                 const char* selectedSuffix2, int touchPriority);
    // The same, and the button stays out while the menu is closed.
    KivButton* addFixedHorizontalButton(const char* file, int tag, float scale, const char* selectedSuffix1,
                                        const char* selectedSuffix2, int touchPriority);
    KivButton* addFixedVerticalButton(const char* file, int tag, float scale, const char* selectedSuffix1,
                                      const char* selectedSuffix2, int touchPriority);
    // A fixed vertical button; the last argument is not used.
    KivButton* setVerticalMoreGameButton(const char* file, int tag, float scale, const char* selectedSuffix1,
                                         const char* selectedSuffix2, int touchPriority, int unused);
    // Replace a row's tags and lay it out closed at once.
    void setHorizontalButtonTags(const std::vector<int>& tags);
    void setVerticalButtonTags(const std::vector<int>& tags);
    int getHorizontalButtonCount() const { return static_cast<int>(_horizontalTags.size()); }
    int getVerticalButtonCount() const { return static_cast<int>(_verticalTags.size()); }
    const std::vector<int>& getHorizontalButtonTags() const { return _horizontalTags; }
    const std::vector<int>& getVerticalButtonTags() const { return _verticalTags; }

    // Gap between neighbouring buttons, in points.
    int getButtonSpace() const { return _buttonSpace; }
    void setButtonSpace(int space) { _buttonSpace = space; }
    // A touch anywhere closes an open menu (and reports a main button click).
    bool isAutoCloseMenu() const { return _autoClose; }
    void setAutoCloseMenu(bool on) { _autoClose = on; }
    bool isOpened() const { return _opened; }
    const engine::Size& getMainButtonSize() const { return _mainButtonSize; }

    // Run when the menu starts opening / when it closes.
    void setOpenMenuCallBack(std::function<void()> callback) { _onOpen = std::move(callback); }
    void setCloseMenuCallBack(std::function<void()> callback) { _onClose = std::move(callback); }

    // Opens a closed menu; with `click` also reports a main button click.
    void openMenu(bool click);
    // Closes an open menu (animated unless `immediate`, which closes in any
    // state); with `click` then reports a main button click.
    void closeMenu(bool click, bool immediate);
    void toggleMenu(bool click);

    // Position of the first `tag` in `tags`; -1 when none.
    static int getTagIndex(const std::vector<int>& tags, int tag);
    // Removes the button and its tag from every list; an open menu first
    // closes (reporting a main button click) and the button goes 0.5 s later.
    void removeItem(int tag);

    // Lays both rows out closed at once (the opened flag is kept).
    void onEnter() override;

protected:
    TovPopupMenu();
    ~TovPopupMenu() override = default;

    void _openMenu();
    void _closeMenu(bool animated);
    // The open menu shows the main button's "opened" picture.
    void refreshMainItem();
    engine::Node* getMainButton();
    // Steps from one slot to the next; false without a main button.
    bool rowSteps(engine::Vec2& horizontal, engine::Vec2& vertical);
    void layoutRowOpen(const std::vector<int>& tags, const engine::Vec2& step, bool animated);
    void layoutRowClosed(const std::vector<int>& tags, const std::vector<int>& fixed, const engine::Vec2& step,
                         bool animated);
    void layoutClosed(bool animated);
    void reportMainClick();
    // Touch-able step of the layer's own touch: never takes the touch.
    bool autoCloseTouch();

    int _mainButtonTag = TAG_POPUP_MAIN;
    std::function<void()> _onOpen;
    std::function<void()> _onClose;
    engine::Size _mainButtonSize;
    std::vector<int> _horizontalTags;
    std::vector<int> _verticalTags;
    std::vector<int> _fixedHorizontalTags;
    std::vector<int> _fixedVerticalTags;
    bool _opened = false;
    int _buttonSpace = 10;
    bool _autoClose = false;
};
