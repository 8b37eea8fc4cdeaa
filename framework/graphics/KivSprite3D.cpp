/*
 * Loads a model, plays its animations, tests touches against its box and can draw that box. The
 * file names stored at creation are used again later: the model file is the default source of
 * animations, and both names let a clone be built from scratch. Touch testing and the debug cube
 * read the same box through getTouchAABB, so a custom box changes both. The camera and the debug
 * node are held by reference and released in the destructor.
 */
#include "framework/graphics/KivSprite3D.h"

#include "engine/2d/Scene.h"
#include "engine/3d/Animate3D.h"
#include "engine/3d/Animation3D.h"
#include "engine/3d/Camera.h"
#include "engine/3d/OBB.h"
#include "engine/3d/Ray.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "framework/graphics/DrawNode3D.h"

using engine::AABB;
using engine::Camera;
using engine::Director;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine::Vec3;

KivSprite3D* KivSprite3D::create(const std::string& modelFile, Camera* camera) {
    auto* sprite = new KivSprite3D();
    if (!sprite->initWithFile(modelFile, camera)) {
        KIVLOG("%s: %s %s", "KivSprite3D::create", "cannot read model", modelFile.c_str());
        // The count is still the 1 from new, so this release destroys the half-made sprite.
        sprite->release();
        return nullptr;
    }
    sprite->setContentSize(sprite->getBoundingBox().size);
    sprite->autorelease();
    return sprite;
}

KivSprite3D* KivSprite3D::create(const std::string& modelFile, const std::string& textureFile, Camera* camera) {
    KivSprite3D* sprite = create(modelFile, camera);
    if (!sprite) return nullptr;
    sprite->setTexture(textureFile);
    // Remembered so that clone can apply the same picture.
    sprite->textureFileName = textureFile;
    return sprite;
}

KivSprite3D::KivSprite3D() = default;

KivSprite3D::~KivSprite3D() {
    engine::safeRelease(debugDrawNode);
    engine::safeRelease(camera3d);
}

bool KivSprite3D::initWithFile(const std::string& file, Camera* camera) {
    // The camera is taken before loading, so it is held even when the load fails; the destructor
    // then releases it.
    setCamera3d(camera);
    if (!engine::Sprite3D::initWithFile(file)) return false;
    // Set only after a successful load, since playAnimation and clone open this file again.
    modelFileName = file;
    return true;
}

void KivSprite3D::setCamera3d(Camera* camera) {
    if (camera == camera3d) return;
    // The new camera is retained before the old one is released, so the swap never leaves the
    // member pointing at an unowned object.
    if (camera) camera->retain();
    engine::safeRelease(camera3d);
    camera3d = camera;
}

void KivSprite3D::onEnter() {
    doOnEnter();
    engine::Sprite3D::onEnter();
}

void KivSprite3D::onExit() {
    doOnExit();
    engine::Sprite3D::onExit();
}

void KivSprite3D::update(float dt) {
    engine::Sprite3D::update(dt);
    if (!debugDrawEnabled || !debugDrawNode) return;
    debugDrawNode->clear();
    Vec3 corners[8];
    // The corners are in the model's own space, which is right for the debug node because it is a
    // child and inherits the model's transform.
    getTouchAABB().getCorners(corners);
    debugDrawNode->drawCube(corners, engine::Color4F(0, 1, 0, 1));
}

// ---------------------------------------------------------------- animations

engine::Action* KivSprite3D::playAnimation(float fromTime, float duration, int loops, bool stopOthers) {
    return playAnimation("", "", fromTime, duration, loops, stopOthers);
}

engine::Action* KivSprite3D::playAnimation(const std::string& animationFile, const std::string& animationName,
                                           float fromTime, float duration, int loops, bool stopOthers) {
    const std::string& file = animationFile.empty() ? modelFileName : animationFile;
    engine::Animation3D* animation = engine::Animation3D::create(file, animationName);
    if (!animation) return nullptr;
    engine::Animate3D* animate = engine::Animate3D::create(animation, fromTime, duration);
    if (!animate) return nullptr;
    engine::Action* action = nullptr;
    // Values such as 0 or -1 loop forever, while 3 plays three times. Testing this first keeps
    // negative numbers away from the unsigned cast.
    if (loops < 1) action = engine::RepeatForever::create(animate);
    else action = engine::Repeat::create(animate, static_cast<uint32_t>(loops));
    if (!action) return nullptr;
    // Other actions are stopped only once the new one exists, so a missing animation leaves the
    // current ones running.
    if (stopOthers) stopAllActions();
    return runAction(action);
}

