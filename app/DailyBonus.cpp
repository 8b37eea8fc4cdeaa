/*
 * Runs a prize wheel whose result is drawn before the player touches it. The init step builds the
 * dialog and picks a gift not yet received; the drag handlers turn the wheel by hand, and letting
 * go starts a spin calculated to end at that gift. The gift is then stored before its flight
 * begins, so the animations carry no progress. Closing the dialog starts a delayed removal of the
 * layer, which also delivers a star notification the flight has not sent yet. Delayed callbacks
 * hold the layer weakly, because it may be gone when they run.
 */
#include "app/DailyBonus.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/Common.h"
#include "app/DataManager.h"
#include "engine/platform/UserDefault.h"
#include "app/P014.h"
#include "app/PBase.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Touch.h"
#include "framework/bridge/ConParam.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/SceneLog.h"
#include "toolkit/StarBar.h"

using engine::Node;
using engine::Vec2;

// Indexed by day - 1. The star amounts are not read from these keys but from getGiftStars, so a
// changed amount has to be changed in both places.
const char* const DailyBonus::itemsKeys[DailyBonus::GIFT_COUNT] = {
    "stars1_5", "quenna_shoes_9", "stars3_10", "quenna_dress_12", "stars5_5", "stars6_15", "quenna_hair_15",
};

namespace {

const SceneLog logMissing("DailyBonus", engine::LOG_DEBUG);
constexpr int kParticleZ = 200;
constexpr int kDressRoomZ = 10;
// Global z orders sort across parents, not just among siblings: the sparkle at 20 is drawn over
// the gift at 10, and both over nodes left at 0.
constexpr float kDressRoomGlobalZ = 10.0f;
constexpr float kItemParticleGlobalZ = 20.0f;
constexpr float kFlightSeconds = 0.5f;
constexpr float kPauseSeconds = 1.0f;
constexpr float kStarGiftFadeSeconds = 0.2f;
constexpr float kItemGiftFadeSeconds = 0.3f;
constexpr float kCentreScaleStar = 1.0f;
constexpr float kCentreScaleItem = 1.5f;
constexpr float kArrivalScale = 0.5f;

constexpr const char* kSoundOpen1 = "Common:060";
constexpr const char* kSoundOpen2 = "Common:063";
constexpr const char* kSoundSpin = "Common:062";
constexpr const char* kSoundStopped = "Common:061";
constexpr const char* kVoiceStars = "Common:087";
constexpr const char* kVoiceItem = "Common:086";
constexpr const char* kSoundStarsArrive = "Common:022";
constexpr const char* kSoundItemSparkle = "Common:014";
constexpr const char* kSoundClose = "Common:015";

constexpr const char* kParticleWheel = "wheel.plist";
constexpr const char* kParticleWand = "particles/wandwalk.plist";
constexpr const char* kParticleStarsArrive = "particles/unlockend.plist";
constexpr const char* kParticleItem = "particles/magic002.plist";
constexpr const char* kParticleClose = "particles/bgchange.plist";

constexpr const char* kStarChangeEvent = "star_change_notify";

std::string giftNodeName(int day) { return SceneHelpers::numbered(DailyBonus::GIFT_NAME_FORMAT, day); }

// A waiting item counts as received, since receiveGift stores item gifts that way. Without the
// second test the wheel could offer the same item again.
bool isGiftReceived(const char* key) { return DataManager::isItemGetted(key) || DataManager::isWaitItemGetted(key); }

Vec2 windowCentre() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    return Vec2(win.width * 0.5f, win.height * 0.5f);
}

// Turns a world point into coordinates a MoveTo on this node can use. The result holds for the
// node's present parent only, so call it after any change of parent.
Vec2 worldToParent(Node* node, const Vec2& world) {
    Node* parent = node ? node->getParent() : nullptr;
    return parent ? parent->convertToNodeSpace(world) : world;
}

}  // namespace

DailyBonus::DailyBonus() = default;

DailyBonus::~DailyBonus() {
    // Lets the engine drop cached resources that nothing uses any more once the bonus is over.
    engine::Director::getInstance()->purgeCachedData();
    if (starBar) starBar->release();
}

// ---------------------------------------------------------------- the date rule and the gift table

