/*
 * Carries a scene from set-up to exit and drives the interface that scenes share: music, back key,
 * popup menu, banner, idle timer, dragged items and common buttons. init() measures the window and
 * builds the nodes, onEnter() and onEnterTransitionDidFinish() prepare the dialogue, listener and
 * music, and onExit() takes the listener and dialogue down. Animations run as tagged actions, so a
 * new one can stop the one it replaces. A button's user string records whether it should be shown
 * and its saved properties record where, while user data holds a retained node: the next button's
 * particle or an item's drag copy.
 */
#include "app/PBase.h"

#include <utility>
#include <vector>

#include "app/Common.h"
#include "app/DataManager.h"
#include "app/Loading.h"
#include "config/CommonTemplate.h"
#include "config/ConfigDataTemplate.h"
#include "config/tables/SoundTemplate.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovAudioControllerT.h"
#include "framework/bridge/TovPopupMenu.h"
#include "framework/bridge/TovToolbar.h"
#include "framework/graphics/KivSkeletonDataCache.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxTipHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/StarBar.h"
#include "toolkit/StarProgressBar.h"

using namespace engine;

namespace {
// Errors logged here carry this tag rather than the class name, so filter the log by it.
const char* const kTag = "KivUtils";
// The idle watch sees every touch first (and lets it through); the fallback takes what no other node took.
constexpr int kIdleWatchTouchPriority = -9000;
constexpr int kIdleFallbackTouchPriority = 9000;
}  // namespace

int PBase::s_lastGame = 13;

// Numbers without a case, such as 3, 11 or 12, fall to "BGM:003", so the result is never null.
const char* PBase::musicKeyOf(int gameNumber) {
    switch (gameNumber) {
        case 1: case 4: case 8: case 16: case 17: return "BGM:001";
        case 2: case 5: case 10: case 15: return "BGM:002";
        case 6: case 7: case 9: return "BGM:004";
        case 13: case 14: return "BGM:005";
        default: return "BGM:003";
    }
}

PBase::~PBase() {
    dropPreparedNpcTalking();
    // The next button's hint particle is retained while it sits in the button's user data.
    if (nextButton != nullptr) {
        // This body runs before the base class destructor, while the button can still be reached.
        // The pointer is cleared before the release so that the user data never refers to a freed
        // particle; the release balances the retain in initCommonButtons().
        auto* particle = static_cast<ParticleSystem*>(nextButton->getUserData());
        nextButton->setUserData(nullptr);
        if (particle != nullptr) particle->release();
    }
    itemBadges.clear();
    idleCallback = nullptr;
}

// Null when the layer cannot be made (KivLayer::create destroys a layer whose init fails).
KivLayer* PBase::newButtonLayer() { return KivLayer::create(); }

// Order matters here: the window sizes come first because the button and layout positions are
// computed from them, and the button layers come before the menu and buttons that are added to
// them. getGameNumber() is virtual, so the subclass's number decides which interface is built.
bool PBase::init() {
    if (!KivLayer::init()) return false;
    KivUtils::randomize();
    auto* director = Director::getInstance();
    winSize = director->getWinSize();
    visibleSize = director->getVisibleSize();
    visibleOrigin = director->getVisibleOrigin();
    visibleRect = Rect(visibleOrigin.x, visibleOrigin.y, visibleSize.width, visibleSize.height);

    topButtonLayer = newButtonLayer();
    if (topButtonLayer != nullptr) {
        // The saved position is the layer's resting place. refreshAdBanner() measures its shift
        // from it, so repeated shows and hides of the banner do not add up.
        topButtonLayer->saveCurrentPosition();
        addChild(topButtonLayer, BUTTON_LAYER_Z);
    }
    bottomButtonLayer = newButtonLayer();
    if (bottomButtonLayer != nullptr) {
        bottomButtonLayer->saveCurrentPosition();
        addChild(bottomButtonLayer, BUTTON_LAYER_Z);
    }

    initSnapshot();

    TovToolbar* key = nullptr;
    // Scene 14 gets the popup menu and goes back to GAME_P013; scene 13 passes the back key to the
    // host. Other numbers get the banner and the star progress bar and go back to GAME_P014, so
    // adsBanner and starProgressBar stay null in 13 and 14.
    const int number = getGameNumber();
    if (number == 14) {
        initPopupMenu();
        key = TovToolbar::createBackKey([this]() {
            // The scene is locked before the change starts. enableShownButton() checks this lock,
            // so a button animation that ends during the change does not switch its button on
            // again.
            setEnabled(false, true);
            Loading::gotoScene(GAME_P013, nullptr);
        });
    } else if (number == 13) {
        key = TovToolbar::createBackKey([]() { KivUtils::callaction_void(16, ""); });
    } else {
        initAdsBanner();
        starProgressBar = StarProgressBar::create(this, DirectionLeft);
        key = TovToolbar::createBackKey([this]() {
            setEnabled(false, true);
            Loading::gotoScene(GAME_P014, nullptr);
        });
    }
    if (key != nullptr) {
        addChild(key);
        backKey = key;
    }

    initCommonButtons();
    return true;
}

