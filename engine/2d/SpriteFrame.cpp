/*
 * Builds autoreleased sprite frames either from a file name, whose texture is fetched later, or
 * around a texture that exists already. Both short forms pass on to the long ones as an unrotated,
 * untrimmed picture. The frame holds a reference to its texture, taken in setTexture and given
 * back in the destructor.
 */
#include "engine/2d/SpriteFrame.h"

#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    return create(filename, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    auto* f = new SpriteFrame();
    f->_textureFilename = filename;
    f->_rect = rect;
    f->_rotated = rotated;
    f->_offset = offset;
    f->_originalSize = originalSize;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    auto* f = new SpriteFrame();
    f->setTexture(texture);
    f->_rect = rect;
    f->_rotated = rotated;
    f->_offset = offset;
    f->_originalSize = originalSize;
    f->autorelease();
    return f;
}

SpriteFrame::~SpriteFrame() { safeRelease(_texture); }

Texture2D* SpriteFrame::getTexture() {
    // If the load yields null, _texture stays null and the next call tries again.
    if (!_texture && !_textureFilename.empty()) setTexture(TextureCache::getInstance()->addImage(_textureFilename));
    return _texture;
}

void SpriteFrame::setTexture(Texture2D* texture) { assignRetained(_texture, texture); }

SpriteFrame* SpriteFrame::clone() const {
    auto* f = new SpriteFrame();
    f->_textureFilename = _textureFilename;
    // Takes the pointer as it is instead of calling getTexture, so cloning loads nothing; a copy
    // without a texture can still load it by its file name.
    f->setTexture(_texture);
    f->_rect = _rect;
    f->_rotated = _rotated;
    f->_offset = _offset;
    f->_originalSize = _originalSize;
    f->_anchorPoint = _anchorPoint;
    f->_hasAnchorPoint = _hasAnchorPoint;
    f->autorelease();
    return f;
}

}  // namespace engine
