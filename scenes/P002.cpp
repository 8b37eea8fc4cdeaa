/*
 * Runs a dress-up scene in which the dressed guest can be changed from a strip of icons. The
 * stored key picks the first model, its menu mode and the highlighted icon; a tap on another icon
 * goes through setSelectedModel, which swaps the model and stores the new key. Models already made
 * stay in a map, so going back to a guest shows the same object. A guest's index in the key table
 * is also the index of its icon, which ties the table to the order of the layout's children.
 */
#include "scenes/P002.h"

#include "app/Common.h"
#include "app/PLoader.h"
#include "config/tables/SoundTemplate.h"
#include "engine/2d/Node.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovAudioControllerT.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneLog.h"
#include "toolkit/StarBar.h"
#include "widgets/Model.h"
#include "widgets/ScrollDoubleLayer.h"

namespace {

const char* const kTag = "P002";
const SceneLog logMissing(kTag);

engine::Node* createScene(void* userData) { return P002::createSceneNode(userData); }

PLoader s_loader(GAME_P002, &createScene, &P002::asyncLoadSceneResource);

}  // namespace

const char* const P002::kGuestKeys[7] = {"mguest_b", "fguest_c", "ombri", "mguest_a", "fguest_b", "fguest_a", "torvi"};
// Static, so the name outlives the scene; it holds this first value until initModeSelect or
// setSelectedModel writes another.
std::string P002::s_currentModelName = "fguest_a";

P002* P002::createSceneNode(void* userData) {
    auto* scene = new P002();
    scene->userData = userData;
    scene->autorelease();
    if (!scene->init()) {
        logMissing("P002::createSceneNode", "scene set-up");
        return nullptr;
    }
    return scene;
}

void P002::asyncLoadSceneResource() {
    KivLayerJsonPreload::getInstance()->asyncPreload(STAR_DIALOG_LAYOUT, nullptr, nullptr);
    KivLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, nullptr);
}

// Whatever is not matched above falls through to the female mode: "ombri", the three "fguest" keys
// and also an unknown key, so callers check the key first.
eDressMode P002::dressModeOf(const std::string& guestKey) {
    if (guestKey == "mguest_a" || guestKey == "mguest_b") return DressModeMale;
    if (guestKey == "torvi") return DressModeTorvi;
    return DressModeFemale;
}

int P002::guestIndexOf(const std::string& key) {
    for (int i = 0; i < 7; ++i)
        if (key == kGuestKeys[i]) return i;
    return -1;
}

std::string P002::storedGuest() {
    const std::string stored = engine::UserDefault::getInstance()->getStringForKey(SELECT_KEY, DEFAULT_GUEST);
    if (guestIndexOf(stored) >= 0) return stored;
    // The key names the outfit file and the model row: only the seven guests are taken.
    engine::Log::print(engine::LOG_WARN, kTag, "%s: %s", "P002::storedGuest", "not a guest, torvi instead");
    return DEFAULT_GUEST;
}

// The model must exist before the scene is usable, so its failure fails init; a missing icon is
// only logged by initIconSelect.
bool P002::init() {
    if (!PBase::init()) return false;
    initSceneJson(LAYOUT_FILE);
    if (!sceneJson) return false;
    starBar = StarBar::create(this, 1.0f);
    initFinishNodes();
    if (!initModeSelect()) return false;
    initNPCModel();
    initIconSelect();
    return true;
}

bool P002::initModeSelect() {
    const std::string name = storedGuest();
    currentModel = initModel(name.c_str());
    if (!currentModel) return false;
    placeModelAtNode(currentModel, MODEL_NODE, true);
    s_currentModelName = name;
    // Entered in the map at once, so that a later switch back finds this model instead of making a
    // second one.
    models[name] = currentModel;
    initScrollMenu(dressModeOf(name));
    return true;
}

void P002::initNPCModel() { initOnlookers(); }

// The -1 that guestIndexOf gives for an unknown key fails the range check here and comes out as
// null, like a missing layer or a child that is not a sprite.
KivSprite* P002::iconAt(int index) const {
    engine::Node* layer = sceneJson ? sceneJson->getSubNode(ICON_LAYER) : nullptr;
    if (!layer) return nullptr;
    const auto& children = layer->getChildren();
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    return dynamic_cast<KivSprite*>(children.at(static_cast<size_t>(index)));
}

