#include "engine/renderer/GLTime.h"

#include <gtest/gtest.h>

#include "engine/base/Clock.h"

using engine::Clock;
using engine::GLTime;

namespace {

void busy(double seconds) {
    const double until = Clock::monotonicSeconds() + seconds;
    while (Clock::monotonicSeconds() < until) {
    }
}

// A picture handed to GL while a render target draws is one span of GL work.
TEST(GLTime, AScopeInsideAnotherCountsOnce) {
    const double wall = GLTime::wallSeconds();
    const double cpu = GLTime::cpuSeconds();
    const double start = Clock::monotonicSeconds();
    {
        GLTime::Scope outer;
        busy(0.004);
        {
            GLTime::Scope inner;
            busy(0.004);
        }
    }
    const double span = Clock::monotonicSeconds() - start;
    EXPECT_GE(GLTime::wallSeconds() - wall, 0.008);
    EXPECT_LE(GLTime::wallSeconds() - wall, span);
    // CPU time cannot pass the wall time it took (counted twice it would).
    EXPECT_LE(GLTime::cpuSeconds() - cpu, span + 0.001);
    EXPECT_GT(GLTime::cpuSeconds() - cpu, 0.0);

    const double between = GLTime::wallSeconds();
    busy(0.002);
    EXPECT_EQ(GLTime::wallSeconds(), between) << "no scope, nothing counted";
}

}  // namespace
