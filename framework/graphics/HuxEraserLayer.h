#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "framework/nodes/KivLayer.h"

namespace engine {
class Image;
class Node;
}  // namespace engine
class KivCanvas;
class KivTouchEvent;

// A scratch-off cover: takes the place of a node (same size, anchor, position
// and scale, just above it in its parent; the node is hidden) and shows a copy
// of the node's picture in a canvas that strokes scratch away with an eraser
// pen. The covered area is divided into cells; a check counts the cells whose
// centre pixel has become transparent and answers whether enough are gone.
// Main (GL) thread only.
class HuxEraserLayer : public KivLayer {
public:
    // Autoreleased; null for a null node, a cell side of 0 or less, or a node
    // too small for a canvas.
    static HuxEraserLayer* create(engine::Node* node, const engine::Size& cellSize);
    using KivLayer::init;
    bool init(engine::Node* node, const engine::Size& cellSize);

    void initCanvas();
    // The canvas pen becomes an eraser of brush `file`, `size` times its
    // picture, turned `rotation` degrees.
    void setPen(const std::string& file, float size, float rotation);
    // Paints `node` centred into the canvas and lays the grid over the cells
    // it covers.
    void renderNodeInCanvas(engine::Node* node);

    // Strokes fed by a caller; `offset` is added in the canvas's node space.
    void eraseTouchBegin(KivTouchEvent* event, const engine::Vec2& offset);
    void eraseTouchMove(KivTouchEvent* event);
    void eraseTouchEnd(KivTouchEvent* event);
    // Stamps the eraser at a world point unless it lies within one cell width
    // of the last stamp or over a pixel already clear in the last check's image.
    bool erasePoint(const engine::Vec2& worldPoint);

    // True when at most (1 - ratio) of the cells covered at the start still
    // show cover at their centre. With intervalMs > 0 a check within that many
    // milliseconds of the last one (process-wide key "erase_check") answers
    // false without looking. A full pass looks at every cell.
    bool isEraseFinish(bool fullPass, int64_t intervalMs, float ratio);
    bool isEraseFinish(int64_t intervalMs, float ratio) { return isEraseFinish(false, intervalMs, ratio); }
    // Scratches everything away at once.
    void eraseAll();

    KivCanvas* getCanvas() const { return _canvas; }
    // Cells still covered, in the layer's space.
    const std::vector<engine::Rect>& getCells() const { return _cells; }
    // Cells covered at the start.
    int32_t getTotal() const { return _total; }
    const engine::Size& getCellSize() const { return _cellSize; }

protected:
    HuxEraserLayer() = default;
    ~HuxEraserLayer() override;

    KivCanvas* _canvas = nullptr;           // child
    std::vector<engine::Rect> _cells;
    engine::Image* _canvasImage = nullptr;  // owned; framebuffer row order after a check
    int32_t _total = 0;
    // Far away, so that the first stamp is never refused as too close.
    engine::Vec2 _lastErasePoint{-99999.0f, -99999.0f};
    engine::Size _cellSize;
};
