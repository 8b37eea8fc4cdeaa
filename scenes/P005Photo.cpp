// P005: the photo view: taking the photo, frames, stickers, sharing and the contest.
#include <cstdio>

#include "app/Common.h"
#include "config/ConfigDataTemplate.h"
#include "config/TextConfig.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/RenderTexture.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/math/AffineTransform.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/graphics/KivSpriteShaderBlurQuick.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P005.h"
#include "scenes/YorTipHelper.h"
#include "toolkit/DecorationLayer.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxTipHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneLog.h"
#include "toolkit/StarBar.h"
#include "toolkit/StarProgressBar.h"
#include "widgets/ScrollDoubleLayer.h"

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// Takes the photo of the room, decorates it with frames and stickers, and renders the result to a
// file for sharing or the contest. snapshotDone() hides the controls, captures the screen and
// hands the texture to showSnapshotPhoto(), or brings the room back if the capture fails.
// photoFrameOperate() then turns items of the photo bar into a frame or a sticker and counts them
// towards the stars. cacheSnaphotPhoto() redraws the decorated picture alone and returns a path,
// which is empty on failure. initGrayLayer() has to run first, since it sets the photo, frame and
// sticker layer pointers that these steps use.
const SceneLog logMissing("P005");
// Marks the delayed sharing action, so that savePhotoToAlbum() can cancel one that is still
// waiting.
constexpr int kShareActionTag = 333;

// Used in turn by photoFrameOperate(), whose index wraps at 6; that number must match the length
// of this list.
const char* const kStickerParticles[] = {"deco001.plist", "deco002.plist", "deco003.plist",
                                         "deco004.plist", "deco005.plist", "deco006.plist"};

}  // namespace

// Two frames have their own area in the photo's coordinates, which may start below zero and so
// reach past the photo: for 008.png x runs from -100 to 660 and y from -50 to 580. Other frames,
// or none, use the photo's own rectangle. Only the end of the path is compared, so a full path
// matches as well.
Rect P005::stickerAreaOf(const std::string& framePicture, const Rect& photoRect) {
    if (KivUtils::endWith(framePicture, "game/03_minigame/p005/frame/008.png")) return Rect(-100, -50, 760, 630);
    if (KivUtils::endWith(framePicture, "game/03_minigame/p005/frame/003.png")) return Rect(-40, -30, 635, 580);
    return photoRect;
}

// Frames 3 and 8 get a larger render and a smaller upward shift. For a frame 600 wide the render
// is 1020 wide with them and 780 with the others.
void P005::photoCropOf(int frameIndex, float& factor, float& offset) {
    const bool wide = frameIndex == 3 || frameIndex == 8;
    factor = wide ? 1.7f : 1.3f;
    offset = wide ? 50.0f : 120.0f;
}

void P005::initPhotoFrameScroll() {
    _photoBar = ScrollDoubleLayer::create(DirectionRight, this);
    if (!_photoBar) {
        logMissing("P005::initPhotoFrameScroll", "photo bar");
        return;
    }
    _photoBar->initCategoryIcons(std::vector<std::string>{"p005_frame", "p005_paster"}, 30.0f);
    _photoBar->itemClickedCallback = [this](Node* item, KivTouchEvent*) {
        photoFrameOperate(dynamic_cast<KivSprite*>(item));
    };
    // The dragged node is needed for the drop position, so resumeScroll() comes after
    // photoFrameOperate().
    _photoBar->dragoutNodeEndedCallback = [this](Node* item, KivTouchEvent*) {
        photoFrameOperate(dynamic_cast<KivSprite*>(item));
        if (_photoBar) _photoBar->resumeScroll(item);
    };
}

