/*
 * Builds the bar's panel from a shared layout and times what it does afterwards: sliding in and
 * out, hiding by itself, and playing a finger tip for dragging an item. The panel's shown place is
 * saved once while building, and both slides aim at positions derived from it, so an interrupted
 * slide leaves no drift. Slides run as actions on the panel, whereas the auto-hide timer and the
 * wait before a tip run on the bar itself. Stopping the panel's actions therefore leaves those two
 * running. Building has to succeed before the rest is used, though showing and hiding do nothing
 * without a panel.
 */
#include "widgets/ScrollBaseLayer.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "app/Common.h"
#include "app/DataManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivVScrollLayer.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxTipHelper.h"
#include "widgets/VScrollLayer.h"

using engine::Node;
using engine::Vec2;

namespace {

// Partial hide: the share of the panel's width that goes out, by type and side.
float partialHideShare(int type, _eDirection side) {
    // The share is signed, negative to the left, so the caller multiplies it by the width alone. A
    // type 1 bar on the right, 200 wide, moves 116 points outwards and keeps 84 of its width
    // inside.
    const bool left = side == DirectionLeft;
    if (type == 2) return left ? -0.92f : 0.75f;
    return left ? -0.82f : 0.58f;
}

// A repeat count of the drag tip that in effect never ends (-2 as unsigned).
constexpr unsigned int kDragTipRepeat = HuxTipHelper::REPEAT_UNTIL_STOPPED;
constexpr float kDragTipPause = 5.0f;

}  // namespace

std::map<std::string, bool> ScrollBaseLayer::shownDragTips;

ScrollBaseLayer::~ScrollBaseLayer() {
    // Gives back the reference held on the icon clicked last.
    if (lastClickedIcon) lastClickedIcon->release();
}

bool ScrollBaseLayer::init(int type, _eDirection barSide, Node* parent) {
    if (!KivLayer::init()) return false;
    delegate = nullptr;
    categoryView = nullptr;
    // Type and side must be set before initUI, which forms the layout node names and the screen
    // position from them.
    barType = type;
    itemTouchAbleCallback = nullptr;
    itemWillMoveToCallback = nullptr;
    itemTouchEndedCallback = nullptr;
    itemClickedCallback = nullptr;
    itemDragOutCallback = nullptr;
    dragoutNodeMovedCallback = nullptr;
    dragoutNodeEndedCallback = nullptr;
    createDragoutNodeCallback = nullptr;
    side = barSide;
    loading = false;
    lastClickedIcon = nullptr;
    autoHideRepeat = false;
    autoHideEnabled = false;
    itemSpace = -1.0f;
    holdPictures({FRAME_PICTURE, FRAME_SELECTED_PICTURE, CANCEL_PICTURE, BADGE_PICTURE, TAB_SHOWN_PICTURE,
                  TAB_HIDDEN_PICTURE});
    return initUI(parent);
}

