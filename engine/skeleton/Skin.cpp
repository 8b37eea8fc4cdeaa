/*
 * Holds one reference per stored attachment and moves a skeleton's slots from one skin's
 * attachments to another's.
 */
#include "engine/skeleton/Skin.h"

#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/Slot.h"

namespace engine {
namespace skeleton {

Skin::~Skin() {
    for (auto& entry : _attachments) entry.second->release();
}

void Skin::addAttachment(int slotIndex, const std::string& name, Attachment* attachment) {
    if (!attachment) return;
    // Retained first, so adding the same attachment again under its key cannot destroy it below.
    attachment->retain();
    auto result = _attachments.emplace(Key(slotIndex, name), attachment);
    if (!result.second) {
        result.first->second->release();
        result.first->second = attachment;
    }
}

Attachment* Skin::getAttachment(int slotIndex, const std::string& name) const {
    auto it = _attachments.find(Key(slotIndex, name));
    return it == _attachments.end() ? nullptr : it->second;
}

void Skin::attachAll(Skeleton& skeleton, const Skin& oldSkin) const {
    const std::vector<Slot*>& slots = skeleton.getSlots();
    for (const auto& entry : oldSkin._attachments) {
        const int slotIndex = entry.first.first;
        // addAttachment accepts any index, so with 3 slots a key for slot 3 is skipped.
        if (slotIndex < 0 || slotIndex >= static_cast<int>(slots.size())) continue;
        Slot* slot = slots[static_cast<size_t>(slotIndex)];
        // A slot showing something else, or nothing, is left alone.
        if (slot->getAttachment() != entry.second) continue;
        // Without a match here, the slot keeps the old skin's attachment.
        if (Attachment* replacement = getAttachment(slotIndex, entry.first.second)) slot->setAttachment(replacement);
    }
}

}  // namespace skeleton
}  // namespace engine
