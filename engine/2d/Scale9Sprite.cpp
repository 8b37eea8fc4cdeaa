/*
 * Draws one picture as a nine-slice grid by sending a single triangle list to the renderer. The
 * creators and the initWith... overloads lead to updateWithSprite(), which makes a private Sprite
 * for the picture, stores its rectangle and rotation, and derives the blend function and insets
 * from them. Vertices are not kept from one frame to the next: draw() calls buildVertices(), which
 * combines content size, insets and flips through texCoordAt(), so the flip and nine-slice setters
 * only have to store a flag. Until a picture is set, draw() does nothing.
 */
#include "engine/2d/Scale9Sprite.h"

#include <algorithm>

#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

namespace {
// Completes the two-step creation: a successful init hands the reference taken by new to the
// autorelease pool, so the caller must retain the result to keep it. A failed init gives that
// reference up at once and yields null.
Scale9Sprite* finish(Scale9Sprite* s, bool ok) {
    if (ok) {
        s->autorelease();
        return s;
    }
    s->release();
    return nullptr;
}
}  // namespace

Scale9Sprite* Scale9Sprite::create() {
    auto* s = new Scale9Sprite();
    return finish(s, s->init());
}
Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    auto* s = new Scale9Sprite();
    return finish(s, s->initWithFile(file));
}
Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect) {
    auto* s = new Scale9Sprite();
    return finish(s, s->initWithFile(file, rect));
}
Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    auto* s = new Scale9Sprite();
    return finish(s, s->initWithFile(file, rect, capInsets));
}
// Only the argument order separates this from create(file, rect): a rectangle placed first is the
// cap insets, one placed after the file is the part of the texture to show.
Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
    auto* s = new Scale9Sprite();
    return finish(s, s->initWithFile(capInsets, file));
}
Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    auto* s = new Scale9Sprite();
    return finish(s, s->initWithSpriteFrame(frame, capInsets));
}
Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    auto* s = new Scale9Sprite();
    return finish(s, s->initWithSpriteFrameName(name, capInsets));
}

Scale9Sprite::Scale9Sprite() {
    _anchorPoint = Vec2(0.5f, 0.5f);
}

Scale9Sprite::~Scale9Sprite() { safeRelease(_sprite); }

bool Scale9Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    safeRelease(_sprite);
    _spriteRect = Rect::ZERO;
    _originalSize = Size::ZERO;
    _capInsets = Rect::ZERO;
    updateInsets();
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& file) { return initWithFile(file, Rect::ZERO, Rect::ZERO); }

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect) {
    return initWithFile(file, rect, Rect::ZERO);
}

