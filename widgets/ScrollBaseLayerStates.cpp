// ScrollBaseLayer: item states, the periodic refresh, clicks and the unlock dialogs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/Common.h"
#include "app/DataManager.h"
#include "app/Loading.h"
#include "engine/2d/Label.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/HuxActionHelper.h"
#include "widgets/ScrollBaseLayer.h"
#include "widgets/VScrollLayer.h"

using engine::Node;
using engine::Vec2;

namespace {

constexpr const char* kRefreshKey = "ScrollBaseLayer::refreshItems";
constexpr float kBadgeFontSize = 40.0f;
constexpr int kLastCollectableIndex = 49;
// The mini-game rooms a "get it in a game" dialog may lead to.
constexpr int kFirstRoom = 1;
constexpr int kLastRoom = 12;

// A copy of the view's list: a refresh may call a scene's callback that reloads or edits it.
engine::Vector<KivScrollItem*> listedItems(VScrollLayer* view) {
    return view ? view->getItems() : engine::Vector<KivScrollItem*>();
}

}  // namespace

// Dropping the old schedule first keeps repeated calls to one timer under this key, with the
// latest delay. With `on` false the call just stops it.
void ScrollBaseLayer::setIsRefresh(bool on, float delay) {
    unschedule(kRefreshKey);
    if (on)
        schedule([this](float dt) { refreshItems(dt); }, REFRESH_SECONDS, engine::Scheduler::REPEAT_FOREVER, delay,
                 kRefreshKey);
}

// Works out each listed item's state from its config row and what the player owns. A row asking
// for 20 stars gives ItemStateStars until its wonKey is recorded, then ItemStateFree, and that
// change is what starts the unlock effect in refreshItem.
void ScrollBaseLayer::refreshItems(float) {
    const engine::Vector<KivScrollItem*> listed = listedItems(itemsView);
    for (KivScrollItem* item : listed) {
        auto* frame = dynamic_cast<KivSprite*>(item->getContentNode());
        // The tag is a float; the 0.1 limit leaves out the cancel item, whose index is 0.
        if (!frame || frame->getUserTag() <= 0.1f) continue;
        const ScrollItemsConfig row = getItemConfig(frame);
        if (row.itemState == ItemStateFree) continue;
        _eItemState state = ItemStateFree;
        if (row.itemState == ItemStateStars || row.itemState == ItemStateDailyGift ||
            row.itemState == ItemStateMinigame)
            state = DataManager::isItemGetted(row.wonKey()) ? ItemStateFree : static_cast<_eItemState>(row.itemState);
        // loadItems sets `loading` around its own refresh, so a periodic refresh can update a
        // badge but doesn't create one.
        refreshItem(frame, state, row.stateValue, loading);
    }
}

