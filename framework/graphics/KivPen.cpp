/*
 * Reduces lines, Bezier curves and smoothed polylines to evenly spaced stamps of a brush sprite.
 * The public draws open a draw, cut their shape into short straight pieces and pass them to
 * _stepLine, which places the stamps; _visitSprite then picks a sprite, applies the per-stamp
 * colour, rotation and size, and renders it. The last stamp, the first-point flags and the draw
 * depth are shared by these steps, and they let separate calls join into one line when they sit
 * inside an outer begin/end pair. The render target must already be open, unless a continuous-line
 * target is set, which the pen opens itself.
 */
#include "framework/graphics/KivPen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/2d/RenderTexture.h"
#include "engine/base/Random.h"
#include "engine/renderer/Texture2D.h"
#include "engine/base/Log.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivCanvas.h"
#include "framework/graphics/KivPenSprite.h"

using engine::Color3B;
using engine::Vec2;

namespace {
const Vec2 kNoPoint(-99999.0f, -99999.0f);

// Direction from `from` to `to` in degrees, counter-clockwise from +x.
float degreesFromTo(const Vec2& from, const Vec2& to) {
    return KivUtils::radianToDegree(KivUtils::twoPointRadianNormal(&to, &from));
}
}  // namespace

KivPen* KivPen::create(const std::string& file) {
    auto* pen = new KivPen();
    if (!pen->init(file)) {
        pen->release();
        return nullptr;
    }
    pen->autorelease();
    return pen;
}

KivPen::KivPen() = default;

KivPen::~KivPen() {
    for (KivPenSprite* sprite : _sprites) sprite->release();
}

bool KivPen::init(const std::string& file) {
    if (!engine::Node::init()) return false;
    // The new sprite is made before the old pool is dropped, so a failed reload leaves the
    // previous brush usable. The whole pool has to go, since its other sprites were made from the
    // old main sprite's texture.
    KivPenSprite* sprite = KivPenSprite::create(file);
    if (!sprite) {
        KIVLOG("%s: %s %s", "KivPen::init", "brush picture not loaded:", file.c_str());
        return false;
    }
    for (KivPenSprite* old : _sprites) old->release();
    _sprites.clear();
    sprite->retain();
    _sprites.push_back(sprite);
    _mainSprite = sprite;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(false);
    _fileName = file;
    return true;
}

void KivPen::draw(engine::Renderer*, const engine::Mat4&, uint32_t) {}

// ---------------------------------------------------------------- brush

void KivPen::setPenSize(float size) {
    // The size goes to the whole pool, because in queue mode any of its sprites may place the next
    // stamp. Making both range ends equal also switches random sizes off.
    for (KivPenSprite* sprite : _sprites) sprite->setScale(size);
    _minScale = _maxScale = size;
}

// With random sizes on, this is the size the main sprite got at its latest stamp, not a fixed
// setting.
float KivPen::getPenSize() { return _mainSprite->getScale(); }

void KivPen::setRandomPenSize(float minScale, float maxScale) {
    _minScale = minScale;
    _maxScale = maxScale;
    // Equal ends make _visitSprite leave the scale alone, so it is set here to replace sizes left
    // by earlier random stamps.
    if (minScale == maxScale) setPenSize(minScale);
}

int KivPen::getPenTextureSize() const {
    const engine::Size& size = _mainSprite->getContentSize();
    return static_cast<int>(std::max(size.width * _mainSprite->getScaleX(), size.height * _mainSprite->getScaleY()));
}

void KivPen::setPenColor(const Color3B& color) {
    for (KivPenSprite* sprite : _sprites) sprite->setColor(color);
}

Color3B KivPen::getPenColor() const { return _mainSprite->getColor(); }

void KivPen::setPenOpacity(uint8_t opacity) {
    for (KivPenSprite* sprite : _sprites) sprite->setOpacity(opacity);
}

uint8_t KivPen::getPenOpacity() const { return _mainSprite->getOpacity(); }

void KivPen::setPenRotate(float degrees) {
    for (KivPenSprite* sprite : _sprites) sprite->setRotation(degrees);
}

float KivPen::getPenRotation() const { return _mainSprite->getRotation(); }