bool ScrollBaseLayer::initUI(Node* parent) {
    if (!parent) {
        KIVLOG("%s: %s", "ScrollBaseLayer::initUI", "no parent");
        return false;
    }
    const char* sideName = side == DirectionLeft ? "left" : "right";
    KivLayerJson* layout = KivLayerJson::create(LAYOUT_FILE);
    if (!layout) {
        KIVLOG("%s: %s", "ScrollBaseLayer::initUI", LAYOUT_FILE);
        return false;
    }
    char name[64];
    // Side and type select the nodes: a left bar of type 1 looks for "left_uilayer_1",
    // "left_items_bg_1" and "left_shrink_1". The category background has no type in its name and
    // is the one node that may be absent.
    std::snprintf(name, sizeof(name), "%s_uilayer_%i", sideName, barType);
    uiLayer = layout->getSubLayer(name);
    if (!uiLayer) {
        KIVLOG("%s: %s", "ScrollBaseLayer::initUI", name);
        return false;
    }
    std::snprintf(name, sizeof(name), "%s_items_bg_%i", sideName, barType);
    itemsBg = layout->getSubSprite(name);
    if (!itemsBg) {
        KIVLOG("%s: %s", "ScrollBaseLayer::initUI", name);
        return false;
    }
    std::snprintf(name, sizeof(name), "%s_shrink_%i", sideName, barType);
    shrinkTab = layout->getSubSprite(name);
    if (!shrinkTab) {
        KIVLOG("%s: %s", "ScrollBaseLayer::initUI", name);
        return false;
    }
    std::snprintf(name, sizeof(name), "%s_cate_bg", sideName);
    KivSprite* categoryBg = layout->getSubSprite(name);
    shrinkTab->setLocalZOrder(-1);

    if (categoryBg && barType == 2) {
        KivVScrollLayer* column = KivVScrollLayer::create();
        if (column) {
            categoryView = column;
            categoryBg->addChild(column);
        }
    }

    const engine::Size bgSize = itemsBg->getContentSize();
    // Leaves 10 points free on both sides, 43 below and 53 above (96 - 43). A background of 200 x
    // 600 gives a list area of 180 x 504.
    scrollRect = engine::Rect(10.0f, 43.0f, bgSize.width - 20.0f, bgSize.height - 96.0f);

    VScrollLayer* view = VScrollLayer::create();
    if (!view) return false;
    if (barType == 1) {
        // A holder in the background's place, just above it, so the list is not scaled with it.
        KivLayer* holder = KivLayer::create();
        if (!holder || !itemsBg->getParent()) return false;
        holder->setIgnoreAnchorPointForPosition(false);
        holder->setAnchorPoint(itemsBg->getAnchorPoint());
        holder->setContentSize(bgSize);
        holder->setPosition(itemsBg->getPosition());
        itemsBg->getParent()->addChild(holder, itemsBg->getLocalZOrder() + 1);
        holder->addChild(view);
    } else {
        itemsBg->addChild(view);
    }
    itemsView = view;

    waitGetItems = DataManager::getWaitGetItems();
    // The hook is set only if items are waiting at this moment. It refreshes them when the list
    // comes to rest, but not while scrolling is paused.
    if (!waitGetItems.empty()) {
        itemsView->setOnScrollStoped([this](KivScrollLayer* scrolled) {
            if (!scrolled->isScrollPaused()) refreshWaitGetItems();
        });
    }
    setIsRefresh(true, 0.0f);

    // Read before the panel changes parent and gets a new y below; this layout height later serves
    // as the world y of the whole bar.
    const float layoutY = uiLayer->getPositionY();
    HuxUtils::reorderNodeToOtherParent(uiLayer, this, -1);
    uiLayer->setPositionY(uiLayer->getContentSize().height * 0.5f);

    setIgnoreAnchorPointForPosition(false);
    setContentSize(uiLayer->getContentSize());
    const bool left = side == DirectionLeft;
    // The anchor lies on the bar's outer edge, so placing it at the visible area's left or right
    // border makes the bar flush with the screen.
    setAnchorPoint(left ? Vec2(0.0f, 0.5f) : Vec2(1.0f, 0.5f));
    parent->addChild(this, Z_ORDER);

    engine::Director* director = engine::Director::getInstance();
    const Vec2 origin = director->getVisibleOrigin();
    const float worldX = left ? origin.x : origin.x + director->getVisibleSize().width;
    setPosition(parent->convertToNodeSpace(Vec2(worldX, layoutY)));

    uiLayer->setPositionX(left ? 0.0f : getContentSize().width);
    // Saves the shown place before the panel is pushed out; show and hide both start from it. With
    // a width of 300, a left panel saves x 0 and then waits at -300, a right one saves 300 and
    // waits at 600.
    uiLayer->saveCurrentPosition();
    const float width = uiLayer->getContentSize().width;
    uiLayer->setPositionX(uiLayer->getPositionX() + (left ? -width : width));

    shrinkTab->noClickMoveEffect();
    shrinkTab->setOnClick([this](Node*, KivTouchEvent*) { onShrinkTabClicked(); });
    return true;
}

void ScrollBaseLayer::onShrinkTabClicked() {
    if (!HuxUtils::canClick(SHRINK_THROTTLE_KEY, SHRINK_THROTTLE_MS)) return;
    // The tab's picture doubles as the open or closed state, so show and hide must keep it up to
    // date.
    if (KivUtils::endWith(shrinkTab->getSpriteFileName(), "down.png")) {
        shrinkTab->loadSpriteTexture(TAB_HIDDEN_PICTURE, false, true);
        hide(true, false, 0.0f);
    } else {
        shrinkTab->loadSpriteTexture(TAB_SHOWN_PICTURE, false, true);
        show(true, 0.0f, true);
    }
    // Played at once; the sound step inside show skips its own play when this one is still
    // running.
    Common::sound.play(SLIDE_SOUND);
}