// Acts on a change of state and returns early otherwise, so it can run on each timer tick. The
// three locked states draw their look; any other state is treated as just unlocked.
void ScrollBaseLayer::refreshItem(KivSprite* frame, _eItemState state, std::string value, bool createBadge) {
    if (!frame) return;
    auto* badge = dynamic_cast<KivSprite*>(frame->getChildByName(BADGE_NAME));
    auto* icon = dynamic_cast<KivSprite*>(frame->getChildByName(ICON_NAME));
    const int index = static_cast<int>(frame->getUserTag());
    if (!icon || index <= 0) return;
    const std::string key = getItemConfigKey(icon);
    if (stateOf(key) == state) return;
    // Stored before anything is drawn: clickedItem below reads this state, and with the old one it
    // would open the lock's dialog again instead of selecting the item. It also stops a nested
    // refresh from repeating the unlock.
    itemStates[key] = state;

    switch (state) {
        case ItemStateStars: {
            if (!badge && createBadge) {
                badge = KivSprite::create(BADGE_PICTURE, true);
                if (badge) {
                    badge->setAnchorPoint(Vec2(1.0f, 0.0f));
                    badge->setPosition(Vec2(frame->getContentSize().width, 0.0f));
                    badge->setName(BADGE_NAME);
                    frame->addChild(badge);
                } else {
                    KIVLOG("%s: %s", "ScrollBaseLayer::refreshItem", BADGE_PICTURE);
                }
            } else if (badge) {
                badge->loadSpriteTexture(BADGE_PICTURE, false, true);
            }
            if (!badge) return;
            badge->removeAllChildren();
            engine::Label* price = engine::Label::createWithSystemFont(value, "", kBadgeFontSize, engine::Size::ZERO,
                                                                       engine::TextHAlignment::CENTER,
                                                                       engine::TextVAlignment::TOP);
            if (!price) return;
            if (!price->setTTFConfig(engine::TTFConfig(BADGE_FONT, kBadgeFontSize)))
                KIVLOG("%s: %s", "ScrollBaseLayer::refreshItem", BADGE_FONT);
            // Made at size 40 and halved, the price shows at 20. On a badge of 100 by 40 the label
            // sits at (26, 18).
            price->setScale(0.5f);
            const engine::Size size = badge->getContentSize();
            price->setPosition(Vec2(size.width * 0.26f, size.height * 0.5f - 2.0f));
            price->setTextColor(engine::Color4B::WHITE);
            badge->addChild(price);
            return;
        }
        case ItemStateDailyGift: {
            char file[256];
            std::snprintf(file, sizeof(file), DAILY_GIFT_PICTURE, icon->getUserString().c_str());
            icon->loadSpriteTexture(file, false, true);
            return;
        }
        case ItemStateMinigame: {
            std::string file = icon->getSpriteFileName();
            // Without an "_n.png" picture the icon is dimmed and greyed instead; the unlock code
            // below resets both.
            if (KivUtils::replace(file, ".png", "_n.png") && engine::FileUtils::getInstance()->isFileExist(file)) {
                icon->loadSpriteTexture(file, false, true);
            } else {
                icon->setOpacity(180);
                icon->setColor(engine::Color3B::GRAY);
            }
            return;
        }
        default:
            break;
    }

    // Just unlocked.
    if (HuxUtils::canClick(UNLOCK_SOUND, UNLOCK_SOUND_MS)) Common::sound.play(UNLOCK_SOUND);
    if (lastClickedIcon && lastClickedIcon->getParent() == frame) {
        // The player had clicked this item while it was locked: it is now selected.
        clickedItem(lastClickedIcon, nullptr);
        waitGetItems = DataManager::getWaitGetItems();
    }
    if (isIconVisible(frame)) {
        if (engine::ParticleSystem* burst = HuxUtils::playParticle(UNLOCK_PARTICLE, this, Z_PARTICLE))
            burst->setPosition(centreInBar(frame));
    }
    if (badge) {
        // The star state left the icon's picture alone, so just the badge has to go. The burst
        // comes before RemoveSelf in the sequence because it takes its place from the badge's
        // parent.
        badge->stopAllActions();
        badge->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::FadeTo::create(0.3f, 0), engine::MoveBy::create(0.3f, Vec2(25.0f, 0.0f))),
            engine::CallFunc::create([this, badge]() {
                Node* owner = badge->getParent();
                if (owner && isIconVisible(owner)) {
                    if (engine::ParticleSystem* burst = HuxUtils::playParticle(UNLOCK_END_PARTICLE, this, Z_PARTICLE))
                        burst->setPosition(centreInBar(owner));
                }
            }),
            engine::RemoveSelf::create(true)));
    } else {
        const ScrollCategoryConfig row = getCategoryConfig(icon);
        char file[512];
        // The daily gift and mini-game states changed the icon itself, so the numbered picture,
        // full opacity and white are put back; item 7 gets the file ending in "007.png".
        std::snprintf(file, sizeof(file), "%s%03i.png", row.IconFolder.c_str(), index);
        icon->loadSpriteTexture(file, false, true);
        icon->setOpacity(255);
        icon->setColor(engine::Color3B::WHITE);
    }
}

