/*
 * Holds key times and attachment names in two parallel arrays, where one index describes one key.
 * The constructor fixes their size, setFrame fills them, and apply reads them.
 */
#pragma once
#include <string>

#include "engine/skeleton/Timeline.h"

namespace engine {
namespace skeleton {

// Keys that switch what a slot shows, by attachment name ("" shows nothing).
class AttachmentTimeline : public Timeline {
public:
    AttachmentTimeline(int frameCount, int slotIndex);
    int getSlotIndex() const { return _slotIndex; }
    // Indexes out of range are ignored. Keys must be stored in ascending time order, because apply
    // searches them and getLastFrameTime takes the final entry.
    void setFrame(int frameIndex, float time, const std::string& attachmentName);
    const std::vector<float>& getFrames() const { return _frames; }
    const std::vector<std::string>& getAttachmentNames() const { return _names; }

    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events,
               float alpha) const override;
    int getFrameCount() const override { return static_cast<int>(_frames.size()); }
    float getLastFrameTime() const override { return _frames.empty() ? 0 : _frames.back(); }

private:
    int _slotIndex;
    // Must stay declared before _names, whose size the constructor takes from this array.
    std::vector<float> _frames;
    std::vector<std::string> _names;
};

}  // namespace skeleton
}  // namespace engine
