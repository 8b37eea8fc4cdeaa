// The scene base's star dialog, which ends a mini-game, and the items that carry a star price.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/Common.h"
#include "app/DataManager.h"
#include "app/Loading.h"
#include "app/MainEvents.h"
#include "app/PBase.h"
#include "config/ConfigDataTemplate.h"
#include "config/tables/ScrollItemsConfig.h"
#include "engine/2d/Label.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/UserDefault.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovAudioControllerT.h"
#include "framework/bridge/TovModalDialog.h"
#include "engine/skeleton/Animation.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/HuxUtils.h"
#include "widgets/ScrollBaseLayer.h"

using namespace engine;

namespace {

// Ends a mini-game with its star award and sells items for stars. showStarDialog stores the finish
// and the award first, then waits and hands over to runStarSequence, which plays the animations
// and leaves for the main map. Priced items are registered through refreshItemState, and a timer
// in updateItems notices when one becomes owned. itemClicked offers the purchase, and both ways of
// unlocking end in itemUnlocked. The maps itemBadges and itemHandles share the raw node address as
// key and must change together.
const char* const kTag = "KivUtils";
const char* const kAppear = "aniAppear";
constexpr float kWebDelay = 0.8f;
constexpr float kLeaveDelay = 2.5f;
constexpr float kStarSoundDelay = 0.6f;

// Finish counts that send their own analytics event.
bool isCountedFinish(int count) {
    // True for 5 and for 10, 20 and so on up to 90; counts such as 0, 15 or 100 send no event.
    if (count == 5) return true;
    return count >= 10 && count <= 90 && count % 10 == 0;
}

// Each award has its own set of skeletons: the second star of a three star award is "star3_2".
std::string starSkeletonName(int stars, int index) {
    char name[32];
    std::snprintf(name, sizeof(name), "star%i_%i", stars, index);
    return name;
}

// The layout's skeleton, with a log line when it lacks it.
KivSkeletonAnimation* starNode(KivLayerJson* layout, const std::string& name) {
    // No log line here: runStarSequence passes a null layout on purpose when there is no dialog.
    if (layout == nullptr) return nullptr;
    KivSkeletonAnimation* node = layout->getSubSkeleton(name.c_str());
    if (node == nullptr) Log::print(LOG_ERROR, kTag, "%s: %s", "showStarDialog no node", name.c_str());
    return node;
}

// Skeleton items get their particles at their own scale, a little above the origin.
void placeOnSkeleton(ParticleSystem* particle, Node* item) {
    if (particle == nullptr) return;
    const float scale = item->getScaleX();
    // Cancels the item's own scale: under an item at 0.5 the particles get 2, so they appear at
    // normal size. A scale of 0 has no inverse and is left alone.
    if (scale != 0) particle->setScale(1.0f / scale);
    particle->setPosition(Vec2(0, 40));
}

}  // namespace

// ---------------------------------------------------------------- star dialog

