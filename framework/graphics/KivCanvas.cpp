/*
 * Keeps a picture in an off-screen target and lets a pen draw on it, by touch or by direct calls.
 * beginDraw() opens a target, the draw calls go to the pen, and endDraw() closes that target.
 * Plain strokes land directly in _mainRender; separate, smooth and double-pen strokes build up in
 * _strokeRender, and endContinuousLine() decides whether they are merged. Touches run through
 * doTouchBegan(), doTouchMoved() and doTouchEnded(), which wrap those steps and save an undo image
 * before the stroke. The pen, the stroke flags and the process-wide queue mode must stay the same
 * between a begin and its end.
 */
#include "framework/graphics/KivCanvas.h"

#include <algorithm>
#include <cstdlib>

#include "engine/2d/RenderTexture.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/base/Log.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivPen.h"
#include "framework/graphics/KivPenDouble.h"

using engine::Image;
using engine::RenderTexture;
using engine::Vec2;

namespace {
// Shared by all canvases. When on, drawing is queued and endDraw() flushes it; beginRender() and
// clearRender() pass the mode on to the target for each operation.
bool s_useRenderQueueMode = true;

// Child order: a stroke in progress shows above the finished picture, and the double pen's two
// targets lie above the stroke.
constexpr int kZMain = 0;
constexpr int kZStroke = 10;
constexpr int kZPen1 = 98;
constexpr int kZPen2 = 99;
constexpr int kZPen = 100;
// Smooth strokes drop moves shorter than this (pixels).
constexpr float kSmoothMinMove = 5.0f;
// Initial room of a new undo stack, whatever the limit.
constexpr int64_t kUndoReserveMax = 32;
}  // namespace

void KivCanvas::setUseRenderQueueMode(bool queued) { s_useRenderQueueMode = queued; }
bool KivCanvas::isUseRenderQueueMode() { return s_useRenderQueueMode; }

KivCanvas* KivCanvas::create(float width, float height) {
    auto* canvas = new KivCanvas();
    if (!canvas->init()) {
        canvas->release();
        return nullptr;
    }
    canvas->autorelease();
    // Fractions are cut off, so 100.9 becomes 100, and a side below 1 becomes 0 and gets no
    // picture.
    canvas->setCanvasSize(static_cast<int>(width), static_cast<int>(height));
    if (!canvas->_mainRender) {
        KIVLOG("%s: %s %d %d", "KivCanvas::create", "no picture of size", static_cast<int>(width),
               static_cast<int>(height));
        // The canvas is already autoreleased here, so unlike the failure above it must not be
        // released again.
        return nullptr;
    }
    return canvas;
}

KivCanvas::KivCanvas() {
    // Both arrays own their heap-allocated points; they are filled during smooth strokes.
    _touchPoints = new std::vector<Vec2*>();
    _keyPoints = new std::vector<Vec2*>();
}

KivCanvas::~KivCanvas() {
    // This also deletes a stack that was handed in through setEnableUndo(), since the canvas takes
    // ownership of it.
    releaseUndoTextures();
    KivUtils::releaseCcpArray(_touchPoints);
    KivUtils::releaseCcpArray(_keyPoints);
    _touchPoints = _keyPoints = nullptr;
}

bool KivCanvas::init() {
    if (!KivLayer::init()) return false;
    KivUtils::randomize();
    return true;
}

// ---------------------------------------------------------------- size and targets

void KivCanvas::setCanvasSize(int width, int height) {
    // Asking for the current size changes nothing, so the picture and the undo images survive.
    if (width == _width && height == _height) return;
    if (width <= 0 || height <= 0) {
        KIVLOG("%s: %s %d %d", "KivCanvas::setCanvasSize", "refused size", width, height);
        return;
    }
    // The new size must be stored before the targets are rebuilt, because _createRender() reads it
    // from these fields.
    _width = width;
    _height = height;
    _touchRect = engine::Rect(0, 0, static_cast<float>(width), static_cast<float>(height));
    setContentSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
    recreateRender(true);
    // A double pen's targets follow the size too.
    if (_penRender1 || _penRender2) recreatePenRender();
    // The saved pictures have the old size.
    if (_undoStack) clearUndo(true);
}

