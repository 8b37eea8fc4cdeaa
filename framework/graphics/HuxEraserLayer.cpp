/*
 * Covers a node with an erasable copy of its picture and measures how much of that copy is gone.
 * init() takes over the node's geometry, builds a canvas with an eraser pen, paints the node into
 * it and hides the node. Strokes then reach the canvas through the eraseTouch calls or as single
 * stamps from erasePoint(). isEraseFinish() reads the canvas back into _canvasImage and drops
 * cleared cells from _cells, while _total keeps the starting count that the ratio refers to.
 * erasePoint() tests against that same image.
 */
#include "framework/graphics/HuxEraserLayer.h"

#include "engine/2d/RenderTexture.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Renderer.h"
#include "framework/graphics/HuxPen.h"
#include "framework/graphics/KivCanvas.h"
#include "framework/nodes/KivTouchEvent.h"
#include "toolkit/HuxUtils.h"

using engine::Rect;
using engine::Vec2;

namespace {
constexpr const char* kBrushFile = "pen/solid_brush.png";
constexpr const char* kCheckKey = "erase_check";
constexpr double kAllowanceSlack = 1e-3;

// Carries out queued drawing at once, but does nothing from inside a running render pass, which
// must not be entered again.
void renderNow() {
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    if (renderer && !renderer->isRendering()) renderer->render();
}
}  // namespace

