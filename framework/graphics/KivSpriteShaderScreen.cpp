/*
 * Supplies the fragment source from which KivSpriteShader builds the "screen" program.
 */
#include "framework/graphics/KivSpriteShaderScreen.h"

#include "framework/graphics/KivSpriteShaderSources.h"

const char* KivSpriteShaderScreen::getShaderFrag() { return kivshader_sprite_screen_frag; }
