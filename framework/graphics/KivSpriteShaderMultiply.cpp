/*
 * Supplies the fragment source from which KivSpriteShader builds the "multiply" program.
 */
#include "framework/graphics/KivSpriteShaderMultiply.h"

#include "framework/graphics/KivSpriteShaderSources.h"

const char* KivSpriteShaderMultiply::getShaderFrag() { return kivshader_sprite_multiply_frag; }
