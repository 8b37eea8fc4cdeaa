#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "config/ScrollCategoryConfig.h"
#include "config/tables/ScrollItemsConfig.h"
#include "engine/base/Vector.h"
#include "engine/renderer/Texture2D.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivScrollItem.h"
#include "toolkit/HuxUtils.h"
#include "widgets/ScrollBaseLayerDelegate.h"

namespace engine {
class Node;
}  // namespace engine

class KivLayerJson;
class KivScrollLayer;
class KivSprite;
class KivTouchEvent;
class VScrollLayer;

// The state of an item in a bar.
enum _eItemState : int {
    ItemStateFree = 0,
    ItemStateStars = 3,      // the state value is the price in stars
    ItemStateDailyGift = 4,
    ItemStateMinigame = 5,   // the state value is the GameNumber that gives it
};

// The side item bar: a panel at the left or right screen edge that slides in
// and out (down to its shrink tab), holds a vertical list of the item icons of
// one category of the item catalogue, shows each item's lock, handles clicks
// by state (select, or the dialog that tells how to unlock) and lets the
// player drag items out towards the middle of the screen. Type 1 shows one
// category; type 2 adds a category column (ScrollDoubleLayer). Scenes create
// ScrollLayer or ScrollDoubleLayer. Times are seconds. Main thread only.
//
// An item's content node is its frame (a KivSprite of frame006.png) with one
// child, the icon "item_icon"; both carry the category key as user string and
// the item index as user tag (0 the cancel item). Callbacks get the icon.
class ScrollBaseLayer : public KivLayer {
public:
    using TouchTest = std::function<bool(engine::Node*, KivTouchEvent*)>;
    using TouchCallback = std::function<void(engine::Node*, KivTouchEvent*)>;
    using NodeMaker = std::function<engine::Node*(engine::Node*, KivTouchEvent*)>;

    // ---- constants
    static constexpr const char* LAYOUT_FILE = "game/json/sroll_double.json";
    static constexpr int Z_ORDER = 300;
    static constexpr int TAG_AUTO_HIDE = 312;
    static constexpr int TAG_DRAG_TIP = 3314;
    static constexpr int TAG_DRAGOUT_APPEAR = 3212;
    static constexpr int Z_DRAGOUT = 100;
    static constexpr int Z_PARTICLE = 200;
    static constexpr int Z_DIALOG = 12000;
    static constexpr float SLIDE_SECONDS = 0.6f;
    static constexpr float REFRESH_SECONDS = 0.5f;
    static constexpr const char* SHRINK_THROTTLE_KEY = "scroll_shrink";
    static constexpr long SHRINK_THROTTLE_MS = 500;
    static constexpr const char* CLICK_THROTTLE_KEY = "fast_click";
    static constexpr long CLICK_THROTTLE_MS = 300;
    static constexpr const char* UNLOCK_SOUND = "Common:012";
    static constexpr long UNLOCK_SOUND_MS = 500;
    static constexpr const char* SLIDE_SOUND = "Common:002";
    static constexpr const char* DRAGOUT_SOUND = "Common:005";
    static constexpr const char* CLICK_SOUND = "Common:016";
    static constexpr const char* TAB_SHOWN_PICTURE = "game/01_common/ui/down.png";
    static constexpr const char* TAB_HIDDEN_PICTURE = "game/01_common/ui/up.png";
    static constexpr const char* FRAME_PICTURE = "game/01_common/ui/frame006.png";
    static constexpr const char* FRAME_SELECTED_PICTURE = "game/01_common/ui/frame006_l.png";
    static constexpr const char* CANCEL_PICTURE = "game/01_common/ui/cancel.png";
    static constexpr const char* BADGE_PICTURE = "game/01_common/ui/starSmall.png";
    static constexpr const char* BADGE_FONT = "fonts/Estrangelo Edessa.ttf";
    static constexpr const char* DAILY_GIFT_PICTURE = "game/03_minigame/p001/icon/bonus_%s.png";
    static constexpr const char* UNLOCK_PARTICLE = "particles/unlock.plist";
    static constexpr const char* UNLOCK_END_PARTICLE = "particles/unlockend.plist";
    static constexpr const char* STAR_DIALOG = "game/json/usestar.json";
    static constexpr const char* NO_STAR_DIALOG = "game/json/nostar.json";
    static constexpr const char* DAILY_GIFT_DIALOG = "game/json/dailytips.json";
    // The label of the star dialogs that shows the item's price.
    static constexpr const char* PRICE_LABEL = "price_lbl";
    static constexpr const char* MINIGAME_DIALOG = "game/json/getpet.json";
    static constexpr const char* ICON_NAME = "item_icon";
    static constexpr const char* BADGE_NAME = "acc_node";

