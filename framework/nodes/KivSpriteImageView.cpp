/*
 * Shows a picture through an inner Scale9Sprite held by the protected node, while the view itself
 * supplies the size, file name and loading state. Each init or load fills the inner sprite with
 * innerInitWithFile and then settles flags, size and colour in loadTextureAfter. The view's size
 * and the inner sprite's size are separate, and refreshScale9Sprite brings the second in line with
 * the first. _keptContentSize records sizes set through setContentSize, and with _keepContentSize
 * on it blocks later ones.
 */
#include "framework/nodes/KivSpriteImageView.h"

#include "engine/2d/Scale9Sprite.h"
#include "engine/platform/Image.h"

using engine::Rect;
using engine::Size;

namespace {

// Both sides must be zero, so a size of 0 by 50 already counts as set.
bool isZero(const Size& size) { return size.width == 0 && size.height == 0; }

}  // namespace

KivSpriteImageView* KivSpriteImageView::create(const std::string& file, bool premultiplied) {
    auto* view = new KivSpriteImageView();
    if (!view->initWithFile(file, premultiplied)) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

KivSpriteImageView* KivSpriteImageView::create() {
    auto* view = new KivSpriteImageView();
    if (!view->init()) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool KivSpriteImageView::init() {
    if (!engine::Sprite::init()) return false;
    initScale9Sprite();
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void KivSpriteImageView::initScale9Sprite() {
    // The old inner sprite leaves the protected node before the pointer is overwritten; otherwise
    // it would stay there and be drawn beneath the new one.
    if (_innerSprite) _innerSprite->removeFromParent();
    _innerSprite = engine::Scale9Sprite::create();
    _innerSprite->setAnchorPoint(engine::Vec2::ZERO);
    _innerSprite->setScale9Enabled(_scale9Enabled);
    _innerSprite->setCapInsets(_capInsets);
    _innerSprite->setCascadeColorEnabled(true);
    _innerSprite->setCascadeOpacityEnabled(true);
    getProtectedNode()->addChild(_innerSprite);
}

// A null rect means the whole picture. The PNG switch is touched only when premultiplied is false,
// so a caller that has already turned it off can pass true and keep it off.
void KivSpriteImageView::innerInitWithFile(const std::string& file, const Rect* rect, bool premultiplied) {
    if (!_innerSprite) initScale9Sprite();
    if (!premultiplied) engine::Image::setPNGPremultipliedAlphaEnabled(false);
    bool ok = rect ? _innerSprite->initWithFile(file, *rect) : _innerSprite->initWithFile(file);
    if (!premultiplied) engine::Image::setPNGPremultipliedAlphaEnabled(true);
    if (!ok) return;
    // The engine's init puts the anchor back at the centre and takes zero insets:
    // the inner sprite fills the view from its corner with the view's insets.
    _innerSprite->setAnchorPoint(engine::Vec2::ZERO);
    _innerSprite->setCapInsets(_capInsets);
}

bool KivSpriteImageView::initWithFile(const std::string& file, bool premultiplied) {
    if (!init()) return false;
    bumpLoadSerial();
    innerInitWithFile(file, nullptr, premultiplied);
    return loadTextureAfter(file);
}

bool KivSpriteImageView::initWithFile(const std::string& file, const Rect& rect, bool premultiplied) {
    if (!init()) return false;
    bumpLoadSerial();
    innerInitWithFile(file, &rect, premultiplied);
    return loadTextureAfter(file);
}

bool KivSpriteImageView::loadTextureAfter(const std::string& file) {
    _spriteLoaded = true;
    _spriteFileName = file;
    // The picture's own size goes through the direct setter, so it is not recorded as a kept size
    // and cannot block a later setContentSize.
    if (!_keepContentSize || isZero(_keptContentSize)) setContentSizeDirect(_innerSprite->getContentSize());
    else setContentSize(_keptContentSize);
    // The inner sprite is kept neutral, leaving tint and opacity to cascade down from the view.
    _innerSprite->setColor(engine::Color3B::WHITE);
    _innerSprite->setOpacity(255);
    return true;
}

void KivSpriteImageView::loadLazySpriteTexture() {
    bumpLoadSerial();
    innerInitWithFile(PLACEHOLDER_FILE, nullptr, true);
    setContentSizeDirect(_innerSprite->getContentSize());
    _spriteLoaded = false;
}

void KivSpriteImageView::loadSpriteTexture(bool) {
    if (_spriteLoaded) return;
    bumpLoadSerial();
    initScale9Sprite();
    // Passing true leaves the PNG switch alone, so the false that KivSprite's three-argument
    // overload sets around a synchronous load still holds here.
    innerInitWithFile(_spriteFileName, nullptr, true);
    loadTextureAfter(_spriteFileName);
}

void KivSpriteImageView::loadSpriteTexture(const std::string& file, bool async, bool premultiplied) {
    // The base method stores the name, clears the loaded flag and comes back through the virtual
    // one-argument overload of this class.
    KivSprite::loadSpriteTexture(file, async, premultiplied);
}

// KivSprite's version would put the texture on the view itself, whereas here the picture belongs
// to the inner sprite.
void KivSpriteImageView::asyncLoadCallback(engine::Texture2D*, bool) {}

void KivSpriteImageView::setContentSizeDirect(const Size& size) { engine::Sprite::setContentSize(size); }

void KivSpriteImageView::setContentSize(const Size& size) {
    // With keeping on and nothing kept, 200 by 100 is accepted; a following 300 by 300 is ignored,
    // and the refresh below fits the inner sprite to the unchanged size.
    if (!_keepContentSize || isZero(_keptContentSize)) {
        _keptContentSize = size;
        engine::Sprite::setContentSize(size);
    }
    refreshScale9Sprite();
}

void KivSpriteImageView::refreshScale9Sprite() {
    if (!_innerSprite) return;
    // Nine-slice mode resizes the sprite at scale 1, so the borders set by the insets are not
    // stretched.
    if (_innerSprite->isScale9Enabled()) {
        _innerSprite->setScaleX(1);
        _innerSprite->setScaleY(1);
        _innerSprite->setContentSize(_contentSize);
        return;
    }
    Size picture = _innerSprite->getOriginalSize();
    _innerSprite->setContentSize(picture);
    // Guards the divisions for an empty picture. A 50 by 50 picture in a 200 by 100 view gets
    // scales 4 and 2.
    if (picture.width != 0 && picture.height != 0) {
        _innerSprite->setScaleX(_contentSize.width / picture.width);
        _innerSprite->setScaleY(_contentSize.height / picture.height);
    }
}

void KivSpriteImageView::setScale9Enabled(bool enabled) {
    _scale9Enabled = enabled;
    if (_innerSprite) _innerSprite->setScale9Enabled(enabled);
    refreshScale9Sprite();
}

void KivSpriteImageView::setCapInsets(const Rect& insets) {
    _capInsets = insets;
    if (_innerSprite) _innerSprite->setCapInsets(insets);
}

void KivSpriteImageView::setBlendFunc(const engine::BlendFunc& blend) {
    if (_innerSprite) _innerSprite->setBlendFunc(blend);
}

const engine::BlendFunc& KivSpriteImageView::getBlendFunc() const {
    return _innerSprite ? _innerSprite->getBlendFunc() : engine::Sprite::getBlendFunc();
}

void KivSpriteImageView::setGrayEnabled(bool gray, bool recursive) {
    if (_innerSprite)
        _innerSprite->setState(gray ? engine::Scale9Sprite::State::GRAY : engine::Scale9Sprite::State::NORMAL);
    KivBase::setGrayEnabled(gray, recursive);
}

KivBase* KivSpriteImageView::clone(bool withTouchSettings, bool clonePlainChildren) {
    KivSpriteImageView* copy = KivSpriteImageView::create();
    if (!copy) return nullptr;
    if (!_spriteFileName.empty() && _spriteLoaded) {
        copy->initWithFile(_spriteFileName, true);
        // A view that never had its size set keeps no size: it clones at its picture's size.
        copy->setContentSize(isZero(_keptContentSize) ? _contentSize : _keptContentSize);
    } else {
        if (!_spriteFileName.empty()) copy->_spriteFileName = _spriteFileName;
        copy->_keptContentSize = _keptContentSize;
    }
    KivBase::copyProperties(this, copy, withTouchSettings);
    copy->setOpacity(getOpacity());
    copy->setColor(getColor());
    copy->setBlendFunc(getBlendFunc());
    copy->keepContentSize(_keepContentSize);
    copy->setCapInsets(_capInsets);
    // Comes after the size and insets because it also refits the inner sprite to the copy's
    // content size.
    copy->setScale9Enabled(_scale9Enabled);
    // Only ordinary children are cloned; the inner sprite in the protected node was already made
    // by the copy's own init.
    KivBase::cloneSubNodes(this, copy, withTouchSettings, clonePlainChildren);
    return copy;
}
