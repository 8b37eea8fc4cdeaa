#pragma once
#include <cstdint>

#include "engine/2d/Layer.h"
#include "engine/renderer/CustomCommand.h"
#include "framework/nodes/KivProtectedNode.h"

// The framework's layer: an engine layer with the KivBase part, an optional
// scissor clip area, a protected child node drawn between the layer's
// negative-z children and the others, recursive picture loading, and a
// content rectangle made of its framework children. Cascade opacity and
// colour are on from construction.
class KivLayer : public KivProtectedNode<engine::Layer> {
public:
    // Autoreleased; null when initialisation fails.
    static KivLayer* create();
    bool init() override;
    int getKivInstanceType() const override { return KIV_TYPE_LAYER; }

    // Called by getContentRectInWorld with the running edges before the
    // children are folded in; a subclass may preset them.
    virtual void initContentRectInWorldEdge(float* minX, float* minY, float* maxX, float* maxY);
    // Shows the layer and loads its framework children's pictures.
    void loadSpriteTexture(bool async) override;
    // Hides the layer and drops its framework children's pictures.
    void unloadSpriteTexture() override;
    engine::Size getContentScaleSize() override;
    // The union of the framework children's rectangles, or the layer's own.
    engine::Rect getContentRectInWorld() override;
    engine::Rect getContentRectInNode() override;
    virtual engine::Rect getSelfRectInWorld();
    virtual engine::Rect getSelfRectInNode();
    // The clip area and the layer's colour and opacity are not copied.
    KivBase* clone(bool withTouchSettings, bool clonePlainChildren) override;
    // Passed on to every framework child.
    void loadSpriteTextureAddSuffix(const char* suffix, const char* extra, bool async) override;
    void loadSpriteTextureRemoveSuffix(const char* suffix, bool async) override;

    // Clips the drawing to `rect`, in the layer's own space or its parent's.
    void setClipArea(const engine::Rect& rect, bool inParentSpace);
    void setClipEnabled(bool enabled) { _clipEnabled = enabled; }
    bool isClipAreaEnabled() const { return _clipEnabled; }
    const engine::Rect& getClipArea() const { return _clipRect; }
    // The clip area of the last normal frame in screen pixels.
    const engine::Rect& getScreenClipRect() const { return _screenClipRect; }

    // Bodies of the two render commands around the children.
    void onBeforeVisitScissor();
    void onAfterVisitScissor();
    // Common body of loadSpriteTexture / unloadSpriteTexture.
    void spriteTexture(bool load, bool async);

    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    KivLayer();
    ~KivLayer() override;

    bool _clipEnabled = false;
    engine::Rect _clipRect;
    bool _clipInParentSpace = false;
    engine::Rect _screenClipRect;
    bool _outerScissorActive = false;
    engine::Rect _outerScissorBox;
    int _savedViewport[4] = {0, 0, 0, 0};
    engine::CustomCommand _beforeVisitCommand;
    engine::CustomCommand _afterVisitCommand;
};