engine::Size KivCanvas::getCanvasSize() const {
    return engine::Size(static_cast<float>(_width), static_cast<float>(_height));
}

engine::Sprite* KivCanvas::getCanvasSprite() const { return _mainRender ? _mainRender->getSprite() : nullptr; }

RenderTexture* KivCanvas::_createRender() {
    RenderTexture* render = RenderTexture::create(_width, _height, engine::Texture2D::PixelFormat::RGBA8888, 0);
    if (!render) return nullptr;
    if (render->getTexture()) render->getTexture()->setAntiAliasTexParameters();
    // A new target starts fully transparent, so leftover memory does not show up as picture.
    clearRender(render);
    render->setAnchorPoint(Vec2(0.5f, 0.5f));
    render->setIgnoreAnchorPointForPosition(false);
    // Whole-number halves: a width of 101 puts the centre at 50, not 50.5.
    render->setPosition(Vec2(static_cast<float>(_width / 2), static_cast<float>(_height / 2)));
    return render;
}

// Replaces the main target and carries the old picture over, centred and unscaled. Going from 200
// to 100 wide, the sprite spans -50 to 150 around the new centre at 50, so the middle 100 pixels
// remain; a larger canvas gets a clear border instead.
void KivCanvas::recreateRender(bool flip) {
    if (_mainRender) {
        engine::Texture2D* old = _mainRender->getTexture();
        // Removing the old target may free it together with its texture, which is still needed for
        // the copy.
        engine::safeRetain(old);
        removeChild(_mainRender, true);
        _mainRender = _createRender();
        if (_mainRender) {
            addChild(_mainRender, kZMain);
            if (old) {
                engine::Sprite* sprite = engine::Sprite::createWithTexture(old);
                sprite->setPosition(Vec2(static_cast<float>(_width / 2), static_cast<float>(_height / 2)));
                sprite->setFlippedY(flip);
                beginRender(_mainRender);
                sprite->visit();
                endRender(_mainRender);
                // The queued copy has to be drawn while the old texture is still held.
                renderNow();
            }
        }
        engine::safeRelease(old);
    } else {
        _mainRender = _createRender();
        if (_mainRender) addChild(_mainRender, kZMain);
    }
    // The stroke target is rebuilt empty at the new size; a stroke in progress is not carried
    // over.
    recreateTempRender();
}

void KivCanvas::createTempRender() {
    if (_strokeRender) return;
    _strokeRender = _createRender();
    if (!_strokeRender) return;
    // Visibility doubles as a flag: endContinuousLine() treats a visible stroke target as a stroke
    // that still has to be dealt with.
    _strokeRender->setVisible(false);
    addChild(_strokeRender, kZStroke);
}

void KivCanvas::recreateTempRender() {
    if (_strokeRender) {
        removeChild(_strokeRender, true);
        _strokeRender = nullptr;
    }
    createTempRender();
}

// Fills in whichever of the two targets is absent, so it can be called at the start of each
// double-pen stroke without replacing existing ones.
void KivCanvas::createPenRender() {
    if (!_penRender1) {
        _penRender1 = _createRender();
        if (_penRender1) {
            _penRender1->setVisible(false);
            addChild(_penRender1, kZPen1);
        }
    }
    if (!_penRender2) {
        _penRender2 = _createRender();
        if (_penRender2) {
            _penRender2->setVisible(false);
            addChild(_penRender2, kZPen2);
        }
    }
}

void KivCanvas::recreatePenRender() {
    for (RenderTexture** render : {&_penRender1, &_penRender2}) {
        if (!*render) continue;
        removeChild(*render, true);
        *render = nullptr;
    }
    createPenRender();
}

// ---------------------------------------------------------------- render helpers

