#pragma once

#include "framework/graphics/KivSpriteShader.h"

// Overlay blend of the mask onto the picture.
class KivSpriteShaderOverlay : public KivSpriteShader {
public:
    const char* getShaderFrag() override;
    const char* getShaderName() override { return "overlay"; }

protected:
    friend class KivSpriteShader;
    KivSpriteShaderOverlay() = default;
};
