#pragma once
#include "engine/skeleton/VertexAttachment.h"

namespace engine {
namespace skeleton {

struct SlotData;

// A polygon that clips what the slots from its own up to the end slot draw; never drawn.
class ClippingAttachment : public VertexAttachment {
public:
    // A new clipping attachment with one reference, owned by the caller.
    explicit ClippingAttachment(std::string name) : VertexAttachment(std::move(name), AttachmentType::Clipping) {}

    // The last slot clipped (null: every slot after this one).
    SlotData* getEndSlot() const { return _endSlot; }
    void setEndSlot(SlotData* slot) { _endSlot = slot; }

private:
    SlotData* _endSlot = nullptr;
};

}  // namespace skeleton
}  // namespace engine
