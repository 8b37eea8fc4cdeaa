/*
 * Supplies the fragment source from which KivSpriteShader builds the "hue" program.
 */
#include "framework/graphics/KivSpriteShaderHue.h"

#include "framework/graphics/KivSpriteShaderSources.h"

const char* KivSpriteShaderHue::getShaderFrag() { return kivshader_sprite_hue_frag; }
