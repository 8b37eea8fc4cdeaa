// P005: the room bar, furniture, backgrounds, particle effects and the scene text.
#include <cstdio>
#include <cstdlib>
#include <map>

#include "app/Common.h"
#include "config/ConfigDataTemplate.h"
#include "config/tables/ScrollItemsConfig.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P005.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxTipHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneLog.h"
#include "toolkit/StarProgressBar.h"
#include "widgets/Model.h"
#include "widgets/ScrollDoubleLayer.h"

using engine::Node;
using engine::Vec2;

namespace {

// Furnishes the room from the items of the room bar and turns the saved scene text back into a
// furnished room. The bar's callbacks lead to changeTool(), which picks the handler by the item's
// category string and number: background, character, piece of furniture or particle effect.
// changeToys() records its choices in _sceneData, which saveSceneData() writes out and
// resaveSceneData() fills again from text. The star flags are shared with the photo view, so a
// star earned in one place is not given again in another. The bar and the layout have to exist
// before text is applied, because the text marks items and changes sprites.
const SceneLog logMissing("P005");
const char* const kRoomCategories[] = {"p005_bg",    "p005_toys", "p005_npc",   "p005_carpet",
                                       "p005_floor", "p005_sofa", "p005_light", "p005_particle"};

// Gives the part after the last underscore, so "p005_sofa" becomes "sofa"; a key without an
// underscore comes back whole. The word serves both as the name of the layout sprite and as the
// picture folder.
std::string wordOf(const std::string& key) {
    const size_t underscore = key.rfind('_');
    return underscore == std::string::npos ? key : key.substr(underscore + 1);
}

bool isFrameSelected(KivSprite* item) {
    KivBase* frame = item ? KivBase::convertToKivBase(item->getParent()) : nullptr;
    return frame && frame->isSelected();
}

}  // namespace

// Backgrounds are numbered one lower than their items, because item 1 is the entry for a photo
// from the device. So "bg" with 2 gives bg/001.jpg, while "sofa" with 3 gives sofa/003.png.
std::string P005::furniturePicture(const std::string& word, int n) {
    const bool bg = word == "bg";
    char path[128];
    std::snprintf(path, sizeof(path), "game/03_minigame/p005/%s/%03d%s", word.c_str(), bg ? n - 1 : n,
                  bg ? ".jpg" : ".png");
    return path;
}

// "p005_npc_3" gives 3, while "p005_particle" and "p005_npc_" give -1. At most six digits are
// accepted, which keeps the value well within the range of atoi.
int P005::itemNumberOfKey(const std::string& key) {
    const size_t underscore = key.rfind('_');
    if (underscore == std::string::npos || underscore + 1 >= key.size()) return -1;
    const std::string digits = key.substr(underscore + 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 6) return -1;
    return std::atoi(digits.c_str());
}

void P005::initScrollDouble() {
    _roomBar = ScrollDoubleLayer::create(DirectionRight, this);
    if (!_roomBar) {
        logMissing("P005::initScrollDouble", "room bar");
        return;
    }
    _roomBar->initCategoryIcons(std::vector<std::string>(std::begin(kRoomCategories), std::end(kRoomCategories)), 30);
    // A tap and a finished drag share one handler, so both change the room in the same way.
    _roomBar->itemClickedCallback = [this](Node* item, KivTouchEvent* event) { onItemDragEnd(item, event); };
    _roomBar->dragoutNodeEndedCallback = [this](Node* item, KivTouchEvent* event) { onItemDragEnd(item, event); };
    _roomBar->itemDragOutCallback = [this](Node* item, KivTouchEvent* event) { setItemTouchBegin(item, event); };
    _roomBar->categoryClickedCallback = [this](Node* icon, KivTouchEvent* event) { onCateClickCallback(icon, event); };
    // Backgrounds and particle effects are not in this list and start without a marked item.
    for (const char* category : {"p005_npc", "p005_toys", "p005_carpet", "p005_floor", "p005_sofa", "p005_light"})
        _roomBar->setItemIsSelected(category, 1, true, nullptr);
}

