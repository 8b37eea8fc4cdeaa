/*
 * Runs a dress-up room from its first display to the star dialog. A tap or a drop on the item bar
 * ends in changeDressup, which changes the current model and, for a real item, calls playParticle;
 * that marks the category in dressedCategories and starts the effects and the reaction. The next
 * button sets finished, saves the outfit and, after a delay, runs the remarks, whose stars come
 * from the marked categories. currentModel has to be set before initOnlookers and
 * displayCurrentModel, and initFinishNodes prepares the layout nodes that the finish later fades
 * in or shows.
 */
#include "activities/DressLayer.h"

#include "app/Common.h"
#include "app/DataManager.h"
#include "app/P014.h"
#include "config/ConfigDataTemplate.h"
#include "config/DressConfig.h"
#include "config/tables/SoundTemplate.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/RenderTexture.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/math/BlendFunc.h"
#include "engine/math/Geometry.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovAudioControllerT.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivScrollLayer.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneLog.h"
#include "toolkit/StarBar.h"
#include "widgets/Model.h"
#include "widgets/ScrollDoubleLayer.h"
#include "widgets/VScrollLayer.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::FadeTo;
using engine::Node;
using engine::Sequence;
using engine::Vec2;

namespace {

// Called like a function with the place and the name of what was not found; the callers then carry
// on without it or return early.
const SceneLog logMissing("DressLayer");

const char* const kCandidates[] = {"quenna", "ombri", "mguest_a", "fguest_a", "mguest_b", "fguest_b", "torvi",
                                   "fguest_c"};

// Compares the text of the keys, not the pointers, so literals from different places match.
bool isOneOf(const std::string& key, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

// Lets the remark tables take any number: 0 gives 1, 2 stays 2, 5 gives 3.
int clampStars(int stars) { return stars < 1 ? 1 : (stars > 3 ? 3 : stars); }

// A uniform pick of `names`; "" for none.
std::string pickOne(const std::vector<std::string>& names) {
    // Has to come before the draw: an empty list has no valid index, and the modulus-like range
    // passed to randomInt would be 0.
    if (names.empty()) return "";
    return names[static_cast<size_t>(KivUtils::randomInt(static_cast<int>(names.size())))];
}

}  // namespace

// ---------------------------------------------------------------- rules

std::vector<std::string> DressLayer::categoriesOf(eDressMode mode) {
    // The order of each list is the order of the icons in the bar. Torvi wears the same five
    // categories as the female guests, with the cancel icon put in front of them.
    switch (mode) {
        case DressModeQuenna:
            return {"quenna_hair", "quenna_crown", "quenna_mask", "quenna_dress", "quenna_socks", "quenna_shoes"};
        case DressModeFemale:
            return {"fguest_crown", "fguest_dress", "fguest_mask", "fguest_socks", "fguest_shoes"};
        case DressModeMale:
            return {"mguest_crown", "mguest_dress", "mguest_mask", "mguest_shoes"};
        case DressModeTorvi:
            return {CANCEL_CATEGORY, "fguest_crown", "fguest_dress", "fguest_mask", "fguest_socks", "fguest_shoes"};
    }
    // Reached for a number cast to eDressMode that has no case; the bar then gets no categories.
    return {};
}

const char* DressLayer::voiceOf(const std::string& modelKey) {
    if (modelKey == "quenna") return "Common:076";
    if (modelKey == "ombri") return "Common:078";
    if (modelKey == "torvi") return "Common:080";
    if (isOneOf(modelKey, {"mguest_a", "mguest_b"})) return "Common:079";
    // The fallback serves the fguest keys, and also an empty or unknown key, so the result is
    // never null.
    return "Common:077";
}

// Counts 0 to 2 give 1 star, 3 gives 2 and 4 or more give 3. In DressModeMale, which has four
// categories, 3 stars therefore need every one of them dressed.
int DressLayer::starsForDressedCount(int dressedCount) {
    if (dressedCount > 3) return 3;
    if (dressedCount == 3) return 2;
    return 1;
}

// Chooses by the ending of the category, so "quenna_dress" and "fguest_dress" are treated alike.
// Mask, socks and shoes match no ending and take the last list.
std::vector<std::string> DressLayer::quennaDressupAnimations(const std::string& category, bool* forced) {
    bool force = false;
    std::vector<std::string> names;
    if (KivUtils::endWith(category, "dress")) {
        names = {"aniSmile", "aniWow", "aniSalute", "aniNod"};
    } else if (KivUtils::endWith(category, "acc") || KivUtils::endWith(category, "crown")) {
        names = {"aniHair", "aniSmile", "aniLookup"};
    } else if (KivUtils::endWith(category, "hair")) {
        names = {"aniHair", "aniSmile", "aniLookup"};
        // Hair is the one case that asks for a forced reaction; crowns share its animations but
        // not the force.
        force = true;
    } else {
        names = {"aniWow", "aniLookdown"};
    }
    // The caller may pass null when it needs just the names.
    if (forced) *forced = force;
    return names;
}

std::vector<std::string> DressLayer::guestDressupAnimations() {
    return {"aniClick", "aniNod", "aniSalute", "aniSmile", "aniShock"};
}

// Two and three stars share the same animations here; the difference between them shows in
// actorRemarkAnimation and in the dialog.
std::vector<std::string> DressLayer::npcRemarkAnimations(const std::string& modelKey, int stars) {
    const bool quenna = modelKey == "quenna";
    if (clampStars(stars) == 1) return {"aniShake", quenna ? "aniFunnyface004" : "aniSad"};
    if (quenna) return {"aniFunnyface002", "aniWow"};
    return {"aniSmile", "aniNod", "aniShock"};
}

// Like the animations, the voice knows just two grades: 1 star, or more. Keys without a branch of
// their own, such as "fguest_b", get the last pair.
const char* DressLayer::npcRemarkVoice(const std::string& modelKey, int stars) {
    const bool one = clampStars(stars) == 1;
    if (modelKey == "quenna") return one ? "Common:066" : "Common:067";
    if (isOneOf(modelKey, {"mguest_a", "mguest_b"})) return one ? "Common:072" : "Common:073";
    if (modelKey == "ombri") return one ? "Common:074" : "Common:075";
    if (modelKey == "torvi") return one ? "Common:068" : "Common:069";
    return one ? "Common:071" : "Common:070";
}

// Returns one fixed name per grade instead of a random pick, and here 2 and 3 stars do differ:
// "quenna" nods for 2 and plays "aniFunnyface002" for 3.
const char* DressLayer::actorRemarkAnimation(const std::string& modelKey, int stars) {
    const int n = clampStars(stars);
    if (modelKey == "quenna") return n == 1 ? "aniShake" : (n == 2 ? "aniNod" : "aniFunnyface002");
    return n == 1 ? "aniSad" : (n == 2 ? "aniNod" : "aniShock");
}

// Removes at most one of the eight keys. With "ombri" dressed seven remain; with an empty or
// unlisted key all eight do.
std::vector<std::string> DressLayer::onlookerCandidates(const std::string& dressedKey) {
    std::vector<std::string> keys;
    for (const char* key : kCandidates)
        if (dressedKey != key) keys.push_back(key);
    return keys;
}

// ---------------------------------------------------------------- set-up

DressLayer::~DressLayer() {
    // Balances the retain in drawSpotlight; the pointer is null if the finish was never reached.
    if (spotlight) spotlight->release();
    // The map holds plain pointers, so clearing it forgets the models without releasing them.
    models.clear();
    dressedCategories.clear();
}

// Sets the state the finish starts from: nextButtonClicked fades the light up to 255, and
// drawSpotlight shows the mask just while it is drawn. Each node is looked up on its own, so one
// missing node does not keep the others from being prepared.
void DressLayer::initFinishNodes() {
    if (!sceneJson) return;
    if (KivSprite* light = sceneJson->getSubSprite(LIGHT_SPRITE)) light->setOpacity(0);
    else logMissing("DressLayer::initFinishNodes", LIGHT_SPRITE);
    if (KivSprite* mask = sceneJson->getSubSprite(LIGHT_MASK_SPRITE)) mask->setVisible(false);
    else logMissing("DressLayer::initFinishNodes", LIGHT_MASK_SPRITE);
    if (Node* particles = sceneJson->getSubNode(FINISH_PARTICLES)) HuxUtils::setIsParticlesInNodeVisible(particles, false);
    else logMissing("DressLayer::initFinishNodes", FINISH_PARTICLES);
}

// Every character is made at the node "model", onlookers included; those are moved to their own
// places afterwards by placeModelAtNode. The caller stores the result, since neither currentModel
// nor the models map is changed here.
Model* DressLayer::initModel(const char* name) {
    const std::string key = name ? name : "";
    Node* placeholder = sceneJson ? sceneJson->getSubNode(MODEL_NODE) : nullptr;
    if (!placeholder) {
        logMissing("DressLayer::initModel", MODEL_NODE);
        return nullptr;
    }
    Model* model = Model::create(placeholder, key, true, false);
    if (!model) {
        logMissing("DressLayer::initModel", key);
        return nullptr;
    }
    model->setAutoAnimationFromConfig();
    model->setClickAnimationFromConfig();
    // Hidden only after the character exists, so a failed creation leaves the placeholder as it
    // was.
    placeholder->setVisible(false);
    model->clickVoiceKey = voiceOf(key);
    return model;
}

// Position, scale and local z mean something only relative to a parent, so the model must share
// the node's parent before the values are copied.
bool DressLayer::placeModelAtNode(Model* model, const char* name, bool save) {
    Node* node = sceneJson ? sceneJson->getSubNode(name) : nullptr;
    if (!model || !node || !node->getParent()) {
        logMissing("DressLayer::placeModelAtNode", name ? name : "");
        return false;
    }
    // A model under another parent is moved there, never added a second time.
    if (model->getParent() != node->getParent()) HuxUtils::reorderNodeToOtherParent(model, node->getParent(), -1);
    model->setRotation(node->getRotation());
    model->setPosition(node->getPosition());
    model->setScaleX(node->getScaleX());
    model->setScaleY(node->getScaleY());
    model->setLocalZOrder(node->getLocalZOrder());
    if (save) model->saveCurrentProperties();
    return true;
}

// Needs currentModel to be set first: its key is what keeps the dressed character from also being
// chosen as an onlooker.
void DressLayer::initOnlookers() {
    const std::vector<std::string> keys = onlookerCandidates(currentModel ? currentModel->modelKey : "");
    // The shuffled numbers start at 1, hence the subtraction below. With seven keys they run from
    // 1 to 7 and become the indices 0 to 6.
    const std::vector<int> order = HuxUtils::getShuffleVector(1, static_cast<int>(keys.size()));
    const char* const places[] = {LEFT_ONLOOKER_NODE, RIGHT_ONLOOKER_NODE};
    for (size_t i = 0; i < 2 && i < order.size(); ++i) {
        const std::string& key = keys[static_cast<size_t>(order[i] - 1)];
        Model* onlooker = initModel(key.c_str());
        // A character that cannot be made leaves its place empty and is not replaced by another
        // candidate; runRemarks copes with fewer than two.
        if (!onlooker) continue;
        placeModelAtNode(onlooker, places[i], true);
        onlooker->setVisible(false);
        models[key] = onlooker;
    }
}

void DressLayer::initScrollMenu(eDressMode mode) {
    // Stored even if no bar can be made, because refreshScrollSelectState and the demo key in
    // displayCurrentModel read it.
    dressMode = mode;
    if (scrollMenu) {
        scrollMenu->removeFromParent();
        // Cleared at once so that a failed creation cannot leave the member pointing at the
        // removed bar.
        scrollMenu = nullptr;
    }
    scrollMenu = ScrollDoubleLayer::create(DirectionRight, this);
    if (!scrollMenu) {
        logMissing("DressLayer::initScrollMenu", "item bar");
        return;
    }
    scrollMenu->initCategoryIcons(categoriesOf(mode), 20.0f);
    // Only this mode needs its own category handler, because its cancel icon is an action and
    // opens no items. The other modes keep the bar's own handling.
    if (mode == DressModeTorvi)
        scrollMenu->categoryClickedCallback = [this](Node* icon, KivTouchEvent* event) {
            dressCategoryTorviClicked(icon, event);
        };
    scrollMenu->itemClickedCallback = [this](Node* icon, KivTouchEvent* event) { dressItemClicked(icon, event); };
    scrollMenu->dragoutNodeEndedCallback = [this](Node* icon, KivTouchEvent* event) { dressItemDragEnd(icon, event); };
}

void DressLayer::displayCurrentModel(float delay) {
    if (!currentModel) {
        logMissing("DressLayer::displayCurrentModel", "current model");
        return;
    }
    // The delayed step works on the character that was current at the call, even if currentModel
    // is changed during the delay.
    Model* model = currentModel;
    HuxUtils::delayExecuteWithNode(model, delay, CallFunc::create([this, model]() {
        model->runAction(FadeTo::create(0.3f, 255));
        HuxUtils::playParticle("character.plist", model, PARTICLE_Z);
        Common::sound.play("Common:014");
        if (scrollMenu) scrollMenu->show(true, 0.0f, true);
        // Later displays, for example after a change of character, skip the scroll demo, the idle
        // prompt set-up and showModelChangeUI.
        if (firstShow) {
            firstShow = false;
            if (scrollMenu && scrollMenu->itemsView) {
                // The key carries the number of the mode, so DressModeMale uses "dress_2" and each
                // mode has a demo key of its own.
                const std::string key = "dress_" + std::to_string(static_cast<int>(dressMode));
                HuxActionHelper::playScrollBarDemoAction(scrollMenu->itemsView, 1.5f, key.c_str());
            }
            setNoOperationCallback(model->modelKey == "quenna" ? QUENNA_IDLE_PROMPT_SECONDS : GUEST_IDLE_PROMPT_SECONDS,
                                   [this]() { noOperationCallback(); });
            showModelChangeUI();
        }
        model->setAutoAnimationEnable(true, IDLE_ANIMATION_DELAY, IDLE_ANIMATION_INTERVAL);
        model->setClickAnimationEnable(true, 0.0f);
        refreshScrollSelectState();
    }));
}

void DressLayer::startDressing() {
    showCommonButton(homeButton, 0.5f, ButtonActionFly);
    showCommonButton(cameraButton, 0.5f, ButtonActionFly);
    // No row holds this key: the table keeps the entry silent.
    Common::sound.play(ENTRY_SOUND, 0.0f, 0.5f, false, nullptr, 1.0f);
    if (starBar) starBar->show(true, 0.5f);
    displayCurrentModel(0.5f);
}

// Empty on purpose as a hook: it is called once, at the first display, and a subclass overrides it
// to show its own controls.
void DressLayer::showModelChangeUI() {}

// ---------------------------------------------------------------- dressing

void DressLayer::refreshScrollSelectState() {
    if (!scrollMenu || !currentModel) return;
    std::vector<std::string> categories;
    if (dressMode == DressModeFemale || dressMode == DressModeTorvi)
        categories = {"fguest_crown", "fguest_dress", "fguest_mask", "fguest_socks", "fguest_shoes"};
    else if (dressMode == DressModeMale)
        categories = {"mguest_crown", "mguest_dress", "mguest_mask", "mguest_shoes"};
    for (const std::string& category : categories) {
        const int index = currentModel->getCategorySelectedIndex(category);
        // Index 0 stands for nothing worn in the category, so the frame is marked as selected from
        // 1 upwards.
        scrollMenu->setItemIsSelected(category, index, index > 0, nullptr);
    }
}

void DressLayer::dressItemClicked(Node* icon, KivTouchEvent*) {
    auto* base = KivBase::convertToKivBase(icon);
    if (!base) return;
    KivBase* frame = KivBase::convertToKivBase(icon->getParent());
    // The frame around the icon tells whether the tap put the item on or took it off. An icon with
    // tag 3 in a selected frame gives index 3; in an unselected frame, or without one, it gives 0,
    // which undresses the category.
    const int index = frame && frame->isSelected() ? static_cast<int>(base->getUserTag()) : 0;
    changeDressup(base->getUserString(), index);
}

Vec2 DressLayer::dressPointInWorld(const std::string& category) {
    if (!currentModel) return Vec2::ZERO;
    // The table's points are read in the skeleton's own coordinates when the model has one,
    // otherwise in the model's, so they follow its position and scale.
    Node* space = currentModel->skeleton ? static_cast<Node*>(currentModel->skeleton) : currentModel;
    const DressConfig* row = ConfigDataTemplate<DressConfig>::find(category);
    if (!row) {
        logMissing("DressLayer::dressPointInWorld", category);
        // Without a row the effects still appear on the character, at the origin of its space;
        // without a current model the result is the world origin.
        return space->convertToWorldSpace(Vec2::ZERO);
    }
    return space->convertToWorldSpace(engine::PointFromString(row->DropPoint));
}

// Ends a drag in one of three ways: nothing was dragged out, the item landed on the character, or
// it goes back to its place. Each way resumes scrolling, the last two once their animation is over
// and if the bar still exists.
void DressLayer::dressItemDragEnd(Node* icon, KivTouchEvent* event) {
    auto* base = KivBase::convertToKivBase(icon);
    if (!base || !scrollMenu) return;
    Node* dragged = scrollMenu->getDragoutNode(icon);
    if (!dragged) {
        scrollMenu->resumeScroll(icon);
        return;
    }
    const std::string category = base->getUserString();
    const int index = static_cast<int>(base->getUserTag());
    ScrollDoubleLayer* bar = scrollMenu;
    // After the finish has begun a drop no longer counts and the item flies back, since the outfit
    // is already saved.
    if (!finished && currentModel && event && event->touch && currentModel->containsTouchLocation(event->touch)) {
        Node* parent = dragged->getParent();
        // MoveTo works in the coordinates of the dragged node's parent, so the world point has to
        // be converted first.
        const Vec2 target = parent ? parent->convertToNodeSpace(dressPointInWorld(category)) : dressPointInWorld(category);
        // The bar can be replaced by initScrollMenu while the item is still moving, so the
        // callback asks the weak references again instead of keeping plain pointers.
        engine::WeakPtr<ScrollDoubleLayer> weakBar(bar);
        engine::WeakPtr<Node> weakIcon(icon);
        dragged->runAction(Sequence::create(
            engine::Spawn::create(engine::MoveTo::create(0.3f, target), FadeTo::create(0.2f, 255)),
            engine::Hide::create(), CallFunc::create([this, weakBar, weakIcon, category, index]() {
                // Runs after the 0.3 s flight, so the outfit changes as the item arrives. The tag
                // is used as it stands; unlike a tap, a drop never undresses.
                changeDressup(category, index);
                if (ScrollDoubleLayer* live = weakBar.get()) live->resumeScroll(weakIcon.get());
            })));
        return;
    }
    engine::WeakPtr<ScrollDoubleLayer> weakBar(bar);
    engine::WeakPtr<Node> weakIcon(icon);
    HuxActionHelper::restoreNodeToSavedProperty(dragged, 0.3f, [weakBar, weakIcon]() {
        if (ScrollDoubleLayer* live = weakBar.get()) live->resumeScroll(weakIcon.get());
    });
}

// The one way in for taps and drops; index 0 takes the category's item off.
void DressLayer::changeDressup(std::string category, int index) {
    if (!currentModel) return;
    // Skips a repeat only if the category is also the last one changed. With crown 2 worn and the
    // dress changed last, choosing crown 2 again goes through and plays its effects.
    if (index == currentModel->getCategorySelectedIndex(category) && category == currentModel->lastDressUpCategory)
        return;
    currentModel->changeDressUp(category, index, false);
    // Taking something off gives no effects and no mark, and does not bring up the next button.
    if (index < 1) return;
    playParticle(category, category == "quenna_hair");
    showCommonButton(nextButton, 0.0f, ButtonActionFade);
}

int DressLayer::dressedCount() const {
    int n = 0;
    for (const auto& entry : dressedCategories)
        if (entry.second > 0) ++n;
    return n;
}

// Marks the category, then plays the sound, the particles and the reaction. Positions come from
// dressPointInWorld, so the bursts appear where the item is worn.
void DressLayer::playParticle(const std::string& category, bool force) {
    // The throttle goes by category, so a crown straight after a dress still plays. canClick
    // stands first and is therefore asked even when force lets the call through.
    if (!HuxUtils::canClick(category.c_str(), EFFECT_THROTTLE_MS) && !force) return;
    Common::sound.play("Common:019");
    // Holds 1 however often the category is dressed, so dressedCount counts categories and not
    // changes of clothes.
    dressedCategories[category] = 1;

    Vec2 point = dressPointInWorld(category);
    // Shifted in world space, before the conversion, so the 50 units are not measured in this
    // layer's own scale.
    if (currentModel && currentModel->modelKey == "ombri") point.y += 50.0f;
    const Vec2 local = convertToNodeSpace(point);

    if (KivUtils::endWith(category, "dress")) {
        const auto points = KivUtils::readBezierPonitsFromPlist(DRESS_PATH_FILE, 10, 8);
        auto paths = KivUtils::readBezierActionPlist(DRESS_PATH_FILE, 0.15f, false);
        // Both readers must have returned something before front() is used; otherwise the trail is
        // left out and the bursts below still play.
        if (sceneJson && !points.empty() && !points.front().empty() && !paths.empty()) {
            if (engine::ParticleSystem* trail = HuxUtils::playParticle("change01.plist", sceneJson, PARTICLE_Z)) {
                // Puts the trail 100 above the layer that holds the character, or at 100 when
                // there is no parent to ask.
                const int z = currentModel && currentModel->getParent() ? currentModel->getParent()->getLocalZOrder() : 0;
                trail->setLocalZOrder(z + 100);
                // The path's points belong to the layout, which is why the trail is a child of
                // sceneJson while the bursts are children of this layer.
                trail->setPosition(points.front().front());
                engine::Vector<engine::FiniteTimeAction*> steps = paths.front();
                engine::WeakPtr<engine::ParticleSystem> weakTrail(trail);
                // Added as the last step, so the trail stops emitting when it reaches the end of
                // the path.
                steps.pushBack(CallFunc::create([weakTrail]() {
                    if (engine::ParticleSystem* live = weakTrail.get()) live->stopSystem();
                }));
                trail->runAction(Sequence::create(steps));
            }
        } else {
            logMissing("DressLayer::playParticle", DRESS_PATH_FILE);
        }
        for (const char* name : {"change03.plist", "change02.plist"})
            if (engine::ParticleSystem* particle = HuxUtils::playParticle(name, this, PARTICLE_Z))
                particle->setPosition(local);
    } else {
        for (const char* name : {"head002.plist", "head003.plist"})
            if (engine::ParticleSystem* particle = HuxUtils::playParticle(name, this, PARTICLE_Z))
                particle->setPosition(local);
    }

    if (currentModel && currentModel->modelKey == "quenna") {
        playQuennaDressupAnimation(category);
        DataManager::setQuennaDressIsChanged(true);
    } else {
        playGuestDressupAnimation(category);
    }
}

void DressLayer::playQuennaDressupAnimation(const std::string& category) {
    if (!currentModel) return;
    bool forced = false;
    const std::string name = pickOne(quennaDressupAnimations(category, &forced));
    currentModel->playSpecialAnimation(name.c_str(), forced);
}

// The category does not matter for guests: every item draws from the same five reactions, and none
// is forced.
void DressLayer::playGuestDressupAnimation(const std::string&) {
    if (!currentModel) return;
    const std::string name = pickOne(guestDressupAnimations());
    currentModel->playSpecialAnimation(name.c_str(), false);
}

void DressLayer::dressCategoryTorviClicked(Node* icon, KivTouchEvent*) {
    auto* base = KivBase::convertToKivBase(icon);
    if (!base || !scrollMenu) return;
    if (base->getUserString() != CANCEL_CATEGORY) {
        scrollMenu->clickedCategory(dynamic_cast<KivSprite*>(icon));
        return;
    }
    // Cancelling also allows the finish. If nothing was dressed before, the count is 0 and the
    // result is 1 star.
    showCommonButton(nextButton, 0.0f, ButtonActionFade);
    if (currentModel) currentModel->showWithDefaultConfig(false);
    // The model was changed without going through the bar, so the frames have to be read from it
    // again.
    refreshScrollSelectState();
}

void DressLayer::noOperationCallback() {
    if (finished || !currentModel) return;
    HuxUtils::playVoice(voiceOf(currentModel->modelKey), 0.0f, 0.0f);
}

// ---------------------------------------------------------------- the finish

void DressLayer::nextButtonClicked(Node*, KivTouchEvent*) {
    if (finished) return;
    Common::sound.play("Common:button");
    // Set before anything is started, so a second press returns above; it also silences the idle
    // prompt and turns away later drops.
    finished = true;
    if (currentModel) currentModel->saveDataToFile();
    hideCommonButton(nextButton, 0.0f, false);
    if (scrollMenu) {
        // The bar, the home button and the character are all disabled, so nothing can change the
        // outfit or leave the room through them during the remarks.
        scrollMenu->setEnabled(false, true);
        scrollMenu->hide(true, true, 0.0f);
    }
    if (homeButton) homeButton->setEnabled(false, true);
    if (currentModel) {
        currentModel->setEnabled(false, true);
        currentModel->setAutoAnimationEnable(false, 0.0f, IDLE_ANIMATION_INTERVAL);
    }

    drawSpotlight();
    if (sceneJson) {
        if (KivSprite* light = sceneJson->getSubSprite(LIGHT_SPRITE)) light->runAction(FadeTo::create(0.3f, 255));
    }
    Common::sound.play("Common:018");
    if (sceneJson) {
        if (engine::ParticleSystem* particle = sceneJson->getSubParticle(LIGHT_PARTICLE)) {
            particle->setVisible(true);
            particle->resetSystem();
        } else {
            logMissing("DressLayer::nextButtonClicked", LIGHT_PARTICLE);
        }
        if (Node* particles = sceneJson->getSubNode(FINISH_PARTICLES))
            HuxUtils::setIsParticlesInNodeVisible(particles, true);
    }
    runAction(Sequence::create(DelayTime::create(FINISH_REMARK_DELAY), CallFunc::create([this]() { runRemarks(); })));
}

void DressLayer::onSnapshotClosed() {
    PBase::onSnapshotClosed();
    if (scrollMenu &&
        (KivUtils::endWith(scrollMenu->currentCategory, "shoes") || KivUtils::endWith(scrollMenu->currentCategory, "socks")))
        KivUtils::hideAds();
}

void DressLayer::runRemarks() {
    // Worked out once and handed on, so the onlookers, the character's answer and the dialog agree
    // on the same number.
    const int stars = starsForDressedCount(dressedCount());
    std::vector<Model*> onlookers;
    const std::string current = currentModel ? currentModel->modelKey : "";
    // The map is walked in key order, not in the order of the shuffle. If "torvi" was placed left
    // and "ombri" right, "ombri" comes first here and gets the left side; runOnlooker places both
    // again.
    for (const auto& entry : models) {
        if (onlookers.size() == 2) break;
        if (entry.first != current && entry.second) onlookers.push_back(entry.second);
    }
    if (onlookers.size() == 2) {
        runOnlooker(onlookers[0], 0, stars);
        runOnlooker(onlookers[1], 1, stars);
    } else {
        // Without two onlookers (characters that could not be made) the dialog still opens.
        logMissing("DressLayer::runRemarks", "onlookers");
        if (currentModel) playActorRemarkAnimation(currentModel, stars);
        showStarDialog(stars, 0.0f);
    }
    if (current == "quenna" || current == "torvi") P014::setModelDressIsChanged(current, true);
}

void DressLayer::runOnlooker(Model* onlooker, int index, int stars) {
    // The saved position is the goal of the walk-in, so it has to be stored before
    // setNodeOutScreen moves the onlooker away. If the place is missing, the current position
    // serves as the goal.
    if (!placeModelAtNode(onlooker, index == 0 ? LEFT_ONLOOKER_NODE : RIGHT_ONLOOKER_NODE, true))
        onlooker->saveCurrentProperties();
    onlooker->setEnabled(false, true);
    onlooker->setAutoAnimationEnable(false, 0.0f, IDLE_ANIMATION_INTERVAL);
    HuxUtils::setNodeOutScreen(onlooker, DirectionBottom);
    Common::sound.play("Common:045");
    const bool last = index == 1;
    // Both onlookers run this same timeline side by side: in place at 0.5 s, remark at 1.0 s,
    // answer of the dressed character at 2.5 s, fade from 6.5 to 6.7 s, then the dialog.
    onlooker->runAction(Sequence::create(
        engine::EaseIn::create(engine::MoveTo::create(0.5f, onlooker->getSavedPosition()), 1.0f),
        DelayTime::create(0.5f), CallFunc::create([this, onlooker, stars]() { playNPCRemarkAnimation(onlooker, stars); }),
        DelayTime::create(1.5f), CallFunc::create([this, last, stars]() {
            // Both sequences reach this step, but only the second onlooker acts, so the answer and
            // the dialog come once.
            if (last && currentModel) playActorRemarkAnimation(currentModel, stars);
        }),
        DelayTime::create(4.0f), FadeTo::create(0.2f, 0), CallFunc::create([this, last, stars]() {
            if (last) showStarDialog(stars, 0.0f);
        })));
}

void DressLayer::playNPCRemarkAnimation(Model* model, int stars) {
    if (!model) return;
    const std::string name = pickOne(npcRemarkAnimations(model->modelKey, stars));
    // Forced, unlike the guests' reactions while dressing, because the remark has its fixed place
    // in the finish.
    model->playSpecialAnimation(name.c_str(), true);
    HuxUtils::playVoice(npcRemarkVoice(model->modelKey, stars), 0.0f, 0.0f);
}

void DressLayer::playActorRemarkAnimation(Model* model, int stars) {
    if (!model) return;
    model->playSpecialAnimation(actorRemarkAnimation(model->modelKey, stars), true);
}

void DressLayer::drawSpotlight() {
    if (!sceneJson) return;
    KivSprite* mask = sceneJson->getSubSprite(LIGHT_MASK_SPRITE);
    if (!mask) logMissing("DressLayer::drawSpotlight", LIGHT_MASK_SPRITE);
    const engine::Size size = sceneJson->getContentSize();
    const int w = static_cast<int>(size.width);
    const int h = static_cast<int>(size.height);
    // A layout without a positive width and height gets no texture; the finish then goes on
    // without the darkness.
    engine::RenderTexture* render = w > 0 && h > 0 ? engine::RenderTexture::create(w, h) : nullptr;
    if (!render) {
        logMissing("DressLayer::drawSpotlight", "render texture");
        return;
    }
    if (spotlight) {
        spotlight->removeFromParent();
        spotlight->release();
    }
    spotlight = render;
    // Keeps the texture alive for the member even if the layout drops its child; the release is in
    // the destructor or in the replacement above.
    spotlight->retain();
    spotlight->setPosition(Vec2(size.width / 2, size.height / 2));
    sceneJson->addChild(spotlight, mask ? mask->getLocalZOrder() : 0);

    // Fills the texture with black at alpha 0.65, the darkness in which the mask then leaves a
    // hole.
    spotlight->beginWithClear(0.0f, 0.0f, 0.0f, SPOTLIGHT_ALPHA);
    if (mask) {
        mask->setVisible(true);
        // Keeps the darkness times one minus the mask's alpha and adds no colour. Where the mask
        // is opaque 0.65 becomes 0, at alpha 0.5 it becomes 0.325, and where it is clear 0.65
        // stays.
        mask->setBlendFunc(engine::BlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA});
        static_cast<Node*>(mask)->visit();
    }
    spotlight->end();
    // Carries out the drawing now, before the mask is hidden again and the texture is faded in.
    if (engine::Renderer* renderer = engine::Director::getInstance()->getRenderer()) renderer->render();
    if (mask) mask->setVisible(false);

    // Passes the node's opacity on to its children, so the fade from 0 to 255 below also reaches
    // the picture they draw.
    spotlight->setCascadeOpacityEnabled(true);
    spotlight->setOpacity(0);
    spotlight->runAction(FadeTo::create(0.5f, 255));
}