    // Item name -> whether its finger drag tip has been shown; for the whole run.
    static std::map<std::string, bool> shownDragTips;

    ~ScrollBaseLayer() override;
    using KivLayer::init;
    // Builds the bar from the shared layout and adds it to `parent` at z 300,
    // hidden beyond its edge. False when the layer, the layout or one of its
    // nodes cannot be made.
    virtual bool init(int type, _eDirection side, engine::Node* parent);

    // ---- frame and layout
    bool initUI(engine::Node* parent);
    // Slides the panel in after `delay`; the seconds until the bar (and, for
    // type 1, its once-per-category demonstration scroll) has finished.
    float show(bool animated, float delay, bool withSound);
    // Slides the panel out, fully or down to the shrink tab.
    void hide(bool animated, bool fully, float delay);
    void setAutoHide(float delay, bool repeat);
    void dealAutoHide();
    void cancelAutoHide();
    // `target` in world space; `itemName` may be null (no once-only mark).
    void startDragTip(const char* itemName, engine::Vec2 target, float delay);
    void showWithDragTip(const char* itemName, engine::Vec2 target, float delay);
    void showDragTip();
    void stopDragTip();
    // Ends a drag-out: the icon's drag-out node leaves its parent and the
    // items view scrolls again. Null only lets the view scroll.
    void resumeScroll(engine::Node* icon);
    // The click on the shrink tab.
    void onShrinkTabClicked();

    // ---- items, lists and selection
    // An item of `category` with the picture `iconFile`; null when the
    // picture cannot be made.
    KivScrollItem* createScrollItem(std::string category, std::string iconFile, int index);
    // Items 1..n of the category's count (0 first for "+1"), up to the first
    // picture that cannot be made.
    engine::Vector<KivScrollItem*> createScrollItems(std::string category);
    // The pictures createScrollItems shows for the category, in its order (the cancel
    // picture first for "+1"); `firstIndex` gets the first item's index (0 or 1).
    static std::vector<std::string> itemIconFiles(const std::string& category, int* firstIndex = nullptr);
    // Has the texture cache load the category's item pictures in the background, held by
    // the bar until its next loadItems, so that loading the category soon after (behind
    // an animation) only makes the sprites. A bar with a delegate prefetches nothing.
    void prefetchItemIcons(const std::string& category);
    void loadItemsWithCategory(std::string category);
    // Keeps the pictures in the texture cache while the bar lives (loaded in the background
    // when missing), so that the purge of unused textures a dress change runs never makes
    // the bar decode its own frames, badges and cancel item again in the middle of play.
    void holdPictures(const std::vector<std::string>& files);
    void loadItems(const engine::Vector<KivScrollItem*>& list);
    void removeScrollItem(std::string category, int index, bool animated, bool remove);
    bool insertScrollItem(std::string category, int index);
    void addItem(int position, KivScrollItem* item);
    void removeItem(KivScrollItem* item, bool animated);
    KivSprite* getItemIconFramCache(int index);
    bool isIconVisible(engine::Node* node);
    // A default row (logged) when the icon's category has none.
    ScrollCategoryConfig getCategoryConfig(KivSprite* icon);
    std::string getItemConfigKey(KivSprite* icon);
    // A default row (a free picture item) when the key has none, e.g. the cancel item.
    ScrollItemsConfig getItemConfig(KivSprite* icon);
    void setItemIsSelected(std::string group, int index, bool selected, const char* category);
    void refreshItemsSelectState(std::string group);
    std::vector<KivSprite*> getSelectedIcons();
    // `count` category keys (const char*) follow.
    void setClickCancelAbleCategories(int count, ...);

    // ---- item states and unlock dialogs
    void setIsRefresh(bool on, float delay);
    void refreshItems(float dt);
    void refreshItem(KivSprite* frame, _eItemState state, std::string value, bool createBadge);
    void refreshWaitGetItems();
    void clickedItem(KivSprite* icon, KivTouchEvent* event);
    // Shows `layout` as a modal dialog on `parent` at z 12000: "cancel" closes,
    // "sure" (when present) calls onSure(key, "YES") and closes. Nothing for a
    // null layout or parent.
    static void showDialog(KivLayerJson* layout, const std::string& key,
                           std::function<void(std::string, std::string)> onSure, engine::Node* parent);
    // Writes `price` into a star dialog's price label; logged when it has none.
    static void showPrice(KivLayerJson* layout, int price);
    // Tells which mini-game gives an item; its "sure" goes to that game
    // (only for a mini-game room, 1 to 12).
    static void showGetFromMinigameDialog(int game, engine::Node* parent);