// changeTool() must come before resumeScroll(): changeNpc() first has to take the dragged node and
// clear the item's user data. An item that is not a KivSprite becomes null, which changeTool()
// ignores.
void P005::onItemDragEnd(Node* item, KivTouchEvent*) {
    HuxTipHelper::stopFingerDragTip(this);
    changeTool(dynamic_cast<KivSprite*>(item));
    if (_roomBar) _roomBar->resumeScroll(item);
}

void P005::setItemTouchBegin(Node* item, KivTouchEvent*) {
    HuxTipHelper::stopFingerDragTip(this);
    auto* sprite = dynamic_cast<KivSprite*>(item);
    if (!sprite || !_roomBar) return;
    // This item opens the device's photos and is not a picture to place, so nothing should be seen
    // following the finger.
    if (sprite->getUserString() == "p005_bg" && static_cast<int>(sprite->getUserTag()) == 1) {
        if (Node* dragged = _roomBar->getDragoutNode(item)) dragged->setVisible(false);
    }
}

void P005::onCateClickCallback(Node* icon, KivTouchEvent*) {
    HuxTipHelper::stopFingerDragTip(this);
    if (_roomBar) _roomBar->clickedCategory(dynamic_cast<KivSprite*>(icon));
}

void P005::changeTool(KivSprite* item) {
    if (!item) return;
    const int n = static_cast<int>(item->getUserTag());
    const std::string c = item->getUserString();
    // Runs its body once. The first star is lit only if none is lit yet, but the flag is set in
    // either case.
    auto firstFurnishing = [this]() {
        if (_roomStarLit) return;
        if (_progressBar && _progressBar->getLitCount() == 0) _progressBar->lightToStar(1, true, true);
        _roomStarLit = true;
    };
    // This test must stay ahead of the "p005_bg" branch, which would also match item 1 and treat
    // it as a background picture.
    if (n == 1 && KivUtils::endWith(c, "bg")) {
        HuxTipHelper::stopFingerDragTip(this);
        selectBgFromDevice_2();
        if (_roomBar) _roomBar->resumeScroll(item);
    } else if (c == "p005_bg") {
        changeBg(item);
    } else if (c == "p005_npc") {
        changeNpc(item);
    } else if (c == "p005_toys" || c == "p005_light") {
        // Toys and lights count as furnishing only when a picture was really put up; taking one
        // away returns false. The categories in the next branch count before the change is made.
        if (changeToys(item, c)) firstFurnishing();
    } else if (c == "p005_bed" || c == "p005_window" || c == "p005_carpet" || c == "p005_sofa" || c == "p005_floor") {
        firstFurnishing();
        changeToys(item, c);
    } else if (c == "p005_particle") {
        setParticle(n, isFrameSelected(item), false);
    }
}

