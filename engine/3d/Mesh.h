#pragma once
#include <string>
#include <vector>

#include "engine/3d/AABB.h"
#include "engine/base/Ref.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class Texture2D;

// One part of a 3D model: triangles in the model's space, a picture and a
// visibility switch. Owned by its Sprite3D.
class Mesh : public Ref {
public:
    // Autoreleased.
    static Mesh* create(const std::string& name, const std::vector<V3F_C4B_T2F>& vertices,
                        const std::vector<unsigned short>& indices);

    const std::string& getName() const { return _name; }
    const std::vector<V3F_C4B_T2F>& getVertices() const { return _vertices; }
    const std::vector<unsigned short>& getIndices() const { return _indices; }

    void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }

    // Measures the box of the vertices again.
    void calculateAABB();
    const AABB& getAABB() const { return _aabb; }

protected:
    Mesh() = default;
    ~Mesh() override;

    std::string _name;
    std::vector<V3F_C4B_T2F> _vertices;
    std::vector<unsigned short> _indices;
    bool _visible = true;
    Texture2D* _texture = nullptr;  // retained
    AABB _aabb;
};

}  // namespace engine
