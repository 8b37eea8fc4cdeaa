// P005: a photo of the player's own as the room's background.
#include <algorithm>

#include "app/Common.h"
#include "engine/2d/Node.h"
#include "engine/2d/RenderTexture.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivScrollLayer.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "scenes/P005.h"
#include "toolkit/HuxTipHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneLog.h"
#include "widgets/ScrollDoubleLayer.h"
#include "widgets/VScrollLayer.h"

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

const SceneLog logMissing("P005");
constexpr int kPhotoDialogZ = 12000;
constexpr const char* kTakePicture = "game/01_common/ui/take002.png";
constexpr const char* kLoadPicture = "game/01_common/ui/take001.png";

}  // namespace

// Stops or restarts both lists of the room bar. Showing the photo dialog pauses them and the
// dialog's buttons start them again, so a new way of closing that dialog must also call this with
// false. Without a room bar nothing happens, and a missing list is skipped.
void P005::pausePhotoScrolls(bool pause) {
    if (!_roomBar) return;
    // The casts give the braces one element type, which the loop needs to deduce its range.
    for (KivScrollLayer* list : {static_cast<KivScrollLayer*>(_roomBar->categoryView),
                                 static_cast<KivScrollLayer*>(_roomBar->itemsView)}) {
        if (!list) continue;
        if (pause) list->pauseScroll();
        else list->resumeScroll();
    }
}

// When the layout is missing the field stays null, and selectBgFromDevice_2 then goes straight to
// the album.
void P005::initPhotoSelectDialog() {
    _photoSelectDialog = buildPhotoDialog(PHOTO_DIALOG_LAYOUT, false);
    if (_photoSelectDialog) _photoSelectDialog->setOnDialogShown([](TovModalDialog*) {});
}

// Looks up the buttons by name in the layout. One that is missing is logged and left out, so the
// others still work. The dialog is added to the scene here but shown by the callers.
TovModalDialog* P005::buildPhotoDialog(const char* layoutFile, bool fromBgItem) {
    const char* where = fromBgItem ? "P005::selectBgFromDevice" : "P005::initPhotoSelectDialog";
    KivLayerJson* layout = KivLayerJson::create(layoutFile);
    if (!layout) {
        logMissing(where, layoutFile);
        return nullptr;
    }
    // The anchor point counts for placing the layout only once it is no longer ignored; the centre
    // position below relies on that.
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint(Vec2(0.5f, 0.5f));
    layout->setPosition(Vec2(winSize.width * 0.5f, winSize.height * 0.5f));
    TovModalDialog* dialog = TovModalDialog::create(layout, false);
    if (!dialog) return nullptr;
    addChild(dialog, kPhotoDialogZ);

    // The picker answers at some later time, when the scene may be gone. The weak pointer then
    // yields null and the answer is dropped.
    engine::WeakPtr<P005> self(this);
    // Both dialogs answer through selectBgFromCamera_2, the older one too, although the direct
    // album pick in selectBgFromDevice answers through selectBgFromCamera.
    auto answer = [self](int tag, const char* path) {
        if (P005* scene = self.get()) scene->selectBgFromCamera_2(tag, path);
    };
    // Closing, with the lists running again and (older dialog) the item deselected.
    auto leave = [this, dialog, fromBgItem]() {
        dialog->close(-1);
        pausePhotoScrolls(false);
        if (fromBgItem && _roomBar) _roomBar->setItemIsSelected("p005_bg", 1, false, nullptr);
    };
    // This helper captures by reference and so may run only within this call. The click handlers
    // outlive the call and therefore capture copies.
    auto button = [&](const char* name, const char* picture) -> KivSprite* {
        KivSprite* sprite = layout->getSubSprite(name);
        if (!sprite) {
            logMissing(where, name);
            return nullptr;
        }
        // Cancel passes no picture, so it keeps the one from its layout in either dialog.
        if (picture && !fromBgItem) sprite->loadSpriteTexture(picture, false, true);
        return sprite;
    };

    if (KivSprite* cancel = button("cancel", nullptr)) {
        cancel->setOnClick([leave](Node*, KivTouchEvent*) {
            leave();
            Common::sound.play("Common:close");
        });
    }
    if (KivSprite* take = button("take", kTakePicture)) {
        if (fromBgItem) {
            take->setOnClick([leave, answer](Node*, KivTouchEvent*) {
                leave();
                KivUtils::selectPhotoFromDeviceCamera(PICKER_TAG, answer, false);
                Common::sound.play("Common:button");
            });
        } else {
            // The camera opens once the dialog has gone; the lists wait for it.
            take->setOnClick([this, dialog, answer](Node*, KivTouchEvent*) {
                Common::sound.play("Common:button");
                dialog->close(-1);
                // The scene itself runs this wait of half a second, since the dialog is closing.
                // The lists start again only after the picker has been called, which is why this
                // handler does not use leave().
                runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                                   engine::CallFunc::create([this, answer]() {
                                                       KivUtils::selectPhotoFromDeviceCamera(PICKER_TAG, answer, false);
                                                       pausePhotoScrolls(false);
                                                   })));
            });
        }
    }
    if (KivSprite* load = button("load", kLoadPicture)) {
        load->setOnClick([leave, answer, fromBgItem](Node*, KivTouchEvent*) {
            if (!fromBgItem) Common::sound.play("Common:button");
            leave();
            KivUtils::selectPhotoFromDeviceAlbum(PICKER_TAG, answer, false);
            if (fromBgItem) Common::sound.play("Common:button");
        });
    }
    return dialog;
}

