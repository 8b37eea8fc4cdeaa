/*
 * Runs a room that the player fills with models and furniture, and the way back to it from the
 * photo view. init builds the parts from the layout, and the controls come in only when the
 * opening dialogue ends and calls startStep. Clicks on the room bar reach onItemClickEnd, which
 * uses the ending of the item's category string to choose between models and furniture. Furniture
 * choices are noted in _sceneData, and the next button opens the star dialog and calls
 * saveSceneData. Parts found by name may be null, so they are tested before use.
 */
#include "scenes/P005.h"

#include "app/Common.h"
#include "app/PLoader.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/RenderTexture.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "framework/bridge/ConParam.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/DecorationLayer.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxTipHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/SceneLog.h"
#include "toolkit/StarBar.h"
#include "toolkit/StarProgressBar.h"
#include "widgets/Model.h"
#include "widgets/ScrollDoubleLayer.h"
#include "widgets/VScrollLayer.h"

using engine::Node;
using engine::Vec2;

namespace {

// Reports names that were not found; the layout lookups, initModel and onClicArticle share it.
const SceneLog logMissing("P005");

// Constructed during static initialisation, it hands over the scene's key with its create and
// preload functions, with no call elsewhere in this file.
PLoader s_loader(GAME_P005, &P005::createSceneNode, &P005::asyncLoadSceneResource);

// The file-local check whether a sound key has a row; nothing in the scene calls it.
[[maybe_unused]] bool isSoundKeyDefined(const std::string& key) { return key.find(':') != std::string::npos; }

}  // namespace

P005::P005() {
    // The count 11 stands in the array and in the loop. Change both together: with fewer names the
    // array's tail would be null pointers.
    const char* names[11] = {"magic002", "magic003", "magic004", "deco001", "deco002", "deco003",
                             "deco004",  "deco005",  "deco006",  "bigdecoA", "bigdecoB"};
    for (int i = 0; i < 11; ++i) _particleNames[i] = names[i];
}

// Gives back one reference for each entry of _models, so whatever puts a model there must hold one
// for it. The release of _cameraPicture pairs with the retain in onEnterTransitionDidFinish.
P005::~P005() {
    for (Model* model : _models) model->release();
    _models.clear();
    engine::safeRelease(_blurTexture);
    engine::safeRelease(_bgPhotoRender);
    engine::safeRelease(_cameraPicture);
}

Node* P005::createSceneNode(void* userData) {
    auto* scene = new P005();
    // Stored before init, so that the setup steps can already read it.
    scene->userData = userData;
    scene->autorelease();
    scene->init();
    return scene;
}

void P005::asyncLoadSceneResource() {
    // Names the same layout file that init loads.
    KivLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, nullptr);
    PBase::preloadNPCTalkingSkeletonResource(GAME_P005);
}

KivSprite* P005::layoutSprite(const char* name) const {
    return SceneHelpers::layoutChild<KivSprite>(sceneJson, logMissing, "P005::layoutSprite", name);
}

KivLayer* P005::layoutLayer(const char* name) const {
    return SceneHelpers::layoutChild<KivLayer>(sceneJson, logMissing, "P005::layoutLayer", name);
}

// The layout has to be loaded first, since layoutSprite and layoutLayer search in sceneJson.
// Without it init fails before any part is built.
bool P005::init() {
    if (!PBase::init()) return false;
    initSceneJson(LAYOUT_FILE);
    if (!sceneJson) return false;
    initBg();
    initGameBg();
    initScrollDouble();
    initPhotoFrameScroll();
    initParticleLayer();
    initDecoLayer();
    initAllTools();
    initSmallCamera();
    initGrayLayer();
    initSceneData();
    initBlurBg();
    initPhotoSaveButton();
    initPhotoSelectDialog();
    initCrowdDialog();
    if (KivSprite* toys = layoutSprite("toys")) toys->noClickMoveEffect();
    _touchArea = layoutLayer("touch_area");
    _moveArea = layoutLayer("move_area");
    return true;
}