void KivPen::setPenBlendMode(const engine::BlendFunc& blend) {
    for (KivPenSprite* sprite : _sprites) sprite->setBlendFunc(blend);
}

engine::BlendFunc KivPen::getPenBlendMode() const { return _mainSprite->getBlendFunc(); }

void KivPen::setPenEraserMode(bool eraser) {
    engine::BlendFunc blend;
    // With ZERO the brush colour adds nothing and only the target's fading remains: a brush alpha
    // of 0.25 leaves 75% of what was there. ONE expects brush colours already multiplied by their
    // alpha.
    blend.src = eraser ? engine::BlendFunc::ZERO : engine::BlendFunc::ONE;
    blend.dst = engine::BlendFunc::ONE_MINUS_SRC_ALPHA;
    setPenBlendMode(blend);
}

void KivPen::setAntiAliasTexParameters() {
    if (engine::Texture2D* texture = _mainSprite->getTexture()) texture->setAntiAliasTexParameters();
}

void KivPen::setDrawStep(int step) {
    // The step must stay positive: _stepLine advances by it, and a step of 0 would never end its
    // loop.
    if (step > 0) _drawStep = step;
}

void KivPen::setRandomPenRotate(bool on, int bound) {
    _randomRotate = on;
    _randomRotateBound = bound;
}

// ---------------------------------------------------------------- colours

void KivPen::setPenColorArray(const std::vector<Color3B>& colors) {
    _colors = colors;
    _colorCount = static_cast<int32_t>(_colors.size());
}

void KivPen::setSmoothPenColorEveryPoint(bool on, int steps) {
    _smoothColorEveryPoint = on;
    // At least 1, because the step count is used as a divisor and as a modulus.
    _smoothSteps = std::max(1, steps);
    if (on) randomSmoothPenColor();
}

void KivPen::randomSmoothPenColor() {
    _smoothIndex = KivUtils::randomInt(_colorCount);
    _smoothPosition = KivUtils::randomInt(_smoothSteps);
}

Color3B KivPen::smoothColorAt(int index, int position) const {
    const Color3B& from = _colors[static_cast<size_t>(index)];
    // The last entry blends back into the first, so the gradient is a ring. For example, channels
    // 0 and 200 with 4 steps give 50 at position 1; position 4 gives exactly the next entry.
    const Color3B& to = _colors[index + 1 < _colorCount ? static_cast<size_t>(index + 1) : 0];
    const float k = static_cast<float>(position) / static_cast<float>(_smoothSteps);
    auto channel = [k](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * k);
    };
    return Color3B(channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b));
}

void KivPen::setSmoothPenColor(int64_t index, int64_t position) {
    if (_colorCount <= 0) return;
    const int64_t steps = _smoothSteps;
    // Whole runs of steps move the index on. With 3 colours and 10 steps, index 2 and position 25
    // become index 4, which wraps to 1, and position 5.
    if (std::llabs(position) > steps) index += position / steps;
    index %= _colorCount;
    // The C++ remainder keeps the sign of a negative index, so -1 with 3 colours becomes 2 here.
    if (index < 0) index += _colorCount;
    // Outside 0..steps the place wraps into 1..steps.
    if (position < 0 || position > steps) {
        position %= steps;
        if (position <= 0) position += steps;
    }
    _smoothIndex = static_cast<int32_t>(index);
    _smoothPosition = static_cast<int32_t>(position);
    setPenColor(smoothColorAt(_smoothIndex, _smoothPosition));
}

Color3B KivPen::getNextSmoothPenColor() {
    if (_colorCount <= 0) return Color3B::WHITE;
    // The palette may have shrunk since the place was set.
    if (_smoothIndex < 0 || _smoothIndex >= _colorCount) _smoothIndex = 0;
    if (_smoothPosition < 0) _smoothPosition = 0;
    // The place advances before it is read, so the first stamp after setSmoothPenColor already
    // shows the following colour.
    _smoothPosition += 1;
    if (_smoothPosition > _smoothSteps) {
        _smoothPosition = 0;
        _smoothIndex = _smoothIndex + 1 < _colorCount ? _smoothIndex + 1 : 0;
    }
    return smoothColorAt(_smoothIndex, _smoothPosition);
}