float ScrollBaseLayer::show(bool animated, float delay, bool withSound) {
    if (!uiLayer) return delay;
    // Drops a slide under way together with its closing callback, so an older hide cannot finish
    // after this show.
    uiLayer->stopAllActions();
    shrinkTab->loadSpriteTexture(TAB_SHOWN_PICTURE, false, true);
    float t = delay;
    const Vec2 place = uiLayer->getSavedPosition();
    if (animated) {
        // The panel stays disabled during the slide; the last step enables it and only then starts
        // the auto-hide countdown.
        uiLayer->setEnabled(false, true);
        uiLayer->runAction(engine::Sequence::create(
            engine::DelayTime::create(delay), engine::CallFunc::create([withSound]() {
                if (withSound && !Common::sound.isPlaying(SLIDE_SOUND)) Common::sound.play(SLIDE_SOUND);
            }),
            engine::EaseBackInOut::create(engine::MoveTo::create(SLIDE_SECONDS, place)),
            engine::CallFunc::create([this]() {
                uiLayer->setEnabled(true, true);
                dealAutoHide();
            })));
        t = delay + SLIDE_SECONDS;
    } else {
        uiLayer->setEnabled(true, true);
        // Without animation the panel is placed immediately; the delay counts only towards the
        // returned time.
        uiLayer->setPosition(place);
        dealAutoHide();
    }
    // With a delay of 1 the slide ends at 1.6, so the demonstration scroll of type 1 is asked to
    // start at 2.1, and its result replaces the returned time.
    if (barType == 1) t = HuxActionHelper::playScrollBarDemoAction(itemsView, t + 0.5f, currentCategory.c_str());
    return t;
}

void ScrollBaseLayer::hide(bool animated, bool fully, float delay) {
    if (!uiLayer) return;
    stopDragTip();
    uiLayer->stopAllActions();
    shrinkTab->loadSpriteTexture(TAB_HIDDEN_PICTURE, false, true);
    const float width = uiLayer->getContentSize().width;
    const float outwards = side == DirectionLeft ? -1.0f : 1.0f;
    // A full hide goes a fifth of the width past the edge, while a partial one uses the signed
    // share. For a left type 1 panel 300 wide that is -360 against -246.
    const float offset = fully ? width * 1.2f * outwards : width * partialHideShare(barType, side);
    const Vec2 target = uiLayer->getSavedPosition() + Vec2(offset, 0.0f);
    // The whole panel is disabled, then the tab alone is enabled again once the panel is out, so
    // that it can bring the panel back.
    uiLayer->setEnabled(false, true);
    if (animated) {
        uiLayer->runAction(engine::Sequence::create(
            engine::DelayTime::create(delay),
            engine::EaseBackInOut::create(engine::MoveTo::create(SLIDE_SECONDS, target)),
            engine::CallFunc::create([this]() { shrinkTab->setEnabled(true, true); })));
    } else {
        uiLayer->setPosition(target);
        shrinkTab->setEnabled(true, true);
    }
}

void ScrollBaseLayer::setAutoHide(float delay, bool repeat) {
    autoHideRepeat = repeat;
    autoHideEnabled = true;
    autoHideDelay = delay;
    dealAutoHide();
}

void ScrollBaseLayer::dealAutoHide() {
    if (!autoHideEnabled) return;
    // Removes a countdown still running, so calling this again restarts the wait instead of adding
    // a second timer.
    cancelAutoHide();
    auto* action = engine::Sequence::create(engine::DelayTime::create(autoHideDelay), engine::CallFunc::create([this]() {
                                                hide(true, false, 0.0f);
                                                // Without repeat the feature switches itself off
                                                // after one hide; with repeat it stays on and the
                                                // next show starts a new countdown.
                                                autoHideEnabled = autoHideRepeat;
                                            }));
    action->setTag(TAG_AUTO_HIDE);
    runAction(action);
}

