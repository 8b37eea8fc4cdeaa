/*
 * Builds a dress-up scene on top of DressLayer and registers its factory and preload function
 * under a game number. Setting it up needs the layout first, then the model and its menu; the
 * dressing itself starts from the callback given to showNpcTalking once the enter transition is
 * over. A snapshot hides the menu bar for its duration.
 */
#include "scenes/P001.h"

#include "app/PLoader.h"
#include "engine/2d/Node.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "toolkit/SceneLog.h"
#include "toolkit/StarBar.h"
#include "widgets/Model.h"
#include "widgets/ScrollDoubleLayer.h"

namespace {

const SceneLog logMissing("P001");

engine::Node* createScene(void* userData) { return P001::createSceneNode(userData); }

PLoader s_loader(GAME_P001, &createScene, &P001::asyncLoadSceneResource);

}  // namespace

P001* P001::createSceneNode(void* userData) {
    auto* scene = new P001();
    scene->userData = userData;
    // Autoreleased before init, so a failed set-up can return null without deleting the scene: the
    // pool drops it.
    scene->autorelease();
    if (!scene->init()) {
        logMissing("P001::createSceneNode", "scene set-up");
        return nullptr;
    }
    return scene;
}

void P001::asyncLoadSceneResource() {
    KivLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, nullptr);
    PBase::preloadNPCTalkingSkeletonResource(GAME_P001);
}

bool P001::init() {
    if (!PBase::init()) return false;
    initSceneJson(LAYOUT_FILE);
    // The steps below look up nodes in the layout, so a missing layout ends the set-up here.
    if (!sceneJson) return false;
    initFinishNodes();
    currentModel = initModel("quenna");
    if (!currentModel) return false;
    currentModel->setOpacity(0);
    initScrollMenu(DressModeQuenna);
    starBar = StarBar::create(this, 1.0f);
    initNPCModel();
    return true;
}

void P001::initNPCModel() { initOnlookers(); }

void P001::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    showNpcTalking([this]() { startDressing(); });
}

void P001::onExit() { PBase::onExit(); }

void P001::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    if (scrollMenu) scrollMenu->hide(false, true, 0.0f);
}

void P001::onSnapshotClosed() {
    DressLayer::onSnapshotClosed();
    // The finish has taken the bar away for good.
    if (scrollMenu && !finished) scrollMenu->show(false, 0.0f, false);
}
