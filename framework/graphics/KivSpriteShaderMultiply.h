#pragma once

#include "framework/graphics/KivSpriteShader.h"

// The picture times the mask, alpha included.
class KivSpriteShaderMultiply : public KivSpriteShader {
public:
    const char* getShaderFrag() override;
    const char* getShaderName() override { return "multiply"; }

protected:
    friend class KivSpriteShader;
    KivSpriteShaderMultiply() = default;
};
