/*
 * Runs a three-star bar at a screen edge, with one count deciding which stars are visible.
 * lightStar and lightToStar change the count first, have updateStarLight redraw from a chosen star
 * on, and then add the burst and the sound. The resting place is saved while the bar is built,
 * before it is shifted out of view, and show returns to it. Stars the layout lacks stay null and
 * are skipped throughout.
 */
#include "toolkit/StarProgressBar.h"

#include <algorithm>
#include <cstdio>

#include "app/Common.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/HuxActionHelper.h"

using engine::Node;
using engine::Vec2;

namespace {

// Sound keys of lightToStar for 1, 2 and 3 stars.
constexpr const char* kLightToStarSounds[StarProgressBar::STAR_COUNT] = {"Common:99", "Common:100", "Common:101"};

// A star shown or hidden at once; a pop-in still running would undo it.
void setStarScale(KivSprite* star, float scale) {
    if (!star) return;
    // Only the pop-in is stopped, by its tag; other actions on the star go on.
    star->stopActionByTag(HuxActionHelper::TAG_SCALE_ROTATE_IN);
    star->setScale(scale);
}

}  // namespace

StarProgressBar* StarProgressBar::create(Node* parent, _eDirection side) {
    auto* bar = new StarProgressBar();
    if (!bar->initWithSide(parent, side)) {
        bar->release();
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool StarProgressBar::initWithSide(Node* parent, _eDirection barSide) {
    if (!KivLayer::init()) return false;
    if (barSide != DirectionLeft && barSide != DirectionRight) {
        KIVLOG("%s: %s", "StarProgressBar::init", "side is neither left nor right");
        return false;
    }
    if (!parent) {
        KIVLOG("%s: %s", "StarProgressBar::init", "no parent");
        return false;
    }
    side = barSide;
    litCount = 0;

    KivLayerJson* layout = KivLayerJson::create(LAYOUT_FILE);
    if (!layout) {
        KIVLOG("%s: %s", "StarProgressBar::init", LAYOUT_FILE);
        return false;
    }
    KivLayer* layer = layout->getSubLayer(LAYER_NAME);
    if (!layer) {
        KIVLOG("%s: %s", "StarProgressBar::init", LAYER_NAME);
        return false;
    }
    const bool right = side == DirectionRight;
    // One picture serves both edges and is mirrored for the right one. A missing picture is
    // logged, and the bar is still built.
    if (KivSprite* bar = layout->getSubSprite(BAR_NAME))
        bar->setFlippedX(right);
    else
        KIVLOG("%s: %s", "StarProgressBar::init", BAR_NAME);

    setIgnoreAnchorPointForPosition(false);
    setContentSize(layer->getContentSize());
    // The anchor lies on the screen edge, so the bar extends inwards from either side.
    setAnchorPoint(right ? Vec2(1.0f, 0.5f) : Vec2(0.0f, 0.5f));

    engine::Director* director = engine::Director::getInstance();
    const float middle = director->getWinSize().height * 0.5f;
    const Vec2 world =
        right ? Vec2(director->getVisibleOrigin().x + director->getVisibleSize().width, middle) : Vec2(0.0f, middle);
    setPosition(parent->convertToNodeSpace(world));
    parent->addChild(this, Z_ORDER);

    // Keeps the layer alive between leaving the layout and joining this bar.
    layer->retain();
    layer->removeFromParentAndCleanup(false);
    layer->setAnchorPoint(Vec2::ZERO);
    layer->setPosition(Vec2::ZERO);
    addChild(layer);
    layer->release();

    // Names count from 1 and the array from 0, so "progress_star_1" goes into stars[0].
    for (int n = 1; n <= STAR_COUNT; ++n) {
        char name[32];
        std::snprintf(name, sizeof(name), STAR_NAME_FORMAT, n);
        stars[n - 1] = layout->getSubSprite(name);
        if (!stars[n - 1]) KIVLOG("%s: %s", "StarProgressBar::init", name);
    }
    updateStarLight(0, false);

    // The place at the edge is saved first, then the bar moves out by its own width: 200 wide, a
    // right bar at x 960 goes to 1160 and a left bar at 0 goes to -200. Saving afterwards would
    // make show() end out of view.
    saveCurrentProperties();
    const float width = getContentSize().width;
    setPositionX(right ? getPositionX() + width : getPositionX() - width);
    return true;
}

KivSprite* StarProgressBar::getStar(int number) const {
    if (number < 1 || number > STAR_COUNT) return nullptr;
    return stars[number - 1];
}

void StarProgressBar::show(bool animated, float delay, bool sound) {
    if (!animated) {
        setPosition(getSavedPosition());
        return;
    }
    HuxActionHelper::playEaseMoveInScreenAction(this, side, getSavedPosition(), delay, nullptr, false);
    // The sound gets the same delay as the slide, so that the two start together.
    if (sound) Common::sound.play("Common:002", 0.0f, delay, false, nullptr, 1.0f);
}

void StarProgressBar::hide(bool animated) {
    if (animated)
        HuxActionHelper::playEaseMoveOutScreenAction(this, side, 0.0f, nullptr, false);
    else
        HuxUtils::setNodeOutScreen(this, side);
}

void StarProgressBar::updateStarLight(int from, bool animated) {
    // `from` is the number of stars to leave alone: 1 redraws stars 2 and 3. A negative value
    // counts as 0.
    for (int n = std::max(from, 0) + 1; n <= STAR_COUNT; ++n) {
        KivSprite* star = stars[n - 1];
        if (!star) continue;
        // With two stars lit and `from` 0, stars 1 and 2 show and star 3 gets scale 0.
        if (litCount >= n) {
            if (animated)
                HuxActionHelper::playScaleRotateInAction(star, 0.0f);
            else
                setStarScale(star, 1.0f);
        } else {
            setStarScale(star, 0.0f);
        }
    }
}

void StarProgressBar::lightStar(bool sound, bool effect) {
    if (litCount >= STAR_COUNT) return;
    const int old = litCount;
    ++litCount;
    // Passing the old count leaves the stars already lit untouched, so only the new one pops in.
    updateStarLight(old, sound && effect);
    if (effect) playBurst(litCount);
    if (sound) Common::sound.play("Common:007");
}

void StarProgressBar::lightToStar(int count, bool sound, bool effect) {
    // An unchanged count returns here too, so it brings neither a burst nor a sound.
    if (count < 1 || count > STAR_COUNT || count == litCount) return;
    const int old = litCount;
    // Going from 3 to 1 redraws from star 2, so stars 2 and 3 go dark and star 1 is untouched.
    // Going from 1 to 3 also starts at star 2 and lights both.
    litCount = count;
    // From the lower of the two counts, so that stars above a lowered count go dark.
    updateStarLight(std::min(old, count), sound && effect);
    if (effect) playBurst(count);
    if (sound) Common::sound.play(kLightToStarSounds[count - 1]);
}

void StarProgressBar::clearStars() {
    litCount = 0;
    // setStarScale accepts the null entries and also ends a pop-in that would bring a star back.
    for (KivSprite* star : stars) setStarScale(star, 0.0f);
}

void StarProgressBar::playBurst(int number) {
    KivSprite* star = getStar(number);
    if (!star || !star->getParent()) return;
    // The burst joins the star's own parent, so the star's position can be used below without
    // converting it.
    engine::ParticleSystem* burst = HuxUtils::playParticle(BURST_PARTICLE, star->getParent(), BURST_Z);
    if (burst) burst->setPosition(star->getPosition());
}
