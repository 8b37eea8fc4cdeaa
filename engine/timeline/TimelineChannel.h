#pragma once
#include <cmath>
#include <cstdint>

namespace engine {

// A colour or opacity channel `progress` of the way from `from` by `delta`,
// rounded and kept in 0..255 (overshooting curves go past the end values).
inline uint8_t timelineChannel(int from, int delta, float progress) {
    const long v = std::lround(static_cast<float>(from) + static_cast<float>(delta) * progress);
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

}  // namespace engine