void PBase::onEnter() {
    KivLayer::onEnter();
    prepareNpcTalking();
    // A scene can be entered more than once. The null check keeps one listener registered at a
    // time, and onExit() sets the pointer back to null so that the next entry registers anew.
    if (rateListener == nullptr) {
        rateListener = getEventDispatcher()->addCustomEventListener(
            RATE_CLOSED_EVENT, [this](EventCustom*) { on5StarsRateClosed(); });
    }
}

void PBase::onEnterTransitionDidFinish() {
    KivLayer::onEnterTransitionDidFinish();
    const int number = getGameNumber();
    if (number <= 12) KivUtils::umengEvent1("gameIn_free", getGameName().c_str());

    const char* key = musicKeyOf(number);
    // Music changes when the key is defined, its row exists and the path is not empty. If one of
    // these fails, this method leaves the current music as it is.
    if (isSoundKeyDefined(key)) {
        const SoundTemplate* row = ConfigDataTemplate<SoundTemplate>::find(key);
        const std::string path = Common::sound.getSoundFilePath(key, nullptr);
        if (row != nullptr && !path.empty()) KivUtils::playBackgroundMusic(path.c_str(), row->volume);
    }

    if (number > 15) showGameAds();

    // Cached data is dropped 0.1 s after the transition has finished, not during it. The callback
    // captures nothing, so it does not depend on the scene's state.
    runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([]() {
        KivSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
        Director::getInstance()->purgeCachedData();
    })));
}

void PBase::onExit() {
    // Records the star number, which a subclass may make different from getGameNumber(). The next
    // scene reads it through getLastGame().
    s_lastGame = getStarGameNumber();
    if (rateListener != nullptr) {
        getEventDispatcher()->removeEventListener(rateListener);
        rateListener = nullptr;
    }
    // A dialogue that was prepared but not shown ends with the visit. The destructor makes the
    // same call for a scene destroyed without passing through here.
    dropPreparedNpcTalking();
    KivLayer::onExit();
    KivUtils::hideAds();
    HuxTipHelper::clearFingerPinchTipsState();
}

std::string PBase::getGameName() { return DataManager::getGameName(getStarGameNumber()); }

// Needs winSize, so init() must have run. With the anchor in force at its middle, the layout is
// centred on the window: 1024 x 768 puts it at (512, 384).
KivLayerJson* PBase::initJson(const char* file) {
    KivLayerJson* layout = KivLayerJson::create(file);
    if (layout == nullptr) {
        // A null file name is replaced by text because printing a null pointer with %s is
        // undefined.
        Log::print(LOG_ERROR, kTag, "%s: %s", "no scene layout", file != nullptr ? file : "(null)");
        return nullptr;
    }
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint(Vec2(0.5f, 0.5f));
    layout->setPosition(Vec2(winSize.width / 2, winSize.height / 2));
    return layout;
}

void PBase::initSceneJson(const char* file) {
    sceneJson = initJson(file);
    // Kept as a separate flag so that a failed read can be told from a scene that has not asked
    // for a layout; both have a null sceneJson.
    sceneJsonUnread = sceneJson == nullptr;
    if (sceneJson != nullptr) addChild(sceneJson, 0);
}

// Set by no code; kept for the special store build.
bool g_isSpeAndroid = false;

namespace {
// Returns a string by value. Callers may pass its c_str() straight into a call, because the
// temporary lives until that call returns, but must not keep the pointer.
std::string appId() { return CommonTemplate::valueOf(PBase::APP_ID_KEY); }
}  // namespace

