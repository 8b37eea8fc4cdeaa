#pragma once

#include "framework/graphics/KivSpriteShader.h"

// Mosaic: square blocks of screen pixels, each of one colour (the mean of a
// block-sized square of the picture). Drawn at scale 1, one texture pixel a
// screen pixel. The sprite's colour and opacity are not applied.
class KivSpriteShaderMosaic : public KivSpriteShader {
public:
    // The shared "mosaic" program; a sprite given it sets "resolution" to the
    // texture's size in pixels and "mosaic" to the block size.
    static engine::GLProgram* getShader();

    const char* getShaderFrag() override;
    const char* getShaderName() override { return "mosaic"; }

    // Block side in screen pixels; kept only when above 0.
    void setMosaic(float size);
    float getMosaic() const { return _mosaic; }

    void onDrawBindParameters(engine::GLProgramState* state) override;
    void onInitShaderEnded() override;

protected:
    friend class KivSpriteShader;
    KivSpriteShaderMosaic() = default;

    float _mosaic = 12.0f;
};
