#pragma once
#include <string>

#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

// Parsers of the property-list geometry strings "{x, y}", "{w, h}" and
// "{{x, y}, {w, h}}" (spaces optional). Malformed text gives zero.
Vec2 PointFromString(const std::string& text);
Size SizeFromString(const std::string& text);
Rect RectFromString(const std::string& text);

// Degrees and radians.
inline float degreesToRadians(float d) { return d * 0.01745329252f; }
inline float radiansToDegrees(float r) { return r * 57.29577951f; }

}  // namespace engine