void PBase::initPopupMenu() {
    popupMenu = TovPopupMenu::create([this](Node* n, KivTouchEvent* e) { onPopupMenuClick(n, e); });
    if (popupMenu == nullptr) return;
    popupMenu->setAutoCloseMenu(true);
    std::vector<KivButton*> buttons;
    buttons.push_back(popupMenu->setMainButton("button/menu.png", winSize.width - 65, visibleRect.getMaxY() - 65,
                                               MENU_MAIN_TAG, 1, nullptr, nullptr, 100, 0));
    buttons.push_back(popupMenu->addHorizontalButton("button/home.png", MENU_HOME_TAG, 1, nullptr, nullptr, 0));
    buttons.push_back(popupMenu->addVerticalButton("button/music_on.png", MENU_MUSIC_TAG, 1, nullptr, nullptr, 0));
    buttons.push_back(popupMenu->addVerticalButton("button/camera.png", MENU_CAMERA_TAG, 1, nullptr, nullptr, 0));
    // On these three stores the rate button is left out of the menu; the other buttons do not
    // depend on the store.
    const std::string store = KivUtils::getPlatformStoreName();
    if (store != "Huawei_InTouch" && store != "China_Telecom" && store != "XIAOMI")
        buttons.push_back(popupMenu->addVerticalButton("button/rate.png", MENU_RATE_TAG, 1, nullptr, nullptr, 0));
    if (!g_isSpeAndroid)
        buttons.push_back(
            popupMenu->addFixedHorizontalButton("button/crown.png", MENU_AWARD_TAG, 1, nullptr, nullptr, 0));
    for (KivButton* button : buttons) {
        // The pushes above do not check what the menu returned, so an entry that could not be made
        // is skipped here.
        if (button == nullptr) continue;
        button->setClickAniType(KivButton::CLICK_ANI_SQUEEZE);
        button->noClickMoveEffect();
    }
    popupMenu->setMusicButtonFile("button/music_on.png", "button/music_off.png");
    // The resting place is saved first and the menu is then moved 300 units to its right, so the
    // saved position still tells where it belongs.
    popupMenu->saveCurrentPosition();
    if (topButtonLayer != nullptr) topButtonLayer->addChild(popupMenu, 1000);
    else addChild(popupMenu, 1000);
    popupMenu->setPosition(popupMenu->getSavedPosition() + Vec2(300, 0));
}

// Clicks are told apart by the node's tag. The music button's tag has no case here and falls to
// the default.
void PBase::onPopupMenuClick(Node* node, KivTouchEvent*) {
    if (node == nullptr) return;
    switch (node->getTag()) {
        case MENU_MAIN_TAG:
            Common::sound.play("Common:button");
            break;
        case MENU_HOME_TAG:
            Common::sound.play("Common:button");
            // The scene is locked at once, while the change itself waits 0.2 s in an action on
            // this scene.
            setEnabled(false, true);
            HuxUtils::delayExecuteWithNode(this, 0.2f,
                                           CallFunc::create([]() { Loading::gotoScene(GAME_P013, nullptr); }));
            break;
        case MENU_CAMERA_TAG:
            if (KivUtils::canClick("click_camera", 1000)) showSnapshot();
            break;
        case MENU_RATE_TAG:
            showInfoDialog();
            break;
        case MENU_AWARD_TAG:
            KivUtils::showAwardDialog(appId().c_str(), AWARD_PAGE_LINK);
            break;
        case MENU_CONTEST_TAG:
            showContestDialog();
            break;
        case MENU_MAP_TAG:
            Common::sound.play("Common:button");
            Loading::gotoScene(GAME_P014, nullptr);
            break;
        case MENU_MORE_TAG:
            Common::sound.play("Common:button");
            // DEBUG_APP is off in this build: no developer menu.
            KivUtils::showMoreGameDialog(appId().c_str(), STORE_SEARCH_LINK);
            break;
        default:
            break;
    }
}

