/*
 * Stores what one textured triangle draw needs and serves a shared index list for quads. The two
 * init() overloads end in the same assignments; the texture one then adds what only a texture can
 * tell. The triangles are kept as pointers, not copied.
 */
#include "engine/renderer/TrianglesCommand.h"

#include <vector>

#include "engine/renderer/GL.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

void TrianglesCommand::init(float globalZOrder, Texture2D* texture, GLProgramState* programState,
                            const BlendFunc& blend, const Triangles& triangles, const Mat4& modelView,
                            uint32_t flags) {
    // This call resets _scaleIndependent to false, so the filter check has to come after it.
    init(globalZOrder, texture ? texture->getName() : 0u, programState, blend, triangles, modelView, flags);
    if (texture && _textureName) {
        const Texture2D::TexParams p = texture->getTexParameters();
        _scaleIndependent = p.minFilter == p.magFilter && (p.minFilter == GL_LINEAR || p.minFilter == GL_NEAREST);
    }
}

void TrianglesCommand::init(float globalZOrder, unsigned int textureName, GLProgramState* programState,
                            const BlendFunc& blend, const Triangles& triangles, const Mat4& modelView,
                            uint32_t flags) {
    _globalOrder = globalZOrder;
    _textureName = textureName;
    _scaleIndependent = false;
    _programState = programState;
    _blend = blend;
    _triangles = triangles;
    _modelView = modelView;
    _flags = flags;
}

const unsigned short* TrianglesCommand::quadIndices(int count) {
    // Main thread only, like all drawing; grows and never shrinks.
    static std::vector<unsigned short> indices;
    size_t need = static_cast<size_t>(count > 0 ? count : 0) * 6;
    if (indices.size() < need) {
        size_t have = indices.size() / 6;
        // Growing may move the buffer, so a pointer from an earlier, smaller call must not be
        // kept. Only the quads added are filled in below.
        indices.resize(need);
        for (size_t q = have; q < need / 6; ++q) {
            // Quad 2 has base 8 and gets 8, 9, 10, 11, 10, 9. Indices are 16 bits wide, which
            // gives 16384 quads (0 to 16383) a base of their own.
            auto base = static_cast<unsigned short>(q * 4);
            unsigned short* i = &indices[q * 6];
            i[0] = base;
            i[1] = static_cast<unsigned short>(base + 1);
            i[2] = static_cast<unsigned short>(base + 2);
            i[3] = static_cast<unsigned short>(base + 3);
            i[4] = static_cast<unsigned short>(base + 2);
            i[5] = static_cast<unsigned short>(base + 1);
        }
    }
    return indices.data();
}

}  // namespace engine
