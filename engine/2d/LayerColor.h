#pragma once
#include "engine/2d/Layer.h"
#include "engine/math/BlendFunc.h"
#include "engine/renderer/ProgramSlot.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

// A layer filled with one colour (its node colour and opacity). Draws
// premultiplied colours with (ONE, ONE_MINUS_SRC_ALPHA) by default, so it
// leaves a correct alpha in render targets too; with a blend function whose
// source factor is not ONE the colours go out straight.
class LayerColor : public Layer {
public:
    static LayerColor* create();
    // The size of the window.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float w);
    void changeHeight(float h);
    void changeWidthAndHeight(float w, float h);

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    LayerColor();
    // Colours of the four corners (tl, bl, tr, br) before opacity, straight alpha.
    virtual void cornerColors(Color4F out[4]) const;

    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    V3F_C4B_T2F_Quad _quad;
    TrianglesCommand _command;
};

// A layer filled with a linear gradient from a start colour and opacity to an
// end colour and opacity along a direction vector (default (0, -1): start at
// the top). With compressed interpolation (the default) the corners at both
// ends get the pure colours whatever the direction.
class LayerGradient : public LayerColor {
public:
    static LayerGradient* create();
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& vector);

    bool init() override;
    using LayerColor::initWithColor;
    bool initWithColor(const Color4B& start, const Color4B& end);
    bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector);

    void setStartColor(const Color3B& color) { _startColor = color; }
    const Color3B& getStartColor() const { return _startColor; }
    void setEndColor(const Color3B& color) { _endColor = color; }
    const Color3B& getEndColor() const { return _endColor; }
    void setStartOpacity(uint8_t o) { _startOpacity = o; }
    uint8_t getStartOpacity() const { return _startOpacity; }
    void setEndOpacity(uint8_t o) { _endOpacity = o; }
    uint8_t getEndOpacity() const { return _endOpacity; }
    void setVector(const Vec2& v) { _alongVector = v; }
    const Vec2& getVector() const { return _alongVector; }
    void setCompressedInterpolation(bool compressed) { _compressedInterpolation = compressed; }
    bool isCompressedInterpolation() const { return _compressedInterpolation; }

protected:
    LayerGradient() = default;
    void cornerColors(Color4F out[4]) const override;

    Color3B _startColor = Color3B::BLACK;
    Color3B _endColor = Color3B::BLACK;
    uint8_t _startOpacity = 255;
    uint8_t _endOpacity = 255;
    Vec2 _alongVector = Vec2(0, -1);
    bool _compressedInterpolation = true;
};

}  // namespace engine
