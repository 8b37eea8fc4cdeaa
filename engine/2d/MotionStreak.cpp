/*
 * Lays a trail of points behind a moving position and draws it as a textured strip of triangles.
 * setPosition only records the head; update ages the points, drops the expired ones and may append
 * the head. computeVertices then gives each point two side positions, and draw turns those into
 * coloured vertices and indices. Points, states, colours and edges live in parallel arrays sized
 * at init, oldest first, with _nuPoints marking how many entries are in use.
 */
#include "engine/2d/MotionStreak.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/WhiteTexture.h"
#include "engine/base/Log.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

// Two vertices a point, 16-bit indices.
constexpr unsigned int kMaxPoints = 32000;

// Takes over the creator's reference: a good object goes to the autorelease pool, a failed one is
// released at once and null comes back.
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

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   const std::string& imagePath) {
    auto* m = new MotionStreak();
    return finish(m, m->initWithFade(fade, minSeg, stroke, color, imagePath));
}

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture) {
    auto* m = new MotionStreak();
    return finish(m, m->initWithFade(fade, minSeg, stroke, color, texture));
}

MotionStreak::MotionStreak() = default;

MotionStreak::~MotionStreak() { safeRelease(_texture); }

bool MotionStreak::initWithFade(float fade, float minSeg, float stroke, const Color3B& color,
                                const std::string& imagePath) {
    Texture2D* texture = TextureCache::getInstance()->addImage(imagePath);
    if (!texture) {
        Log::print(LOG_ERROR, "MotionStreak", "cannot load the streak picture %s", imagePath.c_str());
        return false;
    }
    return initWithFade(fade, minSeg, stroke, color, texture);
}

bool MotionStreak::initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture) {
    // Written as a negated comparison so that NaN fails too; infinity is caught by the second
    // test.
    if (!(fade > 0.0f) || !std::isfinite(fade)) {
        Log::print(LOG_ERROR, "MotionStreak", "fade time must be above 0 (got %g)", static_cast<double>(fade));
        return false;
    }
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ZERO);
    setIgnoreAnchorPointForPosition(true);
    _startingPositionInitialized = false;
    _positionR = Vec2::ZERO;
    _fastMode = true;
    _fade = fade;
    _fadeDelta = 1.0f / fade;
    _minSeg = minSeg == -1.0f ? stroke / 5.0f : minSeg;
    _minSegSquared = _minSeg * _minSeg;
    _stroke = stroke;
    // Room for one point a frame at 60 frames a second, plus two: a fade of 0.5 gives 32. Working
    // in double lets a huge fade reach the cap before the cast to unsigned, and 32000 points make
    // 64000 vertices, which 16-bit indices can address.
    double points = std::floor(static_cast<double>(fade) * 60.0) + 2.0;
    _maxPoints = static_cast<unsigned int>(std::min(points, static_cast<double>(kMaxPoints)));
    _nuPoints = _previousNuPoints = 0;
    _pointVertexes.assign(_maxPoints, Vec2::ZERO);
    _pointState.assign(_maxPoints, 0.0f);
    _pointColor.assign(_maxPoints, Color3B::WHITE);
    _edges.assign(_maxPoints * 2, Vec2::ZERO);
    setColor(color);
    setTexture(texture);
    return true;
}

void MotionStreak::setTexture(Texture2D* texture) {
    assignRetained(_texture, texture);
    // Picks the blend function anew, so a custom one has to be set after the texture.
    updateBlendFunc();
}

void MotionStreak::updateBlendFunc() {
    if (!_texture || _texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        _opacityModifyRGB = true;
    } else {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        _opacityModifyRGB = false;
    }
}

void MotionStreak::setPosition(const Vec2& position) {
    // Node::setPosition is not called: the points are already in the parent's space, and moving
    // the node as well would shift the whole ribbon.
    _startingPositionInitialized = true;
    _positionR = position;
}

void MotionStreak::setPosition(float x, float y) { setPosition(Vec2(x, y)); }

void MotionStreak::getPosition(float* x, float* y) const {
    if (x) *x = _positionR.x;
    if (y) *y = _positionR.y;
}

void MotionStreak::setPositionX(float x) { setPosition(Vec2(x, _positionR.y)); }
void MotionStreak::setPositionY(float y) { setPosition(Vec2(_positionR.x, y)); }

void MotionStreak::reset() { _nuPoints = _previousNuPoints = 0; }

void MotionStreak::tintWithColor(const Color3B& color) {
    setColor(color);
    for (unsigned int i = 0; i < _nuPoints; ++i) _pointColor[i] = color;
}

void MotionStreak::onEnter() {
    Node::onEnter();
    // After Node::onEnter, because scheduling passes on the paused state and the node counts as
    // running only then.
    scheduleUpdate();
}

