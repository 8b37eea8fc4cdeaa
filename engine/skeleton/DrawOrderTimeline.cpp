/*
 * Rewrites the skeleton's draw order from the latest key at or before the given time. An order
 * cannot be blended, so alpha is ignored and each key holds until the next one.
 */
#include "engine/skeleton/DrawOrderTimeline.h"

#include "engine/skeleton/Skeleton.h"

namespace engine {
namespace skeleton {

DrawOrderTimeline::DrawOrderTimeline(int frameCount)
    : Timeline(TimelineType::DrawOrder), _frames(static_cast<size_t>(frameCount > 0 ? frameCount : 0), 0.0f),
      _orders(_frames.size()) {}

void DrawOrderTimeline::setFrame(int frameIndex, float time, std::vector<int> drawOrder) {
    if (frameIndex < 0 || frameIndex >= getFrameCount()) return;
    _frames[static_cast<size_t>(frameIndex)] = time;
    _orders[static_cast<size_t>(frameIndex)] = std::move(drawOrder);
}

void DrawOrderTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float) const {
    const int count = getFrameCount();
    if (count == 0 || time < _frames[0]) return;
    const int index = findFrameAfter(_frames, count, 1, time) - 1;
    const std::vector<int>& order = _orders[static_cast<size_t>(index)];
    const std::vector<Slot*>& slots = skeleton.getSlots();
    std::vector<Slot*>& drawOrder = skeleton.getDrawOrder();
    // An empty list differs in size from the slots and so restores their setup order.
    if (order.size() != slots.size()) {
        drawOrder = slots;
        return;
    }
    // The list {2, 0, 1} draws slot 2 first, then 0, then 1. Indices are used unchecked, so they
    // must be valid slot indices, and drawOrder must already have an entry per slot.
    for (size_t i = 0; i < order.size(); ++i) drawOrder[i] = slots[static_cast<size_t>(order[i])];
}

}  // namespace skeleton
}  // namespace engine
