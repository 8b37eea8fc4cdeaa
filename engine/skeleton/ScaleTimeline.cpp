/*
 * Moves a bone's scale towards setup scale times key: setup 2, key 1.5 and alpha 1 give 3.
 */
#include "engine/skeleton/ScaleTimeline.h"

#include "engine/skeleton/Bone.h"
#include "engine/skeleton/BoneData.h"

namespace engine {
namespace skeleton {

void ScaleTimeline::blend(Bone& bone, float x, float y, float alphaX, float alphaY) const {
    bone.scaleX += (bone.getData().scaleX * x - bone.scaleX) * alphaX;
    bone.scaleY += (bone.getData().scaleY * y - bone.scaleY) * alphaY;
}

}  // namespace skeleton
}  // namespace engine
