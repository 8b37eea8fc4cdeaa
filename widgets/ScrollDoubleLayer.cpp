/*
 * Fills a column with framed category icons and turns a click or a sideways drag on one into a
 * fold, load and unfold of the items bar. create leaves that bar folded, and initCategoryIcons
 * must run before there is anything to touch. The icon's touch callbacks lead through openCategory
 * to clickedCategory, unless a callback replaces it. selectedCategoryIcon ties the steps together:
 * it detects a repeated click, tells which frame to reset and names the category to load once the
 * bar is folded.
 */
#include "widgets/ScrollDoubleLayer.h"

#include <cstdarg>

#include "app/Common.h"
#include "config/tables/SoundTemplate.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivScrollLayer.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "toolkit/HuxActionHelper.h"

using engine::Node;
using engine::Vec2;

namespace {


}  // namespace

ScrollDoubleLayer* ScrollDoubleLayer::create(_eDirection side, Node* parent) {
    auto* bar = new ScrollDoubleLayer();
    if (!bar->init(2, side, parent)) {
        // init was given the parent, so the bar may already be its child; release then drops the
        // reference that new created.
        bar->removeFromParent();
        bar->release();
        return nullptr;
    }
    bar->autorelease();
    bar->setItemsBar(false, false);
    return bar;
}

ScrollDoubleLayer::~ScrollDoubleLayer() = default;

// The count must match the arguments passed, since va_arg cannot detect the end. Null keys are
// dropped: three arguments "a", null, "b" give a column of two.
void ScrollDoubleLayer::initCategoryIcons(int count, double space, ...) {
    std::vector<std::string> keys;
    va_list args;
    va_start(args, space);
    for (int i = 0; i < count; ++i) {
        const char* key = va_arg(args, const char*);
        if (key) keys.push_back(key);
    }
    va_end(args);
    initCategoryIcons(keys, static_cast<float>(space));
}

void ScrollDoubleLayer::initCategoryIcons(const std::vector<std::string>& keys, float) {
    // This state belongs to the previous column. It is cleared first, so that selectedCategoryIcon
    // does not point at an icon the new column has replaced.
    selections.clear();
    bannerHidden = false;
    selectedCategoryIcon = nullptr;
    if (!categoryView) {
        KIVLOG("%s: %s", "ScrollDoubleLayer::initCategoryIcons", "no category column");
        return;
    }
    holdPictures({CATEGORY_FRAME_PICTURE, CATEGORY_FRAME_SELECTED_PICTURE});
    Node* background = categoryView->getParent();
    const engine::Size bgSize = background ? background->getContentSize() : engine::Size::ZERO;
    engine::Vector<KivScrollItem*> column;
    for (const std::string& key : keys) {
        KivSprite* frame = KivSprite::create(CATEGORY_FRAME_PICTURE, true);
        if (!frame) {
            KIVLOG("%s: %s", "ScrollDoubleLayer::initCategoryIcons", CATEGORY_FRAME_PICTURE);
            continue;
        }
        // The parts "_" and "l" turn frame005.png into frame005_l.png, the second picture held
        // above.
        frame->setSelectedSpriteSuffix("_", "l", false);
        frame->noClickMoveEffect();
        frame->setPositionX(bgSize.width * 0.5f);
        const engine::Size frameSize = frame->getContentSize();
        // The frame joins the column before its row and icon are looked up, so a key without
        // either leaves an empty frame in its slot.
        column.pushBack(KivScrollItem::create(frame, frameSize.width, frameSize.height));

        ScrollCategoryConfig row;
        if (!ConfigDataTemplate<ScrollCategoryConfig>::copyOf(key, row)) {
            KIVLOG("%s: %s", "ScrollDoubleLayer::initCategoryIcons", key.c_str());
            continue;
        }
        KivSprite* icon = KivSprite::create(row.Icon, true);
        if (!icon) {
            KIVLOG("%s: %s", "ScrollDoubleLayer::initCategoryIcons", row.Icon.c_str());
            continue;
        }
        icon->setPosition(Vec2(frameSize.width * 0.5f, frameSize.height * 0.5f));
        // clickedCategory reads the category key back from this string.
        icon->setUserString(key);
        icon->setTouchSwallowsTouches(false);
        icon->setMoveAble(true);
        icon->noClickMoveEffect();
        wireCategoryIcon(icon);
        // setCategoryIconIsSelected finds the frame through the icon's parent, so the icon has to
        // be its direct child.
        frame->addChild(icon);
    }
    // The margins are 10 left and right, 40 below and 50 above: a background of 120 by 600 gives a
    // rectangle at (10, 40) of 100 by 510.
    const engine::Rect rect(10.0f, 40.0f, bgSize.width - 20.0f, bgSize.height - 90.0f);
    categoryView->initWithItems(column, rect, nullptr, false, 255, engine::Color3B::GRAY, false, false, true,
                                CATEGORY_SPACE, 0.0f);
    categoryView->updateScrollPosition(0.0f, 0);
}