void PBase::initAdsBanner() {
    if (adsBanner != nullptr) return;
    const Size banner = Common::getAdsSize();
    adsBanner = LayerColor::create(Color4B(110, 110, 110, 0), winSize.width, banner.height);
    if (adsBanner == nullptr) return;
    adsBanner->setIgnoreAnchorPointForPosition(false);
    adsBanner->setAnchorPoint(Vec2(0, 1));
    // The anchor is the top left corner, so y is the banner's top edge. With a visible top of 768
    // and a height of 90, y is 863 and the banner covers 773 to 863, 5 units above the window.
    adsBanner->setPosition(Vec2(0, visibleRect.getMaxY() + banner.height + 5));
    adsBannerShown = false;
    adsBanner->setGlobalZOrder(500);
    addChild(adsBanner, BANNER_Z);
    // The first refresh has no duration, so a banner already visible takes its place at once.
    // After that the state is polled every 0.2 s and changes slide for 0.2 s.
    refreshAdBanner(0);
    auto* refresh = RepeatForever::create(
        Sequence::create(DelayTime::create(0.2f), CallFunc::create([this]() { refreshAdBanner(0.2f); })));
    refresh->setTag(BANNER_REFRESH_TAG);
    adsBanner->runAction(refresh);
}

// Acts on changes alone: adsBannerShown holds the state last applied, and a poll that finds the
// same state moves nothing. Otherwise the slides would restart at every poll.
void PBase::refreshAdBanner(float duration) {
    if (adsBanner == nullptr) return;
    const float h = adsBanner->getContentSize().height;
    const float top = visibleRect.getMaxY();
    const float bottom = visibleRect.getMinY();
    const bool atTop = KivUtils::getAdsLastPosY() == -1;
    const auto slide = [duration](Node* node, const Vec2& to) {
        if (node == nullptr) return;
        // Stops a slide still under way, so that two moves do not pull the same node to different
        // places.
        node->stopActionByTag(BANNER_SLIDE_TAG);
        Action* move = MoveTo::create(duration, to);
        move->setTag(BANNER_SLIDE_TAG);
        node->runAction(move);
    };
    const bool visible = KivUtils::isAdsReallyVisible();
    if (visible && !adsBannerShown) {
        adsBannerShown = true;
        if (atTop) {
            adsBanner->setPosition(Vec2(0, top + h + 5));
            slide(adsBanner, Vec2(0, top));
            if (topButtonLayer != nullptr)
                slide(topButtonLayer, topButtonLayer->getSavedPosition() - Vec2(0, h + 10));
        } else {
            adsBanner->setPosition(Vec2(0, bottom - 5));
            // The anchor is at the top edge, so the banner rests with its top at bottom + h and
            // its lower edge on the window's bottom. The bottom buttons rise by h + 10: a height
            // of 90 lifts them 100 units from their saved place.
            slide(adsBanner, Vec2(0, bottom + h));
            if (bottomButtonLayer != nullptr)
                slide(bottomButtonLayer, bottomButtonLayer->getSavedPosition() + Vec2(0, h + 10));
        }
    } else if (!visible && adsBannerShown) {
        adsBannerShown = false;
        if (atTop) {
            slide(adsBanner, Vec2(0, top + h + 5));
            if (topButtonLayer != nullptr) slide(topButtonLayer, topButtonLayer->getSavedPosition());
        } else {
            slide(adsBanner, Vec2(0, bottom - 5));
            if (bottomButtonLayer != nullptr) slide(bottomButtonLayer, bottomButtonLayer->getSavedPosition());
        }
    }
}

void PBase::showGameAds() {
    // Scenes without a banner placeholder ask for no ads. Game 7 alone passes true.
    if (adsBanner != nullptr) Common::showAds(getGameNumber() == 7);
}

void PBase::scheduleIdleTick() {
    // Removing the old timer first makes the wait start from zero, and with an empty callback it
    // leaves the timer stopped. Delay and interval are equal, so 8 s gives calls at 8, 16, 24 s
    // until a touch intervenes.
    unschedule(IDLE_TICK_KEY);
    if (!idleCallback) return;
    schedule([this](float dt) { dealNoOperationCallback(dt); }, idleSeconds, Scheduler::REPEAT_FOREVER, idleSeconds,
             IDLE_TICK_KEY);
}

