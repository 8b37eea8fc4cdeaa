#include "engine/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/Animation.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/actions/ActionCreate.h"
#include "engine/base/Log.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    auto* a = new Animate();
    return finishCreate(a, a->initWithAnimation(animation));
}

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation || animation->getFrames().empty()) {
        Log::assertion("Animate::initWithAnimation", "animation must have frames");
        return false;
    }
    assignRetained(_animation, animation);
    return ActionInterval::initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
}

Animate::~Animate() {
    safeRelease(_animation);
    safeRelease(_originalFrame);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _shown = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    _isSprite = sprite != nullptr;
    if (!_isSprite) {
        Log::assertion("Animate::startWithTarget", "the target is not a sprite");
        return;
    }
    safeRelease(_originalFrame);
    if (_animation->getRestoreOriginalFrame()) {
        _originalFrame = sprite->getSpriteFrame();
        safeRetain(_originalFrame);
    }
}

void Animate::stop() {
    if (_isSprite && _originalFrame && _target) static_cast<Sprite*>(_target)->setSpriteFrame(_originalFrame);
    safeRelease(_originalFrame);
    ActionInterval::stop();
}

void Animate::update(float time) {
    if (!_isSprite || !_target) return;
    const auto& frames = _animation->getFrames();
    const size_t count = frames.size();
    const unsigned int loops = std::max(1u, _animation->getLoops());
    // Frame position over all loops; the small slack keeps frame edges reached by
    // summed frame times (0.1 s as six 1/60 s steps) on the later frame.
    const double position = static_cast<double>(std::max(0.0f, time)) * loops * static_cast<double>(count) + 1e-4;
    const size_t index = time >= 1.0f ? count - 1 : static_cast<size_t>(std::floor(position)) % count;
    if (static_cast<int>(index) == _shown) return;
    _shown = static_cast<int>(index);
    static_cast<Sprite*>(_target)->setSpriteFrame(frames[index]);
}

Animate* Animate::clone() const { return Animate::create(_animation->clone()); }

Animate* Animate::reverse() const {
    Animation* a = Animation::create();
    const auto& frames = _animation->getFrames();
    for (size_t i = frames.size(); i-- > 0;) a->addSpriteFrame(frames[i]);
    a->setDelayPerUnit(_animation->getDelayPerUnit());
    a->setLoops(_animation->getLoops());
    a->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return Animate::create(a);
}

}  // namespace engine
