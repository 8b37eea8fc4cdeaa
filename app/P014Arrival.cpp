// The main map's arrival sequence: interface in, the award's stars, the outfit
// voices, the daily gift, the characters and their idea bubble; and the rate gift.
#include <algorithm>
#include <string>

#include "app/Common.h"
#include "app/DailyBonus.h"
#include "app/DataManager.h"
#include "app/GameApp.h"
#include "app/MainEvents.h"
#include "app/P014.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/skeleton/Animation.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovPopupMenu.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxMapLayer.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/StarBar.h"
#include "widgets/Model.h"

using namespace engine;

namespace {
const char* const kTag = "P014";
}  // namespace

// Starts the chain doAddStar, addStarFinish, p010TorviClose and bonusClose. Each step must call
// the next on every path, because only bonusClose unlocks the map.
void P014::dealOnEnterFinish() {
    initFiveStar();
    showMainSceneMoregame();
    showCommonButton(homeButton, 0.5f, ButtonActionFly);
    Common::sound.play("Common:097", 0, 0, true, nullptr, 1.0f);
    if (starBar != nullptr) starBar->show(true, 0.5f);
    if (popupMenu != nullptr) {
        popupMenu->runAction(Sequence::create(DelayTime::create(0.5f),
                                              MoveTo::create(0.5f, popupMenu->getSavedPosition()),
                                              CallFunc::create([this]() { doAddStar(); })));
    } else {
        // One second equals the menu's 0.5 wait plus 0.5 move, so the stars start at the same time
        // with or without a menu.
        HuxUtils::delayExecuteWithNode(this, 1.0f, CallFunc::create([this]() { doAddStar(); }));
    }
}

// Reads the same award that init held back from the counter; it stays available until onExit
// clears it.
void P014::doAddStar() {
    const EventAddStar award = MainEvents::getStarEvent();
    if (award.stars > 0) {
        // The award is captured by value because the callback runs 0.3 seconds after this function
        // has returned.
        HuxUtils::delayExecuteWithNode(this, 0.3f, CallFunc::create([this, award]() {
                                           addStar(award.stars, static_cast<GameNumber>(award.game));
                                       }));
    } else {
        addStarFinish();
    }
}

// Changes neither the store nor starsToLand, since init has already counted these stars as
// pending.
void P014::addStar(int count, GameNumber room) {
    Vec2 from(winSize.width / 2, winSize.height / 2);
    // An award from GAME_P012_004 maps to GAME_P012, so its stars rise from the middle of that
    // room.
    const int mapped = roomOfGame(room);
    if (KivLayer* layer = mapped > 0 ? roomLayer(mapped) : nullptr) {
        const Size size = layer->getContentSize();
        from = layer->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    if (count <= 0) {
        addStarFinish();
        return;
    }
    // With five stars the last one waits 1.0 + 4 * 0.35 = 2.4 seconds, lands at 2.75 and ends the
    // sequence at 3.05.
    flyStars(count, from, 1.0f, 0.35f, 0.15f, 0.2f, 0.3f);
}

// Stores first and flies afterwards, so a failed store shows no stars the player does not have.
void P014::addStar(int count) {
    if (!DataManager::addStars(count, false)) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "P014::addStar", "reward stars not stored");
        addStarFinish();
        return;
    }
    const Vec2 from = rateGift != nullptr ? rateGift->getPositionWorld() : Vec2(winSize.width / 2, winSize.height / 2);
    if (count <= 0) return;
    // Added to the count, not assigned, because award stars may still be in the air. With 100
    // stored and a reward of 30 the store holds 130 and 30 are pending, so the counter still shows
    // 100.
    starsToLand += count;
    flyStars(count, from, 1.0f, 0.15f, 0.05f, 0.1f, 0.1f);
}

