/*
 * Turns a bone's local pose into a 2D affine world transform and back. The forward path records
 * its inputs as the applied pose, builds a local matrix from rotation, scale and shear, and
 * multiplies it by as much of the parent's matrix as the transform mode lets through. Direct edits
 * of the world matrix only clear appliedValid; updateAppliedTransform then recovers local values
 * by inverting the parent. Both directions read the parent's stored world transform, so a parent
 * must be computed before its children.
 */
#include "engine/skeleton/Bone.h"

#include <cmath>

#include "engine/skeleton/BoneData.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonMath.h"

namespace engine {
namespace skeleton {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kRadToDeg = 180.0f / kPi;
}  // namespace

// The bone does not enter itself in the parent's child list, and its world transform stays the
// identity until the first update.
Bone::Bone(const BoneData& data, Skeleton& skeleton, Bone* parent) : _data(data), _skeleton(skeleton), _parent(parent) {
    setToSetupPose();
}

// Resets the local pose alone; the applied pose and the world transform keep their old values
// until the next update.
void Bone::setToSetupPose() {
    x = _data.x;
    y = _data.y;
    rotation = _data.rotation;
    scaleX = _data.scaleX;
    scaleY = _data.scaleY;
    shearX = _data.shearX;
    shearY = _data.shearY;
}

void Bone::updateWorldTransform() { updateWorldTransformWith(x, y, rotation, scaleX, scaleY, shearX, shearY); }

void Bone::updateWorldTransformWith(float lx, float ly, float lrotation, float lscaleX, float lscaleY, float lshearX,
                                    float lshearY) {
    ax = lx; ay = ly; arotation = lrotation; ascaleX = lscaleX; ascaleY = lscaleY; ashearX = lshearX; ashearY = lshearY;
    appliedValid = true;

    float cosX, sinX, cosY, sinY;
    cosSinDegrees(lrotation + lshearX, cosX, sinX);
    cosSinDegrees(lrotation + 90 + lshearY, cosY, sinY);
    const float la = cosX * lscaleX, lb = cosY * lscaleY;
    const float lc = sinX * lscaleX, ld = sinY * lscaleY;

    // A root ignores the transform mode. The skeleton's position is added only here and reaches
    // the other bones through their parents' world positions.
    if (!_parent) {
        _a = la; _b = lb; _c = lc; _d = ld;
        _worldX = lx + _skeleton.x;
        _worldY = ly + _skeleton.y;
        return;
    }
    const Bone& p = *_parent;
    // The origin goes through the parent's full matrix before the mode is looked at, so a mode
    // changes the bone's axes but never where it sits.
    _worldX = p._a * lx + p._b * ly + p._worldX;
    _worldY = p._c * lx + p._d * ly + p._worldY;

    // The part of the parent's transform this bone takes on.
    float pa = p._a, pb = p._b, pc = p._c, pd = p._d;
    switch (_data.transformMode) {
        case TransformMode::Normal:
            break;
        case TransformMode::OnlyTranslation:
            pa = 1; pb = 0; pc = 0; pd = 1;
            break;
        case TransformMode::NoRotationOrReflection: {
            // Turn the parent back by the angle of its x axis: what is left is its scale and shear.
            const float sx = std::sqrt(pa * pa + pc * pc);
            if (sx < 1e-5f) {
                pa = 1; pb = 0; pc = 0; pd = 1;
                break;
            }
            const float cr = pa / sx, sr = pc / sx;
            // For a parent of a=0, b=-2, c=3, d=0 (a quarter turn, scaled 3 by 2), sx is 3, k is 0
            // and sy is 6 / 3 = 2, leaving the plain scale 3, 0, 0, 2.
            const float k = cr * pb + sr * pd;
            const float sy = std::fabs(pa * pd - pb * pc) / sx;
            pa = sx; pb = k; pc = 0; pd = sy;
            break;
        }
        case TransformMode::NoScale:
        case TransformMode::NoScaleOrReflection: {
            // The parent's rotation alone (and its mirroring, unless that is refused too).
            const float sx = std::sqrt(pa * pa + pc * pc);
            const float cr = sx < 1e-5f ? 1.0f : pa / sx, sr = sx < 1e-5f ? 0.0f : pc / sx;
            // A negative determinant means the parent mirrors; flipping the y column keeps that
            // while both axes have length 1.
            const bool mirrored = _data.transformMode == TransformMode::NoScale && pa * pd - pb * pc < 0;
            pa = cr; pc = sr;
            pb = mirrored ? sr : -sr;
            pd = mirrored ? -cr : cr;
            break;
        }
    }
    _a = pa * la + pb * lc;
    _b = pa * lb + pb * ld;
    _c = pc * la + pd * lc;
    _d = pc * lb + pd * ld;
}

void Bone::setWorldTransform(float a, float b, float c, float d, float worldX, float worldY) {
    _a = a; _b = b; _c = c; _d = d;
    _worldX = worldX;
    _worldY = worldY;
    appliedValid = false;
}

void Bone::rotateWorld(float degrees) {
    float c, s;
    cosSinDegrees(degrees, c, s);
    // All four old values are needed, since _a and _b are overwritten before _c and _d are worked
    // out.
    const float a = _a, b = _b, cc = _c, d = _d;
    _a = c * a - s * cc;
    _b = c * b - s * d;
    _c = s * a + c * cc;
    _d = s * b + c * d;
    appliedValid = false;
}

void Bone::updateAppliedTransform() {
    appliedValid = true;
    // The local transform is the parent's inverse times the world transform (for the normal mode).
    float la = _a, lb = _b, lc = _c, ld = _d;
    if (_parent) {
        const Bone& p = *_parent;
        const float det = p._a * p._d - p._b * p._c;
        // A parent squashed flat has no inverse; the applied rotation, scale, shear and position
        // then keep their earlier values.
        if (std::fabs(det) < 1e-12f) return;
        const float inv = 1.0f / det;
        const float dx = _worldX - p._worldX, dy = _worldY - p._worldY;
        ax = (dx * p._d - dy * p._b) * inv;
        ay = (dy * p._a - dx * p._c) * inv;
        la = (p._d * _a - p._b * _c) * inv;
        lb = (p._d * _b - p._b * _d) * inv;
        lc = (p._a * _c - p._c * _a) * inv;
        ld = (p._a * _d - p._c * _b) * inv;
    } else {
        ax = _worldX - _skeleton.x;
        ay = _worldY - _skeleton.y;
    }
    // A matrix cannot tell rotation from shearX, so the x axis angle goes wholly to rotation and
    // the rest to shearY. A pose of rotation 30 and shearX 10 comes back as rotation 40, shearX 0
    // and shearY -10, which gives the same matrix.
    ashearX = 0;
    ascaleX = std::sqrt(la * la + lc * lc);
    if (ascaleX > 1e-4f) {
        const float det = la * ld - lb * lc;
        // Mirroring is carried by the sign of ascaleY; ascaleX is never negative.
        const float sign = det < 0 ? -1.0f : 1.0f;
        ascaleY = std::sqrt(lb * lb + ld * ld) * sign;
        ashearY = std::atan2(-(la * lb + lc * ld) * sign, det * sign) * kRadToDeg;
        arotation = std::atan2(lc, la) * kRadToDeg;
    } else {
        ascaleX = 0;
        ascaleY = std::sqrt(lb * lb + ld * ld);
        ashearY = 0;
        arotation = 90 - std::atan2(ld, lb) * kRadToDeg;
    }
}

float Bone::getWorldRotationX() const { return std::atan2(_c, _a) * kRadToDeg; }
// Results lie between -270 and 90, because the 90 is taken off without wrapping.
float Bone::getWorldRotationY() const { return std::atan2(_d, _b) * kRadToDeg - 90; }

float Bone::getWorldScaleX() const { return std::sqrt(_a * _a + _c * _c); }

float Bone::getWorldScaleY() const {
    const float len = std::sqrt(_b * _b + _d * _d);
    return _a * _d - _b * _c < 0 ? -len : len;
}

Vec2 Bone::worldToLocal(const Vec2& world) const {
    const float det = _a * _d - _b * _c;
    // Without an inverse the zero vector is returned, which a caller cannot tell from a hit on the
    // bone's origin.
    if (det == 0) return Vec2::ZERO;
    const float inv = 1.0f / det;
    const float dx = world.x - _worldX, dy = world.y - _worldY;
    return Vec2((dx * _d - dy * _b) * inv, (dy * _a - dx * _c) * inv);
}

}  // namespace skeleton
}  // namespace engine
