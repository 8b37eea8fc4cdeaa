#pragma once

#include "framework/graphics/KivSpriteShader.h"

// The mask's lightness with the picture's hue and saturation. Where the
// mask or the picture is transparent the picture is drawn as it is.
class KivSpriteShaderLuminosity : public KivSpriteShader {
public:
    const char* getShaderFrag() override;
    const char* getShaderName() override { return "luminosity"; }

protected:
    friend class KivSpriteShader;
    KivSpriteShaderLuminosity() = default;
};
