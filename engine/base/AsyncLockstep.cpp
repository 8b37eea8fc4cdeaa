#include "engine/base/AsyncLockstep.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "engine/base/Log.h"

namespace engine {

namespace {
std::atomic<bool> g_enabled{false};
std::mutex g_mutex;
std::condition_variable g_idle;
int g_outstanding = 0;  // guarded by g_mutex
}  // namespace

void AsyncLockstep::setEnabled(bool enabled) { g_enabled.store(enabled); }

bool AsyncLockstep::isEnabled() { return g_enabled.load(); }

void AsyncLockstep::queued() {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_outstanding;
}

void AsyncLockstep::finished() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_outstanding > 0) --g_outstanding;
        if (g_outstanding > 0) return;
    }
    g_idle.notify_all();
}

int AsyncLockstep::outstanding() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_outstanding;
}

void AsyncLockstep::waitIdle(double limitSeconds) {
    if (!isEnabled()) return;
    std::unique_lock<std::mutex> lock(g_mutex);
    const auto limit = std::chrono::duration<double>(limitSeconds);
    if (!g_idle.wait_for(lock, limit, [] { return g_outstanding == 0; })) {
        Log::print(LOG_WARN, "AsyncLockstep", "%d background jobs still running after %.0f s; frames go on",
                   g_outstanding, limitSeconds);
        g_outstanding = 0;
    }
}

}  // namespace engine
