#pragma once
#include <cmath>

namespace engine {
namespace skeleton {

// Cosine and sine of an angle in degrees, exact at multiples of 90 so that axis-aligned
// poses give exact positions.
inline void cosSinDegrees(float degrees, float& c, float& s) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360.0f;
    if (a == 0.0f) { c = 1; s = 0; return; }
    if (a == 90.0f) { c = 0; s = 1; return; }
    if (a == 180.0f) { c = -1; s = 0; return; }
    if (a == 270.0f) { c = 0; s = -1; return; }
    const float r = a * (3.14159265358979323846f / 180.0f);
    c = std::cos(r);
    s = std::sin(r);
}

}  // namespace skeleton
}  // namespace engine