void P002::initIconSelect() {
    if (!sceneJson || !sceneJson->getSubNode(ICON_LAYER)) {
        logMissing("P002::initIconSelect", ICON_LAYER);
        return;
    }
    KivSprite* icon = iconAt(guestIndexOf(storedGuest()));
    if (!icon) {
        logMissing("P002::initIconSelect", "guest icon");
        return;
    }
    HuxUtils::replaceSpritePic(icon, KivUtils::addFileSuffix(icon->getSpriteFileName().c_str(), "_", "s").c_str());
}

// Each icon carries its guest key as user string, so the same handler body serves the whole strip.
// A missing icon is skipped and the others still work.
void P002::showModelChangeUI() {
    for (int i = 0; i < 7; ++i) {
        KivSprite* icon = iconAt(i);
        if (!icon) {
            logMissing("P002::showModelChangeUI", kGuestKeys[i]);
            continue;
        }
        icon->setUserString(kGuestKeys[i]);
        icon->setOnClick([this](engine::Node* node, KivTouchEvent*) {
            auto* tapped = dynamic_cast<KivSprite*>(node);
            if (!tapped) return;
            const std::string key = tapped->getUserString();
            setSelectedModel(key.c_str());
            // A refused guest leaves the strip as it was.
            if (!currentModel || currentModel->modelKey != key) return;
            // The suffix is taken off the tapped icon too. A tap on the guest already dressed gets
            // this far, and without this step its picture name would receive the suffix twice.
            for (int j = 0; j < 7; ++j) {
                if (KivSprite* other = iconAt(j))
                    HuxUtils::replaceSpritePic(
                        other, KivUtils::removeFileSuffix(other->getSpriteFileName().c_str(), "_").c_str());
            }
            HuxUtils::replaceSpritePic(
                tapped, KivUtils::addFileSuffix(tapped->getSpriteFileName().c_str(), "_", "s").c_str());
        });
    }
}

void P002::setSelectedModel(const char* name) {
    const std::string key = name ? name : "";
    if (guestIndexOf(key) < 0) {
        logMissing("P002::setSelectedModel", key);
        return;
    }
    // Played before the check for the same guest, so tapping the dressed guest still sounds; a
    // sound already running is not started again.
    if (!Common::sound.isPlaying(SWITCH_SOUND)) Common::sound.play(SWITCH_SOUND);
    if (currentModel && currentModel->modelKey == key) return;

    // The guest is made first: one that cannot be made leaves the dressed guest as it is.
    auto found = models.find(key);
    Model* next = found != models.end() ? found->second : initModel(key.c_str());
    if (!next) {
        logMissing("P002::setSelectedModel", key);
        return;
    }
    s_currentModelName = key;
    // Hidden, not removed: the map still points at this model for a later switch back.
    if (currentModel) currentModel->setVisible(false);
    currentModel = next;
    models[key] = next;
    // The menu depends on the guest: going from "mguest_a" to "torvi" changes the mode from
    // DressModeMale to DressModeTorvi.
    initScrollMenu(dressModeOf(key));
    placeModelAtNode(currentModel, MODEL_NODE, false);
    currentModel->setVisible(true);
    displayCurrentModel(0.0f);
    dressedCategories.clear();
    // Reached only after the switch has succeeded, so a refused guest never gets stored. The next
    // scene reads this key through storedGuest.
    engine::UserDefault::getInstance()->setStringForKey(SELECT_KEY, key);
    engine::UserDefault::getInstance()->flush();
}

void P002::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    startDressing();
}

void P002::nextButtonClicked(engine::Node* node, KivTouchEvent* event) {
    DressLayer::nextButtonClicked(node, event);
    // Once the finish has begun the strip is disabled, so the guest cannot be swapped under it.
    for (int i = 0; i < 7; ++i)
        if (KivSprite* icon = iconAt(i)) icon->setEnabled(false, true);
}

void P002::onExit() { PBase::onExit(); }

void P002::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    if (scrollMenu) scrollMenu->hide(false, true, 0.0f);
}

void P002::onSnapshotClosed() {
    DressLayer::onSnapshotClosed();
    // The finish has taken the bar away for good.
    if (scrollMenu && !finished) scrollMenu->show(false, 0.0f, false);
}