void KivCanvas::beginRender(RenderTexture* render) {
    if (!render) return;
    // The mode is set for this pass only; endRender() returns the target to queued mode. Each
    // begin needs its matching end on the same target.
    render->setQueueRenderMode(s_useRenderQueueMode);
    render->begin();
}

void KivCanvas::beginRenderWithClear(RenderTexture* render, float r, float g, float b, float a) {
    if (!render) return;
    render->setQueueRenderMode(s_useRenderQueueMode);
    render->beginWithClear(r, g, b, a);
}

void KivCanvas::endRender(RenderTexture* render) {
    if (!render) return;
    render->end();
    render->setQueueRenderMode(true);
}

void KivCanvas::clearRender(RenderTexture* render) {
    if (!render) return;
    render->setQueueRenderMode(s_useRenderQueueMode);
    render->clear(0, 0, 0, 0);
    render->setQueueRenderMode(true);
}

void KivCanvas::renderNow() {
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    // A render pass must not be started from inside another one, so a call made while rendering
    // leaves the queue to the pass already running.
    if (renderer && !renderer->isRendering()) renderer->render();
}

// ---------------------------------------------------------------- pen and drawing

void KivCanvas::setPen(KivPen* pen) {
    // Setting the current pen again is a no-op; null removes the pen, after which the drawing
    // calls do nothing.
    if (pen == _pen) return;
    // Leaving its former parent may drop the last reference to the pen, so it is held until
    // addChild() has taken it.
    engine::RefGuard keep(pen);
    if (_pen) removeChild(_pen, true);
    _pen = pen;
    if (_pen) {
        if (_pen->getParent()) _pen->removeFromParent();
        addChild(_pen, kZPen);
    }
}

void KivCanvas::beginDraw() {
    if (!_pen) return;
    // endDraw() works out the target again from the same conditions instead of remembering it.
    // Changing the pen type, the line state or the stroke flags in between would close a different
    // target from the one opened here.
    const bool line = _pen->isDrawContinuousLine();
    if (_pen->isDoublePen() && line) {
        // The two pens begin their own targets.
        if (_penRender1) _penRender1->setVisible(true);
        if (_penRender2) _penRender2->setVisible(true);
    } else if ((_separateStroke || _smoothStroke) && line) {
        beginRender(_strokeRender);
    } else {
        // Single points and lines outside a continuous line go to the main picture, even when
        // separate or smooth strokes are on.
        beginRender(_mainRender);
    }
}

void KivCanvas::endDraw() {
    if (!_pen) return;
    const bool line = _pen->isDrawContinuousLine();
    if (_pen->isDoublePen() && line) {
        // The stroke so far is the two pens' pictures, inner over outer.
        if (_strokeRender) {
            // The pens' targets hold the whole stroke up to now, so the combined picture is
            // rebuilt from empty each time; adding to it would darken translucent parts with every
            // move.
            clearRender(_strokeRender);
            beginRender(_strokeRender);
            if (_penRender1) _penRender1->visit();
            if (_penRender2) _penRender2->visit();
            endRender(_strokeRender);
        }
        // The pens' targets were visible only so that visit() would draw them. On screen the
        // combined stroke stands in for them.
        if (_penRender1) _penRender1->setVisible(false);
        if (_penRender2) _penRender2->setVisible(false);
    } else if (!_separateStroke && !_smoothStroke) {
        endRender(_mainRender);
    } else if (line) {
        endRender(_strokeRender);
    } else {
        endRender(_mainRender);
    }
    if (s_useRenderQueueMode) {
        // The pen's batch index goes back only after the queued drawing has been carried out.
        renderNow();
        _pen->resetBatchIndex();
    }
}

void KivCanvas::beginDrawWithClear(float r, float g, float b, float a) {
    // Leaves the target open for drawing, so the caller still has to close it.
    clear(r, g, b, a);
    beginDraw();
}

void KivCanvas::drawLine(const Vec2& from, const Vec2& to) {
    if (_pen) _pen->drawLine(from, to);
}

