#pragma once
#include <string>

#include "engine/timeline/Frame.h"

namespace engine {

// Changes the node's picture; held until the next key frame. A node that is a
// TimelineTextureTarget gets the name; a sprite shows the sprite frame of that
// name when the sprite-frame cache has one, else the picture file; any other
// node is left alone.
class TextureFrame : public Frame {
public:
    static TextureFrame* create();

    // A full file path or a sprite-frame name.
    const std::string& getTextureName() const { return _textureName; }
    void setTextureName(const std::string& name) { _textureName = name; }

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    TextureFrame* clone() const override;

protected:
    TextureFrame() = default;
    std::string _textureName;
};

}  // namespace engine