// Keeps one rule: the counter shows the stored total less starsToLand. The caller must have
// counted the stars as pending before the first one lands. Positions arrive in world space and are
// converted, because the stars are children of the scene.
void P014::flyStars(int count, const Vec2& from, float firstWait, float waitStep, float appear,
                    float flight, float afterLast) {
    KivSprite* counterStar = starBar != nullptr ? starBar->starSprite : nullptr;
    if (counterStar == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "P014::addStar", "no star counter");
        addStarFinish();
        return;
    }
    // Only x comes from the counter's star; the height is fixed at 65 below the top of the visible
    // area.
    const Vec2 target(counterStar->getPositionWorld().x, visibleOrigin.y + visibleSize.height - 65);
    for (int i = 0; i < count; ++i) {
        KivSprite* star = KivSprite::create(STAR_PICTURE, true);
        if (star == nullptr) {
            Log::print(LOG_ERROR, kTag, "%s: %s", "P014::addStar", STAR_PICTURE);
            // A star without a picture counts as landed at once, so the total still comes out
            // right.
            starsToLand = std::max(starsToLand - 1, 0);
            starBar->refresh(DataManager::getTotalStars() - starsToLand);
            // If the last star fails, no action is left to end the sequence, so it is ended here;
            // otherwise the map would stay locked.
            if (i == count - 1) addStarFinish();
            continue;
        }
        addChild(star, STAR_Z);
        star->setScale(0.5f);
        star->setOpacity(0);
        star->setPosition(convertToNodeSpace(from));
        // Hidden through its waiting time; the Show step reveals it still transparent, and the
        // fade brings it in.
        star->setVisible(false);
        Vector<FiniteTimeAction*> steps;
        steps.pushBack(DelayTime::create(firstWait + waitStep * static_cast<float>(i)));
        steps.pushBack(Show::create());
        steps.pushBack(Spawn::create(FadeTo::create(appear, 255), RotateBy::create(appear, 360)));
        steps.pushBack(CallFunc::create([]() {
            if (KivUtils::canClick("Common:004", 2000)) Common::sound.play("Common:004");
        }));
        steps.pushBack(Spawn::create(MoveTo::create(flight, convertToNodeSpace(target)), ScaleTo::create(flight, 1)));
        steps.pushBack(CallFunc::create([this]() {
            if (starBar == nullptr || starBar->starSprite == nullptr) return;
            // Clamped at zero, so the counter can never show more than the stored total.
            starsToLand = std::max(starsToLand - 1, 0);
            starBar->refresh(DataManager::getTotalStars() - starsToLand);
            Common::sound.play("Common:022");
            HuxActionHelper::playBounceAction(starBar->starSprite, 1, false);
            if (HuxUtils::canClick("star_particle", 500))
                HuxUtils::playParticle("particles/unlockend.plist", starBar->starSprite, PARTICLE_Z);
        }));
        steps.pushBack(Hide::create());
        // The waits grow with the index, so the last star created is also the last to land and can
        // carry the end of the sequence.
        if (i == count - 1) {
            steps.pushBack(DelayTime::create(afterLast));
            steps.pushBack(CallFunc::create([this]() { addStarFinish(); }));
        }
        // Must stay the last step: the sequence runs on the star itself, and removing it with
        // cleanup earlier would cancel what follows.
        steps.pushBack(RemoveSelf::create(true));
        star->runAction(Sequence::create(steps));
    }
}

// Reached with or without an award and also after failures, so it is the single way on to the
// daily gift and the unlocking.
void P014::addStarFinish() {
    // The end of the sequence runs once per scene: a later flight (the rating
    // reward) adds its stars and nothing else.
    if (starsFinished) return;
    // Set before the next step is scheduled, so a second call within the half second cannot start
    // it twice.
    starsFinished = true;
    HuxUtils::delayExecuteWithNode(this, 0.5f, CallFunc::create([this]() { showP010Torvi(); }));
    if (s_quennaDressChanged) HuxUtils::playVoice("Common:088", 0, 0);
    if (s_torviDressChanged) HuxUtils::playVoice("Common:089", 0, 0);
}

