/*
 * Carries the game from one scene to the next through a loading screen that frees the old
 * resources, loads the new ones and then fades to the target. gotoScene checks the request and
 * puts the screen up; once its own fade has ended, doLoading starts the work. Preload events, or
 * the watchdog when they stop coming, lead to createAndShowNextScene, which may hold the finished
 * node back for the minimum display time or an ad. A static flag admits one change at a time and
 * is set together with the back key lock.
 */
#include "app/Loading.h"

#include <string>
#include <vector>

#include "app/Common.h"
#include "app/PBase.h"
#include "app/PLoader.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/2d/TransitionScene.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovToolbar.h"
#include "framework/graphics/KivPictureCache.h"
#include "framework/graphics/KivSkeletonDataCache.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJsonPreload.h"

// Lasts for one loading: when set, the next trip to the main map shows no ad, and the flag is
// cleared as that loading begins.
bool g_isHomepageToMain = false;

bool Loading::s_isLoading = false;
// While true, a finished scene is kept in nextSceneNode instead of being shown.
bool Loading::s_videoAdsPlaying = false;
int Loading::s_miniGameEntryCount = 0;

namespace {

// The one sound the scene change lets play on (the tap that started it).
constexpr const char* kKeptSound = "Common:button";
constexpr int kRoomEntriesBeforeInterstitial = 2;

// Scenes reached from inside a room, 15 to 26, do not count, so a chain such as 11, 18, 19, 20 is
// one room entry.
bool isRoom(GameNumber n) { return n >= GAME_P001 && n <= GAME_P012; }

// The registered creation function of `n`, or null.
PLoader::CreateSceneSelector creationOf(GameNumber n) {
    PLoader* loader = PLoader::getLoader(n);
    return loader ? loader->getCreateSceneSelector() : nullptr;
}

}  // namespace

Loading* Loading::gotoScene(GameNumber number, void* userData) {
    // Both refusals come before anything is changed, so a refused call leaves the current scene's
    // sounds, callbacks and ad state as they were.
    if (!creationOf(number)) {
        engine::Log::print(engine::LOG_ERROR, KIV_LOG_TAG, "%s: %s %d", "gotoScene", "no scene registered for game",
                           static_cast<int>(number));
        return nullptr;
    }
    if (s_isLoading) {
        // A scene's own delayed change meeting the back key's: expected, not an error.
        engine::Log::print(engine::LOG_WARN, KIV_LOG_TAG, "%s: %s %d", "gotoScene",
                           "a scene change is under way, ignored change to game", static_cast<int>(number));
        return nullptr;
    }
    // No answer may reach a scene that is going away.
    KivUtils::clearActionCallback();
    KivUtils::hideMoreGameButton();
    if (number != GAME_P013 && number != GAME_P014) KivUtils::stopBackgroundMusic();
    Common::sound.stopAllExcept(std::vector<std::string>{kKeptSound});
    // A hold left over from an earlier screen would otherwise keep the new scene from being shown.
    s_videoAdsPlaying = false;
    return gotoPhase(number, userData, PHASE_LOAD);
}

Loading* Loading::gotoPhase(GameNumber number, void* userData, Phase phase) {
    // The slides belong to the overlay presentation, which the game never uses.
    if (phase != PHASE_LOAD) {
        engine::Log::print(engine::LOG_ERROR, KIV_LOG_TAG, "%s: %s %d", "gotoPhase", "no overlay loading, phase",
                           static_cast<int>(phase));
        return nullptr;
    }
    Loading* layer = create(number, userData, phase);
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    // The lock is taken once both layer and scene exist, so a failed creation cannot leave it set.
    // holdsLoading marks this layer as the one that must give it back.
    s_isLoading = true;
    layer->holdsLoading = true;
    TovToolbar::setBackKeyEnabled(false);
    scene->addChild(layer);
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(FADE_SECONDS, scene));
    return layer;
}

Loading* Loading::create(GameNumber number, void* userData, Phase phase) {
    Loading* layer = new Loading();
    if (!layer->init(number, userData, phase)) {
        delete layer;
        return nullptr;
    }
    // From here the layer lives only if someone retains it; gotoPhase does so by adding it to the
    // scene.
    layer->autorelease();
    return layer;
}