Color3B KivPen::getPenRandomColor() {
    if (_colorCount > 0) return _colors[static_cast<size_t>(KivUtils::randomInt(_colorCount))];
    // Separate statements fix the order of the random draws; the evaluation order of constructor
    // arguments would be unspecified.
    const uint8_t r = static_cast<uint8_t>(KivUtils::randomInt(256));
    const uint8_t g = static_cast<uint8_t>(KivUtils::randomInt(256));
    const uint8_t b = static_cast<uint8_t>(KivUtils::randomInt(256));
    return Color3B(r, g, b);
}

void KivPen::randomPenColor() {
    // In gradient mode only the place moves; the sprites take the new colour at the next stamp.
    if (_smoothColorEveryPoint) randomSmoothPenColor();
    else setPenColor(getPenRandomColor());
}

void KivPen::backupPenColor() {
    // Per-stamp colours overwrite the main sprite's colour and advance the gradient, so both are
    // needed to repeat a stroke with the same colours. There is one slot: a second backup replaces
    // the first.
    _savedColor = _mainSprite->getColor();
    _savedSmoothIndex = _smoothIndex;
    _savedSmoothPosition = _smoothPosition;
}

void KivPen::restorePenColor() {
    setPenColor(_savedColor);
    _smoothIndex = _savedSmoothIndex;
    _smoothPosition = _savedSmoothPosition;
}

// ---------------------------------------------------------------- draws

void KivPen::beginDraw() {
    if (_continuousTarget && _continuousLine) {
        // The target follows the canvas's current drawing mode for this draw only; endDraw sets it
        // back to queued.
        _continuousTarget->setQueueRenderMode(KivCanvas::isUseRenderQueueMode());
        _continuousTarget->begin();
    }
    beginDrawStep();
}

void KivPen::endDraw() {
    if (_continuousTarget && _continuousLine) {
        _continuousTarget->end();
        _continuousTarget->setQueueRenderMode(true);
    }
    endDrawStep();
}

void KivPen::beginDrawStep() {
    // Only the outermost draw forgets the last stamp. A continuous line holds the depth at 1, so a
    // drawLine inside it raises it to 2 and carries on from the previous piece.
    if (_drawDepth == 0) {
        _firstPointPending = true;
        _lastPoint = kNoPoint;
    }
    ++_drawDepth;
}

void KivPen::endDrawStep() {
    // The depth is unsigned, so an unmatched end must not take it below 0.
    if (_drawDepth > 0) --_drawDepth;
}

void KivPen::beginDrawContinuousLine() {
    // An auto-rotating brush cannot be turned until the line has a direction, so its first stamp
    // is held back.
    _firstStampPending = _autoRotate;
    _continuousLine = true;
    // Forces a fresh start even if an earlier draw was left open.
    _drawDepth = 0;
    beginDrawStep();
}

void KivPen::endDrawContinuousLine() {
    // Still pending means the line never covered a full draw step, as with a tap. The stamp is
    // placed at the last point, turned by a small random offset. _continuousLine is cleared only
    // afterwards, because beginDraw and endDraw need it to open and close the pen's own target.
    if (_firstStampPending) {
        beginDraw();
        const Vec2 towards(_lastPoint.x + static_cast<float>(KivUtils::randomInt(10)),
                           _lastPoint.y + static_cast<float>(KivUtils::randomInt(10)));
        _visitSprite(_lastPoint, _lastPoint, towards);
        endDraw();
        _firstStampPending = false;
    }
    _continuousLine = false;
    endDrawStep();
}

