#pragma once

// Fragment sources of the picture effects. Each runs after the standard sprite
// vertex program (outputs v_fragmentColor and v_texCoord); the program builder
// declares the picture's sampler u_texture and the default precision ahead of it.
extern const char* const kivshader_sprite_hue_frag;
extern const char* const kivshader_sprite_saturation_frag;
extern const char* const kivshader_sprite_luminosity_frag;
extern const char* const kivshader_sprite_color_frag;
extern const char* const kivshader_sprite_screen_frag;
extern const char* const kivshader_sprite_multiply_frag;
extern const char* const kivshader_sprite_overlay_frag;
extern const char* const kivshader_sprite_color_hsl_frag;
extern const char* const kivshader_sprite_blur_frag;
extern const char* const kivshader_sprite_blurquick_frag;
extern const char* const kivshader_sprite_mosaic_frag;
extern const char* const kivshader_sprite_gray_frag;