// Two layers sort the touches. The watch marks a touch as taken, and the fallback clears the mark
// if the touch gets down to it, so a tap on empty space does not count as activity. With 8 s of
// idle time, an item tapped at 3 s and released at 3.5 s moves the call to 11.5 s, while an empty
// tap leaves it at 8 s.
void PBase::setNoOperationCallback(float seconds, std::function<void()> callback) {
    idleSeconds = seconds;
    idleCallback = std::move(callback);
    // The layers are made once and kept; later calls change the time and the callback and restart
    // the timer.
    if (idleFallbackLayer == nullptr) {
        idleFallbackLayer = KivLayer::create();
        if (idleFallbackLayer != nullptr) {
            idleFallbackLayer->setTouchPriority(kIdleFallbackTouchPriority);
            idleFallbackLayer->setOnWillMoveTo([](Node*, KivTouchEvent*) { return true; });
            idleFallbackLayer->noClickMoveEffect();
            idleFallbackLayer->setOnTouchAble([this](Node*, KivTouchEvent*) {
                touchTaken = false;
                // Clearing the mark is this layer's whole task, so it refuses the touch.
                return false;
            });
            addChild(idleFallbackLayer, -1);
        }
    }
    if (idleWatchLayer == nullptr) {
        idleWatchLayer = KivLayer::create();
        if (idleWatchLayer != nullptr) {
            idleWatchLayer->setTouchPriority(kIdleWatchTouchPriority);
            idleWatchLayer->setTouchSwallowsTouches(false);
            idleWatchLayer->noClickMoveEffect();
            idleWatchLayer->setOnTouchAble([this](Node*, KivTouchEvent*) {
                touchTaken = true;
                // The 0.1 s delay gives the fallback time to clear the mark before it is read. The
                // second run lies 90000 s away, and the end of the touch removes it long before.
                schedule([this](float dt) { checkIsValidTouch(dt); }, 90000.0f, 1, 0.1f, TOUCH_CHECK_KEY);
                return true;
            });
            idleWatchLayer->setOnWillMoveTo([](Node*, KivTouchEvent*) { return false; });
            idleWatchLayer->setOnTouchEnded([this](Node*, KivTouchEvent*) {
                // A tap shorter than 0.1 s ends before the check has run. The check is cancelled,
                // and the timer is restarted here if the touch was taken.
                unschedule(TOUCH_CHECK_KEY);
                if (touchTaken) scheduleIdleTick();
            });
            addChild(idleWatchLayer, 11000);
        }
    }
    scheduleIdleTick();
}

void PBase::dealNoOperationCallback(float) {
    // Calling an empty std::function throws, hence the test.
    if (idleCallback) idleCallback();
}

void PBase::checkIsValidTouch(float) {
    // A taken touch that is still held stops the idle timer, so a long drag does not count as
    // idleness. The end of the touch starts it again.
    if (touchTaken) unschedule(IDLE_TICK_KEY);
}

Node* PBase::touchAbleWithDragItem(KivBase* item, KivTouchEvent* event, float scale, Vec2 offset,
                                   const char* soundKey) {
    Node* node = item != nullptr ? item->nodeInstance() : nullptr;
    // User data doubles as the mark that the item is being dragged. An item whose user data is
    // used for something else can therefore not be lifted.
    if (node == nullptr || node->getUserData() != nullptr) return nullptr;
    KivBase* copyBase = item->cloneToNode(this, 10, false, true);
    Node* copy = copyBase != nullptr ? copyBase->nodeInstance() : nullptr;
    if (copy == nullptr) return nullptr;
    // Must come before the lift animation: these saved properties are the place and scale that
    // touchEndedWithDragItem() flies the copy back to.
    copyBase->saveCurrentProperties();
    node->setVisible(false);
    copy->retain();  // released when the copy is put back
    node->setUserData(copy);
    // The copy goes to the finger if there is a touch, in its parent's coordinates; otherwise it
    // starts from where it is. The offset is added in both cases.
    Vec2 p = copy->getPosition();
    if (event != nullptr && event->touch != nullptr && copy->getParent() != nullptr)
        p = copy->getParent()->convertTouchToNodeSpace(event->touch);
    copy->runAction(Spawn::create(MoveTo::create(0.15f, p + offset), ScaleTo::create(0.15f, scale),
                                  CallFunc::create([soundKey]() {
                                      // The lambda holds the pointer and not the text, so the
                                      // string must outlive the action's start; a literal does.
                                      if (soundKey != nullptr) Common::sound.play(soundKey);
                                  })));
    setSceneJsonNodeShadowIsVisible(node, false);
    return copy;
}

Node* PBase::dragCopyOf(Node* itemNode) {
    auto* copy = itemNode != nullptr ? static_cast<Node*>(itemNode->getUserData()) : nullptr;
    if (copy == nullptr) return nullptr;
    // The copy can be asked for its parent even after it was removed from the tree, because the
    // drag still holds a reference to it.
    if (copy->getParent() == nullptr) {
        restoreDragItem(itemNode, copy);
        return nullptr;
    }
    return copy;
}