void P005::initGrayLayer() {
    _photoLayer = layoutLayer("snapt_shot_layer");
    // The photo layer starts at scale 0, from which showSnapshotPhoto() lets it grow to full size.
    if (_photoLayer) _photoLayer->setScale(0);
    _photoContent = layoutSprite("snapshot_content");
    _frameSprite = layoutSprite("frame");
    if (!_photoContent) return;
    const Size size = _photoContent->getContentSize();
    // The sticker layer is a tenth larger than the photo and shares its middle: a photo of 600 by
    // 400 gets a layer of 660 by 440, centred at (300, 200).
    _decoLayer = DecorationLayer::create(Size(size.width * 1.1f, size.height * 1.1f), true, true);
    if (!_decoLayer) {
        logMissing("P005::initGrayLayer", "sticker layer");
        return;
    }
    _decoLayer->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
    _photoContent->addChild(_decoLayer, 1000);
    // The layer asks this for the point of a new sticker, so it follows the same area rule as
    // stickers dropped from the bar.
    _decoLayer->addDecorationEnableCallback = [this](const Vec2& point, const std::string&) {
        return isInStickerArea(point);
    };
}

// Makes the blurred backdrop in two passes: the layout is drawn into the first texture, and that
// texture is drawn through the blur shader into the second. Only the second is kept, hidden until
// a photo is shown. If the shader is not available, the backdrop is a plain copy.
void P005::initBlurBg() {
    if (!sceneJson) return;
    const Size size = sceneJson->getContentSize();
    const int w = static_cast<int>(size.width);
    const int h = static_cast<int>(size.height);
    // A render texture needs a real size, so an empty layout gets no backdrop; showSnapshotPhoto()
    // copes with that.
    if (w <= 0 || h <= 0) return;
    engine::RenderTexture* first = engine::RenderTexture::create(w, h);
    engine::RenderTexture* second = engine::RenderTexture::create(w, h);
    if (!first || !second) {
        logMissing("P005::initBlurBg", "render texture");
        return;
    }
    // The layout drawn about the middle of its own size, then put back.
    const Vec2 position = sceneJson->getPosition();
    sceneJson->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
    first->beginWithClear(0, 0, 0, 0);
    static_cast<Node*>(sceneJson)->visit();
    first->end();
    sceneJson->setPosition(position);
    first->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
    if (engine::Sprite* sprite = first->getSprite()) {
        if (engine::GLProgram* program = KivSpriteShaderBlurQuick::getShader()) {
            engine::GLProgramState* state = engine::GLProgramState::getOrCreateWithGLProgram(program);
            // Despite its name the uniform receives the size of one pixel in texture coordinates:
            // a width of 1000 gives 0.001.
            state->setUniformVec2("resolution", Vec2(1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h)));
            sprite->setGLProgramState(state);
        }
    }
    second->beginWithClear(0, 0, 0, 0);
    static_cast<Node*>(first)->visit();
    second->end();
    // Carries out the queued drawing now, while the first texture still exists; nothing here keeps
    // it after the method returns.
    if (engine::Renderer* renderer = engine::Director::getInstance()->getRenderer()) renderer->render();
    if (engine::Sprite* sprite = second->getSprite()) sprite->setBlendFunc({GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
    second->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
    second->setVisible(false);
    engine::assignRetained(_blurTexture, second);
}

void P005::initPhotoSaveButton() {
    if (KivSprite* share = layoutSprite("share"))
        share->setOnClick([this](Node* node, KivTouchEvent* event) { savePhotoToAlbum(node, event); });
    if (KivSprite* show = layoutSprite("show"))
        show->setOnClick([this](Node* node, KivTouchEvent* event) { showContest005(node, event); });
}

void P005::initCrowdDialog() {
    KivLayerJson* layout = KivLayerJson::create(CROWD_DIALOG_LAYOUT);
    if (!layout) {
        logMissing("P005::initCrowdDialog", CROWD_DIALOG_LAYOUT);
        return;
    }
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint(Vec2(0.5f, 0.5f));
    layout->setPosition(Vec2(winSize.width * 0.5f, winSize.height * 0.5f));
    // If this stays null, changeNpc() still plays its voice and unmarks the item, but no dialog
    // appears.
    _crowdDialog = TovModalDialog::create(layout, false);
    if (!_crowdDialog) return;
    addChild(_crowdDialog, 8001);
    // The callback captures the dialog itself, not the scene; the cancel button sits in the layout
    // that the dialog was made from.
    TovModalDialog* dialog = _crowdDialog;
    if (KivSprite* cancel = layout->getSubSprite("cancel")) {
        cancel->setOnClick([dialog](Node*, KivTouchEvent*) {
            dialog->close(-1);
            Common::sound.play("Common:close");
        });
    } else {
        logMissing("P005::initCrowdDialog", "cancel");
    }
}

void P005::initCameraBTN() {
    // Makes repeated calls harmless: a second one neither adds another button nor releases the
    // picture again.
    if (_cameraButton) return;
    _cameraButton = KivButton::create(CAMERA_PICTURE);
    if (!_cameraButton) {
        logMissing("P005::initCameraBTN", CAMERA_PICTURE);
        return;
    }
    // Released only once the button exists; when creation fails the reference is kept.
    engine::safeRelease(_cameraPicture);
    _cameraButton->setClickAniType(KivButton::CLICK_ANI_BOUNCE);
    // Placed beside the home button when that has a parent, otherwise directly in the scene.
    Node* layer = homeButton && homeButton->getParent() ? homeButton->getParent() : this;
    layer->addChild(_cameraButton, 100);
    _cameraButton->setNormalAniType(static_cast<KivButton::NormalAniType>(3));
    _cameraButton->setPosition(
        Vec2(visibleOrigin.x + visibleSize.width - 65.0f, visibleOrigin.y + visibleSize.height - 65.0f));
    // Saved after the button has been placed and before it is animated, so the stored state holds
    // its resting position.
    _cameraButton->saveCurrentProperties();
    _cameraButton->setOnClick([this](Node* node, KivTouchEvent* event) { snapshotDone(node, event); });
    showCommonButton(_cameraButton, 0.5f, ButtonActionFly);
}

// The order matters here: stars and buttons are settled first, then effects and helper sprites are
// switched off, and only then is the screen captured. After that the room is covered by the photo,
// or restored if there is none.
void P005::snapshotDone(Node*, KivTouchEvent*) {
    if (KivLayer* gray = layoutLayer("gray_layer")) gray->setVisible(false);
    // A photo taken before any furnishing lights a star by itself; once either flag is set, this
    // step is skipped.
    if (!_photoStarLit && !_roomStarLit) {
        _photoStarLit = true;
        if (_progressBar) _progressBar->lightStar(true, true);
        showNextButton();
    }
    if (cameraButton) cameraButton->setVisible(true);
    if (_cameraButton) _cameraButton->setVisible(false);
    // Read after the star above may have been lit, so the very first photo already brings up the
    // next button.
    if (_progressBar && _progressBar->getLitCount() >= 1) showCommonButton(nextButton, 0.5f, ButtonActionFly);
    if (_progressBar) _progressBar->setVisible(false);
    if (cameraButton) cameraButton->setPositionX(visibleOrigin.x + visibleSize.width - 65.0f);
    stopParticle();
    if (_roomBar) _roomBar->hide(true, true, 0);
    if (_photoBar) {
        _photoBar->setVisible(true);
        _photoBar->show(true, 1.0f, true);
    }
    Common::sound.play("Common:camera");
    for (const char* name : {"snapshot_bg2", "snapshot_bg", "show"})
        if (KivSprite* s = layoutSprite(name)) s->setVisible(false);
    onSnapshotBefore();

    engine::Texture2D* texture = nullptr;
    if (KivLayer* area = layoutLayer("snapshot_layer")) {
        const Size size = area->getContentSize();
        // The area's own rectangle is turned into world coordinates, so scaling and position of
        // the layout are taken into account for the capture.
        const Rect rect = engine::RectApplyAffineTransform(Rect(0, 0, size.width, size.height),
                                                          area->getNodeToWorldAffineTransform());
        // A failed capture leaves the last screenshot as it was: only this one counts.
        if (KivUtils::captureScreen(this, rect, true)) texture = KivUtils::getLastScreenShotTexture();
    }
    if (KivSprite* s = layoutSprite("snapshot_bg")) s->setVisible(false);
    if (KivSprite* toys = layoutSprite("toys")) toys->setVisible(false);
    if (texture) {
        // The characters are already in the captured picture, so the live ones are hidden behind
        // it.
        IsShowNPC(false);
        showCommonButton(backButton, 0.6f, ButtonActionNone);
        showCommonButton(cameraButton, 0, ButtonActionNone);
        showSnapshotPhoto(texture);
    } else {
        onSnapshotClosed();
        // Without a photo the room comes back whole.
        showRoomView();
    }
}

void P005::showSnapshotPhoto(engine::Texture2D* texture) {
    if (!texture || !_photoLayer || !_photoContent) return;
    _photoLayer->setVisible(true);
    _photoContent->setVisible(true);
    // The texture rectangle is kept across the change of texture. isInStickerArea() measures by
    // it, so the sticker area must not follow the size of the screenshot.
    const Rect rect = _photoContent->getTextureRect();
    _photoContent->setTexture(texture);
    _photoContent->setTextureRect(rect);
    // Held weakly because the callback runs after 0.3 seconds, when the frame may be gone.
    engine::WeakPtr<KivSprite> frame(_frameSprite);
    _photoLayer->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(0.3f, 1.0f), engine::RotateBy::create(0.3f, 360.0f)),
        engine::CallFunc::create([frame]() {
            if (KivSprite* f = frame.get()) f->setVisible(true);
        })));
    Common::sound.play("Common:015");
    if (_blurTexture) {
        _blurTexture->setLocalZOrder(100);
        _blurTexture->setVisible(true);
    }
    if (_progressBar) _progressBar->setVisible(true);
    if (_photoBar) {
        _photoBar->setVisible(true);
        _photoBar->show(true, 1.0f, true);
    }
    if (KivLayer* gray = layoutLayer("gray_layer")) gray->setVisible(true);
    if (KivSprite* show = layoutSprite("show")) show->setVisible(!g_isSpeAndroid);
    if (_starBar) _starBar->setVisible(true);
}

