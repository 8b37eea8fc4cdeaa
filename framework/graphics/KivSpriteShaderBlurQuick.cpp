/*
 * Feeds the fixed-radius blur program the one value it needs, the texture's pixel step.
 */
#include "framework/graphics/KivSpriteShaderBlurQuick.h"

#include "engine/math/Vec2.h"
#include "engine/renderer/GLProgramState.h"
#include "framework/graphics/KivSpriteShaderSources.h"

engine::GLProgram* KivSpriteShaderBlurQuick::getShader() {
    return KivSpriteShader::addShader("blurQuick", kivshader_sprite_blurquick_frag);
}

const char* KivSpriteShaderBlurQuick::getShaderFrag() { return kivshader_sprite_blurquick_frag; }

void KivSpriteShaderBlurQuick::onDrawBindParameters(engine::GLProgramState* state) {
    engine::Vec2 size = texturePixelSize();
    // A 100 x 50 texture gives (0.01, 0.02), one pixel in texture coordinates.
    state->setUniformVec2("resolution", engine::Vec2(1.0f / size.x, 1.0f / size.y));
}