// Offers the take-or-load choice only on an HD device with a built dialog; otherwise the album
// opens at once. That path leaves the lists running, because no dialog button would follow to
// resume them.
void P005::selectBgFromDevice_2() {
    engine::WeakPtr<P005> self(this);
    if (!HuxUtils::isHdDevice() || !_photoSelectDialog) {
        KivUtils::selectPhotoFromDeviceAlbum(
            PICKER_TAG,
            [self](int tag, const char* path) {
                if (P005* scene = self.get()) scene->selectBgFromCamera_2(tag, path);
            },
            false);
        return;
    }
    pausePhotoScrolls(true);
    _photoSelectDialog->show(TovModalDialogAnimationTypeEaseBack);
    Common::sound.play("Common:popup");
}

void P005::selectBgFromDevice() {
    engine::WeakPtr<P005> self(this);
    if (!HuxUtils::isHdDevice()) {
        KivUtils::selectPhotoFromDeviceAlbum(
            PICKER_TAG,
            [self](int tag, const char* path) {
                if (P005* scene = self.get()) scene->selectBgFromCamera(tag, path);
            },
            false);
        return;
    }
    // Built on first use and kept in the same field that initPhotoSelectDialog fills, so a dialog
    // already there is shown instead of the older one.
    if (!_photoSelectDialog) _photoSelectDialog = buildPhotoDialog(OLD_PHOTO_DIALOG_LAYOUT, true);
    // Leaving before the pause matters: with no dialog, nothing would start the lists again.
    if (!_photoSelectDialog) return;
    pausePhotoScrolls(true);
    _photoSelectDialog->show(TovModalDialogAnimationTypeEaseBack);
    Common::sound.play("Common:popup");
}