void KivCanvas::drawPoint(const Vec2& p) {
    // A point is a line of zero length, so it gets the same brush handling as a stroke.
    if (_pen) _pen->drawLine(p, p);
}

void KivCanvas::drawBezier(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3) {
    if (_pen) _pen->drawBezier(p0, c1, c2, p3);
}

void KivCanvas::drawSmoothLine(std::vector<Vec2*>* points, float tension) {
    if (_pen) _pen->drawSmoothLine(points, tension);
}

void KivCanvas::beginContinuousLine(bool fromTouch) {
    if (!_pen) return;
    const bool doublePen = _pen->isDoublePen();
    // The cast relies on isDoublePen() being true only for a KivPenDouble. Both targets are
    // cleared because they still hold the previous stroke.
    if (doublePen) {
        createPenRender();
        clearRender(_penRender1);
        clearRender(_penRender2);
        static_cast<KivPenDouble*>(_pen)->setPenRender(_penRender1, _penRender2);
    }
    // A plain touch stroke needs no stroke target, as beginDraw() sends it straight to the main
    // picture.
    if (!fromTouch || doublePen || _separateStroke || _smoothStroke) {
        createTempRender();
        clearRender(_strokeRender);
        if (_strokeRender) _strokeRender->setVisible(true);
    }
    _pen->beginDrawContinuousLine();
}

void KivCanvas::mergeStroke() {
    // The caller must have checked _strokeRender. It is hidden only after the visit, since an
    // invisible target would add nothing to the picture.
    beginRender(_mainRender);
    _strokeRender->visit();
    endRender(_mainRender);
    renderNow();
    _strokeRender->setVisible(false);
}

void KivCanvas::endContinuousLine(bool commit) {
    if (!_pen) return;
    if (_strokeRender && _strokeRender->isVisible()) {
        // With commit and separate strokes on, the stroke is hidden but not merged; its pixels
        // stay in the stroke target until the next clear. With commit and smooth strokes alone, it
        // is redrawn from key points and then merged. In the remaining cases it is merged as
        // drawn.
        if (commit && _smoothStroke && _separateStroke) {
            _strokeRender->setVisible(false);
        } else if (commit && _smoothStroke) {
            // Brings back the colour saved by doTouchBegan(), so that the redraw starts from the
            // same colour as the stroke.
            _pen->restorePenColor();
            computeBezierCurveKeyPoint(_touchPoints, _keyPoints);
            // The smoothed redraw starts a fresh line.
            _pen->endDrawContinuousLine();
            _pen->beginDrawContinuousLine();
            if (_pen->isDoublePen()) {
                clearRender(_penRender1);
                clearRender(_penRender2);
            }
            // The raw stroke must go before the smoothed one is drawn, or both would end up in the
            // main picture.
            clearRender(_strokeRender);
            beginDraw();
            drawSmoothLine(_keyPoints, 0);
            endDraw();
            mergeStroke();
        } else if (commit && _separateStroke) {
            _strokeRender->setVisible(false);
        } else {
            mergeStroke();
        }
    }
    const bool autoRotate = _pen->isPenAutoRotate();
    if (autoRotate) beginDraw();
    _pen->endDrawContinuousLine();
    if (autoRotate) endDraw();
    // recreatePenRender() may remove these targets between strokes, so the pen must not hold on to
    // them.
    if (_pen->isDoublePen()) static_cast<KivPenDouble*>(_pen)->setPenRender(nullptr, nullptr);
}

void KivCanvas::clear(float r, float g, float b, float a) {
    // Drawing queued earlier lands before the clear.
    if (!s_useRenderQueueMode) renderNow();
    if (!_mainRender) return;
    // The target goes back to queued mode afterwards, as in endRender().
    _mainRender->setQueueRenderMode(s_useRenderQueueMode);
    _mainRender->clear(r, g, b, a);
    _mainRender->setQueueRenderMode(true);
}