void PBase::showStarDialog(int stars, float delay) {
    if (starDialogWasAsked) {
        Log::print(LOG_WARN, kTag, "%s: %s", "showStarDialog", "asked again; the award is given once");
        return;
    }
    // Set before anything is stored, so a second call cannot count the finish or pay the award
    // again.
    starDialogWasAsked = true;
    setNoOperationCallback(9000, nullptr);
    setEnabled(false, true);

    const std::string name = getGameName();
    KivUtils::umengEvent1("gameFinish_free", name.c_str());
    // Tests the value as passed in, before it is limited: 5 counts as a win and pays 3 stars,
    // while 0 is no win but still pays 1.
    if (stars > 2) KivUtils::umengEvent1("gameWin_free", name.c_str());

    // The award must be 1 to 3, since runStarSequence builds the names of layers and skeletons
    // from it.
    if (stars < 1) stars = 1;
    if (stars > 3) stars = 3;
    // The finish and the award are stored now, in one write: leaving during the
    // dialog's delay or its stars, or a kill, keeps both, and the main map shows the
    // award arriving.
    // A write that fails keeps both in the game (the next write stores them): the map
    // still shows the award.
    UserDefault::Group progress(UserDefault::getInstance());
    const int count = DataManager::minigameFinish(GameNumber(getStarGameNumber()));
    const bool awarded = DataManager::addStars(stars, false);
    if (!progress.end()) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "showStarDialog", "progress not saved; kept for the next write");
    }
    // The main map is told of the award only if both the finish and the stars were taken; a failed
    // write alone does not prevent it.
    if (count > 0 && awarded) {
        MainEvents::setStarEvent({getStarGameNumber(), stars});
    } else {
        Log::print(LOG_ERROR, kTag, "%s: %s", "showStarDialog", "finish and award not stored");
    }
    if (isCountedFinish(count)) {
        char event[32];
        std::snprintf(event, sizeof(event), "game_%i", count);
        KivUtils::umengEvent1(event, name.c_str());
    }

    KivLayerJson* layout = KivLayerJson::create(STAR_DIALOG_LAYOUT);
    if (layout == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "showStarDialog no layout", STAR_DIALOG_LAYOUT);
    } else {
        layout->setIgnoreAnchorPointForPosition(false);
        layout->setAnchorPoint(Vec2(0.5f, 0.5f));
        layout->setPosition(Vec2(winSize.width / 2, winSize.height / 2));
    }

    TovModalDialog* dialog = layout != nullptr ? TovModalDialog::create(layout, false) : nullptr;
    // Added now but shown only by runStarSequence: being in the scene keeps the dialog and its
    // layout alive through the delay and lets the dialog carry the timer.
    if (dialog != nullptr) addChild(dialog, STAR_DIALOG_Z);
    // Without a dialog the delay runs on the scene itself.
    Node* timer = dialog != nullptr ? static_cast<Node*>(dialog) : this;
    // The timer runs on the dialog, so the bare pointers are used only while it exists. Without a
    // dialog the layout has no parent to keep it, which is why null is passed on in its place.
    HuxUtils::delayExecuteWithNode(timer, delay, CallFunc::create([this, stars, dialog, layout]() {
                                       runStarSequence(stars, dialog, dialog != nullptr ? layout : nullptr);
                                   }));
}