bool Loading::init(GameNumber number, void* data, Phase startPhase) {
    if (!KivLayer::init()) return false;
    gameNumber = number;
    userData = data;
    phase = startPhase;
    startTimeMs = 0;
    startListener = completeListener = adClosedListener = nullptr;
    nextSceneNode = nullptr;

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    setClickAble(true);
    noClickMoveEffect();
    setTouchSwallowsTouches(true);
    setCustomizeTouchRect(engine::Rect(0, 0, win.width, win.height), false);

    layout = KivLayerJson::create(LAYOUT_FILE);
    if (!layout) {
        // The screen still blocks touches and loads; it only shows nothing.
        engine::Log::print(engine::LOG_ERROR, KIV_LOG_TAG, "%s: %s %s", "Loading::init", "no layout", LAYOUT_FILE);
        return true;
    }
    layout->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    // A layer ignores its anchor when positioned unless told otherwise; with this the bottom
    // centre of the layout lands on the given point.
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setPosition(win.width * 0.5f, phase == PHASE_SLIDE_IN ? win.height : 0.0f);
    layout->playAnimation(LAYOUT_ANIMATION, false, true, nullptr, nullptr);
    addChild(layout);
    return true;
}

Loading::~Loading() {
    // Gives back the reference taken in createAndShowNextScene when the node was never shown.
    if (nextSceneNode) nextSceneNode->release();
    nextSceneNode = nullptr;
    // A loading screen torn down before its target was shown must not block every later change.
    if (holdsLoading) endLoading();
}

void Loading::endLoading() {
    // Dropping the mark matters as much as the flag: this layer may be destroyed after the new
    // scene has already started another change, and its destructor must not unlock that one.
    holdsLoading = false;
    s_isLoading = false;
    TovToolbar::setBackKeyEnabled(true);
}

void Loading::onEnter() {
    KivLayer::onEnter();
    // The listener goes on entering and leaves in onExit; the test prevents a second registration.
    if (!adClosedListener) {
        adClosedListener = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            AD_CLOSED_EVENT, [this](engine::EventCustom*) { onAdClosed(); });
    }
}

void Loading::onEnterTransitionDidFinish() {
    KivLayer::onEnterTransitionDidFinish();
    if (isRoom(gameNumber)) {
        ++s_miniGameEntryCount;
        KivUtils::showPemberloCrossInterstitial();
    }
    if (gameNumber == GAME_P014 && !g_isHomepageToMain) {
        // Rooms and map visits alternating: at counts 1 and 2 the map shows the cross
        // interstitial, at 3 the other one, and the count starts again from 0.
        if (s_miniGameEntryCount <= kRoomEntriesBeforeInterstitial) {
            KivUtils::showPemberloCrossInterstitial();
        } else {
            s_miniGameEntryCount = 0;
            Common::showChartBoost(MAIN_MAP_INTERSTITIAL_LOCATION, false, false);
        }
    }
    g_isHomepageToMain = false;
    // Loading waits for the end of the fade, so the heavy work does not interrupt it.
    doLoading();
}

void Loading::onExit() {
    KivLayer::onExit();
    removeListener(startListener);
    removeListener(completeListener);
    removeListener(adClosedListener);
}

void Loading::removeListener(engine::EventListenerCustom*& listener) {
    if (!listener) return;
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    // Nulling the caller's pointer through the reference lets onExit and loadNextSceneResources
    // call this freely, even when nothing is registered.
    listener = nullptr;
}

void Loading::doLoading() {
    if (phase != PHASE_LOAD) return;
    // The minimum display time is counted from here, so the short delay before the step is part of
    // it.
    startTimeMs = KivUtils::millisecond();
    auto* step = engine::CallFunc::create([this]() {
        // Releasing must come first because it empties what the next two calls fill. For a target
        // without a preload function, the scene is created before its sounds are preloaded.
        releaseResources();
        loadNextSceneResources();
        loadNextSceneSound();
    });
    runAction(engine::Sequence::create(engine::DelayTime::create(STEP_DELAY_SECONDS), step));
}

