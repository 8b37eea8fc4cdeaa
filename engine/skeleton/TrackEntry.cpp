/*
 * Starts a track entry with its animation's duration as end time, or 0 without one, and releases
 * the retained previous entry on destruction.
 */
#include "engine/skeleton/TrackEntry.h"

#include "engine/skeleton/Animation.h"

namespace engine {
namespace skeleton {

TrackEntry::TrackEntry(int trackIndex, Animation* animation, bool loop)
    : _trackIndex(trackIndex), _animation(animation), _loop(loop), _endTime(animation ? animation->getDuration() : 0) {}

TrackEntry::~TrackEntry() { safeRelease(_previous); }

}  // namespace skeleton
}  // namespace engine
