/*
 * Moves entries along their tracks and poses a skeleton from them in two alternating steps.
 * update() advances times and switches or ends entries; apply() poses and then stores the posed
 * time in _lastTime, from which the next update() decides whether a switch or an end is due.
 * Changes of state are only written down with note(), and the listeners run later from drain(), at
 * the end of each public call that can cause a report. Code that walks the tracks therefore never
 * has them changed under it by a listener.
 */
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/Animation.h"
#include "engine/skeleton/AnimationStateData.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {
namespace skeleton {

AnimationState::AnimationState(AnimationStateData* data) : _data(data) { safeRetain(_data); }

AnimationState::~AnimationState() {
    // Reports still waiting are dropped here without calling a listener; only their references are
    // given back.
    for (Track& t : _tracks) {
        releaseQueue(t);
        safeRelease(t.current);
    }
    for (Note& n : _notes) n.entry->release();
    safeRelease(_data);
}

AnimationState::Track* AnimationState::trackAt(int trackIndex, bool create) {
    if (trackIndex < 0) return nullptr;
    const size_t i = static_cast<size_t>(trackIndex);
    if (i >= _tracks.size()) {
        if (!create) return nullptr;
        // Growing the vector may move every Track, so a pointer or reference to one must not be
        // used after a call that can create another.
        _tracks.resize(i + 1);
    }
    return &_tracks[i];
}

TrackEntry* AnimationState::getCurrent(int trackIndex) const {
    if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= _tracks.size()) return nullptr;
    return _tracks[static_cast<size_t>(trackIndex)].current;
}

void AnimationState::releaseQueue(Track& track) {
    for (TrackEntry* e : track.queue) e->release();
    track.queue.clear();
    track.waited = 0;
}

void AnimationState::note(TrackEntry* entry, EventType type, Event* event, int loopCount) {
    // The reference keeps the entry alive until it is reported, even if its track lets go of it
    // right after.
    entry->retain();
    _notes.push_back({entry, type, event, loopCount});
}

void AnimationState::drain() {
    if (_draining) return;  // the outer drain reports what a listener caused, in order
    _draining = true;
    // Listeners may add notes while this runs, so the size is read anew each round and the note is
    // copied: growth can move the vector's elements.
    for (size_t k = 0; k < _notes.size(); ++k) {
        const Note n = _notes[k];
        if (n.entry->_listener) {
            AnimationStateListener listener = n.entry->_listener;  // a listener may replace itself
            listener(*this, n.entry, n.type, n.event, n.loopCount);
        }
        if (_listener) {
            AnimationStateListener listener = _listener;
            listener(*this, n.entry, n.type, n.event, n.loopCount);
        }
        n.entry->release();
    }
    _notes.clear();
    _draining = false;
}

TrackEntry* AnimationState::makeEntry(int trackIndex, const std::string& animationName, bool loop) {
    if (trackIndex < 0 || !_data || !_data->getSkeletonData()) return nullptr;
    Animation* animation = _data->getSkeletonData()->findAnimation(animationName);
    if (!animation) return nullptr;
    return new TrackEntry(trackIndex, animation, loop);
}

// Takes over the caller's reference of `entry`.
void AnimationState::setCurrent(int trackIndex, TrackEntry* entry) {
    Track& t = _tracks[static_cast<size_t>(trackIndex)];
    TrackEntry* old = t.current;
    if (old) {
        // End of the old entry is noted before Start of the new one, and before the old entry may
        // be released below.
        note(old, EventType::End);
        entry->_mixDuration = _data->getMix(old->_animation, entry->_animation);
        if (entry->_mixDuration > 0) {
            // The fade starts from zero with the old entry kept as _previous. Only one entry fades
            // out at a time, so the old entry's own _previous is let go first.
            entry->_mixTime = 0;
            safeRelease(old->_previous);  // a fade already under way is cut short
            entry->_previous = old;       // the track's reference moves to the new entry
        } else {
            old->release();
        }
    }
    t.current = entry;
    note(entry, EventType::Start);
}

TrackEntry* AnimationState::setAnimation(int trackIndex, const std::string& animationName, bool loop) {
    // The entry is made before the track is touched, so an unknown name leaves both the track and
    // its queue as they were.
    TrackEntry* entry = makeEntry(trackIndex, animationName, loop);
    if (!entry) return nullptr;
    Track* t = trackAt(trackIndex, true);
    releaseQueue(*t);
    setCurrent(trackIndex, entry);
    // The guard keeps the entry alive through the listeners. Afterwards a count of 1 means that
    // only the guard still holds it, and null is returned instead of a pointer about to die.
    RefGuard guard(entry);
    drain();
    // A listener may have dropped it again.
    return entry->getReferenceCount() > 1 ? entry : nullptr;
}

TrackEntry* AnimationState::addAnimation(int trackIndex, const std::string& animationName, bool loop, float delay) {
    TrackEntry* entry = makeEntry(trackIndex, animationName, loop);
    if (!entry) return nullptr;
    Track* t = trackAt(trackIndex, true);
    TrackEntry* last = !t->queue.empty() ? t->queue.back() : t->current;
    if (last) {
        // If the last entry ends at 2 and the mix is 0.2, a delay of 0 becomes 1.8 and a delay of
        // -0.5 becomes 1.3. update() compares this with the time of the entry in front, which
        // keeps counting across loops.
        if (delay <= 0) delay += last->_endTime - _data->getMix(last->_animation, entry->_animation);
        entry->_delay = delay;
        t->queue.push_back(entry);
    } else if (delay <= 0) {
        setCurrent(trackIndex, entry);
    } else {
        entry->_delay = delay;
        t->queue.push_back(entry);
        // The wait is counted from now, with nothing left over from an earlier one.
        t->waited = 0;
    }
    RefGuard guard(entry);
    drain();
    return entry->getReferenceCount() > 1 ? entry : nullptr;
}