// Prepares the layout, then runs one timed sequence: web, stars, main map. With a web animation of
// 1 second the web opens at 0.8 s, the stars appear at 1.8 s and the scene is left at 4.3 s.
// Missing nodes are logged and skipped, and the sequence still reaches the main map.
void PBase::runStarSequence(int stars, TovModalDialog* dialog, KivLayerJson* layout) {
    KivUtils::stopBackgroundMusic();
    const int game = getStarGameNumber();
    Common::sound.play(stars <= 2 && (game == 6 || game == 7) ? "Common:023" : "Common:102");

    if (layout != nullptr) {
        for (int n = 1; n <= 3; ++n) {
            char layerName[32];
            std::snprintf(layerName, sizeof(layerName), "star_layer_%i", n);
            // Leaves exactly the layer of this award visible: for 2 stars, star_layer_2 is on and
            // the other two are off.
            if (KivLayer* layer = layout->getSubLayer(layerName)) layer->setVisible(n == stars);
            else Log::print(LOG_ERROR, kTag, "%s: %s", "showStarDialog no node", layerName);
        }
    }

    KivSkeletonAnimation* web = starNode(layout, "web");
    // Cleared of whatever the layout was playing, so that its appearance starts from the setup
    // pose.
    if (web != nullptr) {
        web->setVisible(false);
        web->stopAllAnimation();
        web->setSlotsToSetupPose();
    }
    std::vector<KivSkeletonAnimation*> starNodes;
    for (int i = 1; i <= stars; ++i) {
        KivSkeletonAnimation* star = starNode(layout, starSkeletonName(stars, i));
        if (star == nullptr) continue;
        // Posed at the first frame of its appearance, hidden.
        if (KivSkeletonAnimation::TrackEntry* entry = star->playAnimation(kAppear, false, 0)) {
            // Going to time 0 and updating by 0 applies the first frame at once. This happens
            // before the track is stopped, while there is still an entry to take the pose from.
            star->seekAnimation(entry, 0);
            star->update(0);
        }
        star->stopAnimation(0);
        star->setVisible(false);
        starNodes.push_back(star);
    }

    // Stays 0 when the web or its animation is missing; the stars then follow the web step without
    // a pause.
    float webSeconds = 0;
    if (web != nullptr) {
        if (KivSkeletonAnimation::Animation* appear = web->getAnimation(kAppear)) webSeconds = appear->getDuration();
        else Log::print(LOG_ERROR, kTag, "%s: %s", "showStarDialog no animation web", kAppear);
    }

    auto openWeb = [web, layout]() {
        if (web != nullptr) web->setVisible(true);
        Common::sound.play("Common:015");
        if (layout != nullptr) {
            for (const char* file : {"particles/opennning.plist", "particles/commonFirework.plist"})
                if (ParticleSystem* particle = HuxUtils::playParticle(file, layout, HuxUtils::ORDER_PARTICLE_Z))
                    particle->setLocalZOrder(-1);
        }
        if (web != nullptr) web->playAnimation(kAppear, false, 0);
    };
    auto showStars = [starNodes]() {
        for (KivSkeletonAnimation* star : starNodes) {
            // Started before it is made visible, so a star is never seen standing in its prepared
            // pose without moving.
            star->playAnimation(kAppear, false, 0);
            star->setVisible(true);
        }
        Common::sound.play("Common:008", 0, kStarSoundDelay, false, nullptr, 1);
    };
    // Runs on the scene, not on the dialog, so the way to the main map also works when no dialog
    // could be made.
    runAction(Sequence::create(DelayTime::create(kWebDelay), CallFunc::create(openWeb),
                               DelayTime::create(webSeconds), CallFunc::create(showStars),
                               DelayTime::create(kLeaveDelay),
                               CallFunc::create([]() { Loading::gotoScene(GAME_P014, nullptr); })));

    // The sequence is already running, so the dialog's entry animation falls into the 0.8 s wait
    // before the web opens.
    if (dialog != nullptr) dialog->show(TovModalDialogAnimationTypeEaseBack);
}

// ---------------------------------------------------------------- star-price items

std::string PBase::itemKeyOf(Node* item) {
    // In game 7 an item named "hat" gets "p007_hat". The same key finds the catalogue row and the
    // ownership record, so renaming a node in the layout separates it from purchases already
    // stored.
    char key[256];
    std::snprintf(key, sizeof(key), "p%03i_%s", getGameNumber(), item != nullptr ? item->getName().c_str() : "");
    return key;
}

// The first label on the badge decides: "12" gives 12. If it holds no positive number, further
// labels are not tried and the catalogue is asked. A result of 0 means no price, and itemClicked
// then refuses the sale.
int PBase::itemPriceOf(Node* item, KivSprite* badge) {
    if (badge != nullptr) {
        for (Node* child : badge->getChildren()) {
            if (auto* label = dynamic_cast<Label*>(child)) {
                const int price = std::atoi(label->getString().c_str());
                if (price > 0) return price;
                break;
            }
        }
    }
    // No price shown: the catalogue's price of the item, if it has one.
    const std::string key = itemKeyOf(item);
    const ScrollItemsConfig* row = ConfigDataTemplate<ScrollItemsConfig>::find(key);
    if (row != nullptr && row->itemState == ITEM_STATE_STARS) return std::atoi(row->stateValue.c_str());
    return 0;
}

// Gives the badge only while both item and badge still exist; otherwise it drops the entry and
// returns null. The item pointer serves just as a map key here, so it may belong to a node that is
// gone.
KivSprite* PBase::liveBadgeOf(Node* item) {
    auto it = itemHandles.find(item);
    if (it == itemHandles.end()) return nullptr;
    if (it->second.item.get() == nullptr || it->second.badge.get() == nullptr) {
        dropItem(item);
        return nullptr;
    }
    return it->second.badge.get();
}

