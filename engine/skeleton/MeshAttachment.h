#pragma once
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/skeleton/VertexAttachment.h"

namespace engine {
namespace skeleton {

struct AtlasRegion;

// A textured triangle mesh, unweighted or weighted; a linked mesh shares the geometry of a
// parent mesh and shows its own picture. The type tells which of the four it is.
class MeshAttachment : public VertexAttachment {
public:
    // A new mesh with one reference, owned by the caller.
    MeshAttachment(std::string name, std::string path);
    ~MeshAttachment() override;

    const std::string& getPath() const { return _path; }
    const Color4F& getColor() const { return _color; }
    void setColor(const Color4F& c) { _color = c; }
    // Size of the original picture (skeleton units), as the editor kept it.
    float getWidth() const { return _width; }
    void setWidth(float v) { _width = v; }
    float getHeight() const { return _height; }
    void setHeight(float v) { _height = v; }

    // Sets the geometry; the type becomes Mesh or WeightedMesh. `regionUVs` are in 0..1 over the
    // picture (v down), two per vertex; `triangles` index the vertices.
    void setGeometry(std::vector<int> bones, std::vector<float> vertices, std::vector<float> regionUVs,
                     std::vector<unsigned short> triangles, int hullLength, std::vector<int> edges);
    const std::vector<float>& getRegionUVs() const { return _regionUVs; }
    const std::vector<unsigned short>& getTriangles() const { return _triangles; }
    int getHullLength() const { return _hullLength; }
    const std::vector<int>& getEdges() const { return _edges; }

    // Takes the picture of an atlas region (which must outlive the mesh) and recomputes the UVs.
    void setRegion(const AtlasRegion* region);
    const AtlasRegion* getRegion() const { return _region; }
    Ref* getTexture() const;
    // Page texture coordinates, two per vertex.
    const std::vector<float>& getUVs() const { return _uvs; }
    void updateUVs();

    // Makes this a linked mesh: the parent's geometry (the parent is retained), this mesh's picture.
    void setParentMesh(MeshAttachment* parent);
    MeshAttachment* getParentMesh() const { return _parentMesh; }
    bool getInheritDeform() const { return _inheritDeform; }
    void setInheritDeform(bool v) { _inheritDeform = v; }
    // A linked mesh that inherits deform takes the keys of the mesh it is linked to.
    bool appliesDeform(const VertexAttachment* source) const override;

private:
    std::string _path;
    Color4F _color = Color4F(1, 1, 1, 1);
    float _width = 0, _height = 0;
    std::vector<float> _regionUVs;
    std::vector<float> _uvs;
    std::vector<unsigned short> _triangles;
    int _hullLength = 0;
    std::vector<int> _edges;
    const AtlasRegion* _region = nullptr;
    MeshAttachment* _parentMesh = nullptr;
    bool _inheritDeform = true;
};

}  // namespace skeleton
}  // namespace engine