void KivCanvas::clearWithRandomColor() {
    if (_randomColorCount > 0) {
        // Palette channels are scaled from 0..255 to 0..1, so 51 becomes 0.2; the alpha is always
        // opaque.
        const engine::Color3B& c = _randomColors[static_cast<size_t>(KivUtils::randomInt(static_cast<int>(_randomColorCount)))];
        clear(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
        return;
    }
    const float r = static_cast<float>(std::rand() / 2147483648.0);
    const float g = static_cast<float>(std::rand() / 2147483648.0);
    const float b = static_cast<float>(std::rand() / 2147483648.0);
    clear(r, g, b, 1.0f);
}

void KivCanvas::setRandomCanvasColorArray(const std::vector<engine::Color3B>& colors) {
    // The colours are copied, and an empty list brings back freely chosen random colours.
    _randomColors = colors;
    _randomColorCount = static_cast<uint32_t>(_randomColors.size());
}

void KivCanvas::drawSprite(engine::Sprite* sprite, const Vec2& position) {
    if (!sprite || !_mainRender) return;
    // The sprite keeps this position after the call; only its picture is copied.
    sprite->setPosition(position);
    beginRender(_mainRender);
    sprite->visit();
    endRender(_mainRender);
    renderNow();
}

// Opens the main picture for nodes visited by the caller, without needing a pen. It must be paired
// with endRenderVisit(), which ignores its argument and does not flush the queue.
void KivCanvas::beginRenderVisit() { beginRender(_mainRender); }

void KivCanvas::endRenderVisit(bool) { endRender(_mainRender); }

// The new image belongs to the caller, who has to release it.
Image* KivCanvas::getCanvasImageNew() { return _mainRender ? _mainRender->newImage(true) : nullptr; }

bool KivCanvas::readCanvasImage(Image* image) { return _mainRender && _mainRender->readImage(image); }

// ---------------------------------------------------------------- touch drawing

void KivCanvas::setTouchDrawEnabled(bool enabled, bool separateStroke, bool smoothStroke, bool noMoveDrawing) {
    // The separate and smooth flags also steer strokes fed in directly through the doTouch calls;
    // only the enabled flag is limited to the canvas's own listener.
    _touchDrawEnabled = enabled;
    _separateStroke = separateStroke;
    _smoothStroke = smoothStroke;
    _noMoveDrawing = noMoveDrawing;
}

void KivCanvas::setTouchDrawOffset(const Vec2& offset, bool inNodeSpace) {
    _touchDrawOffset = offset;
    _offsetInNodeSpace = inNodeSpace;
}

Vec2 KivCanvas::touchPoint(engine::Touch* touch) const {
    auto* self = const_cast<KivCanvas*>(this);
    // The two modes differ once the canvas is scaled: at scale 2 a world offset of 10 moves the
    // point by 5 canvas units, while a node-space offset of 10 moves it by 10.
    Vec2 p = _offsetInNodeSpace ? self->convertTouchToNodeSpace(touch) + _touchDrawOffset
                                : self->convertToNodeSpace(touch->getLocation() + _touchDrawOffset);
    // With a height of 300, y 40 becomes 260.
    if (_flipY) p.y = static_cast<float>(_height) - p.y;
    return p;
}

void KivCanvas::onEnter() {
    KivLayer::onEnter();
    // The listener lives only while the canvas is in a running scene.
    addTouchEventListener(true, false);
}

void KivCanvas::onExit() {
    KivLayer::onExit();
    removeTouchEventListener();
}

bool KivCanvas::touchBegan(engine::Touch* touch, engine::Event* event) {
    // One stroke at a time: a second finger is refused until doTouchEnded() has reset
    // _touchDrawing.
    if (!_touchDrawEnabled || !isEnabled() || _touchDrawing) return false;
    if (!_touchDrawOutside && !_touchRect.containsPoint(touchPoint(touch))) return false;
    // Callbacks run during the stroke may release the canvas, so it holds itself until the call is
    // over.
    engine::RefGuard keep(this);
    KivBase::touchBegan(touch, event);
    doTouchBegan(touch);
    return true;
}

// The listener's moves and ends count only for the stroke in progress (not
// after a stroke was ended early).
void KivCanvas::touchMoved(engine::Touch* touch, engine::Event* event) {
    if (!_touchDrawEnabled || !_touchDrawing) return;
    engine::RefGuard keep(this);
    KivBase::touchMoved(touch, event);
    doTouchMoved(touch);
}

void KivCanvas::touchEnded(engine::Touch* touch, engine::Event* event) {
    if (!_touchDrawEnabled || !_touchDrawing) return;
    engine::RefGuard keep(this);
    KivBase::touchEnded(touch, event);
    doTouchEnded(touch);
}

void KivCanvas::doTouchBegan(engine::Touch* touch) {
    if (!_pen) return;
    engine::RefGuard keep(this);
    _touchDrawing = true;
    const Vec2 p = touchPoint(touch);
    if (_onTouchDrawBegan) _onTouchDrawBegan(this, touch);
    // Saved before the first dab, so that undo() returns to the picture without this stroke.
    // Whatever the began callback has already drawn is part of the saved state.
    if (isEnableUndo()) pushUndo();
    _lastTouchPoint = p;
    if (_smoothStroke) {
        KivUtils::clearCcpArray(_touchPoints);
        KivUtils::clearCcpArray(_keyPoints);
        // The smoothing works on the recorded path, which starts afresh with each stroke.
        _touchPoints->push_back(new Vec2(p));
        _pen->backupPenColor();
    }
    beginContinuousLine(true);
    beginDraw();
    // Touching without moving still leaves a mark.
    drawPoint(p);
    endDraw();
    if (_onTouchDrawBeganAfter) _onTouchDrawBeganAfter(this, touch);
}

void KivCanvas::doTouchMoved(engine::Touch* touch) {
    if (!_pen || _noMoveDrawing) return;
    engine::RefGuard keep(this);
    const Vec2 p = touchPoint(touch);
    if (_smoothStroke) {
        // A dropped move leaves _lastTouchPoint alone, so slow movement adds up: with steps of 3
        // pixels in one direction the first is skipped and the second, now 6 away, is taken.
        if (p.distance(_lastTouchPoint) < kSmoothMinMove) return;
        _touchPoints->push_back(new Vec2(p));
    }
    beginDraw();
    drawLine(_lastTouchPoint, p);
    endDraw();
    _lastTouchPoint = p;
    if (_onTouchDrawing) _onTouchDrawing(this, touch);
}

void KivCanvas::doTouchEnded(engine::Touch* touch) {
    if (!_pen) return;
    engine::RefGuard keep(this);
    endContinuousLine(true);
    if (_onTouchDrawEnd) _onTouchDrawEnd(this, touch);
    // Reset after the end callback, so a new touch arriving during the callback is still refused.
    _touchDrawing = false;
}

// Reduces a recorded path to its turning points, as heap copies owned by keyPoints. The first and
// last points are always kept. The path (0,0), (10,0), (20,0), (20,10), (20,20) takes its
// reference direction at (10,0); (20,10) is about 27 degrees off after 30 pixels, and the sharpest
// corner before it is (20,0). The result is (0,0), (20,0), (20,20).
void KivCanvas::computeBezierCurveKeyPoint(std::vector<Vec2*>* points, std::vector<Vec2*>* keyPoints) {
    if (!keyPoints) return;
    KivUtils::clearCcpArray(keyPoints);
    if (!points) return;
    const std::vector<Vec2*>& p = *points;
    const size_t n = p.size();
    // Fewer than three points have no corner to look for and are copied as they are; an empty path
    // gives an empty result.
    if (n < 3) {
        for (const Vec2* point : p) keyPoints->push_back(new Vec2(*point));
        return;
    }
    auto degrees = [](const Vec2* a, const Vec2* b) {
        return KivUtils::radianToDegree(KivUtils::twoPointRadianNormal(a, b));
    };
    keyPoints->push_back(new Vec2(*p[0]));
    const Vec2* anchor = p[0];
    bool hasReference = false;
    float reference = 0.0f;
    float walked = 0.0f;
    size_t c = 0;
    for (size_t i = 1; i + 1 < n; ++i) {
        walked += p[i]->distance(*p[i - 1]);
        const float angle = degrees(p[i], anchor);
        if (!hasReference) {
            // The first point after an anchor only sets the direction to compare with; c marks
            // where the corner search begins.
            reference = angle;
            hasReference = true;
            c = i;
            continue;
        }
        // Not yet 5 degrees off the reference direction, or not 10 px walked.
        if (KivUtils::subDegree(angle, reference) <= 5.0f || walked <= 10.0f) continue;
        const Vec2* key = p[i];
        // The search needs at least one point strictly between c and i. Otherwise the current
        // point itself becomes the key.
        if (c + 2 <= i) {
            // The sharpest corner since the reference was taken.
            float sharpest = 999.0f;
            for (size_t k = c + 1; k < i; ++k) {
                const float corner = KivUtils::subDegree(degrees(p[k - 1], p[k]), degrees(p[k + 1], p[k]));
                if (corner < sharpest) {
                    sharpest = corner;
                    key = p[k];
                }
            }
        }
        keyPoints->push_back(new Vec2(*key));
        walked = 0.0f;
        hasReference = false;
        // The next section starts at the current point, even when an earlier one was chosen as the
        // key.
        anchor = p[i];
    }
    keyPoints->push_back(new Vec2(*p[n - 1]));
}

// ---------------------------------------------------------------- undo

void KivCanvas::setEnableUndo(bool enable, int64_t limit, std::vector<Image*>* stack) {
    // Turning undo off discards the saved images. A stack passed in becomes the canvas's own and
    // replaces the old one; passing the stack already in use keeps its images and only updates the
    // limit. Without a stack, an existing one is emptied without a notification.
    if (!enable) {
        releaseUndoTextures();
        return;
    }
    if (stack) {
        if (stack != _undoStack) {
            releaseUndoTextures();
            _undoStack = stack;
        }
    } else if (_undoStack) {
        clearUndo(false);
    } else {
        _undoStack = new std::vector<Image*>();
        // A limit of 100 reserves 32 places and a limit of 0 reserves 1; the stack can still grow
        // up to its limit.
        _undoStack->reserve(static_cast<size_t>(std::min(std::max<int64_t>(limit, 1), kUndoReserveMax)));
    }
    _undoLimit = limit;
}

void KivCanvas::doEventUndoChanged(CanvasUndoType type) {
    if (_onUndoChanged) _onUndoChanged(this, type);
}

void KivCanvas::pushUndo() {
    if (!_undoStack) return;
    // Read first: a failed read leaves the stack as it was.
    Image* image = _mainRender ? _mainRender->newImage(false) : nullptr;
    if (!image) {
        KIVLOG("%s: %s", "pushUndo", "get render image failed.");
        return;
    }
    // At least one image is kept, whatever the limit. With a limit of 3 and three images saved,
    // the oldest is released and the new one makes three again.
    const size_t limit = static_cast<size_t>(std::max<int64_t>(_undoLimit, 1));
    bool dropped = false;
    while (_undoStack->size() >= limit) {
        _undoStack->front()->release();
        _undoStack->erase(_undoStack->begin());
        dropped = true;
        KIVLOG("%s: %s %d", "pushUndo", "pop first:", static_cast<int>(_undoStack->size()));
    }
    _undoStack->push_back(image);
    // The callback may release the canvas or turn undo off, which is why the stack is checked
    // again before the log line.
    engine::RefGuard keep(this);
    doEventUndoChanged(dropped ? CanvasUndoTypePushedDropOldest : CanvasUndoTypePushed);
    if (_undoStack) KIVLOG("%s: %s %d", "pushUndo", "push undo:", static_cast<int>(_undoStack->size()));
}

bool KivCanvas::undo() {
    if (!_undoStack || _undoStack->empty()) return false;
    KIVLOG("%s: %s %d", "undo", "undo:", static_cast<int>(_undoStack->size()));
    Image* image = _undoStack->back();
    // Off the stack before it is used, so the image is released exactly once on either path below.
    _undoStack->pop_back();
    if (image->getWidth() != _width || image->getHeight() != _height) {
        // An image of another size would distort the picture.
        KIVLOG("%s: %s %d %d", "undo", "dropped an image of another size:", image->getWidth(), image->getHeight());
        image->release();
        return false;
    }
    if (_mainRender && _mainRender->getTexture()) {
        engine::Texture2D* texture = _mainRender->getTexture();
        // The texture's content is swapped in place, so the target and its sprite stay the same
        // objects; the smoothing parameters are then applied again.
        texture->kiv_replaceTextureFromImage(image);
        texture->setAntiAliasTexParameters();
        _mainRender->kiv_renderTextureChanged();
    }
    image->release();
    doEventUndoChanged(CanvasUndoTypeUndone);
    return true;
}

void KivCanvas::clearUndo(bool notify) {
    if (!_undoStack) return;
    // The stack holds one reference to each image, and it is given up here.
    for (Image* image : *_undoStack) image->release();
    _undoStack->clear();
    if (notify) doEventUndoChanged(CanvasUndoTypeCleared);
}

void KivCanvas::releaseUndoTextures() {
    // The images go first, as deleting the vector alone would leave their references held. With a
    // null stack pushUndo() and undo() do nothing.
    clearUndo(false);
    delete _undoStack;
    _undoStack = nullptr;
}

// ---------------------------------------------------------------- copies

void KivCanvas::cloneTo(KivCanvas* other) {
    // Copying onto itself would clear the picture that is being read.
    if (!other || other == this) return;
    if (_mainRender && other->_mainRender && _mainRender->getTexture()) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(_mainRender->getTexture());
        sprite->setFlippedY(true);
        // The picture is centred without scaling, so a smaller canvas gets only its middle part.
        sprite->setPosition(Vec2(static_cast<float>(other->_width / 2), static_cast<float>(other->_height / 2)));
        beginRenderWithClear(other->_mainRender, 0, 0, 0, 0);
        sprite->visit();
        endRender(other->_mainRender);
        // Draws the queued copy now, before this canvas's picture can change again.
        renderNow();
    }
    // The other canvas gets a pen of its own, since a pen is a child node and can have only one
    // parent; without a pen here, the other one loses its pen.
    other->setPen(_pen ? _pen->clone() : nullptr);
}

