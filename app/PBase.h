#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "framework/nodes/KivLayer.h"

namespace engine {
class EventListenerCustom;
class LayerColor;
class Node;
class ParticleSystem;
}  // namespace engine
class KivButton;
class KivLayerJson;
class KivSprite;
class KivTouchEvent;
class NpcTalking;
class StarBar;
class StarProgressBar;

// Always false (nothing sets it): hides the award-page button when set.
extern bool g_isSpeAndroid;
class TovModalDialog;
class TovPopupMenu;
class TovSnapshotLayer;

// How showCommonButton brings a button in.
enum _eButtonActionType : int {
    ButtonActionNone = 0,   // at once in its place
    ButtonActionFly = 1,    // from above the window turning from -360 degrees, 0.5 s
    ButtonActionFade = 2,   // fades in at its place, 0.5 s
};

// The base of every scene: lifecycle, the scene layout, the back key and the
// four common buttons (home, back, next, camera). Main thread only.
// Callbacks: one the scene keeps on itself or on a node it owns (its actions, its
// children's touch handlers, its bars' callbacks) captures `this`; one handed to what can
// outlive the scene (the host's answers, the timer, the running scene's fades, the talk's
// end) captures `engine::WeakPtr<Scene> self(this)` and does nothing once `self.get()` is null.
class PBase : public KivLayer {
public:
    static constexpr int BUTTON_ACTION_TAG = 32146;
    static constexpr int BUTTON_LAYER_Z = 1000;
    static constexpr int COMMON_BUTTON_Z = 100;
    static constexpr const char* MARK_HIDE = "btn_hide";
    static constexpr const char* MARK_VISIBLE = "btn_visible";
    static constexpr const char* RATE_CLOSED_EVENT = "tov5StarsRateClosedNotif";
    static constexpr const char* HINT_PARTICLE = "particles/hint.plist";

    // The star game number of the scene that exited last (13 before the first exit).
    static int getLastGame() { return s_lastGame; }
    static int s_lastGame;

    // The music key of a scene number.
    static const char* musicKeyOf(int gameNumber);

    ~PBase() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    virtual int getGameNumber() { return 14; }
    virtual int getStarGameNumber() { return getGameNumber(); }
    virtual std::string getGameName();
    // The layout under "game/json/", stored in sceneJson and added at z 0;
    // a missing layout is logged and leaves sceneJson null.
    virtual void initSceneJson(const char* file);
    // initSceneJson could not read its layout: the scene has nothing to play.
    bool isSceneJsonUnread() const { return sceneJsonUnread; }
    virtual void initPopupMenu();
    virtual void onPopupMenuClick(engine::Node* node, KivTouchEvent* event);
    virtual void nextButtonClicked(engine::Node* node, KivTouchEvent* event);
    virtual void backButtonClicked(engine::Node* node, KivTouchEvent* event);
    virtual void cameraButtonClicked(engine::Node* node, KivTouchEvent* event);
    virtual void onSnapshotBefore();
    virtual void onSnapshotClosed();
    virtual void showSnapshot();
    virtual void onSnapshotClick(engine::Node* node, KivTouchEvent* event);
    virtual void on5StarsRateClosed();
    virtual void messageAlterButtonDone(int tag, const char* answer);
    // ---- star dialog and star-price items ----
    static constexpr const char* STAR_DIALOG_LAYOUT = "game/json/stars.json";
    static constexpr const char* NO_STAR_LAYOUT = "game/json/nostar.json";
    static constexpr const char* USE_STAR_LAYOUT = "game/json/usestar.json";
    static constexpr int STAR_DIALOG_Z = 9011;
    static constexpr const char* UPDATE_ITEMS_KEY = "updateItems";
    static constexpr float UPDATE_ITEMS_INTERVAL = 0.5f;
    // Item states kept in an item's user tag.
    static constexpr int ITEM_STATE_FREE = 0;
    static constexpr int ITEM_STATE_STARS = 3;

    // Ends the mini-game: counts the finish and stores the award (the stars clamped
    // to 1..3, in the store and for the main map's arrival) at once, then after
    // `delay` shows the stars and goes back to the main map. Without the dialog
    // layout the award and the change still happen. A scene asks once: a second
    // call is logged and ignored.
    void showStarDialog(int stars, float delay);
    bool starDialogAsked() const { return starDialogWasAsked; }
    // Registers an item and its price badge (whose first Label child shows the price).
    void refreshItemState(KivBase* item, KivSprite* badge, bool takeClick);
    // Frees the registered items found owned; dt > -0.1 plays the unlock effect.
    void updateItems(float dt);
    // "p%03i_<node name>": the key under which the item is recorded as owned.
    std::string itemKeyOf(engine::Node* item);
    // The badge's price; a badge without a price label gives the catalogue's
    // price of the item key, and 0 when there is none.
    int itemPriceOf(engine::Node* item, KivSprite* badge);
    virtual void enableItemClicked(engine::Node* node, KivTouchEvent* event);
    virtual void itemUnlocked(engine::Node* node);
    virtual void itemClicked(engine::Node* node, KivTouchEvent* event);
    // The game's dialogue, then `done` (not run once the scene is gone).
    void showNpcTalking(std::function<void()> done);
    static void preloadNPCTalkingSkeletonResource(int game);
    // The preloaded dialogue being built while the scene fades in; null once shown or dropped.
    NpcTalking* getPreparedNpcTalking() const { return preparedTalk; }

