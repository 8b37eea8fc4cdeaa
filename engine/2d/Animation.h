#pragma once
#include "engine/base/Ref.h"
#include "engine/base/Vector.h"

namespace engine {

class SpriteFrame;

// A flip-book: sprite frames shown one after the other, each for
// `delayPerUnit` seconds, `loops` times; optionally the sprite's own frame
// comes back at the end.
class Animation : public Ref {
public:
    // Autoreleased.
    static Animation* create();
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit = 0.0f,
                                             unsigned int loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    const Vector<SpriteFrame*>& getFrames() const { return _frames; }
    void setDelayPerUnit(float seconds) { _delayPerUnit = seconds > 0.0f ? seconds : 0.0f; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setLoops(unsigned int loops) { _loops = loops; }
    unsigned int getLoops() const { return _loops; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    // Seconds of one loop.
    float getDuration() const { return _delayPerUnit * static_cast<float>(_frames.size()); }
    Animation* clone() const;

private:
    Animation() = default;
    Vector<SpriteFrame*> _frames;
    float _delayPerUnit = 0.0f;
    unsigned int _loops = 1;
    bool _restoreOriginalFrame = false;
};

}  // namespace engine