void AnimationState::clearTrack(int trackIndex) {
    Track* t = trackAt(trackIndex, false);
    if (!t) return;
    releaseQueue(*t);
    if (TrackEntry* current = t->current) {
        t->current = nullptr;
        note(current, EventType::End);
        current->release();
    }
    drain();
}

void AnimationState::clearTracks() {
    // Listeners run after all tracks are cleared.
    const bool outer = !_draining;
    // Makes the drain() inside each clearTrack() return at once. When a listener called this, the
    // flag was already set and stays set, and the drain() already running reports the ends.
    _draining = true;
    for (int i = 0; i < getTrackCount(); ++i) clearTrack(i);
    if (outer) {
        _draining = false;
        drain();
    }
}

void AnimationState::update(float delta) {
    delta *= _timeScale;
    for (size_t i = 0; i < _tracks.size(); ++i) {
        Track& t = _tracks[i];
        TrackEntry* current = t.current;
        if (!current) {
            if (t.queue.empty()) continue;
            t.waited += delta;
            TrackEntry* head = t.queue.front();
            if (t.waited < head->_delay) continue;
            // The overshoot carries over: a delay of 0.5 reached at 0.52 starts the entry at 0.02
            // times its own time scale.
            const float over = t.waited - head->_delay;
            t.queue.pop_front();
            t.waited = 0;
            setCurrent(static_cast<int>(i), head);
            head->_time = over * head->_timeScale;
            continue;
        }
        current->_time += delta * current->_timeScale;
        if (TrackEntry* previous = current->_previous) {
            previous->_time += delta * previous->_timeScale;
            // The fade runs on the state's time; the time scales of the two entries do not change
            // its length.
            current->_mixTime += delta;
        }
        if (!t.queue.empty()) {
            // Switch once the time the next entry starts at has been posed.
            TrackEntry* next = t.queue.front();
            if (current->_lastTime >= next->_delay) {
                // With a delay of 1, a posed time of 1.05 and a step of 0.1, the next entry starts
                // at 0.05 + 0.1 = 0.15 at time scale 1, so no time is lost in the switch.
                const float late = current->_lastTime - next->_delay;
                t.queue.pop_front();
                setCurrent(static_cast<int>(i), next);
                next->_time = late + delta * next->_timeScale;
            }
        } else if (!current->_loop && current->_lastTime >= current->_endTime) {
            // Reached only once apply() has posed the end time, so the final pose is shown before
            // End is reported.
            t.current = nullptr;
            note(current, EventType::End);
            current->release();
        }
    }
    drain();
}

void AnimationState::apply(Skeleton& skeleton) {
    for (Track& t : _tracks) {
        TrackEntry* current = t.current;
        if (!current) continue;
        const bool loop = current->_loop;
        const float endTime = current->_endTime;
        float time = current->_time;
        float lastTime = current->_lastTime;
        if (!loop) {
            // _time itself runs on past the end; only the values used for posing are held there.
            time = std::min(time, endTime);
            lastTime = std::min(lastTime, endTime);
        }
        _events.clear();
        size_t beforeLoopEnd = 0;
        float alpha = 1;
        if (TrackEntry* previous = current->_previous) {
            float previousTime = previous->_time;
            if (!previous->_loop) previousTime = std::min(previousTime, previous->_endTime);
            // The outgoing entry is posed first and at full strength, without events; the current
            // one is then blended over it. A mix time of 0.05 out of 0.2 gives an alpha of 0.25.
            previous->_animation->apply(skeleton, previous->_lastTime, previousTime, previous->_loop, nullptr);
            previous->_lastTime = previous->_time;
            alpha = current->_mixDuration > 0 ? current->_mixTime / current->_mixDuration : 1;
            if (alpha >= 1) {
                alpha = 1;
                safeRelease(current->_previous);
            }
        }
        current->_animation->apply(skeleton, lastTime, time, loop, &_events, alpha, &beforeLoopEnd);

        // Reports keep the order of playback: events up to the loop end, then Complete, then
        // events of the new loop. Without a wrap all events come before Complete.
        for (size_t k = 0; k < beforeLoopEnd; ++k) note(current, EventType::Event, _events[k]);
        bool complete = false;
        int loops = 1;
        if (loop) {
            if (endTime > 0 && time > lastTime &&
                std::floor(std::max(lastTime, 0.0f) / endTime) < std::floor(time / endTime)) {
                complete = true;
                // Loops finished since the entry began: an end time of 1 and a step from 1.9 to
                // 2.1 gives 2.
                loops = static_cast<int>(time / endTime);
            }
        } else {
            // True for one step only: the next time round lastTime is held at endTime and the
            // first test fails.
            complete = lastTime < endTime && time >= endTime;
        }
        if (complete) note(current, EventType::Complete, nullptr, loops);
        for (size_t k = beforeLoopEnd; k < _events.size(); ++k) note(current, EventType::Event, _events[k]);
        current->_lastTime = current->_time;
    }
    drain();
}

}  // namespace skeleton
}  // namespace engine
