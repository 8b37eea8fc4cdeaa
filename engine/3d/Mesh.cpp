/*
 * Holds a model part's own copies of its vertices and indices and measures their bounding box, at
 * creation and on each calculateAABB call.
 */
#include "engine/3d/Mesh.h"

#include "engine/renderer/Texture2D.h"

namespace engine {

Mesh* Mesh::create(const std::string& name, const std::vector<V3F_C4B_T2F>& vertices,
                   const std::vector<unsigned short>& indices) {
    auto* m = new Mesh();
    m->_name = name;
    m->_vertices = vertices;
    m->_indices = indices;
    m->calculateAABB();
    m->autorelease();
    return m;
}

Mesh::~Mesh() { safeRelease(_texture); }

void Mesh::setTexture(Texture2D* texture) { assignRetained(_texture, texture); }

void Mesh::calculateAABB() {
    // Without the reset the box could only grow.
    _aabb.reset();
    for (const V3F_C4B_T2F& v : _vertices) _aabb.merge(AABB(v.vertices, v.vertices));
}

}  // namespace engine
