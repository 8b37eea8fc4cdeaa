/*
 * Fills a rectangle with one colour or a linear gradient, drawn as a single quad. The factories
 * lead to initWithColor, which puts the colour and opacity on the node itself, and draw reads back
 * the displayed values. At draw time the virtual cornerColors supplies four straight-alpha
 * colours; draw then applies the opacity, premultiplies if the blend function needs it and queues
 * the command. The gradient changes only the corner colours, and as they are worked out at each
 * draw, its setters need no refresh step.
 */
#include "engine/2d/LayerColor.h"

#include <cmath>

#include "engine/core/Director.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/Renderer.h"

namespace engine {

namespace {
// On success the creation reference passes to the autorelease pool; on failure it is released at
// once and the caller gets null.
template <class T>
T* finish(T* object, bool ok) {
    if (ok) {
        object->autorelease();
        return object;
    }
    object->release();
    return nullptr;
}

// Clamps before scaling, because a value outside 0..255 would not saturate in the cast. Rounds to
// nearest: 0.5 gives 127.5, which becomes 128.
uint8_t toByte(float v) {
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}
}  // namespace

// ---- LayerColor ----

LayerColor* LayerColor::create() {
    auto* l = new LayerColor();
    return finish(l, l->init());
}

LayerColor* LayerColor::create(const Color4B& color) {
    auto* l = new LayerColor();
    return finish(l, l->initWithColor(color));
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new LayerColor();
    return finish(l, l->initWithColor(color, width, height));
}

LayerColor::LayerColor() { _program.setDefaultName(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP); }

bool LayerColor::init() {
    Size s = Director::getInstance()->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color) {
    Size s = Director::getInstance()->getWinSize();
    return initWithColor(color, s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    // Must follow Layer::init, which sets the window's size and would otherwise overwrite the size
    // asked for.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float w) { setContentSize(Size(w, _contentSize.height)); }
void LayerColor::changeHeight(float h) { setContentSize(Size(_contentSize.width, h)); }
void LayerColor::changeWidthAndHeight(float w, float h) { setContentSize(Size(w, h)); }

void LayerColor::cornerColors(Color4F out[4]) const {
    // Alpha stays 1 here because draw multiplies the displayed opacity in; including it here would
    // apply it twice.
    Color4F c(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f, 1.0f);
    for (int i = 0; i < 4; ++i) out[i] = c;
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || _contentSize.width <= 0 || _contentSize.height <= 0) return;
    GLProgramState* state = _program.getState();
    if (!state) return;
    Color4F corners[4];
    cornerColors(corners);
    const float opacity = _displayedOpacity / 255.0f;
    // A source factor of ONE does not multiply by alpha, so the colours must already carry it:
    // white at opacity 128 goes out as (128, 128, 128, 128), and as (255, 255, 255, 128) with
    // other source factors.
    const bool premultiply = _blendFunc.src == BlendFunc::ONE;
    // The order tl, bl, tr, br is shared with pos below and with cornerColors; changing one alone
    // would put colours on the wrong corners.
    V3F_C4B_T2F* v[4] = {&_quad.tl, &_quad.bl, &_quad.tr, &_quad.br};
    const float w = _contentSize.width, h = _contentSize.height;
    const Vec3 pos[4] = {Vec3(0, h, 0), Vec3(0, 0, 0), Vec3(w, h, 0), Vec3(w, 0, 0)};
    for (int i = 0; i < 4; ++i) {
        float a = corners[i].a * opacity;
        float k = premultiply ? a : 1.0f;
        v[i]->vertices = pos[i];
        v[i]->colors = Color4B(toByte(corners[i].r * k), toByte(corners[i].g * k), toByte(corners[i].b * k), toByte(a));
    }
    TrianglesCommand::Triangles t;
    t.verts = &_quad.tl;
    t.vertCount = 4;
    t.indices = TrianglesCommand::quadIndices(1);
    t.indexCount = 6;
    _command.init(_globalZOrder, 0u, state, _blendFunc, t, transform);
    renderer->addCommand(&_command);
}

// ---- LayerGradient ----

LayerGradient* LayerGradient::create() {
    auto* l = new LayerGradient();
    return finish(l, l->init());
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    auto* l = new LayerGradient();
    return finish(l, l->initWithColor(start, end));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& vector) {
    auto* l = new LayerGradient();
    return finish(l, l->initWithColor(start, end, vector));
}

bool LayerGradient::init() { return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255)); }

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end) {
    return initWithColor(start, end, Vec2(0, -1));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector) {
    _startColor = Color3B(start.r, start.g, start.b);
    _endColor = Color3B(end.r, end.g, end.b);
    _startOpacity = start.a;
    _endOpacity = end.a;
    _alongVector = vector;
    _compressedInterpolation = true;
    // Opaque white is a neutral tint, so the start and end colours show unchanged until the node's
    // own colour or opacity is set.
    return LayerColor::initWithColor(Color4B(255, 255, 255, 255));
}

void LayerGradient::cornerColors(Color4F out[4]) const {
    const Color4F tint(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f, 1.0f);
    const Color4F s(_startColor.r / 255.0f * tint.r, _startColor.g / 255.0f * tint.g, _startColor.b / 255.0f * tint.b,
                    _startOpacity / 255.0f);
    const Color4F e(_endColor.r / 255.0f * tint.r, _endColor.g / 255.0f * tint.g, _endColor.b / 255.0f * tint.b,
                    _endOpacity / 255.0f);
    float len = _alongVector.length();
    // A zero vector has no direction to normalise, so it falls back to straight down.
    Vec2 u = len > 0 ? _alongVector / len : Vec2(0, -1);
    const float root2 = std::sqrt(2.0f);
    // Compressed: stretch the direction so the extreme corners project to +-sqrt(2).
    if (_compressedInterpolation) u = u * (root2 / (std::fabs(u.x) + std::fabs(u.y)));
    // Corners in centred unit coordinates: tl, bl, tr, br.
    const Vec2 corner[4] = {Vec2(-1, 1), Vec2(-1, -1), Vec2(1, 1), Vec2(1, -1)};
    // With the default (0, -1), compression makes u (0, -1.414): the top corners give f = 0 and
    // the bottom ones f = 1, the pure colours. Without it u stays (0, -1) and f runs only from
    // about 0.146 to 0.854, so both ends are already mixed.
    for (int i = 0; i < 4; ++i) {
        // 0 at the start end of the direction, 1 at its end.
        float f = (corner[i].dot(u) + root2) / (2.0f * root2);
        // Rounding can carry a corner slightly past either end.
        f = f < 0 ? 0 : (f > 1 ? 1 : f);
        out[i] = Color4F(s.r + (e.r - s.r) * f, s.g + (e.g - s.g) * f, s.b + (e.b - s.b) * f, s.a + (e.a - s.a) * f);
    }
}

}  // namespace engine
