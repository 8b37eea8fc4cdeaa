/*
 * Holds a mesh's geometry and derives its page texture coordinates from an atlas region. Setting
 * the geometry, the region or a parent mesh ends in `updateUVs`, which fits the picture's 0..1
 * coordinates into the region's rectangle.
 */
#include "engine/skeleton/MeshAttachment.h"

#include "engine/skeleton/Atlas.h"

namespace engine {
namespace skeleton {

MeshAttachment::MeshAttachment(std::string name, std::string path)
    : VertexAttachment(std::move(name), AttachmentType::Mesh), _path(std::move(path)) {}

MeshAttachment::~MeshAttachment() { safeRelease(_parentMesh); }

void MeshAttachment::setGeometry(std::vector<int> bones, std::vector<float> vertices, std::vector<float> regionUVs,
                                 std::vector<unsigned short> triangles, int hullLength, std::vector<int> edges) {
    // Count and kind are read before the vectors are moved away below. Eight UV floats mean four
    // vertices.
    const int vertexCount = static_cast<int>(regionUVs.size() / 2);
    const bool weighted = !bones.empty();
    setVertices(std::move(bones), std::move(vertices), vertexCount);
    _regionUVs = std::move(regionUVs);
    _triangles = std::move(triangles);
    _hullLength = hullLength;
    _edges = std::move(edges);
    setType(weighted ? AttachmentType::WeightedMesh : AttachmentType::Mesh);
    updateUVs();
}

void MeshAttachment::setRegion(const AtlasRegion* region) {
    _region = region;
    updateUVs();
}

Ref* MeshAttachment::getTexture() const { return _region && _region->page ? _region->page->texture : nullptr; }

void MeshAttachment::updateUVs() {
    _uvs.resize(_regionUVs.size());
    // Without a region the rectangle is the whole 0..1 square, so the UVs come out equal to the
    // region UVs.
    float u = 0, v = 0, u2 = 1, v2 = 1;
    bool rotate = false;
    if (_region) {
        u = _region->u; v = _region->v; u2 = _region->u2; v2 = _region->v2;
        rotate = _region->rotate;
    }
    const float w = u2 - u, h = v2 - v;
    for (size_t i = 0; i + 1 < _regionUVs.size(); i += 2) {
        const float ru = _regionUVs[i], rv = _regionUVs[i + 1];
        // With u 0.5, w 0.2 and v 0, the picture's corner (0, 0) of a rotated region lands at
        // (0.7, 0).
        if (rotate) {
            // Turned clockwise in the page: the picture's x runs down the page, its y right to left.
            _uvs[i] = u + (1 - rv) * w;
            _uvs[i + 1] = v + ru * h;
        } else {
            _uvs[i] = u + ru * w;
            _uvs[i + 1] = v + rv * h;
        }
    }
}

bool MeshAttachment::appliesDeform(const VertexAttachment* source) const {
    if (source == this) return true;
    // Climbs the chain of parents until a link does not inherit. If A is linked to B and B to C,
    // keys for C reach A only when both A and B inherit.
    return _inheritDeform && _parentMesh && _parentMesh->appliesDeform(source);
}

void MeshAttachment::setParentMesh(MeshAttachment* parent) {
    assignRetained(_parentMesh, parent);
    if (!parent) return;
    const bool weighted = parent->isWeighted();
    setVertices(parent->getBones(), parent->getVertices(), parent->getWorldVerticesLength() / 2);
    _regionUVs = parent->_regionUVs;
    _triangles = parent->_triangles;
    _hullLength = parent->_hullLength;
    _edges = parent->_edges;
    // A linked mesh that has a size of its own keeps it.
    if (_width == 0 && _height == 0) {
        _width = parent->_width;
        _height = parent->_height;
    }
    setType(weighted ? AttachmentType::WeightedLinkedMesh : AttachmentType::LinkedMesh);
    updateUVs();
}

}  // namespace skeleton
}  // namespace engine