bool DailyBonus::isDailyBonusEnable() {
    // The name drawn here only tells whether a gift is left; init draws again for the gift that is
    // really given.
    const std::string key = getGiftName(nullptr);
    const long today = atol(KivUtils::getSystemYMD().c_str());
    const long last = DataManager::getGiftLastDate();
    // The clock now stands before the stored day. Storing today's date refuses the bonus now but
    // lets it return on the next day, instead of blocking it until the old date is passed.
    if (today - last < 0) {
        DataManager::setCurrentGiftDate();
        return false;
    }
    // The name is empty when all gifts have been received, so the length test then turns the bonus
    // off.
    return today != last && key.size() > 2;
}

std::string DailyBonus::getGiftName(int* day) {
    int days[GIFT_COUNT];
    int count = 0;
    for (int i = 0; i < GIFT_COUNT; ++i) {
        // Collects the open days, counted from 1. With days 1, 3 and 4 received the list is 2, 5,
        // 6, 7, and index 2 picks day 6, whose key is itemsKeys[5].
        if (!isGiftReceived(itemsKeys[i])) days[count++] = i + 1;
    }
    // The day argument is left untouched here, so a caller has to set it beforehand or check the
    // returned name.
    if (count == 0) return "";
    const int picked = days[KivUtils::randomInt(count)];
    if (day) *day = picked;
    return itemsKeys[picked - 1];
}

// Days 2, 4 and 7 are item gifts and give 0 stars.
int DailyBonus::getGiftStars(int day) {
    switch (day) {
    case 1:
    case 5:
        return 5;
    case 3:
        return 10;
    case 6:
        return 15;
    default:
        return 0;
    }
}

int DailyBonus::getTargetRotation(int day) {
    // Later days need less rotation: day 1 lies seven sectors round and day 7 one, each plus the
    // fixed offset. The fraction of a degree is cut off.
    return static_cast<int>(static_cast<float>(8 - day) * SECTOR_DEGREES + TARGET_OFFSET_DEGREES);
}

int DailyBonus::getSpinTurn(int day, float rotation, bool clockwise) {
    // The remainder keeps its sign and lies between -359 and 359. A target of 200 with the wheel
    // at -190 gives 390, which becomes 30; the extra turn is then added or subtracted.
    // EXTRA_TURN_DEGREES must be a whole number of turns, or the wheel stops beside the gift, and
    // at least 360, or a large remainder could reverse the direction.
    const int turn = static_cast<int>(static_cast<float>(getTargetRotation(day)) - rotation) % 360;
    return turn + (clockwise ? EXTRA_TURN_DEGREES : -EXTRA_TURN_DEGREES);
}

// ---------------------------------------------------------------- building

