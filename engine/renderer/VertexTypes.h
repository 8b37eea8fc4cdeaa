#pragma once
#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace engine {

// Texture coordinates, 0..1 across the texture, v down from the top row.
struct Tex2F {
    float u = 0.0f;
    float v = 0.0f;
    constexpr Tex2F() = default;
    constexpr Tex2F(float u_, float v_) : u(u_), v(v_) {}
};

// The vertex of every textured draw: position (3 floats), colour (4 bytes),
// texture coordinates (2 floats); 24 bytes, attributes 0, 1 and 2.
struct V3F_C4B_T2F {
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};
static_assert(sizeof(V3F_C4B_T2F) == 24, "vertex layout must stay 24 bytes");

// A sprite quad: four corners (top-left, bottom-left, top-right, bottom-right).
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
};

// Fixed attribute locations of every engine program.
enum VertexAttrib : unsigned int {
    VERTEX_ATTRIB_POSITION = 0,
    VERTEX_ATTRIB_COLOR = 1,
    VERTEX_ATTRIB_TEX_COORD = 2,
};

// Masks for GLStateCache::enableVertexAttribs.
enum VertexAttribFlag : uint32_t {
    VERTEX_ATTRIB_FLAG_NONE = 0,
    VERTEX_ATTRIB_FLAG_POSITION = 1u << VERTEX_ATTRIB_POSITION,
    VERTEX_ATTRIB_FLAG_COLOR = 1u << VERTEX_ATTRIB_COLOR,
    VERTEX_ATTRIB_FLAG_TEX_COORD = 1u << VERTEX_ATTRIB_TEX_COORD,
    VERTEX_ATTRIB_FLAG_POS_COLOR_TEX = VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR | VERTEX_ATTRIB_FLAG_TEX_COORD,
};

}  // namespace engine
