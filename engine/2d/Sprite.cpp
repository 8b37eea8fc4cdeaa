/*
 * Shows a texture rectangle as one quad whose positions, texture coordinates and colours are
 * filled in at different times. The initWith... methods meet in initWithTexture(texture, rect,
 * rotated), which sets the texture first and the rectangle second. setTextureRect() is the central
 * step: it recomputes positions and texture coordinates, and frame changes and flips go through it
 * again. Colours are written only in draw(), just before the quad goes to the renderer.
 */
#include "engine/2d/Sprite.h"

#include <cstdio>
#include <utility>

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/WhiteTexture.h"
#include "engine/base/Log.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

// On success the new object's reference passes to the autorelease pool; on failure it is released
// here and the caller gets null.
template <class T>
T* finish(T* object, bool ok) {
    if (ok) {
        object->autorelease();
        return object;
    }
    object->release();
    return nullptr;
}

}  // namespace

Sprite* Sprite::create() {
    auto* s = new Sprite();
    return finish(s, s->init());
}

Sprite* Sprite::create(const std::string& filename) {
    auto* s = new Sprite();
    return finish(s, s->initWithFile(filename));
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    auto* s = new Sprite();
    return finish(s, s->initWithFile(filename, rect));
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* s = new Sprite();
    return finish(s, s->initWithTexture(texture));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    auto* s = new Sprite();
    return finish(s, s->initWithTexture(texture, rect, rotated));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    // A null frame skips the init call and counts as a failure, so the fresh sprite is released
    // instead of being returned empty.
    return finish(s, frame && s->initWithSpriteFrame(frame));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        Log::print(LOG_WARN, "Sprite", "no sprite frame named %s", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Sprite::Sprite() {
    _anchorPoint = Vec2(0.5f, 0.5f);
}

Sprite::~Sprite() { safeRelease(_texture); }

// The zero rectangle is what keeps such a sprite invisible, because draw() returns early on an
// empty width or height.
bool Sprite::init() { return initWithTexture(nullptr, Rect::ZERO, false); }

bool Sprite::initWithTexture(Texture2D* texture) {
    // The texture's size is needed here, so null fails, whereas the overload taking a rectangle
    // accepts a null texture.
    if (!texture) return false;
    Rect rect(0, 0, texture->getContentSize().width, texture->getContentSize().height);
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) { return initWithTexture(texture, rect, false); }

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _flippedX = _flippedY = false;
    // setTextureRect() below reads the flips and this offset, so values left from an earlier use
    // must be cleared first.
    _unflippedOffsetPositionFromCenter = Vec2::ZERO;
    _quad = V3F_C4B_T2F_Quad();
    // The texture has to come before the rectangle, since texture coordinates are divided by the
    // size of the current _texture.
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    if (filename.empty()) return false;
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    return texture && initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    if (filename.empty()) return false;
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    return texture && initWithTexture(texture, rect, false);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    RefGuard keep(frame);
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    // The call above sized the sprite to the trimmed rectangle. This one adds the frame's offset,
    // untrimmed size and, if it has one, its anchor point.
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return frame && initWithSpriteFrame(frame);
}

// Leaves the rectangle and texture coordinates untouched, so a texture of another size needs a
// setTextureRect() call afterwards.
void Sprite::setTexture(Texture2D* texture) {
    assignRetained(_texture, texture);
    updateBlendFunc();
}

void Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    // If loading fails, the sprite keeps its present texture and rectangle.
    if (!texture) return;
    setTexture(texture);
    setTextureRect(Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
}

void Sprite::updateBlendFunc() {
    // Having no texture counts as premultiplied, so a plain coloured box gets its opacity
    // multiplied into its colour by updateQuadColor().
    if (!_texture || _texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        _opacityModifyRGB = true;
    } else {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        _opacityModifyRGB = false;
    }
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

// rect is the trimmed part stored in the texture and untrimmedSize the full picture, which becomes
// the content size. The rotation flag must be stored first because setTextureCoords() reads it.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    Vec2 relative = _unflippedOffsetPositionFromCenter;
    if (_flippedX) relative.x = -relative.x;
    if (_flippedY) relative.y = -relative.y;
    // The frame offset is measured between centres and is turned here into the quad's bottom-left
    // corner. For a 60 x 40 rectangle in a 100 x 80 picture with offset (5, -10), x is 5 + 20 = 25
    // and y is -10 + 20 = 10, so the quad spans (25, 10) to (85, 50). Flipping in x negates the 5
    // and moves x to 15.
    _offsetPosition.x = relative.x + (_contentSize.width - _rect.size.width) / 2;
    _offsetPosition.y = relative.y + (_contentSize.height - _rect.size.height) / 2;

    float x1 = _offsetPosition.x, y1 = _offsetPosition.y;
    float x2 = x1 + _rect.size.width, y2 = y1 + _rect.size.height;
    _quad.bl.vertices = Vec3(x1, y1, 0);
    _quad.br.vertices = Vec3(x2, y1, 0);
    _quad.tl.vertices = Vec3(x1, y2, 0);
    _quad.tr.vertices = Vec3(x2, y2, 0);
}

void Sprite::setVertexRect(const Rect& rect) { _rect = rect; }

void Sprite::setTextureCoords(const Rect& rect) {
    Texture2D* tex = _texture;
    if (!tex) {
        // Without a texture the quad covers the full 0 to 1 range, with v = 0 at the top.
        _quad.bl.texCoords = Tex2F(0, 1);
        _quad.br.texCoords = Tex2F(1, 1);
        _quad.tl.texCoords = Tex2F(0, 0);
        _quad.tr.texCoords = Tex2F(1, 0);
        return;
    }
    float atlasW = static_cast<float>(tex->getPixelsWide());
    float atlasH = static_cast<float>(tex->getPixelsHigh());
    // Avoids dividing by zero; the quad then keeps its earlier coordinates.
    if (atlasW <= 0 || atlasH <= 0) return;
    float left, right, top, bottom;
    if (_rectRotated) {
        // Stored turned 90 degrees clockwise: the picture's width runs down the atlas.
        left = rect.origin.x / atlasW;
        // The rectangle's size is that of the upright picture, so its height is added across the
        // atlas. For (10, 20, 30, 40) in a 100 x 100 atlas, left is 0.1, right 0.5, top 0.2 and
        // bottom 0.5, and the picture's top-left corner samples (0.5, 0.2).
        right = (rect.origin.x + rect.size.height) / atlasW;
        top = rect.origin.y / atlasH;
        bottom = (rect.origin.y + rect.size.width) / atlasH;
        // The picture's horizontal axis lies along the atlas's vertical one, so a flip in x swaps
        // top and bottom here, the reverse of the upright case.
        if (_flippedX) std::swap(top, bottom);
        if (_flippedY) std::swap(left, right);
        _quad.bl.texCoords = Tex2F(left, top);
        _quad.br.texCoords = Tex2F(left, bottom);
        _quad.tl.texCoords = Tex2F(right, top);
        _quad.tr.texCoords = Tex2F(right, bottom);
    } else {
        left = rect.origin.x / atlasW;
        right = (rect.origin.x + rect.size.width) / atlasW;
        top = rect.origin.y / atlasH;
        bottom = (rect.origin.y + rect.size.height) / atlasH;
        // Only texture coordinates are swapped; the vertex positions keep their order, so the
        // triangles keep their winding.
        if (_flippedX) std::swap(left, right);
        if (_flippedY) std::swap(top, bottom);
        _quad.bl.texCoords = Tex2F(left, bottom);
        _quad.br.texCoords = Tex2F(right, bottom);
        _quad.tl.texCoords = Tex2F(left, top);
        _quad.tr.texCoords = Tex2F(right, top);
    }
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    RefGuard keep(frame);
    // Must be stored before setTextureRect(), which places the quad from it.
    _unflippedOffsetPositionFromCenter = frame->getOffset();
    Texture2D* texture = frame->getTexture();
    // Skipping an unchanged texture also spares a blend function set by the caller, which
    // setTexture() would reset. This matters when frames of one atlas follow each other.
    if (texture != _texture) setTexture(texture);
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    // A frame without its own anchor point leaves the sprite's current one in place.
    if (frame->hasAnchorPoint()) setAnchorPoint(frame->getAnchorPoint());
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        Log::print(LOG_WARN, "Sprite", "no sprite frame named %s", name.c_str());
        return;
    }
    setSpriteFrame(frame);
}

