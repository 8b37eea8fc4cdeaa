/*
 * Connects the host to the game: it creates the application, names scenes for scripts and jumps to
 * a scene chosen at launch. createApplication reads the stored options, so setLaunchOptions must
 * come first; it also installs gameSceneName as the provider that runningSceneName asks. The jump
 * waits in the scheduler until splash and loading are over.
 */
#include "host/GameEntry.h"

#include "app/CGMovie.h"
#include "app/Common.h"
#include "app/GameApp.h"
#include "app/Loading.h"
#include "app/PBase.h"
#include "app/PLoader.h"
#include "app/Splash.h"
#include "app/TestGameMenu.h"
#include "engine/2d/Scene.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "host/DemoScene.h"

namespace host {

namespace {
// A static inside a function is built on first use, so it is ready whatever the order in which
// other globals start.
LaunchOptions& options() {
    static LaunchOptions o;
    return o;
}
std::function<std::string()>& provider() {
    static std::function<std::string()> p;
    return p;
}

// The first of `node`'s children (and their children) that is a T.
template <class T>
T* findBelow(engine::Node* node, int depth) {
    // Depth 0 looks at direct children only, and 2 goes down to great-grandchildren. A child's
    // whole branch is searched before its next sibling.
    if (!node || depth < 0) return nullptr;
    for (engine::Node* child : node->getChildren()) {
        if (auto* t = dynamic_cast<T*>(child)) return t;
        if (T* t = findBelow<T>(child, depth - 1)) return t;
    }
    return nullptr;
}

// Goes to the --scene number once the splash has handed over.
void scheduleStartScene(int number) {
    // The array's address serves as the scheduler target, since no object owns this job.
    static const char kKey[] = "host_start_scene";
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    scheduler->schedule(
        [number, scheduler](float) {
            engine::Scene* running = engine::Director::getInstance()->getRunningScene();
            // Called with interval 0, so this is tested on each update until a scene runs that has
            // no splash and is not loading.
            if (!running || findBelow<Splash>(running, 0) || Loading::s_isLoading) return;
            scheduler->unschedule(kKey, const_cast<char*>(kKey));
            // An unknown number only leaves a warning, and the game stays in the scene it has
            // reached.
            if (!PLoader::getLoader(static_cast<GameNumber>(number))) {
                engine::Log::print(engine::LOG_WARN, "Host", "--scene %d: no such scene", number);
                return;
            }
            Loading::gotoScene(static_cast<GameNumber>(number), nullptr);
        },
        const_cast<char*>(kKey), 0.0f, false, kKey);
}
}  // namespace

LaunchOptions::LaunchOptions() : sceneNumber(0) {}

const LaunchOptions& launchOptions() { return options(); }
void setLaunchOptions(const LaunchOptions& o) { options() = o; }

// The order of the tests matters: a scene change reports "loading" whatever is on screen, and the
// engine's own name is used only when no game class is found. No running scene gives an empty
// string.
std::string gameSceneName() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return std::string();
    if (Loading::s_isLoading) return "loading";
    if (auto* scene = findBelow<PBase>(running, 0)) {
        // The welcome scene's embedded main map names the scene once it shows (a dialog built on a
        // scene base inside a room does not).
        for (engine::Node* child : scene->getChildren()) {
            auto* inner = dynamic_cast<PBase*>(child);
            // Changing scene here does not disturb the loop, which keeps walking the children of
            // the outer scene.
            if (inner && inner->isVisible() && inner->getGameNumber() == GAME_P014) scene = inner;
        }
        return Common::getGameName(static_cast<GameNumber>(scene->getGameNumber()));
    }
    if (findBelow<Splash>(running, 0)) return "splash";
    if (findBelow<CGMovie>(running, 0)) return "movie";
    if (findBelow<TestGameMenu>(running, 2)) return "menu";
    return running->getName();
}

std::vector<std::string> registeredScenes() {
    std::vector<std::string> lines;
    // The registry is a pointer that may still be null; the list is then empty.
    if (!PLoader::s_loaderMap) return lines;
    for (const auto& entry : *PLoader::s_loaderMap) {
        lines.push_back(std::to_string(entry.first) + " " + Common::getGameName(static_cast<GameNumber>(entry.first)));
    }
    return lines;
}

std::unique_ptr<engine::Application> createApplication() {
    setSceneNameProvider(gameSceneName);
    // The number is read once, here; 0 books no jump.
    if (options().sceneNumber != 0) scheduleStartScene(options().sceneNumber);
    return GameApp::createApplication();
}

engine::Scene* createFirstScene() { return DemoScene::create(); }

std::string runningSceneName() {
    if (provider()) return provider()();
    engine::Scene* s = engine::Director::getInstance()->getRunningScene();
    return s ? s->getName() : std::string();
}

// An empty function brings back the engine's own scene names.
void setSceneNameProvider(std::function<std::string()> p) { provider() = std::move(p); }

}  // namespace host