DailyBonus* DailyBonus::showInNode(Node* parent, StarBar* starBar) {
    if (!parent) {
        logMissing("DailyBonus::showInNode", "no parent");
        return nullptr;
    }
    // Null is also the normal answer on a day without a bonus, so callers must not treat it as a
    // failure.
    if (!isDailyBonusEnable()) return nullptr;
    // The new layer holds one reference: a failed init releases it directly, otherwise autorelease
    // hands it over and the parent keeps the layer alive.
    auto* layer = new DailyBonus();
    if (!layer->init(starBar)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    parent->addChild(layer, Z_ORDER);
    return layer;
}

bool DailyBonus::init(StarBar* bar) {
    if (!KivLayer::init()) return false;
    closeCallback = nullptr;
    if (bar != starBar) {
        // The new bar is retained before the old one is released, and the destructor drops the
        // last reference. A null bar is allowed; the flight then has no counter to aim at.
        if (bar) bar->retain();
        if (starBar) starBar->release();
        starBar = bar;
    }

    layout = KivLayerJson::create(LAYOUT_FILE);
    if (!layout) {
        logMissing("DailyBonus::init", LAYOUT_FILE);
        return false;
    }
    wheel = layout->getSubSprite(WHEEL_NAME);
    if (!wheel) {
        logMissing("DailyBonus::init", WHEEL_NAME);
        return false;
    }
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint(Vec2(0.5f, 0.5f));
    layout->setPosition(windowCentre());

    TovModalDialog* made = TovModalDialog::create(layout, true);
    // The layer owns the dialog as a child; this weak pointer becomes null when the dialog goes,
    // and closeDialog relies on that.
    dialog = engine::WeakPtr<TovModalDialog>(made);
    if (!made) {
        logMissing("DailyBonus::init", "no dialog");
        return false;
    }
    addChild(made);

    if (KivSprite* arrow = layout->getSubSprite(ARROW_NAME)) {
        arrow->setVisible(true);
        HuxActionHelper::playBlinkForeverAction(arrow);
    } else {
        logMissing("DailyBonus::init", ARROW_NAME);
    }

    made->show(TovModalDialogAnimationTypeEaseBack);
    Common::sound.play(kSoundOpen1);
    Common::sound.play(kSoundOpen2);
    // Fixes the prize and its day before the wheel can be turned. The spin merely leads to this
    // day, and receiveGift uses the same two values.
    giftKey = getGiftName(&giftDay);
    initTouchEvent();

    engine::WeakPtr<DailyBonus> self(this);
    made->setOnDialogShown([self](TovModalDialog*) {
        if (DailyBonus* layer = self.get()) layer->layout->playAllAnimation(false, true, nullptr, nullptr);
    });
    made->setOnDialogClose([self](TovModalDialog*) {
        if (DailyBonus* layer = self.get()) layer->onDialogClosing();
    });
    refreshGiftState();
    return true;
}

void DailyBonus::refreshGiftState() {
    if (!layout) return;
    for (int day = 1; day <= GIFT_COUNT; ++day) {
        const std::string name = giftNodeName(day);
        KivSprite* gift = layout->getSubSprite(name.c_str());
        if (!gift) {
            logMissing("DailyBonus::refreshGiftState", name.c_str());
            continue;
        }
        gift->setSelectedSpriteSuffix("_", "s", false);
        // Received gifts are shown in the selected state, those still waiting to be collected
        // included.
        if (isGiftReceived(itemsKeys[day - 1])) gift->setIsSelected(true);
    }
}

void DailyBonus::onEnterTransitionDidFinish() {
    KivLayer::onEnterTransitionDidFinish();
    if (!wheel || spun) return;
    // The wheel ignores touches for LOCK_SECONDS after the layer has entered. The check of spun in
    // the callback keeps it from enabling a wheel that has already been spun.
    wheel->setEnabled(false, true);
    engine::WeakPtr<DailyBonus> self(this);
    wheel->runAction(engine::Sequence::create(engine::DelayTime::create(LOCK_SECONDS),
                                              engine::CallFunc::create([self] {
                                                  DailyBonus* layer = self.get();
                                                  if (layer && !layer->spun) layer->wheel->setEnabled(true, true);
                                              })));
}

// ---------------------------------------------------------------- turning and spinning

void DailyBonus::initTouchEvent() {
    if (!wheel) return;
    wheel->setMoveAble(true);
    wheel->noClickMoveEffect();
    // Stored once in world space, the same space as the touch points; the drag angles below are
    // measured round it.
    wheelCenter = wheel->getPositionWorld();

    engine::WeakPtr<DailyBonus> self(this);
    wheel->setOnTouchAble([self](Node*, KivTouchEvent* event) {
        DailyBonus* layer = self.get();
        if (!layer || layer->spun || !event || !event->touch) return false;
        layer->lastTouchPoint = event->touch->getLocation();
        // The default for a plain tap: without a drag step large enough to set a direction, the
        // wheel spins clockwise.
        layer->clockwise = true;
        if (KivSprite* arrow = layer->layout->getSubSprite(ARROW_NAME)) {
            arrow->stopAllActions();
            arrow->setVisible(false);
        }
        return true;
    });
    wheel->setOnWillMoveTo([self](Node*, KivTouchEvent* event) {
        DailyBonus* layer = self.get();
        if (!layer || !event || !event->touch) return false;
        const Vec2 from = layer->lastTouchPoint - layer->wheelCenter;
        // Moving the stored point along makes each step relative to the previous touch, not to the
        // start of the drag.
        layer->lastTouchPoint = event->touch->getLocation();
        const Vec2 to = layer->lastTouchPoint - layer->wheelCenter;
        // From 170 to -170 degrees the raw difference is -340, which becomes 20 after the
        // correction below.
        float d = KivUtils::radianToDegree(std::atan2(to.y, to.x) - std::atan2(from.y, from.x));
        // A step across the negative x axis wraps by a whole turn; the shorter way is the real one.
        if (d > 180.0f) d -= 360.0f;
        else if (d < -180.0f) d += 360.0f;
        // The angle d grows anticlockwise while node rotation grows clockwise, hence the minus
        // here and d < 0 for clockwise. Small steps turn the wheel too, but they leave the
        // direction alone, so a tremble before letting go does not reverse the spin.
        layer->wheel->setRotation(layer->wheel->getRotation() - d);
        if (std::fabs(d) > MIN_DIRECTION_STEP) layer->clockwise = d < 0;
        // Returning false refuses the framework's own move, so the drag turns the wheel without
        // shifting it.
        return false;
    });
    wheel->setOnTouchEnded([self](Node*, KivTouchEvent*) {
        if (DailyBonus* layer = self.get()) layer->spinWheel();
    });
}

void DailyBonus::spinWheel() {
    if (!wheel || spun) return;
    // Set before anything else, so a second release cannot start another spin or give a second
    // gift.
    spun = true;
    if (giftDay < 1 || giftDay > GIFT_COUNT) {
        logMissing("DailyBonus::spinWheel", "no gift left");
        closeDialog();
        return;
    }
    if (Node* parent = getParent()) {
        wheelParticle = HuxUtils::playParticle(kParticleWheel, parent, getLocalZOrder() + 100);
        if (engine::ParticleSystem* particle = wheelParticle.get())
            particle->setPosition(parent->convertToNodeSpace(wheel->getPositionWorld()));
    }
    Common::sound.play(kSoundSpin);

    // Starts from the rotation the player's drag has left, so the wheel continues from there
    // without a jump.
    const int turn = getSpinTurn(giftDay, wheel->getRotation(), clockwise);
    // This also removes the unlock action from onEnterTransitionDidFinish if it is still waiting
    // on the wheel.
    wheel->stopAllActions();
    wheel->setEnabled(false, true);
    engine::WeakPtr<DailyBonus> self(this);
    // The wheel slows to its stop, then sound and particles end, and after a one second pause the
    // gift is given.
    wheel->runAction(engine::Sequence::create(
        engine::EaseOut::create(engine::RotateBy::create(SPIN_SECONDS, static_cast<float>(turn)), SPIN_EASE_RATE),
        engine::CallFunc::create([self] {
            DailyBonus* layer = self.get();
            if (!layer) return;
            Common::sound.stop(kSoundSpin);
            Common::sound.play(kSoundStopped);
            if (engine::ParticleSystem* particle = layer->wheelParticle.get()) particle->stopSystem();
        }),
        engine::DelayTime::create(kPauseSeconds), engine::CallFunc::create([self] {
            if (DailyBonus* layer = self.get()) layer->receiveGift();
        })));
}

// ---------------------------------------------------------------- giving

void DailyBonus::receiveGift() {
    if (giftDay < 1 || giftDay > GIFT_COUNT) {
        logMissing("DailyBonus::receiveGift", "no gift");
        return;
    }
    // The day it spends, the gift and its stars are stored in one write before any
    // flight: a kill or a layer removed early loses only the animation. A refused
    // value leaves the gift on the wheel; a write that fails keeps the gift given (the
    // next write stores it).
    engine::UserDefault::Group progress(engine::UserDefault::getInstance());
    // The chain stops at the first refused value, and the group is then cancelled, so a date
    // without its gift is not kept. Star gifts are marked as received at once, while item gifts
    // are marked as waiting.
    bool stored = DataManager::setCurrentGiftDate();
    if (isStarGift(giftDay)) stored = stored && DataManager::addStars(getGiftStars(giftDay), false) &&
                                      DataManager::setItemGetted(giftKey);
    else stored = stored && DataManager::setItemWaitGet(giftKey, true);
    if (!stored) {
        progress.cancel();
        logMissing("DailyBonus::receiveGift", "gift not stored");
    } else if (!progress.end()) {
        logMissing("DailyBonus::receiveGift", "gift not saved; kept for the next write");
    }

    const std::string name = giftNodeName(giftDay);
    KivSprite* gift = layout ? layout->getSubSprite(name.c_str()) : nullptr;
    if (!gift) logMissing("DailyBonus::receiveGift", name.c_str());

    if (isStarGift(giftDay)) {
        HuxUtils::playVoice(kVoiceStars, 0, 0);
        // The stars are already stored, but the counter is told when they arrive. A refused gift
        // leaves this false, so its flight plays without a notification.
        starArrivalPending = stored;
        if (gift) {
            flyStarGift(gift);
        } else {
            // Without a sprite to fly, the arrival and the closing happen straight away.
            showStarsArrived();
            closeDialog();
        }
    } else {
        HuxUtils::playVoice(kVoiceItem, 0, 0);
        if (gift) flyItemGift(gift);
        else closeDialog();
    }
}

void DailyBonus::flyStarGift(KivSprite* gift) {
    engine::WeakPtr<engine::ParticleSystem> wand(HuxUtils::playParticle(kParticleWand, gift, kParticleZ));
    // Taken out of the layout, the gift no longer goes away with the dialog; at z order -1 it is
    // drawn behind it. This must come before the MoveTo below, whose target is calculated for the
    // new parent.
    HuxUtils::reorderNodeToOtherParent(gift, this, -1);

    engine::WeakPtr<DailyBonus> self(this);
    engine::WeakPtr<KivSprite> weakGift(gift);
    // The gift reaches the centre after 0.5 s, where the dialog closes, waits one second and then
    // heads for the counter. It is a child of this layer, so removing the layer cuts the flight
    // short; onDialogClosing then sends any pending notification.
    gift->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(kFlightSeconds, worldToParent(gift, windowCentre())),
                              engine::ScaleTo::create(kFlightSeconds, kCentreScaleStar),
                              engine::RotateTo::create(kFlightSeconds, 0.0f)),
        engine::CallFunc::create([self] {
            DailyBonus* layer = self.get();
            if (layer) layer->closeDialog();
        }),
        engine::DelayTime::create(kPauseSeconds), engine::CallFunc::create([self, weakGift, wand] {
            DailyBonus* layer = self.get();
            KivSprite* sprite = weakGift.get();
            if (!layer || !sprite) return;
            // The counter's star is where it is now, not where it was when the flight began.
            KivSprite* star = layer->starBar ? layer->starBar->starSprite : nullptr;
            // Without a counter star the gift shrinks where it is.
            const Vec2 target = star ? worldToParent(sprite, star->getPositionWorld()) : sprite->getPosition();
            sprite->runAction(engine::Sequence::create(
                engine::Spawn::create(engine::MoveTo::create(kFlightSeconds, target),
                                      engine::ScaleTo::create(kFlightSeconds, kArrivalScale)),
                engine::CallFunc::create([self, wand] {
                    if (DailyBonus* owner = self.get()) owner->showStarsArrived();
                    if (engine::ParticleSystem* particle = wand.get()) particle->stopSystem();
                }),
                engine::FadeOut::create(kStarGiftFadeSeconds), engine::DelayTime::create(kPauseSeconds)));
        })));
}

