#include "framework/bridge/TovSnapshotLayer.h"

#include <cmath>

#include "engine/2d/Sprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/renderer/Texture2D.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovToolbar.h"
#include "framework/nodes/KivButton.h"

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// Width of a button as it stands under the picture.
float scaledWidth(const KivButton* button) {
    return button->getContentSize().width * std::fabs(button->getScaleX());
}

}  // namespace

TovSnapshotLayer* TovSnapshotLayer::create(const KivTouchCallback& onClick) {
    auto* layer = new TovSnapshotLayer();
    if (!layer->init(onClick)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool TovSnapshotLayer::init(const KivTouchCallback& onClick) {
    if (!KivLayer::init()) return false;
    _snapshotSprite = nullptr;
    _closeButton.reset();
    _firstEnter = true;
    _onButtonClick = onClick;

    engine::Director* director = engine::Director::getInstance();
    const Size win = director->getWinSize();
    // While shown, the overlay takes every touch its buttons do not take.
    setClickAble(true);
    noClickMoveEffect();
    setTouchSwallowsTouches(true);
    setCustomizeTouchRect(Rect(0, 0, win.width, win.height), false);

    setVisible(false);
    setEnabled(false, true);

    _background = engine::Sprite::create(BACKGROUND_FILE);
    const Size bg = _background ? _background->getContentSize() : Size();
    if (!_background || bg.width <= 0 || bg.height <= 0) {
        engine::Log::print(engine::LOG_ERROR, KIV_LOG_TAG, "%s: %s %s", "TovSnapshotLayer::init", "no picture",
                           BACKGROUND_FILE);
        _background = nullptr;
        return false;
    }
    addChild(_background, Z_BACKGROUND);
    const Size visible = director->getVisibleSize();
    _scaleToWidth = visible.width / bg.width;
    _scaleToHeight = visible.height / bg.height;

    // Acts only while the overlay is visible (a toolbar ignores keys while hidden).
    engine::WeakPtr<TovSnapshotLayer> self(this);
    TovToolbar* backKey = TovToolbar::createBackKey([self]() {
        if (TovSnapshotLayer* layer = self.get()) layer->hide(true);
    });
    if (!backKey) return false;
    addChild(backKey);
    return true;
}

KivButton* TovSnapshotLayer::addButton(const char* file, int tag, float scale, float x, float y,
                                       const char* selectedSuffix1, const char* selectedSuffix2,
                                       int touchPriority) {
    KivButton* button = KivButton::create(file ? file : "");
    if (!button) {
        engine::Log::print(engine::LOG_ERROR, KIV_LOG_TAG, "%s: %s %d", "TovSnapshotLayer::addButton", "no button",
                           tag);
        return nullptr;
    }
    button->setGlobalZOrder(getGlobalZOrder());
    button->setTag(tag);
    button->setScale(scale);
    button->setSelectedSpriteSuffix(selectedSuffix1, selectedSuffix2, false);
    button->setTouchPriority(touchPriority);
    button->setTouchSwallowsTouches(true);
    engine::WeakPtr<TovSnapshotLayer> self(this);
    button->setOnClick([self](Node* node, KivTouchEvent* event) {
        if (TovSnapshotLayer* layer = self.get()) layer->onButtonClick(node, event);
    });
    if (selectedSuffix1 && selectedSuffix2) button->noClickMoveEffect();
    // Disabled until the controls are shown.
    button->setEnabled(false, true);
    if (tag == TAG_CLOSE) {
        _closeButton = button;
    } else {
        _buttons.emplace_back(button);
    }
    if (x != 0 || y != 0) button->setPosition(x, y);
    addChild(button, Z_BUTTON);
    return button;
}

std::vector<KivButton*> TovSnapshotLayer::getButtons() const {
    std::vector<KivButton*> out;
    for (const auto& weak : _buttons)
        if (KivButton* b = weak.get()) out.push_back(b);
    return out;
}

void TovSnapshotLayer::onEnter() {
    KivLayer::onEnter();
    if (!_firstEnter) return;
    // The owner has added and arranged the buttons by now.
    for (KivButton* b : getButtons()) b->saveCurrentVisible();
    _firstEnter = false;
}

void TovSnapshotLayer::show(engine::Texture2D* texture, bool cameraEffect) {
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) {
        engine::Log::print(engine::LOG_ERROR, KIV_LOG_TAG, "%s: %s", "TovSnapshotLayer::show",
                           texture ? "empty picture" : "no picture");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    const Size win = director->getWinSize();
    const Size visible = director->getVisibleSize();
    const bool portrait = win.width < win.height;
    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    const Size bg = _background->getContentSize();

    if (_snapshotSprite) _snapshotSprite->removeFromParent();
    _snapshotSprite = engine::Sprite::createWithTexture(texture);
    addChild(_snapshotSprite, Z_SNAPSHOT);

    // The frame: as high as the visible area and 20 points narrower than the
    // picture at that height, or as wide and 15 points lower.
    if (portrait) {
        _background->setScaleX(_scaleToWidth);
        _background->setScaleY(((th / tw) * bg.width * _scaleToWidth - 15) / bg.height);
    } else {
        _background->setScaleY(_scaleToHeight);
        _background->setScaleX(((tw / th) * bg.height * _scaleToHeight - 20) / bg.width);
    }
    const float bgScaleX = _background->getScaleX();
    const float bgScaleY = _background->getScaleY();
    _background->setPosition(win.width / 2, win.height / 2);
    const Rect frame = _background->getBoundingBox();

    float s = portrait ? visible.width / tw * 0.8f : visible.height / th * 0.775f;
    if (KivButton* close = _closeButton.get()) {
        if (portrait) {
            close->setAnchorPoint(Vec2(1, 1));
            close->setPosition(frame.getMaxX() - 5, frame.getMaxY());
        } else {
            close->setAnchorPoint(Vec2(0.5f, 0.5f));
            close->setPosition(frame.getMaxX() - 66 * bgScaleX, frame.getMaxY() - 42 * bgScaleY);
        }
    }

    _snapshotSprite->setScale(s);
    _snapshotSprite->setAnchorPoint(Vec2(0.5f, 1));
    Rect picture = _snapshotSprite->getBoundingBox();
    const float y = portrait ? frame.getMaxY() - ((frame.size.width - 16 * bgScaleX) - picture.size.width) * 0.5f
                             : frame.getMaxY() - (frame.size.height - picture.size.height) * 0.4f;
    _snapshotSprite->setPosition(win.width / 2, y);
    picture = _snapshotSprite->getBoundingBox();

    // The row: half-way between the picture's bottom and a line 34 points above the frame's bottom.
    const std::vector<KivButton*> row = getButtons();
    const float rowY = picture.getMinY() - (picture.getMinY() - (frame.getMinY() + 34 * bgScaleY)) * 0.5f;
    if (row.size() == 1) {
        row[0]->setPosition(picture.getMaxX() - scaledWidth(row[0]) * 0.5f - 20, rowY);
    } else if (row.size() > 1) {
        float sum = 0;
        for (KivButton* b : row) sum += scaledWidth(b);
        const float gap = (picture.size.width - sum) / static_cast<float>(row.size() + 1);
        float x = frame.getMinX() + (frame.size.width - picture.size.width) * 0.5f;
        for (KivButton* b : row) {
            const float w = scaledWidth(b);
            x += gap;
            b->setPosition(x + w * 0.5f, rowY);
            x += w;
        }
    }

    if (frame.size.width > visible.width) {
        setScale(visible.width / frame.size.width);
    } else if (frame.size.height > visible.height) {
        setScale(visible.height / frame.size.height);
    }

    setVisible(true);
    if (cameraEffect) {
        playCameraEffect();
    } else {
        setControlVisibleEnabled(true);
    }
}

void TovSnapshotLayer::snapShow(Node* node, const Rect& rect, bool cameraEffect, bool frameSize) {
    show(KivUtils::captureScreen(node, rect, frameSize), cameraEffect);
}

void TovSnapshotLayer::snapShow(Node* node, bool cameraEffect, bool frameSize) {
    snapShow(node, Rect(), cameraEffect, frameSize);
}

void TovSnapshotLayer::snapShow(const char* file, bool cameraEffect) {
    show(KivUtils::captureScreenFromFile(file), cameraEffect);
}

void TovSnapshotLayer::hide(bool notify) {
    engine::RefGuard keep(this);
    setVisible(false);
    // A flash still running would turn the controls on behind the hidden overlay.
    if (_flashSprite) {
        _flashSprite->stopAllActions();
        _flashSprite->setVisible(false);
    }
    setControlVisibleEnabled(false);
    KivButton* close = _closeButton.get();
    if (notify && close && _onButtonClick) {
        KivTouchCallback callback = _onButtonClick;  // the callback may replace itself
        callback(close, nullptr);
    }
}

void TovSnapshotLayer::setControlVisibleEnabled(bool on) {
    setEnabled(on, true);
    if (KivButton* close = _closeButton.get()) {
        close->setEnabled(on, true);
        close->setVisible(on);
    }
    for (KivButton* b : getButtons()) {
        b->setEnabled(on, true);
        b->setVisible(on && b->getSavedVisible());
    }
    if (_background) _background->setVisible(on);
    if (_snapshotSprite) _snapshotSprite->setVisible(on);
}

void TovSnapshotLayer::playCameraEffect() {
    if (!_flashSprite) {
        _flashSprite = engine::Sprite::create(FLASH_FILE);
        if (!_flashSprite) {
            engine::Log::print(engine::LOG_ERROR, KIV_LOG_TAG, "%s: %s %s", "TovSnapshotLayer::playCameraEffect",
                               "no picture", FLASH_FILE);
            setControlVisibleEnabled(true);
            return;
        }
        _flashSprite->setScale(1000);
        addChild(_flashSprite, Z_FLASH);
    }
    const Size win = engine::Director::getInstance()->getWinSize();
    _flashSprite->setPosition(convertToNodeSpace(Vec2(win.width / 2, win.height / 2)));
    // The picture, frame and buttons wait for the flash.
    setControlVisibleEnabled(false);
    _flashSprite->stopAllActions();
    _flashSprite->setVisible(true);
    _flashSprite->setOpacity(255);
    engine::WeakPtr<TovSnapshotLayer> self(this);
    _flashSprite->runAction(engine::Sequence::create(
        engine::FadeOut::create(FLASH_FADE), engine::Hide::create(), engine::DelayTime::create(FLASH_WAIT),
        engine::CallFunc::create([self]() {
            if (TovSnapshotLayer* layer = self.get()) layer->onCameraEffectEnded();
        })));
}

void TovSnapshotLayer::onCameraEffectEnded() { setControlVisibleEnabled(true); }

void TovSnapshotLayer::onButtonClick(Node* button, KivTouchEvent* event) {
    engine::RefGuard keep(this);
    if (button && button->getTag() == TAG_CLOSE) hide(false);
    if (_onButtonClick) {
        KivTouchCallback callback = _onButtonClick;  // the callback may replace itself
        callback(button, event);
    }
}
