/*
 * Plays the character's animations on its skeleton and decides when idling gives way to a one-shot
 * clip. The completion listener and the click handler start clips only while isIdling holds, and
 * both go through playOnceThenIdle, which queues the idle loop again and so makes the next clip
 * possible. Each path needs its own flag on and its own name list non-empty. The idle cycle's name
 * setters also install its listener, whereas the click handler comes from initClickAnimation.
 */
#include <cstdarg>
#include <cstdio>

#include "config/ModelConfig.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Touch.h"
#include "engine/math/Rect.h"
#include "engine/skeleton/Animation.h"
#include "framework/bridge/KivUtils.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxUtils.h"
#include "widgets/Model.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::Node;
using engine::Sequence;
using engine::Vec2;

namespace {

constexpr const char* kTag = "Model";
// After the scene-graph nodes of the character.
constexpr int kClickBlockerTouchPriority = 10;

// The order is a contract: playFunnyAnimation reads entry index - 1, so 1 gives "aniClick" and 4
// gives "aniWalk". A longer table needs the bound there raised too.
const char* const kAnimalFunnyAnimations[] = {"aniClick", "aniHappy", "aniHungry", "aniWalk"};

// Reads exactly `count` pointers, so a count above the arguments really passed is undefined
// behaviour. A null argument becomes an empty name and keeps its place.
std::vector<std::string> namesFromArgs(int count, va_list args) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        const char* name = va_arg(args, const char*);
        names.emplace_back(name ? name : "");
    }
    return names;
}

}  // namespace

// ---------------------------------------------------------------- playing

Model::TrackEntry* Model::playAnimation(const char* name, bool loop, int track) {
    return skeleton->playAnimation(name, loop, track);
}

Model::TrackEntry* Model::addAnimation(const char* name, bool loop, int track, float delay) {
    return skeleton->addAnimation(name, loop, track, delay);
}

bool Model::isIdling() const { return idleAnimationName == skeleton->getAnimationName(0); }

// The clip is looked up before anything plays, so an unknown name leaves the current animation
// running. Its duration becomes the delay of the queued idle loop: a 1.5 s clip hands over after
// 1.5 s.
Model::TrackEntry* Model::playOnceThenIdle(const char* name) {
    engine::skeleton::Animation* animation = name ? skeleton->getAnimation(name) : nullptr;
    if (!animation) {
        engine::Log::print(engine::LOG_WARN, kTag, "%s: %s", "Model::playAnimation", name ? name : "(null)");
        return nullptr;
    }
    skeleton->playAnimation(name, false, 0);
    return skeleton->addAnimation(idleAnimationName.c_str(), true, 0, animation->getDuration());
}

Model::TrackEntry* Model::playSpecialAnimation(const char* name, bool force) {
    if (!force && !isIdling()) return nullptr;
    return playOnceThenIdle(name);
}

void Model::playFunnyAnimation(int index) {
    if (isAnimal()) {
        if (index < 1 || index > 4) {
            engine::Log::print(engine::LOG_WARN, kTag, "%s: %d", "Model::playFunnyAnimation", index);
            return;
        }
        skeleton->playAnimation(kAnimalFunnyAnimations[index - 1], true, 0);
        return;
    }
    char name[32];
    // Pads to three digits: 7 gives "aniFunnyface007". No idle loop is queued behind this one, so
    // the idle cycle and the touch reactions hold still until the idle animation is started again.
    std::snprintf(name, sizeof name, "aniFunnyface%03i", index);
    skeleton->playAnimation(name, true, 0);
}

bool Model::isAnimal() {
    ModelConfig row;
    return modelRow(row) && row.IsAnimal;
}

// ---------------------------------------------------------------- idle cycle

void Model::setAutoAnimationEnable(bool enable, float delay, float interval) {
    if (enable == autoAnimationEnabled) return;
    // Drops the fraction: 2.9 is kept as 2, and 0.5 as 0, which lets the next finished idle loop
    // start a clip.
    autoAnimationInterval = static_cast<int64_t>(interval);
    skeleton->stopActionByTag(TAG_AUTO_SWITCH);
    if (delay < 0.01f) {
        autoAnimationEnabled = enable;
        return;
    }
    auto* change = Sequence::create(DelayTime::create(delay),
                                    CallFunc::create([this, enable]() { autoAnimationEnabled = enable; }));
    change->setTag(TAG_AUTO_SWITCH);
    skeleton->runAction(change);
}

void Model::setAutoAnimationNames(int count, ...) {
    va_list args;
    va_start(args, count);
    autoAnimationNames = namesFromArgs(count, args);
    va_end(args);
    initAutoAnimation();
}

void Model::setAutoAnimationFromConfig() {
    ModelConfig row;
    modelRow(row);
    autoAnimationNames = HuxUtils::split(row.AutoAnimes, "#");
    initAutoAnimation();
}

void Model::initAutoAnimation() {
    if (autoAnimationInited) return;
    autoAnimationInited = true;
    // The closure holds a bare `this`, so the skeleton must not report completions once the Model
    // is gone.
    skeleton->setCompleteListener([this](int track, int loopCount) { onSkeletonComplete(track, loopCount); });
}

