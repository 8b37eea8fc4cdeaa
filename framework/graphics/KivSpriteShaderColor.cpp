/*
 * Supplies the fragment source from which KivSpriteShader builds the "color" program.
 */
#include "framework/graphics/KivSpriteShaderColor.h"

#include "framework/graphics/KivSpriteShaderSources.h"

const char* KivSpriteShaderColor::getShaderFrag() { return kivshader_sprite_color_frag; }