// Converts the point into the photo's own space, where the photo begins at (0, 0); the origin of
// the texture rectangle is therefore dropped and only its size used. Without a frame the name is
// empty, and stickerAreaOf() falls back to this rectangle.
bool P005::isInStickerArea(const Vec2& worldPoint) {
    if (!_photoContent) return false;
    const Vec2 p = _photoContent->convertToNodeSpace(worldPoint);
    const Rect texture = _photoContent->getTextureRect();
    const Rect own(0, 0, texture.size.width, texture.size.height);
    const std::string frame = _frameSprite ? _frameSprite->getSpriteFileName() : "";
    return stickerAreaOf(frame, own).containsPoint(p);
}

// Accepts exactly the eleven sticker pictures numbered 1 to 11; the position plays no part.
bool P005::isAddDecoEnable(Vec2, std::string file) {
    for (int n = 1; n <= 11; ++n)
        if (file == KivUtils::stringAddInt("game/03_minigame/p005/article/", n, 3) + ".png") return true;
    return false;
}

// Handles a tapped or dropped item of the photo bar in one of three ways: number 0 among the
// stickers removes the latest sticker, a frame replaces the current one, and any other item adds a
// sticker. _stickersOnPhoto follows what is on the photo, while _stickerCount measures progress
// towards the third star and does not fall when a sticker is removed.
void P005::photoFrameOperate(KivSprite* item) {
    if (!item || !_photoBar) return;
    HuxTipHelper::stopFingerDragTip(this);
    const std::string category = item->getUserString();
    const int index = static_cast<int>(item->getUserTag());
    if (category == "p005_frame") _frameIndex = index;
    if (category == "p005_paster" && index == 0) {
        if (_decoLayer) _decoLayer->deleteLatestDecoration(nullptr);
        // Guarded so that removing from an empty photo cannot take the count below zero.
        if (_stickersOnPhoto > 0) --_stickersOnPhoto;
        return;
    }
    const std::string picture = _photoBar->getItemConfig(item).secondPicture;
    if (KivSprite* share = layoutSprite("share")) share->setLocalZOrder(1000);

    if (category == "p005_frame") {
        if (!_frameSprite) return;
        // The old name must be read before the new texture is loaded, since the comparison below
        // decides whether the change counts.
        const std::string old = _frameSprite->getSpriteFileName();
        _frameSprite->loadSpriteTexture(picture, false, true);
        if (engine::Texture2D* texture = _frameSprite->getTexture()) texture->setAntiAliasTexParameters();
        Common::sound.play("P005:006");
        if (!_frameStarLit) {
            _frameStarLit = true;
            // The first frame normally brings the second star; if enough stickers were placed
            // beforehand, it goes straight to the third.
            if (_progressBar) _progressBar->lightToStar(_stickersEnough ? 3 : 2, true, true);
            showNextButton();
        } else if (picture != old) {
            // A change to a different frame counts as one step, like a sticker; choosing the same
            // frame again does not. The test for exactly 8 lights the star once, even if the count
            // goes further.
            ++_stickerCount;
            if (_stickerCount == 8) {
                if (_progressBar) _progressBar->lightToStar(3, true, true);
                showNextButton();
            }
        }
        if (engine::ParticleSystem* particle =
                HuxUtils::playParticle(_particleNames[9 + _bigDecoIndex].c_str(), this, HuxUtils::ORDER_PARTICLE_Z)) {
            // The frame's position is in its parent's space and the particle is a child of the
            // scene, so it is converted through world space.
            particle->setPosition(convertToNodeSpace(_frameSprite->getParent()->convertToWorldSpace(
                _frameSprite->getPosition())));
        }
        _bigDecoIndex = (_bigDecoIndex + 1) % 2;
        return;
    }

    showNextButton();
    // Set before the sticker is known to fit, so from here on choosing a frame no longer counts as
    // the first one.
    _frameStarLit = true;
    if (_stickersOnPhoto > MAX_STICKERS_ON_PHOTO || !_decoLayer) return;
    Node* sticker = nullptr;
    if (item->isClick()) {
        if (_stickersOnPhoto > 7 || _stickerCount == 8) {
            _stickersEnough = true;
            showNextButton();
        }
        // A tapped sticker has no drop point, so it is passed with a position far outside and
        // without the area test used for drags.
        sticker = _decoLayer->addDecoration(picture, Vec2(-1000.0f, -1000.0f), true, nullptr, true);
    } else {
        Node* dragged = _photoBar->getDragoutNode(item);
        if (!dragged) return;
        // The middle of the dragged picture decides, not the finger: a sticker whose middle lies
        // outside the area is dropped without being counted.
        const Vec2 centre = dragged->convertToWorldSpace(
            Vec2(dragged->getContentSize().width * 0.5f, dragged->getContentSize().height * 0.5f));
        if (!isInStickerArea(centre)) return;
        sticker = _decoLayer->addDecoration(picture, centre, true, nullptr, true);
    }
    // A full sticker layer or a picture that cannot be made adds nothing and counts nothing.
    if (!sticker) {
        logMissing("P005::photoFrameOperate", picture);
        return;
    }
    ++_stickersOnPhoto;
    // Stickers raise the count to 8 at most: at 7 it becomes 8, and after that it stays.
    if (_stickerCount <= 7) ++_stickerCount;

    for (int i = 0; i < MAX_STICKER_NODES; ++i) {
        // An entry whose sticker no longer exists reads as null and is used again. If all entries
        // are taken, the sticker is still shown but not listed.
        if (!_stickerNodes[i].get()) {
            _stickerNodes[i] = sticker;
            ++_stickerNodeCount;
            break;
        }
    }
    if (KivBase* base = KivBase::convertToKivBase(sticker)) {
        base->setZoomAble(true, false);
        base->setRotateAble(true, false);
    }
    // The negative order draws the sticker behind the frame, so the frame's border covers what
    // sticks out.
    if (_frameSprite) HuxUtils::reorderNodeToOtherParent(sticker, _frameSprite, -1);

    // Tested after the increase, so the eighth sticker on the photo is the one that is enough.
    if (_stickersOnPhoto > 7) _stickersEnough = true;
    HuxUtils::playParticle(kStickerParticles[_stickerParticleIndex], sticker, 300);
    _stickerParticleIndex = (_stickerParticleIndex + 1) % 6;
    const int target = _stickersEnough ? 3 : 2;
    // Stars are only ever added: with three already lit, a target of 2 changes nothing.
    if (_progressBar && target > _progressBar->getLitCount()) _progressBar->lightToStar(target, true, true);
}