void MotionStreak::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void MotionStreak::update(float dt) {
    if (!_startingPositionInitialized) return;
    // Share of life lost this frame: with a fade of 2 seconds, 0.1 seconds cost 0.05. A negative
    // dt counts as 0, so points do not grow younger.
    const float delta = std::max(0.0f, dt) * _fadeDelta;

    // Every point fades alike, so the dead ones are the oldest, at the front.
    unsigned int dead = 0;
    for (unsigned int i = 0; i < _nuPoints; ++i) {
        _pointState[i] -= delta;
        if (_pointState[i] <= 0.0f) ++dead;
    }
    if (dead > 0) {
        // Shifts the survivors to the front in all the parallel arrays. Each target lies before
        // its source, so copying upwards overwrites nothing still needed.
        for (unsigned int i = dead; i < _nuPoints; ++i) {
            _pointVertexes[i - dead] = _pointVertexes[i];
            _pointState[i - dead] = _pointState[i];
            _pointColor[i - dead] = _pointColor[i];
            _edges[(i - dead) * 2] = _edges[i * 2];
            _edges[(i - dead) * 2 + 1] = _edges[i * 2 + 1];
        }
        _nuPoints -= dead;
    }

    // A full buffer lays nothing until its oldest point expires.
    bool append = _nuPoints < _maxPoints;
    if (append && _nuPoints > 0) {
        bool nearLast = _pointVertexes[_nuPoints - 1].distanceSquared(_positionR) < _minSegSquared;
        // The last point but one is tested too, against about 1.41 times the segment, so a head
        // that doubles back does not pile up points. With a segment of 4 the squared limits are 16
        // and 32.
        bool nearBefore =
            _nuPoints > 1 && _pointVertexes[_nuPoints - 2].distanceSquared(_positionR) < _minSegSquared * 2.0f;
        append = !nearLast && !nearBefore;
    }
    if (append) {
        _pointVertexes[_nuPoints] = _positionR;
        _pointState[_nuPoints] = 1.0f;
        _pointColor[_nuPoints] = _displayedColor;
        ++_nuPoints;
        // Fast mode: only the new point and its neighbour get new sides.
        computeVertices(_fastMode && _nuPoints > 1 ? _nuPoints - 2 : 0);
    } else if (dead > 0 && _nuPoints > 0) {
        // The new first point has lost its older neighbour, so its direction changes.
        computeVertices(0);
    }
    _previousNuPoints = _nuPoints;
}

void MotionStreak::computeVertices(unsigned int from) {
    const float half = _stroke * 0.5f;
    for (unsigned int i = from; i < _nuPoints; ++i) {
        // Across the ribbon: perpendicular to the line through the neighbours.
        const Vec2& before = _pointVertexes[i > 0 ? i - 1 : i];
        const Vec2& after = _pointVertexes[i + 1 < _nuPoints ? i + 1 : i];
        Vec2 dir = after - before;
        // Neighbours that coincide give no direction; the line from the oldest point to the newest
        // stands in, and failing that the sides lie straight above and below.
        if (dir.lengthSquared() <= 0.0f && _nuPoints > 1) dir = _pointVertexes[_nuPoints - 1] - _pointVertexes[0];
        Vec2 n = dir.lengthSquared() > 0.0f ? dir.getNormalized().getPerp() : Vec2(0, 1);
        _edges[i * 2] = _pointVertexes[i] - n * half;
        _edges[i * 2 + 1] = _pointVertexes[i] + n * half;
    }
}

void MotionStreak::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || _nuPoints <= 1) return;
    GLProgramState* state = getGLProgramState();
    if (!state) return;
    _vertices.resize(_nuPoints * 2);
    const float texDelta = 1.0f / static_cast<float>(_nuPoints);
    for (unsigned int i = 0; i < _nuPoints; ++i) {
        // Remaining life times node opacity: half a life at opacity 255 gives alpha 128. When the
        // colour is premultiplied, a red of 200 becomes 100.
        float a = std::max(0.0f, std::min(1.0f, _pointState[i])) * (_displayedOpacity / 255.0f);
        const Color3B& pc = _pointColor[i];
        float k = _opacityModifyRGB ? a : 1.0f;
        Color4B c(static_cast<uint8_t>(pc.r * k + 0.5f), static_cast<uint8_t>(pc.g * k + 0.5f),
                  static_cast<uint8_t>(pc.b * k + 0.5f), static_cast<uint8_t>(a * 255.0f + 0.5f));
        for (int side = 0; side < 2; ++side) {
            V3F_C4B_T2F& v = _vertices[i * 2 + static_cast<unsigned int>(side)];
            const Vec2& e = _edges[i * 2 + static_cast<unsigned int>(side)];
            v.vertices = Vec3(e.x, e.y, 0);
            v.colors = c;
            v.texCoords = Tex2F(static_cast<float>(side), texDelta * static_cast<float>(i));
        }
    }
    _indices.clear();
    // Two triangles join each pair of neighbouring points; the first pair yields 0, 1, 2 and 1, 3,
    // 2.
    for (unsigned int i = 0; i + 1 < _nuPoints; ++i) {
        auto b = static_cast<unsigned short>(i * 2);
        _indices.insert(_indices.end(), {b, static_cast<unsigned short>(b + 1), static_cast<unsigned short>(b + 2),
                                         static_cast<unsigned short>(b + 1), static_cast<unsigned short>(b + 3),
                                         static_cast<unsigned short>(b + 2)});
    }
    TrianglesCommand::Triangles t;
    // Only pointers are passed on, so the arrays and the command are members and outlive this
    // call.
    t.verts = _vertices.data();
    t.vertCount = static_cast<int>(_vertices.size());
    t.indices = _indices.data();
    t.indexCount = static_cast<int>(_indices.size());
    _command.init(_globalZOrder, _texture ? _texture : whiteTexture(), state, _blendFunc, t, transform);
    renderer->addCommand(&_command);
}

}  // namespace engine