void PBase::restoreDragItem(Node* itemNode, Node* copy) {
    if (KivBase* base = KivBase::convertToKivBase(itemNode)) {
        base->restoreSavedPosition(0);
        base->restoreSavedScale(0);
    }
    // The item forgets the copy before the copy is released, so nothing can reach it through the
    // item afterwards. The drag's own reference keeps it alive through removeFromParent().
    itemNode->setUserData(nullptr);
    itemNode->setVisible(true);
    copy->removeFromParent();
    copy->release();
    setSceneJsonNodeShadowIsVisible(itemNode, true);
}

Node* PBase::touchMoveWithDragItem(KivBase* item, KivTouchEvent* event) {
    Node* copy = dragCopyOf(item != nullptr ? item->nodeInstance() : nullptr);
    // Adds the step since the last event, so the copy keeps its offset from the finger. Without an
    // event the copy is returned unmoved.
    if (copy != nullptr && event != nullptr) copy->setPosition(copy->getPosition() + event->worldStep);
    return copy;
}

// Without a copy this returns null and `done` is not run, so a caller that waits for `done` must
// look at the result.
Node* PBase::touchEndedWithDragItem(KivBase* item, float, std::function<void()> done) {
    Node* node = item != nullptr ? item->nodeInstance() : nullptr;
    Node* copy = dragCopyOf(node);
    if (copy == nullptr) return nullptr;
    node->retain();  // kept until the copy is back
    HuxActionHelper::restoreNodeToSavedProperty(copy, 0.5f, [this, node, copy, done]() {
        // During the 0.5 s flight, dragCopyOf() may already have put the item back and released
        // the copy. The comparison prevents a second release; `done` runs in either case.
        if (node->getUserData() == copy) restoreDragItem(node, copy);
        node->release();
        if (done) done();
    });
    return copy;
}

void PBase::setSceneJsonNodeShadowIsVisible(Node* node, bool visible) {
    if (sceneJson == nullptr || node == nullptr) return;
    const char* key = sceneJson->getSubKeyByNode(node);
    if (key == nullptr || *key == 0) return;
    // The shadow is found by name: an item with the key "cup" has the shadow "cup_shadow". An item
    // without one is left as it is.
    const std::string name = std::string(key) + "_shadow";
    if (Node* shadow = sceneJson->getSubSprite(name.c_str())) shadow->setVisible(visible);
}

void PBase::setIsRepeatTipVoice(const std::string& soundKey, bool on, float firstDelay, float interval) {
    // Stopping the old loop first means that a repeated call replaces the hint and does not add a
    // second voice.
    stopActionByTag(REPEAT_VOICE_TAG);
    if (!on) return;
    HuxUtils::playVoice(soundKey, firstDelay, 0);
    // The loop counts from this call, not from the first voice: a first delay of 2 s and an
    // interval of 10 s give voices at 2, 10, 20 s. The key is captured by value, so the caller's
    // string may go.
    auto* repeat = RepeatForever::create(Sequence::create(
        DelayTime::create(interval), CallFunc::create([soundKey]() { HuxUtils::playVoice(soundKey, 0, 0); })));
    repeat->setTag(REPEAT_VOICE_TAG);
    runAction(repeat);
}

// Empty by default: the common buttons are wired to these virtual methods, and a scene overrides
// those it uses.
void PBase::nextButtonClicked(Node*, KivTouchEvent*) {}
void PBase::backButtonClicked(Node*, KivTouchEvent*) {}
void PBase::cameraButtonClicked(Node*, KivTouchEvent*) {
    if (HuxUtils::canClick("click_camera", 1000)) showSnapshot();
}

// The index counts slots of 130 units from the right edge and is ignored on the left. For a
// visible width of 1024 from x = 0, slot 1 is at x = 959 and slot 2 at 829.
Vec2 PBase::getButtonPosition(bool left, int index) {
    const float y = visibleOrigin.y + visibleSize.height - 65;
    if (left) return Vec2(visibleOrigin.x + 65, y);
    return Vec2(visibleOrigin.x + visibleSize.width - (130.0f * index - 65), y);
}

