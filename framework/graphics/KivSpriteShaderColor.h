#pragma once

#include "framework/graphics/KivSpriteShader.h"

// The mask's hue and saturation with the picture's lightness. Where the
// mask or the picture is transparent the picture is drawn as it is.
class KivSpriteShaderColor : public KivSpriteShader {
public:
    const char* getShaderFrag() override;
    const char* getShaderName() override { return "color"; }

protected:
    friend class KivSpriteShader;
    KivSpriteShaderColor() = default;
};
