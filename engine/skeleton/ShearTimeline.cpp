#include "engine/skeleton/ShearTimeline.h"

#include "engine/skeleton/Bone.h"
#include "engine/skeleton/BoneData.h"

namespace engine {
namespace skeleton {

void ShearTimeline::blend(Bone& bone, float x, float y, float alpha) const {
    bone.shearX += (bone.getData().shearX + x - bone.shearX) * alpha;
    bone.shearY += (bone.getData().shearY + y - bone.shearY) * alpha;
}

}  // namespace skeleton
}  // namespace engine