// The callbacks capture this, so the icons must not outlive the bar.
void ScrollDoubleLayer::wireCategoryIcon(KivSprite* icon) {
    icon->setOnTouchAble([this](Node*, KivTouchEvent* event) {
        cancelAutoHide();
        return event && event->touch && categoryView && categoryView->containsTouchLocation(event->touch);
    });
    icon->setOnWillMoveTo([this](Node* node, KivTouchEvent* event) {
        if (!event) return false;
        if (isDragOutTowardsMiddle(event, side, ScrollBaseLayer::DRAG_OUT_RATIO_A, ScrollBaseLayer::DRAG_OUT_RATIO_B,
                                   ScrollBaseLayer::DRAG_OUT_DISTANCE)) {
            // The touch is cancelled before opening, so that the rest of the drag does not open
            // the category again.
            if (KivBase* base = KivBase::convertToKivBase(node)) base->cancelThisTouch(event->touch);
            openCategory(node, event);
        }
        return false;
    });
    icon->setOnTouchEnded([this](Node* node, KivTouchEvent* event) {
        if (event && event->isClick()) openCategory(node, event);
        dealAutoHide();
    });
}

void ScrollDoubleLayer::openCategory(Node* icon, KivTouchEvent* event) {
    if (categoryClickedCallback)
        categoryClickedCallback(icon, event);
    else
        clickedCategory(dynamic_cast<KivSprite*>(icon));
}

// The throttle comes first, so a refused click makes no sound. A null icon or the open category
// still plays it, then returns false.
bool ScrollDoubleLayer::clickedCategory(KivSprite* icon) {
    if (!HuxUtils::canClick(CATEGORY_THROTTLE_KEY, CATEGORY_THROTTLE_MS)) return false;
    if (const SoundTemplate* row = ConfigDataTemplate<SoundTemplate>::find(CATEGORY_SOUND))
        Common::sound.play(CATEGORY_SOUND, row->duration, row->delay, row->loop, row, row->volume);
    if (!icon) return false;
    if (icon == selectedCategoryIcon) {
        HuxActionHelper::playBounceAction(icon, 1, false);
        return false;
    }
    const std::string key = icon->getUserString();
    currentCategory = key;
    setCategoryIconIsSelected(icon, true);
    HuxActionHelper::playBounceAction(icon, 1, false);

    // Only the end of the key counts: "girl_shoes" matches, "shoes_box" does not. Other categories
    // ask for ads only after this bar has hidden them.
    if (KivUtils::endWith(key, "shoes") || KivUtils::endWith(key, "socks")) {
        KivUtils::hideAds();
        bannerHidden = true;
    } else if (bannerHidden && !KivUtils::isAdsVisible()) {
        Common::showAds(false);
    }

    if (!itemsBg) return true;
    // Its pictures are decoded while the bar folds.
    prefetchItemIcons(key);
    // A click during an earlier fold replaces it, pending load included; otherwise two sequences
    // would pull at the same scale. At 0.45 s the bar is unfolding at about 0.83 and folds again
    // from there.
    itemsBg->stopActionByTag(TAG_FOLD);
    // The load runs at 0.2 s, when the scale is 0.01 and the swap of items hardly shows; the bar
    // is open again at 0.5 s.
    auto* sequence = engine::Sequence::create(
        engine::ScaleTo::create(FOLD_SECONDS, FOLDED_SCALE), engine::CallFunc::create([this]() {
            // The category selected when the bar is folded, which may have changed meanwhile.
            if (selectedCategoryIcon) loadItemsWithCategory(selectedCategoryIcon->getUserString());
        }),
        engine::ScaleTo::create(UNFOLD_SECONDS, 1.0f));
    sequence->setTag(TAG_FOLD);
    itemsBg->runAction(sequence);
    return true;
}

// The old frame is reset before the new icon is stored, and null just clears the selection. The
// icon is remembered even when selected is false.
void ScrollDoubleLayer::setCategoryIconIsSelected(KivSprite* icon, bool selected) {
    if (selectedCategoryIcon) {
        if (KivBase* frame = KivBase::convertToKivBase(selectedCategoryIcon->getParent())) frame->setIsSelected(false);
    }
    selectedCategoryIcon = icon;
    if (!icon) return;
    if (KivBase* frame = KivBase::convertToKivBase(icon->getParent())) frame->setIsSelected(selected);
}

void ScrollDoubleLayer::setItemsBar(bool unfold, bool animated) {
    if (!itemsBg) return;
    const float target = unfold ? 1.0f : FOLDED_SCALE;
    // This also stops a running category sequence; if that had not yet reached its load, the
    // clicked category is not loaded.
    itemsBg->stopAllActions();
    if (animated)
        itemsBg->runAction(engine::ScaleTo::create(FOLD_SECONDS, target));
    else
        itemsBg->setScale(target);
}
