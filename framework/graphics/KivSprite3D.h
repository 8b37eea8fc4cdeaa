#pragma once
#include <string>

#include "engine/3d/AABB.h"
#include "engine/3d/Sprite3D.h"
#include "framework/nodes/KivBase.h"

namespace engine {
class Action;
class Camera;
}  // namespace engine

class DrawNode3D;

// A 3D model as a framework node: it can be clicked and dragged like any framework node, a touch
// being a ray from the camera through the finger against the model's box turned into the world.
// It plays the model's animations and can show its touch box as a green wire cube.
class KivSprite3D : public engine::Sprite3D, public KivBase {
public:
    // Autoreleased, content size = the model's bounding box; null (logged) when the model cannot
    // be read. `camera` (may be null: the running scene's default camera) is used for touches.
    static KivSprite3D* create(const std::string& modelFile, engine::Camera* camera);
    // With the picture of `textureFile` on every mesh.
    static KivSprite3D* create(const std::string& modelFile, const std::string& textureFile, engine::Camera* camera);

    int getKivInstanceType() const override { return KIV_TYPE_SPRITE3D; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    using engine::Sprite3D::initWithFile;
    virtual bool initWithFile(const std::string& file, engine::Camera* camera);
    virtual engine::Camera* getCamera3d() const { return camera3d; }
    // Retained; the one before is released.
    virtual void setCamera3d(engine::Camera* camera);
    // The model's default animation from `fromTime` for `duration` seconds, `loops` times
    // (forever when below 1), after stopping the node's other actions when `stopOthers`.
    // The running action, or null when there is no such animation.
    virtual engine::Action* playAnimation(float fromTime, float duration, int loops, bool stopOthers);
    // The animation `animationName` of `animationFile` (the model's own file when empty).
    virtual engine::Action* playAnimation(const std::string& animationFile, const std::string& animationName,
                                          float fromTime, float duration, int loops, bool stopOthers);
    bool containsTouchLocation(engine::Touch* touch) override;

    // ---- KivBase node-class operations (pictures: nothing for a model) ----
    void loadSpriteTexture(bool) override {}
    void unloadSpriteTexture() override {}
    void loadSpriteTextureAddSuffix(const char*, const char*, bool) override {}
    void loadSpriteTextureRemoveSuffix(const char*, bool) override {}
    engine::Size getContentScaleSize() override;
    // The bounding box in world space (its parent's space taken as the world without a parent).
    engine::Rect getContentRectInWorld() override;
    engine::Rect getContentRectInNode() override;
    // A new node of the same model and picture, without camera, with copied properties and
    // cloned children; null (logged) when the model cannot be read again.
    KivBase* clone(bool withTouchSettings, bool clonePlainChildren) override;

    const std::string& getModelFileName() const { return modelFileName; }
    const std::string& getModelTextureFileName() const { return textureFileName; }

    // The box touches are tested against, in the model's own space: the custom one when set,
    // otherwise the visible meshes measured again.
    const engine::AABB& getTouchAABB();
    void setCustomizeTouchAABB(const engine::AABB& box);
    void cancelCustomizeTouchAABB() { useCustomTouchAABB = false; }

    // Shows the touch box as a green wire cube (a DrawNode3D child), redrawn every frame.
    void setDebugDrawEnabled(bool on);
    bool isDebugDrawEnabled() const { return debugDrawEnabled; }
    DrawNode3D* getDebugDrawNode() const { return debugDrawNode; }

protected:
    KivSprite3D();
    ~KivSprite3D() override;

private:
    bool debugDrawEnabled = false;
    DrawNode3D* debugDrawNode = nullptr;  // retained while shown
    std::string modelFileName;
    std::string textureFileName;
    engine::AABB touchAABB;
    engine::AABB customTouchAABB;
    bool useCustomTouchAABB = false;
    engine::Camera* camera3d = nullptr;  // retained
};
