#pragma once

#include "framework/graphics/KivSpriteShader.h"

// The mask's saturation with the picture's hue and lightness. Where the
// mask or the picture is transparent the picture is drawn as it is.
class KivSpriteShaderSaturation : public KivSpriteShader {
public:
    const char* getShaderFrag() override;
    const char* getShaderName() override { return "saturation"; }

protected:
    friend class KivSpriteShader;
    KivSpriteShaderSaturation() = default;
};