KivButton* PBase::createButton(const char* file, bool left, int index) {
    KivButton* button = KivButton::create(file);
    if (button == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "no button", file);
        return nullptr;
    }
    button->setClickAniType(KivButton::CLICK_ANI_BOUNCE);
    if (topButtonLayer != nullptr) topButtonLayer->addChild(button, COMMON_BUTTON_Z);
    else addChild(button, COMMON_BUTTON_Z);
    button->setNormalAniType(KivButton::NORMAL_ANI_WOBBLE);
    button->setPosition(getButtonPosition(left, index));
    // The slot is saved before the button is moved above the window, so showCommonButton() knows
    // where to bring it. Saving after the move would make the button fly to a place out of sight.
    button->saveCurrentProperties();
    HuxUtils::setNodeOutScreen(button, DirectionTop);
    button->setUserString(MARK_HIDE);
    return button;
}

// Home and back share the left slot, so showing both would lay one over the other. Next and camera
// both start in the first right slot, and the camera gives way when next is shown.
void PBase::initCommonButtons() {
    homeButton = createButton("button/home.png", true, 1);
    if (homeButton != nullptr)
        homeButton->setOnClick([this](Node* n, KivTouchEvent* e) { homeButtonClicked(n, e); });
    backButton = createButton("button/back.png", true, 1);
    if (backButton != nullptr)
        backButton->setOnClick([this](Node* n, KivTouchEvent* e) { backButtonClicked(n, e); });
    nextButton = createButton("button/next.png", false, 1);
    if (nextButton != nullptr) {
        ParticleSystem* particle = HuxUtils::playParticle(HINT_PARTICLE, nextButton, HuxUtils::ORDER_PARTICLE_Z);
        if (particle != nullptr) {
            // The particle has to stay attached after it finishes, because each showing of the
            // button restarts it with resetSystem().
            particle->setAutoRemoveOnFinish(false);
            particle->retain();  // released by the destructor
            nextButton->setUserData(particle);
        }
        nextButton->setOnClick([this](Node* n, KivTouchEvent* e) { nextButtonClicked(n, e); });
        nextButton->setVisible(false);
    }
    cameraButton = createButton("button/camera.png", false, 1);
    if (cameraButton != nullptr)
        cameraButton->setOnClick([this](Node* n, KivTouchEvent* e) { cameraButtonClicked(n, e); });
}

ParticleSystem* PBase::buttonParticle(KivButton* button) {
    if (button == nullptr || button->getChildrenCount() == 0) return nullptr;
    auto* particle = static_cast<ParticleSystem*>(button->getUserData());
    // The reference held since initCommonButtons() makes it valid to ask a removed particle for
    // its parent.
    if (particle == nullptr || particle->getParent() != button) return nullptr;
    return particle;
}

void PBase::showCommonButton(KivButton* button, float delay, _eButtonActionType type) {
    if (button == nullptr) return;
    button->setVisible(true);
    if (button->getUserString() == MARK_VISIBLE) return;
    // The mark is set at the start, not when the animation ends, so code that runs meanwhile sees
    // the state the button is heading for.
    button->setUserString(MARK_VISIBLE);
    button->stopActionByTag(BUTTON_ACTION_TAG);

    if (button == cameraButton) {
        // The camera takes the second slot when next is shown or on its way. The saved x changes
        // too, because the animation below aims at the saved position.
        const bool second = nextButton != nullptr && nextButton->getUserString() == MARK_VISIBLE;
        const Vec2 slot = getButtonPosition(false, second ? 2 : 1);
        button->setSavedPosition(Vec2(slot.x, button->getSavedPosition().y));
        button->setPositionX(slot.x);
    }

    float duration = 0.5f;
    if (type == ButtonActionFade) {
        button->setVisible(true);
        button->setOpacity(0);
        button->setRotation(0);
        button->setPosition(button->getSavedPosition());
    } else {
        button->setVisible(true);
        button->setOpacity(255);
        button->setRotation(-360);
        HuxUtils::setNodeOutScreen(button, DirectionTop);
        // ButtonActionNone takes the same path as the flight with no duration, so the button jumps
        // to its place once the delay is over.
        duration = type == ButtonActionFly ? 0.5f : 0.0f;
    }

    // The button takes no touches while it comes in; enableShownButton() decides at the end
    // whether it may.
    button->setEnabled(false, true);
    auto* action = Sequence::create(
        DelayTime::create(delay), Show::create(),
        Spawn::create(MoveTo::create(duration, button->getSavedPosition()),
                      FadeTo::create(duration, button->getSavedOpacity()),
                      RotateBy::create(duration, button->getSavedRotation() - button->getRotation())),
        CallFunc::create([this, button]() {
            // With a saved rotation of 0, the turn from -360 is 360 degrees and ends near 0;
            // setting 0 removes any rounding left over.
            button->setRotation(0);
            enableShownButton(button);
            if (ParticleSystem* particle = buttonParticle(button)) particle->resetSystem();
        }));
    action->setTag(BUTTON_ACTION_TAG);
    button->runAction(action);

    // Next needs the first right slot, so a camera already shown moves to the second. Both are
    // switched off here and come back on through the camera's move.
    if (button == nextButton && cameraButton != nullptr && cameraButton->getUserString() == MARK_VISIBLE) {
        nextButton->setEnabled(false, true);
        cameraButton->setEnabled(false, true);
        horizontalMoveCameraButton(true, true, 0);
    }
}

