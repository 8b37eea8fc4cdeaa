#pragma once
#include <vector>

#include "engine/skeleton/VertexAttachment.h"

namespace engine {
namespace skeleton {

// A path of cubic Bezier curves for path constraints; never drawn. Vertices come in threes
// (handle in, point, handle out); an open path ignores the first and the last handle.
class PathAttachment : public VertexAttachment {
public:
    // A new path with one reference, owned by the caller.
    explicit PathAttachment(std::string name) : VertexAttachment(std::move(name), AttachmentType::Path) {}

    bool isClosed() const { return _closed; }
    void setClosed(bool v) { _closed = v; }
    // Positions along the path measured by arc length rather than by curve parameter.
    bool isConstantSpeed() const { return _constantSpeed; }
    void setConstantSpeed(bool v) { _constantSpeed = v; }
    // Length of the path up to the end of each curve (skeleton units), as the editor saved it.
    const std::vector<float>& getLengths() const { return _lengths; }
    void setLengths(std::vector<float> lengths) { _lengths = std::move(lengths); }

private:
    bool _closed = false;
    bool _constantSpeed = true;
    std::vector<float> _lengths;
};

}  // namespace skeleton
}  // namespace engine