// Puts the photo over the room's background sprite, hides that sprite, plays the spin and writes
// the photo to disk. Later photos reuse the same sprite and keep its place and z order.
void P005::selectBgFromCamera_2(int tag, const char* path) {
    // Only the answer to this scene's own picker request counts.
    if (!path || !*path || tag != PICKER_TAG || !_bgSprite || !_bgSprite->getParent()) return;
    // The texture cache is keyed by path. If a new photo was written under a path used before, the
    // cached texture would still show the old one.
    engine::Director::getInstance()->getTextureCache()->removeTextureForKey(path);
    Node* parent = _bgSprite->getParent();
    if (_photoBg) {
        HuxUtils::replaceSpritePic(_photoBg, path);
    } else {
        _photoBg = KivSprite::create(path, true);
        if (!_photoBg) return;
        parent->addChild(_photoBg, _bgSprite->getLocalZOrder() + 1);
        // The window's middle is converted into the parent's space, so the photo is centred even
        // when the parent is moved or scaled.
        _photoBg->setPosition(parent->convertToNodeSpace(Vec2(visibleSize.width * 0.5f, visibleSize.height * 0.5f)));
    }
    _photoBg->setVisible(true);
    _bgSprite->setVisible(false);
    _photoIsBg = true;
    const Size picture = _photoBg->getContentSize();
    // An empty picture would make the scale factors below divide by zero.
    if (picture.width <= 0 || picture.height <= 0) return;
    const float sx = winSize.width / picture.width;
    const float sy = winSize.height / picture.height;
    // The larger factor covers the whole window and lets the rest overhang. With a window of 1000
    // by 600 and a picture of 500 by 600, sx is 2 and sy is 1: the photo is scaled by 2 to 1000 by
    // 1200, while the spinning copy takes 1 and starts fully in view.
    _photoBg->setScale(std::max(sx, sy));

    spinPhotoIntoBg(path, std::min(sx, sy));
    changeProgressBar("p005_bg");
    _bgSprite->setTag(1);
    // The spin has just hidden the photo and will reveal it half a second later. Saving shows it
    // only for the drawing and then restores the hidden state, so the reveal still comes at the
    // end of the spin.
    saveCarmerPic();
    HuxTipHelper::stopFingerDragTip(this);
}

// Unlike selectBgFromCamera_2, this accepts any tag and leaves the background sprite visible
// beneath the photo. Tag 0 places and saves the photo without the spin or the progress step.
void P005::selectBgFromCamera(int tag, const char* path) {
    if (!path || !*path || !_bgSprite || !_bgSprite->getParent() || !sceneJson) return;
    engine::Director::getInstance()->getTextureCache()->removeTextureForKey(path);
    if (_photoBg) {
        HuxUtils::replaceSpritePic(_photoBg, path);
    } else {
        _photoBg = KivSprite::create(path, true);
        if (!_photoBg) return;
        _bgSprite->getParent()->addChild(_photoBg, _bgSprite->getLocalZOrder() + 1);
        // The middle of the scene layout is used directly as a position in the parent's space,
        // without conversion.
        const Size layout = sceneJson->getContentSize();
        _photoBg->setPosition(Vec2(layout.width * 0.5f, layout.height * 0.5f));
    }
    _photoBg->setVisible(true);
    const Size picture = _photoBg->getContentSize();
    if (picture.width <= 0 || picture.height <= 0) return;
    const float sx = winSize.width / picture.width;
    const float sy = winSize.height / picture.height;
    _photoBg->setScale(std::max(sx, sy));
    if (tag != 0) {
        spinPhotoIntoBg(path, std::min(sx, sy));
        changeProgressBar("p005_bg");
    }
    _bgSprite->setTag(1);
    saveCarmerPic();
}

// Expects _photoBg to exist. It is hidden first so that only the spinning copy is seen; if the
// copy can't be made, the photo is shown again at once.
void P005::spinPhotoIntoBg(const char* path, float scale) {
    _photoBg->setVisible(false);
    KivSprite* spinning = KivSprite::create(path, true);
    if (!spinning) {
        _photoBg->setVisible(true);
        return;
    }
    spinning->setScale(scale);
    spinning->setPosition(Vec2(winSize.width * 0.5f, winSize.height * 0.5f));
    addChild(spinning, 1);
    // The photo sprite may be removed during the half second of the spin, so the callback checks
    // it before use.
    engine::WeakPtr<KivSprite> background(_photoBg);
    KivLayerJson* layout = sceneJson;
    // Shrinking and turning run together, and the callback follows when the copy has reached size
    // zero. The copy removes itself last.
    spinning->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(0.5f, 0), engine::RotateBy::create(0.5f, 360.0f)),
        engine::CallFunc::create([background, layout]() {
            if (KivSprite* bg = background.get()) bg->setVisible(true);
            if (layout) HuxUtils::playParticle("particles/bgchange.plist", layout, HuxUtils::ORDER_PARTICLE_Z);
            Common::sound.play("P005:007");
        }),
        engine::RemoveSelf::create()));
}

