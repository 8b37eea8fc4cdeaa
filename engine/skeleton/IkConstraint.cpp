/*
 * Turns one or two bones so that they reach for a target bone. update reads the target's world
 * position, so the target and the constrained bones need current world transforms first. Angles
 * are worked out in skeleton space, scaled by the mix and added to the applied rotation, from
 * which the world transform is rebuilt; the local pose stays untouched. Other descendants of the
 * turned bones are not recomputed here.
 */
#include "engine/skeleton/IkConstraint.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/Bone.h"
#include "engine/skeleton/BoneData.h"
#include "engine/skeleton/IkConstraintData.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {
namespace skeleton {

namespace {
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

float wrap180(float a) {
    // fmod leaves a value between -360 and 360, so one correction is enough. A turn from -170 to
    // 170 gives 340 and becomes -20, the short way round.
    a = std::fmod(a, 360.0f);
    if (a > 180) a -= 360;
    else if (a < -180) a += 360;
    return a;
}

// 1, or -1 when the bone's parent mirrors: a world turn is then the opposite local turn.
float parentSign(const Bone& bone) {
    const Bone* p = bone.getParent();
    return p && p->getA() * p->getD() - p->getB() * p->getC() < 0 ? -1.0f : 1.0f;
}

void turn(Bone& bone, float localDegrees) {
    bone.updateWorldTransformWith(bone.ax, bone.ay, bone.arotation + localDegrees, bone.ascaleX, bone.ascaleY,
                                  bone.ashearX, bone.ashearY);
}
}  // namespace

IkConstraint::IkConstraint(const IkConstraintData& data, Skeleton& skeleton) : _data(data) {
    // Bones are looked up by index, so the skeleton's bone list must be filled, in the data's
    // order, before its constraints are built.
    for (const BoneData* b : data.bones) _bones.push_back(skeleton.getBones()[static_cast<size_t>(b->index)]);
    if (data.target) _target = skeleton.getBones()[static_cast<size_t>(data.target->index)];
    setToSetupPose();
}

void IkConstraint::setToSetupPose() {
    mix = _data.mix;
    bendDirection = _data.bendDirection;
}

void IkConstraint::update() {
    if (!_target || _bones.empty() || mix == 0) return;
    if (_bones.size() == 1) {
        apply(*_bones[0], _target->getWorldX(), _target->getWorldY(), mix);
    } else {
        // Only the first two bones take part, the second being treated as the child of the first.
        apply(*_bones[0], *_bones[1], _target->getWorldX(), _target->getWorldY(), bendDirection, mix);
    }
}

void IkConstraint::apply(Bone& bone, float targetX, float targetY, float alpha) {
    if (!bone.appliedValid) bone.updateAppliedTransform();
    const float dx = targetX - bone.getWorldX(), dy = targetY - bone.getWorldY();
    // A target on the bone's origin gives no direction to turn to.
    if (dx * dx + dy * dy < 1e-12f) return;
    const float current = std::atan2(bone.getC(), bone.getA()) * kRadToDeg;
    const float wanted = std::atan2(dy, dx) * kRadToDeg;
    turn(bone, wrap180(wanted - current) * alpha * parentSign(bone));
}

void IkConstraint::apply(Bone& parent, Bone& child, float targetX, float targetY, int bendDirection, float alpha) {
    if (!parent.appliedValid) parent.updateAppliedTransform();
    // This has to happen before the parent turns, because it inverts the parent's present world
    // transform.
    if (!child.appliedValid) child.updateAppliedTransform();
    const float px = parent.getWorldX(), py = parent.getWorldY();
    const float cx = child.getWorldX(), cy = child.getWorldY();
    // Lengths in skeleton space: parent origin to child origin, child origin to its end.
    const float a = std::hypot(cx - px, cy - py);
    const float b = child.getData().length * child.getWorldScaleX();
    // With no length in either part there is no triangle to solve, so the parent alone is aimed.
    if (a < 1e-4f || b < 1e-4f) {
        apply(parent, targetX, targetY, alpha);
        return;
    }
    const float tx = targetX - px, ty = targetY - py;
    const float d = std::hypot(tx, ty);
    const float toTarget = d < 1e-6f ? std::atan2(cy - py, cx - px) : std::atan2(ty, tx);
    // The angle at the parent between the target and the joint (law of cosines), the reach clamped.
    const float reach = std::clamp(d, std::fabs(a - b), a + b);
    float cosA = reach > 1e-6f ? (a * a + reach * reach - b * b) / (2 * a * reach) : 1.0f;
    cosA = std::clamp(cosA, -1.0f, 1.0f);
    // A negative bendDirection puts the joint counter-clockwise of the line to the target, any
    // other value clockwise.
    const float jointAngle = toTarget - static_cast<float>(bendDirection < 0 ? -1 : 1) * std::acos(cosA);
    const float parentTurn = wrap180((jointAngle - std::atan2(cy - py, cx - px)) * kRadToDeg);

    // Where the joint lands with the full turn, and the child's direction from there.
    const float jx = px + a * std::cos(jointAngle), jy = py + a * std::sin(jointAngle);
    // The child is carried along by the parent's turn, so that turn is counted before its own is
    // measured.
    const float childNow = std::atan2(child.getC(), child.getA()) * kRadToDeg + parentTurn;
    const float childWanted =
        (std::hypot(targetX - jx, targetY - jy) < 1e-6f ? jointAngle : std::atan2(targetY - jy, targetX - jx)) *
        kRadToDeg;
    const float childTurn = wrap180(childWanted - childNow);

    const float parentLocal = parentTurn * alpha * parentSign(parent);
    // The parent goes first, since the child's world transform is built on it. Both turns were
    // computed for the full solution and are scaled separately, so a partial mix turns each bone
    // that share of its own way.
    turn(parent, parentLocal);
    child.updateWorldTransformWith(child.ax, child.ay, child.arotation, child.ascaleX, child.ascaleY, child.ashearX,
                                   child.ashearY);
    turn(child, childTurn * alpha * parentSign(child));
}

}  // namespace skeleton
}  // namespace engine
