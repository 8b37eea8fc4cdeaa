#pragma once
#include <vector>

#include "engine/math/Rect.h"

namespace engine {
namespace skeleton {

class BoundingBoxAttachment;
class Skeleton;

// The polygons of the bounding-box attachments a skeleton shows, in skeleton space, for hit tests.
class SkeletonBounds {
public:
    // Gathers the polygons from the current pose (world transforms must be up to date).
    void update(const Skeleton& skeleton);

    // The first bounding box (in drawing order) whose polygon holds the point, or null.
    BoundingBoxAttachment* containsPoint(float x, float y) const;
    // Whether the box around all polygons holds the point.
    bool aabbContainsPoint(float x, float y) const;
    // Even-odd rule over x, y pairs.
    static bool polygonContainsPoint(const std::vector<float>& polygon, float x, float y);

    const std::vector<BoundingBoxAttachment*>& getBoundingBoxes() const { return _boxes; }
    const std::vector<std::vector<float>>& getPolygons() const { return _polygons; }
    const Rect& getAabb() const { return _aabb; }

private:
    std::vector<BoundingBoxAttachment*> _boxes;
    std::vector<std::vector<float>> _polygons;
    Rect _aabb;
};

}  // namespace skeleton
}  // namespace engine
