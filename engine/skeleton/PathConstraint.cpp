/*
 * Places a row of bones along the path attachment shown in a target slot and turns them to follow
 * it. An update cuts the path's world vertices into Bezier curves with a start and a length, then
 * steps along them by the spacing to find the points, and only then moves and turns the bones by
 * their mixes. The curves, the total length and the points are members shared by these steps, so
 * `buildCurves` must succeed before `pointAt` is called.
 */
#include "engine/skeleton/PathConstraint.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/Bone.h"
#include "engine/skeleton/BoneData.h"
#include "engine/skeleton/PathAttachment.h"
#include "engine/skeleton/PathConstraintData.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/Slot.h"
#include "engine/skeleton/SlotData.h"

namespace engine {
namespace skeleton {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kRadToDeg = 180.0f / kPi;
constexpr int kSamples = 16;  // segments per curve when measuring arc length

// Brings an angle in radians into -pi..pi. After fmod it lies within one full turn of zero, so a
// single correction is enough: 3/2 pi becomes -1/2 pi.
float wrapPi(float a) {
    a = std::fmod(a, 2 * kPi);
    if (a > kPi) a -= 2 * kPi;
    else if (a < -kPi) a += 2 * kPi;
    return a;
}

float bezier(float t, float p0, float p1, float p2, float p3) {
    const float u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// Derivative of `bezier` by t; taken for x and y together it gives the tangent's direction.
float bezierSlope(float t, float p0, float p1, float p2, float p3) {
    const float u = 1 - t;
    return 3 * u * u * (p1 - p0) + 6 * u * t * (p2 - p1) + 3 * t * t * (p3 - p2);
}
}  // namespace

PathConstraint::PathConstraint(const PathConstraintData& data, Skeleton& skeleton) : _data(data) {
    // The data names bones and slots by index, so the skeleton must have created both before its
    // path constraints.
    for (const BoneData* b : data.bones) _bones.push_back(skeleton.getBones()[static_cast<size_t>(b->index)]);
    if (data.target) _target = skeleton.getSlots()[static_cast<size_t>(data.target->index)];
    setToSetupPose();
}

void PathConstraint::setToSetupPose() {
    position = _data.position;
    spacing = _data.spacing;
    rotateMix = _data.rotateMix;
    translateMix = _data.translateMix;
}

// Returns false when the path has no curve or no length. `update` then leaves the bones alone, and
// `pointAt` can rely on a non-empty curve list and a positive total.
bool PathConstraint::buildCurves(const PathAttachment& path) {
    _world.assign(static_cast<size_t>(path.getWorldVerticesLength()), 0.0f);
    if (_world.empty()) return false;
    path.computeWorldVertices(*_target, _world.data());
    const int points = static_cast<int>(_world.size() / 2);  // handle, point, handle per knot
    const int knots = points / 3;
    const int count = path.isClosed() ? knots : knots - 1;
    _curves.clear();
    if (count <= 0) return false;
    auto at = [&](int i, float& x, float& y) {
        i %= points;
        x = _world[static_cast<size_t>(i * 2)];
        y = _world[static_cast<size_t>(i * 2 + 1)];
    };
    const std::vector<float>& lengths = path.getLengths();
    const bool savedLengths = !path.isConstantSpeed() && static_cast<int>(lengths.size()) == count;
    float start = 0;
    for (int k = 0; k < count; ++k) {
        Curve c;
        // A curve runs from a knot's point through its handle out and the next knot's handle in to
        // the next point. With four knots, curve 0 uses entries 1 to 4; in a closed path curve 3
        // uses 10, 11, 0 and 1, as `at` wraps the index.
        at(3 * k + 1, c.x0, c.y0);
        at(3 * k + 2, c.x1, c.y1);
        at(3 * k + 3, c.x2, c.y2);
        at(3 * k + 4, c.x3, c.y3);
        c.start = start;
        if (savedLengths) {
            // Saved lengths count from the start of the path, so a curve's own length is a
            // difference: 10 and 25 give curves of 10 and 15.
            c.length = lengths[static_cast<size_t>(k)] - start;
        } else {
            float len = 0, px = c.x0, py = c.y0;
            for (int s = 1; s <= kSamples; ++s) {
                const float t = static_cast<float>(s) / kSamples;
                const float x = bezier(t, c.x0, c.x1, c.x2, c.x3), y = bezier(t, c.y0, c.y1, c.y2, c.y3);
                len += std::hypot(x - px, y - py);
                px = x;
                py = y;
            }
            c.length = len;
        }
        c.length = std::max(c.length, 0.0f);
        start += c.length;
        _curves.push_back(c);
    }
    _total = start;
    return _total > 0;
}

void PathConstraint::pointAt(float distance, const PathAttachment& path, float& x, float& y, float& angle) const {
    const Curve& first = _curves.front();
    const Curve& last = _curves.back();
    if (path.isClosed()) {
        // A closed path repeats. fmod keeps the sign, so with a total of 10 a distance of 13
        // becomes 3, and -3 stays -3 until the total is added to give 7.
        distance = std::fmod(distance, _total);
        if (distance < 0) distance += _total;
    } else if (distance < 0) {
        // Before the start: straight on backwards along the first tangent.
        angle = std::atan2(bezierSlope(0, first.y0, first.y1, first.y2, first.y3),
                           bezierSlope(0, first.x0, first.x1, first.x2, first.x3));
        // The distance is negative here, so adding it along the tangent leads backwards.
        x = first.x0 + std::cos(angle) * distance;
        y = first.y0 + std::sin(angle) * distance;
        return;
    } else if (distance > _total) {
        angle = std::atan2(bezierSlope(1, last.y0, last.y1, last.y2, last.y3),
                           bezierSlope(1, last.x0, last.x1, last.x2, last.x3));
        x = last.x3 + std::cos(angle) * (distance - _total);
        y = last.y3 + std::sin(angle) * (distance - _total);
        return;
    }
    size_t i = 0;
    while (i + 1 < _curves.size() && distance > _curves[i].start + _curves[i].length) ++i;
    const Curve& c = _curves[i];
    float share = c.length > 0 ? std::clamp((distance - c.start) / c.length, 0.0f, 1.0f) : 0.0f;
    // Without constant speed the share serves directly as the curve parameter, so equal distances
    // need not be equally far apart on the curve.
    float t = share;
    if (path.isConstantSpeed() && c.length > 0) {
        // The parameter at that share of the arc length, from the sampled lengths.
        const float wanted = share * c.length;
        float len = 0, px = c.x0, py = c.y0;
        // Stays at the curve's end if rounding leaves the summed segments just short of the wanted
        // length.
        t = 1;
        for (int s = 1; s <= kSamples; ++s) {
            const float ts = static_cast<float>(s) / kSamples;
            const float sx = bezier(ts, c.x0, c.x1, c.x2, c.x3), sy = bezier(ts, c.y0, c.y1, c.y2, c.y3);
            const float seg = std::hypot(sx - px, sy - py);
            if (len + seg >= wanted) {
                // Interpolates inside the segment that holds the wanted length. With segments of
                // length 2 and 3 wanted, the second segment is half used, so t is 1.5 / 16.
                t = (static_cast<float>(s - 1) + (seg > 0 ? (wanted - len) / seg : 0)) / kSamples;
                break;
            }
            len += seg;
            px = sx;
            py = sy;
        }
    }
    x = bezier(t, c.x0, c.x1, c.x2, c.x3);
    y = bezier(t, c.y0, c.y1, c.y2, c.y3);
    const float dx = bezierSlope(t, c.x0, c.x1, c.x2, c.x3), dy = bezierSlope(t, c.y0, c.y1, c.y2, c.y3);
    // The slope vanishes where a handle lies on its point; the line from the curve's start to its
    // end then gives the direction.
    angle = dx == 0 && dy == 0 ? std::atan2(c.y3 - c.y0, c.x3 - c.x0) : std::atan2(dy, dx);
}

void PathConstraint::update() {
    if (!_target || _bones.empty() || (rotateMix == 0 && translateMix == 0)) return;
    Attachment* a = _target->getAttachment();
    // A slot can show other kinds of attachment, so the type is tested before the cast.
    if (!a || a->getType() != AttachmentType::Path) return;
    const auto& path = *static_cast<PathAttachment*>(a);
    if (!buildCurves(path)) return;

    const bool chain = _data.rotateMode != RotateMode::Tangent;
    const size_t boneCount = _bones.size();
    // Chain modes aim a bone at the point after its own, so the last bone needs an extra one:
    // three bones take four points.
    const size_t pointCount = boneCount + (chain ? 1 : 0);
    _points.assign(pointCount * 3, 0.0f);
    // In percent mode a position of 0.25 on a path 200 long starts at 50.
    float distance = _data.positionMode == PositionMode::Percent ? position * _total : position;
    for (size_t i = 0; i < pointCount; ++i) {
        if (i > 0) {
            const Bone& previous = *_bones[std::min(i - 1, boneCount - 1)];
            switch (_data.spacingMode) {
                case SpacingMode::Length:
                    // The step is the previous bone's length as scaled in the world, so the scale
                    // must be read before the bones are changed below.
                    distance += previous.getData().length * previous.getWorldScaleX() + spacing;
                    break;
                case SpacingMode::Fixed: distance += spacing; break;
                case SpacingMode::Percent: distance += spacing * _total; break;
            }
        }
        pointAt(distance, path, _points[i * 3], _points[i * 3 + 1], _points[i * 3 + 2]);
    }

    // The offset is stored in degrees, while the angles here are in radians.
    const float offset = _data.offsetRotation / kRadToDeg;
    for (size_t i = 0; i < boneCount; ++i) {
        Bone& bone = *_bones[i];
        const float px = _points[i * 3], py = _points[i * 3 + 1];
        float wx = bone.getWorldX(), wy = bone.getWorldY();
        wx += (px - wx) * translateMix;
        wy += (py - wy) * translateMix;
        float a_ = bone.getA(), b = bone.getB(), c = bone.getC(), d = bone.getD();
        if (rotateMix != 0) {
            float wanted = _points[i * 3 + 2];
            if (chain) {
                const float nx = _points[(i + 1) * 3], ny = _points[(i + 1) * 3 + 1];
                wanted = std::atan2(ny - py, nx - px);
                if (_data.rotateMode == RotateMode::ChainScale) {
                    const float length = bone.getData().length * bone.getWorldScaleX();
                    if (length > 1e-5f) {
                        // Stretches the bone to fill the gap to the next point, as far as the mix
                        // allows: length 10, gap 15 and mix 0.5 give 1.25. Only a and c, the x
                        // axis, are scaled, so the bone's thickness is kept.
                        const float s = (std::hypot(nx - px, ny - py) / length - 1) * rotateMix + 1;
                        a_ *= s;
                        c *= s;
                    }
                }
            }
            // atan2(c, a) is the bone's present angle. Wrapping the difference makes a partial mix
            // take the short way: from 170 to -170 degrees is a turn of 20, not -340.
            const float r = wrapPi(wanted + offset - std::atan2(c, a_)) * rotateMix;
            const float cs = std::cos(r), sn = std::sin(r);
            // Rotates both axes by r. The results go into new variables because each pair needs
            // the old values of both rows.
            const float na = cs * a_ - sn * c, nb = cs * b - sn * d, nc = sn * a_ + cs * c, nd = sn * b + cs * d;
            a_ = na; b = nb; c = nc; d = nd;
        }
        bone.setWorldTransform(a_, b, c, d, wx, wy);
    }
}

}  // namespace skeleton
}  // namespace engine