void P005::initBg() {
    _bgSprite = layoutSprite("bg");
    if (KivSprite* s = layoutSprite("snapshot_bg")) s->setVisible(false);
    if (KivLayer* l = layoutLayer("snapshot_layer")) l->setVisible(false);
    if (KivSprite* s = layoutSprite("snapshot_bg2")) s->setVisible(true);
}

void P005::initAllTools() {
    _progressBar = StarProgressBar::create(this, DirectionLeft);
    // The base's counter stays above the screen; the one the player sees is _starBar,
    // made here too (above the screen until the dialogue's end shows it).
    starBar = StarBar::create(this, 1.0f);
    _starBar = StarBar::create(this, 1.0f);
}

void P005::initDecoLayer() {}

void P005::initSmallCamera() {}

void P005::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    showNpcTalking([this]() { startStep(); });
    // The heroine and the camera button come in when the dialogue ends: her outfit and its
    // picture are decoded meanwhile (asked a little later, the dialogue's first frame being
    // busy enough).
    engine::WeakPtr<P005> self(this);
    runAction(engine::Sequence::create(
        engine::DelayTime::create(OUTFIT_PRELOAD_DELAY), engine::CallFunc::create([self] {
            // Asks for the outfit under the same key as the heroine's, ahead of the moment she
            // appears.
            Model::preloadOutfit(HEROINE_KEY, true);
            engine::TextureCache::getInstance()->addImageAsync(CAMERA_PICTURE, [self](engine::Texture2D* picture) {
                P005* room = self.get();
                // The picture arrives later, when the scene may be gone, the button already made
                // or a picture already kept. In these cases no reference is taken.
                if (room == nullptr || room->_cameraButton != nullptr || room->_cameraPicture != nullptr) return;
                room->_cameraPicture = picture;
                // Without this reference the texture cache could drop the picture as unused before
                // the button is made.
                picture->retain();
            });
        })));
}

// Runs as the callback of showNpcTalking. It brings in the home button, the camera button, the
// bars and the heroine, and a bar that was not built is just left out.
void P005::startStep() {
    showCommonButton(homeButton, 0.5f, ButtonActionFly);
    showGameAds();
    if (_roomBar && _roomBar->itemsView)
        HuxActionHelper::playScrollBarDemoAction(_roomBar->itemsView, 1.5f, "p005_camera_scroll");
    HuxUtils::playVoice("P005:005", 2.0f, 0);
    initCameraBTN();
    if (_roomBar) _roomBar->show(true, 1.0f, true);
    if (_progressBar) _progressBar->show(true, 1.0f, false);
    if (_starBar) _starBar->show(true, 0.5f);
    initPemberloi();
    if (engine::ParticleSystem* particle =
            HuxUtils::playParticle("particles/character.plist", sceneJson, HuxUtils::ORDER_PARTICLE_Z)) {
        if (_heroine) particle->setPosition(_heroine->getPosition());
    }
}

void P005::onExit() {
    // A picker answer after the scene has gone has nobody to reach.
    KivUtils::clearActionCallback();
    PBase::onExit();
}

// Does nothing while the button shows, so repeated calls do not replay the fade.
// showRoomNextButton has no such test.
void P005::showNextButton() {
    if (nextButton && !nextButton->isVisible()) showCommonButton(nextButton, 0, ButtonActionFade);
}

// Builds a model at the layout's \"model\" node, or returns null after logging the key. A null key
// is treated as an empty string.
Model* P005::initModel(const char* key) {
    Model* model = Model::create(sceneJson ? sceneJson->getSubNode("model") : nullptr, key ? key : "", true, false);
    if (!model) {
        logMissing("P005::initModel", key ? key : "");
        return nullptr;
    }
    model->setAutoAnimationFromConfig();
    model->setClickAnimationFromConfig();
    // Models whose key begins with \"mguest\" stand 40 higher: a y of 100 becomes 140.
    if (KivUtils::startWith(model->modelKey, "mguest")) model->setPositionY(model->getPositionY() + 40.0f);
    // The model is returned fully transparent, so the caller has to make it appear.
    model->setOpacity(0);
    return model;
}

// Hides the base's cameraButton; the room works with its own _cameraButton, a different member.
void P005::initCommenBTN() {
    if (cameraButton) cameraButton->setVisible(false);
}