// ---------------------------------------------------------------- touches

const AABB& KivSprite3D::getTouchAABB() {
    if (useCustomTouchAABB) return customTouchAABB;
    touchAABB = getAABB();  // every visible mesh measured again
    return touchAABB;
}

void KivSprite3D::setCustomizeTouchAABB(const AABB& box) {
    customTouchAABB = box;
    useCustomTouchAABB = true;
}

bool KivSprite3D::containsTouchLocation(engine::Touch* touch) {
    if (!touch) return false;
    Director* director = Director::getInstance();
    Camera* camera = camera3d ? camera3d : Camera::getDefaultCamera(director->getRunningScene());
    if (!camera) return false;
    // The finger in window units with y down, as the camera's viewport takes it (the frame's
    // pixels may differ from the window's size).
    const Size win = director->getWinSize();
    const Vec2 world = touch->getLocation();
    // Flips y: in a window 640 high, a touch at y 600 becomes 40.
    const Vec2 view(world.x, win.height - world.y);
    // Depths 0 and 1 are the near and far ends of the view volume, so the two points span the line
    // of sight under the finger.
    const Vec3 nearPoint = camera->unproject(win, Vec3(view.x, view.y, 0.0f));
    const Vec3 farPoint = camera->unproject(win, Vec3(view.x, view.y, 1.0f));
    const engine::Ray ray(nearPoint, farPoint - nearPoint);
    // The box is measured in model space and then turned with the node. An oriented box keeps the
    // rotation, where an axis-aligned one would grow around it and accept touches beside the
    // model.
    engine::OBB box(getTouchAABB());
    box.transform(getNodeToWorldTransform());
    return ray.intersects(box);
}

// ---------------------------------------------------------------- debug box

void KivSprite3D::setDebugDrawEnabled(bool on) {
    if (on == debugDrawEnabled) return;
    debugDrawEnabled = on;
    if (on) {
        if (!debugDrawNode) {
            debugDrawNode = DrawNode3D::create();
            if (debugDrawNode) {
                // This reference is the sprite's own, on top of the one the parent takes in
                // addChild, so the pointer stays valid even if the child is removed elsewhere.
                debugDrawNode->retain();
                addChild(debugDrawNode);
            }
        }
        scheduleUpdate();
    } else if (debugDrawNode) {
        debugDrawNode->removeFromParent();
        engine::safeRelease(debugDrawNode);
    }
}

// ---------------------------------------------------------------- geometry and cloning

Size KivSprite3D::getContentScaleSize() { return getBoundingBox().size; }

Rect KivSprite3D::getContentRectInWorld() {
    // The bounding box is already in the parent's space, so the parent's transform, not this
    // node's, takes it to the world.
    if (!getParent()) return getBoundingBox();
    return RectApplyAffineTransform(getBoundingBox(), getParent()->getNodeToWorldAffineTransform());
}

Rect KivSprite3D::getContentRectInNode() {
    // Goes through the world rectangle and back, and each step yields an upright rectangle around
    // the transformed corners. For a rotated node the result can therefore be larger than the
    // model.
    return RectApplyAffineTransform(getContentRectInWorld(), getWorldToNodeAffineTransform());
}

KivBase* KivSprite3D::clone(bool withTouchSettings, bool clonePlainChildren) {
    // The overload without a texture is chosen for an empty name, so setTexture is not called with
    // an empty path and the model keeps its own materials. The copy comes back autoreleased, and
    // with a null camera its touches use the running scene's default one.
    KivSprite3D* copy = textureFileName.empty() ? create(modelFileName, nullptr)
                                                : create(modelFileName, textureFileName, nullptr);
    if (!copy) {
        KIVLOG("%s: %s %s", "KivSprite3D::clone", "cannot copy", modelFileName.c_str());
        return nullptr;
    }
    KivBase::copyProperties(this, copy, withTouchSettings);
    copy->setOpacity(getOpacity());
    copy->setColor(getColor());
    KivBase::cloneSubNodes(this, copy, withTouchSettings, clonePlainChildren);
    return copy;
}
