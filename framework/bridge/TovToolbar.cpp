/*
 * Brings touches and hardware keys onto one click path: a button's click lambda and the back key
 * both end in onMenuButtonClick, which flips the mute state for the music button before it tells
 * the owner's callback. The key times are static, so a release accepted by one toolbar also closes
 * the time window for the others that hear it. The mute state is read from KivUtils and not kept
 * here, so the music picture is refreshed on entering as well as after a click.
 */
#include "framework/bridge/TovToolbar.h"

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivButton.h"

using engine::Node;

bool TovToolbar::s_backKeyEnabled = true;
// Zero stands for no key accepted yet; the first press passes once the clock reads more than 800.
int64_t TovToolbar::s_keyBackClickedTime = 0;
int64_t TovToolbar::s_keyMenuClickedTime = 0;

TovToolbar* TovToolbar::create(const KivTouchCallback& onClick) {
    auto* toolbar = new TovToolbar();
    if (!toolbar->init(onClick)) {
        toolbar->release();
        return nullptr;
    }
    toolbar->autorelease();
    return toolbar;
}

TovToolbar* TovToolbar::createBackKey(const std::function<void()>& onBack) {
    TovToolbar* toolbar = create(KivTouchCallback());
    if (toolbar) toolbar->setOnBackKey(onBack);
    return toolbar;
}

bool TovToolbar::init(const KivTouchCallback& onClick) {
    if (!KivLayer::init()) return false;
    auto* listener = engine::EventListenerKeyboard::create();
    listener->onKeyReleased = [this](engine::EventKeyboard::KeyCode code, engine::Event* event) {
        onKeyReleased(code, event);
    };
    // The dispatcher drops the listener with this node.
    if (engine::EventDispatcher* dispatcher = getEventDispatcher())
        dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    _onMenuClick = onClick;
    return true;
}

// ---------------------------------------------------------------- buttons

KivButton* TovToolbar::addButton(const char* file, float x, float y, int tag, float scale,
                                 const char* selectedSuffix1, const char* selectedSuffix2, int zOrder,
                                 int touchPriority) {
    KivButton* button = KivButton::create(file ? file : "");
    if (!button) {
        engine::Log::print(engine::LOG_ERROR, "KivUtils", "%s: %s %d", "TovToolbar::addButton", "no button", tag);
        return nullptr;
    }
    button->setPosition(x, y);
    button->setScale(scale);
    button->setTag(tag);
    button->setSelectedSpriteSuffix(selectedSuffix1, selectedSuffix2, false);
    button->setTouchSwallowsTouches(true);
    button->setTouchPriority(touchPriority);
    // A button kept alive elsewhere must not call into a toolbar that is gone.
    engine::WeakPtr<TovToolbar> self(this);
    button->setOnClick([self](Node* node, KivTouchEvent* event) {
        if (TovToolbar* toolbar = self.get()) toolbar->onMenuButtonClick(node, event);
    });
    addChild(button, zOrder);
    return button;
}

KivButton* TovToolbar::getButtonByTag(int tag) { return dynamic_cast<KivButton*>(getChildByTag(tag)); }

void TovToolbar::onMenuButtonClick(Node* button, KivTouchEvent* event) {
    // The callback may drop the last outside reference to this toolbar; the guard keeps it alive
    // until the method ends.
    engine::RefGuard keep(this);
    if (button && button->getTag() == TAG_MUSIC) {
        KivUtils::setIsBGMusicMute(!KivUtils::getIsBGMusicMute());
        // Read back after the toggle, so effects follow music even if the two differed: music on
        // with effects muted becomes both muted.
        KivUtils::setIsEffectMute(KivUtils::getIsBGMusicMute());
        musicButtonStatus();
    }
    if (_onMenuClick) {
        KivTouchCallback callback = _onMenuClick;  // the callback may replace itself
        callback(button, event);
    }
}

// ---------------------------------------------------------------- music switch

void TovToolbar::musicButtonStatus() {
    KivButton* button = getButtonByTag(TAG_MUSIC);
    if (!button) return;
    std::string file;
    if (KivUtils::getIsBGMusicMute()) file = _musicOffFile.empty() ? DEFAULT_MUSIC_OFF_FILE : _musicOffFile;
    else file = _musicOnFile.empty() ? DEFAULT_MUSIC_ON_FILE : _musicOnFile;
    button->loadSpriteTexture(file, false, true);
}

void TovToolbar::setMusicButtonFile(const char* onFile, const char* offFile) {
    _musicOnFile = onFile ? onFile : "";
    _musicOffFile = offFile ? offFile : "";
}

void TovToolbar::onEnter() {
    KivLayer::onEnter();
    // Another toolbar may have switched the music while this one was off the scene.
    musicButtonStatus();
}

// ---------------------------------------------------------------- keys

bool TovToolbar::keyIntervalPassed(int64_t last, int64_t now) { return now < last || now - last > KEY_INTERVAL_MS; }

void TovToolbar::onKeyReleased(engine::EventKeyboard::KeyCode code, engine::Event*) {
    if (!KivUtils::isVisibleInParent(this)) return;
    engine::RefGuard keep(this);
    int key = static_cast<int>(code);
    if (key == KEY_BACK) {
        KivButton* target = getButtonByTag(TAG_CLOSE);
        if (!target) target = getButtonByTag(TAG_HOME);
        if (!target) target = getButtonByTag(TAG_CANCEL);
        // Leaves before the time is stamped, so an ignored press does not delay the first one
        // after the key is enabled again.
        if (!s_backKeyEnabled) return;
        int64_t now = KivUtils::millisecond();
        if (!target) {
            // The time is stamped only when there is a callback to run; a toolbar with neither
            // target nor callback leaves the press to the next toolbar.
            if (_onBackKey && keyIntervalPassed(s_keyBackClickedTime, now)) {
                s_keyBackClickedTime = now;
                std::function<void()> callback = _onBackKey;
                callback();
            }
            return;
        }
        if (!keyIntervalPassed(s_keyBackClickedTime, now)) return;
        // Stamped before the target is tested, so a disabled or hidden button still uses up the
        // press for the other toolbars. With the last press at 5000, one at 5800 is rejected and
        // one at 5801 accepted.
        s_keyBackClickedTime = now;
        if (target->isEnabled() && (_invisibleBackKey || KivUtils::isVisibleInParent(target))) {
            engine::RefGuard keepTarget(target);
            onMenuButtonClick(target, nullptr);
        }
        // Runs after the button's click, and also when the target was disabled or hidden. The copy
        // lets the callback replace _onBackKey while it runs.
        if (_onBackKey) {
            std::function<void()> callback = _onBackKey;
            callback();
        }
    } else if (key == KEY_MENU) {
        int64_t now = KivUtils::millisecond();
        if (!keyIntervalPassed(s_keyMenuClickedTime, now)) return;
        // Shared by the toolbars, so one press sends the action once although several may hear it.
        s_keyMenuClickedTime = now;
        KivUtils::callaction_void(ACTION_MENU_KEY, "");
    }
}
