/*
 * Builds the grey program in the shader sprites' cache and switches grey mode on from onInit.
 */
#include "framework/graphics/KivSpriteShaderGray.h"

#include "framework/graphics/KivSpriteShader.h"
#include "framework/graphics/KivSpriteShaderSources.h"

engine::GLProgram* KivSpriteShaderGray::getShader() {
    return KivSpriteShader::addShader("gray", kivshader_sprite_gray_frag);
}

void KivSpriteShaderGray::onInit() { setGrayEnabled(true, true); }
