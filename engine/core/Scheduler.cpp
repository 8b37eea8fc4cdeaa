/*
 * Runs per-frame update callbacks, interval timers and functions queued under a mutex, in that
 * order, from update(). The ordered lists _updates and _timers drive the calls, while _updateIndex
 * and _timerIndex find live entries by target or by target and key. _targets holds one paused flag
 * per target and counts its schedules. Removal during a tick only marks an entry and drops it from
 * its index; purge() erases it from the list once the outermost update() has finished its loops.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace engine {

namespace {
// Float frame steps (1/60) add up to slightly less than round intervals.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// The paused argument counts only for a target's first schedule. If a target has one running timer
// and a second is added with paused true, the count becomes 2 and both keep running.
void Scheduler::touchTarget(void* target, bool paused) {
    auto it = _targets.find(target);
    if (it == _targets.end()) _targets.emplace(target, TargetState{paused, 1});
    else ++it->second.entries;
}

void Scheduler::releaseTarget(void* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    // A target's state (paused flag included) lives only as long as its
    // schedules: another object may later come at the same address.
    if (--it->second.entries <= 0) _targets.erase(it);
}

void Scheduler::schedule(const SchedulerFunc& callback, void* target, float interval, unsigned int repeat, float delay,
                         bool paused, const std::string& key) {
    if (!target || !callback) return;
    // Written as a negated comparison so that NaN becomes 0 as well as negative values. An
    // interval of 0 fires on each tick.
    if (!(interval > 0)) interval = 0;
    if (!(delay > 0)) delay = 0;
    auto idx = _timerIndex.find({target, key});
    // Scheduling a live key again changes the timer in place: elapsed time, run count and the
    // target's paused state carry on.
    if (idx != _timerIndex.end() && !idx->second->removed) {
        Timer& t = *idx->second;
        t.callback = callback;
        t.interval = interval;
        t.repeat = repeat;
        t.delay = delay;
        return;
    }
    auto t = std::make_shared<Timer>();
    t->target = target;
    t->key = key;
    t->callback = callback;
    t->interval = interval;
    t->repeat = repeat;
    t->delay = delay;
    t->useDelay = delay > 0;
    // Stamped with the current tick so that update() skips the timer until the next one.
    t->addedTick = _updating ? _tick : 0;
    _timers.push_back(t);
    _timerIndex[{target, key}] = t;
    touchTarget(target, paused);
}

void Scheduler::schedule(const SchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(callback, target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::removeTimer(const std::shared_ptr<Timer>& t) {
    if (t->removed) return;
    t->removed = true;
    auto idx = _timerIndex.find({t->target, t->key});
    // Erases the index entry only if it still refers to this timer, so a newer timer under the
    // same key is left alone.
    if (idx != _timerIndex.end() && idx->second == t) _timerIndex.erase(idx);
    releaseTarget(t->target);
    _needsPurge = true;
    if (!_updating) purge();
}

void Scheduler::unschedule(const std::string& key, void* target) {
    auto idx = _timerIndex.find({target, key});
    if (idx == _timerIndex.end()) return;
    // This copy is needed: removeTimer() takes a reference and erases the index entry, which would
    // otherwise destroy the pointer it is working with.
    std::shared_ptr<Timer> t = idx->second;
    removeTimer(t);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    auto idx = _timerIndex.find({target, key});
    return idx != _timerIndex.end() && !idx->second->removed;
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, const SchedulerFunc& callback) {
    if (!target || !callback) return;
    auto idx = _updateIndex.find(target);
    if (idx != _updateIndex.end() && !idx->second->removed) {
        idx->second->callback = callback;
        if (idx->second->priority != priority) {
            // Re-inserted at its new priority; it keeps running this tick if due.
            auto e = idx->second;
            // The find always succeeds, because indexed entries are not marked removed and purge()
            // drops only marked ones.
            _updates.erase(std::find(_updates.begin(), _updates.end(), e));
            e->priority = priority;
            // A fresh arrival number puts the entry behind those already at the new priority.
            e->arrival = ++_arrival;
            auto pos = std::upper_bound(_updates.begin(), _updates.end(), e,
                                        [](const std::shared_ptr<UpdateEntry>& a, const std::shared_ptr<UpdateEntry>& b) {
                                            return a->priority < b->priority ||
                                                   (a->priority == b->priority && a->arrival < b->arrival);
                                        });
            _updates.insert(pos, e);
        }
        return;
    }
    auto e = std::make_shared<UpdateEntry>();
    e->target = target;
    e->priority = priority;
    e->arrival = ++_arrival;
    e->callback = callback;
    e->addedTick = _updating ? _tick : 0;
    // Keeps the list sorted by priority, lower first, then by arrival. With priorities 0, 0, 5 a
    // new 0 lands at the third place.
    auto pos = std::upper_bound(_updates.begin(), _updates.end(), e,
                                [](const std::shared_ptr<UpdateEntry>& a, const std::shared_ptr<UpdateEntry>& b) {
                                    return a->priority < b->priority ||
                                           (a->priority == b->priority && a->arrival < b->arrival);
                                });
    _updates.insert(pos, e);
    _updateIndex[target] = e;
    touchTarget(target, paused);
}

void Scheduler::unscheduleUpdate(void* target) {
    auto idx = _updateIndex.find(target);
    if (idx == _updateIndex.end()) return;
    auto e = idx->second;
    _updateIndex.erase(idx);
    // The running tick's snapshot still holds this entry; the mark is what stops it from being
    // called there.
    e->removed = true;
    releaseTarget(target);
    _needsPurge = true;
    if (!_updating) purge();
}

bool Scheduler::hasUpdate(const void* target) const { return _updateIndex.count(target) != 0; }

void Scheduler::unscheduleAllForTarget(void* target) {
    if (!target) return;
    // Collected first, because removeTimer() erases from the map being walked.
    std::vector<std::shared_ptr<Timer>> mine;
    for (auto& kv : _timerIndex)
        if (kv.first.first == target) mine.push_back(kv.second);
    for (auto& t : mine) removeTimer(t);
    unscheduleUpdate(target);
    _targets.erase(target);
}

// Removes the timers of all targets, but updates at PRIORITY_SYSTEM stay, and so do queued
// functions.
void Scheduler::unscheduleAll() {
    std::vector<std::shared_ptr<Timer>> timers;
    for (auto& kv : _timerIndex) timers.push_back(kv.second);
    for (auto& t : timers) removeTimer(t);
    std::vector<void*> targets;
    for (auto& kv : _updateIndex)
        if (kv.second->priority != PRIORITY_SYSTEM) targets.push_back(kv.second->target);
    for (void* t : targets) unscheduleUpdate(t);
}

// Has no effect on a target with nothing scheduled: no state is kept for it, so a later schedule
// starts from its own paused argument.
void Scheduler::pauseTarget(void* target) {
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second.paused = true;
}

void Scheduler::resumeTarget(void* target) {
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = _targets.find(target);
    return it != _targets.end() && it->second.paused;
}

void Scheduler::fireTimer(const std::shared_ptr<Timer>& t, float dt) {
    t->elapsed += dt;
    // A delay replaces the interval for the first shot only. With delay 1 and interval 0.5 the
    // timer is due at 1, 1.5, 2 and so on.
    double due = t->useDelay ? t->delay : t->interval;
    if (t->elapsed + kTimeEpsilon < due) return;

    float passed = static_cast<float>(t->elapsed);
    if (t->useDelay) {
        t->useDelay = false;
        t->elapsed = 0;
    } else if (t->interval > 0) {
        // The remainder carries over to keep the rhythm: at interval 0.5, an elapsed 0.6 leaves
        // 0.1. An elapsed 1.2 would leave 0.7, a full interval, so it becomes 0. Firing within the
        // epsilon just before the due time gives a negative remainder, also set to 0.
        t->elapsed -= t->interval;
        // A long frame fires once; the backlog is dropped.
        if (t->elapsed + kTimeEpsilon >= t->interval || t->elapsed < 0) t->elapsed = 0;
    } else {
        t->elapsed = 0;
    }
    ++t->timesExecuted;
    // The repeat count excludes the first shot: with repeat 2 the timer fires three times, as 3 >
    // 2 ends it.
    bool last = t->repeat != REPEAT_FOREVER && t->timesExecuted > t->repeat;
    if (last) removeTimer(t);  // before the call, so the callback may schedule the key again
    // Called through a copy, since the callback may schedule its own key again and so overwrite
    // t->callback while it runs.
    SchedulerFunc cb = t->callback;
    cb(passed);
}

void Scheduler::update(float dt) {
    dt *= _timeScale;
    // Negative and NaN steps become 0. Callbacks still run on such a tick, with a dt of 0.
    if (!(dt >= 0)) dt = 0;
    ++_tick;
    // A callback may call update() itself; the saved flag keeps the inner call from purging the
    // lists the outer one is walking.
    bool wasUpdating = _updating;
    _updating = true;

    const std::vector<std::shared_ptr<UpdateEntry>> snapshot = _updates;  // callbacks may change the list
    for (const std::shared_ptr<UpdateEntry>& e : snapshot) {
        if (e->removed || e->addedTick == _tick || isTargetPaused(e->target)) continue;
        SchedulerFunc cb = e->callback;
        cb(dt);
    }

    // Read after the update callbacks, so it counts timers they added; the addedTick test skips
    // those. Indexing is used because a callback may grow the vector and invalidate iterators.
    size_t n = _timers.size();
    for (size_t i = 0; i < n && i < _timers.size(); ++i) {
        std::shared_ptr<Timer> t = _timers[i];
        if (t->removed || t->addedTick == _tick || isTargetPaused(t->target)) continue;
        fireTimer(t, dt);
    }

    _updating = wasUpdating;
    if (_needsPurge && !_updating) purge();
    runPendingFunctions();
}

void Scheduler::runPendingFunctions() {
    std::vector<std::function<void()>> fns;
    {
        std::lock_guard<std::mutex> lock(_functionsMutex);
        // Taken out under the lock and run without it, so a function may queue another without
        // deadlock; that one waits for the next call.
        fns.swap(_functions);
    }
    for (auto& f : fns) f();
}

void Scheduler::purge() {
    _needsPurge = false;
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(), [](const std::shared_ptr<Timer>& t) { return t->removed; }),
                  _timers.end());
    _updates.erase(std::remove_if(_updates.begin(), _updates.end(),
                                  [](const std::shared_ptr<UpdateEntry>& e) { return e->removed; }),
                   _updates.end());
}

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(_functionsMutex);
    _functions.push_back(std::move(fn));
}

// Drops only what is still queued; a batch already taken by runPendingFunctions() runs to its end.
void Scheduler::clearPendingFunctions() {
    std::lock_guard<std::mutex> lock(_functionsMutex);
    _functions.clear();
}

}  // namespace engine
