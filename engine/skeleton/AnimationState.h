#pragma once
#include <deque>
#include <string>
#include <vector>

#include "engine/skeleton/TrackEntry.h"

namespace engine {
namespace skeleton {

class AnimationStateData;
class Skeleton;

// Plays animations on numbered tracks (higher tracks pose over lower ones), cross-fades between
// an entry and the one it replaces, and queues entries. Reports start, end, complete and
// events to the entry's listener and then the state's, after the state is consistent again:
// listeners may set, add or clear animations. Main-thread use; retains its data.
class AnimationState {
public:
    explicit AnimationState(AnimationStateData* data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    AnimationStateData* getData() const { return _data; }

    // Advances every track by `delta` seconds (times the state's time scale): starts queued
    // entries that are due, ends non-looping entries that are over with nothing queued.
    void update(float delta);
    // Poses `skeleton` from every track and reports events and completions.
    void apply(Skeleton& skeleton);

    // Plays the animation on the track at once, replacing (and cross-fading from) what plays
    // there and dropping what was queued. Null, and nothing changes, for an unknown animation
    // name or a negative track.
    TrackEntry* setAnimation(int trackIndex, const std::string& animationName, bool loop);
    // Queues the animation after the last entry of the track. `delay` > 0: seconds of that
    // entry's own time after which this one starts. `delay` <= 0: that entry's duration minus
    // the mix duration between the two, plus `delay` (so 0 starts it as the other one ends,
    // cross-fading into it). On an empty track the entry starts at once when `delay` <= 0 and
    // after `delay` seconds otherwise. Null for an unknown name or a negative track.
    TrackEntry* addAnimation(int trackIndex, const std::string& animationName, bool loop, float delay);
    // Ends the track's entry (reporting End) and drops what was queued.
    void clearTrack(int trackIndex);
    void clearTracks();

    // The entry playing on the track, or null.
    TrackEntry* getCurrent(int trackIndex) const;
    // One more than the highest track ever used.
    int getTrackCount() const { return static_cast<int>(_tracks.size()); }

    // Multiplies every time step (0 pauses, negative plays backwards).
    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float scale) { _timeScale = scale; }

    // Called after each entry's own listener.
    void setListener(AnimationStateListener listener) { _listener = std::move(listener); }

private:
    struct Track {
        TrackEntry* current = nullptr;     // retained
        std::deque<TrackEntry*> queue;     // retained, not started
        float waited = 0;                  // seconds an empty track has waited for its first queued entry
    };
    struct Note {
        TrackEntry* entry;  // retained until reported
        EventType type;
        Event* event;
        int loopCount;
    };

    Track* trackAt(int trackIndex, bool create);
    TrackEntry* makeEntry(int trackIndex, const std::string& animationName, bool loop);
    void setCurrent(int trackIndex, TrackEntry* entry);
    void releaseQueue(Track& track);
    void note(TrackEntry* entry, EventType type, Event* event = nullptr, int loopCount = 0);
    void drain();

    AnimationStateData* _data;
    std::vector<Track> _tracks;
    float _timeScale = 1;
    AnimationStateListener _listener;
    std::vector<Note> _notes;
    bool _draining = false;
    std::vector<Event*> _events;
};

}  // namespace skeleton
}  // namespace engine
