/*
 * Draws the part of a sprite's quad that a percentage selects, either as an axis-aligned bar or as
 * a triangle fan swept around a point. The setters that affect the geometry only store a value and
 * raise _shapeDirty; getShape() rebuilds the outline, in fractions of the picture, when it is next
 * asked for. draw() then maps the outline through vertexAt() onto the sprite's current quad and
 * queues one triangles command. The sprite supplies the quad, texture, blend function, colour and
 * opacity, so nothing is drawn without it.
 */
#include "engine/2d/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/Sprite.h"
#include "engine/2d/WhiteTexture.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530718f;

float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

Vec2 clamp01(const Vec2& v) { return Vec2(clamp01(v.x), clamp01(v.y)); }

// Clockwise angle (radians, 0..2pi) of `p` seen from `centre`, 0 straight up;
// `sign` -1 measures counter-clockwise.
float sweepAngle(const Vec2& centre, const Vec2& p, float sign) {
    // The arguments of atan2 are swapped, x before y, which puts zero straight up and makes angles
    // grow clockwise. From (0.5, 0.5) the corner (1, 1) gives pi/4, while (0, 1) gives -pi/4,
    // which is lifted to 7pi/4.
    float a = std::atan2(sign * (p.x - centre.x), p.y - centre.y);
    return a < 0.0f ? a + kTwoPi : a;
}

// Where the ray from `centre` at sweep angle `theta` leaves the unit square.
Vec2 rimPoint(const Vec2& centre, float theta, float sign) {
    Vec2 d(sign * std::sin(theta), std::cos(theta));
    const float eps = 1e-6f;
    // t becomes the distance to the nearest side the ray heads for; a direction component within
    // eps of zero is skipped, as dividing by it would blow up. From (0.5, 0.5) at pi/2 the
    // direction is (1, 0), t is 0.5 and the result is (1, 0.5).
    float t = 1e30f;
    if (d.x > eps) t = std::min(t, (1.0f - centre.x) / d.x);
    if (d.x < -eps) t = std::min(t, -centre.x / d.x);
    if (d.y > eps) t = std::min(t, (1.0f - centre.y) / d.y);
    if (d.y < -eps) t = std::min(t, -centre.y / d.y);
    if (t > 1e29f) t = 0.0f;
    return clamp01(centre + d * t);
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* p = new ProgressTimer();
    if (p->initWithSprite(sprite)) {
        p->autorelease();
        return p;
    }
    p->release();
    return nullptr;
}

ProgressTimer::ProgressTimer() = default;

ProgressTimer::~ProgressTimer() { safeRelease(_sprite); }

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!sprite || !Node::init()) return false;
    _percentage = 0.0f;
    _type = Type::RADIAL;
    _reverseDirection = false;
    _midpoint = Vec2(0.5f, 0.5f);
    _barChangeRate = Vec2(1.0f, 1.0f);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == _sprite) return;
    assignRetained(_sprite, sprite);
    setContentSize(_sprite ? _sprite->getContentSize() : Size::ZERO);
    _shapeDirty = true;
}

void ProgressTimer::setType(Type type) {
    if (type == _type) return;
    _type = type;
    _shapeDirty = true;
}

void ProgressTimer::setPercentage(float percentage) {
    // NaN and infinities are caught before clamping: 150 gives 100, but infinity gives 0.
    float p = std::isfinite(percentage) ? std::max(0.0f, std::min(100.0f, percentage)) : 0.0f;
    if (p == _percentage) return;
    _percentage = p;
    _shapeDirty = true;
}

void ProgressTimer::setReverseDirection(bool reverse) {
    if (reverse == _reverseDirection) return;
    _reverseDirection = reverse;
    _shapeDirty = true;
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    _midpoint = clamp01(midpoint);
    _shapeDirty = true;
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    _barChangeRate = clamp01(rate);
    _shapeDirty = true;
}

void ProgressTimer::setColor(const Color3B& color) {
    // The tint is stored in the sprite, so whatever else shows the same sprite object gets it too.
    if (_sprite) _sprite->setColor(color);
}

const Color3B& ProgressTimer::getColor() const { return _sprite ? _sprite->getColor() : Node::getColor(); }

void ProgressTimer::setOpacity(uint8_t opacity) {
    if (_sprite) _sprite->setOpacity(opacity);
}

uint8_t ProgressTimer::getOpacity() const { return _sprite ? _sprite->getOpacity() : Node::getOpacity(); }

// The reference is to the cached _shape, whose contents the next rebuild replaces.
const std::vector<Vec2>& ProgressTimer::getShape() {
    if (_shapeDirty) updateShape();
    return _shape;
}