// The end of a clip other than idle stamps the time, and the interval counts from there. It is
// tested only when an idle loop completes: with 13 s, a stamp at 50000 ms and loops of 2 s, 62000
// is too early (12000 < 13000) and 64000 starts a clip.
void Model::onSkeletonComplete(int track, int) {
    if (track != 0) return;
    const int64_t now = KivUtils::millisecond();
    if (!isIdling()) {
        lastAutoAnimationTime = now;
        return;
    }
    if (!autoAnimationEnabled || autoAnimationNames.empty()) return;
    if (now - lastAutoAnimationTime < autoAnimationInterval * 1000) return;
    if (autoVoiceKey.size() > 2) HuxUtils::playVoice(autoVoiceKey, 0, 10);
    const int i = KivUtils::randomInt(static_cast<int>(autoAnimationNames.size()));
    // A copy: the play may report to listeners that change the list.
    const std::string name = autoAnimationNames[i];
    playOnceThenIdle(name.c_str());
}

// ---------------------------------------------------------------- touch reactions

void Model::setClickAnimationEnable(bool enable, float delay) {
    if (enable == clickAnimationEnabled) return;
    skeleton->stopActionByTag(TAG_CLICK_SWITCH);
    // Even a delay of 0 goes through an action, so the flag still has its old value when this call
    // returns.
    auto* change = Sequence::create(DelayTime::create(delay),
                                    CallFunc::create([this, enable]() { clickAnimationEnabled = enable; }));
    change->setTag(TAG_CLICK_SWITCH);
    skeleton->runAction(change);
}

void Model::setClickAnimationNames(int count, ...) {
    va_list args;
    va_start(args, count);
    clickAnimationNames = namesFromArgs(count, args);
    va_end(args);
}

void Model::setClickAnimationFromConfig() {
    ModelConfig row;
    modelRow(row);
    clickAnimationNames = HuxUtils::split(row.ClickAnimes, "#");
}

void Model::initClickAnimation() {
    // Takes (and swallows) what reaches it inside the character after the scene-graph nodes.
    KivLayer* blocker = KivLayer::create();
    // The size is copied once, so the Model's content size must be set before this runs.
    blocker->setContentSize(getContentSize());
    blocker->setClickAble(true);
    blocker->setTouchPriority(kClickBlockerTouchPriority);
    addChild(blocker);

    skeleton->setTouchSwallowsTouches(false);
    skeleton->noClickMoveEffect();
    skeleton->setOnClick([this](Node* node, KivTouchEvent* event) { onSkeletonClick(node, event); });
}

// The skeleton reports the click, but the hit is judged by the Model's own rectangle. A tap during
// another clip is dropped, not queued, and leaves the wish sprite, the voice and the index
// untouched.
void Model::onSkeletonClick(Node*, KivTouchEvent* event) {
    if (!clickAnimationEnabled || clickAnimationNames.empty()) return;
    if (!event || !containsTouchLocation(event->touch)) return;
    if (!isIdling()) return;

    if (ideaBubble && ideaBubble->getChildrenCount() > 0) {
        Node* sprite = ideaBubble->getChildren().at(0);
        sprite->stopAllActions();
        HuxActionHelper::playBounceAction(sprite, 1, false);
        HuxUtils::delayExecuteWithNode(
            sprite, 0.6f, CallFunc::create([sprite]() { HuxActionHelper::playBreathAction(sprite, false, 0.95f); }));
    }
    if (clickVoiceKey.size() > 2) HuxUtils::playVoice(clickVoiceKey, 0, 3);

    // Steps before playing: with three names and the index at 0, the taps play entries 1, 2, 0.
    // The range test also covers an index or a list changed from outside since the last tap.
    ++clickAnimationIndex;
    if (clickAnimationIndex < 0 || clickAnimationIndex >= static_cast<int32_t>(clickAnimationNames.size()))
        clickAnimationIndex = 0;
    const std::string name = clickAnimationNames[clickAnimationIndex];
    playOnceThenIdle(name.c_str());

    if (clickParticleFile.size() > 5) playClickParticle();
}

// Works in the Model's node space, hence the conversion of the bone's world position. An animal of
// 200 x 300 starts at the centre (100, 150) and ends at (180, 120); others use the bone "zui" when
// the skeleton has it.
void Model::playClickParticle() {
    const engine::Size& size = getContentSize();
    Vec2 place(size.width * 0.5f, size.height * 0.5f);
    const bool animal = isAnimal();
    if (!animal && skeleton->findBone("zui")) place = convertToNodeSpace(skeleton->getBoneWorldPosition("zui"));
    place.x += 80;
    if (animal) place.y -= 30;
    engine::ParticleSystem* particle =
        HuxUtils::playParticle(clickParticleFile.c_str(), this, HuxUtils::ORDER_PARTICLE_Z);
    if (!particle) return;
    particle->setPosition(place);
    particle->setGlobalZOrder(5);
}

// ---------------------------------------------------------------- touch test

bool Model::containsTouchLocation(engine::Touch* touch) {
    if (!touch) return false;
    // A scene's own touch rectangle wins over the content rectangle.
    if (isCustomizeTouchRect()) return KivBase::containsTouchLocation(touch);
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    const engine::Size& size = getContentSize();
    return engine::Rect(0, 0, size.width, size.height).containsPoint(p);
}

// The callback is asked only while a finger is held, zoom or rotation is on and no second finger
// is registered. A refusal returns before KivBase sees the touch. The event lives on the stack, so
// the callback must not keep its pointer.
void Model::touchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    if (multiTouchAbleCallback && _touching && (_zoomAble || _rotateAble) && _secondFingerId == -1) {
        engine::Touch* second = nullptr;
        for (engine::Touch* t : touches) {
            if (t && t->getID() != _firstFingerId) {
                second = t;
                break;
            }
        }
        if (!second) return;
        KivTouchEvent asked;
        asked.touch = second;
        if (!multiTouchAbleCallback(this, &asked)) return;
    }
    // The base takes the same first touch of another finger.
    KivBase::touchesBegan(touches, event);
}
