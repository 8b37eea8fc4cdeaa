/*
 * Builds a star counter from a layout's nodes, parks it above the screen and updates its number
 * when the star total changes. init saves the resting place before moving the counter out; show
 * slides to that saved position and hide leaves it untouched. The number is read from DataManager
 * at init and again at each change event, which is heard from the end of the scene's entry until
 * its exit.
 */
#include "toolkit/StarBar.h"

#include <string>

#include "app/DataManager.h"
#include "engine/2d/Label.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "framework/bridge/KivEvents.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/HuxUtils.h"

using engine::Node;
using engine::Size;
using engine::Vec2;

StarBar* StarBar::create(Node* parent, float slot) {
    auto* bar = new StarBar();
    // On failure release() gives up the creating reference. On success the autorelease pool takes
    // that reference over, and the parent's own reference from init keeps the counter alive.
    if (!bar->init(parent, slot)) {
        bar->release();
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

StarBar::~StarBar() { removeStarListener(); }

bool StarBar::init(Node* parent, float slot) {
    if (!KivLayer::init()) return false;
    setClickAble(true);
    noClickMoveEffect();
    starListener = nullptr;

    if (!parent) {
        KIVLOG("%s: %s", "StarBar::init", "no parent");
        return false;
    }
    KivLayerJson* layout = KivLayerJson::create(LAYOUT_FILE);
    if (!layout) {
        KIVLOG("%s: %s", "StarBar::init", LAYOUT_FILE);
        return false;
    }
    KivLayer* layer = layout->getSubLayer(LAYER_NAME);
    KivSprite* star = layout->getSubSprite(STAR_NAME);
    // Scenes aim star flights at the star picture, so a counter without it is refused.
    if (!layer || !star) {
        KIVLOG("%s: %s", "StarBar::init", layer ? STAR_NAME : LAYER_NAME);
        return false;
    }

    // The checks that can refuse the counter lie before this point, so a failed init leaves the
    // parent unchanged.
    setContentSize(layer->getContentSize());
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.0f, 0.5f));
    parent->addChild(this, Z_ORDER);

    engine::Director* director = engine::Director::getInstance();
    const Vec2 origin = director->getVisibleOrigin();
    const Size visible = director->getVisibleSize();
    // With the origin at 0,0 and a visible height of 640, slot 1 rests at x 10 + 130 = 140 and y
    // 640 - 65 = 575.
    const Vec2 world(origin.x + LEFT_MARGIN + slot * SLOT_WIDTH, origin.y + visible.height - TOP_MARGIN);
    setPosition(parent->convertToNodeSpace(world));

    starSprite = star;
    // Leaving the layout drops the layout's reference, so this one keeps the layer alive until
    // addChild takes its own.
    layer->retain();
    layer->removeFromParentAndCleanup(false);
    layer->setAnchorPoint(Vec2::ZERO);
    layer->setPosition(Vec2::ZERO);
    addChild(layer);
    layer->release();
    countLabel = layout->getSubLabel(LABEL_NAME);
    // A missing label is only logged; the counter still works and refresh skips the text.
    if (!countLabel) KIVLOG("%s: %s", "StarBar::init", LABEL_NAME);

    // Must come before the move off screen, or show() would slide to the hidden place.
    saveCurrentProperties();
    HuxUtils::setNodeOutScreen(this, DirectionTop);
    refresh(DataManager::getTotalStars());
    return true;
}

void StarBar::show(bool, float delay) {
    stopAllActions();
    runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                       engine::MoveTo::create(SHOW_SECONDS, getSavedPosition())));
}

void StarBar::hide(bool animated) {
    Node* parent = getParent();
    engine::Director* director = engine::Director::getInstance();
    // The anchor is at half height, so a counter 80 tall above a 640 high screen gets y 720 and
    // its lower edge clears the top by 40.
    const Vec2 above(0.0f, director->getVisibleOrigin().y + director->getVisibleSize().height + getContentSize().height);
    const float y = parent ? parent->convertToNodeSpace(above).y : above.y;
    stopAllActions();
    if (animated)
        runAction(engine::MoveTo::create(HIDE_SECONDS, Vec2(getPositionX(), y)));
    else
        setPositionY(y);
}

void StarBar::refresh(int stars) {
    if (countLabel) countLabel->setString(std::to_string(stars));
}

void StarBar::setOffsetX(float x) {
    setPositionX(x);
    // The saved place moves too, so that the next show() ends at the new x.
    setSavedPosition(Vec2(x, getSavedPosition().y));
}

void StarBar::onEnterTransitionDidFinish() {
    KivLayer::onEnterTransitionDidFinish();
    // Keeps a single registration if the entry is reported more than once.
    removeStarListener();
    starListener = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        KivEvents::name(KivEvents::STAR_CHANGE), [this](engine::EventCustom*) { refresh(DataManager::getTotalStars()); });
}

void StarBar::onExit() {
    removeStarListener();
    KivLayer::onExit();
}

void StarBar::removeStarListener() {
    if (!starListener) return;
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(starListener);
    // Clearing the pointer makes a further call do nothing, as when the destructor runs after
    // onExit.
    starListener = nullptr;
}
