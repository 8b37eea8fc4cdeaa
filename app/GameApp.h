#pragma once
#include <cstdint>
#include <memory>

#include "app/GameAppTimer.h"
#include "engine/platform/Application.h"

// Visible size over design size, per axis; 1.0 until the launch.
extern float TO_SCALE_WIDTH;
extern float TO_SCALE_HEIGHT;
// True between going to the background and coming back.
extern bool g_isGameInBackGround;
// Set when the main map's rate gift opens the store page; read and cleared on coming back.
extern bool g_is5StarsRate;

// Ads switched off whatever the store (a build flag).
constexpr bool DEBUG_NO_ADS = false;

// The game's application delegate: launch, background and foreground. One per
// process, created on the heap by the host and never deleted; main thread.
class GameApp : private engine::Application {
public:
    // The app's base package id (a build setting).
#ifdef PEMBERLO_BASE_PACKAGE_ID
    static constexpr const char* BASE_PACKAGE_ID = PEMBERLO_BASE_PACKAGE_ID;
#else
    static constexpr const char* BASE_PACKAGE_ID = "com.pemberlo.game";
#endif
    static constexpr float DESIGN_WIDTH = 1363.0f;
    static constexpr float DESIGN_HEIGHT = 768.0f;
    static constexpr int NATIVE_ANDROID_VERSION = 2;
    // A stay in the background shorter than this is no resume.
    static constexpr int64_t RESUME_MIN_AWAY_MS = 90000;
    // The store visit of the rate gift counts once the app was away longer than this.
    static constexpr int64_t RATE_MIN_AWAY_MS = 4999;
    static constexpr const char* MORE_GAME_EVENT = "tovMoreGameEvent";
    static constexpr const char* RATE_CLOSED_EVENT = "tov5StarsRateClosedNotif";

    GameApp();
    ~GameApp() override;

    // A new delegate as the engine's application, for the host that drives it
    // (host::createApplication).
    static std::unique_ptr<engine::Application> createApplication();
    // The engine's view of this object.
    engine::Application* application() { return this; }

    int64_t getBackgroundTimeMs() const { return backgroundTimeMs; }

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    static void onMoreGameEvent(const char* what);
    // Removes what writes cut short by a kill left behind (their writer is gone), in every
    // folder the game writes at once: the writable folder and those below it, and the Java
    // part's temporary folder.
    static void removeStaleTemporaries();

    int64_t backgroundTimeMs = 0;
    GameAppTimer timer;
};
