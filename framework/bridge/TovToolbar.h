#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "framework/nodes/KivLayer.h"

class KivButton;

// A layer of buttons addressed by tag that reports every button click to one
// callback, and the game's handler of the device's back and menu keys: the
// back key presses button 3103, 3105 or 3104 (the first that exists) and then
// runs the back-key callback; the menu key sends bridge action 16. Button 3102
// is the music switch (music and effects muted together). Every toolbar in the
// running scene hears each key, front-most first; the key times are shared by
// all toolbars, so only the first that accepts a press acts on it.
// Main thread only.
class TovToolbar : public KivLayer {
public:
    // Button tags of the framework's widgets.
    static constexpr int TAG_POPUP_MAIN = 3101;
    static constexpr int TAG_MUSIC = 3102;
    // Dialog close button; first back-key target.
    static constexpr int TAG_CLOSE = 3103;
    // Dialog cancel / snapshot close button; third back-key target.
    static constexpr int TAG_CANCEL = 3104;
    // Home button of the scene's popup menu; second back-key target.
    static constexpr int TAG_HOME = 3105;

    // Engine key codes handled.
    static constexpr int KEY_BACK = 6;
    static constexpr int KEY_MENU = 18;
    // A key press is accepted only this long (ms) after the last accepted one.
    static constexpr int64_t KEY_INTERVAL_MS = 800;
    // Bridge action sent by the menu key.
    static constexpr int ACTION_MENU_KEY = 16;

    static constexpr const char* DEFAULT_MUSIC_ON_FILE = "button/music_def_on.png";
    static constexpr const char* DEFAULT_MUSIC_OFF_FILE = "button/music_def_off.png";

    // When false, every toolbar ignores the back key (the scene change turns
    // it off while it runs).
    static bool s_backKeyEnabled;
    // Clock times (ms) of the last accepted back and menu keys.
    static int64_t s_keyBackClickedTime;
    static int64_t s_keyMenuClickedTime;

    // Autoreleased; null when initialisation fails. `onClick` hears every
    // button click (the event is null for clicks made by a key).
    static TovToolbar* create(const KivTouchCallback& onClick);
    // A toolbar without buttons whose back key runs `onBack`.
    static TovToolbar* createBackKey(const std::function<void()>& onBack);

    // Every click of one of the buttons; `event` may be null.
    virtual void onMenuButtonClick(engine::Node* button, KivTouchEvent* event);
    using KivLayer::init;
    // Registers the key listener (scene-graph order of this node) and keeps `onClick`.
    virtual bool init(const KivTouchCallback& onClick);

    // A KivButton from `file` at (x, y), scaled and tagged, with the pressed
    // picture suffix, swallowing touches at `touchPriority` (0: scene-graph
    // order), its click bound to onMenuButtonClick, added at `zOrder`. A
    // missing picture still gives a button.
    KivButton* addButton(const char* file, float x, float y, int tag, float scale, const char* selectedSuffix1,
                         const char* selectedSuffix2, int zOrder, int touchPriority);
    // The direct child with `tag` when it is a KivButton, else null.
    KivButton* getButtonByTag(int tag);

    // Button 3102 shows the music-off picture while music is muted, else the music-on one.
    void musicButtonStatus();
    void resetMusicButtonStatus() { musicButtonStatus(); }
    // Null or empty names mean the default pictures.
    void setMusicButtonFile(const char* onFile, const char* offFile);

    void setOnBackKey(const std::function<void()>& onBack) { _onBackKey = onBack; }
    // The back key may press a target button that is not visible.
    void setInvisibleBackKey(bool on) { _invisibleBackKey = on; }
    bool isInvisibleBackKey() const { return _invisibleBackKey; }
    static void setBackKeyEnabled(bool enabled) { s_backKeyEnabled = enabled; }
    static bool isBackKeyEnabled() { return s_backKeyEnabled; }

    // Back (6) and menu (18); ignored while this toolbar or an ancestor is invisible.
    virtual void onKeyReleased(engine::EventKeyboard::KeyCode code, engine::Event* event);

    // Shows the current mute state on the music switch.
    void onEnter() override;

protected:
    TovToolbar() = default;
    ~TovToolbar() override = default;

    // Whether a key pressed at `now` is outside the window after `last`; a
    // clock that went back counts as the window having passed.
    static bool keyIntervalPassed(int64_t last, int64_t now);

    std::string _musicOnFile;
    std::string _musicOffFile;
    KivTouchCallback _onMenuClick;
    std::function<void()> _onBackKey;
    bool _invisibleBackKey = false;
};