void P014::showP010Torvi() { p010TorviClose(); }

// With no daily gift due, the sequence goes straight on to the characters.
void P014::p010TorviClose() {
    if (!DailyBonus::isDailyBonusEnable()) {
        bonusClose();
        return;
    }
    HuxUtils::delayExecuteWithNode(this, 0, CallFunc::create([this]() {
                                       DailyBonus* gift = DailyBonus::showInNode(this, starBar);
                                       // A gift that cannot be shown would never call back, so the
                                       // sequence continues directly.
                                       if (gift == nullptr) {
                                           bonusClose();
                                           return;
                                       }
                                       // The map stays locked while the gift is open; bonusClose
                                       // waits for this callback.
                                       gift->closeCallback = [this]() { bonusClose(); };
                                   }));
}

// Shows the characters and their bubble, then unlocks the map. The unlocking stands outside the
// model checks, so a missing model or bubble cannot keep the map locked.
void P014::bonusClose() {
    if (quennaModel != nullptr) {
        quennaModel->setVisible(true);
        if (torviModel != nullptr) torviModel->setVisible(true);
        const Size size = quennaModel->getContentSize();
        for (const char* name : {"magic.plist", "deco005.plist"}) {
            ParticleSystem* particle = HuxUtils::playParticle(name, quennaModel, PARTICLE_Z);
            if (particle == nullptr) continue;
            particle->setPositionType(ParticleSystem::PositionType::RELATIVE);
            // Cancels the model's own scale: 0.25 * 4 = 1. In the same way the offset of 60 below
            // comes to 15 in the layout.
            particle->setScale(4);
            particle->setPosition(Vec2(size.width + 60, size.height * 0.5f));
        }
        Common::sound.play("Common:014");
        if (ideaBubble != nullptr) {
            // In these two rooms the bubble is mirrored and shifted. The shift is in the model's
            // space, so (400, 120) amounts to 100 by 30 in the layout.
            if (s_currentRoom == 11 || s_currentRoom == 12) {
                ideaBubble->setScaleX(-ideaBubble->getScaleX());
                // The icon turns with the bubble's picture, not with its room's name: it stays readable.
                if (ideaIcon != nullptr && ideaIcon->getParent() == ideaBubble)
                    ideaIcon->setScaleX(-ideaIcon->getScaleX());
                ideaBubble->setPosition(ideaBubble->getPosition() + Vec2(400, 120));
                // Saved after the mirroring and the shift, so the stored properties include both.
                ideaBubble->saveCurrentProperties();
            }
            KivSkeletonAnimation* bubble = ideaBubble;
            KivSkeletonAnimation::Animation* start = bubble->getAnimation("aniStart");
            // Without the animation the length is 0, and the bubble goes to its idle loop at once.
            const float startSeconds = start != nullptr ? start->getDuration() : 0.0f;
            // The opening animation starts just before Show, so the bubble does not appear in its
            // old pose. The icon follows only when that animation has run its length.
            bubble->runAction(Sequence::create(
                DelayTime::create(2.0f), CallFunc::create([bubble]() {
                    Common::sound.play("Common:010");
                    bubble->playAnimation("aniStart", false, 0);
                }),
                Show::create(), DelayTime::create(startSeconds), CallFunc::create([this, bubble]() {
                    bubble->playAnimation("aniIdle", true, 0);
                    if (ideaIcon == nullptr) return;
                    ideaIcon->setVisible(true);
                    ideaIcon->saveCurrentProperties();
                    HuxActionHelper::playBreathAction(ideaIcon, false, 0.95f);
                }),
                nullptr));
        }
    }
    // Opens room taps, while the next line opens dragging. Both work at once, although the bubble
    // appears only two seconds later.
    entryDone = true;
    if (mapLayer != nullptr) mapLayer->touchEnabled = true;
}

