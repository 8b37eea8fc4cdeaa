#pragma once
#include <string>

namespace engine {

// Implemented by nodes that change their picture themselves when a timeline's
// texture key frame is entered (for example to keep their own file name).
class TimelineTextureTarget {
public:
    virtual ~TimelineTextureTarget() = default;
    // `path`: a full file path, or a sprite-frame name.
    virtual void setTimelineTexture(const std::string& path) = 0;
};

}  // namespace engine
