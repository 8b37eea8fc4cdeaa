#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "engine/math/Vec2.h"

namespace engine {
class Image;
}  // namespace engine

// The scene toolkit's static helpers.
class HuxUtils {
public:
    HuxUtils() = delete;

    // Per-key click throttle: true the first time, and when more than `intervalMs`
    // passed since the last accepted call of the key or the clock went back (then the
    // time is recorded); false otherwise. Separate from KivUtils::canClick.
    static bool canClick(const char* key, long intervalMs);

    // `point` in image coordinates (y counted up from the bottom; column floor(x),
    // row floor(height - y) from the top): true outside the image, for a null image,
    // or where the pixel's alpha is at most 4.
    static bool isPointTransparentInImage(const engine::Vec2& point, const engine::Image* image);

    // Key -> wall-clock milliseconds of the last accepted click; kept for the whole run.
    static std::map<std::string, int64_t> s_canClickTimeMap;
};
