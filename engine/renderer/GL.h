#pragma once
// OpenGL ES 2 with the extensions the engine uses (framebuffer depth/stencil, RGBA8).
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
