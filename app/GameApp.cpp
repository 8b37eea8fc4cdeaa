/*
 * Sets up the game at launch and carries it through going to the background and back. Launch fixes
 * the view and design size first, then the language search path, and only then builds the first
 * scene, which can rely on both. Going to the background stamps backgroundTimeMs; coming back
 * measures the absence from that stamp to decide whether a session resumes and whether the rate
 * gift's store visit counts. Session messages go out later, through the timer member.
 */
#include "app/GameApp.h"

#include <cstring>
#include <string>

#include "app/Common.h"
#include "app/Splash.h"
#include "config/ConfigLanguageSetting.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "framework/bridge/KivUtils.h"

float TO_SCALE_WIDTH = 1.0f;
float TO_SCALE_HEIGHT = 1.0f;
bool g_isGameInBackGround = false;
bool g_is5StarsRate = false;

using engine::Director;

namespace {
constexpr const char* kTag = "KivUtils";
}  // namespace

GameApp::GameApp() = default;

GameApp::~GameApp() = default;

std::unique_ptr<engine::Application> GameApp::createApplication() {
    // GameApp derives privately from engine::Application, so the conversion to the base works only
    // inside the class; application() does it. The returned pointer then owns the object through
    // the base.
    return std::unique_ptr<engine::Application>((new GameApp())->application());
}

void GameApp::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::GLView::setGLContextAttrs(attrs);
}

bool GameApp::applicationDidFinishLaunching() {
    Director* d = Director::getInstance();
    if (!d->getOpenGLView()) d->setOpenGLView(engine::GLView::create("Pemberlo Game"));
    engine::GLView* view = d->getOpenGLView();
    d->setProjection(Director::Projection::_2D);
    view->setDesignResolutionSize(DESIGN_WIDTH, DESIGN_HEIGHT, engine::ResolutionPolicy::FIXED_HEIGHT);

    const engine::Size visible = d->getVisibleSize();
    const engine::Size design = view->getDesignResolutionSize();
    // Both sizes are read after the resolution policy is set, since they depend on it; equal sizes
    // give 1.0.
    TO_SCALE_WIDTH = visible.width / design.width;
    TO_SCALE_HEIGHT = visible.height / design.height;

    ConfigLanguageSetting* language = ConfigLanguageSetting::instance();
    language->setCurLanguage(1);
    language->applyLanguageSearchPath();

    if (KivUtils::getPlatformStoreName() == "China_Telecom") KivUtils::setAdsDisabled(true);
    KivUtils::setPemberloNativeAndroidVersion(NATIVE_ANDROID_VERSION);

    d->setDisplayStats(false);
    d->setAnimationInterval(1.0 / 60.0);
    d->runWithScene(Splash::createScene());

    KivUtils::start();
    KivUtils::randomize();
    timer.sessionStart();
    Common::loadCommonEffect();

    if (DEBUG_NO_ADS) KivUtils::setAdsDisabled(true);

    KivUtils::setMoreGameEventCallbackEnabled();
    // The lambda captures nothing and calls a static method, so the listener does not depend on
    // this object. A null event is passed on as null, which onMoreGameEvent ignores.
    d->getEventDispatcher()->addCustomEventListener(MORE_GAME_EVENT, [](engine::EventCustom* event) {
        onMoreGameEvent(event ? static_cast<const char*>(event->getUserData()) : nullptr);
    });

    removeStaleTemporaries();

    engine::Log::print(engine::LOG_DEBUG, kTag, "%s: %s", "applicationDidFinishLaunching",
                       "-- APP TARGET Google --");
    return true;
}

void GameApp::removeStaleTemporaries() {
    using engine::FileUtils;
    const std::string writable = FileUtils::getInstance()->getWritablePath();
    int removed = FileUtils::removeStaleTemporariesIn(writable, true);
    // The game writes straight into the Java part's temporary folder, never below it. The
    // album's folder is cleaned when a picture is saved into it (asking for it here
    // could ask the player for a permission).
    const std::string temporary = KivUtils::getTemporaryFolderPath();
    // A temporary folder inside the writable one was already covered by the first pass, which
    // includes subfolders. An empty path means there is nothing to clean here.
    if (!temporary.empty() && !FileUtils::isPathInside(writable, temporary))
        removed += FileUtils::removeStaleTemporariesIn(temporary, false);
    if (removed > 0) {
        engine::Log::print(engine::LOG_DEBUG, kTag, "%s: %d %s", "removeStaleTemporaries", removed,
                           "leftovers of unfinished writes removed");
    }
}

void GameApp::onMoreGameEvent(const char* what) {
    if (!what) return;
    if (std::strcmp(what, "show") == 0) Common::sound.play("Common:popup");
    else if (std::strcmp(what, "close") == 0) Common::sound.play("Common:close");
    else if (std::strcmp(what, "selected") == 0) Common::sound.play("Common:button");
}

void GameApp::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    KivUtils::pauseSound3x();
    backgroundTimeMs = KivUtils::millisecond();
    g_isGameInBackGround = true;
}

void GameApp::applicationWillEnterForeground() {
    Director* d = Director::getInstance();
    d->startAnimation();
    KivUtils::resumeSound();

    bool resumed = false;
    const int64_t away = KivUtils::millisecond() - backgroundTimeMs;
    // Exactly 90000 ms already counts as a resume. After 60000 ms away no session message is
    // scheduled and onAppResume gets false, yet the rate check below can still pass.
    if (away < RESUME_MIN_AWAY_MS) {
        engine::Log::print(engine::LOG_DEBUG, kTag, "%s: %s %d", "applicationWillEnterForeground",
                           "session resume less than:", static_cast<int>(RESUME_MIN_AWAY_MS));
    } else {
        if (KivUtils::getPlatformStoreName() == "GOOGLE_PLAY") KivUtils::showChartboostOnAppResume(true, false, 1);
        timer.sessionResume();
        resumed = true;
    }

    // The comparison is strict: 4999 ms away is too short, 5000 ms is enough.
    if (g_is5StarsRate && KivUtils::millisecond() - backgroundTimeMs > RATE_MIN_AWAY_MS) {
        d->getEventDispatcher()->dispatchCustomEvent(RATE_CLOSED_EVENT, nullptr);
    }
    // Cleared whether or not the event went out, so a visit that was too short is not counted on a
    // later return.
    g_is5StarsRate = false;
    g_isGameInBackGround = false;
    KivUtils::onAppResume(resumed);
}
