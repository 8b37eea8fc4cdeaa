/*
 * Supplies the fragment source from which KivSpriteShader builds the "overlay" program.
 */
#include "framework/graphics/KivSpriteShaderOverlay.h"

#include "framework/graphics/KivSpriteShaderSources.h"

const char* KivSpriteShaderOverlay::getShaderFrag() { return kivshader_sprite_overlay_frag; }
