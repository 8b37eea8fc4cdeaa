#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

class Texture2D;

// One picture inside a texture: its rectangle (points, origin at the top-left
// of the texture), whether it is stored turned 90 degrees clockwise, and the
// trim: the offset of the rectangle's centre from the untrimmed picture's
// centre (y up) and the untrimmed size.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);
    ~SpriteFrame() override;

    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect) { _rect = rect; }
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }
    // The anchor point a sheet gives the frame (0..1 of the untrimmed picture), if any.
    bool hasAnchorPoint() const { return _hasAnchorPoint; }
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    void setAnchorPoint(const Vec2& anchor) {
        _anchorPoint = anchor;
        _hasAnchorPoint = true;
    }

    // The texture; a frame made from a file name loads it through the texture cache on first use.
    Texture2D* getTexture();
    void setTexture(Texture2D* texture);
    const std::string& getTextureFilename() const { return _textureFilename; }

    // An unshared copy (autoreleased).
    SpriteFrame* clone() const;

private:
    SpriteFrame() = default;
    Texture2D* _texture = nullptr;  // retained
    std::string _textureFilename;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
    Vec2 _anchorPoint;
    bool _hasAnchorPoint = false;
};

}  // namespace engine
