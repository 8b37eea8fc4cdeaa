/*
 * Holds the GLSL text of the picture effects, pieced together at compile time from adjacent string
 * literals and macros. The uniform names are a contract with the C++ side: u_mask is looked up in
 * KivSpriteShader::initWithTexture and the others are set by name in the onDrawBindParameters
 * methods, so a rename must be made in both places. The header has to be included here because its
 * extern declarations give these const pointers external linkage; without them each would be
 * private to this file.
 */
#include "framework/graphics/KivSpriteShaderSources.h"

// Shared declarations and the HSL conversions (hue, saturation and lightness,
// each 0 to 1).
#define KIV_SHADER_HEAD          \
    "varying vec4 v_fragmentColor;\n" \
    "varying vec2 v_texCoord;\n"

// A grey colour returns early because the hue terms divide by d, which is 0 there; its hue is
// reported as 0, the same as red. For (1, 0.5, 0), mx is 1 and mn 0, so l is 0.5, s is 1, dg is
// 0.583 and db 0.667, giving a hue of 0.083. On the way back f2 is 1 and f1 is 0; the channels
// read the hue at 0.417, 0.083 and -0.25, which wraps to 0.75, and yield 1, 0.5 and 0 again.
#define KIV_SHADER_HSL                                                            \
    "vec3 kiv_rgbToHsl(vec3 c) {\n"                                               \
    "    float mx = max(max(c.r, c.g), c.b);\n"                                   \
    "    float mn = min(min(c.r, c.g), c.b);\n"                                   \
    "    float l = (mx + mn) * 0.5;\n"                                            \
    "    float d = mx - mn;\n"                                                    \
    "    if (d == 0.0) return vec3(0.0, 0.0, l);\n"                               \
    "    float s = l < 0.5 ? d / (mx + mn) : d / (2.0 - mx - mn);\n"              \
    "    float dr = ((mx - c.r) / 6.0 + d / 2.0) / d;\n"                          \
    "    float dg = ((mx - c.g) / 6.0 + d / 2.0) / d;\n"                          \
    "    float db = ((mx - c.b) / 6.0 + d / 2.0) / d;\n"                          \
    "    float h;\n"                                                              \
    "    if (c.r == mx) h = db - dg;\n"                                           \
    "    else if (c.g == mx) h = 1.0 / 3.0 + dr - db;\n"                          \
    "    else h = 2.0 / 3.0 + dg - dr;\n"                                         \
    "    if (h < 0.0) h += 1.0;\n"                                                \
    "    else if (h > 1.0) h -= 1.0;\n"                                           \
    "    return vec3(h, s, l);\n"                                                 \
    "}\n"                                                                         \
    "float kiv_hueToChannel(float f1, float f2, float h) {\n"                     \
    "    if (h < 0.0) h += 1.0;\n"                                                \
    "    else if (h > 1.0) h -= 1.0;\n"                                           \
    "    if (6.0 * h < 1.0) return f1 + (f2 - f1) * 6.0 * h;\n"                   \
    "    if (2.0 * h < 1.0) return f2;\n"                                         \
    "    if (3.0 * h < 2.0) return f1 + (f2 - f1) * (2.0 / 3.0 - h) * 6.0;\n"     \
    "    return f1;\n"                                                            \
    "}\n"                                                                         \
    "vec3 kiv_hslToRgb(vec3 hsl) {\n"                                             \
    "    if (hsl.y <= 0.0) return vec3(hsl.z);\n"                                 \
    "    float f2 = hsl.z < 0.5 ? hsl.z * (1.0 + hsl.y) : (hsl.z + hsl.y) - hsl.y * hsl.z;\n" \
    "    float f1 = 2.0 * hsl.z - f2;\n"                                          \
    "    return vec3(kiv_hueToChannel(f1, f2, hsl.x + 1.0 / 3.0),\n"              \
    "                kiv_hueToChannel(f1, f2, hsl.x),\n"                          \
    "                kiv_hueToChannel(f1, f2, hsl.x - 1.0 / 3.0));\n"             \
    "}\n"

// One of the four HSL blend modes: `mix` builds the HSL triple from t (picture)
// and m (mask).
#define KIV_SHADER_HSL_MODE(mix)                                                   \
    KIV_SHADER_HEAD                                                                \
    "uniform sampler2D u_mask;\n" KIV_SHADER_HSL                                   \
    "void main() {\n"                                                              \
    "    vec4 tex = texture2D(u_texture, v_texCoord);\n"                           \
    "    vec4 mask = texture2D(u_mask, v_texCoord);\n"                             \
    "    if (mask.a == 0.0 || tex.a == 0.0) {\n"                                   \
    "        gl_FragColor = v_fragmentColor * tex;\n"                              \
    "        return;\n"                                                            \
    "    }\n"                                                                      \
    "    vec3 t = kiv_rgbToHsl(tex.rgb);\n"                                        \
    "    vec3 m = kiv_rgbToHsl(mask.rgb);\n"                                       \
    "    gl_FragColor = vec4(kiv_hslToRgb(" mix "), tex.a) * v_fragmentColor;\n"   \
    "}\n"

