/*
 * Builds picture nodes and switches them between a placeholder, a file or atlas frame, and
 * variants named by suffixes. The factories run an init method and pass through finish(), while
 * later changes go through loadSpriteTexture, whose one-argument form acts only while
 * _spriteLoaded is false. _spriteFileName and _isFrameName say what to load and how to look it up.
 * _loadSerial ties a background request to the moment it was made, so a late answer does not
 * replace a picture requested here afterwards. setEnabled drives the suffix methods, which end in
 * the same loading path.
 */
#include "framework/nodes/KivSprite.h"

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "framework/bridge/KivUtils.h"

using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

// Settles the reference that new gave: a failed init drops it and yields null, while success hands
// it to the autorelease pool. A caller that wants to keep the sprite must retain it or add it to a
// parent.
KivSprite* finish(KivSprite* sprite, bool ok) {
    if (!ok) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

// The look a picture change keeps.
struct SpriteLook {
    // Reads the sprite's current values, so it must be built before the re-initialisation whose
    // effects applyTo later undoes. Scale, position and blend function are not part of it.
    explicit SpriteLook(const engine::Sprite* s)
        : anchor(s->getAnchorPoint()),
          color(s->getColor()),
          opacity(s->getOpacity()),
          flipX(s->isFlippedX()),
          flipY(s->isFlippedY()) {}
    void applyTo(engine::Sprite* s) const {
        s->setAnchorPoint(anchor);
        s->setOpacity(opacity);
        s->setColor(color);
        s->setFlippedX(flipX);
        s->setFlippedY(flipY);
    }
    Vec2 anchor;
    engine::Color3B color;
    uint8_t opacity;
    bool flipX;
    bool flipY;
};

}  // namespace

// ---------------------------------------------------------------- creation

KivSprite* KivSprite::create() {
    auto* sprite = new KivSprite();
    return finish(sprite, sprite->init());
}

KivSprite* KivSprite::create(const std::string& file, bool premultiplied) {
    auto* sprite = new KivSprite();
    return finish(sprite, sprite->initWithFile(file, premultiplied));
}

KivSprite* KivSprite::spriteWithFile(const std::string& file) { return create(file, true); }

KivSprite* KivSprite::spriteWithoutLoad(const char* file) {
    auto* sprite = new KivSprite();
    if (!sprite->init()) return finish(sprite, false);
    sprite->loadLazySpriteTexture();
    // The placeholder step leaves _spriteLoaded false and _isFrameName is still false, so
    // loadSpriteTexture will later treat this name as a file.
    if (file) sprite->_spriteFileName = file;
    return finish(sprite, true);
}

KivSprite* KivSprite::createWithSpriteFrame(engine::SpriteFrame* frame) {
    if (!frame) return nullptr;
    auto* sprite = new KivSprite();
    return finish(sprite, sprite->initWithSpriteFrame(frame));
}

// A name the cache does not know gives a null frame, which createWithSpriteFrame turns into a null
// result. The name is stored here because initWithSpriteFrame sees only the frame and cannot
// record it.
KivSprite* KivSprite::createWithSpriteFrameName(const std::string& name) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    KivSprite* sprite = createWithSpriteFrame(frame);
    if (sprite) sprite->_spriteFileName = name;
    return sprite;
}

KivSprite* KivSprite::createWithSpriteFrame() {
    KivSprite* sprite = create();
    if (sprite) sprite->_isFrameName = true;
    return sprite;
}

KivSprite* KivSprite::createWithTexture(engine::Texture2D* texture, const char* name) {
    auto* sprite = new KivSprite();
    if (!sprite->engine::Sprite::initWithTexture(texture)) return finish(sprite, false);
    if (name) sprite->_spriteFileName = name;
    return finish(sprite, true);
}

