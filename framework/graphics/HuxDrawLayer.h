#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "framework/nodes/KivLayer.h"

namespace engine {
class Node;
class RenderTexture;
}  // namespace engine
class HuxEraserLayer;
class KivCanvas;
class KivSkeletonAnimation;
class KivSprite;
class KivTouchEvent;

// A colouring layer over a template node: named parts of a picture are
// coloured by finger strokes fed in by the caller. Strokes are painted on a
// hidden canvas; while a stroke is in progress, every frame composites the
// canvas into the render texture of each part the stroke started on, as paint
// clipped to the part's mask (mode 1), as the part's fill picture revealed
// where the stroke went (mode 2) or as an eraser (mode 0). When the finger
// lifts, each part's look is saved and the canvas cleared. A hidden
// scratch-off layer can measure how much of a fill picture has been painted.
// Main (GL) thread only.
class HuxDrawLayer : public KivLayer {
public:
    // Drawing modes (_eDrawMode).
    enum DrawMode {
        DRAW_MODE_ERASE = 0,
        DRAW_MODE_PAINT = 1,
        DRAW_MODE_PICTURE = 2,
    };

    // Autoreleased; null for a null or non-framework template or a template
    // too small for a canvas.
    static HuxDrawLayer* create(engine::Node* templ);
    using KivLayer::init;
    // Takes the template's place: its framework properties, size, parent and z.
    bool init(engine::Node* templ);

    // ---- pens and modes ----
    // The canvas pen becomes a HuxPen of `file`; paint mode.
    void setPen(const std::string& file, float size, float step);
    // Mode 0 also switches to the solid brush with step 1.
    void changeMode(int mode, float size);
    int32_t getDrawMode() const { return _eDrawMode; }
    KivCanvas* getCanvas() const { return _canvas; }

    // ---- parts ----
    // `centre` and `size` in the layer's space; a mask (a framework node, cloned)
    // limits paint in mode 1; a direct part keeps its colouring in its render
    // alone, otherwise a hidden store render keeps the saved colouring.
    engine::RenderTexture* addCateRender(const std::string& name, const engine::Size& size,
                                         const engine::Vec2& centre, float scale, engine::Node* mask, bool direct);
    // Over `sprite` (its size, position and scale), or the whole layer without one.
    engine::RenderTexture* addRender(const std::string& name, engine::Node* sprite, engine::Node* mask, bool direct);
    // Over a skeleton slot's region; the slot then shows the part's colouring.
    engine::RenderTexture* addRenderFromSkeleton(KivSkeletonAnimation* skeleton, const std::string& slot,
                                                 engine::Node* mask, bool direct);
    // A new render (and mask) for an existing part; with keepContent the old
    // colouring survives inside the new mask.
    void changeRenderAndMask(const std::string& name, const engine::Vec2& centre, const engine::Size& size,
                             engine::Node* mask, bool keepContent);
    // The part's fill picture becomes `file`; picture-fill mode.
    void changeRenderFile(const std::string& name, const std::string& file);
    // Draws `node` into the part, clipped by the part's mask sprite.
    void replaceRenderContent(const std::string& name, engine::Node* node);
    void replaceCanvasContent(engine::Node* node);
    // Fills each named part with the whole of its picture file (equal-length lists).
    void drawFullRenderContent(const std::vector<std::string>& names, const std::vector<std::string>& files);
    // Moves the colouring so far into a protect render below the parts, where
    // later strokes cannot change it (the name is not used).
    void protectRender(const std::string& name);
    // `point` in world space, inside the picture area of the part.
    bool isPointInRender(const engine::Vec2& point, const std::string& name);
    void showFullContent();
    // Where the centre of the canvas lies in `render`'s pixel space.
    engine::Vec2 getPostionOfCommonRenderInCateRender(engine::RenderTexture* render);
    // Visits `node` into the open render target at `position` and `scale`, shown.
    void visitNode(engine::Node* node, const engine::Vec2& position, float scale);

    engine::RenderTexture* getCateRender(const std::string& name) const;
    engine::RenderTexture* getStoreRender(const std::string& name) const;
    engine::Node* getCateMask(const std::string& name) const;
    KivSprite* getFillSprite(const std::string& name) const;
    engine::RenderTexture* getCommonRender() const { return _commonRender; }
    engine::RenderTexture* getProtectRender() const { return _protectRender; }
    HuxEraserLayer* getEraserLayer() const { return _eraserLayer; }
    bool isDrawing() const { return _drawing; }

    // ---- strokes ----
    // `offset` is added to the touch in the canvas's node space.
    void drawTouchAble(KivTouchEvent* event, const std::vector<std::string>& names, const engine::Vec2& offset);
    void drawTouchAble(KivTouchEvent* event, const std::string& name, const engine::Vec2& offset);
    void drawTouchMove(KivTouchEvent* event);
    void drawTouchEnd(KivTouchEvent* event);
    void eraseCurrentRenders();
    // The part's current look becomes its saved colouring.
    void copyCateRenderToTmp(const std::string& name);
    // Whether the strokes have covered `ratio` of the fill picture (measured
    // on a `cellSize` grid, at most one check every `seconds`); false before
    // any fill picture exists.
    bool isDrawFinish(const engine::Size& cellSize, float ratio, float seconds);

    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    HuxDrawLayer() = default;
    ~HuxDrawLayer() override;

    // A render texture of `size` pixels whose picture is centred on `position`, a child at `z`.
    engine::RenderTexture* createRender(const engine::Size& size, const engine::Vec2& position, int z);
    // The per-frame compositing of the stroke in progress.
    void compositeStroke();
    // Runs the layer's visit once with the current model-view matrix.
    void visitOnce();
    void removeChildNode(engine::Node* node);

    int32_t _eDrawMode = DRAW_MODE_PAINT;
    bool _drawing = false;
    std::vector<std::string> _currentNames;
    std::map<std::string, bool> _directFlags;
    KivCanvas* _canvas = nullptr;                                // child, hidden
    engine::RenderTexture* _commonRender = nullptr;              // child z 30, hidden: the stroke composite
    std::map<std::string, engine::RenderTexture*> _cateRenders;  // children z 20
    std::map<std::string, engine::RenderTexture*> _storeRenders; // children z 20, hidden
    std::map<std::string, KivSprite*> _fillSprites;              // retained, not in the scene
    std::map<std::string, engine::Node*> _masks;                 // children, hidden
    engine::RenderTexture* _protectRender = nullptr;             // child z 10, made on first use
    HuxEraserLayer* _eraserLayer = nullptr;                      // child z 1000, hidden, made on first use
};
