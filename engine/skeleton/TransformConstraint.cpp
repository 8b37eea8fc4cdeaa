/*
 * Pulls a set of bones toward a target bone's transform, weighted by four mixes that can be
 * animated. update() picks one of three paths. The two world paths take each bone's matrix apart
 * into axis angles, axis lengths and position, change these and rebuild the matrix. The local path
 * mixes the applied local values and lets the bone compute its world transform from the result.
 * The target is skipped if it is also in the bone list.
 */
#include "engine/skeleton/TransformConstraint.h"

#include <cmath>

#include "engine/skeleton/Bone.h"
#include "engine/skeleton/BoneData.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/TransformConstraintData.h"

namespace engine {
namespace skeleton {

namespace {
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Brings an angle into -180..180 so that a mix turns the short way: 350 becomes -10 and -190
// becomes 170.
float wrap180(float a) {
    a = std::fmod(a, 360.0f);
    if (a > 180) a -= 360;
    else if (a < -180) a += 360;
    return a;
}

// The matrix columns (a, c) and (b, d) are the bone's world x and y axes, so angles and lengths
// are read per column.
float angleX(const Bone& b) { return std::atan2(b.getC(), b.getA()) * kRadToDeg; }
float angleY(const Bone& b) { return std::atan2(b.getD(), b.getB()) * kRadToDeg; }
float lengthX(const Bone& b) { return std::hypot(b.getA(), b.getC()); }
float lengthY(const Bone& b) { return std::hypot(b.getB(), b.getD()); }
// Negative when the axes are mirrored. The lengths above lose that sign, so a flip shows only here
// and in the angles.
float determinant(const Bone& b) { return b.getA() * b.getD() - b.getB() * b.getC(); }

// The bone's world axes rebuilt from angles (degrees) and lengths.
void setAxes(Bone& bone, float ax, float sx, float ay, float sy, float worldX, float worldY) {
    // The x axis fills a and c, the y axis b and d, which undoes angleX() to lengthY().
    bone.setWorldTransform(std::cos(ax * kDegToRad) * sx, std::cos(ay * kDegToRad) * sy, std::sin(ax * kDegToRad) * sx,
                           std::sin(ay * kDegToRad) * sy, worldX, worldY);
}
}  // namespace

TransformConstraint::TransformConstraint(const TransformConstraintData& data, Skeleton& skeleton) : _data(data) {
    // Data bones are matched to posed ones by index, so the skeleton's bone list must be filled
    // before its constraints are built.
    for (const BoneData* b : data.bones) _bones.push_back(skeleton.getBones()[static_cast<size_t>(b->index)]);
    if (data.target) _target = skeleton.getBones()[static_cast<size_t>(data.target->index)];
    setToSetupPose();
}

// Timelines blend from the current mixes, so without this reset values from an earlier pose would
// carry over.
void TransformConstraint::setToSetupPose() {
    rotateMix = _data.rotateMix;
    translateMix = _data.translateMix;
    scaleMix = _data.scaleMix;
    shearMix = _data.shearMix;
}

void TransformConstraint::update() {
    if (!_target) return;
    if (_data.local) applyLocal(_data.relative);
    else if (_data.relative) applyRelativeWorld();
    else applyAbsoluteWorld();
}

void TransformConstraint::applyAbsoluteWorld() {
    const Bone& t = *_target;
    // A mirrored target turns its offsets the other way.
    const float sign = determinant(t) < 0 ? -1.0f : 1.0f;
    // The offset is a point in the target's space, so it turns and scales with the target.
    const Vec2 targetPos = t.localToWorld(Vec2(_data.offsetX, _data.offsetY));
    for (Bone* bone : _bones) {
        if (bone == _target) continue;
        float ax = angleX(*bone), ay = angleY(*bone), sx = lengthX(*bone), sy = lengthY(*bone);
        float wx = bone->getWorldX(), wy = bone->getWorldY();
        if (rotateMix != 0) {
            // Both axes turn by the same angle, which keeps the shear. With the target at 170, the
            // bone at -170 and a mix of 0.5, the difference 340 wraps to -20 and the bone turns by
            // -10.
            const float r = wrap180(angleX(t) - ax + _data.offsetRotation * sign) * rotateMix;
            ax += r;
            ay += r;
        }
        if (translateMix != 0) {
            wx += (targetPos.x - wx) * translateMix;
            wy += (targetPos.y - wy) * translateMix;
        }
        if (scaleMix != 0) {
            // Bone length 1, target length 2 and a mix of 0.25 give 1.25 when the offset is 0.
            sx += (lengthX(t) + _data.offsetScaleX - sx) * scaleMix;
            sy += (lengthY(t) + _data.offsetScaleY - sy) * scaleMix;
        }
        if (shearMix != 0) {
            // The angle from the x axis to the y axis, as the target has it.
            const float targetShear = wrap180(angleY(t) - angleX(t));
            const float shear = wrap180(ay - ax);
            // The y axis is placed anew from the already turned x axis. A bone with 90 degrees
            // between its axes, a target with 60 and a mix of 0.5 end at 75.
            ay = ax + shear + (wrap180(targetShear - shear) + _data.offsetShearY * sign) * shearMix;
        }
        setAxes(*bone, ax, sx, ay, sy, wx, wy);
    }
}

void TransformConstraint::applyRelativeWorld() {
    const Bone& t = *_target;
    const float sign = determinant(t) < 0 ? -1.0f : 1.0f;
    const Vec2 targetPos = t.localToWorld(Vec2(_data.offsetX, _data.offsetY));
    for (Bone* bone : _bones) {
        if (bone == _target) continue;
        float ax = angleX(*bone), ay = angleY(*bone), sx = lengthX(*bone), sy = lengthY(*bone);
        float wx = bone->getWorldX(), wy = bone->getWorldY();
        if (rotateMix != 0) {
            // The target's whole angle is added here, not its difference from the bone's.
            const float r = wrap180(angleX(t) + _data.offsetRotation * sign) * rotateMix;
            ax += r;
            ay += r;
        }
        if (translateMix != 0) {
            wx += targetPos.x * translateMix;
            wy += targetPos.y * translateMix;
        }
        if (scaleMix != 0) {
            // A target length of 1 changes nothing. Length 1.5 with a mix of 0.5 and no offset
            // multiplies by 1.25.
            sx *= (lengthX(t) - 1 + _data.offsetScaleX) * scaleMix + 1;
            sy *= (lengthY(t) - 1 + _data.offsetScaleY) * scaleMix + 1;
        }
        if (shearMix != 0) {
            // Only the deviation from a right angle is added: target axes at 0 and 80 degrees give
            // -10.
            const float targetShear = wrap180(angleY(t) - angleX(t) - 90);
            ay += (targetShear + _data.offsetShearY * sign) * shearMix;
        }
        setAxes(*bone, ax, sx, ay, sy, wx, wy);
    }
}

void TransformConstraint::applyLocal(bool relative) {
    Bone& t = *_target;
    // The applied values are rebuilt when marked invalid; otherwise the mixes would start from
    // numbers that do not match the world transform.
    if (!t.appliedValid) t.updateAppliedTransform();
    for (Bone* bone : _bones) {
        if (bone == _target) continue;
        if (!bone->appliedValid) bone->updateAppliedTransform();
        float rotation = bone->arotation, x = bone->ax, y = bone->ay;
        float scaleX = bone->ascaleX, scaleY = bone->ascaleY, shearY = bone->ashearY;
        if (relative) {
            // The mixes need no test for 0 in this method: a mix of 0 adds 0 or multiplies by 1.
            rotation += (t.arotation + _data.offsetRotation) * rotateMix;
            x += (t.ax + _data.offsetX) * translateMix;
            y += (t.ay + _data.offsetY) * translateMix;
            scaleX *= (t.ascaleX - 1 + _data.offsetScaleX) * scaleMix + 1;
            scaleY *= (t.ascaleY - 1 + _data.offsetScaleY) * scaleMix + 1;
            shearY += (t.ashearY + _data.offsetShearY) * shearMix;
        } else {
            rotation += wrap180(t.arotation - rotation + _data.offsetRotation) * rotateMix;
            x += (t.ax - x + _data.offsetX) * translateMix;
            y += (t.ay - y + _data.offsetY) * translateMix;
            scaleX += (t.ascaleX + _data.offsetScaleX - scaleX) * scaleMix;
            scaleY += (t.ascaleY + _data.offsetScaleY - scaleY) * scaleMix;
            shearY += wrap180(t.ashearY - shearY + _data.offsetShearY) * shearMix;
        }
        // The x shear is passed through unchanged, since the shear mix acts on the y shear alone.
        bone->updateWorldTransformWith(x, y, rotation, scaleX, scaleY, bone->ashearX, shearY);
    }
}

}  // namespace skeleton
}  // namespace engine