// The argument must be a string literal, as it is pasted between two others. A picture of HSL (0,
// 0.5, 0.4) under a mask of (0.6, 0.9, 0.7) becomes (0.6, 0.5, 0.4). A grey picture keeps its
// look, since its saturation stays 0.
const char* const kivshader_sprite_hue_frag = KIV_SHADER_HSL_MODE("vec3(m.x, t.y, t.z)");
// The same pair gives (0, 0.9, 0.4). A grey mask turns the picture grey, while a grey picture
// under a coloured mask turns reddish, because its hue counts as 0.
const char* const kivshader_sprite_saturation_frag = KIV_SHADER_HSL_MODE("vec3(t.x, m.y, t.z)");
// The same pair gives (0, 0.5, 0.7). A black mask makes the picture black and a white one makes it
// white, whatever the hue.
const char* const kivshader_sprite_luminosity_frag = KIV_SHADER_HSL_MODE("vec3(t.x, t.y, m.z)");
// The same pair gives (0.6, 0.9, 0.4). A grey mask has saturation 0 and so leaves only the
// picture's lightness.
const char* const kivshader_sprite_color_frag = KIV_SHADER_HSL_MODE("vec3(m.x, m.y, t.z)");

// Picture 0.5 and mask 0.4 give 1 - 0.5 * 0.6 = 0.7. A black mask changes nothing and a white one
// gives white. Alpha comes from the picture; the mask's is not read.
const char* const kivshader_sprite_screen_frag =
    KIV_SHADER_HEAD
    "uniform sampler2D u_mask;\n"
    "void main() {\n"
    "    vec4 tex = texture2D(u_texture, v_texCoord);\n"
    "    vec4 mask = texture2D(u_mask, v_texCoord);\n"
    "    gl_FragColor = vec4(vec3(1.0) - (vec3(1.0) - tex.rgb) * (vec3(1.0) - mask.rgb), tex.a) * v_fragmentColor;\n"
    "}\n";

// The product covers all four channels, so a mask alpha of 0.5 halves the picture's alpha and a
// fully transparent mask hides the picture.
const char* const kivshader_sprite_multiply_frag =
    KIV_SHADER_HEAD
    "uniform sampler2D u_mask;\n"
    "void main() {\n"
    "    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord) * texture2D(u_mask, v_texCoord);\n"
    "}\n";

// The picture, not the mask, picks the branch: with a mask of 0.6, picture 0.25 gives 0.3 and
// picture 0.75 gives 0.8. Both formulas equal s at b = 0.5, so there is no jump between them, and
// a mask of 0.5 leaves the picture unchanged.
const char* const kivshader_sprite_overlay_frag =
    KIV_SHADER_HEAD
    "uniform sampler2D u_mask;\n"
    "float kiv_overlay(float b, float s) {\n"
    "    return b < 0.5 ? 2.0 * b * s : 1.0 - 2.0 * (1.0 - b) * (1.0 - s);\n"
    "}\n"
    "void main() {\n"
    "    vec4 tex = texture2D(u_texture, v_texCoord);\n"
    "    vec4 mask = texture2D(u_mask, v_texCoord);\n"
    "    vec3 c = vec3(kiv_overlay(tex.r, mask.r), kiv_overlay(tex.g, mask.g), kiv_overlay(tex.b, mask.b));\n"
    "    gl_FragColor = vec4(c, tex.a) * v_fragmentColor;\n"
    "}\n";

// The lightnesses multiply, so picture 0.6 with a colour of lightness 0.5 gives 0.3, and an
// l_scale of 2 brings back 0.6. The default black mask colour has lightness 0 and so draws the
// picture black until another colour is set. A grey mask colour has saturation 0 and gives a grey
// picture whatever s_scale is.
const char* const kivshader_sprite_color_hsl_frag =
    KIV_SHADER_HEAD
    "uniform float s_scale;\n"
    "uniform float l_scale;\n"
    "uniform vec3 c_mask;\n" KIV_SHADER_HSL
    "void main() {\n"
    "    vec4 tex = texture2D(u_texture, v_texCoord);\n"
    "    vec3 t = kiv_rgbToHsl(tex.rgb);\n"
    "    vec3 m = kiv_rgbToHsl(c_mask);\n"
    "    vec3 hsl = vec3(m.x, m.y * t.y * s_scale, t.z * m.z * l_scale);\n"
    "    gl_FragColor = vec4(kiv_hslToRgb(hsl), tex.a) * v_fragmentColor;\n"
    "}\n";