// Draws the decorated photo into its own texture and writes it to a temporary file. The live node
// is moved, scaled and straightened for the drawing, so its state is saved first and restored
// before either failure exit that follows. The result is the path, or an empty string when the
// photo, the render or the file is not available.
std::string P005::cacheSnaphotPhoto() {
    if (!_photoContent || !_frameSprite) return "";
    _photoContent->saveCurrentProperties();
    float k = 1.3f;
    float offset = 120.0f;
    photoCropOf(_frameIndex, k, offset);
    const Size frameSize = _frameSprite->getContentSize();
    const Size s(k * frameSize.width, k * frameSize.height);
    // The middle of the frame in the photo's space; the position below uses its distance from the
    // photo's own middle to centre the picture on the frame. For a frame of 600 by 400 and the
    // usual factor the render is 780 by 520, and with both middles equal the photo lands at (390,
    // 380), shifted up by 120.
    const Vec2 p = _photoContent->convertToNodeSpace(
        _frameSprite->convertToWorldSpace(Vec2(frameSize.width * 0.5f, frameSize.height * 0.5f)));
    const Size c = _photoContent->getContentSize();
    KivSprite* share = layoutSprite("share");
    KivSprite* show = layoutSprite("show");
    // Hidden so that the buttons do not end up in the saved picture; both are set again after the
    // drawing.
    if (share) share->setVisible(false);
    if (show) show->setVisible(false);

    // Drawn alone into the render, the picture is placed by its own transform.
    _photoContent->setPosition(
        Vec2(s.width / 2 - 2 * (p.x - c.width / 2), s.height / 2 - 2 * (p.y - c.height / 2) + offset));
    _photoContent->setScale(1.5f);
    _photoContent->setRotation(0);

    std::string path;
    engine::RenderTexture* render =
        engine::RenderTexture::create(static_cast<int>(s.width), static_cast<int>(s.height));
    if (render) {
        render->beginWithClear(0, 0, 0, 0);
        static_cast<Node*>(_photoContent)->visit();
        render->end();
        // The drawing must be carried out before the photo is put back and the image is read from
        // the texture.
        if (engine::Renderer* renderer = engine::Director::getInstance()->getRenderer()) renderer->render();
    }
    HuxActionHelper::restoreNodeToSavedProperty(_photoContent, 0, nullptr);
    if (share) share->setVisible(true);
    if (show) show->setVisible(!g_isSpeAndroid);
    if (!render) {
        logMissing("P005::cacheSnaphotPhoto", "render texture");
        return "";
    }
    path = KivUtils::getTemporaryFolderPath() + TEMP_PHOTO_FILE;
    engine::Image* image = render->newImage(true);
    const bool saved = image && image->saveToFile(path, false);
    // newImage() hands over a reference, which is released whether or not the file was written.
    if (image) image->release();
    if (!saved) {
        engine::Log::print(engine::LOG_ERROR, "P005", "%s: %s", "P005::cacheSnaphotPhoto", path.c_str());
        return "";
    }
    return path;
}

