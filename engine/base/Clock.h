#pragma once
#include <cstdint>
#include <ctime>

namespace engine {

// The wall clock the game reads: milliseconds since the epoch and the local
// date and time. Tests fix it, move it forwards and backwards.
class Clock {
public:
    // Milliseconds since 1970-01-01 UTC.
    static int64_t nowMs();
    // Local calendar time of nowMs().
    static std::tm localTime();
    // Local calendar time of a given epoch-millisecond value.
    static std::tm localTimeOf(int64_t ms);

    // Fixes the clock at `ms`; it stays there until moved or released.
    static void setFixed(int64_t ms);
    // Moves a fixed clock by `deltaMs` (may be negative); a running clock gets an offset.
    static void advance(int64_t deltaMs);
    // Back to the system clock.
    static void useSystem();
    static bool isFixed();

    // Monotonic seconds, for measuring frame durations (never injected).
    static double monotonicSeconds();
    // CPU seconds the calling thread has used.
    static double threadCpuSeconds();
};

}  // namespace engine
