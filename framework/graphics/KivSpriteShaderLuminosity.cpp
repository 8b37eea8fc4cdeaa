/*
 * Supplies the fragment source from which KivSpriteShader builds the "luminosity" program.
 */
#include "framework/graphics/KivSpriteShaderLuminosity.h"

#include "framework/graphics/KivSpriteShaderSources.h"

const char* KivSpriteShaderLuminosity::getShaderFrag() { return kivshader_sprite_luminosity_frag; }