void KivPen::_visitSprite(const Vec2& position, const Vec2& previous, const Vec2& current) {
    KivPenSprite* sprite = _mainSprite;
    if (KivCanvas::isUseRenderQueueMode()) {
        // Each queued stamp of a batch needs a sprite of its own.
        ++_batchIndex;
        // Index 0 is the main sprite. The pool grows to the largest batch drawn between two calls
        // of resetBatchIndex and is then reused.
        if (_batchIndex < static_cast<int32_t>(_sprites.size())) {
            sprite = _sprites[static_cast<size_t>(_batchIndex)];
        } else {
            sprite = KivPenSprite::createWithTexture(_mainSprite->getTexture());
            if (!sprite) return;
            // The setters reach only sprites already in the pool, so a new one copies the main
            // sprite's current look.
            sprite->setScaleX(_mainSprite->getScaleX());
            sprite->setScaleY(_mainSprite->getScaleY());
            sprite->setOpacity(_mainSprite->getOpacity());
            sprite->setColor(_mainSprite->getColor());
            sprite->setRotation(_mainSprite->getRotation());
            sprite->setBlendFunc(_mainSprite->getBlendFunc());
            sprite->retain();
            _sprites.push_back(sprite);
        }
    }
    sprite->setPosition(position);
    // A random colour takes precedence over the gradient, as random rotation does over
    // auto-rotation below.
    if (_randomColorEveryPoint) sprite->setColor(getPenRandomColor());
    else if (_smoothColorEveryPoint) sprite->setColor(getNextSmoothPenColor());

    if (_randomRotate && _randomRotateBound > 0)
        sprite->setRotation(static_cast<float>(_randomRotateBound - std::rand() % (2 * _randomRotateBound)));
    else if (_autoRotate)
        sprite->setRotation(-degreesFromTo(previous, current));

    if (_minScale != _maxScale) sprite->setScale(_minScale + (_maxScale - _minScale) * engine::Random::random0To1());
    sprite->visit();
}

void KivPen::_stepLine(const Vec2& from, const Vec2& to) {
    // Measuring from the last stamp, not from `from`, keeps the spacing even across pieces. With a
    // step of 5, a line from 0 to 12 stamps at 0, 5 and 10; going on to 17 stamps at 15.
    Vec2 start = _lastPoint;
    if (_firstPointPending) {
        start = from;
        _lastPoint = from;
    }
    const float d = start.distance(to);
    const float step = static_cast<float>(_drawStep);
    // Too short for a stamp: _lastPoint stays put, so small moves add up until they reach a step.
    // Only a first point is stamped at once, as a dot, unless auto-rotation has to wait for a
    // direction. Past this check d is at least 1, so the division by d below is valid.
    if (d < step) {
        if (_firstPointPending) {
            if (!_autoRotate) _visitSprite(to, _lastPoint, to);
            _lastPoint = to;
            _firstPointPending = false;
        }
        return;
    }
    // Distance 0 stamps the start itself; later pieces begin one step on, since their start
    // already has its stamp.
    float g = (_firstPointPending && !_autoRotate) ? 0.0f : step;
    while (g <= d) {
        const Vec2 p = start + (to - start) * g / d;
        // The next point gives the direction at last, so the held-back stamp goes down at the
        // start first.
        if (_firstStampPending) {
            _visitSprite(start, start, p);
            _firstStampPending = false;
        }
        _visitSprite(p, _lastPoint, p);
        _lastPoint = p;
        g += step;
    }
    _firstPointPending = false;
}

void KivPen::drawLine(const Vec2& from, const Vec2& to) {
    beginDraw();
    _stepLine(from, to);
    endDraw();
}

void KivPen::_drawBezier(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3) {
    // About one sample per 4 units of the control polygon: a length of 90 gives 22. Below 4 there
    // are none, and the curve is just the closing straight piece.
    const int n = static_cast<int>(p0.distance(c1) + c1.distance(c2) + c2.distance(p3)) / 4;
    float t = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float u = 1.0f - t;
        const Vec2 b = p0 * (u * u * u) + c1 * (3.0f * u * u * t) + c2 * (3.0f * u * t * t) + p3 * (t * t * t);
        _stepLine(p0, b);
        t += 1.0f / static_cast<float>(n);
    }
    // The samples stop one step short of t = 1, so the end point is added here.
    _stepLine(p0, p3);
}

void KivPen::_drawQuadraticBezier(const Vec2& p0, const Vec2& c, const Vec2& p2) {
    const double k = 2.0 / 3.0;
    // Raises the quadratic to the equal cubic, whose handles lie two thirds of the way from each
    // end to c. With x values 0, 3 and 12 the handles are at 2 and 6.
    const Vec2 c1(static_cast<float>(p0.x + k * (c.x - p0.x)), static_cast<float>(p0.y + k * (c.y - p0.y)));
    const Vec2 c2 = c1 + (p2 - p0) / 3.0f;
    _drawBezier(p0, c1, c2, p2);
}