// Draws the photo alone into a render texture of window size and writes that as a PNG. What
// overhangs the window is cut off: a photo of 1000 by 1200 centred in 1000 by 600 loses 300 at the
// top and 300 at the bottom. The sprite's position and visibility are put back afterwards.
void P005::saveCarmerPic() {
    if (!_photoBg || !_photoBg->getParent()) return;
    Node* parent = _photoBg->getParent();
    const Vec2 position = _photoBg->getPosition();
    const bool visible = _photoBg->isVisible();
    // One render for every photo: a new one each time would pile up for the scene's life.
    if (!_bgPhotoRender) {
        _bgPhotoRender = engine::RenderTexture::create(static_cast<int>(winSize.width), static_cast<int>(winSize.height),
                                                       engine::Texture2D::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8_OES);
        if (!_bgPhotoRender) {
            logMissing("P005::saveCarmerPic", "render texture");
            return;
        }
        // The scene's own reference keeps the render alive when it is taken from one parent and
        // added to another below.
        _bgPhotoRender->retain();
        if (engine::Sprite* sprite = _bgPhotoRender->getSprite())
            if (engine::Texture2D* texture = sprite->getTexture()) texture->setAntiAliasTexParameters();
        _bgPhotoRender->setContentSize(winSize);
        _bgPhotoRender->setIgnoreAnchorPointForPosition(false);
        _bgPhotoRender->setAnchorPoint(Vec2(0.5f, 0.5f));
    }
    // The render follows the photo's parent. It is removed first because a node can have only one
    // parent.
    if (_bgPhotoRender->getParent() != parent) {
        _bgPhotoRender->removeFromParent();
        int z = 0;
        if (!parent->getChildren().empty()) z = parent->getChildren().back()->getLocalZOrder() + 1;
        parent->addChild(_bgPhotoRender, z);
    }
    _bgPhotoRender->setPosition(Vec2(winSize.width * 0.5f, winSize.height * 0.5f));
    // The render serves only to produce the file, so it stays hidden on screen.
    _bgPhotoRender->setVisible(false);

    // The target spans the window from its origin, so the photo must sit at the window's middle
    // for the drawing, wherever it lies in its parent.
    _photoBg->setPosition(Vec2(winSize.width * 0.5f, winSize.height * 0.5f));
    // A hidden node draws nothing, and the photo is usually hidden by the spin at this moment.
    _photoBg->setVisible(true);
    // The render is reused, so without clearing, the previous photo could show through transparent
    // parts of the new one.
    _bgPhotoRender->beginWithClear(0, 0, 0, 0);
    static_cast<Node*>(_photoBg)->visit();
    _bgPhotoRender->end();
    // Visiting only queues the draw commands. Running them here puts the photo into the texture
    // before it is written.
    if (engine::Renderer* renderer = engine::Director::getInstance()->getRenderer()) renderer->render();
    _photoBg->setPosition(position);
    _photoBg->setVisible(visible);
    if (!_bgPhotoRender->saveToFile(BG_PHOTO_FILE, engine::RenderTexture::Format::PNG, true))
        logMissing("P005::saveCarmerPic", BG_PHOTO_FILE);
}

