#pragma once
#include "engine/skeleton/VertexAttachment.h"

namespace engine {
namespace skeleton {

// A polygon for hit tests; never drawn.
class BoundingBoxAttachment : public VertexAttachment {
public:
    // A new bounding box with one reference, owned by the caller.
    explicit BoundingBoxAttachment(std::string name) : VertexAttachment(std::move(name), AttachmentType::BoundingBox) {}
};

}  // namespace skeleton
}  // namespace engine