// Hands over the items waiting in waitGetItems whose frames are visible now. Items out of view
// stay in the list for a later call.
void ScrollBaseLayer::refreshWaitGetItems() {
    const engine::Vector<KivScrollItem*> listed = listedItems(itemsView);
    for (KivScrollItem* item : listed) {
        auto* frame = dynamic_cast<KivSprite*>(item->getContentNode());
        if (!frame) continue;
        const int index = static_cast<int>(frame->getUserTag());
        if (index < 1 || index > kLastCollectableIndex) continue;
        char key[256];
        std::snprintf(key, sizeof(key), "%s_%i", frame->getUserString().c_str(), index);
        const std::string gotKey = ConfigDataTemplate<ScrollItemsConfig>::copyOf(key).wonKey();
        // Searched anew for each item, because refreshItems below can lead to refreshItem
        // replacing waitGetItems as a whole.
        auto waiting = std::find(waitGetItems.begin(), waitGetItems.end(), gotKey);
        if (waiting == waitGetItems.end() || !isIconVisible(frame)) continue;
        waitGetItems.erase(waiting);
        // Ownership is recorded before the refresh, and the refresh runs before the click, because
        // clickedItem selects an item only when its stored state is free. The null event marks a
        // click made by the program and plays no click sound.
        DataManager::setItemGetted(gotKey);
        refreshItems(0.0f);
        if (auto* icon = dynamic_cast<KivSprite*>(frame->getChildByName(ICON_NAME))) clickedItem(icon, nullptr);
    }
}

void ScrollBaseLayer::clickedItem(KivSprite* icon, KivTouchEvent* event) {
    if (!icon) return;
    // Retain comes before release because both may be the same icon, and the other order could
    // destroy it if this were the last reference. The bar keeps the icon so that refreshItem can
    // later tell which locked item was clicked.
    icon->retain();
    if (lastClickedIcon) lastClickedIcon->release();
    lastClickedIcon = icon;

    const int index = static_cast<int>(icon->getUserTag());
    // The cancel item changes no state or selection here; what it does is left to the callback.
    if (index <= 0) {
        if (itemClickedCallback) itemClickedCallback(icon, event);
        return;
    }
    const _eItemState state = stateOf(getItemConfigKey(icon));
    char dialogKey[256];
    std::snprintf(dialogKey, sizeof(dialogKey), "%s_%i", icon->getUserString().c_str(), index);
    const ScrollItemsConfig row = getItemConfig(icon);

    switch (state) {
        case ItemStateFree: {
            if (event) Common::sound.play(CLICK_SOUND);
            const bool cancelAgain = getCategoryConfig(icon).Deselect ||
                                     std::find(clickCancelAbleCategories.begin(), clickCancelAbleCategories.end(),
                                               currentCategory) != clickCancelAbleCategories.end();
            KivBase* frame = KivBase::convertToKivBase(icon->getParent());
            const bool selected = frame && frame->isSelected();
            const std::string category = icon->getUserString();
            // A click deselects when the item is selected and its category allows cancelling;
            // otherwise it selects. The group is the shown category, while the entry uses the
            // icon's own. This precedes the callback, so getSelectedIcons already gives the new
            // selection there.
            setItemIsSelected(currentCategory, index, !(selected && cancelAgain), category.c_str());
            HuxActionHelper::playBounceAction(icon, 1, false);
            if (itemClickedCallback) itemClickedCallback(icon, event);
            return;
        }
        case ItemStateStars: {
            const int price = std::atoi(row.stateValue.c_str());
            // The balance read here just chooses the dialog; the purchase relies on the result of
            // addStars, since the balance may change while the dialog is open.
            KivLayerJson* layout =
                KivLayerJson::create(DataManager::getTotalStars() < price ? NO_STAR_DIALOG : STAR_DIALOG);
            showPrice(layout, price);
            engine::WeakPtr<ScrollBaseLayer> bar(this);
            // The item is the player's only once the stars are paid, under the key the refresh reads.
            auto purchase = [row, price, bar](std::string, std::string) {
                // The stars paid and the item owned in one write: never one without the other.
                engine::UserDefault::Group progress(engine::UserDefault::getInstance());
                if (!DataManager::addStars(-price, false)) {
                    engine::Log::print(engine::LOG_WARN, "ScrollBaseLayer", "%s: %s", "purchase", "not enough stars");
                    return;
                }
                if (!DataManager::setItemGetted(row.wonKey())) {
                    progress.cancel();  // the stars back
                    engine::Log::print(engine::LOG_ERROR, "ScrollBaseLayer", "%s: %s", "purchase", "not stored");
                    return;
                }
                if (!progress.end())
                    engine::Log::print(engine::LOG_ERROR, "ScrollBaseLayer", "%s: %s", "purchase", "not saved");
                // Told after the paths that give up the purchase, so listeners don't act on stars
                // that were put back.
                DataManager::notifyStarsChanged();
                // The purchase holds copies of the row and price and a weak pointer to the bar, so
                // it can finish after the bar is gone. If the bar is still there, the refresh
                // finds the item owned and unlocks it, and selects it if it was the last one
                // clicked.
                if (ScrollBaseLayer* self = bar.get()) self->refreshItems(0.0f);
            };
            showDialog(layout, dialogKey, purchase, getParent());
            return;
        }
        case ItemStateDailyGift:
            // With no action given, the sure button just closes the dialog.
            showDialog(KivLayerJson::create(DAILY_GIFT_DIALOG), row.stateValue, nullptr, getParent());
            return;
        case ItemStateMinigame:
            showGetFromMinigameDialog(std::atoi(row.stateValue.c_str()), getParent());
            return;
    }
}

