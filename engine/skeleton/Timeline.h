#pragma once
#include <vector>

namespace engine {
namespace skeleton {

class Skeleton;
struct Event;

enum class TimelineType {
    Rotate, Translate, Scale, Shear, Attachment, Color, DrawOrder, Event, Deform, IkConstraint, TransformConstraint,
    PathConstraintPosition, PathConstraintSpacing, PathConstraintMix, TwoColor
};

// Keyed values of one property over an animation's time. Owned by its animation.
class Timeline {
public:
    virtual ~Timeline() = default;
    TimelineType getType() const { return _type; }

    // Poses `skeleton` at `time` (seconds), blended over the current pose by `alpha` (0..1).
    // Event timelines append the events keyed in (lastTime, time] to `events` instead.
    virtual void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events,
                       float alpha) const = 0;
    virtual int getFrameCount() const = 0;
    // Time of the last key (seconds).
    virtual float getLastFrameTime() const = 0;

protected:
    explicit Timeline(TimelineType type) : _type(type) {}
    // Index of the first key whose time is above `time`, in a list of `count` keys of `stride` floats.
    static int findFrameAfter(const std::vector<float>& frames, int count, int stride, float time);

private:
    TimelineType _type;
};

}  // namespace skeleton
}  // namespace engine