void DailyBonus::showStarsArrived() {
    Common::sound.play(kSoundStarsArrive);
    if (starArrivalPending) {
        // Cleared before the event goes out, so neither a listener nor the delayed removal can
        // send it a second time.
        starArrivalPending = false;
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kStarChangeEvent);
    }
    if (starBar && starBar->starSprite) HuxUtils::playParticle(kParticleStarsArrive, starBar->starSprite, kParticleZ);
}

void DailyBonus::closeDialog() {
    if (TovModalDialog* shown = dialog.get()) shown->close(-1);
}

void DailyBonus::flyItemGift(KivSprite* gift) {
    Node* parent = getParent();
    auto* map = dynamic_cast<PBase*>(parent);
    // The room is found only when the parent is a PBase with a loaded layout. If it is missing,
    // the gift fades out at the centre instead of flying on.
    KivLayer* room = map && map->sceneJson ? map->sceneJson->getSubLayer(DRESS_ROOM_NAME) : nullptr;
    if (!room) logMissing("DailyBonus::flyItemGift", DRESS_ROOM_NAME);
    // As a child of the parent, the gift can outlive this layer and finish its flight after the
    // removal. The callbacks below therefore check the layer, parent, room and gift separately.
    if (parent) HuxUtils::reorderNodeToOtherParent(gift, parent, getLocalZOrder() + 1);

    engine::WeakPtr<DailyBonus> self(this);
    engine::WeakPtr<Node> weakParent(parent);
    engine::WeakPtr<KivLayer> weakRoom(room);
    engine::WeakPtr<KivSprite> weakGift(gift);
    engine::Vector<engine::FiniteTimeAction*> steps;
    steps.pushBack(engine::Spawn::create(engine::MoveTo::create(kFlightSeconds, worldToParent(gift, windowCentre())),
                                         engine::ScaleTo::create(kFlightSeconds, kCentreScaleItem),
                                         engine::RotateTo::create(kFlightSeconds, 0.0f)));
    steps.pushBack(engine::CallFunc::create([self, weakParent, weakRoom, weakGift] {
        Common::sound.play(kSoundItemSparkle);
        if (Node* owner = weakParent.get()) {
            if (engine::ParticleSystem* particle = HuxUtils::playParticle(kParticleItem, owner, kParticleZ))
                particle->setGlobalZOrder(kItemParticleGlobalZ);
        }
        if (DailyBonus* layer = self.get()) {
            layer->closeDialog();
        }
        KivSprite* sprite = weakGift.get();
        if (KivLayer* target = weakRoom.get(); sprite && target) {
            // From here on the gift's position is in the room's space, which the later MoveTo
            // expects, and the gift travels along while the map scrolls.
            HuxUtils::reorderNodeToOtherParent(sprite, target, kDressRoomZ);
            sprite->setGlobalZOrder(kDressRoomGlobalZ);
        }
    }));
    steps.pushBack(engine::DelayTime::create(kPauseSeconds));
    if (room) {
        steps.pushBack(engine::CallFunc::create([weakParent] {
            // Scrolling lasts as long as the flight that follows, so both end together.
            if (auto* mainMap = dynamic_cast<P014*>(weakParent.get())) mainMap->scrollGameIconToVisible(1, kFlightSeconds);
        }));
        const engine::Size size = room->getContentSize();
        // The target is the room's middle in its own coordinates: a 200 x 120 room gives (100,
        // 60).
        steps.pushBack(
            engine::Spawn::create(engine::MoveTo::create(kFlightSeconds, Vec2(size.width * 0.5f, size.height * 0.5f)),
                                  engine::ScaleTo::create(kFlightSeconds, kArrivalScale)));
        steps.pushBack(engine::CallFunc::create([weakParent, weakRoom] {
            Node* owner = weakParent.get();
            KivLayer* target = weakRoom.get();
            if (owner && target) {
                const engine::Size roomSize = target->getContentSize();
                // Converted on arrival, because scrolling has changed where the room lies in the
                // world since the steps were built.
                const Vec2 world = target->convertToWorldSpace(Vec2(roomSize.width * 0.5f, roomSize.height * 0.5f));
                if (engine::ParticleSystem* particle = HuxUtils::playParticle(kParticleItem, owner, kParticleZ))
                    particle->setPosition(owner->convertToNodeSpace(world));
            }
            Common::sound.play(kSoundItemSparkle);
        }));
    }
    steps.pushBack(engine::FadeOut::create(kItemGiftFadeSeconds));
    // The gift no longer belongs to this layer, so it has to remove itself.
    steps.pushBack(engine::RemoveSelf::create(true));
    gift->runAction(engine::Sequence::create(steps));
}