void PBase::dropItem(Node* item) {
    itemHandles.erase(item);
    itemBadges.erase(item);
}

void PBase::refreshItemState(KivBase* item, KivSprite* badge, bool takeClick) {
    Node* node = item != nullptr ? item->nodeInstance() : nullptr;
    if (node == nullptr || badge == nullptr) return;
    if (takeClick) {
        item->noClickMoveEffect();
        WeakPtr<PBase> self(this);
        item->setOnClick([self](Node* n, KivTouchEvent* e) {
            if (PBase* scene = self.get()) scene->itemClicked(n, e);
        });
    }
    // Keeps the badge's picture name with the badge itself, as its user string.
    badge->setUserString(badge->getSpriteFileName());

    // A node at the address of a registered one that is gone is a new item.
    liveBadgeOf(node);
    // Read after the stale entry was dropped and before the new one goes in, so it is true when
    // this item starts the list.
    const bool first = itemBadges.empty();
    // Registering an item again keeps its first badge; the handles are written only for a new
    // entry.
    if (itemBadges.emplace(node, badge).second) itemHandles[node] = ItemHandles{node, badge};

    // Every item starts as priced, and the call below corrects it at once: one already owned
    // becomes free and loses its badge without any effect. It has to run after the registration
    // above, as it only looks at registered items.
    item->setUserTag(ITEM_STATE_STARS);
    updateItems(-1);

    // One timer serves all items. The key is checked as well, because the list can empty and fill
    // again while the timer is still running.
    if (first && !isScheduled(UPDATE_ITEMS_KEY))
        schedule([this](float dt) { updateItems(dt); }, UPDATE_ITEMS_INTERVAL, Scheduler::REPEAT_FOREVER, 0.0f,
                 UPDATE_ITEMS_KEY);
}

// A negative `dt` such as the -1 from refreshItemState means a silent refresh. Calls from the
// scheduler pass the real elapsed time, which is not negative, and so play the unlock effect for
// newly owned items.
void PBase::updateItems(float dt) {
    // itemUnlocked may register or drop items: walk a copy.
    std::vector<Node*> items;
    items.reserve(itemBadges.size());
    for (const auto& entry : itemBadges) items.push_back(entry.first);
    for (Node* node : items) {
        KivSprite* badge = liveBadgeOf(node);
        if (badge == nullptr) continue;
        KivBase* base = KivBase::convertToKivBase(node);
        // Items already free are passed over, which is why an unlock plays once and not on each
        // tick.
        if (base == nullptr || static_cast<int>(base->getUserTag()) == ITEM_STATE_FREE) continue;
        const int state = DataManager::isItemGetted(itemKeyOf(node)) ? ITEM_STATE_FREE : ITEM_STATE_STARS;
        base->setUserTag(state);
        if (state != ITEM_STATE_FREE) continue;
        if (dt > -0.1f) itemUnlocked(node);
        else badge->setVisible(false);
    }
}

// Called for a click on a free item and at the end of an unlock. In the second case the event is
// null, so code placed here must allow for that.
void PBase::enableItemClicked(Node*, KivTouchEvent*) {}

