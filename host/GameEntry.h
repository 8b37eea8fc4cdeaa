#pragma once
#include <functional>
#include <memory>
#include <string>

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

// The one place the host meets the game. Until the app shell exists these
// make the engine demo; the app shell switches them to its application
// delegate and first scene.
std::unique_ptr<engine::Application> createApplication();
engine::Scene* createFirstScene();

// The running scene's name for scripts ("expect-scene"): by default the engine
// name of the running scene; the game may name its scenes its own way.
std::string runningSceneName();
void setSceneNameProvider(std::function<std::string()> provider);

}  // namespace host
