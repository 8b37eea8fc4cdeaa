/*
 * Serves wall time either from a fixed value or from the system clock plus an offset, all held in
 * atomics shared by the whole process. The monotonic and CPU timers read none of that state.
 */
#include "engine/base/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace engine {

namespace {
std::atomic<bool> g_fixed{false};
std::atomic<int64_t> g_fixedMs{0};
std::atomic<int64_t> g_offsetMs{0};

int64_t systemMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

int64_t Clock::nowMs() { return g_fixed.load() ? g_fixedMs.load() : systemMs() + g_offsetMs.load(); }

std::tm Clock::localTimeOf(int64_t ms) {
    std::time_t t = static_cast<std::time_t>(ms / 1000);
    // Division truncates toward zero, so times before 1970 need a step down: -1500 ms gives -1,
    // then -2, the second that contains it.
    if (ms < 0 && ms % 1000 != 0) --t;
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

std::tm Clock::localTime() { return localTimeOf(nowMs()); }

void Clock::setFixed(int64_t ms) {
    // The time is stored before the flag, so a reader that sees the flag set by this call does not
    // get an older fixed time.
    g_fixedMs.store(ms);
    g_fixed.store(true);
}

void Clock::advance(int64_t deltaMs) {
    if (g_fixed.load()) g_fixedMs.fetch_add(deltaMs);
    else g_offsetMs.fetch_add(deltaMs);
}

void Clock::useSystem() {
    g_fixed.store(false);
    g_offsetMs.store(0);
}

bool Clock::isFixed() { return g_fixed.load(); }

double Clock::monotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double Clock::threadCpuSeconds() {
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace engine
