#pragma once
#include <cstddef>
#include <vector>

#include "engine/skeleton/CurveTimeline.h"

namespace engine {
namespace skeleton {

class VertexAttachment;

// Keys of the vertices of one mesh (or another vertex attachment) in one slot: each key holds
// the whole deformed vertex list in the attachment's own layout (x, y per vertex, or per weight
// when weighted). Linked meshes that inherit deform follow their parent's keys.
class DeformTimeline : public CurveTimeline {
public:
    // `attachment` belongs to a skin of the same skeleton data (not retained).
    DeformTimeline(int frameCount, int slotIndex, const VertexAttachment* attachment);
    int getSlotIndex() const { return _slotIndex; }
    const VertexAttachment* getAttachment() const { return _attachment; }
    void setFrame(int frameIndex, float time, std::vector<float> vertices);
    const std::vector<float>& getVertices(int frameIndex) const { return _vertices[static_cast<size_t>(frameIndex)]; }

    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events,
               float alpha) const override;
    float getLastFrameTime() const override;

private:
    int _slotIndex;
    const VertexAttachment* _attachment;
    std::vector<float> _frames;  // times
    std::vector<std::vector<float>> _vertices;
};

}  // namespace skeleton
}  // namespace engine
