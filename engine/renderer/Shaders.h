#pragma once

namespace engine {

// Sources of the built-in programs. Every source is given to GLProgram, which
// puts the built-in declarations ahead of it (see GLProgram.h), so none of
// these declare u_PMatrix, u_MVMatrix, u_MVPMatrix or u_texture themselves.
namespace shaders {

// The standard sprite vertex program: position, colour and texture coordinates
// with the projection only (vertices arrive transformed on the CPU). Outputs
// v_fragmentColor and v_texCoord; any fragment program over those works with it.
extern const char* const positionTextureColorNoMvpVert;
extern const char* const positionTextureColorVert;  // with the model-view-projection matrix
extern const char* const positionTextureColorFrag;
// Discards fragments whose alpha is at or below u_alphaValue (stencil masks).
extern const char* const positionTextureColorAlphaTestFrag;
// Grey of the textured colour: 0.299 R + 0.587 G + 0.114 B, alpha kept.
extern const char* const positionTextureColorGrayFrag;

extern const char* const positionColorNoMvpVert;
extern const char* const positionColorVert;
extern const char* const positionColorFrag;

// Uniform colour u_color and point size u_pointSize (drawn by positionColorFrag).
extern const char* const positionUColorVert;

}  // namespace shaders
}  // namespace engine
