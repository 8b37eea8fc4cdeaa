#pragma once
#include <string>

#include "engine/base/Ref.h"

namespace engine {

// A skeletal animation of a 3D model. The model format the engine reads
// (Wavefront OBJ) carries no animation, so a model has only its default
// animation: empty, of no length. Animate3D plays it as a timed no-op.
class Animation3D : public Ref {
public:
    // The animation `name` of the model file ("" : its default animation).
    // Null when the file is missing or has no animation of that name.
    static Animation3D* create(const std::string& file, const std::string& name = "");

    const std::string& getName() const { return _name; }
    // Seconds.
    float getDuration() const { return _duration; }
    // Bone curves the animation moves (none for the default animation).
    size_t getCurveCount() const { return 0; }

protected:
    Animation3D() = default;

    std::string _name;
    float _duration = 0.0f;
};

}  // namespace engine