KivSprite::KivSprite() {
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

KivSprite::~KivSprite() = default;

// ---------------------------------------------------------------- initialisation

bool KivSprite::initWithFile(const std::string& file, bool premultiplied) {
    // Bumped before the picture changes, so a background load still under way finds another serial
    // and leaves the new picture alone.
    bumpLoadSerial();
    _spriteLoaded = true;
    _spriteFileName = file;
    // The premultiply switch is static rather than per sprite, so it is off only around this one
    // load. Holding the result in ok lets the switch go back to true after a failure as well.
    if (!premultiplied) engine::Image::setPNGPremultipliedAlphaEnabled(false);
    bool ok = engine::Sprite::initWithFile(file);
    if (!premultiplied) engine::Image::setPNGPremultipliedAlphaEnabled(true);
    return ok;
}

bool KivSprite::initWithFile(const std::string& file, const Rect& rect, bool premultiplied) {
    bumpLoadSerial();
    _spriteLoaded = true;
    _spriteFileName = file;
    if (!premultiplied) engine::Image::setPNGPremultipliedAlphaEnabled(false);
    bool ok = engine::Sprite::initWithFile(file, rect);
    if (!premultiplied) engine::Image::setPNGPremultipliedAlphaEnabled(true);
    return ok;
}

bool KivSprite::initWithSpriteFrame(engine::SpriteFrame* frame) {
    bumpLoadSerial();
    _spriteLoaded = true;
    _isFrameName = true;
    return engine::Sprite::initWithSpriteFrame(frame);
}

bool KivSprite::initWithSpriteFrameName(const std::string& name) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) return false;
    _spriteFileName = name;
    return initWithSpriteFrame(frame);
}

// ---------------------------------------------------------------- lazy and background loading

void KivSprite::loadLazySpriteTexture() {
    bumpLoadSerial();
    // The qualified call skips this class's override, which would store the placeholder's path as
    // the file name and lose the name of the picture still to be loaded.
    engine::Sprite::initWithFile(PLACEHOLDER_FILE);
    _spriteLoaded = false;
}

void KivSprite::unloadSpriteTexture() {
    // A sprite with a background load under way also passes this test, because its flag is set
    // when the request is made. The placeholder step then bumps the serial, which makes that
    // request stale.
    if (!_spriteLoaded) return;
    Vec2 anchor = getAnchorPoint();
    loadLazySpriteTexture();
    setAnchorPoint(anchor);
}

// Atlas frames come from the frame cache at once, whatever async says. Files come from the texture
// cache, either directly or through a callback, and both ways meet in asyncLoadCallback.
void KivSprite::loadSpriteTexture(bool async) {
    if (_spriteLoaded) return;
    if (_isFrameName) {
        SpriteLook look(this);
        initWithSpriteFrameName(_spriteFileName);
        look.applyTo(this);
        _spriteLoaded = true;
        return;
    }
    bumpLoadSerial();
    if (async) {
        // The sprite stays alive until one of the two callbacks runs.
        retain();
        // Taken after the bump, so it names this very request. If the bump gave 5 and an unload
        // then makes it 6, the callback compares 5 with 6 and only releases.
        uint64_t serial = _loadSerial;
        // Set at request time, not on arrival, so a second call while the load is under way
        // returns early instead of queuing another one.
        _spriteLoaded = true;
        engine::TextureCache::getInstance()->addImageAsync(
            _spriteFileName,
            [this, serial](engine::Texture2D* texture) {
                // A later swap or unload wins over this older request.
                if (serial == _loadSerial) asyncLoadCallback(texture, true);
                else release();
            },
            [this](const std::string&) { asyncLoadFailCallback(); });
        return;
    }
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(_spriteFileName);
    asyncLoadCallback(texture, false);
    _spriteLoaded = true;
}

// The look is captured first because initialising with a texture starts the sprite's appearance
// afresh.
void KivSprite::showTexture(engine::Texture2D* texture) {
    SpriteLook look(this);
    engine::Sprite::initWithTexture(texture);
    look.applyTo(this);
}

void KivSprite::asyncLoadCallback(engine::Texture2D* texture, bool releaseAfter) {
    if (texture) showTexture(texture);
    if (releaseAfter) release();  // may destroy this sprite: last
}

// Releases without looking at the serial: each background request took its own reference, so even
// a stale one has to give it back.
void KivSprite::asyncLoadFailCallback() { release(); }

void KivSprite::loadSpriteTexture(const std::string& file, bool async, bool premultiplied) {
    _spriteFileName = file;
    // Without this the one-argument overload would return early on a sprite that already shows a
    // picture. That overload also decides by _isFrameName, so for an atlas sprite the new name is
    // looked up as a frame.
    _spriteLoaded = false;
    if (!async && !premultiplied) {
        // The switch goes back right after the call, so it can only cover a load that finishes
        // inside it; that is why this branch is limited to synchronous loads.
        engine::Image::setPNGPremultipliedAlphaEnabled(false);
        loadSpriteTexture(false);
        engine::Image::setPNGPremultipliedAlphaEnabled(true);
    } else {
        loadSpriteTexture(async);
    }
}

