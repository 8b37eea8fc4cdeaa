// P005: the characters of the room, their places, moves and bounds.
#include <algorithm>
#include <cmath>

#include "app/Common.h"
#include "engine/2d/Node.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/graphics/KivSkeletonDataCache.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "scenes/P005.h"
#include "toolkit/HuxTipHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneLog.h"
#include "widgets/Model.h"
#include "widgets/ScrollDoubleLayer.h"

using engine::Node;
using engine::Vec2;

namespace {

// Puts characters into the room, keeps them within bounds while they are dragged, and takes them
// out again. changeNpc() gets an item of the room bar and either removes its character or passes a
// model to addModel(), which places it, sets up animation and touch, and appends it to _models.
// That list is the shared state: slot choice, the size limit, the presence test, counting and
// visibility read it. An entry added here holds one reference, which removeModel() gives back.
// sceneJson must be loaded first, since addModel() does nothing without it.
const SceneLog logMissing("P005");

// The order in which the slots along the bottom are tried.
const int kSlotOrder[] = {5, 4, 6, 3, 7, 2, 8, 1, 9, 10, 12, 11, 14, 13, 15, 3, 5, 8, 1};

// Works from the content size and not from the position, so the anchor point of the node does not
// matter.
Vec2 centreInWorld(Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
}

}  // namespace

// The first match wins: a "fguest" key gives no voice even when animal is true. On an empty result
// addModelAnimation() leaves the model's click voice as it was.
std::string P005::touchVoiceOf(const std::string& modelKey, bool animal) {
    if (modelKey == "quenna") return "Common:035";
    if (KivUtils::startWith(modelKey, "fguest")) return "";
    if (modelKey == "ombri") return "Common:037";
    if (KivUtils::startWith(modelKey, "mguest")) return "Common:038";
    if (animal) return "Common:065";
    return "";
}

// Returns the first slot whose middle is at least slotWidth - 10 away from the given centres. With
// a slot width of 100, slot 5 lies at 450; if a character stands there the distance is 0, so slot
// 4 at 350, which is 100 away, is taken. If no slot is that free, the one with the greatest
// distance wins, the earlier one on a tie.
int P005::pickModelSlot(const std::vector<float>& centresX) const {
    const float slotWidth = (winSize.width - 200.0f) / static_cast<float>(MAX_MODELS);
    int best = -1;
    float bestDistance = -1.0f;
    for (int slot : kSlotOrder) {
        const float x = (static_cast<float>(slot) - 0.5f) * slotWidth;
        float d = 1000.0f;
        for (float centre : centresX) d = std::min(d, std::fabs(x - centre));
        if (d >= slotWidth - 10.0f) return slot;
        if (d > bestDistance) {
            best = slot;
            bestDistance = d;
        }
    }
    // Every slot taken exactly: the middle of the screen (slot 0 stands for it).
    return bestDistance > 0.0f ? best : 0;
}

void P005::initPemberloi() {
    Node* placeholder = sceneJson ? sceneJson->getSubNode("quenna") : nullptr;
    if (!placeholder) logMissing("P005::initPemberloi", "quenna");
    // A missing placeholder is only logged; creation goes on with null. _heroine stays null if it
    // fails.
    _heroine = Model::create(placeholder, HEROINE_KEY, true, false);
    if (!_heroine) {
        logMissing("P005::initPemberloi", "model quenna");
        return;
    }
    _heroine->setRotateAble(true, false);
    _heroine->setZoomAble(true, false);
    _heroine->autoAddTouchEventListener();
    addModel(_heroine);
}

void P005::changeNpc(KivSprite* item) {
    if (!item || !_roomBar) return;
    const int n = static_cast<int>(item->getUserTag());
    if (isModelInScene(item)) {
        removeModel(item);
        _roomBar->setItemIsSelected("p005_npc", n, false, nullptr);
        return;
    }
    // Tested after the removal above, so a character can still be taken out of a full room. The
    // item is unmarked because no model was added for it.
    if (static_cast<int>(_models.size()) >= MAX_MODELS) {
        HuxUtils::playVoice("Common:033", 0, 0);
        _roomBar->setItemIsSelected("p005_npc", n, false, nullptr);
        if (_crowdDialog) _crowdDialog->show(TovModalDialogAnimationTypeEaseBack);
        return;
    }
    // A node already dragged out of the bar is used again; otherwise one is created.
    Node* node = _roomBar->getDragoutNode(item);
    if (!node) node = _roomBar->createDragoutNode(item);
    auto* model = dynamic_cast<Model*>(node);
    if (!model) {
        logMissing("P005::changeNpc", _roomBar->getItemConfig(item).modelKey);
        _roomBar->setItemIsSelected("p005_npc", n, false, nullptr);
        return;
    }
    addModel(model);
    // The bar's resumeScroll leaves a character the room has taken.
    item->setUserData(nullptr);
}

void P005::addModel(Model* model) {
    if (!model || !sceneJson) return;
    model->stopAllActions();
    model->setOpacity(255);
    model->setScale(0.5f);
    if (model->getParent()) {
        HuxUtils::reorderNodeToOtherParent(model, sceneJson, MODEL_Z);
    } else {
        sceneJson->addChild(model, MODEL_Z);
        // The new model is not in _models yet, so its own position does not count as an occupied
        // place.
        std::vector<float> centres;
        for (Model* other : _models) centres.push_back(centreInWorld(other).x);
        const int slot = pickModelSlot(centres);
        const float slotWidth = (winSize.width - 200.0f) / static_cast<float>(MAX_MODELS);
        const float screenX = slot > 0 ? (static_cast<float>(slot) - 0.5f) * slotWidth : winSize.width * 0.5f;
        const float banner = Common::getAdsSize().height;
        const float lift = KivUtils::startWith(model->modelKey, "mguest") ? 30.0f : 10.0f;
        const float x = sceneJson->convertToNodeSpace(Vec2(screenX, 0.0f)).x;
        const float y = sceneJson->convertToNodeSpace(Vec2(0.0f, banner)).y + lift;
        model->setPosition(Vec2(x, y));
    }
    addModelAnimation(model);
    addModelTouchEvent(model);
    // This reference belongs to the entry in _models and is released in removeModel().
    model->retain();
    _models.push_back(model);
}

