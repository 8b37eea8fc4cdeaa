#pragma once
#include <vector>

#include "engine/math/Vec2.h"

namespace engine {
namespace skeleton {

struct BoneData;
class Skeleton;

// A bone of a posed skeleton: its local pose (what animations change) and its world
// transform in skeleton space, kept up to date by `Skeleton::updateWorldTransform`.
// Owned by its skeleton. Units as in BoneData.
class Bone {
public:
    Bone(const BoneData& data, Skeleton& skeleton, Bone* parent);
    Bone(const Bone&) = delete;
    Bone& operator=(const Bone&) = delete;

    const BoneData& getData() const { return _data; }
    Skeleton& getSkeleton() const { return _skeleton; }
    Bone* getParent() const { return _parent; }
    const std::vector<Bone*>& getChildren() const { return _children; }

    void setToSetupPose();
    // From the local pose and the parent's world transform (the parent must be up to date).
    void updateWorldTransform();

    // Local pose.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;

    // World transform: skeleton space = [a b; c d] * local + (worldX, worldY).
    float getA() const { return _a; }
    float getB() const { return _b; }
    float getC() const { return _c; }
    float getD() const { return _d; }
    float getWorldX() const { return _worldX; }
    float getWorldY() const { return _worldY; }
    // Degrees counter-clockwise of the bone's x axis in skeleton space.
    float getWorldRotationX() const;
    float getWorldRotationY() const;
    // Lengths of the transformed axes; y is negative when the transform mirrors.
    float getWorldScaleX() const;
    float getWorldScaleY() const;

    Vec2 localToWorld(const Vec2& local) const {
        return Vec2(_a * local.x + _b * local.y + _worldX, _c * local.x + _d * local.y + _worldY);
    }
    Vec2 worldToLocal(const Vec2& world) const;

private:
    friend class Skeleton;
    void addChild(Bone* child) { _children.push_back(child); }

    const BoneData& _data;
    Skeleton& _skeleton;
    Bone* _parent;
    std::vector<Bone*> _children;
    float _a = 1, _b = 0, _c = 0, _d = 1, _worldX = 0, _worldY = 0;
};

}  // namespace skeleton
}  // namespace engine
