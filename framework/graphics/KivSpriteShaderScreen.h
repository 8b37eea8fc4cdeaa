#pragma once

#include "framework/graphics/KivSpriteShader.h"

// Screen blend of the picture with the mask: 1 - (1 - picture)(1 - mask).
class KivSpriteShaderScreen : public KivSpriteShader {
public:
    const char* getShaderFrag() override;
    const char* getShaderName() override { return "screen"; }

protected:
    friend class KivSpriteShader;
    KivSpriteShaderScreen() = default;
};
