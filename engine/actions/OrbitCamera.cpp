#include "engine/actions/OrbitCamera.h"

#include <cmath>

#include "engine/2d/Node.h"
#include "engine/actions/ActionCreate.h"
#include "engine/math/Mat4.h"

namespace engine {

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;

}  // namespace

OrbitCamera* OrbitCamera::create(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                 float angleX, float deltaAngleX) {
    auto* a = new OrbitCamera();
    return finishCreate(a, a->initWithDuration(duration, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX));
}

bool OrbitCamera::initWithDuration(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                   float angleX, float deltaAngleX) {
    _radius = radius;
    _deltaRadius = deltaRadius;
    _angleZ = angleZ;
    _deltaAngleZ = deltaAngleZ;
    _angleX = angleX;
    _deltaAngleX = deltaAngleX;
    return ActionInterval::initWithDuration(duration);
}

Vec3 OrbitCamera::eyeAt(float time) const {
    const float r = _radius + _deltaRadius * time;
    const float z = (_angleZ + _deltaAngleZ * time) * kRadiansPerDegree;
    const float x = (_angleX + _deltaAngleX * time) * kRadiansPerDegree;
    return Vec3(std::sin(z) * std::cos(x) * r, std::sin(z) * std::sin(x) * r, std::cos(z) * r);
}

void OrbitCamera::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    applyView(eyeAt(0));
}

void OrbitCamera::update(float time) { applyView(eyeAt(time)); }

void OrbitCamera::applyView(const Vec3& eye) {
    if (_target == nullptr) return;
    // Only the direction counts: a zero radius looks from the front.
    const float length = std::sqrt(eye.x * eye.x + eye.y * eye.y + eye.z * eye.z);
    const Vec3 direction = length > 0 ? Vec3(eye.x / length, eye.y / length, eye.z / length) : Vec3(0, 0, 1);
    // Straight above or below, "up" turns with angle X so the view stays defined.
    Vec3 up(0, 1, 0);
    if (std::fabs(direction.x) < 1e-6f && std::fabs(direction.z) < 1e-6f) up = Vec3(0, 0, direction.y > 0 ? -1 : 1);
    const Mat4 view = Mat4::lookAt(direction, Vec3(0, 0, 0), up);
    Mat4 rotation = view;
    rotation.m[12] = rotation.m[13] = rotation.m[14] = 0;
    const Vec2& anchor = _target->getAnchorPointInPoints();
    const Mat4 about = Mat4::translation(anchor.x, anchor.y, 0) * rotation * Mat4::translation(-anchor.x, -anchor.y, 0);
    _target->setAdditionalTransform(&about);
}

OrbitCamera* OrbitCamera::clone() const {
    return OrbitCamera::create(_duration, _radius, _deltaRadius, _angleZ, _deltaAngleZ, _angleX, _deltaAngleX);
}

OrbitCamera* OrbitCamera::reverse() const {
    return OrbitCamera::create(_duration, _radius + _deltaRadius, -_deltaRadius, _angleZ + _deltaAngleZ, -_deltaAngleZ,
                               _angleX + _deltaAngleX, -_deltaAngleX);
}

}  // namespace engine
