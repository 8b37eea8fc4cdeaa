#include "host/StandInScene.h"

#include <array>
#include <memory>
#include <utility>

#include "app/Common.h"
#include "app/PLoader.h"
#include "engine/2d/Label.h"
#include "engine/2d/LayerColor.h"
#include "framework/nodes/KivButton.h"

namespace host {

namespace {

constexpr int kLast = GAME_COMMON_EAT;

// Owns the loaders for the rest of the run, indexed by game number; slot 0 stays empty because
// registration starts at 1.
std::array<std::unique_ptr<PLoader>, kLast + 1>& standIns() {
    static std::array<std::unique_ptr<PLoader>, kLast + 1> loaders;
    return loaders;
}

// A creator receives only the user data, so the game number is baked in as a template argument:
// createStandIn<7> makes the scene for 7.
template <int N>
engine::Node* createStandIn(void* userData) {
    return StandInScene::create(static_cast<GameNumber>(N), userData);
}

template <int... N>
constexpr std::array<PLoader::CreateSceneSelector, sizeof...(N)> selectors(std::integer_sequence<int, N...>) {
    return {&createStandIn<N>...};
}

}  // namespace

int StandInScene::registerMissing() {
    static const auto creators = selectors(std::make_integer_sequence<int, kLast + 1>{});
    int added = 0;
    for (int n = 1; n <= kLast; ++n) {
        const auto number = static_cast<GameNumber>(n);
        if (standIns()[n] || (PLoader::s_loaderMap && PLoader::s_loaderMap->count(n) != 0)) continue;
        standIns()[n] = std::make_unique<PLoader>(number, creators[n], nullptr);
        ++added;
    }
    return added;
}

bool StandInScene::isStandIn(GameNumber number) {
    const int n = static_cast<int>(number);
    if (n < 1 || n > kLast || !standIns()[n] || !PLoader::s_loaderMap) return false;
    auto it = PLoader::s_loaderMap->find(n);
    return it != PLoader::s_loaderMap->end() && it->second == standIns()[n].get();
}

StandInScene* StandInScene::create(GameNumber number, void* userData) {
    auto* scene = new StandInScene(number);
    // Set before init, so that code run from init can already read it.
    scene->userData = userData;
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool StandInScene::init() {
    if (!PBase::init()) return false;
    using engine::Color4B;
    if (auto* backdrop = engine::LayerGradient::create(Color4B(247, 182, 210, 255), Color4B(185, 138, 217, 255)))
        addChild(backdrop, -10);
    const std::string name = Common::getGameName(_number);
    if (auto* title = engine::Label::createWithSystemFont(name + "\n(not in this build yet)", "", 44)) {
        title->setName(TITLE_NAME);
        title->setAlignment(engine::TextHAlignment::CENTER);
        title->setPosition(engine::Vec2(visibleOrigin.x + visibleSize.width / 2, visibleOrigin.y + visibleSize.height / 2));
        addChild(title, 1);
    }
    if (homeButton) homeButton->setName(HOME_NAME);
    if (cameraButton) cameraButton->setName(CAMERA_NAME);
    return true;
}

void StandInScene::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    showCommonButton(homeButton, 0.2f, ButtonActionFly);
    showCommonButton(cameraButton, 0.4f, ButtonActionFly);
}

}  // namespace host