// Builds the gift even when it is to stay hidden, so rateGift can still serve as the starting
// point of the reward's stars.
void P014::initFiveStar() {
    rateGift = sceneJson != nullptr ? sceneJson->getSubSkeleton("rategift") : nullptr;
    if (rateGift == nullptr) {
        Log::print(LOG_WARN, kTag, "%s: %s", "P014::initFiveStar", "rategift");
        return;
    }
    // Taken out of the map layout and put into the scene, so the gift does not scroll with the
    // map. Its height on screen is kept; only x is set anew.
    layerChange(rateGift, this, 0);
    rateGift->setPositionX(visibleRect.getMinX() + 120);
    rateGift->setScale(0.8f);
    rateGift->playAnimation("aniIdle", true, 0);

    rateCloseButton = KivSprite::create(RATE_CLOSE_PICTURE, true);
    if (rateCloseButton != nullptr) {
        rateGift->addChild(rateCloseButton);
        rateGift->bindNodeToBone(rateCloseButton, "close", Vec2(0, 0), false, 0, false, 1);
        rateCloseButton->noClickMoveEffect();
        rateCloseButton->setLocalZOrder(2);
        rateCloseButton->setVisible(false);
        rateCloseButton->setOnClick([this](Node*, KivTouchEvent*) {
            if (rateGift != nullptr) rateGift->setVisible(false);
            // Static, so closing the gift also keeps it hidden when the map is built again.
            s_rateGiftEnabled = false;
        });
        KivSprite* close = rateCloseButton;
        // The close button becomes visible only after the configured number of seconds.
        runActionDelay(static_cast<float>(Common::get5StarsRateCloseButtonTime()),
                       [close]() { close->setVisible(true); });
    } else {
        Log::print(LOG_ERROR, kTag, "%s: %s", "P014::initFiveStar", RATE_CLOSE_PICTURE);
    }

    Node* box = rateGift->getChildByName("box");
    if (KivBase* boxBase = KivBase::convertToKivBase(box)) {
        boxBase->noClickMoveEffect();
        box->setLocalZOrder(1);
        boxBase->setOnClick([this](Node*, KivTouchEvent*) { rateBoxClicked(); });
    } else {
        Log::print(LOG_ERROR, kTag, "%s: %s", "P014::initFiveStar", "box");
    }

    // Comes last, because it hides the finished gift with its button and box whatever was set up
    // above.
    if (!Common::isShowRateSkeleton() || !s_rateGiftEnabled) rateGift->setVisible(false);
}

void P014::rateBoxClicked() {
    if (Common::isRate5() || !KivUtils::isNetworkAvailable()) return;
    g_is5StarsRate = true;
    // Cleared before the store opens, so the check two seconds later sees only a switch to the
    // background made since this tap.
    g_isGameInBackGround = false;
    s_storeVisitStarted = true;
    const std::string link = "market://details?id=" + KivUtils::getFullPackageName(GameApp::BASE_PACKAGE_ID);
    KivUtils::openURL(link.c_str(), false);
    // A store page that never opened earns nothing.
    runActionDelay(2.0f, []() {
        // Still in the foreground means that the store did not open, so both flags are taken back
        // and no reward can follow.
        if (g_isGameInBackGround) return;
        g_is5StarsRate = false;
        s_storeVisitStarted = false;
    });
}

void P014::on5StarsRateClosed() {
    PBase::on5StarsRateClosed();
    // Only a store visit started here and not yet rewarded pays.
    if (!s_storeVisitStarted) {
        Log::print(LOG_WARN, kTag, "%s: %s", "P014::on5StarsRateClosed", "no store visit from the rate gift");
        return;
    }
    // Cleared before the checks below, so one store visit can pay at most once.
    s_storeVisitStarted = false;
    if (Common::isRate5() || rateGift == nullptr) return;
    // From here on isRate5 blocks further taps on the box as well as a second reward.
    Common::setRate5(true);
    rateGift->setVisible(false);
    addStar(RATE_REWARD_STARS);
}
