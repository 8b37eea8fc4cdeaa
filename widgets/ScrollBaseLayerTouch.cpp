// ScrollBaseLayer: touches on the item icons and dragging items out of the bar.
#include <cmath>

#include "app/Common.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Touch.h"
#include "engine/math/Geometry.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "widgets/Model.h"
#include "widgets/ScrollBaseLayer.h"
#include "widgets/VScrollLayer.h"

using engine::Node;
using engine::Vec2;

namespace {

constexpr float kAppearSeconds = 0.15f;

}  // namespace

// A left bar needs x above distance, a right bar x below -distance, so only pulls towards the
// screen middle count. The last test limits the slope without dividing, so y may be zero. With
// ratioA 40, ratioB 20 and distance 10, x 30 and y 10 pass (600 > 400), while x 30 and y 16 fail
// (600 > 640 is false).
bool ScrollBaseLayer::isDragOutTowardsMiddle(const KivTouchEvent* event, _eDirection side, float ratioA, float ratioB,
                                             float distance) {
    if (!event || (side != DirectionLeft && side != DirectionRight)) return false;
    const float x = event->worldOffset.x;
    const bool farEnough = side == DirectionLeft ? x > distance : x < -distance;
    return farEnough && event->maxWorldOffset.y < ratioB &&
           std::fabs(x) * ratioB > ratioA * std::fabs(event->worldOffset.y);
}

// Null means that the icon has nothing out of the bar; the touch test, the move and the release
// all branch on this answer.
Node* ScrollBaseLayer::getDragoutNode(Node* icon) const {
    if (!icon) return nullptr;
    auto* node = static_cast<Node*>(icon->getUserData());
    // Only a node this bar holds counts: the pointer alone proves nothing.
    return node && _dragoutNodes.contains(node) ? node : nullptr;
}

// The auto-hide is called off before either test runs, so a replacing callback need not do it;
// itemTouchEnd deals with it again on release.
bool ScrollBaseLayer::itemTouchAble(Node* icon, KivTouchEvent* event) {
    cancelAutoHide();
    if (itemTouchAbleCallback) return itemTouchAbleCallback(icon, event);
    return isItemTouchAble(icon, event);
}

bool ScrollBaseLayer::isItemTouchAble(Node* icon, KivTouchEvent* event) {
    // createDragoutNodeInTouch leaves the scroll paused, so while a node is out no other icon
    // passes this test. This return also leaves dragOutAble as it was.
    if (!itemsView || itemsView->isScrollPaused()) return false;
    auto* sprite = dynamic_cast<KivSprite*>(icon);
    const bool able = sprite && KivUtils::isVisibleInParent(icon) && event && event->touch &&
                      itemsView->containsTouchLocation(event->touch) && !getDragoutNode(icon);
    // One flag serves the whole bar: it is set here for the icon under test, even when the touch
    // is refused, and read later by doItemWillMoveTo. A clickable icon cannot be dragged out.
    if (sprite) dragOutAble = !sprite->isClickAble();
    return able;
}

bool ScrollBaseLayer::itemWillMoveTo(Node* icon, KivTouchEvent* event) {
    if (itemWillMoveToCallback) return itemWillMoveToCallback(icon, event);
    return doItemWillMoveTo(icon, event);
}

// Each move takes at most one path: a locked item is clicked, a free one gets its node, or a node
// already out follows the finger. The result is false in every case.
bool ScrollBaseLayer::doItemWillMoveTo(Node* icon, KivTouchEvent* event) {
    auto* sprite = dynamic_cast<KivSprite*>(icon);
    if (!dragOutAble || !sprite || !event) return false;
    const _eItemState state = stateOf(getItemConfigKey(sprite));
    const bool draggedOut = isDragOutTowardsMiddle(event, side, DRAG_OUT_RATIO_A, DRAG_OUT_RATIO_B, DRAG_OUT_DISTANCE);

    Node* node = getDragoutNode(icon);
    if (draggedOut && state != ItemStateFree) {
        // A locked item tells how to get it instead.
        clickedItem(sprite, event);
        // Without the cancel, later moves of the same gesture would still pass the drag-out test
        // and click the item again.
        sprite->cancelThisTouch(event->touch);
    } else if (draggedOut && state == ItemStateFree && !node) {
        stopDragTip();
        // If no node could be made, the callback is skipped and getDragoutNode stays null, so the
        // next move that qualifies tries again.
        if (createDragoutNodeInTouch(icon, event) && itemDragOutCallback) itemDragOutCallback(icon, event);
    } else if (state == ItemStateFree && node) {
        // This branch does not ask for draggedOut, so the node keeps following when the finger
        // turns back to the bar. Adding the step keeps the gap between finger and node: (100, 200)
        // with a step of (3, -2) becomes (103, 198).
        node->setPosition(node->getPosition() + event->worldStep);
        if (dragoutNodeMovedCallback) dragoutNodeMovedCallback(icon, event);
    }
    return false;
}

