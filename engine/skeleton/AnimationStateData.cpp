/*
 * Looks up how long one animation fades into another, by name, with a fallback for pairs that were
 * not set.
 */
#include "engine/skeleton/AnimationStateData.h"

#include "engine/skeleton/SkeletonData.h"

namespace engine {
namespace skeleton {

AnimationStateData::AnimationStateData(SkeletonData* skeletonData) : _skeletonData(skeletonData) {
    safeRetain(_skeletonData);
}

AnimationStateData::~AnimationStateData() { safeRelease(_skeletonData); }

// The order of names matters: a mix from A to B says nothing about B to A. Setting a pair again
// replaces its value.
bool AnimationStateData::setMix(const std::string& fromName, const std::string& toName, float seconds) {
    if (!_skeletonData || !_skeletonData->findAnimation(fromName) || !_skeletonData->findAnimation(toName)) return false;
    _mixes[{fromName, toName}] = seconds;
    return true;
}

float AnimationStateData::getMix(const std::string& fromName, const std::string& toName) const {
    // Looking up without inserting keeps unset pairs following later changes of the default.
    auto it = _mixes.find({fromName, toName});
    return it == _mixes.end() ? _defaultMix : it->second;
}

float AnimationStateData::getMix(const Animation* from, const Animation* to) const {
    if (!from || !to) return _defaultMix;
    return getMix(from->getName(), to->getName());
}

}  // namespace skeleton
}  // namespace engine