// ---------------------------------------------------------------- closing

void DailyBonus::onDialogClosing() {
    Common::sound.play(kSoundClose);
    // Played on the parent, since particles on this layer would vanish with it.
    if (Node* parent = getParent()) HuxUtils::playParticle(kParticleClose, parent, kParticleZ);
    engine::WeakPtr<DailyBonus> self(this);
    runAction(engine::Sequence::create(engine::DelayTime::create(REMOVE_DELAY), engine::CallFunc::create([self] {
                                           DailyBonus* layer = self.get();
                                           if (!layer) return;
                                           // The callback may remove the layer itself; the guard
                                           // keeps the object alive until this step has finished.
                                           engine::RefGuard keep(layer);
                                           // Stars the flight has not brought to the counter yet.
                                           if (layer->starArrivalPending) {
                                               layer->starArrivalPending = false;
                                               engine::Director::getInstance()
                                                   ->getEventDispatcher()
                                                   ->dispatchCustomEvent(kStarChangeEvent);
                                           }
                                           if (layer->closeCallback) {
                                               // Calling a copy keeps the running function intact
                                               // even if the callback replaces closeCallback.
                                               std::function<void()> callback = layer->closeCallback;
                                               callback();
                                           }
                                           layer->removeFromParent();
                                       })));
}