Node* ScrollBaseLayer::createDragoutNodeInTouch(Node* icon, KivTouchEvent* event) {
    auto* sprite = dynamic_cast<KivSprite*>(icon);
    if (!sprite || !itemsView) return nullptr;
    // On success the pause outlasts this method, and doItemTouchEnded or its callback has to end
    // it; the failure path below resumes the scroll itself.
    itemsView->pauseScroll();
    itemsView->updateScrollPosition(0.0f, 0);

    // The callback has first choice; when it returns null, the default node from the item's config
    // row is used.
    Node* node = createDragoutNodeCallback ? createDragoutNodeCallback(icon, event) : nullptr;
    if (!node) node = createDragoutNode(sprite);
    if (!node) {
        KIVLOG("%s: %s", "ScrollBaseLayer::createDragoutNodeInTouch", getItemConfigKey(sprite).c_str());
        itemsView->resumeScroll();
        return nullptr;
    }
    node->setVisible(true);
    // Held while out of any parent, and until resumeScroll.
    if (!_dragoutNodes.contains(node)) _dragoutNodes.pushBack(node);
    // A node from the callback may still hang elsewhere, and addChild needs one without a parent.
    // Passing false keeps its running actions, and the list above keeps it alive meanwhile.
    node->removeFromParentAndCleanup(false);
    // The icon stores a bare pointer and owns nothing; getDragoutNode checks it against
    // _dragoutNodes.
    icon->setUserData(node);
    addChild(node, Z_DRAGOUT);

    const ScrollItemsConfig row = getItemConfig(sprite);
    node->setScale(0.01f);
    node->setOpacity(0);
    // The node is a child of the bar, so the finger's location is converted to bar coordinates;
    // without a touch the icon's centre serves. A touch at (200, 300) with an offset of (10, -5)
    // gives (210, 295).
    Vec2 point = event && event->touch ? convertToNodeSpace(event->touch->getLocation()) : centreInBar(icon);
    node->setPosition(point + engine::PointFromString(row.offset));
    auto* appear = engine::Spawn::create(engine::ScaleTo::create(kAppearSeconds, row.scale),
                                         engine::FadeTo::create(kAppearSeconds, 255),
                                         engine::CallFunc::create([]() { Common::sound.play(DRAGOUT_SOUND); }));
    appear->setTag(TAG_DRAGOUT_APPEAR);
    node->runAction(appear);

    // Both values are taken before the bar changes, because removing the item may let go of the
    // sprite; the string copy also keeps c_str() valid during the call.
    const std::string category = sprite->getUserString();
    const int index = static_cast<int>(sprite->getUserTag());
    if (getCategoryConfig(sprite).TakeOut)
        removeScrollItem(category, index, true, false);
    else
        setItemIsSelected(currentCategory, index, true, category.c_str());
    return node;
}

// Kind 0 is a picture, kind 1 a skeleton, and every other value falls through to a model.
Node* ScrollBaseLayer::createDragoutNode(KivSprite* icon) {
    if (!icon) return nullptr;
    const ScrollItemsConfig row = getItemConfig(icon);
    Node* node = nullptr;
    if (row.kind == 0) {
        node = KivSprite::create(row.picture, true);
    } else if (row.kind == 1) {
        KivSkeletonAnimation* skeleton = KivSkeletonAnimation::createWithFile(row.picture.c_str(), 1.0f);
        if (skeleton) {
            if (!row.skin.empty()) skeleton->setSkin(row.skin);
            // Names of one or two characters count as no animation, just like an empty one: "no"
            // is skipped, "run" plays in a loop.
            if (row.animation.size() > 2) skeleton->playAnimation(row.animation.c_str(), true, 0);
        }
        node = skeleton;
    } else {
        Model* model = Model::create(nullptr, row.modelKey, true, false);
        if (model) {
            if (!row.skin.empty() && model->skeleton) model->skeleton->setSkin(row.skin);
            if (row.animation.size() > 2) model->playAnimation(row.animation.c_str(), true, 0);
        }
        node = model;
    }
    if (!node) {
        KIVLOG("%s: %s", "ScrollBaseLayer::createDragoutNode", row.picture.empty() ? row.modelKey.c_str() : row.picture.c_str());
        return nullptr;
    }
    node->setPosition(centreInBar(icon));
    if (KivBase* base = KivBase::convertToKivBase(node)) {
        // Saved after the snapshot, which would otherwise overwrite it with the scale of now.
        base->saveCurrentProperties();
        base->setSavedScaleX(row.scale);
        base->setSavedScaleY(row.scale);
    }
    return node;
}

// A callback replaces both the tip stop and the default handling, but dealAutoHide runs either
// way.
void ScrollBaseLayer::itemTouchEnd(Node* icon, KivTouchEvent* event) {
    if (itemTouchEndedCallback) {
        itemTouchEndedCallback(icon, event);
    } else {
        stopDragTip();
        doItemTouchEnded(icon, event);
    }
    dealAutoHide();
}

// With a node out, the release ends a drag and is never treated as a click. A set
// dragoutNodeEndedCallback takes over the resuming of the scroll as well.
void ScrollBaseLayer::doItemTouchEnded(Node* icon, KivTouchEvent* event) {
    if (getDragoutNode(icon)) {
        if (dragoutNodeEndedCallback)
            dragoutNodeEndedCallback(icon, event);
        else if (itemsView)
            itemsView->resumeScroll();
        return;
    }
    // The throttle is asked last, so a release that is no click never reaches it.
    if (event && event->isClick() && HuxUtils::canClick(CLICK_THROTTLE_KEY, CLICK_THROTTLE_MS))
        clickedItem(dynamic_cast<KivSprite*>(icon), event);
}
