/*
 * Shows a rotating menu of characters, one built for each placeholder found in the layout. Set-up
 * collects the placeholders by key, lets the carousel take over their layer and then adds a model
 * for each; the rotation and the common buttons wait until the callback of showNpcTalking. The
 * preload function fetches the layout and two of the skeletons ahead of the scene.
 */
#include "scenes/P002_Select.h"

#include "app/PLoader.h"
#include "config/ConfigDataTemplate.h"
#include "config/ModelConfig.h"
#include "engine/2d/Node.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "framework/graphics/KivSkeletonDataCache.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "toolkit/SceneLog.h"
#include "widgets/Model.h"
#include "widgets/RotateMenu.h"

namespace {

const SceneLog logMissing("P002_Select");

engine::Node* createScene(void* userData) { return P002_Select::createSceneNode(userData); }

PLoader s_loader(GAME_P002_SELECT, &createScene, &P002_Select::asyncLoadSceneResource);

}  // namespace

const char* const P002_Select::kCarouselKeys[7] = {"ombri", "torvi", "mguest_a", "fguest_b",
                                                   "mguest_b", "fguest_a", "fguest_c"};

P002_Select* P002_Select::createSceneNode(void* userData) {
    auto* scene = new P002_Select();
    scene->userData = userData;
    scene->autorelease();
    if (!scene->init()) {
        logMissing("P002_Select::createSceneNode", "scene set-up");
        return nullptr;
    }
    return scene;
}

void P002_Select::asyncLoadSceneResource() {
    KivLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, nullptr);
    // Only these two skeletons are loaded ahead. The config row gives the path without extension,
    // so a Skeleton of "a/b" asks for "a/b.json" and "a/b.atlas"; a missing row is logged and the
    // other is still tried.
    for (const char* key : {"ombri", "torvi"}) {
        const ModelConfig* row = ConfigDataTemplate<ModelConfig>::find(key);
        if (!row) {
            logMissing("P002_Select::asyncLoadSceneResource", key);
            continue;
        }
        const std::string json = row->Skeleton + ".json";
        const std::string atlas = row->Skeleton + ".atlas";
        KivSkeletonDataCache::getInstance()->addSkeletonDataAsync(json.c_str(), atlas.c_str(), nullptr, nullptr);
    }
    PBase::preloadNPCTalkingSkeletonResource(GAME_P002_SELECT);
}

bool P002_Select::init() {
    if (!PBase::init()) return false;
    initSceneJson(LAYOUT_FILE);
    if (!sceneJson) return false;
    return initRotationMenu();
}

// Fails only for a missing layer or carousel. A character that cannot be made costs its own place,
// and the menu goes on with the rest.
bool P002_Select::initRotationMenu() {
    engine::Node* layer = sceneJson ? sceneJson->getSubNode(CAROUSEL_NODE) : nullptr;
    if (!layer) {
        logMissing("P002_Select::initRotationMenu", CAROUSEL_NODE);
        return false;
    }
    // The carousel takes the layer's place and drops it: it is kept until its
    // placeholders have given their places to the characters.
    engine::RefGuard keep(layer);
    std::vector<engine::Node*> placeholders;
    // Looked up before the carousel takes the layer over. A missing child is stored as null, so
    // index i keeps matching kCarouselKeys[i] in the loop below.
    for (const char* key : kCarouselKeys) placeholders.push_back(layer->getChildByName(key));
    rotateMenu = RotateMenu::create(layer);
    if (!rotateMenu) {
        logMissing("P002_Select::initRotationMenu", "carousel");
        return false;
    }
    for (size_t i = 0; i < placeholders.size(); ++i) {
        if (!placeholders[i]) {
            logMissing("P002_Select::initRotationMenu", kCarouselKeys[i]);
            continue;
        }
        Model* model = Model::create(placeholders[i], kCarouselKeys[i], true, false);
        if (!model) {
            logMissing("P002_Select::initRotationMenu", kCarouselKeys[i]);
            continue;
        }
        // The placeholder has served as the source for the model, which now stands in for it in
        // the menu.
        placeholders[i]->setVisible(false);
        rotateMenu->addMenuItem(model);
    }
    return true;
}

void P002_Select::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    showNpcTalking([this]() {
        showCommonButton(homeButton, 0.5f, ButtonActionFly);
        showCommonButton(cameraButton, 0.5f, ButtonActionFly);
        // The turning starts together with the buttons, after the talk, and is skipped when there
        // is no menu.
        if (rotateMenu) rotateMenu->playRotateAction();
        showGameAds();
    });
}

void P002_Select::onExit() { PBase::onExit(); }

void P002_Select::onSnapshotBefore() { PBase::onSnapshotBefore(); }

void P002_Select::onSnapshotClosed() { PBase::onSnapshotClosed(); }
