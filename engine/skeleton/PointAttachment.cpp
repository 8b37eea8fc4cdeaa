/*
 * Carries a point and its direction from a bone's space to skeleton space.
 */
#include "engine/skeleton/PointAttachment.h"

#include <cmath>

#include "engine/skeleton/Bone.h"
#include "engine/skeleton/SkeletonMath.h"

namespace engine {
namespace skeleton {

Vec2 PointAttachment::computeWorldPosition(const Bone& bone) const { return bone.localToWorld(Vec2(x, y)); }

float PointAttachment::computeWorldRotation(const Bone& bone) const {
    float c, s;
    cosSinDegrees(rotation, c, s);
    // The direction goes through the bone's 2x2 matrix without its translation, so the result
    // follows rotation, scale and shear.
    const float wx = bone.getA() * c + bone.getB() * s;
    const float wy = bone.getC() * c + bone.getD() * s;
    return std::atan2(wy, wx) * (180.0f / 3.14159265358979323846f);
}

}  // namespace skeleton
}  // namespace engine
