#include "toolkit/HuxUtils.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/Image.h"
#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivGraphics.h"

std::map<std::string, int64_t> HuxUtils::s_canClickTimeMap;

namespace {
// The highest alpha that still counts as transparent.
constexpr uint8_t kTransparentAlpha = 4;
}  // namespace

bool HuxUtils::canClick(const char* key, long intervalMs) {
    const int64_t now = KivUtils::millisecond();
    const std::string k(key ? key : "");
    auto it = s_canClickTimeMap.find(k);
    if (it == s_canClickTimeMap.end()) {
        s_canClickTimeMap.emplace(k, now);
        return true;
    }
    const int64_t elapsed = now - it->second;
    // A clock set back counts as time that has passed.
    if (elapsed >= 0 && elapsed <= intervalMs) return false;
    it->second = now;
    return true;
}

bool HuxUtils::isPointTransparentInImage(const engine::Vec2& point, const engine::Image* image) {
    if (!image) {
        KIVLOG("%s: %s", "isPointTransparentInImage", "no image");
        return true;
    }
    const int width = image->getWidth();
    const int height = image->getHeight();
    // Floor, not truncation: a point just left of or above the image is outside it.
    const float column = std::floor(point.x);
    const float row = std::floor(static_cast<float>(height) - point.y);
    if (!(column >= 0.0f && column < static_cast<float>(width) && row >= 0.0f && row < static_cast<float>(height)))
        return true;
    const engine::Color4B c = KivGraphics::getImagePointColor(image, static_cast<int>(column), static_cast<int>(row));
    return c.a <= kTransparentAlpha;
}