void ScrollBaseLayer::showDialog(KivLayerJson* layout, const std::string& key,
                                 std::function<void(std::string, std::string)> onSure, Node* parent) {
    // Callers pass the result of create straight in, so a layout that could not be made ends here
    // with a log.
    if (!layout || !parent) {
        KIVLOG("%s: %s", "ScrollBaseLayer::showDialog", layout ? "no parent" : "no layout");
        return;
    }
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint(Vec2(0.5f, 0.5f));
    layout->setPosition(Vec2(parent->getContentSize().width * 0.5f, parent->getContentSize().height * 0.5f));
    TovModalDialog* dialog = TovModalDialog::create(layout, true);
    if (!dialog) return;
    parent->addChild(dialog, Z_DIALOG);
    dialog->show(TovModalDialogAnimationTypeEaseBack);
    dialog->setClickOutsideClose(true);
    Common::sound.play("Common:popup");
    // Both buttons are optional; a layout without them can still be closed by a click outside.
    if (KivSprite* cancel = layout->getSubSprite("cancel")) {
        cancel->setOnClick([dialog](Node*, KivTouchEvent*) {
            Common::sound.play("Common:close");
            dialog->close(-1);
        });
    }
    if (KivSprite* sure = layout->getSubSprite("sure")) {
        sure->setOnClick([dialog, key, onSure](Node*, KivTouchEvent*) {
            Common::sound.play("Common:button");
            // The action runs before the close and gets `key` as its first argument: the mini-game
            // dialog passes "9" and reads the room number back from it, while the purchase ignores
            // it.
            if (onSure) onSure(key, "YES");
            dialog->close(-1);
        });
    }
}

void ScrollBaseLayer::showPrice(KivLayerJson* layout, int price) {
    if (!layout) return;
    engine::Label* label = layout->getSubLabel(PRICE_LABEL);
    if (!label) {
        KIVLOG("%s: %s", "ScrollBaseLayer::showPrice", PRICE_LABEL);
        return;
    }
    label->setString(std::to_string(price));
}

void ScrollBaseLayer::showGetFromMinigameDialog(int game, Node* parent) {
    // Game 6 turns into 9 when the random number is odd. This comes before the icon name and the
    // key are built, so picture and destination agree.
    if (game == 6 && KivUtils::randomInt(100) % 2 == 1) game = 9;
    KivLayerJson* layout = KivLayerJson::create(MINIGAME_DIALOG);
    if (!layout) {
        KIVLOG("%s: %s", "ScrollBaseLayer::showGetFromMinigameDialog", MINIGAME_DIALOG);
        return;
    }
    char iconName[32];
    std::snprintf(iconName, sizeof(iconName), "p%03i_icon", game);
    if (Node* icons = layout->getSubNode("games_icon")) {
        // For game 6 the sprite named "p006_icon" is shown and the other sprites in the group are
        // hidden.
        for (Node* child : icons->getChildren())
            if (auto* sprite = dynamic_cast<KivSprite*>(child)) sprite->setVisible(sprite->getName() == iconName);
    } else {
        KIVLOG("%s: %s", "ScrollBaseLayer::showGetFromMinigameDialog", "games_icon");
    }
    std::function<void(std::string, std::string)> go;
    // Outside 1 to 12 `go` stays empty: the dialog still opens, but its sure button just closes
    // it.
    if (game >= kFirstRoom && game <= kLastRoom) {
        go = [](std::string key, std::string) { Loading::gotoScene(static_cast<GameNumber>(std::atoi(key.c_str())), nullptr); };
    } else {
        KIVLOG("%s: %s", "ScrollBaseLayer::showGetFromMinigameDialog", "not a mini-game room");
    }
    showDialog(layout, std::to_string(game), go, parent);
}
