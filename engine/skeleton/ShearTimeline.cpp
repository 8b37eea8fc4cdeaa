/*
 * Moves a bone's shear towards setup shear plus key: setup 10, key 5 and alpha 1 give 15.
 */
#include "engine/skeleton/ShearTimeline.h"

#include "engine/skeleton/Bone.h"
#include "engine/skeleton/BoneData.h"

namespace engine {
namespace skeleton {

void ShearTimeline::blend(Bone& bone, float x, float y, float alphaX, float alphaY) const {
    bone.shearX += (bone.getData().shearX + x - bone.shearX) * alphaX;
    bone.shearY += (bone.getData().shearY + y - bone.shearY) * alphaY;
}

}  // namespace skeleton
}  // namespace engine