void P005::showRoomNextButton() {
    showCommonButton(nextButton, 0, ButtonActionFade);
    // Lights a star only while none is lit, so calling this again adds no further one.
    if (_progressBar && _progressBar->getLitCount() == 0) _progressBar->lightStar(true, true);
    if (cameraButton) cameraButton->setVisible(false);
    // Slides the button to 195 left of the visible right edge, at the same height: with an origin
    // of 0 and a width of 960 it ends at x 765.
    if (_cameraButton)
        _cameraButton->runAction(engine::MoveTo::create(
            0.5f, Vec2(visibleOrigin.x + visibleSize.width - 195.0f, _cameraButton->getPositionY())));
}

// Handles a click on a bar item by the ending of its category: \"npc\" toggles a model,
// \"article\" changes furniture, and other endings place nothing here.
void P005::onItemClickEnd(Node* item, KivTouchEvent*) {
    auto* sprite = dynamic_cast<KivSprite*>(item);
    if (!sprite || !_roomBar) return;
    const std::string category = sprite->getUserString();
    // The sound is left running for \"particle\" and \"npc\" items and stopped for the others.
    if (!KivUtils::endWith(category, "particle") && !KivUtils::endWith(category, "npc") &&
        Common::sound.isPlaying("Common:016"))
        Common::sound.stop("Common:016");
    if (KivUtils::endWith(category, "npc")) {
        // Removal is tested before the limit, so a model can still be taken out when the room is
        // full. At MAX_MODELS a further one brings only the voice and the crowd dialog.
        if (isModelInScene(sprite)) {
            removeModel(sprite);
        } else if (static_cast<int>(_models.size()) >= MAX_MODELS) {
            HuxUtils::playVoice("Common:047", 0, 0);
            if (_crowdDialog) _crowdDialog->show(TovModalDialogAnimationTypeEaseBack);
        } else if (Node* node = _roomBar->createDragoutNode(sprite)) {
            if (auto* model = dynamic_cast<Model*>(node)) addModel(model);
        }
    } else if (KivUtils::endWith(category, "article")) {
        onClicArticle(sprite);
    }
}

// Puts a piece of furniture into the room or takes it out, depending on whether the icon's frame
// is selected, and records the result under the item's category.
void P005::onClicArticle(Node* item) {
    auto* sprite = dynamic_cast<KivSprite*>(item);
    if (!sprite || !sceneJson) return;
    const std::string category = sprite->getUserString();
    // Takes the text after the last underscore: \"x_article\" with tag 7 gives the word
    // \"article\" and the node name \"article_007\". With no underscore, rfind gives npos, adding
    // 1 wraps to 0 and the whole string is used.
    const std::string word = category.substr(category.rfind('_') + 1);
    const int n = static_cast<int>(sprite->getUserTag());
    char name[64];
    std::snprintf(name, sizeof(name), "%s_%03d", word.c_str(), n);
    KivSprite* target = sceneJson->getSubSprite(name);
    if (!target) {
        logMissing("P005::onClicArticle", name);
        return;
    }
    const std::string path = furniturePicture(word, n);
    KivBase* frame = KivBase::convertToKivBase(sprite->getParent());
    if (frame && frame->isSelected()) {
        HuxUtils::replaceSpritePic(target, path.c_str());
        // There is one entry per category, so a new choice replaces the number noted before.
        _sceneData[category] = n;
    } else if (target->getSpriteFileName() == path) {
        HuxUtils::replaceSpritePic(target, NONE_PICTURE);
        // -1 notes that the category has nothing chosen, which a tag of 0 could not be told apart
        // from if 0 were used.
        _sceneData[category] = -1;
    }
}