// ---------------------------------------------------------------- picture variants

void KivSprite::loadSpriteTextureAddSuffix(const char* suffix, const char* extra, bool async) {
    // A suffix starting with '|' means that extra is itself the complete name of the variant. Any
    // other suffix is worked into the current name, and an unchanged result skips the reload.
    if (!suffix) return;
    // A whole-file variant needs a file: an empty name would only wipe the picture.
    if (suffix[0] == '|') {
        if (extra && *extra) loadSpriteTexture(extra, async, true);
        return;
    }
    if (_spriteFileName.empty()) return;
    std::string name = KivUtils::addFileSuffix(_spriteFileName.c_str(), suffix, extra ? extra : "");
    if (name != _spriteFileName) loadSpriteTexture(name, async, true);
}

void KivSprite::loadSpriteTextureRemoveSuffix(const char* suffix, bool async) {
    if (!suffix) return;
    if (suffix[0] == '|') {
        // The reverse of a whole-file variant cannot be derived from the current name, so the
        // normal name is asked for instead.
        std::string normal = getNormalFileName();
        if (!normal.empty()) loadSpriteTexture(normal, async, true);
        return;
    }
    if (_spriteFileName.empty()) return;
    std::string name = KivUtils::removeFileSuffix(_spriteFileName.c_str(), suffix);
    if (name != _spriteFileName) loadSpriteTexture(name, async, true);
}

void KivSprite::setEnabled(bool enabled, bool recursive) {
    KivBase::setEnabled(enabled, recursive);
    // A null suffix means no disabled variant is set, and the picture stays as it is. Otherwise
    // the swap is synchronous, so the sprite has its new picture before this method returns.
    const char* suffix = getDisabledSpriteSuffix();
    if (!suffix) return;
    std::string disabledSuffix = suffix;
    std::string extra = getDisabledSpriteExtra();
    if (enabled) loadSpriteTextureRemoveSuffix(disabledSuffix.c_str(), false);
    else loadSpriteTextureAddSuffix(disabledSuffix.c_str(), extra.c_str(), false);
}

// ---------------------------------------------------------------- rectangles

Rect KivSprite::getContentRectInNode() { return Rect(0, 0, _contentSize.width, _contentSize.height); }

// Maps the local rectangle, which starts at (0, 0), through the node-to-world transform, so the
// scale and position of the parents count too.
Rect KivSprite::getContentRectInWorld() { return getNodeToWorldAffineTransform().apply(getContentRectInNode()); }

// Uses only this node's own scale, not its parents': a 100 by 50 sprite at scale 2 gives 200 by
// 100.
engine::Size KivSprite::getContentScaleSize() {
    return engine::Size(_contentSize.width * getScale(), _contentSize.height * getScale());
}

// ---------------------------------------------------------------- protected node and drawing

void KivSprite::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    // With a protected node, visitProtectedNode takes over the whole visit; calling the engine's
    // visit as well would draw the sprite twice.
    if (_protectedNode) visitProtectedNode(renderer, parentTransform, parentFlags);
    else engine::Sprite::visit(renderer, parentTransform, parentFlags);
}

// ---------------------------------------------------------------- cloning

KivBase* KivSprite::clone(bool withTouchSettings, bool clonePlainChildren) {
    KivSprite* copy = KivSprite::create();
    if (!copy) return nullptr;
    // The same texture rectangle, so a frame of an atlas stays that frame.
    if (getTexture()) copy->engine::Sprite::initWithSpriteFrame(getSpriteFrame());
    // The engine init above was called directly and touched none of these fields, so they are
    // copied by hand. A source that is not loaded passes on its name and false flag, which lets
    // the copy load its picture later.
    copy->_spriteFileName = _spriteFileName;
    copy->_isFrameName = _isFrameName;
    copy->_spriteLoaded = _spriteLoaded;
    KivBase::copyProperties(this, copy, withTouchSettings);
    copy->setOpacity(getOpacity());
    copy->setColor(getColor());
    copy->setBlendFunc(getBlendFunc());
    copy->setFlippedX(isFlippedX());
    copy->setFlippedY(isFlippedY());
    // Tested on the field, so a source without a protected node does not lead the copy to ask for
    // one.
    if (_protectedNode)
        KivBase::cloneSubNodes(_protectedNode, copy->getProtectedNode(), withTouchSettings, clonePlainChildren);
    KivBase::cloneSubNodes(this, copy, withTouchSettings, clonePlainChildren);
    return copy;
}
