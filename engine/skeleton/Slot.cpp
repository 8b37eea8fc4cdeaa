/*
 * Resets a slot's colours, deformation and attachment to its setup data.
 */
#include "engine/skeleton/Slot.h"

#include "engine/skeleton/Bone.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SlotData.h"

namespace engine {
namespace skeleton {

Slot::Slot(const SlotData& data, Bone& bone) : _data(data), _bone(bone) {}

void Slot::setToSetupPose() {
    color = _data.color;
    darkColor = _data.darkColor;
    // Assigning _attachment below bypasses setAttachment, so vertices are cleared here, even if
    // the attachment stays the same.
    deform.clear();
    _attachment = _data.attachmentName.empty()
                      ? nullptr
                      : _bone.getSkeleton().getAttachment(_data.index, _data.attachmentName);
}

}  // namespace skeleton
}  // namespace engine
