#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/math/BlendFunc.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

namespace engine {
class RenderTexture;
}
class KivPenSprite;

// A pen: stamps a brush picture, a fixed number of pixels apart (the draw
// step), into whatever render target is open while it draws. Lines, Bezier
// curves and smoothed polylines are reduced to stamps; each stamp may take a
// random or gradient colour, a random or travel-aligned rotation and a random
// size. The node itself draws nothing. Coordinates are those of the open
// target. Main (GL) thread only.
class KivPen : public engine::Node {
public:
    // Autoreleased; null when the brush picture cannot be loaded.
    static KivPen* create(const std::string& file);
    using engine::Node::init;
    // Makes the main brush sprite from `file`; false when it cannot be made.
    bool init(const std::string& file);

    // ---- drawing (virtual operations in this order) ----
    // Starts a line whose pieces continue from one another (one outermost draw).
    virtual void beginDrawContinuousLine();
    // Places a stamp still pending because of auto-rotation, then ends the line.
    virtual void endDrawContinuousLine();
    virtual void drawLine(const engine::Vec2& from, const engine::Vec2& to);
    virtual void drawBezier(const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2,
                            const engine::Vec2& p3);
    virtual void drawQuadraticBezier(const engine::Vec2& p0, const engine::Vec2& c, const engine::Vec2& p2);
    // A smooth path through owned heap points (not copied); `tension` 0 picks
    // one per point from the angle there. A list whose first point equals its
    // last is drawn as a closed loop.
    virtual void drawSmoothLine(std::vector<engine::Vec2*>* points, float tension);
    // Scale of every brush sprite; also both ends of the random size range.
    virtual void setPenSize(float size);
    virtual float getPenSize();
    // A random colour (palette entry or any), or a random place in the gradient.
    virtual void randomPenColor();
    // Pixels between two stamps; 0 or less is ignored.
    virtual void setDrawStep(int step);
    virtual bool isDoublePen() { return false; }
    // A plain pen of the same brush, size, colour, opacity, rotation, blend and
    // step (no palette, no random or gradient switches); autoreleased.
    virtual KivPen* clone();
    // Saves / restores the brush colour with the gradient place.
    virtual void backupPenColor();
    virtual void restorePenColor();

    // ---- brush ----
    // A random size per stamp in [min, max); equal ends set a fixed size.
    void setRandomPenSize(float minScale, float maxScale);
    // The larger side of the brush as drawn, in pixels.
    int getPenTextureSize() const;
    void setPenColor(const engine::Color3B& color);
    engine::Color3B getPenColor() const;
    void setPenOpacity(uint8_t opacity);
    uint8_t getPenOpacity() const;
    // Fixed brush rotation in degrees, clockwise.
    void setPenRotate(float degrees);
    float getPenRotation() const;
    void setPenBlendMode(const engine::BlendFunc& blend);
    engine::BlendFunc getPenBlendMode() const;
    // Eraser: each stamp multiplies the target by one minus the brush alpha.
    void setPenEraserMode(bool eraser);
    void setAntiAliasTexParameters();
    int getDrawStep() const { return _drawStep; }
    // Turns each stamp along the direction of travel.
    void setPenAutoRotate(bool on) { _autoRotate = on; }
    bool isPenAutoRotate() const { return _autoRotate; }
    // A random rotation in (-bound, bound] degrees per stamp; a bound of 0 or
    // less turns nothing.
    void setRandomPenRotate(bool on, int bound);

    // ---- colours ----
    void setRandomPenColorEveryPoint(bool on) { _randomColorEveryPoint = on; }
    bool isRandomPenColorEveryPoint() const { return _randomColorEveryPoint; }
    // The palette of random and gradient colours (copied).
    void setPenColorArray(const std::vector<engine::Color3B>& colors);
    // Gradient colour per stamp, `steps` stamps (at least 1) from one palette
    // entry to the next; on also picks a random place in the gradient.
    void setSmoothPenColorEveryPoint(bool on, int steps);
    bool isSmoothPenColorEveryPoint() const { return _smoothColorEveryPoint; }
    void randomSmoothPenColor();
    // Places the gradient and takes its colour; nothing with an empty palette.
    void setSmoothPenColor(int64_t index, int64_t position);
    // Advances the gradient by one stamp; white with an empty palette.
    engine::Color3B getNextSmoothPenColor();
    engine::Color3B getPenRandomColor();

    // ---- continuous lines and batches ----
    bool isDrawContinuousLine() const { return _continuousLine; }
    // A target (not owned) the pen begins and ends itself around each draw of
    // a continuous line; null clears it.
    void setDrawContinuousLineRender(engine::RenderTexture* target) { _continuousTarget = target; }
    const std::string& getPenImageFileName() const { return _fileName; }
    // Called after each flush of the renderer: later stamps reuse the sprite pool.
    void resetBatchIndex() { _batchIndex = -1; }

    // Open / close one draw (and the continuous-line target, if any).
    void beginDraw();
    void endDraw();
    // Raise / lower the draw depth; the first raise starts a new outermost draw.
    void beginDrawStep();
    void endDrawStep();

    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

protected:
    KivPen();
    ~KivPen() override;

    // One stamp at `position`, turned from `previous` towards `current` when auto-rotating.
    void _visitSprite(const engine::Vec2& position, const engine::Vec2& previous, const engine::Vec2& current);
    void _drawBezier(const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2, const engine::Vec2& p3);
    void _drawQuadraticBezier(const engine::Vec2& p0, const engine::Vec2& c, const engine::Vec2& p2);
    // Stamps the piece from the last stamp (or `from` at the first point) to `to`.
    void _stepLine(const engine::Vec2& from, const engine::Vec2& to);
    // The gradient colour at (index, position); the palette must not be empty.
    engine::Color3B smoothColorAt(int index, int position) const;

    std::string _fileName;
    KivPenSprite* _mainSprite = nullptr;    // also _sprites[0]
    std::vector<KivPenSprite*> _sprites;    // retained; never children
    int32_t _batchIndex = -1;
    engine::Vec2 _lastPoint{-99999.0f, -99999.0f};
    bool _firstPointPending = true;
    int32_t _drawStep = 1;
    uint32_t _drawDepth = 0;
    bool _randomColorEveryPoint = false;
    std::vector<engine::Color3B> _colors;
    int32_t _colorCount = 0;
    bool _smoothColorEveryPoint = false;
    int32_t _smoothSteps = 1;
    int32_t _smoothIndex = 0;
    int32_t _smoothPosition = 0;
    engine::Color3B _savedColor = engine::Color3B::WHITE;
    int32_t _savedSmoothIndex = 0;
    int32_t _savedSmoothPosition = 0;
    bool _continuousLine = false;
    engine::RenderTexture* _continuousTarget = nullptr;  // not owned
    bool _randomRotate = false;
    int32_t _randomRotateBound = 0;
    bool _autoRotate = false;
    bool _firstStampPending = false;
    float _minScale = 1.0f;
    float _maxScale = 1.0f;
};