    // The same creation as initSceneJson, neither stored nor added; null when missing.
    KivLayerJson* initJson(const char* file);

    void initCommonButtons();
    KivButton* createButton(const char* file, bool left, int index);
    engine::Vec2 getButtonPosition(bool left, int index);
    void showCommonButton(KivButton* button, float delay, _eButtonActionType type);
    // A room's opening: the home and camera buttons fly in (0.5 s), the star counter
    // shows, and the room's star progress bar (may be null) slides in.
    void showPlayInterface(StarProgressBar* progress);
    void hideCommonButton(KivButton* button, float delay, bool fade);
    void horizontalMoveCameraButton(bool secondSlot, bool animate, float delay);
    void homeButtonClicked(engine::Node* node, KivTouchEvent* event);

    // ---- photo, sharing and dialogs ----
    static constexpr int SNAPSHOT_Z = 9000;
    static constexpr int CONTEST_TIP_Z = 9010;
    static constexpr int CROWD_DIALOG_Z = 1001;
    // Tags of the photo overlay's buttons.
    static constexpr int SNAPSHOT_CLOSE_TAG = 3104;
    static constexpr int SNAPSHOT_CONTEST_TAG = 115;
    static constexpr int SNAPSHOT_SHARE_TAG = 104;
    static constexpr int SNAPSHOT_EMAIL_TAG = 102;
    static constexpr int SNAPSHOT_ALBUM_TAG = 110;
    // The tag of the contest's yes/no message box.
    static constexpr int CONTEST_ALTER_TAG = 115;
    static constexpr const char* APP_ICON_FILE = "appIcon.png";
    static constexpr const char* CONTEST_TIP_LAYOUT = "game/json/showtips.json";
    static constexpr const char* INFO_DIALOG_LAYOUT = "infoDialog/infoDialog.json";
    static constexpr const char* CROWD_DIALOG_LAYOUT = "game/json/crowd.json";
    static constexpr const char* FOR_PARENTS_FILE = "button/forParents.png";
    // Format of the settings key: the contest tip of a scene number was shown.
    static constexpr const char* CONTEST_TIP_KEY = "game%03i_contest_tip";

    // Makes the photo overlay (once) with its buttons, hidden, at z 9000.
    void initSnapshot();
    // Hides (false) or restores (true) the common interface around a photo;
    // the for-parents button is left as it is.
    void refreshSnapshotUI(bool show);
    // Hides or restores the finger and arrow hints under `node`.
    void refreshTipUI(engine::Node* node, bool show);
    // The contest tip once per scene number, then the contest e-mail.
    void showContestDialog();
    void showContest();
    void showInfoDialog();
    // Ignores a second request within 1000 ms.
    void showCrowdDialog();
    void showForParents();
    void showMinigameMoregame();
    void showMainSceneMoregame();
    // The settings key of the contest tip of `gameNumber`.
    static std::string contestTipKey(int gameNumber);
    // The e-mail request text that shares a photo: the share template with the
    // store link filled in, then the photo's path.
    static std::string photoMailText(const std::string& path);

    // ---- banner placeholder ----
    static constexpr int BANNER_REFRESH_TAG = 2547;
    static constexpr int BANNER_SLIDE_TAG = 2548;
    static constexpr int BANNER_Z = 8000;
    void initAdsBanner();
    void refreshAdBanner(float duration);
    void showGameAds();

    // ---- idle timer ----
    static constexpr const char* IDLE_TICK_KEY = "dealNoOperationCallback";
    static constexpr const char* TOUCH_CHECK_KEY = "checkIsValidTouch";
    // Starts, restarts or (with an empty callback) stops the idle timer.
    void setNoOperationCallback(float seconds, std::function<void()> callback);
    void dealNoOperationCallback(float dt);
    void checkIsValidTouch(float dt);

