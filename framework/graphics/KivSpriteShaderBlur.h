#pragma once

#include "framework/graphics/KivSpriteShader.h"

// A weighted blur: samples `blur radius / sample number` pixels apart up to
// the radius on each axis, each weighted by (radius - |x|)(radius - |y|).
class KivSpriteShaderBlur : public KivSpriteShader {
public:
    // The shared "blur" program; a sprite given it sets "resolution",
    // "blurRadius", "sampleNum" and "sampleStep" on its own program state.
    static engine::GLProgram* getShader();

    const char* getShaderFrag() override;
    const char* getShaderName() override { return "blur"; }

    // In pixels; kept only when above 0.
    void setBlurRadius(float radius);
    float getBlurRadius() const { return _blurRadius; }
    // Samples from the centre to the radius; kept only when above 1.
    void setBlurSampleNum(float num);
    float getBlurSampleNum() const { return _blurSampleNum; }

    void onDrawBindParameters(engine::GLProgramState* state) override;
    void onInitShaderEnded() override;

protected:
    friend class KivSpriteShader;
    KivSpriteShaderBlur() = default;

    float _blurRadius = 5.0f;
    float _blurSampleNum = 3.0f;
};
