/*
 * Builds a row of icons from a layout, parks them above the visible area and, on show(), brings
 * them down to the place kept as each icon's saved position. An icon carries its effect's number
 * as its user tag; a click reads that tag, flips the icon's selected state and hands the new state
 * to setParticle(), which restarts or stops the effect's particle systems. The nodes come from the
 * layout that init() loads, so init() must run first; when the layout did not load, the getters
 * give null and the other methods find nothing to act on.
 */
#include "toolkit/ParticleLayer.h"

#include <cstdio>
#include <string>

#include "app/Common.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneHelpers.h"

using engine::Node;
using engine::Vec2;
using SceneHelpers::numbered;

namespace {

}  // namespace

ParticleLayer* ParticleLayer::create(GameNumber game) {
    auto* layer = new ParticleLayer();
    if (!layer->init(game)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ParticleLayer::init(GameNumber) {
    if (!KivLayer::init()) return false;

    layout = KivLayerJson::create(LAYOUT_FILE);
    if (!layout) {
        // A missing layout still counts as success: the layer stays empty, and the null checks in
        // the getters and their callers carry it.
        KIVLOG("%s: %s", "ParticleLayer::init", LAYOUT_FILE);
        return true;
    }
    engine::Director* director = engine::Director::getInstance();
    const engine::Size win = director->getWinSize();
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint(Vec2(0.5f, 0.5f));
    layout->setPosition(Vec2(win.width * 0.5f, win.height * 0.5f));
    addChild(layout);

    const float top = director->getVisibleOrigin().y + director->getVisibleSize().height;
    for (int n = 1; n <= EFFECT_COUNT; ++n) {
        KivSprite* icon = getIcon(n);
        if (!icon) {
            KIVLOG("%s: %s", "ParticleLayer::init", numbered(ICON_NAME_FORMAT, n).c_str());
            // An effect without an icon cannot be switched by a click, yet it is still stopped and
            // hidden here.
            setParticle(n, false, true);
            continue;
        }
        icon->setUserTag(static_cast<float>(n));
        icon->setRotation(HIDDEN_ROTATION);

        Node* parent = icon->getParent();
        const float worldX = parent->convertToWorldSpace(icon->getPosition()).x;
        // The distance is taken in world space and then brought into the parent's space, so a
        // scaled or shifted layout does not change it: with the top at 768 the icon's place is at
        // world y 768 - 65 = 703.
        const float shownY = parent->convertToNodeSpace(Vec2(worldX, top - ICON_TOP_DISTANCE)).y;
        icon->setSavedPosition(Vec2(icon->getPositionX(), shownY));
        icon->setPositionY(parent->convertToNodeSpace(Vec2(worldX, top + icon->getContentSize().height)).y);

        HuxActionHelper::playBreathAction(icon, false, BREATH_FACTOR);
        icon->setSelectedSpriteSuffix("_", "s", false);
        icon->setIsSelected(false);
        icon->noClickMoveEffect();
        icon->setOnClick([this](Node* node, KivTouchEvent* event) { clickedIcon(node, event); });
        setParticle(n, false, true);
        HuxUtils::setNodeOutScreen(icon, DirectionTop);
    }
    return true;
}

void ParticleLayer::onEnterTransitionDidFinish() { KivLayer::onEnterTransitionDidFinish(); }

KivSprite* ParticleLayer::getIcon(int index) const {
    if (!layout || index < 1 || index > EFFECT_COUNT) return nullptr;
    return layout->getSubSprite(numbered(ICON_NAME_FORMAT, index).c_str());
}

KivLayer* ParticleLayer::getEffectLayer(int index) const {
    if (!layout || index < 1 || index > EFFECT_COUNT) return nullptr;
    return layout->getSubLayer(numbered(EFFECT_NAME_FORMAT, index).c_str());
}

void ParticleLayer::show() {
    for (int n = 1; n <= EFFECT_COUNT; ++n) {
        KivSprite* icon = getIcon(n);
        if (!icon) continue;
        // The target is read when the action is made, so a saved position changed later counts
        // from the next show(). The turn goes from 360 by -360 to 0; the closing call sets 0
        // outright, so a repeated show(), turning from 0 to -360, also ends at 0.
        icon->runAction(engine::Sequence::create(
            engine::DelayTime::create(SHOW_DELAY),
            engine::Spawn::create(engine::MoveTo::create(SHOW_SECONDS, icon->getSavedPosition()),
                                  engine::RotateBy::create(SHOW_SECONDS, SHOW_TURN)),
            engine::CallFunc::create([icon]() { icon->setRotation(0.0f); })));
    }
}

void ParticleLayer::resetParticleButtonsPosition(float left, float right, bool animated) {
    KivSprite* first = getIcon(1);
    if (!first) return;
    const float width = first->getContentSize().width * first->getScaleX();
    // Four icons leave five gaps. From 0 to 1000 with icons 100 wide the gap is (1000 - 400) / 5 =
    // 120, which puts the centres at 170, 390, 610 and 830. The sum takes icon 1's scaled width
    // for all of them.
    const float gap = (right - left - EFFECT_COUNT * width) / (EFFECT_COUNT + 1);
    float x = left + gap;
    for (int n = 1; n <= EFFECT_COUNT; ++n) {
        KivSprite* icon = getIcon(n);
        if (!icon) {
            // A missing icon keeps its slot, counted as wide as icon 1.
            x += width + gap;
            continue;
        }
        const float scaled = icon->getContentSize().width * icon->getScaleX();
        const float target = icon->getParent()->convertToNodeSpace(Vec2(x + scaled * 0.5f, 0.0f)).x;
        if (animated) icon->runAction(engine::MoveTo::create(SPREAD_SECONDS, Vec2(target, icon->getPositionY())));
        else icon->setPositionX(target);
        // The saved y stays that of the row, so an icon still waiting above the screen comes down
        // at the new x on the next show().
        icon->setSavedPosition(Vec2(target, icon->getSavedPosition().y));
        x += scaled + gap;
    }
}

void ParticleLayer::setParticleButtonsVisible(bool visible) {
    for (int n = 1; n <= EFFECT_COUNT; ++n)
        if (KivSprite* icon = getIcon(n)) icon->setVisible(visible);
}

int ParticleLayer::clickedCountOfDifferentParticles() const {
    int count = 0;
    for (bool c : clicked)
        if (c) ++count;
    return count;
}

void ParticleLayer::setParticle(int index, bool on, bool hideWhenOff) {
    KivLayer* effect = getEffectLayer(index);
    if (!effect) {
        KIVLOG("%s: %s", "ParticleLayer::setParticle", numbered(EFFECT_NAME_FORMAT, index).c_str());
        return;
    }
    const engine::Vector<Node*> children = effect->getChildren();
    for (Node* child : children) {
        auto* particles = dynamic_cast<engine::ParticleSystem*>(child);
        if (!particles) continue;
        if (on) particles->resetSystem();
        else particles->stopSystem();
    }
    if (on) {
        Common::sound.play(EFFECT_ON_SOUND);
        effect->setVisible(true);
    } else if (hideWhenOff) {
        // Without hideWhenOff the layer stays visible, so particles already emitted can live out
        // their time.
        effect->setVisible(false);
    }
}

void ParticleLayer::clickedIcon(Node* icon, KivTouchEvent*) {
    // A refused click leaves no trace: no sound, no count, no switch. The key is shared by the
    // row, so the icons are throttled together.
    if (!HuxUtils::canClick(CLICK_THROTTLE_KEY, CLICK_THROTTLE_MS)) return;
    Common::sound.play(CLICK_SOUND);
    KivBase* base = KivBase::convertToKivBase(icon);
    if (!base) return;
    const bool on = !base->isSelected();
    const int n = static_cast<int>(base->getUserTag());
    if (n >= 1 && n <= EFFECT_COUNT) clicked[n - 1] = true;
    setParticle(n, on, false);
    base->setIsSelected(on);
    // Runs last, so the callback already sees the new selection and click count.
    if (particleClickedCallback) particleClickedCallback();
}
