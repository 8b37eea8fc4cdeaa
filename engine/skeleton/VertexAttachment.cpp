/*
 * Carries an attachment's vertices to skeleton space. Unweighted vertices go through the slot's
 * bone; weighted ones are summed over the bones that move them. A slot's deform list can replace
 * the positions, while bone indices and weights still come from the attachment.
 */
#include "engine/skeleton/VertexAttachment.h"

#include "engine/skeleton/Bone.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/Slot.h"

namespace engine {
namespace skeleton {

// The vertex count is passed separately because weighted data can hold several entries per vertex.
void VertexAttachment::setVertices(std::vector<int> bones, std::vector<float> vertices, int vertexCount) {
    _bones = std::move(bones);
    _vertices = std::move(vertices);
    _worldVerticesLength = vertexCount * 2;
}

void VertexAttachment::computeWorldVertices(const Slot& slot, float* worldVertices) const {
    const std::vector<float>& deform = slot.deform;
    // A deform list of another length is ignored, since its entries would not line up with these
    // vertices.
    const bool deformed = !deform.empty() && static_cast<int>(deform.size()) == getDeformLength();
    if (_bones.empty()) {
        const Bone& bone = slot.getBone();
        const std::vector<float>& local = deformed ? deform : _vertices;
        for (int i = 0; i + 1 < _worldVerticesLength && i + 1 < static_cast<int>(local.size()); i += 2) {
            const Vec2 p = bone.localToWorld(Vec2(local[i], local[i + 1]));
            worldVertices[i] = p.x;
            worldVertices[i + 1] = p.y;
        }
        return;
    }
    // The reader checked every count and index against the skeleton's bones.
    const std::vector<Bone*>& bones = slot.getBone().getSkeleton().getBones();
    // Three cursors: b over bone counts and indices, v over x, y, weight triples, f over deform
    // pairs, which carry no weight.
    size_t b = 0, v = 0, f = 0;
    for (int w = 0; w < _worldVerticesLength; w += 2) {
        float wx = 0, wy = 0;
        const int count = _bones[b++];
        for (int k = 0; k < count; ++k, v += 3, f += 2) {
            const Bone& bone = *bones[static_cast<size_t>(_bones[b++])];
            const float vx = deformed ? deform[f] : _vertices[v];
            const float vy = deformed ? deform[f + 1] : _vertices[v + 1];
            const float weight = _vertices[v + 2];
            // Two bones of weight 0.5 that place the vertex at x 10 and 20 give 15.
            wx += (bone.getA() * vx + bone.getB() * vy + bone.getWorldX()) * weight;
            wy += (bone.getC() * vx + bone.getD() * vy + bone.getWorldY()) * weight;
        }
        worldVertices[w] = wx;
        worldVertices[w + 1] = wy;
    }
}

}  // namespace skeleton
}  // namespace engine
