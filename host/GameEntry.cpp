#include "host/GameEntry.h"

#include "engine/2d/Scene.h"
#include "engine/core/Director.h"
#include "host/DemoApplication.h"
#include "host/DemoScene.h"

namespace host {

namespace {
LaunchOptions& options() {
    static LaunchOptions o;
    return o;
}
std::function<std::string()>& provider() {
    static std::function<std::string()> p;
    return p;
}
}  // namespace

LaunchOptions::LaunchOptions() : sceneNumber(0) {}

const LaunchOptions& launchOptions() { return options(); }
void setLaunchOptions(const LaunchOptions& o) { options() = o; }

std::unique_ptr<engine::Application> createApplication() { return std::make_unique<DemoApplication>(); }

engine::Scene* createFirstScene() { return DemoScene::create(); }

std::string runningSceneName() {
    if (provider()) return provider()();
    engine::Scene* s = engine::Director::getInstance()->getRunningScene();
    return s ? s->getName() : std::string();
}

void setSceneNameProvider(std::function<std::string()> p) { provider() = std::move(p); }

}  // namespace host
