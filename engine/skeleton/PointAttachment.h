#pragma once
#include "engine/math/Vec2.h"
#include "engine/skeleton/Attachment.h"

namespace engine {
namespace skeleton {

class Bone;

// A point with a direction in its bone's space (where a game spawns things); never drawn.
class PointAttachment : public Attachment {
public:
    // A new point with one reference, owned by the caller.
    explicit PointAttachment(std::string name) : Attachment(std::move(name), AttachmentType::Point) {}

    // Skeleton units and degrees counter-clockwise, in the bone's space.
    float x = 0, y = 0, rotation = 0;

    Vec2 computeWorldPosition(const Bone& bone) const;
    // Degrees counter-clockwise in skeleton space.
    float computeWorldRotation(const Bone& bone) const;
};

}  // namespace skeleton
}  // namespace engine
