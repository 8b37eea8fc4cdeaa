#pragma once
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

using SchedulerFunc = std::function<void(float)>;

// Runs timed callbacks and per-frame updates once a frame. Targets are plain
// pointers (never retained): a node or any other object; the owner must
// unschedule before it goes away (Node does in its destructor).
//
// Rules: a schedule added during a tick first runs on the next tick; removing
// or re-adding schedules during a tick is safe; re-scheduling an existing
// (target, key) updates its interval, repeat, delay and callback.
class Scheduler : public Ref {
public:
    static constexpr int PRIORITY_SYSTEM = INT_MIN;
    static constexpr int PRIORITY_NON_SYSTEM_MIN = INT_MIN + 1;
    // A repeat count meaning "for ever".
    static constexpr unsigned int REPEAT_FOREVER = UINT_MAX - 1;

    Scheduler();
    ~Scheduler() override;

    // Advances every schedule by `dt` seconds (scaled by the time scale).
    void update(float dt);

    // Calls `callback(elapsed)` every `interval` seconds (0: every frame),
    // `repeat + 1` times (or for ever), the first time after `delay` seconds
    // when delay > 0. Negative interval and delay are taken as 0.
    void schedule(const SchedulerFunc& callback, void* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const SchedulerFunc& callback, void* target, float interval, bool paused, const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // Per-frame update of a target, lower priority first, then in order of arrival.
    void scheduleUpdate(void* target, int priority, bool paused, const SchedulerFunc& callback);
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused) {
        scheduleUpdate(static_cast<void*>(target), priority, paused, [target](float dt) { target->update(dt); });
    }
    void unscheduleUpdate(void* target);
    bool hasUpdate(const void* target) const;

    void unscheduleAllForTarget(void* target);
    // Removes every schedule except those of system priority (the engine's own).
    void unscheduleAll();

    // Pauses the schedules a target has; the flag goes with its last schedule,
    // and a target without schedules is not recorded (new schedules take the
    // paused argument).
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    void setTimeScale(float s) { _timeScale = s; }
    float getTimeScale() const { return _timeScale; }

    // Queues `fn` to run on the main thread at the end of the next update. Any thread.
    void performFunctionInMainThread(std::function<void()> fn);
    // Runs the queued main-thread functions now (update() does at its end).
    void runPendingFunctions();
    // Drops queued main-thread functions (tests).
    void clearPendingFunctions();

    uint64_t getTickCount() const { return _tick; }

private:
    struct Timer {
        void* target = nullptr;
        std::string key;
        SchedulerFunc callback;
        double interval = 0;
        double delay = 0;
        double elapsed = 0;
        unsigned int repeat = 0;
        unsigned int timesExecuted = 0;
        bool useDelay = false;
        bool removed = false;
        uint64_t addedTick = 0;
    };
    struct UpdateEntry {
        void* target = nullptr;
        int priority = 0;
        uint64_t arrival = 0;
        SchedulerFunc callback;
        bool removed = false;
        uint64_t addedTick = 0;
    };
    struct TargetState {
        bool paused = false;
        int entries = 0;
    };

    void fireTimer(const std::shared_ptr<Timer>& t, float dt);
    void removeTimer(const std::shared_ptr<Timer>& t);
    void touchTarget(void* target, bool paused);
    void releaseTarget(void* target);
    void purge();

    float _timeScale = 1.0f;
    uint64_t _tick = 0;
    uint64_t _arrival = 0;
    bool _updating = false;

    std::vector<std::shared_ptr<Timer>> _timers;
    std::map<std::pair<const void*, std::string>, std::shared_ptr<Timer>> _timerIndex;
    std::vector<std::shared_ptr<UpdateEntry>> _updates;  // sorted by (priority, arrival)
    std::unordered_map<const void*, std::shared_ptr<UpdateEntry>> _updateIndex;
    std::unordered_map<const void*, TargetState> _targets;
    bool _needsPurge = false;

    std::mutex _functionsMutex;
    std::vector<std::function<void()>> _functions;
};

}  // namespace engine
