#pragma once
#include <vector>

#include "engine/skeleton/Attachment.h"

namespace engine {
namespace skeleton {

class Slot;

// An attachment made of vertices: in the slot bone's space, or weighted over several bones.
class VertexAttachment : public Attachment {
public:
    // Per vertex: the number of bones that move it, then that many bone indices. Empty when
    // the vertices are unweighted.
    const std::vector<int>& getBones() const { return _bones; }
    // Unweighted: x, y per vertex. Weighted: x, y (in that bone's space), weight per influence.
    const std::vector<float>& getVertices() const { return _vertices; }
    void setVertices(std::vector<int> bones, std::vector<float> vertices, int vertexCount);
    bool isWeighted() const { return !_bones.empty(); }
    // Two floats per vertex.
    int getWorldVerticesLength() const { return _worldVerticesLength; }

    // Floats a deform key holds for this attachment: x, y per vertex, or per weight when weighted.
    int getDeformLength() const {
        return static_cast<int>(_bones.empty() ? _vertices.size() : _vertices.size() / 3 * 2);
    }
    // Whether deform keys made for `source` move this attachment (a linked mesh may take its
    // parent's).
    virtual bool appliesDeform(const VertexAttachment* source) const { return source == this; }

    // Writes the vertices carried to skeleton space: getWorldVerticesLength() floats. The slot's
    // deformed vertices take the place of the setup ones when it has them.
    void computeWorldVertices(const Slot& slot, float* worldVertices) const;

protected:
    VertexAttachment(std::string name, AttachmentType type) : Attachment(std::move(name), type) {}

private:
    std::vector<int> _bones;
    std::vector<float> _vertices;
    int _worldVerticesLength = 0;
};

}  // namespace skeleton
}  // namespace engine
