#pragma once
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/3d/AABB.h"
#include "engine/3d/Mesh.h"
#include "engine/base/Vector.h"
#include "engine/math/BlendFunc.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class Texture2D;

// A 3D model (Wavefront OBJ) as a node: one Mesh per part. The model's origin
// sits on the node's position (anchor (0, 0)); x and y rotations turn it about
// its origin before the node's own transform. It draws like every textured
// node, as CPU-transformed triangles through the standard program, sorted
// back to front (there is no depth buffer pass), tinted by the node's colour
// and opacity.
class Sprite3D : public Node {
public:
    static Sprite3D* create();
    // Null (with a log line) when the model cannot be read.
    static Sprite3D* create(const std::string& modelPath);
    static Sprite3D* create(const std::string& modelPath, const std::string& texturePath);
    bool init() override;
    virtual bool initWithFile(const std::string& modelPath);

    const std::string& getModelPath() const { return _modelPath; }
    // Every mesh gets the picture (a missing file changes nothing).
    void setTexture(const std::string& texturePath);
    void setTexture(Texture2D* texture);

    size_t getMeshCount() const { return _meshes.size(); }
    Mesh* getMeshByIndex(size_t index) const;
    Mesh* getMeshByName(const std::string& name) const;
    const Vector<Mesh*>& getMeshes() const { return _meshes; }

    // The box of the visible meshes in the model's space (each mesh measured again).
    const AABB& getAABB() const;
    // The model's box in the parent's space, flattened to x and y.
    Rect getBoundingBox() const override;

    // Degrees about the model's x and y axes (the node's rotation turns it about z).
    void setRotation3D(const Vec3& degrees);
    Vec3 getRotation3D() const { return Vec3(_rotation3D.x, _rotation3D.y, _rotationX); }
    const Mat4& getNodeToParentTransform() const override;

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    Sprite3D();
    ~Sprite3D() override = default;

    std::string _modelPath;
    Vector<Mesh*> _meshes;
    mutable AABB _aabb;
    Vec3 _rotation3D;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

    struct Batch {
        Texture2D* texture;
        std::vector<V3F_C4B_T2F> vertices;  // world space, this frame
        std::vector<unsigned short> indices;
    };
    std::vector<Batch> _batches;
    std::vector<TrianglesCommand> _commands;
};

}  // namespace engine