// Stops just the current countdown; autoHideEnabled stays as it is, so a later show can start
// another.
void ScrollBaseLayer::cancelAutoHide() { stopActionByTag(TAG_AUTO_HIDE); }

void ScrollBaseLayer::startDragTip(const char* itemName, Vec2 target, float delay) {
    if (itemName) {
        // Emplace leaves an existing mark alone. A new name is entered as false and becomes true
        // only when the tip is due, so a tip stopped during its delay can still come later.
        auto entry = shownDragTips.emplace(itemName, false).first;
        if (entry->second) return;
    }
    dragTipItemName = itemName ? itemName : "";
    dragTipTarget = target;
    auto* action = engine::Sequence::create(engine::DelayTime::create(delay),
                                            engine::CallFunc::create([this]() { showDragTip(); }));
    action->setTag(TAG_DRAG_TIP);
    runAction(action);
}

void ScrollBaseLayer::showDragTip() {
    // Marked before the search, so the tip counts as shown even if no suitable item is found. The
    // empty name that stands for null is not marked.
    if (dragTipItemName.size() > 1) shownDragTips[dragTipItemName] = true;
    Node* start = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    Vec2 startCentre;
    for (KivScrollItem* item : items) {
        Node* frame = item->getContentNode();
        KivSprite* icon = iconOfItem(item);
        KivBase* base = item->getContentBase();
        if (!frame || !icon || !base) continue;
        // The finger may start only at an item the player can see and drag: opaque enough,
        // visible, in the free state and with a tag above 0, which leaves out the cancel item.
        if (frame->getOpacity() <= 100 || !frame->isVisible() || !isIconVisible(frame)) continue;
        if (stateOf(getItemConfigKey(icon)) != ItemStateFree || base->getUserTag() <= 0.1f) continue;
        const engine::Size size = frame->getContentSize();
        const Vec2 centre = frame->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
        // Only the height matters, which keeps the finger's path as level as possible. For a
        // target at y 300 and centres at 120, 280 and 410, the item at 280 wins; on a tie the
        // earlier item stays.
        const float distance = std::fabs(centre.y - dragTipTarget.y);
        if (distance < bestDistance) {
            bestDistance = distance;
            start = frame;
            startCentre = centre;
        }
    }
    if (!start) return;
    HuxTipHelper::playFingerDragTip(this, convertToNodeSpace(startCentre), convertToNodeSpace(dragTipTarget), 0.0f,
                                    kDragTipRepeat, nullptr, 0.0f, kDragTipPause);
}

void ScrollBaseLayer::stopDragTip() {
    // The tag covers a tip still waiting for its delay, the helper call one already playing.
    stopActionByTag(TAG_DRAG_TIP);
    HuxTipHelper::stopFingerDragTip(this);
}

void ScrollBaseLayer::showWithDragTip(const char* itemName, Vec2 target, float delay) {
    const float t = show(true, delay, true);
    if (barType != 1) return;
    // Both steps wait for the time show returned, so the refresh comes after the slide and
    // demonstration scroll, and the tip half a second later.
    HuxUtils::delayExecuteWithNode(itemsView, t, engine::CallFunc::create([this]() { refreshWaitGetItems(); }));
    startDragTip(itemName, target, t + 0.5f);
}

void ScrollBaseLayer::resumeScroll(Node* icon) {
    if (icon) {
        Node* node = getDragoutNode(icon);
        if (node) {
            // Detach first: the list still holds the node here, and erasing it may drop the last
            // reference. The icon's pointer is then cleared so it does not refer to a freed node.
            node->removeFromParent();
            _dragoutNodes.eraseObject(node);
        }
        icon->setUserData(nullptr);
    }
    if (itemsView) itemsView->resumeScroll();
}

void ScrollBaseLayer::resumeViews() {
    // The category view exists only for type 2, and then only if its background was found.
    if (categoryView) categoryView->resumeScroll();
    if (itemsView) itemsView->resumeScroll();
}

Vec2 ScrollBaseLayer::centreInBar(Node* node) {
    const engine::Size size = node->getContentSize();
    // Going through world space takes in the positions and scales of all parents between the node
    // and the bar.
    return convertToNodeSpace(node->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f)));
}