KivBase* KivCanvas::clone(bool copyCallbacks, bool clonePlainChildren) {
    KivCanvas* copy = KivCanvas::create(static_cast<float>(_width), static_cast<float>(_height));
    if (!copy) return nullptr;
    copy->setIgnoreAnchorPointForPosition(isIgnoreAnchorPointForPosition());
    KivBase::copyProperties(this, copy, copyCallbacks);
    cloneTo(copy);
    copy->setTouchDrawEnabled(_touchDrawEnabled, _separateStroke, _smoothStroke, _noMoveDrawing);
    copy->setTouchDrawOffset(_touchDrawOffset, true);
    copy->_flipY = _flipY;
    copy->_touchDrawOutside = _touchDrawOutside;
    // The copy gets an empty undo stack with the same limit; saved images are not shared.
    if (isEnableUndo()) copy->setEnableUndo(true, _undoLimit, nullptr);
    else copy->setEnableUndo(false, 0, nullptr);
    // create() has set the touch area to the whole canvas, so a custom area must be copied after
    // it.
    copy->_touchRect = _touchRect;
    if (copyCallbacks) {
        copy->_onTouchDrawBegan = _onTouchDrawBegan;
        copy->_onTouchDrawBeganAfter = _onTouchDrawBeganAfter;
        copy->_onTouchDrawEnd = _onTouchDrawEnd;
        copy->_onTouchDrawing = _onTouchDrawing;
        copy->_onUndoChanged = _onUndoChanged;
    }
    KivBase::cloneSubNodes(this, copy, copyCallbacks, clonePlainChildren);
    return copy;
}