bool Scale9Sprite::initWithFile(const Rect& capInsets, const std::string& file) {
    return initWithFile(file, Rect::ZERO, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets) {
    // Any crop is applied here by Sprite::create(). The zero rectangle passed on below then makes
    // initWithSprite() read the area back from that sprite.
    Sprite* sprite = rect.size.width > 0 ? Sprite::create(file, rect) : Sprite::create(file);
    if (!sprite) return false;
    return initWithSprite(sprite, Rect::ZERO, capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    // The picture is the frame's trimmed texture rectangle. The frame's untrimmed size and offset
    // are not carried over, so insets count from the trimmed edge.
    return sprite && initWithSprite(sprite, Rect::ZERO, capInsets);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return frame && initWithSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::initWithSprite(Sprite* sprite, const Rect& rect, const Rect& capInsets) {
    if (!sprite) return false;
    // One non-positive side is enough to fall back to the sprite's own rectangle, and its rotation
    // flag comes along with it. An explicit rectangle is taken as stored upright.
    bool useOwn = rect.size.width <= 0 || rect.size.height <= 0;
    return initWithSprite(sprite, useOwn ? sprite->getTextureRect() : rect,
                          useOwn ? sprite->isTextureRectRotated() : false, capInsets);
}

bool Scale9Sprite::initWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Clearing the size makes updateWithSprite() adopt the picture's own size; otherwise an object
    // initialised a second time would keep its former size.
    _contentSize = Size::ZERO;
    return updateWithSprite(sprite, rect, rotated, capInsets);
}

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets) {
    if (!sprite || !sprite->getTexture()) return false;
    // The argument may be our current _sprite, and rect may refer to a field inside it. The guard
    // keeps both valid after assignRetained() releases the old sprite.
    RefGuard keep(sprite);
    Size oldSize = _contentSize;
    // Our own sprite of the picture, so changes of the caller's sprite do not reach us.
    Sprite* own = Sprite::createWithTexture(sprite->getTexture(), rect, rotated);
    if (!own) return false;
    assignRetained(_sprite, own);
    _spriteRect = rect;
    _spriteRotated = rotated;
    _originalSize = rect.size;
    Texture2D* t = _sprite->getTexture();
    // Both values follow the new texture, so a blend function or opacity mode set by the caller
    // has to be set again after the picture changes.
    _opacityModifyRGB = t->hasPremultipliedAlpha();
    _blendFunc = t->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _capInsets = capInsets;
    updateInsets();
    // Needs _originalSize from above. A size with either side at zero counts as not set and gives
    // way to the picture's size.
    setContentSize(oldSize.width > 0 && oldSize.height > 0 ? oldSize : _originalSize);
    return true;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    // A null frame gives a null sprite, and the current picture then stays as it is.
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    if (sprite) updateWithSprite(sprite, sprite->getTextureRect(), sprite->isTextureRectRotated(), capInsets);
}

Scale9Sprite* Scale9Sprite::resizableSpriteWithCapInsets(const Rect& capInsets) const {
    auto* s = new Scale9Sprite();
    // Only the picture, its rotation and the new insets reach the copy. It starts at the picture's
    // original size, with default flips, state and nine-slice setting.
    if (_sprite && s->initWithSprite(_sprite, _spriteRect, _spriteRotated, capInsets)) {
        s->autorelease();
        return s;
    }
    s->release();
    return nullptr;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    updateInsets();
}

// Turns the cap rectangle into four border widths, so it must run after either _capInsets or
// _originalSize changes. For a 60 x 40 picture and caps (10, 10, 20, 20) it gives left 10, top 10,
// right 60 - 10 - 20 = 30 and bottom 40 - 10 - 20 = 10. The clamping keeps left + right within the
// width and top + bottom within the height.
void Scale9Sprite::updateInsets() {
    float w = _originalSize.width, h = _originalSize.height;
    Rect c = _capInsets;
    // The thirds go into the local copy only, so getCapInsets() still returns what was set.
    if (c.size.width <= 0 && c.size.height <= 0 && c.origin.x <= 0 && c.origin.y <= 0) {
        c = Rect(w / 3, h / 3, w / 3, h / 3);
    }
    _insetLeft = std::clamp(c.origin.x, 0.0f, w);
    _insetTop = std::clamp(c.origin.y, 0.0f, h);
    _insetRight = std::max(0.0f, w - _insetLeft - std::max(0.0f, c.size.width));
    _insetBottom = std::max(0.0f, h - _insetTop - std::max(0.0f, c.size.height));
}

// Stores borders as a cap rectangle, so that updateInsets() stays the one place that derives them.
// On a picture 90 wide, left 10 and right 30 give a middle of 50, and right comes back as 90 - 10
// - 50 = 30. If the borders overlap, right or bottom yields: left 80 and right 30 leave a middle
// of 0 and a right of 10.
void Scale9Sprite::setInsets(float left, float top, float right, float bottom) {
    _capInsets = Rect(left, top, std::max(0.0f, _originalSize.width - left - right),
                      std::max(0.0f, _originalSize.height - top - bottom));
    updateInsets();
}

void Scale9Sprite::setInsetLeft(float v) { setInsets(v, _insetTop, _insetRight, _insetBottom); }
void Scale9Sprite::setInsetTop(float v) { setInsets(_insetLeft, v, _insetRight, _insetBottom); }
void Scale9Sprite::setInsetRight(float v) { setInsets(_insetLeft, _insetTop, v, _insetBottom); }
void Scale9Sprite::setInsetBottom(float v) { setInsets(_insetLeft, _insetTop, _insetRight, v); }

void Scale9Sprite::setState(State state) {
    _state = state;
    if (state == State::GRAY) {
        _program.setState(
            GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_GRAYSCALE_NO_MVP));
    } else {
        // Leaving the grey state empties the slot, so a program placed there by other means is
        // lost too.
        _program.reset();
    }
}

Texture2D* Scale9Sprite::getTexture() const { return _sprite ? _sprite->getTexture() : nullptr; }


