#pragma once
#include <cstdint>

#include "app/GameNumber.h"
#include "framework/nodes/KivLayer.h"

namespace engine {
class EventListenerCustom;
class Node;
class Scene;
}  // namespace engine
class KivLayerJson;

// Set by the welcome scene when it hands over to the main map without a scene
// change; read and cleared by the next loading screen.
extern bool g_isHomepageToMain;

// The loading screen every scene change goes through: a layer that swallows every
// touch and shows "game/json/loading.json" in a scene of its own. After the 0.8 s
// fade in it frees what the old scene left, preloads the target through the scene
// registry and its sounds, builds the target and fades to it, no earlier than
// 500 ms after the loading step began. Main thread only.
class Loading : public KivLayer {
public:
    enum Phase : int {
        PHASE_SLIDE_IN = 0,
        PHASE_LOAD = 1,
        PHASE_SLIDE_OUT = 2,
    };

    static constexpr const char* LAYOUT_FILE = "game/json/loading.json";
    static constexpr const char* LAYOUT_ANIMATION = "aniLoading";
    static constexpr const char* AD_CLOSED_EVENT = "tovGetFreeClosedNotif";
    static constexpr float FADE_SECONDS = 0.8f;
    static constexpr float STEP_DELAY_SECONDS = 0.1f;
    static constexpr int64_t MIN_LOADING_MS = 500;
    static constexpr float WATCHDOG_INTERVAL_SECONDS = 1.0f;
    static constexpr int WATCHDOG_ACTION_TAG = 1287;
    // Ticks without a completed preload task after which the target is shown anyway.
    static constexpr int WATCHDOG_MAX_TICKS = 10;
    static constexpr float VIDEO_AD_WAIT_SECONDS = 6.0f;
    // Full-screen interstitial location on the way back to the main map.
    static constexpr int MAIN_MAP_INTERSTITIAL_LOCATION = 3;

    // Changes to scene `number`; `userData` reaches its creation function unchanged.
    // Null (and nothing changes) for a number without a registered scene or while a
    // change is already under way.
    static Loading* gotoScene(GameNumber number, void* userData);
    // Starts a loading screen for `number` in a new scene faded in over 0.8 s. Only the load
    // phase: the slide phases of an overlay loading screen are not built (null and a log line).
    static Loading* gotoPhase(GameNumber number, void* userData, Phase phase);
    static Loading* create(GameNumber number, void* userData, Phase phase);

    using KivLayer::init;
    bool init(GameNumber number, void* userData, Phase phase);
    // Runs the current phase (the load: release, preload, sounds 0.1 s later).
    void doLoading();
    void releaseResources();
    void loadNextSceneResources();
    void loadNextSceneSound();
    // Builds the target once per loading screen and shows it (see MIN_LOADING_MS).
    void createAndShowNextScene();
    void showNextScene(engine::Node* node);

    // The registered creation function's node for `number`; null when there is none or when
    // it is a scene whose own layout could not be read.
    static engine::Node* createNextSceneNode(GameNumber number, void* userData);
    // A new scene holding that node; null when there is none.
    static engine::Scene* createNextScene(GameNumber number, void* userData);
    // The sound group preloaded with `number` besides "Common"; null when it has none.
    static const char* soundGroupOf(GameNumber number);
    // Decodes the music the scene of `number` starts on entering, on the audio
    // worker while the loading screen shows (played undecoded, the first play
    // decodes it in the scene's first frame).
    static void preloadMusicOf(GameNumber number);

    // Video-ad hold; nothing in the game starts it.
    void playVideoAds(bool hold);
    static bool shouldDisplayVideoAds(GameNumber number) { return number == GAME_P001; }
    static bool isVideoAdsBlockLoading(GameNumber) { return false; }

    GameNumber getGameNumber() const { return gameNumber; }
    // The next scene's user data (in place of the node's own).
    void* getUserData() const override { return userData; }
    Phase getPhase() const { return phase; }
    int64_t getStartTimeMs() const { return startTimeMs; }
    int getPendingPreloads() const { return pendingPreloads; }
    int getWatchdogTicks() const { return watchdogTicks; }
    KivLayerJson* getLayout() const { return layout; }
    engine::Node* getNextSceneNode() const { return nextSceneNode; }

    ~Loading() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // From the start of a change until the target is handed to its fade.
    static bool s_isLoading;
    // True while a video ad holds the target back.
    static bool s_videoAdsPlaying;
    // Mini-game rooms entered since the last full-screen interstitial.
    static int s_miniGameEntryCount;

protected:
    Loading() = default;

private:
    void onWatchdogTick();
    void onAdClosed();
    void removeListener(engine::EventListenerCustom*& listener);
    // Clears s_isLoading and lets the back key work again.
    void endLoading();

    GameNumber gameNumber = GAME_NONE;
    void* userData = nullptr;
    Phase phase = PHASE_LOAD;
    int64_t startTimeMs = 0;
    int pendingPreloads = 0;
    int watchdogTicks = 0;
    engine::EventListenerCustom* startListener = nullptr;
    engine::EventListenerCustom* completeListener = nullptr;
    engine::EventListenerCustom* adClosedListener = nullptr;
    KivLayerJson* layout = nullptr;
    engine::Node* nextSceneNode = nullptr;
    bool nextSceneCreated = false;
    // This layer's change set s_isLoading and has not ended it yet.
    bool holdsLoading = false;
};