void P005::savePhotoToAlbum(Node*, KivTouchEvent*) {
    if (!HuxUtils::canClick("save_photo", 1000)) return;
    Common::sound.play("Common:button");
    const std::string path = cacheSnaphotPhoto();
    // Cancels a share still waiting from an earlier tap. This happens before the path is tested,
    // so that one is dropped even if the new photo fails.
    stopActionByTag(kShareActionTag);
    // A photo that could not be written is not offered to the sharing service.
    if (path.empty()) return;
    // The path is captured by value, so the delayed call does not depend on this method's
    // variables.
    auto* share = engine::Sequence::create(engine::DelayTime::create(0.8f), engine::CallFunc::create([path]() {
                                               KivUtils::sharePhoto(path.c_str(), "", PBase::SHARE_ACCOUNT_ID);
                                           }));
    share->setTag(kShareActionTag);
    runAction(share);
}

void P005::showContest005(Node*, KivTouchEvent*) {
    TextConfig::InitData();
    const TextConfig* row = ConfigDataTemplate<TextConfig>::find("contest_email");
    // Without a row for the contest the text is empty and the request consists of the path alone.
    std::string text = row ? row->Text : "";
    const std::string path = cacheSnaphotPhoto();
    // Only a photo written now goes with the e-mail, never an older file.
    if (path.empty()) return;
    // The path is the last field of the packed request: it must not add fields.
    text += KivUtils::stripSeparators(path, "|");
    KivUtils::callaction_void(2, text.c_str());
}