void Loading::releaseResources() {
    KivSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
    KivPictureCache::getInstance()->clear();
    KivUtils::releaseLastScreenShot();
    // Runs after the caches above have let go of their contents, so that what only they held can
    // be purged too.
    engine::Director::getInstance()->purgeCachedData();
    // The empty exception list clears the common effects as well; loadNextSceneSound loads them
    // again.
    Common::sound.clearAllExcept(std::vector<std::string>{});
}

void Loading::loadNextSceneResources() {
    PLoader* loader = PLoader::getLoader(gameNumber);
    PLoader::AsyncLoadSceneSelector preload = loader ? loader->getAsyncLoadSceneSelector() : nullptr;
    if (!preload) {
        createAndShowNextScene();
        return;
    }
    pendingPreloads = 0;
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    removeListener(startListener);
    removeListener(completeListener);
    // Both listeners must be in place before preload() runs, or a start sent during that call
    // would be missed. Three starts raise the count to 3; the completions take it to 2, 1 and 0,
    // and 0 creates the scene.
    startListener = dispatcher->addCustomEventListener(KivLayerJsonPreload::START_NOTIFICATION,
                                                       [this](engine::EventCustom*) { ++pendingPreloads; });
    completeListener =
        dispatcher->addCustomEventListener(KivLayerJsonPreload::COMPLETE_NOTIFICATION, [this](engine::EventCustom*) {
            // Each completion restarts the watchdog, so it measures the silence since the last one
            // rather than the whole loading time.
            watchdogTicks = 0;
            if (--pendingPreloads == 0) createAndShowNextScene();
        });
    preload();
    // With no task queued no completion will come, so the scene is made now.
    if (KivLayerJsonPreload::getInstance()->getTaskCount() <= 0) {
        createAndShowNextScene();
        return;
    }
    watchdogTicks = 0;
    auto* tick = engine::CallFunc::create([this]() { onWatchdogTick(); });
    engine::Action* watchdog = engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(WATCHDOG_INTERVAL_SECONDS), tick));
    watchdog->setTag(WATCHDOG_ACTION_TAG);
    runAction(watchdog);
}

void Loading::onWatchdogTick() {
    if (++watchdogTicks < WATCHDOG_MAX_TICKS) return;
    engine::Log::print(engine::LOG_ERROR, KIV_LOG_TAG, "%s: %s", "operator()",
                       "loading error, wait async callback timeout.");
    // Goes on with whatever has been loaded, so a lost completion does not leave the player on
    // this screen.
    createAndShowNextScene();
}

void Loading::loadNextSceneSound() {
    Common::loadCommonEffect();
    // Null means no group of its own, as for the main map; the common effects still load.
    if (const char* group = soundGroupOf(gameNumber)) Common::sound.preload(group);
    preloadMusicOf(gameNumber);
}

void Loading::preloadMusicOf(GameNumber number) {
    const SoundTemplate* row = ConfigDataTemplate<SoundTemplate>::find(PBase::musicKeyOf(number));
    if (row == nullptr) return;
    for (const std::string& file : row->fileList()) engine::AudioEngine::getInstance()->preload(file);
}

const char* Loading::soundGroupOf(GameNumber number) {
    switch (number) {
        case GAME_P001: return "P001";
        // Scenes of one chain share their room's group: numbers 16 and 17 load "P004" like room 4.
        case GAME_P002_SELECT:
        case GAME_P002: return "P002";
        case GAME_P003: return "P003";
        case GAME_P004:
        case GAME_P004_002:
        case GAME_P004_003: return "P004";
        case GAME_P005: return "P005";
        case GAME_P006: return "P006";
        case GAME_P007: return "P007";
        case GAME_P008: return "P008";
        case GAME_P009: return "P009";
        case GAME_P010: return "P010";
        case GAME_P011:
        case GAME_P011_002:
        case GAME_P011_003:
        case GAME_P011_004: return "P011";
        case GAME_P012:
        case GAME_P012_002:
        case GAME_P012_003:
        case GAME_P012_004:
        case GAME_P012_005:
        case GAME_P012_006: return "P012";
        case GAME_P013: return "Title";
        default: return nullptr;
    }
}