    // ---- touch and drag-out
    bool itemTouchAble(engine::Node* icon, KivTouchEvent* event);
    bool isItemTouchAble(engine::Node* icon, KivTouchEvent* event);
    bool itemWillMoveTo(engine::Node* icon, KivTouchEvent* event);
    bool doItemWillMoveTo(engine::Node* icon, KivTouchEvent* event);
    void itemTouchEnd(engine::Node* icon, KivTouchEvent* event);
    void doItemTouchEnded(engine::Node* icon, KivTouchEvent* event);
    // Null (and the view scrolls again) when no node could be made.
    engine::Node* createDragoutNodeInTouch(engine::Node* icon, KivTouchEvent* event);
    engine::Node* createDragoutNode(KivSprite* icon);
    // A drag leaves a bar towards the middle: more than 10 points along x, less
    // than 50 up or down, steeper than 20 / 50.
    static constexpr float DRAG_OUT_RATIO_A = 20.0f;
    static constexpr float DRAG_OUT_RATIO_B = 50.0f;
    static constexpr float DRAG_OUT_DISTANCE = 10.0f;
    // Whether the touch has left a bar on `side` towards the middle of the
    // screen: more than `distance` points along x that way, less than `ratioB`
    // up or down so far, and |x| * ratioB above ratioA * |y| (no division, so a
    // purely sideways drag counts). Sides other than left and right never do.
    static bool isDragOutTowardsMiddle(const KivTouchEvent* event, _eDirection side, float ratioA, float ratioB,
                                       float distance);
    // The icon's pending drag-out node (held by this bar); null when none.
    engine::Node* getDragoutNode(engine::Node* icon) const;

    // ---- members (all public: the scenes read and set them)
    KivLayer* uiLayer = nullptr;
    KivSprite* itemsBg = nullptr;
    KivSprite* shrinkTab = nullptr;
    KivScrollLayer* categoryView = nullptr;
    VScrollLayer* itemsView = nullptr;
    ScrollBaseLayerDelegate* delegate = nullptr;
    std::vector<std::string> waitGetItems;
    int barType = 1;
    engine::Vector<KivScrollItem*> items;
    std::string currentCategory;
    KivSprite* lastClickedIcon = nullptr;  // retained
    _eDirection side = DirectionLeft;
    engine::Rect scrollRect;
    std::vector<std::string> removedItems;
    std::vector<std::string> clickCancelAbleCategories;
    std::map<std::string, _eItemState> itemStates;
    TouchTest itemTouchAbleCallback;
    TouchTest itemWillMoveToCallback;
    TouchCallback itemTouchEndedCallback;
    TouchCallback itemClickedCallback;
    TouchCallback itemDragOutCallback;
    TouchCallback dragoutNodeMovedCallback;
    TouchCallback dragoutNodeEndedCallback;
    NodeMaker createDragoutNodeCallback;
    std::map<std::string, std::vector<std::string>> selections;
    bool loading = false;
    bool dragOutAble = false;
    float itemSpace = -1.0f;  // negative stands for 1
    bool autoHideRepeat = false;
    bool autoHideEnabled = false;
    float autoHideDelay = 0.0f;
    std::string dragTipItemName;
    engine::Vec2 dragTipTarget;

protected:
    ScrollBaseLayer() = default;

    // Lets the category column and the items view scroll again.
    void resumeViews();
    // The icon child of an item's frame; null when none.
    static KivSprite* iconOfItem(KivScrollItem* item);
    // The recorded state of a key, entering 0 for a key not yet recorded.
    _eItemState stateOf(const std::string& key);
    // The frame's centre in this bar's space.
    engine::Vec2 centreInBar(engine::Node* node);

    // Every pending drag-out node, held until resumeScroll of its icon (the
    // icon's user data only points at it).
    engine::Vector<engine::Node*> _dragoutNodes;

private:
    // The textures prefetchItemIcons brought in; `_prefetchSerial` tells the current request.
    engine::Vector<engine::Texture2D*> _prefetchedIcons;
    unsigned _prefetchSerial = 0;
    engine::Vector<engine::Texture2D*> _heldPictures;
    // Has the texture cache load the files in the background into _prefetchedIcons (for the
    // current prefetch only) or _heldPictures.
    void loadAndKeep(const std::vector<std::string>& files, bool prefetch);
};
