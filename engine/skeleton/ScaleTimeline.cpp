#include "engine/skeleton/ScaleTimeline.h"

#include "engine/skeleton/Bone.h"
#include "engine/skeleton/BoneData.h"

namespace engine {
namespace skeleton {

void ScaleTimeline::blend(Bone& bone, float x, float y, float alpha) const {
    bone.scaleX += (bone.getData().scaleX * x - bone.scaleX) * alpha;
    bone.scaleY += (bone.getData().scaleY * y - bone.scaleY) * alpha;
}

}  // namespace skeleton
}  // namespace engine