// Returns true only when a selected item other than number 0 is in place. An unselected item, or
// item 0, empties the sprite and records -1, which resaveSceneData() reads as an empty place. A
// missing sprite is logged and leaves _sceneData untouched.
bool P005::changeToys(KivSprite* item, std::string category) {
    if (!item || !sceneJson) return false;
    const std::string itemCategory = item->getUserString();
    const std::string word = wordOf(itemCategory);
    const int n = static_cast<int>(item->getUserTag());
    const std::string path = furniturePicture(word, n);
    KivSprite* target = sceneJson->getSubSprite(word.c_str());
    if (!target) {
        logMissing("P005::changeToys", word);
        return false;
    }
    const bool selected = isFrameSelected(item);
    // Comparing the paths avoids reloading the picture and playing the sound again when the same
    // piece is chosen twice.
    if (selected && target->getSpriteFileName() != path) {
        HuxUtils::replaceSpritePic(target, path.c_str());
        _sceneData[itemCategory] = n;
        if (_bgSprite) HuxActionHelper::restoreNodeToSavedProperty(_bgSprite, 0, nullptr);
        Common::sound.play("Common:014");
    }
    if (selected && n != 0) {
        std::string particle;
        if (category == "p005_toys" || category == "p005_light") {
            // Names 3 to 7 are used in turn: with _decoIndex at 4 the name is number 7, and the
            // next one is number 3 again. The other furniture switches between names 0 and 1.
            particle = _particleNames[3 + _decoIndex];
            _decoIndex = (_decoIndex + 1) % 5;
        } else if (category == "p005_floor") {
            particle = "yellowstar.plist";
        } else {
            particle = _particleNames[_magicIndex];
            _magicIndex = (_magicIndex + 1) % 2;
        }
        if (engine::ParticleSystem* p =
                HuxUtils::playParticle(particle.c_str(), sceneJson, HuxUtils::ORDER_PARTICLE_Z)) {
            // The sprite's position is in its parent's space, and that parent need not be the
            // layout, so it goes through world space.
            const Vec2 world = target->getParent()->convertToWorldSpace(target->getPosition());
            p->setPosition(sceneJson->convertToNodeSpace(world));
        }
        return true;
    }
    HuxUtils::replaceSpritePic(target, NONE_PICTURE);
    _sceneData[itemCategory] = -1;
    item->setIsClick(false);
    if (_roomBar) _roomBar->setItemIsSelected(category, 0, false, nullptr);
    return false;
}

void P005::changeBg(KivSprite* item) {
    if (!item || !_bgSprite) return;
    const int n = static_cast<int>(item->getUserTag());
    _bgSprite->setVisible(true);
    // A photo used as the background gives way here: the flag is cleared and its node hidden
    // further down.
    _photoIsBg = false;
    // The same shift by one as in furniturePicture(): item 5 shows picture number 4.
    const std::string path = KivUtils::stringAddInt("game/03_minigame/p005/bg/", n - 1, 3) + ".png";
    _bgSprite->setUserString(path);
    _bgSprite->setTag(n);
    HuxUtils::replaceSpritePic(_bgSprite, path.c_str());
    if (_photoBg) _photoBg->setVisible(false);
    HuxUtils::playParticle("bgchange.plist", sceneJson, 500);
    // While the room star is unlit this call only records the category; a background alone lights
    // no star.
    if (!_roomStarLit) changeProgressBar("p005_bg");
    Common::sound.play("Common:014");
}

void P005::initGameBg() {
    if (KivLayer* gray = layoutLayer("gray_layer")) gray->setVisible(false);
    _shotLayer = layoutLayer("shot");
    if (_shotLayer) _shotLayer->setVisible(false);
    KivSprite* toys = layoutSprite("toys");
    if (!toys) return;
    toys->setMoveAble(true);
    HuxUtils::setNodeJustMoveAbleInScreen(toys, false, Vec2(0.5f, 0.5f));
    toys->setOnTouchAble([this](Node*, KivTouchEvent*) {
        HuxTipHelper::stopFingerDragTip(this);
        return true;
    });
    toys->setOnTouchEnded([](Node*, KivTouchEvent*) {});
}

void P005::initParticleLayer() {
    _particleLayout = KivLayerJson::create(PARTICLE_LAYOUT);
    if (!_particleLayout) {
        logMissing("P005::initParticleLayer", PARTICLE_LAYOUT);
        return;
    }
    // The anchor point has to count for the position, so that the layout is centred on the window.
    _particleLayout->setIgnoreAnchorPointForPosition(false);
    _particleLayout->setAnchorPoint(Vec2(0.5f, 0.5f));
    _particleLayout->setPosition(Vec2(winSize.width * 0.5f, winSize.height * 0.5f));
    addChild(_particleLayout, 0);
    for (int n = 1; n <= 4; ++n) {
        char name[32];
        std::snprintf(name, sizeof(name), "particle_%i", n);
        if (KivSprite* sprite = _particleLayout->getSubSprite(name)) sprite->setVisible(false);
        else logMissing("P005::initParticleLayer", name);
        // The last argument hides the layer as well, so that all four effects start out both
        // stopped and invisible.
        setParticle(n, false, true);
    }
}

