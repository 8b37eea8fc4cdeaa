#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "framework/nodes/KivLayer.h"

namespace engine {
class Image;
class RenderTexture;
class Sprite;
class Touch;
}  // namespace engine
class KivPen;

// What happened to the undo stack (passed to the undo callback).
enum CanvasUndoType {
    CanvasUndoTypeCleared = 0,
    CanvasUndoTypePushed = 1,
    CanvasUndoTypeUndone = 2,
    CanvasUndoTypePushedDropOldest = 3,
};

class KivCanvas;
using KivCanvasTouchCallback = std::function<void(KivCanvas*, engine::Touch*)>;
using KivCanvasUndoCallback = std::function<void(KivCanvas*, CanvasUndoType)>;

// A painting surface: a framework layer whose picture is a render texture of
// a fixed pixel size, painted with a pen (a child at z 100). Turns touches
// (its own or fed in by a caller) into strokes, can collect a stroke's points
// and redraw it smoothed when the finger lifts, composes a double pen, keeps an
// optional stack of whole-picture undo images and copies itself into another
// canvas. Children: the picture (z 0), the stroke in progress (z 10, hidden
// unless a stroke uses it) and a double pen's two targets (z 98, 99, hidden).
// Main (GL) thread only.
class KivCanvas : public KivLayer {
public:
    // A canvas of width x height pixels (truncated); autoreleased, null when
    // the picture cannot be made.
    static KivCanvas* create(float width, float height);
    bool init() override;

    // One process-wide switch, on at start: stamps go through the renderer's
    // queue (on) or are drawn at once with direct GL calls (off).
    static void setUseRenderQueueMode(bool queued);
    static bool isUseRenderQueueMode();

    // ---- size and targets ----
    // A new size keeps the old picture centred and upright; the undo images
    // (of the old size) are dropped.
    void setCanvasSize(int width, int height);
    engine::Size getCanvasSize() const;
    engine::RenderTexture* getRender() const { return _mainRender; }
    engine::Sprite* getCanvasSprite() const;
    void recreateRender(bool flip);
    void createTempRender();
    void recreateTempRender();
    void createPenRender();
    void recreatePenRender();

    // ---- pen and drawing ----
    // Null allowed; the canvas keeps the pen as its child.
    void setPen(KivPen* pen);
    KivPen* getPen() const { return _pen; }
    void beginDraw();
    void endDraw();
    void beginDrawWithClear(float r, float g, float b, float a);
    // These expect beginDraw / endDraw around them.
    void drawLine(const engine::Vec2& from, const engine::Vec2& to);
    void drawPoint(const engine::Vec2& p);
    void drawBezier(const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2, const engine::Vec2& p3);
    void drawSmoothLine(std::vector<engine::Vec2*>* points, float tension);
    void beginContinuousLine(bool fromTouch);
    // With `commit`, a smooth stroke is redrawn smoothed and a separate one
    // kept apart; otherwise the stroke is merged into the picture as drawn.
    void endContinuousLine(bool commit);
    // Channels 0..1.
    void clear(float r, float g, float b, float a);
    void clearWithRandomColor();
    void setRandomCanvasColorArray(const std::vector<engine::Color3B>& colors);
    // Draws a sprite into the picture at `position`.
    void drawSprite(engine::Sprite* sprite, const engine::Vec2& position);
    // Let a caller visit nodes into the picture between the two.
    void beginRenderVisit();
    void endRenderVisit(bool flag);
    // A new upright image of the picture (the caller releases it); null on failure.
    engine::Image* getCanvasImageNew();
    // Fills an existing image of the canvas size, bottom row first.
    bool readCanvasImage(engine::Image* image);

