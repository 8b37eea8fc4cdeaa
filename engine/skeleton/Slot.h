#pragma once
#include <vector>

#include "engine/math/Color.h"

namespace engine {
namespace skeleton {

class Attachment;
class Bone;
struct SlotData;

// A slot of a posed skeleton: the colour and the attachment it shows now. Owned by its skeleton.
class Slot {
public:
    Slot(const SlotData& data, Bone& bone);
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    const SlotData& getData() const { return _data; }
    Bone& getBone() const { return _bone; }

    // Null when the slot shows nothing. Not owned: skins (or whoever made it) keep it alive.
    Attachment* getAttachment() const { return _attachment; }
    // Another attachment drops the deformed vertices.
    void setAttachment(Attachment* attachment) {
        if (attachment != _attachment) deform.clear();
        _attachment = attachment;
    }

    // Setup colour and setup attachment (through the skeleton's skin, then the default skin).
    void setToSetupPose();

    Color4F color = Color4F(1, 1, 1, 1);  // multiplies the attachment's colour; alpha 0..1
    Color4F darkColor = Color4F(0, 0, 0, 1);  // two-colour tint (used when the slot data has one)
    // Vertices of the shown mesh as a deform timeline left them (the attachment's own layout:
    // x, y per vertex, or x, y per weight); empty when undeformed.
    std::vector<float> deform;

private:
    const SlotData& _data;
    Bone& _bone;
    Attachment* _attachment = nullptr;
};

}  // namespace skeleton
}  // namespace engine
