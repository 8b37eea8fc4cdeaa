#pragma once
#include <vector>

namespace engine {
namespace skeleton {

class Bone;
class PathAttachment;
class Skeleton;
class Slot;
struct PathConstraintData;

// A path constraint of a posed skeleton: places its bones one after another along the path
// shown in the target slot and turns them along it. Owned by its skeleton.
class PathConstraint {
public:
    PathConstraint(const PathConstraintData& data, Skeleton& skeleton);
    PathConstraint(const PathConstraint&) = delete;
    PathConstraint& operator=(const PathConstraint&) = delete;

    const PathConstraintData& getData() const { return _data; }
    const std::vector<Bone*>& getBones() const { return _bones; }
    Slot* getTarget() const { return _target; }

    void setToSetupPose();
    // Moves and turns the bones (they, and the bones of the path, must be up to date).
    void update();

    // Animated values; the setup pose restores them from the data.
    float position = 0, spacing = 0, rotateMix = 1, translateMix = 1;

private:
    struct Curve {
        float x0, y0, x1, y1, x2, y2, x3, y3;
        float start, length;  // along the whole path
    };
    bool buildCurves(const PathAttachment& path);
    // The point and the tangent's angle (radians) at `distance` along the path.
    void pointAt(float distance, const PathAttachment& path, float& x, float& y, float& angle) const;

    const PathConstraintData& _data;
    std::vector<Bone*> _bones;
    Slot* _target = nullptr;
    // Scratch, reused every update.
    std::vector<float> _world;
    std::vector<Curve> _curves;
    std::vector<float> _points;  // x, y, angle per placed point
    float _total = 0;
};

}  // namespace skeleton
}  // namespace engine
