/*
 * Wraps a content widget in a window-wide modal layer with a fading dark mask behind it. The
 * dialog is built hidden with its content disabled; show enables the content, fits the mask to the
 * window and runs the opening animation, and close disables the content again, notifies the owner
 * and schedules the hiding. The content's enabled state therefore doubles as the guard against
 * closing twice. Taps outside the content and the back key can both lead to invokeOrClose, which
 * prefers the content's own close or cancel button to a direct close.
 */
#include "framework/bridge/TovModalDialog.h"

#include "engine/2d/LayerColor.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovToolbar.h"

using engine::Node;
using engine::Rect;

namespace {

Rect windowRect() {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    return Rect(0, 0, win.width, win.height);
}

}  // namespace

TovModalDialog* TovModalDialog::create(KivBase* content, bool removeOnClose) {
    auto* dialog = new TovModalDialog();
    if (!dialog->init(content, removeOnClose)) {
        // A failed init drops the reference from new, which destroys the dialog; on success
        // autorelease hands that reference to the pool, so the caller must retain or add the
        // dialog to keep it.
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

TovModalDialog::~TovModalDialog() {
    // Balances the retain in init. That reference is separate from the one held as a child, so
    // _content stays valid even if its node is taken out of the dialog.
    if (_content) _content->nodeInstance()->release();
}

bool TovModalDialog::init(KivBase* content, bool removeOnClose) {
    if (!KivLayer::init()) return false;
    if (!content) {
        engine::Log::print(engine::LOG_ERROR, "KivUtils", "%s: %s", "TovModalDialog::init", "no content");
        return false;
    }
    _maskOpacity = 150;
    _maskDuration = 0.5f;
    _removeOnClose = removeOnClose;
    _backKeyToolbar = nullptr;
    _onClose = nullptr;
    _onShown = nullptr;
    _shown = false;
    // Starts hidden because show returns at once when the dialog is visible.
    setVisible(false);

    setClickAble(true);
    noClickMoveEffect();
    setTouchSwallowsTouches(true);
    setCustomizeTouchRect(windowRect(), false);

    _mask = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    _mask->setOpacity(0);
    addChild(_mask, Z_MASK);

    Node* node = content->nodeInstance();
    node->retain();
    _content = content;
    // The animations scale relative to these saved values, so they must be taken before anything
    // changes the content's scale.
    content->saveCurrentScale();
    content->saveCurrentPosition();
    content->saveCurrentRotation();
    content->setClickAble(true);
    content->noClickMoveEffect();
    content->setTouchSwallowsTouches(true);
    // The enabled state must be saved before the next line disables the content, or show would
    // restore it as disabled. Until then close does nothing, since it requires enabled content.
    content->saveCurrentEnabled(true);
    content->setEnabled(false, true);
    addChild(node, Z_CONTENT);

    setKeyEscapeClose(true);
    return true;
}

void TovModalDialog::onEnterTransitionDidFinish() { KivLayer::onEnterTransitionDidFinish(); }

// ---------------------------------------------------------------- show

void TovModalDialog::show(TovModalDialogAnimationType type) { show(static_cast<int>(type)); }

void TovModalDialog::show(int type) {
    // A closed dialog stays visible until its delayed hide runs, so a show during that time is
    // ignored too.
    if (isVisible()) return;
    _animationType = type;
    _shown = false;
    // The content stays hidden until the Show action that opens the animation, so it does not
    // flash at its old scale.
    getContentNode()->setVisible(false);
    _content->restoreSavedEnabled(true);
    setVisible(true);

    // Cover the window wherever the dialog stands: the window rectangle in
    // the mask's parent space gives its place and size.
    Rect r = engine::RectApplyAffineTransform(windowRect(), getWorldToNodeAffineTransform());
    _mask->setContentSize(r.size);
    _mask->setPosition(r.origin);

    doShowMaskLayer();
    doShowAnimation(type);
}

void TovModalDialog::doShowAnimation(int type) {
    Node* node = getContentNode();
    node->stopAllActions();
    float sx = _content->getSavedScaleX();
    float sy = _content->getSavedScaleY();
    node->setScale(sx * 0.5f, sy * 0.5f);
    // Only these two types make the content visible and lead to onDialogShown; for any other value
    // the content is left hidden at half scale.
    if (type != TovModalDialogAnimationTypePop && type != TovModalDialogAnimationTypeEaseBack) return;

    _content->runActionFadeInSavedOpacity(0.3f, 0.0f, true, 0, false);
    // The action runs on the content node, which others may keep alive longer than the dialog, so
    // the callback holds a weak pointer and does nothing once the dialog is gone.
    engine::WeakPtr<TovModalDialog> self(this);
    auto* shown = engine::CallFunc::create([self]() {
        if (TovModalDialog* dialog = self.get()) dialog->onDialogShown();
    });
    if (type == TovModalDialogAnimationTypeEaseBack) {
        node->runAction(engine::Sequence::create(engine::Show::create(),
                                                 engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, sx, sy)),
                                                 shown));
    } else {
        // With a saved scale of 1 the content goes from 0.5 to 1.2, 0.8 and back to 1, and the
        // shown callback fires after 0.2 + 0.1 + 0.1 = 0.4 seconds.
        node->runAction(engine::Sequence::create(engine::Show::create(), engine::ScaleTo::create(0.2f, sx * 1.2f, sy * 1.2f),
                                                 engine::ScaleTo::create(0.1f, sx * 0.8f, sy * 0.8f),
                                                 engine::ScaleTo::create(0.1f, sx, sy), shown));
    }
}

