/*
 * Checks the easing function in two ways: single points on named curves against values worked out
 * by hand, then both ends of the whole range of type numbers. Both tests go through the static
 * ease() with a type, its parameters and a time, and share no state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/timeline/TimelineEasing.h"

using namespace engine;

namespace {

struct EaseCase {
    const char* name;
    int type;
    // Input that depends on the curve: a rate for the RATE types, x,y pairs of control points for
    // CUSTOM. An empty list selects the default, which is rate 2 or a straight line.
    std::vector<float> params;
    float t;
    float expected;
};

const float kPi = 3.14159265f;

TEST(TimelineEasing, CurveValuesByTypeNumber) {
    const std::vector<EaseCase> cases = {
        {"linear", TimelineEasing::LINEAR, {}, 0.3f, 0.3f},
        {"unknown number is linear", 999, {}, 0.3f, 0.3f},
        {"sine in", TimelineEasing::SINE_IN, {}, 0.5f, 1.0f - std::cos(kPi / 4.0f)},
        {"sine out", TimelineEasing::SINE_OUT, {}, 0.5f, std::sin(kPi / 4.0f)},
        {"quad in", TimelineEasing::QUAD_IN, {}, 0.5f, 0.25f},
        {"quad out", TimelineEasing::QUAD_OUT, {}, 0.5f, 0.75f},
        {"quad in-out first half", TimelineEasing::QUAD_IN_OUT, {}, 0.25f, 0.125f},
        {"cubic in", TimelineEasing::CUBIC_IN, {}, 0.5f, 0.125f},
        {"quart in", TimelineEasing::QUART_IN, {}, 0.5f, 0.0625f},
        {"quint in", TimelineEasing::QUINT_IN, {}, 0.5f, 0.03125f},
        {"expo out", TimelineEasing::EXPO_OUT, {}, 0.5f, 1.0f - std::pow(2.0f, -5.0f)},
        {"circ in", TimelineEasing::CIRC_IN, {}, 0.5f, 1.0f - std::sqrt(0.75f)},
        {"back in undershoots", TimelineEasing::BACK_IN, {}, 0.5f, 0.125f * (2.70158f) - 0.25f * 1.70158f},
        {"bounce out end", TimelineEasing::BOUNCE_OUT, {}, 1.0f, 1.0f},
        {"rate in, rate 3", TimelineEasing::RATE_IN, {3.0f}, 0.5f, 0.125f},
        {"rate in, default rate 2", TimelineEasing::RATE_IN, {}, 0.5f, 0.25f},
        // Handles on the thirds of x make x(s) = s; y (0, 0, 1, 1) is 3s^2 - 2s^3.
        {"custom smoothstep", TimelineEasing::CUSTOM, {0, 0, 1.f / 3, 0, 2.f / 3, 1, 1, 1}, 0.25f, 0.15625f},
        {"custom straight", TimelineEasing::CUSTOM, {0, 0, 1, 1}, 0.7f, 0.7f},
        {"custom without points is linear", TimelineEasing::CUSTOM, {}, 0.4f, 0.4f},
        {"custom with one point is linear", TimelineEasing::CUSTOM, {0.5f, 0.9f}, 0.4f, 0.4f},
    };
    for (const EaseCase& c : cases) {
        // Results may leave the range 0 to 1: the BACK_IN row expects 0.3377 - 0.4254 = -0.0877,
        // so clamping inside ease() would fail here.
        EXPECT_NEAR(TimelineEasing::ease(c.type, c.params, c.t), c.expected, 1e-4f) << c.name;
    }
}

TEST(TimelineEasing, EveryCurveRunsFromZeroToOne) {
    // Needs the type numbers from CUSTOM to RATE_IN_OUT to have no gaps, because an unknown number
    // is eased as linear and would pass unnoticed.
    for (int type = TimelineEasing::CUSTOM; type <= TimelineEasing::RATE_IN_OUT; ++type) {
        // CUSTOM without points is linear too, so it gets a real four-point curve.
        const std::vector<float> params =
            type == TimelineEasing::CUSTOM ? std::vector<float>{0, 0, 0.2f, 0.8f, 0.6f, 0.1f, 1, 1} : std::vector<float>{};
        EXPECT_NEAR(TimelineEasing::ease(type, params, 0.0f), 0.0f, 1e-4f) << "type " << type;
        EXPECT_NEAR(TimelineEasing::ease(type, params, 1.0f), 1.0f, 1e-4f) << "type " << type;
    }
}

}  // namespace
