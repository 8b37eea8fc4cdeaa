/*
 * Builds flip-book animations; clone() goes through the same factory as other callers, so a copy
 * has its own frame list but shares the SpriteFrame objects.
 */
#include "engine/2d/Animation.h"

#include "engine/2d/SpriteFrame.h"

namespace engine {

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame) { _frames.pushBack(frame); }

Animation* Animation::clone() const {
    Animation* a = createWithSpriteFrames(_frames, _delayPerUnit, _loops);
    // The factory takes no such flag, so without this line the copy would fall back to false.
    a->_restoreOriginalFrame = _restoreOriginalFrame;
    return a;
}

}  // namespace engine
