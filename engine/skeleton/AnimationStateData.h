#pragma once
#include <map>
#include <string>
#include <utility>

#include "engine/base/Ref.h"

namespace engine {
namespace skeleton {

class Animation;
class SkeletonData;

// Cross-fade durations between animations of one skeleton, by (from, to) animation names, and
// a default for pairs not set. Retains the skeleton data.
class AnimationStateData : public Ref {
public:
    // New data with one reference, owned by the caller.
    explicit AnimationStateData(SkeletonData* skeletonData);
    ~AnimationStateData() override;

    SkeletonData* getSkeletonData() const { return _skeletonData; }
    // Seconds; 0 switches at once.
    void setDefaultMix(float seconds) { _defaultMix = seconds; }
    float getDefaultMix() const { return _defaultMix; }
    // False when either animation is unknown.
    bool setMix(const std::string& fromName, const std::string& toName, float seconds);
    // The pair's duration, else the default.
    float getMix(const Animation* from, const Animation* to) const;
    float getMix(const std::string& fromName, const std::string& toName) const;

private:
    SkeletonData* _skeletonData;
    float _defaultMix = 0;
    std::map<std::pair<std::string, std::string>, float> _mixes;
};

}  // namespace skeleton
}  // namespace engine
