/*
 * Feeds the blur program its radius, sample count and spacing at each draw.
 */
#include "framework/graphics/KivSpriteShaderBlur.h"

#include "engine/math/Vec2.h"
#include "engine/renderer/GLProgramState.h"
#include "framework/graphics/KivSpriteShaderSources.h"

engine::GLProgram* KivSpriteShaderBlur::getShader() {
    return KivSpriteShader::addShader("blur", kivshader_sprite_blur_frag);
}

const char* KivSpriteShaderBlur::getShaderFrag() { return kivshader_sprite_blur_frag; }

void KivSpriteShaderBlur::setBlurRadius(float radius) {
    if (radius > 0) _blurRadius = radius;
}

void KivSpriteShaderBlur::setBlurSampleNum(float num) {
    // With 1 the only sample would be the centre, so nothing would blur.
    if (num > 1) _blurSampleNum = num;
}

// Runs at each init, so values set before it are lost.
void KivSpriteShaderBlur::onInitShaderEnded() {
    _blurRadius = 5.0f;
    _blurSampleNum = 3.0f;
}

void KivSpriteShaderBlur::onDrawBindParameters(engine::GLProgramState* state) {
    engine::Vec2 size = texturePixelSize();
    state->setUniformVec2("resolution", engine::Vec2(1.0f / size.x, 1.0f / size.y));
    state->setUniformFloat("blurRadius", _blurRadius);
    state->setUniformFloat("sampleNum", _blurSampleNum);
    // Radius 5 and number 3 give a step of 1.667, so samples fall at -3.33, -1.67, 0, 1.67 and
    // 3.33.
    state->setUniformFloat("sampleStep", _blurRadius / _blurSampleNum);
}