void KivPen::drawBezier(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3) {
    beginDraw();
    _drawBezier(p0, c1, c2, p3);
    endDraw();
}

void KivPen::drawQuadraticBezier(const Vec2& p0, const Vec2& c, const Vec2& p2) {
    beginDraw();
    _drawQuadraticBezier(p0, c, p2);
    endDraw();
}

namespace {
// Handles of point b between a and c: incoming and outgoing control points.
void controlsOf(const Vec2& a, const Vec2& b, const Vec2& c, float tension, Vec2& in, Vec2& out) {
    float k = tension;
    if (k == 0.0f) {
        const float theta = KivUtils::subDegree(KivUtils::radianToDegree(KivUtils::twoPointRadianNormal(&a, &b)),
                                                KivUtils::radianToDegree(KivUtils::twoPointRadianNormal(&c, &b)));
        // Here theta is the angle at b between its neighbours. Sharp corners get no handles and
        // stay sharp, while flat ones get the longest; 60 degrees gives 45 / 90 / 3, or 1/6.
        if (theta <= 15.0f) k = 0.0f;
        else if (theta >= 135.0f) k = 1.0f / 3.0f;
        else k = (theta - 15.0f) / 90.0f * (1.0f / 3.0f);
    }
    const double l1 = a.distance(b);
    const double l2 = b.distance(c);
    // Three equal points have no direction: no handles.
    const double A = (l1 + l2) > 0.0 ? l1 * k / (l1 + l2) : 0.0;
    const Vec2 ac = a - c;
    in = b + ac * static_cast<float>(A);
    out = b - ac * static_cast<float>(k - A);
}
}  // namespace

// Each piece opens and closes its own draw. For even spacing over the joins the caller must hold
// an outer draw or a continuous line open. The entries must not be null.
void KivPen::drawSmoothLine(std::vector<Vec2*>* points, float tension) {
    if (!points) return;
    const size_t n = points->size();
    if (n == 0) return;
    const std::vector<Vec2*>& p = *points;
    if (n == 1) {
        drawLine(*p[0], *p[0]);
        return;
    }
    if (n == 2) {
        drawLine(*p[0], *p[1]);
        return;
    }
    std::vector<Vec2> in(n), out(n);
    if (!(*p[0] == *p[n - 1])) {
        for (size_t i = 1; i + 1 < n; ++i) controlsOf(*p[i - 1], *p[i], *p[i + 1], tension, in[i], out[i]);
        // An end point has a single neighbour and so no handles of its own; the first and last
        // pieces use only the inner point's handle. With 3 points these two pieces are the whole
        // curve.
        drawQuadraticBezier(*p[0], in[1], *p[1]);
        for (size_t j = 1; j + 2 < n; ++j) drawBezier(*p[j], out[j], in[j + 1], *p[j + 1]);
        drawQuadraticBezier(*p[n - 2], out[n - 2], *p[n - 1]);
        return;
    }
    // Closed: p[n-1] is p[0] again, so p[0]'s neighbours are p[n-2] and p[1].
    for (size_t i = 0; i + 1 < n; ++i) {
        const Vec2& before = i == 0 ? *p[n - 2] : *p[i - 1];
        controlsOf(before, *p[i], *p[i + 1], tension, in[i], out[i]);
    }
    // The last piece arrives at p[0] again, so it needs that point's incoming handle.
    in[n - 1] = in[0];
    for (size_t j = 0; j + 1 < n; ++j) drawBezier(*p[j], out[j], in[j + 1], *p[j + 1]);
}

KivPen* KivPen::clone() {
    KivPen* copy = KivPen::create(_fileName);
    if (!copy) return nullptr;
    copy->setPenSize(getPenSize());
    // Must follow setPenSize, which sets both range ends to one size.
    copy->_minScale = _minScale;
    copy->_maxScale = _maxScale;
    copy->setPenColor(getPenColor());
    copy->setPenOpacity(getPenOpacity());
    copy->setPenRotate(getPenRotation());
    copy->setPenBlendMode(getPenBlendMode());
    copy->setDrawStep(_drawStep);
    return copy;
}
