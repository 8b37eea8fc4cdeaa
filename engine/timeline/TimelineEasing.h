#pragma once
#include <vector>

namespace engine {

// Easing type numbers of timeline key frames. 1 to 27 are the same curves as
// the older layout format's tween types, so one number means one curve in both.
// The rate and elastic curves take their parameter from the key frame's easing
// parameters (first value) when there is one.
namespace TimelineEasing {

constexpr int CUSTOM = -1;  // Bezier through the easing parameters X1, Y1, X2, Y2, ...
constexpr int LINEAR = 0;
constexpr int SINE_IN = 1;
constexpr int SINE_OUT = 2;
constexpr int SINE_IN_OUT = 3;
constexpr int QUAD_IN = 4;
constexpr int QUAD_OUT = 5;
constexpr int QUAD_IN_OUT = 6;
constexpr int CUBIC_IN = 7;
constexpr int CUBIC_OUT = 8;
constexpr int CUBIC_IN_OUT = 9;
constexpr int QUART_IN = 10;
constexpr int QUART_OUT = 11;
constexpr int QUART_IN_OUT = 12;
constexpr int QUINT_IN = 13;
constexpr int QUINT_OUT = 14;
constexpr int QUINT_IN_OUT = 15;
constexpr int EXPO_IN = 16;
constexpr int EXPO_OUT = 17;
constexpr int EXPO_IN_OUT = 18;
constexpr int CIRC_IN = 19;
constexpr int CIRC_OUT = 20;
constexpr int CIRC_IN_OUT = 21;
constexpr int ELASTIC_IN = 22;  // period: parameter 0, default 0.3
constexpr int BACK_OUT = 23;
constexpr int BACK_IN_OUT = 24;
constexpr int BOUNCE_IN = 25;
constexpr int BOUNCE_OUT = 26;
constexpr int BOUNCE_IN_OUT = 27;
constexpr int ELASTIC_OUT = 28;     // period: parameter 0, default 0.3
constexpr int ELASTIC_IN_OUT = 29;  // period: parameter 0, default 0.3
constexpr int BACK_IN = 30;
constexpr int RATE_IN = 31;      // rate: parameter 0, default 2
constexpr int RATE_OUT = 32;     // rate: parameter 0, default 2
constexpr int RATE_IN_OUT = 33;  // rate: parameter 0, default 2

// Progress (0 at t = 0, 1 at t = 1) of curve `type` at time fraction `t`.
// Unknown numbers are linear.
float ease(int type, const std::vector<float>& params, float t);

// The custom curve: the points (X1, Y1), (X2, Y2), ... are the control polygon
// of a Bezier curve (usually (0, 0), two handles, (1, 1)); the result is the
// curve's y where its x equals `t`. Fewer than two points: linear.
float bezierPoints(const std::vector<float>& points, float t);

}  // namespace TimelineEasing
}  // namespace engine
