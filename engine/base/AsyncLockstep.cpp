/*
 * Keeps one mutex-guarded count of background jobs and a condition variable that wakes the frame
 * loop when the count reaches zero. Jobs are counted whether or not lockstep is on, so switching
 * it on mid-run still takes account of work already out; only waitIdle() looks at the switch.
 */
#include "engine/base/AsyncLockstep.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "engine/base/Log.h"

namespace engine {

namespace {
// Never destroyed: detached workers may still report a job while the process exits.
struct State {
    std::mutex mutex;
    std::condition_variable idle;
    int outstanding = 0;  // guarded by mutex
};
State& state() {
    static State* s = new State();
    return *s;
}
std::atomic<bool> g_enabled{false};
}  // namespace

void AsyncLockstep::setEnabled(bool enabled) { g_enabled.store(enabled); }

bool AsyncLockstep::isEnabled() { return g_enabled.load(); }

void AsyncLockstep::queued() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.outstanding;
}

void AsyncLockstep::finished() {
    State& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Stops at zero because waitIdle() may have reset the count while jobs were still running,
        // and those report here later.
        if (s.outstanding > 0) --s.outstanding;
        if (s.outstanding > 0) return;
    }
    s.idle.notify_all();
}

int AsyncLockstep::outstanding() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.outstanding;
}

void AsyncLockstep::waitIdle(double limitSeconds) {
    if (!isEnabled()) return;
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    const auto limit = std::chrono::duration<double>(limitSeconds);
    // The predicate runs under the lock, so an already idle state returns at once and a spurious
    // wakeup goes on waiting.
    if (!s.idle.wait_for(lock, limit, [&s] { return s.outstanding == 0; })) {
        const int left = s.outstanding;
        s.outstanding = 0;
        lock.unlock();
        Log::print(LOG_WARN, "AsyncLockstep", "%d background jobs still running after %.0f s; frames go on", left,
                   limitSeconds);
    }
}

}  // namespace engine