// Needs a non-null _sprite, which draw() checks before building. Flips are applied in picture
// space, so they work the same for upright and rotated storage.
Tex2F Scale9Sprite::texCoordAt(float px, float py) const {
    // (px, py): a point of the picture in points from its top-left corner.
    const float w = _spriteRect.size.width, h = _spriteRect.size.height;
    if (_flippedX) px = w - px;
    if (_flippedY) py = h - py;
    Texture2D* t = _sprite->getTexture();
    float aw = static_cast<float>(t->getPixelsWide()), ah = static_cast<float>(t->getPixelsHigh());
    if (_spriteRotated) {
        // Stored turned 90 degrees clockwise.
        return Tex2F((_spriteRect.origin.x + (h - py)) / aw, (_spriteRect.origin.y + px) / ah);
    }
    return Tex2F((_spriteRect.origin.x + px) / aw, (_spriteRect.origin.y + py) / ah);
}

void Scale9Sprite::buildVertices() {
    _vertices.clear();
    _indices.clear();
    const float W = _contentSize.width, H = _contentSize.height;
    const float w = _originalSize.width, h = _originalSize.height;
    if (!_scale9Enabled) {
        const float xs[2] = {0, W}, ys[2] = {0, H};
        const float us[2] = {0, w}, vs[2] = {h, 0};  // picture rows from the top
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                _vertices.push_back({Vec3(xs[i], ys[j], 0), Color4B(), texCoordAt(us[i], vs[j])});
        // Vertices run bottom-left, bottom-right, top-left, top-right; the two triangles share the
        // diagonal between 1 and 2.
        _indices = {0, 1, 2, 3, 2, 1};
        return;
    }
    float l = _insetLeft, r = _insetRight, t = _insetTop, b = _insetBottom;
    // Corners shrink together when the content is smaller than both of them.
    float sx = (l + r > W && l + r > 0) ? W / (l + r) : 1.0f;
    float sy = (t + b > H && t + b > 0) ? H / (t + b) : 1.0f;
    // With borders of 30 each and a content width of 40, sx is 40 / 60 and the columns fall at 0,
    // 20, 20 and 40: the middle vanishes and the corners meet. The us values stay unscaled, so
    // corners are squeezed, not cropped.
    const float xs[4] = {0, l * sx, W - r * sx, W};
    const float ys[4] = {0, b * sy, H - t * sy, H};
    const float us[4] = {0, l, w - r, w};
    // Node space grows upwards while picture rows count from the top, so vs runs from h down to 0
    // as ys rises.
    const float vs[4] = {h, h - b, t, 0};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            _vertices.push_back({Vec3(xs[i], ys[j], 0), Color4B(), texCoordAt(us[i], vs[j])});
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // Each grid row holds four vertices, so adding 4 reaches the vertex above. The top
            // middle cell (j = 2, i = 1) uses 9, 10, 13 and 14.
            auto bl = static_cast<unsigned short>(j * 4 + i);
            auto br = static_cast<unsigned short>(bl + 1);
            auto tl = static_cast<unsigned short>(bl + 4);
            auto tr = static_cast<unsigned short>(bl + 5);
            _indices.insert(_indices.end(), {tl, bl, tr, br, tr, bl});
        }
    }
}

void Scale9Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || !_sprite || !_sprite->getTexture() || _contentSize.width <= 0 || _contentSize.height <= 0) return;
    GLProgramState* state = _program.getState();
    if (!state) return;
    buildVertices();
    Color4B c(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_opacityModifyRGB) {
        // Integer arithmetic rounds down: red 200 at opacity 128 becomes 25600 / 255 = 100.
        c.r = static_cast<uint8_t>(c.r * _displayedOpacity / 255);
        c.g = static_cast<uint8_t>(c.g * _displayedOpacity / 255);
        c.b = static_cast<uint8_t>(c.b * _displayedOpacity / 255);
    }
    // buildVertices() leaves default colours, so the tint has to be written after it.
    for (V3F_C4B_T2F& v : _vertices) v.colors = c;
    TrianglesCommand::Triangles tri;
    // The triangles point into the member vectors and the renderer receives a pointer to the
    // member command, so none of them may become locals of this method.
    tri.verts = _vertices.data();
    tri.vertCount = static_cast<int>(_vertices.size());
    tri.indices = _indices.data();
    tri.indexCount = static_cast<int>(_indices.size());
    _command.init(_globalZOrder, _sprite->getTexture(), state, _blendFunc, tri, transform);
    renderer->addCommand(&_command);
}

}  // namespace engine
