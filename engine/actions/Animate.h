#pragma once
#include "engine/actions/Action.h"

namespace engine {

class Animation;
class SpriteFrame;

// Plays an Animation on a sprite: frame i of the loop shows from
// i * delayPerUnit; the whole runs delayPerUnit * frames * loops seconds. A
// target that is not a sprite is left alone (with the assertion line).
class Animate : public ActionInterval {
public:
    // Null (and the assertion line) for a null or empty animation.
    static Animate* create(Animation* animation);
    bool initWithAnimation(Animation* animation);

    Animation* getAnimation() const { return _animation; }
    // Index of the frame shown last, -1 before the first.
    int getCurrentFrameIndex() const { return _shown; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;
    Animate* clone() const override;
    Animate* reverse() const override;

protected:
    Animate() = default;
    ~Animate() override;

    Animation* _animation = nullptr;  // retained
    SpriteFrame* _originalFrame = nullptr;  // retained while running
    int _shown = -1;
    bool _isSprite = false;
};

}  // namespace engine