// A separate route to a background: a copy within half the window spins away, then its texture
// becomes a photo the player can move, turn and zoom. The tag is ignored.
void P005::selectPhotoFromDevice(int, const char* path) {
    if (!path || !*path) return;
    engine::Director::getInstance()->getTextureCache()->removeTextureForKey(path);
    if (_devicePhoto) {
        _devicePhoto->removeFromParent();
        // Removal drops the parent's reference, so the pointer must not be kept.
        _devicePhoto = nullptr;
    }
    KivSprite* photo = KivSprite::create(path, true);
    if (!photo) return;
    const Size picture = photo->getContentSize();
    if (picture.width <= 0 || picture.height <= 0) return;
    // The smaller factor keeps the whole picture within half the window. For a window of 1000 by
    // 600 and a picture of 2000 by 600 the factors are 0.25 and 0.5, so it shows at 500 by 150.
    photo->setScale(std::min(winSize.width * 0.5f / picture.width, winSize.height * 0.5f / picture.height));
    photo->setPosition(Vec2(winSize.width * 0.5f, winSize.height * 0.5f));
    addChild(photo, 1);
    engine::WeakPtr<P005> self(this);
    engine::WeakPtr<KivSprite> weakPhoto(photo);
    photo->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(0.5f, 0), engine::RotateBy::create(0.5f, 360.0f)),
        engine::CallFunc::create([self, weakPhoto]() {
            P005* scene = self.get();
            KivSprite* p = weakPhoto.get();
            if (!scene || !p) return;
            // The texture is taken from the spinning sprite, so this has to come before the step
            // that removes it.
            scene->loadBgPhotoWithTexture(p->getTexture());
            HuxUtils::playParticle("magic.plist", scene, HuxUtils::ORDER_PARTICLE_Z);
            Common::sound.play("Common:014");
        }),
        engine::RemoveSelf::create()));
}

// Replaces the background sprite on screen with a photo made from the given texture. The old
// sprite is hidden, not removed, since its parent and anchor are still needed for placing photos.
void P005::loadBgPhotoWithTexture(engine::Texture2D* texture) {
    if (!texture || !_bgSprite || !_bgSprite->getParent()) return;
    _devicePhoto = KivSprite::createWithTexture(texture, nullptr);
    if (!_devicePhoto) return;
    Node* parent = _bgSprite->getParent();
    _devicePhoto->setAnchorPoint(_bgSprite->getAnchorPoint());
    parent->addChild(_devicePhoto, parent->getLocalZOrder() - 10);
    _devicePhoto->setPosition(parent->convertToNodeSpace(Vec2(visibleSize.width * 0.5f, visibleSize.height * 0.5f)));
    _bgSprite->setVisible(false);
    const Size picture = _devicePhoto->getContentSize();
    // Here the smaller factor is used, so the whole photo is visible and may leave a margin, where
    // selectBgFromCamera_2 fills the window.
    if (picture.width > 0 && picture.height > 0)
        _devicePhoto->setScale(std::min(winSize.width / picture.width, winSize.height / picture.height));
    _devicePhoto->setMoveAble(true);
    _devicePhoto->setRotateAble(true, false);
    _devicePhoto->setZoomAble(true, false);
    // Touches count only inside _touchArea; without that layer the photo takes none.
    _devicePhoto->setOnTouchAble([this](Node*, KivTouchEvent* event) {
        return _touchArea && event && event->touch && _touchArea->containsTouchLocation(event->touch);
    });
    // Tries the step and takes it back if the photo no longer overlaps _moveArea, so it can't be
    // dragged out of reach. From (100, 50) a step of (30, 0) gives (130, 50); with no overlap
    // there, it returns to (100, 50). The result is false in each case because the position has
    // already been settled here.
    _devicePhoto->setOnWillMoveTo([this](Node* node, KivTouchEvent* event) {
        if (!event) return false;
        const Vec2 before = node->getPosition();
        node->setPosition(before + event->worldStep);
        if (_moveArea && !HuxUtils::isNodeIntersectsAnotherNode(node, _moveArea)) node->setPosition(before);
        return false;
    });
}
