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
    // The same from the given local values, which become the applied pose.
    void updateWorldTransformWith(float x, float y, float rotation, float scaleX, float scaleY, float shearX,
                                  float shearY);
    // Recomputes the applied pose from the world transform (after a constraint changed it).
    void updateAppliedTransform();
    // Turns the world transform by `degrees` counter-clockwise about the bone's origin.
    void rotateWorld(float degrees);

    // Local pose.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    // The local values the world transform was last computed from (constraints start from these).
    float ax = 0, ay = 0, arotation = 0, ascaleX = 1, ascaleY = 1, ashearX = 0, ashearY = 0;
    // False once a constraint changed the world transform without updating the applied pose.
    bool appliedValid = true;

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

    // Sets the world transform directly (constraints); the applied pose is then out of date.
    void setWorldTransform(float a, float b, float c, float d, float worldX, float worldY);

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
