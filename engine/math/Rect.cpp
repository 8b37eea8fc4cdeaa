/*
 * Computes the union and the overlap of two rectangles on their min and max edges, then turns the
 * result back into origin and size.
 */
#include "engine/math/Rect.h"

#include <algorithm>

namespace engine {

const Rect Rect::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

Rect Rect::unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX());
    float minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX());
    float maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect Rect::intersection(const Rect& r) const {
    float minX = std::max(getMinX(), r.getMinX());
    float minY = std::max(getMinY(), r.getMinY());
    float maxX = std::min(getMaxX(), r.getMaxX());
    float maxY = std::min(getMaxY(), r.getMaxY());
    // Touching rectangles do not stop here: x spans of 0 to 10 and 10 to 15 leave 10 to 10, width
    // 0.
    if (maxX < minX || maxY < minY) return Rect(minX, minY, 0.0f, 0.0f);
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace engine