// An item without a dragged node and with a tag other than 0 becomes a decoration, first placed
// far outside the screen. An item that has a dragged node sends it back to its saved place
// instead, and tag 0 with no such node does nothing.
void P005::changeArticle(KivSprite* item) {
    if (!item || !_roomBar) return;
    const int n = static_cast<int>(item->getUserTag());
    Node* dragged = _roomBar->getDragoutNode(item);
    if (n != 0 && !dragged) {
        if (_decoLayer)
            _decoLayer->addDecoration(KivUtils::stringAddInt("game/03_minigame/p005/article/", n, 3) + ".png",
                                      Vec2(-1000.0f, -1000.0f), true, "article_category", true);
    } else if (dragged) {
        ScrollDoubleLayer* bar = _roomBar;
        // The icon may disappear during the 0.3 s return, so it is held weakly and the scroll
        // resumes only if it still exists.
        engine::WeakPtr<Node> icon(item);
        HuxActionHelper::restoreNodeToSavedProperty(dragged, 0.3f, [bar, icon]() {
            if (Node* i = icon.get()) bar->resumeScroll(i);
        });
    }
}

void P005::nextButtonClicked(Node*, KivTouchEvent*) {
    Common::sound.play("Common:button");
    HuxTipHelper::stopFingerDragTip(this);
    // Input goes off before the star dialog is requested, so a second tap cannot ask for it again.
    setEnabled(false, true);
    // With no progress bar the dialog is given 1 star.
    showStarDialog(_progressBar ? _progressBar->getLitCount() : 1, 1.5f);
    saveSceneData();
    if (_photoBar) {
        _photoBar->hide(false, true, 2.0f);
        _photoBar->setEnabled(false, true);
    }
}

void P005::backButtonClicked(Node*, KivTouchEvent*) { showRoomView(); }

// Returns from the photo view: hides its layers, bar and back button, restarts the sticker count
// at 0 and brings back the home button, the models and the room bar.
void P005::showRoomView() {
    if (_starBar) _starBar->setVisible(true);
    _stickersOnPhoto = 0;
    if (nextButton) {
        nextButton->setVisible(false);
        nextButton->setUserString(MARK_HIDE);
    }
    if (_progressBar) _progressBar->show(false, 1.0f, false);
    if (cameraButton) cameraButton->setVisible(false);
    Common::sound.play("Common:button");
    // The layer is shrunk to nothing rather than made invisible, so showing it again means
    // restoring its scale.
    if (_photoLayer) _photoLayer->setScale(0);
    if (_frameSprite) _frameSprite->setVisible(false);
    if (KivLayer* gray = layoutLayer("gray_layer")) gray->setVisible(false);
    if (KivSprite* s = layoutSprite("snapshot_bg")) s->setVisible(false);
    hideCommonButton(backButton, 0, false);
    showCommonButton(homeButton, 0.5f, ButtonActionFly);
    if (_blurTexture) _blurTexture->setVisible(false);
    HuxTipHelper::stopFingerDragTip(this);
    if (KivSprite* toys = layoutSprite("toys")) toys->setVisible(true);
    if (_cameraButton) {
        // Opacity is restored as well as visibility, since a button that had been faded out would
        // stay unseen with setVisible alone.
        _cameraButton->setOpacity(255);
        _cameraButton->setVisible(true);
    }
    IsShowNPC(true);
    if (_roomBar) {
        _roomBar->setVisible(true);
        _roomBar->show(true, 0.5f, true);
    }
    if (_photoBar) {
        _photoBar->setVisible(false);
        _photoBar->hide(true, true, 0);
    }
}

// Keeps the bars and the decorations' delete marks out of the picture. Both starBar, the base's,
// and _starBar, the room's, have to be hidden.
void P005::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    if (_photoBar) _photoBar->setVisible(false);
    if (_decoLayer) _decoLayer->setDecorationsDeletingIsVisible(false);
    if (starBar) starBar->setVisible(false);
    if (_progressBar) _progressBar->setVisible(false);
    if (_starBar) _starBar->setVisible(false);
}

// Undoes onSnapshotBefore after the base has closed its view. No earlier state is remembered: each
// part that exists is set visible, whatever it was before.
void P005::onSnapshotClosed() {
    PBase::onSnapshotClosed();
    if (_progressBar) _progressBar->setVisible(true);
    if (starBar) starBar->setVisible(true);
    if (_decoLayer) _decoLayer->setDecorationsDeletingIsVisible(true);
    if (_starBar) _starBar->setVisible(true);
    if (_photoBar) _photoBar->setVisible(true);
}