void Loading::createAndShowNextScene() {
    stopActionByTag(WATCHDOG_ACTION_TAG);
    // Completion, watchdog and the direct paths can all arrive here; the first one wins.
    if (nextSceneCreated) return;
    nextSceneCreated = true;
    engine::Node* node = createNextSceneNode(gameNumber, userData);
    if (!node) {
        // Must precede gotoScene below, which would refuse the change while the flag is set.
        endLoading();
        if (gameNumber == GAME_P013 || gameNumber == GAME_P014) {
            // The welcome scene and the map are the way to every room: without them the game cannot go on.
            engine::Log::print(engine::LOG_FATAL, KIV_LOG_TAG, "%s: %s %d: %s", "createAndShowNextScene",
                               "no scene made for game", static_cast<int>(gameNumber), "the game cannot go on");
            engine::Director::getInstance()->end(1);
            return;
        }
        // A room that cannot be made is refused: back to the map, which the player can use.
        engine::Log::print(engine::LOG_ERROR, KIV_LOG_TAG, "%s: %s %d, %s", "createAndShowNextScene",
                           "no scene made for game", static_cast<int>(gameNumber), "back to the main map");
        // This cannot go round in circles: if the map fails too, the branch above ends the game.
        gotoScene(GAME_P014, nullptr);
        return;
    }
    // Keeps the node alive while it waits outside any scene, for the ad or the minimum time.
    node->retain();
    nextSceneNode = node;
    // onAdClosed shows the node later, without waiting for the rest of the minimum time.
    if (s_videoAdsPlaying) return;
    const int64_t elapsed = KivUtils::millisecond() - startTimeMs;
    if (elapsed >= MIN_LOADING_MS) {
        showNextScene(node);
        return;
    }
    // If the minimum were 1000 ms and 400 had passed, the wait would be 0.6 s.
    const float wait = static_cast<float>(MIN_LOADING_MS - elapsed) / 1000.0f;
    runAction(engine::Sequence::create(engine::DelayTime::create(wait), engine::CallFunc::create([this]() {
                                           // The end of an ad may have shown the node during the
                                           // wait, which leaves the pointer null.
                                           if (nextSceneNode) showNextScene(nextSceneNode);
                                       })));
}

void Loading::showNextScene(engine::Node* node) {
    if (!node) return;
    // Unlocks before the new scene runs, so that it can ask for a change of its own.
    endLoading();
    // Its text is drawn while the loading screen shows, not in the frame the fade first shows it.
    engine::Label::layOutShownLabels(node);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(node);
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(FADE_SECONDS, scene));
    if (node == nextSceneNode) {
        // The new scene took its own reference in addChild, so this one can go.
        nextSceneNode->release();
        nextSceneNode = nullptr;
    }
}

engine::Node* Loading::createNextSceneNode(GameNumber number, void* data) {
    PLoader::CreateSceneSelector create = creationOf(number);
    engine::Node* node = create ? create(data) : nullptr;
    // A scene whose own layout cannot be read has nothing to play: it counts as not made.
    auto* scene = dynamic_cast<PBase*>(node);
    // A null node, or one that is not a PBase, skips this test and is returned as it is.
    if (scene != nullptr && scene->isSceneJsonUnread()) return nullptr;
    return node;
}

// Builds the target directly, with no loading screen, preload or change lock; null when the node
// cannot be made.
engine::Scene* Loading::createNextScene(GameNumber number, void* data) {
    engine::Node* node = createNextSceneNode(number, data);
    if (!node) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(node);
    return scene;
}

void Loading::playVideoAds(bool hold) {
    KivUtils::showPemberloCrossInterstitial();
    if (!hold) return;
    s_videoAdsPlaying = true;
    // The screen sends the closing event itself after the wait, so the hold ends even if nothing
    // else reports the ad closed.
    runAction(engine::Sequence::create(engine::DelayTime::create(VIDEO_AD_WAIT_SECONDS), engine::CallFunc::create([]() {
                                           engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
                                               AD_CLOSED_EVENT, nullptr);
                                       })));
}

void Loading::onAdClosed() {
    // The old value is kept because one ad may bring two closing events: the second finds no hold
    // and shows nothing. If the ad closes before the scene is ready, createAndShowNextScene finds
    // the flag cleared and goes on as usual.
    const bool held = s_videoAdsPlaying;
    s_videoAdsPlaying = false;
    if (held && nextSceneNode) showNextScene(nextSceneNode);
}
