/*
 * Interpolates a bone's keyed x and y and blends them into its pose. apply() gets the pair from
 * valueAt() and hands it to the virtual blend(), so a derived timeline can keep the storage and
 * search but write another property. Each key is three floats: time, x, y.
 */
#include "engine/skeleton/TranslateTimeline.h"

#include "engine/skeleton/Bone.h"
#include "engine/skeleton/BoneData.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {
namespace skeleton {

TranslateTimeline::TranslateTimeline(int frameCount, int boneIndex)
    : TranslateTimeline(TimelineType::Translate, frameCount, boneIndex) {}

TranslateTimeline::TranslateTimeline(TimelineType type, int frameCount, int boneIndex)
    : CurveTimeline(type, frameCount), _boneIndex(boneIndex), _frames(static_cast<size_t>(getFrameCount()) * 3, 0.0f) {}

void TranslateTimeline::setFrame(int frameIndex, float time, float x, float y) {
    if (frameIndex < 0 || frameIndex >= getFrameCount()) return;
    float* f = &_frames[static_cast<size_t>(frameIndex * 3)];
    f[0] = time;
    f[1] = x;
    f[2] = y;
}

float TranslateTimeline::getLastFrameTime() const { return _frames.empty() ? 0 : _frames[_frames.size() - 3]; }

bool TranslateTimeline::valueAt(float time, float& x, float& y) const {
    const int count = getFrameCount();
    if (count == 0 || time < _frames[0]) return false;
    const int next = findFrameAfter(_frames, count, 3, time);
    // From the last key on its values hold, as there is no later key to interpolate to.
    if (next >= count) {
        x = _frames[static_cast<size_t>(count * 3 - 2)];
        y = _frames[static_cast<size_t>(count * 3 - 1)];
        return true;
    }
    // The first key is not above the time here, so next is at least 1 and this index stays in
    // range.
    const float* prev = &_frames[static_cast<size_t>(next * 3 - 3)];
    const float* nxt = &_frames[static_cast<size_t>(next * 3)];
    const float span = nxt[0] - prev[0];
    // The curve belongs to the earlier key. Keys at 1 and 3 with time 2 pass 0.5 to it.
    const float percent = getCurvePercent(next - 1, span > 0 ? (time - prev[0]) / span : 1.0f);
    x = prev[1] + (nxt[1] - prev[1]) * percent;
    y = prev[2] + (nxt[2] - prev[2]) * percent;
    return true;
}

void TranslateTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float alpha) const {
    float x, y;
    if (!valueAt(time, x, y)) return;
    // A channel that is off gets alpha 0, so the default blend() leaves that axis alone.
    blend(*skeleton.getBones()[static_cast<size_t>(_boneIndex)], x, y, _x ? alpha : 0, _y ? alpha : 0);
}

void TranslateTimeline::blend(Bone& bone, float x, float y, float alphaX, float alphaY) const {
    // Keys are offsets from the setup position: setup 10, key 5, current 11 and alpha 0.5 give 13.
    bone.x += (bone.getData().x + x - bone.x) * alphaX;
    bone.y += (bone.getData().y + y - bone.y) * alphaY;
}

}  // namespace skeleton
}  // namespace engine