// The bars are hidden only while showSnapshot() runs and come back right after it, so they stay
// out of what it captures.
void P005::cameraButtonClicked(Node*, KivTouchEvent*) {
    if (!HuxUtils::canClick("click_camera", 1000)) return;
    if (_photoBar) _photoBar->setVisible(false);
    if (_progressBar) _progressBar->setVisible(false);
    if (_roomBar) _roomBar->setVisible(false);
    showSnapshot();
    if (_progressBar) _progressBar->setVisible(true);
    if (_roomBar) _roomBar->setVisible(true);
    if (_photoBar) _photoBar->setVisible(true);
}

// Shows a blinking finger at a point given in the node's own space. The finger is found again by
// its name, so a node carries one at most and a later call moves it. Returns null when there is no
// node, when the picture cannot be made, or when a child of another type already has the name.
KivSprite* YorTipHelper::playFingerTouchTip(Node* node, Vec2 point, float pause) {
    const char* name = HuxTipHelper::FINGER_TOUCH_NAME;
    if (!node) {
        engine::Log::print(engine::LOG_ERROR, "P005", "%s: %s", "YorTipHelper::playFingerTouchTip", "no node");
        return nullptr;
    }
    KivSprite* finger = nullptr;
    if (Node* child = node->getChildByName(name)) {
        finger = dynamic_cast<KivSprite*>(child);
        if (!finger) {
            engine::Log::print(engine::LOG_ERROR, "P005", "%s: %s", "YorTipHelper::playFingerTouchTip", name);
            return nullptr;
        }
    } else {
        finger = KivSprite::create(HuxTipHelper::FINGER_FILE, true);
        if (!finger) {
            engine::Log::print(engine::LOG_ERROR, "P005", "%s: %s", "YorTipHelper::playFingerTouchTip",
                               HuxTipHelper::FINGER_FILE);
            return nullptr;
        }
        finger->setName(name);
        // The point touches the upper edge of the picture, three tenths in from the left.
        finger->setAnchorPoint(Vec2(0.3f, 1.0f));
        finger->setPosition(point);
        node->addChild(finger, HuxTipHelper::FINGER_TOUCH_Z);
    }
    // A second call replaces the blinking instead of adding to it.
    finger->stopAllActions();
    finger->setOpacity(255);
    finger->setPosition(point);
    // One round blinks four times in 2 seconds, then stays hidden for the pause: with a pause of 3
    // it repeats every 5 seconds.
    finger->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::Blink::create(2.0f, 4), engine::Hide::create(), engine::DelayTime::create(pause))));
    return finger;
}
