/*
 * Feeds the mosaic program the texture size and the block side at each draw.
 */
#include "framework/graphics/KivSpriteShaderMosaic.h"

#include "engine/math/Vec2.h"
#include "engine/renderer/GLProgramState.h"
#include "framework/graphics/KivSpriteShaderSources.h"

engine::GLProgram* KivSpriteShaderMosaic::getShader() {
    return KivSpriteShader::addShader("mosaic", kivshader_sprite_mosaic_frag);
}

const char* KivSpriteShaderMosaic::getShaderFrag() { return kivshader_sprite_mosaic_frag; }

void KivSpriteShaderMosaic::setMosaic(float size) {
    // The shader takes mod() by this value, so 0 must not reach it.
    if (size > 0) _mosaic = size;
}

// Each init puts the default back, so call setMosaic afterwards.
void KivSpriteShaderMosaic::onInitShaderEnded() { _mosaic = 12.0f; }

void KivSpriteShaderMosaic::onDrawBindParameters(engine::GLProgramState* state) {
    // The size itself, not its reciprocal as in the blurs.
    state->setUniformVec2("resolution", texturePixelSize());
    state->setUniformFloat("mosaic", _mosaic);
}