// Flips are not recorded; the offset passed on is the unflipped one, so the frame can be applied
// to another sprite.
SpriteFrame* Sprite::getSpriteFrame() const {
    return SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _unflippedOffsetPositionFromCenter,
                                          _contentSize);
}

// Compares rectangle, texture, offset and rotation. Flips and the untrimmed size play no part, and
// a null frame gives false.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getRect().equals(_rect) && frame->getTexture() == _texture &&
           frame->getOffset().equals(_unflippedOffsetPositionFromCenter) && frame->isRotated() == _rectRotated;
}

void Sprite::setFlippedX(bool flipped) {
    if (_flippedX == flipped) return;
    _flippedX = flipped;
    // Passing the current values back in leaves rectangle and size alone but recomputes the
    // mirrored offset and the swapped texture coordinates.
    setTextureRect(_rect, _rectRotated, _contentSize);
}

void Sprite::setFlippedY(bool flipped) {
    if (_flippedY == flipped) return;
    _flippedY = flipped;
    setTextureRect(_rect, _rectRotated, _contentSize);
}


// Rounds down when multiplying in the opacity: green 255 at opacity 128 gives 128, and 100 gives
// 50. Runs at each draw, so a new tint or opacity needs no other update of the quad.
void Sprite::updateQuadColor() {
    Color4B c(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_opacityModifyRGB) {
        c.r = static_cast<uint8_t>(c.r * _displayedOpacity / 255);
        c.g = static_cast<uint8_t>(c.g * _displayedOpacity / 255);
        c.b = static_cast<uint8_t>(c.b * _displayedOpacity / 255);
    }
    _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = c;
}

Texture2D* Sprite::drawTexture() { return _texture ? _texture : whiteTexture(); }

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    GLProgramState* state = getGLProgramState();
    if (!state) return;
    updateQuadColor();
    TrianglesCommand::Triangles t;
    // The quad is read as an array of four vertices starting at tl, so tl must stay its first
    // member and the corner order must match the indices from quadIndices().
    t.verts = &_quad.tl;
    t.vertCount = 4;
    t.indices = TrianglesCommand::quadIndices(1);
    t.indexCount = 6;
    // The command is a member that points at the member quad, so both outlast this call.
    // drawTexture() supplies the white texture where _texture is null.
    _trianglesCommand.init(_globalZOrder, drawTexture(), state, _blendFunc, t, transform);
    renderer->addCommand(&_trianglesCommand);
}

std::string Sprite::getDescription() const {
    char buf[128];
    // snprintf cuts the text to fit the buffer, and a sprite without a texture reports ID 0.
    std::snprintf(buf, sizeof buf, "<Sprite | Tag = %d, TextureID = %u>", _tag, _texture ? _texture->getName() : 0u);
    return buf;
}

}  // namespace engine