    // ---- popup menu and voice hint ----
    static constexpr int MENU_MAIN_TAG = 3101;
    static constexpr int MENU_MUSIC_TAG = 3102;
    static constexpr int MENU_MAP_TAG = 3103;
    static constexpr int MENU_HOME_TAG = 3105;
    static constexpr int MENU_CAMERA_TAG = 109;
    static constexpr int MENU_RATE_TAG = 111;
    static constexpr int MENU_AWARD_TAG = 114;
    static constexpr int MENU_CONTEST_TAG = 115;
    static constexpr int MENU_MORE_TAG = 125;
    // Settings of the build.
    static constexpr const char* AWARD_PAGE_LINK = "https://www.pemberlo.com/awards";
    static constexpr const char* STORE_SEARCH_LINK = "https://www.pemberlo.com/apps";
    // The sharing service's account id, the photo-album folder and the maker's pages.
    static constexpr const char* SHARE_ACCOUNT_ID = "100000000000001";
    static constexpr const char* ALBUM_FOLDER_NAME = "PrincessQuenna";
    static constexpr const char* MICROBLOG_PAGE_LINK = "https://www.pemberlo.com/microblog";
    static constexpr const char* SOCIAL_PAGE_LINK = "https://www.pemberlo.com/social";
    static constexpr const char* FOR_PARENTS_PAGE_LINK = "https://www.pemberlo.com/parents";
    static constexpr const char* APP_ID_KEY = "Google:THIS_APP_ID";
    static constexpr int REPEAT_VOICE_TAG = 3332;
    // ---- drag helpers ----
    // Lifts a copy of `item` (kept in the item's user data, retained while
    // there); null when the item already has one.
    engine::Node* touchAbleWithDragItem(KivBase* item, KivTouchEvent* event, float scale, engine::Vec2 offset,
                                        const char* soundKey);
    // Moves the copy by the touch's step; null when there is none.
    engine::Node* touchMoveWithDragItem(KivBase* item, KivTouchEvent* event);
    // Flies the copy back and restores the item; null when there is none.
    engine::Node* touchEndedWithDragItem(KivBase* item, float unused, std::function<void()> done);
    void setSceneJsonNodeShadowIsVisible(engine::Node* node, bool visible);
    void setIsRepeatTipVoice(const std::string& soundKey, bool on, float firstDelay, float interval);

    // The back-key node (a button-less toolbar), null when none was made.
    engine::Node* getBackKey() const { return backKey; }

    void* userData = nullptr;
    engine::Size winSize;
    engine::Size visibleSize;
    engine::Rect visibleRect;
    engine::Vec2 visibleOrigin;
    StarBar* starBar = nullptr;
    StarProgressBar* starProgressBar = nullptr;
    KivLayer* topButtonLayer = nullptr;
    KivLayer* bottomButtonLayer = nullptr;
    float idleSeconds = 0;
    std::function<void()> idleCallback;
    KivLayer* idleFallbackLayer = nullptr;
    KivLayer* idleWatchLayer = nullptr;
    bool touchTaken = false;
    KivLayerJson* sceneJson = nullptr;
    TovPopupMenu* popupMenu = nullptr;
    TovSnapshotLayer* snapshotLayer = nullptr;
    engine::LayerColor* adsBanner = nullptr;
    bool adsBannerShown = false;
    KivButton* homeButton = nullptr;
    KivButton* cameraButton = nullptr;
    KivButton* forParentsButton = nullptr;
    KivButton* nextButton = nullptr;
    KivButton* backButton = nullptr;
    // The home, camera, next and back buttons' show marks when the interface was
    // hidden around a photo ("" while it is not hidden).
    std::string snapshotButtonMarks[4];
    // Registered items and their badges, first badge kept; an entry whose item or
    // badge is gone is dropped at the next look.
    std::map<engine::Node*, KivSprite*> itemBadges;
    engine::Node* lastClickedItem = nullptr;
    engine::EventListenerCustom* rateListener = nullptr;

protected:
    PBase() = default;

    // The button's hint particle while it is still the button's child; a
    // particle taken out of the button is dropped.
    engine::ParticleSystem* buttonParticle(KivButton* button);

private:
    KivLayer* newButtonLayer();

    void scheduleIdleTick();
    void enableShownButton(KivButton* button);
    // The item's drag copy while it is still in the tree; a copy taken out of
    // the tree is dropped (the item shown again at its saved place).
    engine::Node* dragCopyOf(engine::Node* itemNode);
    void restoreDragItem(engine::Node* itemNode, engine::Node* copy);

    engine::Node* backKey = nullptr;
    bool starDialogWasAsked = false;
    bool sceneJsonUnread = false;

    // Weak handles of the registered items and badges, by item node.
    struct ItemHandles {
        engine::WeakPtr<engine::Node> item;
        engine::WeakPtr<KivSprite> badge;
    };
    std::map<engine::Node*, ItemHandles> itemHandles;
    // The registered badge of a live item (null when not registered or gone);
    // entries of items or badges that are gone are dropped.
    KivSprite* liveBadgeOf(engine::Node* item);
    void dropItem(engine::Node* item);
    // The star sequence after the dialog's delay; `dialog` may be null.
    void runStarSequence(int stars, TovModalDialog* dialog, KivLayerJson* layout);
    // The dialogue preloaded for this scene, built during the fade into it, until it shows.
    void prepareNpcTalking();
    void dropPreparedNpcTalking();
    NpcTalking* preparedTalk = nullptr;
};
