#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Application;
class Scene;
}  // namespace engine

namespace host {

// What the command line asks of the app, for the application to read at launch.
struct LaunchOptions {
    LaunchOptions();
    int sceneNumber;  // --scene GAME_NUMBER; 0 when not given
    std::string assetsDir;
    std::string writableDir;
};
const LaunchOptions& launchOptions();
void setLaunchOptions(const LaunchOptions& options);

// The one place the host meets the game: the game's application delegate,
// the game's scene names for scripts, and the --scene number reached through
// the loading screen once the splash has handed over.
std::unique_ptr<engine::Application> createApplication();
// The engine demo's scene (host::DemoApplication shows it; kept as an engine test scene).
engine::Scene* createFirstScene();
// The game's name for the running scene: "loading" during a scene change, the
// scene base's game name ("P013Welcome"; "P014" once the welcome scene's
// embedded main map shows), "splash", "movie", "menu" (the developer menu),
// else the engine name of the running scene.
std::string gameSceneName();
// "NUMBER NAME" of every scene in the game's registry, by number.
std::vector<std::string> registeredScenes();

// The running scene's name for scripts ("expect-scene"): by default the engine
// name of the running scene; the game may name its scenes its own way.
std::string runningSceneName();
void setSceneNameProvider(std::function<std::string()> provider);

}  // namespace host
