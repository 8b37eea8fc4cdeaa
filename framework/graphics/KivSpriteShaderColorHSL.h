#pragma once

#include "engine/math/Color.h"
#include "framework/graphics/KivSpriteShader.h"

// Recolours the picture in HSL space: the mask colour's hue, the product of
// both saturations and the saturation scale, and the product of both
// lightnesses and the lightness scale. The mask texture is not used.
class KivSpriteShaderColorHSL : public KivSpriteShader {
public:
    const char* getShaderFrag() override;
    const char* getShaderName() override { return "colorhsl"; }

    void setSaturationScale(float scale) { _saturationScale = scale; }
    float getSaturationScale() const { return _saturationScale; }
    void setLuminosityScale(float scale) { _luminosityScale = scale; }
    float getLuminosityScale() const { return _luminosityScale; }
    void setMaskColor(const engine::Color3B& color) { _maskColor = color; }
    const engine::Color3B& getMaskColor() const { return _maskColor; }

    void onDrawBindParameters(engine::GLProgramState* state) override;

protected:
    friend class KivSpriteShader;
    KivSpriteShaderColorHSL() = default;

    float _saturationScale = 1.0f;
    float _luminosityScale = 1.0f;
    engine::Color3B _maskColor = engine::Color3B::BLACK;
};
