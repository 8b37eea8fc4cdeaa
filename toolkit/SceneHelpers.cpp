/*
 * Stateless functions that scenes call to build names, find where nodes are and play short effects
 * on them. Positions pass through world space: worldOf turns a node's position into a world point,
 * which is then converted into the space of whichever parent receives the effect. The position
 * helpers accept a null node and then do nothing or return a neutral result. stopSwitchTip is the
 * counterpart that ends what showSwitchTip started.
 */
#include "toolkit/SceneHelpers.h"

#include <cstdio>
#include <vector>

#include "app/Common.h"
#include "engine/2d/Node.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Spawn.h"
#include "engine/core/Touch.h"
#include "framework/nodes/KivTouchEvent.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/skeleton/Animation.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivBase.h"
#include "engine/actions/ActionInstant.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxTipHelper.h"
#include "toolkit/HuxUtils.h"

using engine::Node;
using engine::Vec2;

namespace SceneHelpers {

std::string numbered(const char* format, int n) {
    char text[128];
    // snprintf returns the length the full text needs, without its terminator, even when the
    // buffer is too small. A text of 127 characters fits here; one of 128 or more is formatted
    // again into a buffer of exactly length + 1. A negative result is a formatting error and gives
    // an empty string.
    const int length = std::snprintf(text, sizeof text, format, n);
    if (length < 0) return std::string();
    if (static_cast<size_t>(length) < sizeof text) return text;
    std::vector<char> longer(static_cast<size_t>(length) + 1);
    std::snprintf(longer.data(), longer.size(), format, n);
    return longer.data();
}

int tagOf(Node* node) {
    KivBase* base = KivBase::convertToKivBase(node);
    // The cast drops the fraction, so 0.1 is added first: a tag held as 6.9999 becomes 7.0999 and
    // gives 7 instead of 6.
    return base != nullptr ? static_cast<int>(base->getUserTag() + 0.1f) : 0;
}

std::string writable(const std::string& name) { return engine::FileUtils::getInstance()->getWritablePath() + name; }

bool insideContent(const Vec2& local, const engine::Size& size) {
    return local.x >= 0.0f && local.x <= size.width && local.y >= 0.0f && local.y <= size.height;
}

bool insideContent(Node* node, const Vec2& world) {
    return node != nullptr && insideContent(node->convertToNodeSpace(world), node->getContentSize());
}

void moveByWorldStep(Node* node, const Vec2& worldStep) {
    Node* parent = node != nullptr ? node->getParent() : nullptr;
    if (parent == nullptr) return;
    // The step is added in world space and the sum converted back, so the node keeps up with the
    // finger: under a parent at scale 2, a world step of 10 changes the local position by 5.
    node->setPosition(parent->convertToNodeSpace(parent->convertToWorldSpace(node->getPosition()) + worldStep));
}

void liftToTouch(Node* node, KivTouchEvent* event) {
    if (node == nullptr) return;
    // A move still running would go on writing the position alongside the new one.
    node->stopAllActions();
    if (event == nullptr) return;
    // The event's own point is used as it is when there is no touch or no parent to convert with.
    Vec2 target = event->point;
    if (event->touch != nullptr && node->getParent() != nullptr)
        target = node->getParent()->convertToNodeSpace(event->touch->getLocation());
    // Spawn starts both actions together, so the sound comes at the start of the move.
    node->runAction(engine::Spawn::create(engine::MoveTo::create(0.15f, target),
                                          engine::CallFunc::create([]() { Common::sound.play("Common:005"); })));
}

Vec2 worldOf(Node* node) {
    if (node == nullptr) return Vec2::ZERO;
    Node* parent = node->getParent();
    return parent != nullptr ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

int frontZ(KivLayerJson* layout) {
    if (layout == nullptr || layout->getChildrenCount() == 0) return 1;
    // back() is the highest child only once the list is sorted; children at z 0, 5 and 3 give 6.
    layout->sortAllChildren();
    return layout->getChildren().back()->getLocalZOrder() + 1;
}

float animationSeconds(KivSkeletonAnimation* skeleton, const char* name, const SceneLog& log, const char* function) {
    if (skeleton == nullptr) return 0.0f;
    const auto* animation = skeleton->getAnimation(name);
    if (animation == nullptr) {
        log(function, name);
        return 0.0f;
    }
    return animation->getDuration();
}

float animationSeconds(KivSkeletonAnimation* skeleton, const char* name) {
    const auto* animation = skeleton != nullptr ? skeleton->getAnimation(name) : nullptr;
    return animation != nullptr ? animation->getDuration() : 0.0f;
}

engine::ParticleSystem* particleOn(const char* file, Node* parent, int z, Node* target, const SceneLog& log,
                                   const char* function) {
    if (parent == nullptr || target == nullptr) return nullptr;
    engine::ParticleSystem* particle = HuxUtils::playParticle(file, parent, z);
    if (particle == nullptr) {
        log(function, file);
        return nullptr;
    }
    // The target may sit under another parent, so its world position is converted into the space
    // the particle lives in.
    particle->setPosition(parent->convertToNodeSpace(worldOf(target)));
    return particle;
}

KivSprite* showSwitchTip(KivLayerJson* layout, KivSprite* sw) {
    if (layout == nullptr || sw == nullptr) return nullptr;
    HuxActionHelper::playBounceAction(sw, 1, true);
    HuxUtils::delayExecuteWithNode(sw, 0.6f, engine::CallFunc::create([sw]() {
                                       HuxActionHelper::playBreathAction(sw, false, 0.95f);
                                   }));
    return HuxTipHelper::playFingerTouchTip(layout, layout->convertToNodeSpace(worldOf(sw)), 0);
}

void stopSwitchTip(KivLayerJson* layout, KivSprite* sw) {
    if (sw != nullptr) {
        sw->stopAllActions();
        // This follows the stop because an action halted midway leaves the scale wherever it had
        // got to.
        sw->restoreSavedScale(0);
    }
    if (layout != nullptr) HuxTipHelper::stopFingerTouchTip(layout);
}

}  // namespace SceneHelpers
