/*
 * Runs the wish bubble as one repeating action sequence on the bubble's node: pop, show the wish
 * sprite, wait, close, pause. startPopIdeaBubble makes the bubble on demand and starts the cycle
 * after its delay; endPopIdeaBubble stops it. ideaBubbleCallback is called at each pop and can
 * fill the bubble, whose first child is taken as the wish sprite. Whether the bubble counts as
 * visible is read from its animation name, not from a flag.
 */
#include <cmath>
#include <string>

#include "app/Common.h"
#include "config/ModelConfig.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/math/Geometry.h"
#include "engine/skeleton/Animation.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxUtils.h"
#include "widgets/Model.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::Node;
using engine::Sequence;

namespace {

constexpr const char* kTag = "Model";
// Wish times of this many seconds or more do not end.
constexpr unsigned kEndlessWish = 100;
// About 136 years, so the wait never runs out in practice.
constexpr double kEndlessWishSeconds = 4294967294.0;

// The bubble's first child, the wish sprite, or null.
Node* wishSprite(Node* bubble) {
    if (!bubble || bubble->getChildrenCount() == 0) return nullptr;
    return bubble->getChildren().at(0);
}

}  // namespace

// ideaBubble is set only once the skeleton has loaded, so a failed load is tried again on the next
// call.
KivSkeletonAnimation* Model::getIdealBubble() {
    if (ideaBubble) return ideaBubble;
    KivSkeletonAnimation* bubble = KivSkeletonAnimation::createWithFile(BUBBLE_SKELETON, 1.0f);
    if (!bubble) {
        engine::Log::print(engine::LOG_ERROR, kTag, "%s: %s", "Model::getIdealBubble", BUBBLE_SKELETON);
        return nullptr;
    }
    ModelConfig row;
    modelRow(row);
    const engine::Vec2 scale = engine::PointFromString(row.BubbleScale);
    bubble->setScaleX(scale.x);
    bubble->setScaleY(scale.y);
    bubble->setPosition(engine::PointFromString(row.BubblePos));
    skeleton->addChild(bubble);
    bubble->setVisible(false);
    bubble->saveCurrentProperties();
    ideaBubble = bubble;
    return ideaBubble;
}

float Model::bubbleAnimationDuration(const char* name) const {
    engine::skeleton::Animation* animation = ideaBubble ? ideaBubble->getAnimation(name) : nullptr;
    if (!animation) {
        engine::Log::print(engine::LOG_WARN, kTag, "%s: %s", "Model::startPopIdeaBubble", name);
        return 0.0f;
    }
    return animation->getDuration();
}

void Model::popIdeaBubble(bool withSound) {
    if (withSound) {
        HuxUtils::delayExecuteWithNode(this, 0.2f, CallFunc::create([]() { Common::sound.play("Common:010"); }));
    }
    ideaBubble->playAnimation("aniStart", false, 0);
    ideaBubble->addAnimation("aniIdle", true, 0, bubbleAnimationDuration("aniStart"));
    // The callback may add children, so hiding the sprite and starting the breath must come after
    // it. The sprite then stays hidden until "aniStart" has run its time.
    if (ideaBubbleCallback) {
        ideaBubbleCallback(ideaBubble);
        setIdeaBubbleSpriteIsVisible(false, false);
        breathNodeChildren(ideaBubble);
    }
}

void Model::startPopIdeaBubble(float delay, bool withSound) {
    KivSkeletonAnimation* bubble = getIdealBubble();
    if (!bubble) return;
    bubble->setVisible(true);
    // Ends a cycle already running, so a second call restarts the bubble instead of running two
    // cycles at once.
    bubble->stopAllActions();
    setIdeaBubbleSpriteIsVisible(false, false);

    ModelConfig row;
    modelRow(row);
    // Truncated toward zero; a negative time is no time.
    const unsigned wholeSeconds = row.BubbleShowTime > 0 ? static_cast<unsigned>(row.BubbleShowTime) : 0u;
    // A row time of 3.7 counts as 3 and 99.9 as 99, while 100 gives the endless wait.
    const double wish = wholeSeconds >= kEndlessWish ? kEndlessWishSeconds : static_cast<double>(wholeSeconds);
    const float pause = row.BubbleInterval;

    // With a delay of 1, an "aniStart" of 0.5 s, a wish of 3 and a pause of 5, the bubble pops at
    // 1.0, shows the sprite at 1.5, closes at 4.5 and pops again at 9.5. "aniEnd" plays inside the
    // pause.
    HuxUtils::delayExecuteWithNode(bubble, delay, CallFunc::create([this, bubble, withSound, wish, pause]() {
        bubble->setBonesToSetupPose();
        bubble->setSlotsToSetupPose();
        auto* cycle = Sequence::create(
            CallFunc::create([this, withSound]() { popIdeaBubble(withSound); }),
            DelayTime::create(bubbleAnimationDuration("aniStart")),
            CallFunc::create([this]() { setIdeaBubbleSpriteIsVisible(true, false); }),
            DelayTime::create(static_cast<float>(wish)),
            CallFunc::create([this, bubble]() {
                bubble->playAnimation("aniEnd", false, 0);
                setIdeaBubbleSpriteIsVisible(false, false);
            }),
            DelayTime::create(pause));
        bubble->runAction(engine::RepeatForever::create(cycle));
    }));
}

void Model::endPopIdeaBubble() {
    if (!ideaBubble) return;
    // The cycle must stop first, or it would pop the bubble again after this close.
    ideaBubble->stopAllActions();
    ideaBubble->setBonesToSetupPose();
    ideaBubble->setSlotsToSetupPose();
    ideaBubble->playAnimation("aniEnd", false, 0);
    setIdeaBubbleSpriteIsVisible(false, false);
}

bool Model::isPopIdeaVisible() {
    if (!ideaBubble) return false;
    const std::string name = ideaBubble->getAnimationName(0);
    // Once "aniEnd" has started this is false, although the node itself stays set to visible.
    return name == "aniStart" || name == "aniIdle";
}

void Model::setIdeaBubbleSpriteIsVisible(bool visible, bool) {
    if (Node* sprite = wishSprite(ideaBubble)) sprite->setVisible(visible);
}

void Model::breathNodeChildren(Node* node) {
    if (!node) return;
    // A copy: starting an action must not disturb the walk over the list.
    const engine::Vector<Node*> children = node->getChildren();
    for (Node* child : children) {
        // popIdeaBubble comes here at each repeat; the tag test keeps a child from getting a
        // second breath on top of the first.
        if (!child->getActionByTag(TAG_BREATH)) HuxActionHelper::playBreathAction(child, true, 0.95f);
    }
}
