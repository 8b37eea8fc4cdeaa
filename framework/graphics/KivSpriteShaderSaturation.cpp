/*
 * Supplies the fragment source from which KivSpriteShader builds the "saturation" program.
 */
#include "framework/graphics/KivSpriteShaderSaturation.h"

#include "framework/graphics/KivSpriteShaderSources.h"

const char* KivSpriteShaderSaturation::getShaderFrag() { return kivshader_sprite_saturation_frag; }