// Switches the particle systems directly under one layer and stores the state in the layer's user
// tag as 1 or 0. Turning an effect off from the bar leaves the layer visible, so particles already
// in the air can finish; with hideWhenOff they vanish at once.
void P005::setParticle(int n, bool on, bool hideWhenOff) {
    if (!_particleLayout) return;
    char name[32];
    std::snprintf(name, sizeof(name), "particle_layer_%i", n);
    KivLayer* layer = _particleLayout->getSubLayer(name);
    if (!layer) {
        logMissing("P005::setParticle", name);
        return;
    }
    if (on) Common::sound.play("P005:007");
    for (Node* child : layer->getChildren()) {
        auto* particle = dynamic_cast<engine::ParticleSystem*>(child);
        if (!particle) continue;
        if (on) particle->resetSystem();
        else particle->stopSystem();
    }
    if (on) layer->setVisible(true);
    else if (hideWhenOff) layer->setVisible(false);
    layer->setUserTag(on ? 1.0f : 0.0f);
}

// Unlike setParticle(), this leaves visibility and the user tag alone, so the tag still tells
// which effects were chosen.
void P005::stopParticle() {
    if (!_particleLayout) return;
    for (int n = 1; n <= 4; ++n) {
        char name[32];
        std::snprintf(name, sizeof(name), "particle_layer_%i", n);
        KivLayer* layer = _particleLayout->getSubLayer(name);
        if (!layer) continue;
        for (Node* child : layer->getChildren())
            if (auto* particle = dynamic_cast<engine::ParticleSystem*>(child)) particle->stopSystem();
    }
}

// Records the category, then decides whether it earns a star. Before the room star a background
// earns nothing and a frame lights the frame star; a sticker lights the frame star at any time.
// Toys, sofa, floor and, at first, a light only set the room flag. What is left falls through to
// the test for the third star.
void P005::changeProgressBar(std::string category) {
    _usedCategories.push_back(category);
    int k = 0;
    // Repeated uses count each time: five frames and three stickers make 8.
    for (const std::string& used : _usedCategories) k += used == "p005_frame" || used == "p005_paster";
    const auto lightFrameStar = [this]() {
        if (!_frameStarLit && _progressBar) _progressBar->lightStar(true, true);
        _frameStarLit = true;
    };
    if (!_roomStarLit) {
        if (category == "p005_bg") return;
        if (category == "p005_frame") {
            lightFrameStar();
            return;
        }
    }
    if (category == "p005_paster") {
        lightFrameStar();
        return;
    }
    if (category == "p005_toys" || category == "p005_sofa" || category == "p005_floor" ||
        (category == "p005_light" && !_roomStarLit)) {
        _roomStarLit = true;
        return;
    }
    if (category == "p005_npc" && !_roomStarLit) return;
    if (k == 8 && _progressBar && _progressBar->getLitCount() == 2) _progressBar->lightStar(true, true);
}

// The built-in room goes through the same parser as saved text and must follow the same format.
void P005::initSceneData() { resaveSceneData(BUILT_IN_SCENE_TEXT); }

void P005::saveSceneData() {
    std::string text;
    for (const char* key : {"p005_bed", "p005_bg", "p005_window", "p005_toys", "p005_particle"}) {
        // Looking up a key that was never set adds it with 0, and 0 is written as 1. With only the
        // bed set to 3, the text begins "p005_bed:3#p005_bg:1#". An emptied place keeps its -1.
        int value = _sceneData[key];
        if (value == 0) value = 1;
        text += std::string(key) + ":" + std::to_string(value) + "#";
    }
    engine::UserDefault::getInstance()->setStringForKey(SCENE_DATA_KEY, text);
    engine::UserDefault::getInstance()->flush();
}