void PBase::showPlayInterface(StarProgressBar* progress) {
    showCommonButton(homeButton, 0.5f, ButtonActionFly);
    showCommonButton(cameraButton, 0.5f, ButtonActionFly);
    if (starBar != nullptr) starBar->show(true, 0.5f);
    if (progress != nullptr) progress->show(true, 1.0f, false);
}

void PBase::hideCommonButton(KivButton* button, float delay, bool fade) {
    if (button == nullptr || button->getUserString() == MARK_HIDE) return;
    // The mark changes at once, even with a delay, so a second hide returns early and a show in
    // the meantime is accepted and stops this action.
    button->setUserString(MARK_HIDE);
    button->stopActionByTag(BUTTON_ACTION_TAG);
    // Tagged as the show is: whichever comes last wins.
    auto* action = Sequence::create(DelayTime::create(delay), CallFunc::create([this, button]() {
                                        button->setEnabled(false, true);
                                        if (ParticleSystem* particle = buttonParticle(button)) particle->stopSystem();
                                    }),
                                    FadeTo::create(fade ? 0.2f : 0.0f, 0), Hide::create());
    action->setTag(BUTTON_ACTION_TAG);
    button->runAction(action);
    // With next gone, the camera returns to the first right slot after 0.2 s, the length of the
    // fade.
    if (button == nextButton) horizontalMoveCameraButton(false, true, 0.2f);
}

// Only a button still marked shown in a scene that is not locked comes back
// on: a hidden button or a scene leaving keeps its buttons off.
void PBase::enableShownButton(KivButton* button) {
    if (button == nullptr || button->getUserString() != MARK_VISIBLE || !isEnabled()) return;
    button->setEnabled(true, true);
}

void PBase::horizontalMoveCameraButton(bool secondSlot, bool animate, float delay) {
    if (cameraButton == nullptr) return;
    const Vec2 slot = getButtonPosition(false, secondSlot ? 2 : 1);
    // The saved place changes before the move starts, so a later show or move aims at the new
    // slot. The saved y is kept, since the button may at this moment be above the window.
    cameraButton->setSavedPosition(Vec2(slot.x, cameraButton->getSavedPosition().y));
    cameraButton->stopActionByTag(BUTTON_ACTION_TAG);
    const float duration = animate ? 0.3f : 0.0f;
    // Tagged: a later move replaces one still waiting, so the camera ends in the slot it was last given.
    auto* move = Sequence::create(
        DelayTime::create(delay),
        Spawn::create(MoveTo::create(duration, cameraButton->getSavedPosition()),
                      FadeTo::create(duration, cameraButton->getSavedOpacity()),
                      RotateTo::create(duration, cameraButton->getSavedRotation()), CallFunc::create([this]() {
                          enableShownButton(cameraButton);
                          enableShownButton(nextButton);
                      })));
    move->setTag(BUTTON_ACTION_TAG);
    cameraButton->runAction(move);
}

void PBase::homeButtonClicked(Node*, KivTouchEvent*) {
    const std::string name = getGameName();
    if (getStarGameNumber() <= 12) KivUtils::umengEvent1("gameBack_free", name.c_str());
    // Locks the scene for the 0.2 s before the change. The loading flag is read when the wait is
    // over, not at the tap, so it also sees a change begun in between.
    setEnabled(false, true);
    Common::sound.play("Common:button");
    // A change started meanwhile (the back key) goes first.
    HuxUtils::delayExecuteWithNode(this, 0.2f, CallFunc::create([this]() {
        if (!Loading::s_isLoading) Loading::gotoScene(getGameNumber() == 14 ? GAME_P013 : GAME_P014, nullptr);
    }));
}
