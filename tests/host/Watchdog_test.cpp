// The hang watchdog of scripted and headless runs: a frame is hung when it has taken
// the limit in CPU time (an endless loop), or ten times it in all (a frame stuck
// waiting); a frame the machine merely runs slowly is not.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/base/Clock.h"
#include "host/EngineInput.h"
#include "host/Watchdog.h"

namespace {

// An input whose frame spins the CPU or sleeps for the given seconds.
class SlowFrames : public host::EngineInput {
public:
    SlowFrames(double spin, double sleep) : _spin(spin), _sleep(sleep) {}

protected:
    void runOneFrame() override {
        const double start = engine::Clock::threadCpuSeconds();
        volatile unsigned long sink = 0;
        while (engine::Clock::threadCpuSeconds() - start < _spin) sink = sink + 1;
        std::this_thread::sleep_for(std::chrono::duration<double>(_sleep));
    }

private:
    double _spin, _sleep;
};

TEST(WatchdogDeathTest, AFrameThatTakesTheLimitInCpuTimeEndsTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SlowFrames input(5.0, 0.0);
            host::Watchdog watchdog(input, 0.3);
            input.stepFrames(1);
        },
        ::testing::ExitedWithCode(host::Watchdog::EXIT_HUNG), "of CPU .*the run hangs");
}

TEST(WatchdogDeathTest, AFrameStuckWaitingEndsTheRunAfterTenTimesTheLimit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SlowFrames input(0.0, 30.0);
            host::Watchdog watchdog(input, 0.2);
            input.stepFrames(1);
        },
        ::testing::ExitedWithCode(host::Watchdog::EXIT_HUNG), "the run hangs");
}

// A frame that waits longer than the limit but takes little CPU (a busy machine) goes on.
TEST(Watchdog, ASlowFrameThatTakesLittleCpuIsNotHung) {
    SlowFrames input(0.0, 0.6);
    host::Watchdog watchdog(input, 0.3);
    input.stepFrames(1);
    SUCCEED();
}

}  // namespace