void TovModalDialog::onDialogShown() {
    _shown = true;
    if (_onShown) {
        // Calls a copy, so the callback may replace or clear _onShown while it is running.
        std::function<void(TovModalDialog*)> callback = _onShown;
        callback(this);
    }
}

void TovModalDialog::doShowMaskLayer() {
    _mask->stopAllActions();
    _mask->runAction(engine::FadeTo::create(_maskDuration, _maskOpacity));
}

void TovModalDialog::doHideMaskLayer() {
    _mask->stopAllActions();
    _mask->runAction(engine::FadeTo::create(_maskDuration, 0));
}

bool TovModalDialog::isShowing() const { return isVisible(); }

// The flag is reset by the next show, not by close, so visibility is checked as well to report
// false once the dialog is hidden.
bool TovModalDialog::isShown() const { return isVisible() && _shown; }

Node* TovModalDialog::getContentNode() const { return _content ? _content->nodeInstance() : nullptr; }

// ---------------------------------------------------------------- close

void TovModalDialog::close(int type) {
    if (!_content || !_content->isEnabled()) return;
    // The close callback may drop the last outside reference to the dialog; the guard keeps it
    // alive until this method ends.
    engine::RefGuard keep(this);
    _content->setEnabled(false, true);
    // Must come before doCloseHide, whose delayed hide and removal run as actions on this same
    // node and would be cancelled with the rest.
    stopAllActions();
    doHideMaskLayer();
    doEventClosed();
    doCloseHide();
    // -1 means closing with the type that show was given.
    if (type == -1) type = _animationType;
    doCloseAnimation(type);
}

void TovModalDialog::doEventClosed() {
    if (_onClose) {
        std::function<void(TovModalDialog*)> callback = _onClose;
        callback(this);
    }
}

void TovModalDialog::doCloseHide() {
    // Hiding and removal are timed by delays on the dialog itself, so they happen whatever the
    // content's animation does, even for a type that has none.
    runAction(engine::Sequence::create(engine::DelayTime::create(HIDE_DELAY), engine::Hide::create()));
    if (_removeOnClose)
        runAction(engine::Sequence::create(engine::DelayTime::create(REMOVE_DELAY), engine::RemoveSelf::create(true)));
}

void TovModalDialog::doCloseAnimation(int type) {
    Node* node = getContentNode();
    node->stopAllActions();
    float sx = _content->getSavedScaleX();
    float sy = _content->getSavedScaleY();
    if (type == TovModalDialogAnimationTypePop) {
        _content->runActionFadeOut(0.2f, 0.2f, false, 0, false);
        node->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, sx * 1.3f, sy * 1.3f),
                                                 engine::ScaleTo::create(0.2f, sx * 0.1f, sy * 0.1f),
                                                 engine::Hide::create()));
    } else if (type == TovModalDialogAnimationTypeEaseBack) {
        _content->runActionFadeOut(0.2f, 0.3f, false, 0, false);
        node->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::FadeOut::create(0.5f),
                                  engine::EaseBackIn::create(engine::ScaleTo::create(0.5f, 0.5f))),
            engine::Hide::create()));
    }
}

void TovModalDialog::invokeOrClose() {
    engine::RefGuard keep(this);
    Node* root = getContentNode();
    Node* found = KivUtils::findChildByTag(root, TAG_CLOSE);
    KivBase* button = KivBase::convertToKivBase(found);
    if (!button) {
        found = KivUtils::findChildByTag(root, TAG_CANCEL);
        button = KivBase::convertToKivBase(found);
    }
    // A close button without a click callback leads straight to close; the cancel button is looked
    // for only when no close button was found.
    if (!button || !button->getOnClick()) {
        close(-1);
        return;
    }
    // A disabled or hidden button blocks the request altogether, so content can refuse the back
    // key and outside taps by disabling its close button.
    if (!button->isEnabled() || !KivUtils::isVisibleInParent(found)) return;
    // The callback may remove the button from the tree, so the button is held, and its callback
    // copied, for the length of the call. The event argument is null as there is no touch on the
    // button.
    engine::RefGuard keepButton(found);
    KivTouchCallback callback = button->getOnClick();
    callback(found, nullptr);
}

// ---------------------------------------------------------------- touches and keys

bool TovModalDialog::touchBegan(engine::Touch* touch, engine::Event* event) {
    // Only touches outside the content are claimed, so the dialog's own click callback means a
    // click outside.
    if (isVisible() && isEnabled() && _content && !_content->containsTouchLocation(touch))
        return KivBase::touchBegan(touch, event);
    return false;
}

void TovModalDialog::setOnClickOutside(const KivTouchCallback& callback) { setOnClick(callback); }

void TovModalDialog::setClickOutsideClose(bool on) {
    // Uses the same callback slot as setOnClickOutside, so the later call wins, and turning this
    // off also removes a callback set there.
    if (on) setOnClick([this](Node*, KivTouchEvent*) { invokeOrClose(); });
    else setOnClick(KivTouchCallback());
}

void TovModalDialog::setKeyEscapeClose(bool on) {
    if (on) {
        // Already on: a second toolbar would make one back key press call invokeOrClose twice.
        if (_backKeyToolbar) return;
        _backKeyToolbar = TovToolbar::createBackKey([this]() { invokeOrClose(); });
        if (_backKeyToolbar) addChild(_backKeyToolbar, -1);
        return;
    }
    if (!_backKeyToolbar) return;
    _backKeyToolbar->removeFromParent();
    // The toolbar is owned as a child and this is a plain pointer, so it must be cleared on
    // removal; null is also what lets a later call switch the key on again.
    _backKeyToolbar = nullptr;
}