// Weighted box of samples, step = radius / sample number apart on each axis;
// GLSL ES loops need constant bounds, so at most 63 samples an axis.
const char* const kivshader_sprite_blur_frag =
    KIV_SHADER_HEAD
    "uniform vec2 resolution;\n"
    "uniform float blurRadius;\n"
    "uniform float sampleNum;\n"
    "uniform float sampleStep;\n"
    "void main() {\n"
    "    float r = blurRadius;\n"
    "    vec4 sum = vec4(0.0);\n"
    "    float total = 0.0;\n"
    "    for (int i = 1; i < 64; ++i) {\n"
    "        float x = -r + float(i) * sampleStep;\n"
    "        if (x >= r) break;\n"
    "        for (int j = 1; j < 64; ++j) {\n"
    "            float y = -r + float(j) * sampleStep;\n"
    "            if (y >= r) break;\n"
    "            float w = (r - abs(x)) * (r - abs(y));\n"
    "            sum += texture2D(u_texture, v_texCoord + vec2(x * resolution.x, y * resolution.y)) * w;\n"
    "            total += w;\n"
    "        }\n"
    "    }\n"
    "    gl_FragColor = (total > 0.0 ? sum / total : texture2D(u_texture, v_texCoord)) * v_fragmentColor;\n"
    "}\n";

// The blur above for radius 5 and sample number 3, written out.
const char* const kivshader_sprite_blurquick_frag =
    KIV_SHADER_HEAD
    "uniform vec2 resolution;\n"
    "void main() {\n"
    "    float o[5];\n"
    "    o[0] = -3.333333; o[1] = -1.666667; o[2] = 0.0; o[3] = 1.666667; o[4] = 3.333333;\n"
    "    float w[5];\n"
    "    w[0] = 1.666667; w[1] = 3.333333; w[2] = 5.0; w[3] = 3.333333; w[4] = 1.666667;\n"
    "    vec4 sum = vec4(0.0);\n"
    "    for (int i = 0; i < 5; ++i) {\n"
    "        for (int j = 0; j < 5; ++j) {\n"
    "            sum += texture2D(u_texture, v_texCoord + vec2(o[i] * resolution.x, o[j] * resolution.y)) * (w[i] * w[j]);\n"
    "        }\n"
    "    }\n"
    "    gl_FragColor = sum / 225.0 * v_fragmentColor;\n"
    "}\n";

// Blocks of mosaic x mosaic screen pixels, each the mean of the picture's
// pixels from the block's corner back by the block size. Texture rows run
// down the screen, so the y offset is added. At most 64 x 64 samples.
const char* const kivshader_sprite_mosaic_frag =
    KIV_SHADER_HEAD
    "uniform vec2 resolution;\n"
    "uniform float mosaic;\n"
    "void main() {\n"
    "    float ox = mod(floor(gl_FragCoord.x), mosaic);\n"
    "    float oy = mod(floor(gl_FragCoord.y), mosaic);\n"
    "    vec4 sum = vec4(0.0);\n"
    "    float count = 0.0;\n"
    "    for (int i = 0; i < 64; ++i) {\n"
    "        if (float(i) >= mosaic) break;\n"
    "        for (int j = 0; j < 64; ++j) {\n"
    "            if (float(j) >= mosaic) break;\n"
    "            vec2 offset = vec2(-(ox + float(i)) / resolution.x, (oy + float(j)) / resolution.y);\n"
    "            sum += texture2D(u_texture, v_texCoord + offset);\n"
    "            count += 1.0;\n"
    "        }\n"
    "    }\n"
    "    gl_FragColor = count > 0.0 ? sum / count : texture2D(u_texture, v_texCoord);\n"
    "}\n";

// The weights add up to 1, so white stays white and greys keep their level. The tint is applied
// before the weighting and so changes only the brightness: a white texel tinted pure red comes out
// as grey 0.299.
const char* const kivshader_sprite_gray_frag =
    KIV_SHADER_HEAD
    "void main() {\n"
    "    vec4 c = v_fragmentColor * texture2D(u_texture, v_texCoord);\n"
    "    float g = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;\n"
    "    gl_FragColor = vec4(g, g, g, c.a);\n"
    "}\n";
