/*
 * The shader texts pair up by their varyings: the vertex sources that write v_texCoord serve the
 * textured fragment sources, and the others serve positionColorFrag. A varying must keep the same
 * name and type in both halves, or the program does not link. No fragment source states a float
 * precision, so on GLES2 it has to come from the text put ahead.
 */
#include "engine/renderer/Shaders.h"

namespace engine {
namespace shaders {

const char* const positionTextureColorNoMvpVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const positionTextureColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const positionTextureColorFrag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";

// The test reads the texture's own alpha, before the vertex colour is applied, so fading a sprite
// does not change its mask. With u_alphaValue 0 only fully transparent texels are dropped.
const char* const positionTextureColorAlphaTestFrag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform float u_alphaValue;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    if (c.a <= u_alphaValue) discard;
    gl_FragColor = c * v_fragmentColor;
}
)";

// The tint is applied before the grey is taken. The weights add up to 1, so white stays white.
const char* const positionTextureColorGrayFrag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
    vec4 c = v_fragmentColor * texture2D(u_texture, v_texCoord);
    float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(g, g, g, c.a);
}
)";

const char* const positionColorNoMvpVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying vec4 v_fragmentColor;
void main() {
    gl_Position = u_PMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* const positionColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying vec4 v_fragmentColor;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* const positionColorFrag = R"(
varying vec4 v_fragmentColor;
void main() {
    gl_FragColor = v_fragmentColor;
}
)";

// One colour serves the whole draw, so no colour array is needed.
const char* const positionUColorVert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;
varying vec4 v_fragmentColor;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";


}  // namespace shaders
}  // namespace engine
