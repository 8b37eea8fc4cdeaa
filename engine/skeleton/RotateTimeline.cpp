/*
 * Plays a bone's rotation keys. apply finds the keys around the playback time, follows the curve
 * along the shorter turn between them, adds the setup rotation and moves the bone's current
 * rotation towards the sum by alpha.
 */
#include "engine/skeleton/RotateTimeline.h"

#include <cmath>

#include "engine/skeleton/Bone.h"
#include "engine/skeleton/BoneData.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {
namespace skeleton {

namespace {
// Into -180..180.
float wrapDegrees(float a) {
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 350
    // becomes -10 and -190 becomes 170.
    a = std::fmod(a, 360.0f);
    if (a > 180) a -= 360;
    else if (a < -180) a += 360;
    return a;
}
}  // namespace

RotateTimeline::RotateTimeline(int frameCount, int boneIndex)
    : CurveTimeline(TimelineType::Rotate, frameCount), _boneIndex(boneIndex),
      _frames(static_cast<size_t>(getFrameCount()) * 2, 0.0f) {}

void RotateTimeline::setFrame(int frameIndex, float time, float angle) {
    if (frameIndex < 0 || frameIndex >= getFrameCount()) return;
    _frames[static_cast<size_t>(frameIndex * 2)] = time;
    _frames[static_cast<size_t>(frameIndex * 2 + 1)] = angle;
}

float RotateTimeline::getLastFrameTime() const { return _frames.empty() ? 0 : _frames[_frames.size() - 2]; }

void RotateTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float alpha) const {
    const int count = getFrameCount();
    // Before the first key the bone is left as it is.
    if (count == 0 || time < _frames[0]) return;
    Bone& bone = *skeleton.getBones()[static_cast<size_t>(_boneIndex)];
    const float setup = bone.getData().rotation;

    float target;
    const int next = findFrameAfter(_frames, count, 2, time);
    if (next >= count) {
        target = _frames[static_cast<size_t>(count * 2 - 1)];
    } else {
        const float prevTime = _frames[static_cast<size_t>(next * 2 - 2)];
        const float prevAngle = _frames[static_cast<size_t>(next * 2 - 1)];
        const float nextTime = _frames[static_cast<size_t>(next * 2)];
        const float span = nextTime - prevTime;
        // Two keys at the same time give a zero span, which must not be divided by.
        const float percent = getCurvePercent(next - 1, span > 0 ? (time - prevTime) / span : 1.0f);
        // From 170 to -170 the difference of -340 wraps to 20, so halfway gives 180 and not 0.
        target = prevAngle + wrapDegrees(_frames[static_cast<size_t>(next * 2 + 1)] - prevAngle) * percent;
    }
    bone.rotation += wrapDegrees(setup + target - bone.rotation) * alpha;
}

}  // namespace skeleton
}  // namespace engine
