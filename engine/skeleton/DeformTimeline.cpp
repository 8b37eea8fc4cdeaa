/*
 * Blends keyed vertex lists into a slot's deform buffer while the slot shows an attachment that
 * accepts this timeline's deform. The buffer is first filled with the setup vertices if its size
 * does not fit, then moved towards the interpolated key by alpha. Since blending starts from what
 * the buffer holds, timelines applied one after another build on each other.
 */
#include "engine/skeleton/DeformTimeline.h"

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/Slot.h"
#include "engine/skeleton/VertexAttachment.h"

namespace engine {
namespace skeleton {

DeformTimeline::DeformTimeline(int frameCount, int slotIndex, const VertexAttachment* attachment)
    : CurveTimeline(TimelineType::Deform, frameCount), _slotIndex(slotIndex), _attachment(attachment),
      _frames(static_cast<size_t>(getFrameCount()), 0.0f), _vertices(_frames.size()) {}

void DeformTimeline::setFrame(int frameIndex, float time, std::vector<float> vertices) {
    if (frameIndex < 0 || frameIndex >= getFrameCount()) return;
    _frames[static_cast<size_t>(frameIndex)] = time;
    _vertices[static_cast<size_t>(frameIndex)] = std::move(vertices);
}

float DeformTimeline::getLastFrameTime() const { return _frames.empty() ? 0 : _frames.back(); }

void DeformTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float alpha) const {
    const int count = getFrameCount();
    if (count == 0 || time < _frames[0] || !_attachment) return;
    Slot& slot = *skeleton.getSlots()[static_cast<size_t>(_slotIndex)];
    Attachment* shown = slot.getAttachment();
    if (!shown) return;
    // These two types must leave before the cast below, which takes any other type to be a
    // VertexAttachment. A new type without vertices has to be added here.
    switch (shown->getType()) {
        case AttachmentType::Region:
        case AttachmentType::Point:
            return;
        default:
            break;
    }
    if (!static_cast<VertexAttachment*>(shown)->appliesDeform(_attachment)) return;

    const size_t length = static_cast<size_t>(_attachment->getDeformLength());
    std::vector<float>& deform = slot.deform;
    if (deform.size() != length) {
        // Start from the setup vertices.
        deform.resize(length);
        const std::vector<float>& setup = _attachment->getVertices();
        if (_attachment->isWeighted()) {
            // Weighted setup data holds three floats per weight, of which the deform takes the
            // first two: entries 0, 1, 3, 4 of the setup become deform 0 to 3.
            for (size_t i = 0, v = 0; i + 1 < length; i += 2, v += 3) {
                deform[i] = setup[v];
                deform[i + 1] = setup[v + 1];
            }
        } else {
            for (size_t i = 0; i < length; ++i) deform[i] = setup[i];
        }
    }

    const int next = findFrameAfter(_frames, count, 1, time);
    const std::vector<float>* from = &_vertices[static_cast<size_t>(next - 1)];
    // A key whose list has the wrong length is not applied; the buffer stays as it stands, with
    // the setup vertices if it was just filled.
    if (from->size() != length) return;
    if (next >= count) {
        // Alpha 1 lands on the key's vertices, while a smaller alpha covers only that part of the
        // distance from the present ones.
        for (size_t i = 0; i < length; ++i) deform[i] += ((*from)[i] - deform[i]) * alpha;
        return;
    }
    const std::vector<float>& to = _vertices[static_cast<size_t>(next)];
    if (to.size() != length) return;
    const float prevTime = _frames[static_cast<size_t>(next - 1)];
    const float span = _frames[static_cast<size_t>(next)] - prevTime;
    const float percent = getCurvePercent(next - 1, span > 0 ? (time - prevTime) / span : 1.0f);
    for (size_t i = 0; i < length; ++i) {
        const float value = (*from)[i] + (to[i] - (*from)[i]) * percent;
        deform[i] += (value - deform[i]) * alpha;
    }
}

}  // namespace skeleton
}  // namespace engine