// Reads entries of the form key:value separated by '#', then applies them. They are gathered in a
// map first, so they are applied in key order and not in text order, and of two entries with the
// same key the first one counts. Entries without a key or a value are dropped.
void P005::resaveSceneData(std::string text) {
    std::map<std::string, std::string> pairs;
    for (const std::string& entry : HuxUtils::split(text, "#")) {
        const std::vector<std::string> parts = HuxUtils::split(entry, ":");
        if (parts.size() < 2 || parts[0].empty()) continue;
        pairs.emplace(parts[0], parts[1]);
    }
    for (const auto& pair : pairs) {
        const std::string& key = pair.first;
        const int value = std::atoi(pair.second.c_str());
        const std::string word = wordOf(key);
        if (KivUtils::startWith(key, "p005_particle")) {
            // Only an indexed key names an item; "p005_particle" itself marks nothing.
            const int item = itemNumberOfKey(key);
            if (value == 1 && item > 0 && _roomBar) _roomBar->setItemIsSelected("p005_particle", item, true, nullptr);
            continue;
        }
        if (KivUtils::startWith(key, "p005_npc")) {
            const int item = itemNumberOfKey(key);
            const ScrollItemsConfig* row = nullptr;
            // The table must be loaded before the lookup below.
            ScrollItemsConfig::InitData();
            row = ConfigDataTemplate<ScrollItemsConfig>::find(key);
            if (item < 1 || !row || row->modelKey.size() < 2) {
                logMissing("P005::resaveSceneData", key);
                continue;
            }
            if (static_cast<int>(_models.size()) >= MAX_MODELS) continue;
            if (_roomBar) _roomBar->setItemIsSelected("p005_npc", item, true, nullptr);
            const std::vector<std::string> xy = HuxUtils::split(pair.second, ",");
            // "120,80" gives x 120 and y 80. With a single number the first and last parts are the
            // same, so it serves for both.
            const float x = xy.empty() ? 0.0f : static_cast<float>(std::atof(xy.front().c_str()));
            const float y = xy.empty() ? 0.0f : static_cast<float>(std::atof(xy.back().c_str()));
            Model* model = Model::create(nullptr, row->modelKey, true, false);
            if (!model) {
                logMissing("P005::resaveSceneData", row->modelKey);
                continue;
            }
            model->setScale(0.5f);
            model->setPosition(Vec2(x, y));
            sceneJson->addChild(model, MODEL_Z);
            // The same reference that addModel() takes, so removeModel() can release restored
            // characters too.
            model->retain();
            _models.push_back(model);
            // Restored characters start hidden and appear when IsShowNPC(true) is called.
            model->setVisible(false);
            continue;
        }
        // The heroine is created by initPemberloi(), not from the text.
        if (key == "quenna") continue;
        KivSprite* target = sceneJson ? sceneJson->getSubSprite(word.c_str()) : nullptr;
        // For a background, -1 stands for the player's own photo, loaded from the writable folder;
        // for other pieces it means an empty place.
        if (value == -1) {
            if (KivUtils::startWith(key, "p005_bg")) {
                const std::string path = engine::FileUtils::getInstance()->getWritablePath() + BG_PHOTO_FILE;
                selectBgFromCamera(0, path.c_str());
            } else if (target) {
                HuxUtils::replaceSpritePic(target, NONE_PICTURE);
            } else {
                logMissing("P005::resaveSceneData", word);
            }
        } else {
            if (_roomBar) _roomBar->setItemIsSelected(key, value, true, nullptr);
            if (target) HuxUtils::replaceSpritePic(target, furniturePicture(word, value).c_str());
            else logMissing("P005::resaveSceneData", word);
        }
        _sceneData[key] = value;
    }
}
