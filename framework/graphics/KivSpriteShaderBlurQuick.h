#pragma once

#include "framework/graphics/KivSpriteShader.h"

// The blur of radius 5 pixels and sample number 3, written out: 25 samples.
class KivSpriteShaderBlurQuick : public KivSpriteShader {
public:
    // The shared "blurQuick" program; a sprite given it sets "resolution" to
    // (1 / texture width, 1 / texture height) in pixels on its program state.
    static engine::GLProgram* getShader();

    const char* getShaderFrag() override;
    const char* getShaderName() override { return "blurQuick"; }

    void onDrawBindParameters(engine::GLProgramState* state) override;

protected:
    friend class KivSpriteShader;
    KivSpriteShaderBlurQuick() = default;
};