    // ---- touch drawing ----
    void setTouchDrawEnabled(bool enabled, bool separateStroke, bool smoothStroke, bool noMoveDrawing);
    bool isTouchDrawEnabled() const { return _touchDrawEnabled; }
    // Added to the touch point in node space (inNodeSpace) or world space.
    void setTouchDrawOffset(const engine::Vec2& offset, bool inNodeSpace);
    const engine::Vec2& getTouchDrawOffset() const { return _touchDrawOffset; }
    // y becomes height - y.
    void setTouchDrawFlipY(bool flip) { _flipY = flip; }
    bool isTouchDrawFlipY() const { return _flipY; }
    // Strokes may begin outside the touch rectangle.
    void setTouchDrawOutside(bool outside) { _touchDrawOutside = outside; }
    // Where a stroke may begin, in canvas space; reset to the whole canvas by a size change.
    void setCustomizeTouchRect(const engine::Rect& rect) { _touchRect = rect; }
    void setOnTouchDrawBegan(const KivCanvasTouchCallback& callback) { _onTouchDrawBegan = callback; }
    void setOnTouchDrawBeganAfter(const KivCanvasTouchCallback& callback) { _onTouchDrawBeganAfter = callback; }
    void setOnTouchDrawEnd(const KivCanvasTouchCallback& callback) { _onTouchDrawEnd = callback; }
    void setOnTouchDrawing(const KivCanvasTouchCallback& callback) { _onTouchDrawing = callback; }
    // The stroke steps; public so that a caller can feed touches itself.
    void doTouchBegan(engine::Touch* touch);
    void doTouchMoved(engine::Touch* touch);
    void doTouchEnded(engine::Touch* touch);
    bool isTouchDrawing() const { return _touchDrawing; }
    // The raw points of a smooth stroke and its key points (owned heap points).
    std::vector<engine::Vec2*>* getTouchDrawPoints() const { return _touchPoints; }
    std::vector<engine::Vec2*>* getTouchDrawSmoothPoints() const { return _keyPoints; }
    // The points where a stroke turns, with its first and last; keyPoints is emptied first.
    static void computeBezierCurveKeyPoint(std::vector<engine::Vec2*>* points, std::vector<engine::Vec2*>* keyPoints);

    // ---- undo ----
    // On: `stack` (owned from then on, one reference per image) or an empty
    // one; a limit of 0 or less keeps one image. Off drops the stack.
    void setEnableUndo(bool enable, int64_t limit, std::vector<engine::Image*>* stack = nullptr);
    bool isEnableUndo() const { return _undoStack != nullptr; }
    bool isUndoAble() const { return _undoStack && !_undoStack->empty(); }
    size_t getUndoSize() const { return _undoStack ? _undoStack->size() : 0; }
    // Saves the picture (the oldest image goes when the stack is full).
    void pushUndo();
    // Puts back the last saved picture; false when there is none.
    bool undo();
    void clearUndo(bool notify);
    void releaseUndoTextures();
    void setOnUndoChanged(const KivCanvasUndoCallback& callback) { _onUndoChanged = callback; }

    // ---- copies ----
    // Copies the picture into `other` and gives it a clone of this pen.
    void cloneTo(KivCanvas* other);
    KivBase* clone(bool copyCallbacks, bool clonePlainChildren) override;

    void onEnter() override;
    void onExit() override;

    virtual void doEventUndoChanged(CanvasUndoType type);
    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    void touchMoved(engine::Touch* touch, engine::Event* event) override;
    void touchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    KivCanvas();
    ~KivCanvas() override;

    engine::RenderTexture* _createRender();
    // Begin / end a render of this canvas in the current drawing mode.
    void beginRender(engine::RenderTexture* render);
    void beginRenderWithClear(engine::RenderTexture* render, float r, float g, float b, float a);
    void endRender(engine::RenderTexture* render);
    void clearRender(engine::RenderTexture* render);
    // Has the renderer draw what is queued now.
    static void renderNow();
    void mergeStroke();
    engine::Vec2 touchPoint(engine::Touch* touch) const;

    engine::Vec2 _lastTouchPoint;
    int32_t _width = 0;
    int32_t _height = 0;
    engine::RenderTexture* _mainRender = nullptr;    // child z 0
    engine::RenderTexture* _strokeRender = nullptr;  // child z 10
    engine::RenderTexture* _penRender1 = nullptr;    // child z 98
    engine::RenderTexture* _penRender2 = nullptr;    // child z 99
    KivPen* _pen = nullptr;                          // child z 100
    bool _touchDrawing = false;
    bool _touchDrawEnabled = false;
    bool _smoothStroke = false;
    bool _separateStroke = false;
    bool _noMoveDrawing = false;
    bool _touchDrawOutside = false;
    engine::Rect _touchRect;
    engine::Vec2 _touchDrawOffset;
    bool _offsetInNodeSpace = true;
    bool _flipY = false;
    std::vector<engine::Color3B> _randomColors;
    uint32_t _randomColorCount = 0;
    KivCanvasTouchCallback _onTouchDrawBegan;
    KivCanvasTouchCallback _onTouchDrawBeganAfter;
    KivCanvasTouchCallback _onTouchDrawEnd;
    KivCanvasTouchCallback _onTouchDrawing;
    std::vector<engine::Image*>* _undoStack = nullptr;  // owned; null: undo off
    int64_t _undoLimit = 0;
    KivCanvasUndoCallback _onUndoChanged;
    std::vector<engine::Vec2*>* _touchPoints = nullptr;  // owned, owned points
    std::vector<engine::Vec2*>* _keyPoints = nullptr;    // owned, owned points
};
