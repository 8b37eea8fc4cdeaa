/*
 * Applies the attachment key in force at a given time to one slot. Keys are stepped, not blended,
 * so the previous time, the event list and the alpha are ignored.
 */
#include "engine/skeleton/AttachmentTimeline.h"

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/Slot.h"

namespace engine {
namespace skeleton {

AttachmentTimeline::AttachmentTimeline(int frameCount, int slotIndex)
    : Timeline(TimelineType::Attachment), _slotIndex(slotIndex),
      _frames(static_cast<size_t>(frameCount > 0 ? frameCount : 0), 0.0f), _names(_frames.size()) {}

void AttachmentTimeline::setFrame(int frameIndex, float time, const std::string& attachmentName) {
    if (frameIndex < 0 || frameIndex >= getFrameCount()) return;
    _frames[static_cast<size_t>(frameIndex)] = time;
    _names[static_cast<size_t>(frameIndex)] = attachmentName;
}

void AttachmentTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float) const {
    const int count = getFrameCount();
    // Before the first key the slot keeps what it already shows.
    if (count == 0 || time < _frames[0]) return;
    // With keys at 0, 0.5 and 1, time 0.7 finds key 2 as the next one, so key 1 applies.
    const int index = findFrameAfter(_frames, count, 1, time) - 1;
    const std::string& name = _names[static_cast<size_t>(index)];
    Slot& slot = *skeleton.getSlots()[static_cast<size_t>(_slotIndex)];
    slot.setAttachment(name.empty() ? nullptr : skeleton.getAttachment(_slotIndex, name));
}

}  // namespace skeleton
}  // namespace engine
