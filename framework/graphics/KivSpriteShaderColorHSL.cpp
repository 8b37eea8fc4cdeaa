/*
 * Supplies the HSL recolouring source and pushes both scales and the mask colour at each draw.
 */
#include "framework/graphics/KivSpriteShaderColorHSL.h"

#include "engine/math/Vec3.h"
#include "engine/renderer/GLProgramState.h"
#include "framework/graphics/KivSpriteShaderSources.h"

const char* KivSpriteShaderColorHSL::getShaderFrag() { return kivshader_sprite_color_hsl_frag; }

void KivSpriteShaderColorHSL::onDrawBindParameters(engine::GLProgramState* state) {
    state->setUniformFloat("s_scale", _saturationScale);
    state->setUniformFloat("l_scale", _luminosityScale);
    // Bytes become the 0 to 1 range of GLSL colours: 51 gives 0.2.
    state->setUniformVec3("c_mask", engine::Vec3(_maskColor.r / 255.0f, _maskColor.g / 255.0f, _maskColor.b / 255.0f));
}