HuxEraserLayer* HuxEraserLayer::create(engine::Node* node, const engine::Size& cellSize) {
    auto* layer = new HuxEraserLayer();
    if (!layer->init(node, cellSize)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

HuxEraserLayer::~HuxEraserLayer() {
    engine::safeRelease(_canvasImage);
    _canvasImage = nullptr;
}

bool HuxEraserLayer::init(engine::Node* node, const engine::Size& cellSize) {
    if (!node) {
        KIVLOG("%s: %s", "HuxEraserLayer::init", "no node");
        return false;
    }
    // The grid steps by the cell size.
    if (!(cellSize.width > 0.0f) || !(cellSize.height > 0.0f)) {
        KIVLOG("%s: %s %f %f", "HuxEraserLayer::init", "refused cell size", cellSize.width, cellSize.height);
        return false;
    }
    if (!KivLayer::init()) return false;
    // initCanvas() takes the canvas size from this layer's content size, so the size has to be set
    // first.
    setContentSize(node->getContentSize());
    setIgnoreAnchorPointForPosition(node->isIgnoreAnchorPointForPosition());
    setAnchorPoint(node->getAnchorPoint());
    setPosition(node->getPosition());
    setScale(node->getScale());
    _cellSize = cellSize;
    initCanvas();
    if (!_canvas || !_canvasImage) {
        KIVLOG("%s: %s %f %f", "HuxEraserLayer::init", "no canvas of size", getContentSize().width,
               getContentSize().height);
        return false;
    }
    if (engine::Node* parent = node->getParent()) parent->addChild(this, node->getLocalZOrder() + 1);
    // Paint before hiding: visiting an invisible node draws nothing, and the canvas would stay
    // empty.
    renderNodeInCanvas(node);
    node->setVisible(false);
    return true;
}

void HuxEraserLayer::initCanvas() {
    if (_canvas) return;
    const engine::Size size = getContentSize();
    _canvas = KivCanvas::create(size.width, size.height);
    if (!_canvas) return;
    _canvas->setAnchorPoint(Vec2(0.5f, 0.5f));
    _canvas->setIgnoreAnchorPointForPosition(false);
    _canvas->setPosition(Vec2(size.width / 2, size.height / 2));
    addChild(_canvas);
    // The canvas starts no strokes from its own touches; this layer feeds them in. With separate
    // and smooth strokes off as well, the eraser works straight on the main picture, which is the
    // one it has to change.
    _canvas->setTouchDrawEnabled(false, false, false, false);
    _canvas->setTouchDrawOutside(true);
    _canvas->setTouchSwallowsTouches(false);
    setPen(kBrushFile, 1, 0);
    engine::safeRelease(_canvasImage);
    _canvasImage = _canvas->getCanvasImageNew();
}

void HuxEraserLayer::setPen(const std::string& file, float size, float rotation) {
    if (!_canvas) return;
    HuxPen* pen = HuxPen::create(file);
    if (!pen) {
        KIVLOG("%s: %s %s", "HuxEraserLayer::setPen", "no brush", file.c_str());
        return;
    }
    pen->setPenRotate(rotation);
    pen->setPenSize(size);
    pen->setPenEraserMode(true);
    _canvas->setPen(pen);
}

void HuxEraserLayer::renderNodeInCanvas(engine::Node* node) {
    if (!node || !_canvas) return;
    // For the copy the node sits at the canvas centre with scale 1, as the layer itself carries
    // the node's scale. Its own placement is put back afterwards.
    const Vec2 position = node->getPosition();
    const float scaleX = node->getScaleX();
    const float scaleY = node->getScaleY();
    const Vec2 anchor = node->getAnchorPoint();
    const bool ignoreAnchor = node->isIgnoreAnchorPointForPosition();
    const engine::Size size = getContentSize();

    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setIgnoreAnchorPointForPosition(false);
    node->setPosition(Vec2(size.width / 2, size.height / 2));
    node->setScale(1.0f);
    _canvas->beginRenderVisit();
    node->visit();
    _canvas->endRenderVisit(true);
    renderNow();
    node->setAnchorPoint(anchor);
    node->setIgnoreAnchorPointForPosition(ignoreAnchor);
    node->setPosition(position);
    node->setScale(scaleX, scaleY);

    // Rows from the bottom; edge cells may reach past the rectangle.
    _cells.clear();
    // With a width of 250 and cells 100 wide, the columns start at 0, 100 and 200, the last one
    // reaching to 300.
    for (float y = 0; y < size.height; y += _cellSize.height)
        for (float x = 0; x < size.width; x += _cellSize.width)
            _cells.emplace_back(x, y, _cellSize.width, _cellSize.height);
    // Cells over clear parts of the picture never count.
    isEraseFinish(true, 0, 1.0f);
    // Counted after the pass above has removed the clear cells, so that the ratio refers to cells
    // that had cover to lose.
    _total = static_cast<int32_t>(_cells.size());
}

void HuxEraserLayer::eraseTouchBegin(KivTouchEvent* event, const Vec2& offset) {
    if (!_canvas || !event || !event->touch) return;
    _canvas->setTouchDrawOffset(offset, true);
    _canvas->doTouchBegan(event->touch);
}

void HuxEraserLayer::eraseTouchMove(KivTouchEvent* event) {
    if (!_canvas || !event || !event->touch) return;
    _canvas->doTouchMoved(event->touch);
}

void HuxEraserLayer::eraseTouchEnd(KivTouchEvent* event) {
    if (!_canvas || !event || !event->touch) return;
    _canvas->doTouchEnded(event->touch);
}

bool HuxEraserLayer::erasePoint(const Vec2& worldPoint) {
    if (!_canvas || !_canvasImage) return false;
    const Vec2 p = convertToNodeSpace(worldPoint);
    // Distance is measured from the last accepted stamp, not the last call: with cells 20 wide and
    // a stamp at x 100, x 115 is refused and x 121 goes on to the pixel test.
    if (p.distance(_lastErasePoint) <= _cellSize.width) return false;
    const Vec2 imagePoint(p.x, static_cast<float>(_canvasImage->getHeight()) - p.y);
    if (HuxUtils::isPointTransparentInImage(imagePoint, _canvasImage)) return false;
    _lastErasePoint = p;
    _canvas->beginDraw();
    _canvas->drawPoint(_canvas->convertToNodeSpace(worldPoint));
    _canvas->endDraw();
    return true;
}

bool HuxEraserLayer::isEraseFinish(bool fullPass, int64_t intervalMs, float ratio) {
    if (intervalMs > 0 && !HuxUtils::canClick(kCheckKey, static_cast<long>(intervalMs))) return false;
    if (!_canvas || !_canvasImage) return false;
    // The slack keeps float noise (1 - 0.8f is just under 0.2) from costing a whole cell.
    const int allowed = static_cast<int>((1.0 - static_cast<double>(ratio)) * _total + kAllowanceSlack);
    // For 10 cells and ratio 0.8f, allowed is 2: the product is just under 2, and the slack lifts
    // it over before the cast cuts the fraction.
    int misses = 0;
    if (!_canvas->readCanvasImage(_canvasImage)) {
        KIVLOG("%s: %s", "HuxEraserLayer::isEraseFinish", "could not read the canvas");
        return false;
    }
    const float width = static_cast<float>(_canvasImage->getWidth());
    const float height = static_cast<float>(_canvasImage->getHeight());
    for (size_t i = 0; i < _cells.size();) {
        const Rect& cell = _cells[i];
        const Vec2 point(cell.getMidX(), height - cell.getMidY());
        // Centres off the picture count neither way.
        if (point.x <= 0 || point.x >= width || point.y <= 0 || point.y >= height) {
            ++i;
            continue;
        }
        if (HuxUtils::isPointTransparentInImage(point, _canvasImage)) {
            // The next cell moves into index i, so i is not advanced. Removed cells stay removed,
            // which leaves later checks fewer pixels to look up.
            _cells.erase(_cells.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++misses;
        // Stopping here leaves the cells further on untested, so _cells may still list cleared
        // ones; a full pass goes through the whole list.
        if (!fullPass && misses > allowed) return false;
        ++i;
    }
    return misses <= allowed;
}

void HuxEraserLayer::eraseAll() {
    // With no cells left, a later isEraseFinish() that can read the canvas counts no misses.
    _cells.clear();
    if (!_canvas) return;
    // Without a pen beginDraw() opens no target, and endRenderVisit() would close one that was
    // never begun.
    if (!_canvas->getPen()) {
        _canvas->clear(0, 0, 0, 0);
        return;
    }
    _canvas->beginDrawWithClear(0, 0, 0, 0);
    _canvas->endRenderVisit(true);
}
