/*
 * Supplies the stages of a drag-and-pour scene as static helpers that keep no state of their own:
 * hint, lift, hit test, then pour or return home. A hit in reached disables the foods and leaves
 * the pour to the caller, for which pourTarget works out a position; a food that missed goes to
 * sendHome. Nodes may sit under different parents, so positions are compared and converted through
 * world space.
 */
#include "activities/FoodPouring.h"

#include <algorithm>
#include <string>

#include "app/Common.h"
#include "app/PBase.h"
#include "engine/2d/Node.h"
#include "engine/actions/Actions.h"
#include "engine/core/Touch.h"
#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxTipHelper.h"
#include "toolkit/SceneHelpers.h"

using namespace engine;

namespace {

// A node's position is in its parent's space, so the parent converts it; without a parent the
// position is taken as world space already.
Vec2 worldPositionOf(Node* node) {
    Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

}  // namespace

void FoodPouring::setEnabled(const std::vector<Node*>& foods, bool enabled) {
    for (Node* food : foods)
        if (KivBase* base = KivBase::convertToKivBase(food)) base->setEnabled(enabled, true);
}

void FoodPouring::scheduleTip(Node* scene, int tag, float delay, const std::function<void()>& tip) {
    if (!scene) return;
    // Stopping the tag first leaves at most one hint pending, however often this is called.
    scene->stopActionByTag(tag);
    Action* action = Sequence::create(DelayTime::create(delay), CallFunc::create(tip));
    action->setTag(tag);
    scene->runAction(action);
}

void FoodPouring::playTip(const std::vector<Node*>& foods, KivLayerJson* layout, Node* target) {
    if (foods.empty()) return;
    const int count = static_cast<int>(foods.size());
    const int i = KivUtils::randomInt(count);
    // The clamp and the modulo keep the index inside the list: with 3 foods, -1 and 3 both give 0.
    Node* food = foods[static_cast<size_t>(std::max(0, i) % count)];
    HuxActionHelper::playBounceAction(food, 1, true);
    if (!layout || !target) return;
    KivSprite* finger = HuxTipHelper::playFingerDragTip(layout, layout->convertToNodeSpace(worldPositionOf(food)),
                                                        layout->convertToNodeSpace(worldPositionOf(target)), 0, 1,
                                                        nullptr, 1.0f, 5.0f);
    if (finger) finger->setRotation(0);
}

void FoodPouring::stopTip(const std::vector<Node*>& foods, Node* scene, int tag, KivLayerJson* layout) {
    if (foods.empty()) return;
    if (scene) scene->stopActionByTag(tag);
    if (layout) HuxTipHelper::stopFingerDragTip(layout);
    for (Node* food : foods) {
        food->stopActionByTag(HuxActionHelper::TAG_BOUNCE);
        // A bounce cut off halfway leaves an in-between scale, which stopping the action does not
        // undo.
        if (KivBase* base = KivBase::convertToKivBase(food)) base->restoreSavedScale(0);
    }
}

void FoodPouring::pickUp(PBase* scene, Node* food, KivTouchEvent* event) {
    KivLayerJson* layout = scene->sceneJson;
    if (layout && !layout->getChildren().empty()) {
        // Sorting first makes the last child the one with the highest z order; if that is 12, the
        // food gets 13.
        layout->sortAllChildren();
        food->setLocalZOrder(layout->getChildren().back()->getLocalZOrder() + 1);
    }
    SceneHelpers::liftToTouch(food, event);
    scene->setSceneJsonNodeShadowIsVisible(food, false);
}

bool FoodPouring::reached(const std::vector<Node*>& foods, Node* food, KivLayer* area, KivTouchEvent* event) {
    // The food's position is tested, not its outline, so an edge that merely overlaps the area
    // does not count.
    if (!area || !area->getContentRectInWorld().containsPoint(worldPositionOf(food))) return false;
    setEnabled(foods, false);
    if (KivBase* base = KivBase::convertToKivBase(food)) base->cancelThisTouch(event ? event->touch : nullptr);
    return true;
}

void FoodPouring::sendHome(PBase* scene, Node* food, const std::function<void()>& after) {
    WeakPtr<PBase> self(scene);
    HuxActionHelper::restoreNodeToSavedProperty(food, 0.5f, [self, food, after]() {
        PBase* s = self.get();
        if (!s) return;
        s->setSceneJsonNodeShadowIsVisible(food, true);
        if (after) after();
    });
}

void FoodPouring::pourMilk(Node* scene, Node* milk, const Vec2& target, const char* sound, float start, float length,
                           float stay, bool withSound, const std::function<void()>& arrived,
                           const std::function<void()>& gone) {
    milk->stopAllActions();
    milk->runAction(Sequence::create(MoveTo::create(0.5f, target), CallFunc::create(arrived), nullptr));
    // The lambdas run after this call has returned, so they hold a copy of the name rather than
    // the caller's pointer.
    const std::string key = sound;
    // Runs on the scene, apart from the milk's own actions. With start 0.5 and length 2 the sound
    // plays from 0.5 s to 3.5 s.
    scene->runAction(Sequence::create(DelayTime::create(start), CallFunc::create([key]() { Common::sound.play(key); }),
                                      DelayTime::create(length * 1.5f),
                                      CallFunc::create([key]() { Common::sound.stop(key); }), nullptr));
    // The delay counts from this call, so the 0.5 s of the move is added: stay 2 starts the slide
    // at 2.5 s.
    HuxActionHelper::playEaseMoveOutScreenAction(milk, DirectionRight, stay + 0.5f, gone, withSound);
}

// The offset is added in world space, before the conversion, so the parent's scale or rotation
// does not distort it.
Vec2 FoodPouring::pourTarget(Node* food, Node* area, const Vec2& offset) {
    const Vec2 world = worldPositionOf(area ? area : food) + offset;
    return food->getParent() ? food->getParent()->convertToNodeSpace(world) : world;
}
