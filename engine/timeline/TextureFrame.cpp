/*
 * Swaps the node's picture on entering the key frame; onApply is not overridden, so nothing
 * changes between key frames.
 */
#include "engine/timeline/TextureFrame.h"

#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/timeline/TimelineTextureTarget.h"

namespace engine {

TextureFrame* TextureFrame::create() {
    auto* f = new TextureFrame();
    f->autorelease();
    return f;
}

void TextureFrame::onEnter(Frame* nextFrame, int currentFrameIndex) {
    Frame::onEnter(nextFrame, currentFrameIndex);
    Node* node = getNode();
    // An empty name keeps the current picture.
    if (!node || _textureName.empty()) return;
    // Tested before Sprite, so a sprite class that also implements this interface resolves the
    // name itself.
    if (auto* target = dynamic_cast<TimelineTextureTarget*>(node)) {
        target->setTimelineTexture(_textureName);
        return;
    }
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (!sprite) return;
    // The cache goes first, so a cached frame name hides a picture file of the same name.
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(_textureName)) {
        sprite->setSpriteFrame(frame);
    } else {
        sprite->setTexture(_textureName);
    }
}

TextureFrame* TextureFrame::clone() const {
    TextureFrame* f = TextureFrame::create();
    f->cloneProperty(this);
    f->_textureName = _textureName;
    return f;
}

}  // namespace engine
