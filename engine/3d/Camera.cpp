/*
 * Builds view and projection matrices and converts points between view units and scene space. The
 * eye is the node's own position, while the projection is fixed by the create call. project and
 * unproject both use getViewProjectionMatrix, which is computed on each call, so they follow the
 * latest position and lookAt.
 */
#include "engine/3d/Camera.h"

#include "engine/core/Director.h"

namespace engine {

namespace {

// Takes over the creation reference: it goes to the autorelease pool when init succeeds and is
// dropped when it fails.
Camera* finish(Camera* c) {
    if (c->init()) {
        c->autorelease();
        return c;
    }
    c->release();
    return nullptr;
}

}  // namespace

Camera* Camera::createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) {
    auto* c = new Camera();
    c->_type = Type::PERSPECTIVE;
    c->_projection = Mat4::perspective(fieldOfView, aspectRatio, nearPlane, farPlane);
    return finish(c);
}

Camera* Camera::createOrthographic(float width, float height, float nearPlane, float farPlane) {
    auto* c = new Camera();
    c->_type = Type::ORTHOGRAPHIC;
    c->_projection = Mat4::orthographic(-width / 2, width / 2, -height / 2, height / 2, nearPlane, farPlane);
    return finish(c);
}

Camera* Camera::createDefault() {
    Size s = Director::getInstance()->getWinSize();
    // A height of zero would otherwise be a divisor in the aspect ratio.
    if (s.width <= 0 || s.height <= 0) s = Size(1, 1);
    float zeye = s.height / 1.1566f;
    // For a window 600 high the eye is at about 518.8 and the far plane 818.8 away, so the view
    // reaches back to z = -300.
    Camera* c = createPerspective(60, s.width / s.height, 10, zeye + s.height / 2);
    if (!c) return nullptr;
    c->setPosition3D(Vec3(s.width / 2, s.height / 2, zeye));
    c->lookAt(Vec3(s.width / 2, s.height / 2, 0), Vec3(0, 1, 0));
    return c;
}

Camera* Camera::getDefaultCamera(const Node* scene) {
    if (!scene) return nullptr;
    for (Node* child : scene->getChildren()) {
        auto* c = dynamic_cast<Camera*>(child);
        if (c && c->getCameraFlag() == CameraFlag::DEFAULT) return c;
    }
    return nullptr;
}

void Camera::setPosition3D(const Vec3& eye) {
    setPosition(eye.x, eye.y);
    setPositionZ(eye.z);
}

Vec3 Camera::getPosition3D() const { return Vec3(_position.x, _position.y, _positionZ); }

// Only stores the values: when the eye moves later, the view still points at the same target.
void Camera::lookAt(const Vec3& target, const Vec3& up) {
    _target = target;
    _up = up;
}

Mat4 Camera::getViewMatrix() const { return Mat4::lookAt(getPosition3D(), _target, _up); }

Mat4 Camera::getViewProjectionMatrix() const { return _projection * getViewMatrix(); }

void Camera::unproject(const Size& viewport, const Vec3* src, Vec3* dst) const {
    if (!src || !dst) return;
    *dst = unproject(viewport, *src);
}

Vec3 Camera::unproject(const Size& viewport, const Vec3& src) const {
    float w = viewport.width > 0 ? viewport.width : 1.0f;
    float h = viewport.height > 0 ? viewport.height : 1.0f;
    // y is flipped, as the view counts down and clip space up: in an 800 x 600 view, (400, 150)
    // becomes x 0, y 0.5.
    Vec4 ndc(src.x / w * 2.0f - 1.0f, (h - src.y) / h * 2.0f - 1.0f, src.z * 2.0f - 1.0f, 1.0f);
    Vec4 p = getViewProjectionMatrix().getInversed().transformVec4(ndc);
    if (p.w != 0.0f) return Vec3(p.x / p.w, p.y / p.w, p.z / p.w);
    return Vec3(p.x, p.y, p.z);
}

Vec3 Camera::project(const Size& viewport, const Vec3& world) const {
    Vec4 clip = getViewProjectionMatrix().transformVec4(Vec4(world.x, world.y, world.z, 1.0f));
    // Under a perspective projection a point level with the eye has w 0; dividing by 1 instead
    // keeps the result finite.
    float w = clip.w != 0.0f ? clip.w : 1.0f;
    float nx = clip.x / w, ny = clip.y / w, nz = clip.z / w;
    return Vec3((nx + 1.0f) * 0.5f * viewport.width, viewport.height - (ny + 1.0f) * 0.5f * viewport.height,
                (nz + 1.0f) * 0.5f);
}

}  // namespace engine
