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

Bone::Bone(const BoneData& data, Skeleton& skeleton, Bone* parent) : _data(data), _skeleton(skeleton), _parent(parent) {
    setToSetupPose();
}

void Bone::setToSetupPose() {
    x = _data.x;
    y = _data.y;
    rotation = _data.rotation;
    scaleX = _data.scaleX;
    scaleY = _data.scaleY;
    shearX = _data.shearX;
    shearY = _data.shearY;
}

void Bone::updateWorldTransform() {
    float cosX, sinX, cosY, sinY;
    cosSinDegrees(rotation + shearX, cosX, sinX);
    cosSinDegrees(rotation + 90 + shearY, cosY, sinY);
    const float la = cosX * scaleX, lb = cosY * scaleY;
    const float lc = sinX * scaleX, ld = sinY * scaleY;

    if (!_parent) {
        _a = la; _b = lb; _c = lc; _d = ld;
        _worldX = x + _skeleton.x;
        _worldY = y + _skeleton.y;
        return;
    }
    const Bone& p = *_parent;
    _worldX = p._a * x + p._b * y + p._worldX;
    _worldY = p._c * x + p._d * y + p._worldY;

    float pa = p._a, pb = p._b, pc = p._c, pd = p._d;
    if (!_data.inheritRotation || !_data.inheritScale) {
        // Split the parent's transform into rotation and axis scales and keep only what is inherited.
        const float psx = std::sqrt(pa * pa + pc * pc);
        const float psyLen = std::sqrt(pb * pb + pd * pd);
        const float det = pa * pd - pb * pc;
        const float psy = det < 0 ? -psyLen : psyLen;
        const float pr = std::atan2(pc, pa);
        const float cr = std::cos(pr), sr = std::sin(pr);
        const float sx = _data.inheritScale ? psx : 1.0f;
        const float sy = _data.inheritScale ? psy : 1.0f;
        if (_data.inheritRotation) {
            pa = cr * sx; pb = -sr * sy; pc = sr * sx; pd = cr * sy;
        } else {
            pa = sx; pb = 0; pc = 0; pd = sy;
        }
    }
    _a = pa * la + pb * lc;
    _b = pa * lb + pb * ld;
    _c = pc * la + pd * lc;
    _d = pc * lb + pd * ld;
}

float Bone::getWorldRotationX() const { return std::atan2(_c, _a) * kRadToDeg; }
float Bone::getWorldRotationY() const { return std::atan2(_d, _b) * kRadToDeg - 90; }

float Bone::getWorldScaleX() const { return std::sqrt(_a * _a + _c * _c); }

float Bone::getWorldScaleY() const {
    const float len = std::sqrt(_b * _b + _d * _d);
    return _a * _d - _b * _c < 0 ? -len : len;
}

Vec2 Bone::worldToLocal(const Vec2& world) const {
    const float det = _a * _d - _b * _c;
    if (det == 0) return Vec2::ZERO;
    const float inv = 1.0f / det;
    const float dx = world.x - _worldX, dy = world.y - _worldY;
    return Vec2((dx * _d - dy * _b) * inv, (dy * _a - dx * _c) * inv);
}

}  // namespace skeleton
}  // namespace engine
