#pragma once
#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Rect.h"
#include "framework/nodes/KivLayer.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

class KivButton;

// The photo preview of the camera button: a full-window overlay, hidden until
// used, that shows a captured picture (or a picture file) on a frame sized to
// the device's orientation, optionally after a camera flash, with a close
// button (tag 3104) and a row of further buttons under the picture. Every
// button click goes to one callback; the close button and the back key hide
// the overlay. Main thread only.
class TovSnapshotLayer : public KivLayer {
public:
    // Tag of the close button.
    static constexpr int TAG_CLOSE = 3104;
    static constexpr int Z_BACKGROUND = 0;
    static constexpr int Z_SNAPSHOT = 1;
    static constexpr int Z_BUTTON = 2;
    static constexpr int Z_FLASH = 10010;
    static constexpr const char* BACKGROUND_FILE = "snapshotBg.png";
    static constexpr const char* FLASH_FILE = "snapshotEffect.png";
    // Seconds of the flash's fade and of the wait before the controls show.
    static constexpr float FLASH_FADE = 0.25f;
    static constexpr float FLASH_WAIT = 0.3f;

    // Autoreleased; null when initialisation fails (the frame picture is missing).
    // `onClick` hears every button click; the event is null when the back key closed.
    static TovSnapshotLayer* create(const KivTouchCallback& onClick);
    using KivLayer::init;
    virtual bool init(const KivTouchCallback& onClick);

    void setOnButtonClick(const KivTouchCallback& onClick) { _onButtonClick = onClick; }

    // A button from `file`, disabled until the controls show, its click going to
    // onButtonClick, at z 2. Tag 3104 makes it the close button; any other tag
    // puts it in the row under the picture. Placed at (x, y) unless both are 0.
    // Null when the button cannot be made.
    KivButton* addButton(const char* file, int tag, float scale, float x, float y, const char* selectedSuffix1,
                         const char* selectedSuffix2, int touchPriority);

    // Shows `texture` on the frame; with `cameraEffect` the controls show after
    // the flash (0.55 s). A null texture or one of zero size is refused.
    void show(engine::Texture2D* texture, bool cameraEffect);
    // Captures `rect` of `node` (a zero rectangle: the visible area) and shows it.
    void snapShow(engine::Node* node, const engine::Rect& rect, bool cameraEffect, bool frameSize);
    void snapShow(engine::Node* node, bool cameraEffect, bool frameSize);
    void snapShow(const char* file, bool cameraEffect);
    // Hides the overlay; with `notify` the callback hears a click of the close
    // button with a null event (what the back key does).
    void hide(bool notify);

    // Enables the overlay's own touch part and shows and enables the picture,
    // the frame and the buttons (those invisible at the first entry stay hidden).
    void setControlVisibleEnabled(bool on);
    void playCameraEffect();
    void onCameraEffectEnded();
    // Close button: hides; then the callback, for every button. `event` may be null.
    void onButtonClick(engine::Node* button, KivTouchEvent* event);

    void setScaleToWidth(float scale) { _scaleToWidth = scale; }
    void setScaleToHeight(float scale) { _scaleToHeight = scale; }
    float getScaleToWidth() const { return _scaleToWidth; }
    float getScaleToHeight() const { return _scaleToHeight; }
    engine::Sprite* getSnapshotSprite() const { return _snapshotSprite; }
    engine::Sprite* getFlashSprite() const { return _flashSprite; }
    engine::Sprite* getBackground() const { return _background; }
    KivButton* getCloseButton() const { return _closeButton.get(); }
    // The row's buttons still alive, in order of adding.
    std::vector<KivButton*> getButtons() const;

    // The first entry saves the row buttons' visibility.
    void onEnter() override;

protected:
    TovSnapshotLayer() = default;
    ~TovSnapshotLayer() override = default;

    // Visible width / frame width (portrait) and visible height / frame height (landscape).
    float _scaleToWidth = 1.0f;
    float _scaleToHeight = 1.0f;
    bool _firstEnter = true;
    engine::Sprite* _snapshotSprite = nullptr;  // a child at z 1
    engine::Sprite* _flashSprite = nullptr;     // a child at z 10010, made on first use
    engine::Sprite* _background = nullptr;      // a child at z 0
    // Children; weak, so a button the owner removed is skipped.
    engine::WeakPtr<KivButton> _closeButton;
    std::vector<engine::WeakPtr<KivButton>> _buttons;
    KivTouchCallback _onButtonClick;
};
