#pragma once
#include <cstdint>
#include <functional>

#include "framework/nodes/KivLayer.h"

namespace engine {
class LayerColor;
}  // namespace engine

class TovToolbar;

// How a dialog's content comes in and goes out.
enum TovModalDialogAnimationType {
    // In: from half the saved scale to 1.2, 0.8 and 1 times it; out: to 1.3
    // and 0.1 times it, then hidden.
    TovModalDialogAnimationTypePop = 1,
    // In: from half the saved scale to it, eased back-out; out: fade and scale
    // to 0.5 eased back-in, then hidden.
    TovModalDialogAnimationTypeEaseBack = 2,
};

// Shows a framework node (its content) as a modal dialog: a black mask fades
// in over the window, the content pops or zooms in, every touch outside the
// content is caught, and the dialog closes through the content's own close
// button, the back key, an optional touch outside, or code. The back key and
// an outside touch press the content's button 3103 (else 3104) as a click
// would, or close the dialog when there is no such button with a click
// callback. Created hidden; main thread only.
class TovModalDialog : public KivLayer {
public:
    // Button tags pressed by the back key and an outside touch, in this order.
    static constexpr int TAG_CLOSE = 3103;
    static constexpr int TAG_CANCEL = 3104;
    // z of the mask and of the content.
    static constexpr int Z_MASK = 1;
    static constexpr int Z_CONTENT = 100;
    // Seconds after close when the dialog hides / removes itself.
    static constexpr float HIDE_DELAY = 0.6f;
    static constexpr float REMOVE_DELAY = 0.7f;

    // Autoreleased; null when initialisation fails (also for a null content).
    // The dialog keeps a reference to the content and adds its node at z 100;
    // with `removeOnClose` it removes itself from its parent 0.7 s after close.
    static TovModalDialog* create(KivBase* content, bool removeOnClose);

    // Runs the close callback.
    virtual void doEventClosed();
    // Presses button 3103 / 3104 of the content, or closes; what the back key
    // and an outside touch do.
    virtual void invokeOrClose();
    // Hides the dialog at 0.6 s and, with remove on close, removes it at 0.7 s.
    virtual void doCloseHide();
    virtual void doShowAnimation(int type);
    virtual void doCloseAnimation(int type);
    // Marks the dialog shown and runs the shown callback.
    virtual void onDialogShown();
    virtual void doShowMaskLayer();
    virtual void doHideMaskLayer();
    using KivLayer::init;
    virtual bool init(KivBase* content, bool removeOnClose);
    // Claims (over the whole window) only touches outside the content.
    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    virtual void show(TovModalDialogAnimationType type);
    // Does nothing while the dialog is visible.
    virtual void show(int type);
    // -1: the type of the last show. Does nothing while the content is
    // disabled (closing, closed, or never shown).
    virtual void close(int type);

    void onEnterTransitionDidFinish() override;

    // The dialog is visible / visible and its show animation has finished.
    bool isShowing() const;
    bool isShown() const;
    engine::Node* getContentNode() const;
    KivBase* getContent() const { return _content; }
    int getAnimationType() const { return _animationType; }
    // The child toolbar whose back key closes the dialog; null when off.
    TovToolbar* getBackKeyToolbar() const { return _backKeyToolbar; }
    engine::LayerColor* getMaskLayer() const { return _mask; }

    // Run when the dialog starts closing / when its show animation has finished.
    void setOnDialogClose(const std::function<void(TovModalDialog*)>& callback) { _onClose = callback; }
    void setOnDialogShown(const std::function<void(TovModalDialog*)>& callback) { _onShown = callback; }
    // The click callback of the dialog's own part: a click outside the content.
    void setOnClickOutside(const KivTouchCallback& callback);
    // On: a click outside runs invokeOrClose; off: no click callback, so
    // outside touches pass through to the scene.
    void setClickOutsideClose(bool on);
    // On (the default): the back key runs invokeOrClose.
    void setKeyEscapeClose(bool on);
    void setMaskOpacity(unsigned char opacity) { _maskOpacity = opacity; }
    unsigned char getMaskOpacity() const { return _maskOpacity; }
    // Seconds of the mask's fade in and out.
    void setMaskDuration(float seconds) { _maskDuration = seconds; }
    float getMaskDuration() const { return _maskDuration; }

protected:
    TovModalDialog() = default;
    ~TovModalDialog() override;

    KivBase* _content = nullptr;  // its node is retained and a child at z 100
    unsigned char _maskOpacity = 150;
    float _maskDuration = 0.5f;
    bool _removeOnClose = false;
    bool _shown = false;
    TovToolbar* _backKeyToolbar = nullptr;  // a child at z -1
    engine::LayerColor* _mask = nullptr;    // a child at z 1
    int _animationType = 0;
    std::function<void(TovModalDialog*)> _onClose;
    std::function<void(TovModalDialog*)> _onShown;
};