void PBase::itemClicked(Node* item, KivTouchEvent* event) {
    KivBase* base = KivBase::convertToKivBase(item);
    if (base == nullptr) return;
    // Remembered before the state is known: itemUnlocked later compares with it to decide whether
    // the item should act as if clicked.
    lastClickedItem = item;
    const int state = static_cast<int>(base->getUserTag());
    if (state <= ITEM_STATE_FREE) {
        enableItemClicked(item, event);
        return;
    }
    if (state != ITEM_STATE_STARS) return;

    KivSprite* badge = liveBadgeOf(item);
    if (badge == nullptr) return;
    const std::string key = itemKeyOf(item);
    const int price = itemPriceOf(item, badge);
    if (price <= 0) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "itemClicked no price", key.c_str());
        return;
    }
    // Having exactly the price is enough: with 5 stars a price of 5 opens the purchase layout and
    // a price of 6 the other one.
    const char* file = DataManager::getTotalStars() < price ? NO_STAR_LAYOUT : USE_STAR_LAYOUT;
    KivLayerJson* layout = KivLayerJson::create(file);
    if (layout == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "itemClicked no layout", file);
        return;
    }
    ScrollBaseLayer::showPrice(layout, price);
    char priceText[16];
    std::snprintf(priceText, sizeof(priceText), "%i", price);
    WeakPtr<PBase> self(this);
    WeakPtr<Node> bought(item);
    // The item is the player's only once its stars are paid.
    auto purchase = [self, bought, key, price](std::string, std::string) {
        // The stars paid and the item owned in one write: never one without the other.
        UserDefault::Group progress(UserDefault::getInstance());
        // The stars are taken again at this point, whatever the total was when the dialog opened;
        // if that fails, nothing is recorded as owned.
        if (!DataManager::addStars(-price, false)) {
            Log::print(LOG_WARN, kTag, "%s: %s", "itemClicked stars not paid", key.c_str());
            return;
        }
        if (!DataManager::setItemGetted(key)) {
            progress.cancel();  // the stars back
            Log::print(LOG_ERROR, kTag, "%s: %s", "itemClicked item not recorded", key.c_str());
            return;
        }
        if (!progress.end()) Log::print(LOG_ERROR, kTag, "%s: %s", "itemClicked purchase not saved", key.c_str());
        // Listeners hear of the new total only after both changes were accepted, so they never see
        // a payment that is then cancelled.
        DataManager::notifyStarsChanged();
        PBase* scene = self.get();
        Node* node = bought.get();
        // The purchase is already recorded, so a scene or item that has gone in the meantime only
        // misses the effect.
        if (scene == nullptr || node == nullptr) return;
        // Marked free before the unlock, or the next tick of updateItems would find it newly owned
        // and unlock it a second time.
        if (KivBase* paid = KivBase::convertToKivBase(node)) paid->setUserTag(ITEM_STATE_FREE);
        scene->itemUnlocked(node);
    };
    ScrollBaseLayer::showDialog(layout, priceText, purchase, this);
}

void PBase::itemUnlocked(Node* item) {
    KivSprite* badge = liveBadgeOf(item);
    // An item without a live badge has nothing to fade, and it gets no particles either.
    if (badge == nullptr) return;
    const bool skeleton = dynamic_cast<KivSkeletonAnimation*>(item) != nullptr;
    ParticleSystem* unlock = HuxUtils::playParticle("unlock.plist", item, HuxUtils::ORDER_PARTICLE_Z);
    if (skeleton) {
        placeOnSkeleton(unlock, item);
        Common::sound.play("Common:014");
    }
    WeakPtr<PBase> self(this);
    WeakPtr<Node> unlocked(item);
    auto ended = [self, unlocked, skeleton]() {
        Node* node = unlocked.get();
        if (node == nullptr) return;
        ParticleSystem* end = HuxUtils::playParticle("unlockend.plist", node, HuxUtils::ORDER_PARTICLE_Z);
        if (skeleton) placeOnSkeleton(end, node);
        // The item just bought acts at once as if clicked.
        PBase* scene = self.get();
        // An item that became owned in another way than by the last click plays its effect but
        // does not act.
        if (scene != nullptr && scene->lastClickedItem == node) scene->enableItemClicked(node, nullptr);
    };
    // The steps run on the badge: it fades for 0.3 s, is hidden, and then the closing particles
    // play. If the badge is removed before that, `ended` does not run.
    badge->runAction(Sequence::create(FadeOut::create(0.3f), Hide::create(), CallFunc::create(ended)));
}