void ProgressTimer::updateShape() {
    _shapeDirty = false;
    _shape.clear();
    const float alpha = _percentage / 100.0f;
    // At 0 the outline stays empty, which draw() takes as nothing to draw.
    if (alpha <= 0.0f) return;
    if (_type == Type::BAR) {
        // Mirrors through the middle of the picture on both axes: (0, 0.25) becomes (1, 0.75).
        Vec2 mid = _reverseDirection ? Vec2(1.0f - _midpoint.x, 1.0f - _midpoint.y) : _midpoint;
        // Half extents: an axis that does not change spans the whole picture.
        Vec2 offset((1.0f - _barChangeRate.x + alpha * _barChangeRate.x) * 0.5f,
                    (1.0f - _barChangeRate.y + alpha * _barChangeRate.y) * 0.5f);
        // With midpoint (0, 0.5), rate (1, 0) and 25 percent, offset is (0.125, 0.5), so x runs
        // from -0.125 to 0.125 and is slid to 0..0.25. Sliding keeps the width, where clamping
        // alone would halve it.
        Vec2 lo = mid - offset, hi = mid + offset;
        // Slide the bar back inside the picture.
        if (lo.x < 0.0f) { hi.x -= lo.x; lo.x = 0.0f; }
        if (hi.x > 1.0f) { lo.x -= hi.x - 1.0f; hi.x = 1.0f; }
        if (lo.y < 0.0f) { hi.y -= lo.y; lo.y = 0.0f; }
        if (hi.y > 1.0f) { lo.y -= hi.y - 1.0f; hi.y = 1.0f; }
        _shape.push_back(clamp01(lo));
        _shape.push_back(clamp01(hi));
        return;
    }
    const float sign = _reverseDirection ? -1.0f : 1.0f;
    const Vec2 centre = _midpoint;
    const Vec2 top(centre.x, 1.0f);
    Vec2 corners[4] = {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)};
    // The order of the corners depends on the midpoint and the direction, so it is worked out
    // here. The rim has to run round in sweep order, or the fan's triangles would overlap.
    std::sort(std::begin(corners), std::end(corners), [&](const Vec2& a, const Vec2& b) {
        return sweepAngle(centre, a, sign) < sweepAngle(centre, b, sign);
    });
    _shape.push_back(centre);
    _shape.push_back(top);
    // At 25 percent around the middle, theta is pi/2: only the corner (1, 1), at pi/4, comes
    // before it, so the fan is the centre, (0.5, 1), (1, 1) and (1, 0.5). At 100 percent the four
    // corners are taken without comparing angles and the rim closes on top again, giving seven
    // points.
    const float theta = alpha * kTwoPi;
    for (const Vec2& c : corners)
        if (alpha >= 1.0f || sweepAngle(centre, c, sign) < theta) _shape.push_back(c);
    _shape.push_back(alpha >= 1.0f ? top : rimPoint(centre, theta, sign));
}

// Bilinear blend of the quad's corners: (0, 0) gives bl and (1, 1) gives tr. Texture coordinates
// go through the same blend, so a flipped or partial texture area still matches the positions.
// Needs _sprite to be set, which draw() checks, and leaves the colours for draw() to fill in.
V3F_C4B_T2F ProgressTimer::vertexAt(const Vec2& a) const {
    const V3F_C4B_T2F_Quad& q = _sprite->getQuad();
    auto mix = [&](const Vec3& bl, const Vec3& br, const Vec3& tl, const Vec3& tr) {
        Vec3 bottom = bl + (br - bl) * a.x;
        Vec3 top = tl + (tr - tl) * a.x;
        return bottom + (top - bottom) * a.y;
    };
    V3F_C4B_T2F v;
    v.vertices = mix(q.bl.vertices, q.br.vertices, q.tl.vertices, q.tr.vertices);
    Vec3 t = mix(Vec3(q.bl.texCoords.u, q.bl.texCoords.v, 0), Vec3(q.br.texCoords.u, q.br.texCoords.v, 0),
                 Vec3(q.tl.texCoords.u, q.tl.texCoords.v, 0), Vec3(q.tr.texCoords.u, q.tr.texCoords.v, 0));
    v.texCoords = Tex2F(t.x, t.y);
    return v;
}

void ProgressTimer::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || !_sprite) return;
    const std::vector<Vec2>& shape = getShape();
    if (shape.empty()) return;
    GLProgramState* state = getGLProgramState();
    if (!state) return;

    uint8_t opacity = _sprite->getDisplayedOpacity();
    Color3B rgb = _sprite->getDisplayedColor();
    Color4B c(rgb, opacity);
    if (_sprite->isOpacityModifyRGB()) {
        // Integer division rounds down: 200 at opacity 128 gives 100.
        c.r = static_cast<uint8_t>(c.r * opacity / 255);
        c.g = static_cast<uint8_t>(c.g * opacity / 255);
        c.b = static_cast<uint8_t>(c.b * opacity / 255);
    }
    // Rebuilt on each draw even when the outline is cached, so a change of the sprite's quad shows
    // without marking the shape dirty.
    _vertices.clear();
    _indices.clear();
    if (_type == Type::BAR) {
        const Vec2& lo = shape[0];
        const Vec2& hi = shape[1];
        // tl, bl, tr, br: the order of the quad indices.
        for (const Vec2& p : {Vec2(lo.x, hi.y), lo, hi, Vec2(hi.x, lo.y)}) _vertices.push_back(vertexAt(p));
        _indices.assign(TrianglesCommand::quadIndices(1), TrianglesCommand::quadIndices(1) + 6);
    } else {
        for (const Vec2& p : shape) _vertices.push_back(vertexAt(p));
        // Each triangle joins the centre, at index 0, to two neighbouring rim points; the seven
        // points of a full sweep give five triangles.
        for (size_t i = 1; i + 1 < shape.size(); ++i)
            _indices.insert(_indices.end(), {0, static_cast<unsigned short>(i), static_cast<unsigned short>(i + 1)});
    }
    for (V3F_C4B_T2F& v : _vertices) v.colors = c;

    TrianglesCommand::Triangles t;
    // t holds raw pointers into the member arrays, which stay in place after this call until the
    // next draw() refills them.
    t.verts = _vertices.data();
    t.vertCount = static_cast<int>(_vertices.size());
    t.indices = _indices.data();
    t.indexCount = static_cast<int>(_indices.size());
    Texture2D* texture = _sprite->getTexture() ? _sprite->getTexture() : whiteTexture();
    _command.init(_globalZOrder, texture, state, _sprite->getBlendFunc(), t, transform);
    renderer->addCommand(&_command);
}

}  // namespace engine
