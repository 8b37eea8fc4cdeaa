#pragma once

#include "framework/graphics/KivSpriteShader.h"

// The mask's hue with the picture's saturation and lightness. Where the
// mask or the picture is transparent the picture is drawn as it is.
class KivSpriteShaderHue : public KivSpriteShader {
public:
    const char* getShaderFrag() override;
    const char* getShaderName() override { return "hue"; }

protected:
    friend class KivSpriteShader;
    KivSpriteShaderHue() = default;
};