void P005::addModelAnimation(Model* model) {
    model->setAutoAnimationEnable(true, 6.0f, 10.0f);
    model->setClickAnimationEnable(true, 0);
    model->setAutoAnimationFromConfig();
    model->setClickAnimationFromConfig();
    model->clickParticleFile = "particles/love.plist";
    const bool animal = model->isAnimal();
    HuxUtils::playParticle(animal ? "particles/pets.plist" : "particles/character.plist", model,
                           HuxUtils::ORDER_PARTICLE_Z);
    Common::sound.play("Common:014");
    const std::string voice = touchVoiceOf(model->modelKey, animal);
    if (!voice.empty()) model->clickVoiceKey = voice;
}

void P005::addModelTouchEvent(Model* model) {
    HuxUtils::setNodeNewAnchorPoint(model, Vec2(0.5f, 0.5f));
    model->setLocalZOrder(MODEL_Z);
    model->noClickMoveEffect();
    model->setMoveAble(true);
    model->setZoomAble(true, false);
    model->setRotateAble(true, false);
    model->setZoomMinScale(0.4f);
    model->setZoomMaxScale(1.5f);
    model->setOnTouchAble([this](Node* node, KivTouchEvent*) {
        if (Node* parent = node->getParent()) parent->reorderChild(node, MODEL_Z);
        HuxTipHelper::stopFingerDragTip(this);
        return true;
    });
    model->setOnWillMoveTo([this](Node* node, KivTouchEvent* event) {
        auto* m = dynamic_cast<Model*>(node);
        // The step is applied and clamped here, and the handler returns false because it has
        // already set the position.
        if (m && event) m->setPosition(moveTouchArea(m->getPosition() + event->worldStep, m));
        return false;
    });
    model->setOnTouchEnded([](Node* node, KivTouchEvent*) {
        auto* m = dynamic_cast<Model*>(node);
        if (!m) return;
        m->touchesEnded(std::vector<engine::Touch*>{}, nullptr);
        // The listener is replaced after its own dispatch has ended.
        engine::WeakPtr<Model> weak(m);
        // The action holds the model weakly, so it neither prolongs its life nor touches it once
        // it is gone.
        m->runAction(engine::CallFunc::create([weak]() {
            if (Model* live = weak.get()) {
                live->removeTouchEventListener();
                live->autoAddTouchEventListener();
            }
        }));
    });
}

// The vertical limits depend on the height of the model and differ for animals. With a height of
// 400 and a banner of 100, the lower limit is screen height 40 for a person (100 - 0.15 * 400) and
// 140 for an animal (100 + 0.1 * 400), before conversion into the layout's space.
Vec2 P005::moveTouchArea(Vec2 position, Model* model) {
    if (!model || !sceneJson) return position;
    const float h = model->getBoundingBox().size.height;
    const float banner = Common::getAdsSize().height;
    const bool animal = model->isAnimal();
    const float k = animal ? -0.1f : 0.15f;
    const float t = animal ? -0.1f : 0.25f;
    const float bottom = sceneJson->convertToNodeSpace(Vec2(0.0f, banner - k * h)).y;
    const float top = winSize.height + sceneJson->convertToNodeSpace(Vec2(0.0f, t * h)).y;
    const float left = sceneJson->convertToNodeSpace(Vec2(0.0f, -0.8f * h)).x;
    const float right = left + winSize.width;
    // The lower limit is applied last, so it wins if the limits ever cross.
    position.y = std::max(std::min(position.y, top), bottom);
    position.x = std::max(std::min(position.x, right), left);
    return position;
}

bool P005::isModelInScene(KivSprite* item) {
    if (!item || !_roomBar) return false;
    const std::string key = _roomBar->getItemConfig(item).modelKey;
    for (Model* model : _models)
        if (model->modelKey == key) return true;
    return false;
}

void P005::removeModel(KivSprite* item) {
    if (!item || !_roomBar) return;
    const std::string key = _roomBar->getItemConfig(item).modelKey;
    for (auto it = _models.begin(); it != _models.end(); ++it) {
        Model* model = *it;
        if (model->modelKey != key) continue;
        // The entry and _heroine are cleared before the release, which may destroy the model.
        // Erasing invalidates the iterator, so the loop must be left by the return below.
        _models.erase(it);
        if (model == _heroine) _heroine = nullptr;
        model->removeFromParentAndCleanup(true);
        model->release();
        // The caches are cleared a little later, after the model has been let go. The callback
        // captures nothing, so it does not depend on the scene still being open.
        KivUtils::delayExecute(0.1f, [](float) {
            KivSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
            engine::Director::getInstance()->purgeCachedData();
        });
        return;
    }
}

// Animals are left out here, although they do take up places towards MAX_MODELS.
int P005::getNpcSize() {
    int count = 0;
    for (Model* model : _models) count += model->isAnimal() ? 0 : 1;
    return count;
}

void P005::IsShowNPC(bool show) {
    for (Model* model : _models) model->setVisible(show);
}
