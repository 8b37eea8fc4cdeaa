#pragma once
#include <cstdint>

#include "engine/math/BlendFunc.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class GLProgramState;
class Texture2D;

// Indexed triangles of one texture, program state and blend function, given in
// the node's space: the renderer transforms them by the model-view matrix on
// the CPU when the command is added, and merges consecutive commands of the
// same texture, program and blend function into one draw call.
class TrianglesCommand : public RenderCommand {
public:
    struct Triangles {
        const V3F_C4B_T2F* verts = nullptr;
        const unsigned short* indices = nullptr;
        int vertCount = 0;
        int indexCount = 0;
    };

    // Vertices already in world space: no transform at add time.
    static constexpr uint32_t FLAG_SKIP_TRANSFORM = 1u << 0;

    TrianglesCommand() : RenderCommand(Type::TRIANGLES) {}

    // `texture` may be null (plain colour programs). The data must stay valid
    // until the command is added.
    void init(float globalZOrder, Texture2D* texture, GLProgramState* programState, const BlendFunc& blend,
              const Triangles& triangles, const Mat4& modelView, uint32_t flags = 0);
    void init(float globalZOrder, unsigned int textureName, GLProgramState* programState, const BlendFunc& blend,
              const Triangles& triangles, const Mat4& modelView, uint32_t flags = 0);

    unsigned int getTextureName() const { return _textureName; }
    // The texture samples alike at every scale (one level, the same filter magnified and
    // minified): it may share a draw call with other textures (see Renderer). Known only
    // for commands made with a texture.
    bool isTextureScaleIndependent() const { return _scaleIndependent; }
    GLProgramState* getGLProgramState() const { return _programState; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    const Triangles& getTriangles() const { return _triangles; }
    const Mat4& getModelView() const { return _modelView; }
    uint32_t getFlags() const { return _flags; }

    // Indices of `count` quads (0,1,2, 3,2,1 per quad) for V3F_C4B_T2F_Quad arrays.
    static const unsigned short* quadIndices(int count);

private:
    unsigned int _textureName = 0;
    bool _scaleIndependent = false;
    GLProgramState* _programState = nullptr;
    BlendFunc _blend;
    Triangles _triangles;
    Mat4 _modelView;
    uint32_t _flags = 0;
};

}  // namespace engine
