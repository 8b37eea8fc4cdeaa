/*
 * Rebuilds hit-test polygons from a posed skeleton and answers point queries against them.
 * update() walks the draw order once and fills _boxes and _polygons in step, so one index names
 * the same box in both, while it grows the extents that become _aabb. The queries read only what
 * the last update() stored, so it must run again after the pose changes.
 */
#include "engine/skeleton/SkeletonBounds.h"

#include <algorithm>
#include <limits>

#include "engine/skeleton/BoundingBoxAttachment.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {
namespace skeleton {

void SkeletonBounds::update(const Skeleton& skeleton) {
    _boxes.clear();
    size_t used = 0;
    // Extents start inside out, so the first vertex replaces both ends. If no vertex comes, min
    // stays above max and the box becomes Rect::ZERO.
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (const Slot* slot : skeleton.getDrawOrder()) {
        Attachment* a = slot->getAttachment();
        if (!a || a->getType() != AttachmentType::BoundingBox) continue;
        auto* box = static_cast<BoundingBoxAttachment*>(a);
        if (used == _polygons.size()) _polygons.emplace_back();
        std::vector<float>& polygon = _polygons[used++];
        polygon.resize(static_cast<size_t>(box->getWorldVerticesLength()));
        box->computeWorldVertices(*slot, polygon.data());
        _boxes.push_back(box);
        for (size_t i = 0; i + 1 < polygon.size(); i += 2) {
            minX = std::min(minX, polygon[i]);
            maxX = std::max(maxX, polygon[i]);
            minY = std::min(minY, polygon[i + 1]);
            maxY = std::max(maxY, polygon[i + 1]);
        }
    }
    _polygons.resize(used);
    _aabb = minX <= maxX && minY <= maxY ? Rect(minX, minY, maxX - minX, maxY - minY) : Rect::ZERO;
}

bool SkeletonBounds::aabbContainsPoint(float x, float y) const {
    return !_boxes.empty() && _aabb.containsPoint(Vec2(x, y));
}

bool SkeletonBounds::polygonContainsPoint(const std::vector<float>& polygon, float x, float y) {
    const size_t n = polygon.size() / 2;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const float xi = polygon[i * 2], yi = polygon[i * 2 + 1];
        const float xj = polygon[j * 2], yj = polygon[j * 2 + 1];
        // The first test holds only when the edge's ends lie on different sides of y, so a level
        // edge never divides by zero. In a square from 0 to 10, point (5, 5) is left of the edge
        // at x = 10 but not of the one at x = 0: one flip, so inside.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

BoundingBoxAttachment* SkeletonBounds::containsPoint(float x, float y) const {
    for (size_t i = 0; i < _polygons.size(); ++i) {
        if (polygonContainsPoint(_polygons[i], x, y)) return _boxes[i];
    }
    return nullptr;
}

}  // namespace skeleton
}  // namespace engine
