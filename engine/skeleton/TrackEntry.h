#pragma once
#include <functional>

#include "engine/base/Ref.h"

namespace engine {
namespace skeleton {

class Animation;
class AnimationState;
class TrackEntry;
struct Event;

// What an animation state reports.
enum class EventType { Start, End, Complete, Event };

// Called for every report: the entry it concerns, the kind, the keyed event (Event only) and
// the number of loops completed so far (Complete only).
using AnimationStateListener =
    std::function<void(AnimationState& state, TrackEntry* entry, EventType type, Event* event, int loopCount)>;

// One animation played, or queued, on a track of an animation state. Owned by the state; a
// pointer stays valid while the entry is current, mixing out or queued.
class TrackEntry : public Ref {
public:
    TrackEntry(int trackIndex, Animation* animation, bool loop);

    int getTrackIndex() const { return _trackIndex; }
    Animation* getAnimation() const { return _animation; }
    bool getLoop() const { return _loop; }
    void setLoop(bool loop) { _loop = loop; }

    // Seconds of this entry's own time since it started; keeps growing across loops. Settable (seek).
    float getTime() const { return _time; }
    void setTime(float seconds) { _time = seconds; }
    // The time applied last (-1 before the first).
    float getLastTime() const { return _lastTime; }
    // The animation's duration: one loop.
    float getEndTime() const { return _endTime; }
    void setEndTime(float seconds) { _endTime = seconds; }
    // Multiplies the state's time step for this entry (negative plays backwards).
    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float scale) { _timeScale = scale; }
    // When a queued entry starts, in seconds of the entry before it (see AnimationState::addAnimation).
    float getDelay() const { return _delay; }

    // The entry fading out under this one, or null.
    TrackEntry* getPrevious() const { return _previous; }
    float getMixTime() const { return _mixTime; }
    float getMixDuration() const { return _mixDuration; }
    void setMixDuration(float seconds) { _mixDuration = seconds; }

    // This entry's own listener, called before the state's.
    void setListener(AnimationStateListener listener) { _listener = std::move(listener); }
    const AnimationStateListener& getListener() const { return _listener; }

    ~TrackEntry() override;

private:
    friend class AnimationState;

    int _trackIndex;
    Animation* _animation;
    bool _loop;
    float _time = 0;
    float _lastTime = -1;
    float _endTime = 0;
    float _timeScale = 1;
    float _delay = 0;
    TrackEntry* _previous = nullptr;  // retained
    float _mixTime = 0;
    float _mixDuration = 0;
    AnimationStateListener _listener;
};

}  // namespace skeleton
}  // namespace engine
