/*
 * Shows the last screenshot as a framed photo in a modal dialog and routes the dialog's buttons to
 * saving, sharing and mailing it. init() picks the frame first, because the later steps look it up
 * by the stored name, then builds the album icon, the trail layer and the dialog around the
 * layout. Two render textures are drawn from the same screenshot: one masked by the frame for
 * display, and a small one that is saved to the game and flown into the album icon. Handlers that
 * may run later hold weak pointers to the layer; closing the dialog starts a delay, then the done
 * callback, then the layer's removal.
 */
#include "toolkit/SavePhotoLayer.h"

#include <algorithm>
#include <cmath>

#include "app/Common.h"
#include "app/DataManager.h"
#include "app/PBase.h"
#include "config/CommonTemplate.h"
#include "config/ConfigDataTemplate.h"
#include "config/TextConfig.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/math/BlendFunc.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneLog.h"

using engine::Node;
using engine::Size;
using engine::Vec2;

bool SavePhotoLayer::s_savedPhotos = false;

namespace {

const SceneLog logFailure("SavePhotoLayer", engine::LOG_DEBUG);

// A missing row is logged and gives an empty string, so callers can use the result without a
// check.
std::string textOf(const char* key) {
    const TextConfig* row = ConfigDataTemplate<TextConfig>::find(key);
    if (!row) logFailure("SavePhotoLayer", key);
    return row ? row->Text : std::string();
}

// Runs the renderer at once instead of waiting for the frame's own pass, so the drawing into a
// render texture is carried out before the caller hides or moves the nodes it drew.
void renderNow() {
    if (engine::Renderer* renderer = engine::Director::getInstance()->getRenderer()) renderer->render();
}

// Each name serves twice, as the node's name in the layout and as the key that onButton()
// compares, so a new button needs an entry here and a branch there.
constexpr const char* kButtons[] = {"cancel", "share", "show", "email", "toipad", "togame"};

}  // namespace

// The purge reaches the director's cached data for the whole game, not just what this dialog
// loaded.
SavePhotoLayer::~SavePhotoLayer() { engine::Director::getInstance()->purgeCachedData(); }

// The done callback is run only by the closing of a dialog, so a caller that gets null must carry
// on by itself.
SavePhotoLayer* SavePhotoLayer::show(const DoneCallback& done) {
    auto* layer = new SavePhotoLayer();
    if (!layer->init(done)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        logFailure("SavePhotoLayer::show", "no running scene");
        // The layer is already autoreleased here, so the pool frees it; another release would be
        // one too many.
        return nullptr;
    }
    scene->addChild(layer, Z_ORDER);
    return layer;
}

bool SavePhotoLayer::init(const DoneCallback& done) {
    if (!KivLayer::init()) return false;
    _done = done;

    _layout = KivLayerJson::create(LAYOUT_FILE);
    if (!_layout) {
        logFailure("SavePhotoLayer::init", LAYOUT_FILE);
        return false;
    }
    const Size win = engine::Director::getInstance()->getWinSize();
    _layout->setIgnoreAnchorPointForPosition(false);
    _layout->setAnchorPoint(Vec2(0.5f, 0.5f));
    _layout->setPosition(Vec2(win.width * 0.5f, win.height * 0.5f));
    chooseFrame();

    _albumIcon = KivSprite::create(ALBUM_ICON_FILE, true);
    if (_albumIcon) {
        _albumIcon->setAnchorPoint(Vec2::ZERO);
        _albumIcon->setScale(ALBUM_ICON_SCALE);
        // The layout is centred on the window, so the window's left edge lies at half the width
        // difference in layout coordinates. A layout 1363 wide in a window 1024 wide gives 169.5,
        // and the icon sits at 179.5, 10 points inside the window.
        _albumIcon->setPosition(Vec2((_layout->getContentSize().width - win.width) * 0.5f + 10.0f, 10.0f));
        _layout->addChild(_albumIcon, ALBUM_ICON_Z);
        // Stays transparent until playPhotoIntoAlbumAni() fades it in.
        _albumIcon->setOpacity(0);
    } else {
        logFailure("SavePhotoLayer::init", ALBUM_ICON_FILE);
    }
    initTrailLayer();

    _dialog = TovModalDialog::create(_layout, false);
    if (!_dialog) {
        logFailure("SavePhotoLayer::init", "no dialog");
        return false;
    }
    engine::WeakPtr<SavePhotoLayer> self(this);
    _dialog->setOnDialogClose([self](TovModalDialog*) {
        SavePhotoLayer* layer = self.get();
        if (!layer) return;
        // The layer itself runs the wait, so the callback does not come if the layer is removed
        // before the time is up.
        layer->runAction(engine::Sequence::create(engine::DelayTime::create(CLOSE_SECONDS),
                                                  engine::CallFunc::create([self]() {
                                                      SavePhotoLayer* owner = self.get();
                                                      if (!owner || !owner->_done) return;
                                                      // The callback may remove this layer, for instance
                                                      // by changing the scene. The guard keeps the layer
                                                      // alive during the call, and the local copy keeps
                                                      // the function object independent of _done.
                                                      engine::RefGuard keep(owner);
                                                      DoneCallback callback = owner->_done;
                                                      callback();
                                                  }),
                                                  engine::RemoveSelf::create(true)));
    });
    addChild(_dialog);
    initButtonsClickEvent();
    initRenderShow();
    initIconRender();
    // Comes last, so the buttons and both renders are in place when the dialog opens.
    _dialog->show(TovModalDialogAnimationTypeEaseBack);
    return true;
}

// ---------------------------------------------------------------- frame

int SavePhotoLayer::frameIndexForRatio(float ratio) {
    int index = 0;
    float distance = std::fabs(FRAME_RATIOS[0] - ratio);
    for (int i = 1; i < 3; ++i) {
        const float d = std::fabs(FRAME_RATIOS[i] - ratio);
        // Strictly less, so on a tie the earlier frame stays. A ratio of 1.4 is 0.067 from 4:3,
        // 0.375 from 1.775 and 0.1 from 3:2 and takes index 0; a wide 2.16 takes index 1.
        if (d < distance) {
            index = i;
            distance = d;
        }
    }
    return index;
}

void SavePhotoLayer::chooseFrame() {
    const Size win = engine::Director::getInstance()->getWinSize();
    // A window without height counts as ratio 0, which is nearest to 4:3 and so gives index 0.
    const int index = frameIndexForRatio(win.height > 0 ? win.width / win.height : 0.0f);
    for (int i = 0; i < 3; ++i) {
        for (const char* name : {FRAME_NAMES[i], BORDER_NAMES[i]}) {
            Node* node = _layout->getSubNode(name);
            if (node) node->setVisible(i == index);
            else logFailure("SavePhotoLayer", name);
        }
    }
    // The name is stored even when the layout lacks the node; later lookups then give null and
    // take their own fallback.
    _photoName = FRAME_NAMES[index];
}

Vec2 SavePhotoLayer::frameSavedPositionFor(Node* node) const {
    Node* frame = _layout->getSubNode(_photoName.c_str());
    KivBase* base = KivBase::convertToKivBase(frame);
    // Without a usable frame, or with either node outside a tree, the node's own position is
    // returned, so it stays where it is.
    if (!base || !frame->getParent() || !node->getParent()) return node->getPosition();
    // The saved position is used because initRenderShow() moves the frame itself to the middle of
    // the render texture. Going through world space lets the node have another parent than the
    // frame.
    const Vec2 world = frame->getParent()->convertToWorldSpace(base->getSavedPosition());
    return node->getParent()->convertToNodeSpace(world);
}

// ---------------------------------------------------------------- sparkle trail

void SavePhotoLayer::initTrailLayer() {
    Node* background = _layout->getSubNode(BACKGROUND_NAME);
    if (!background || !background->getParent()) {
        logFailure("SavePhotoLayer", BACKGROUND_NAME);
        return;
    }
    _trailLayer = KivLayer::create();
    if (!_trailLayer) return;
    // A sibling of the background at the same z order, so its touch area can reach beyond the
    // background's edges.
    background->getParent()->addChild(_trailLayer, background->getLocalZOrder());
    _trailLayer->setTouchSwallowsTouches(true);
    _trailLayer->setCustomizeTouchRect(engine::Rect(0, 0, TRAIL_WIDTH, TRAIL_HEIGHT), true);

    engine::WeakPtr<SavePhotoLayer> self(this);
    engine::WeakPtr<Node> weakBackground(background);
    _trailLayer->setOnTouchAble([self, weakBackground](Node* node, KivTouchEvent* event) {
        SavePhotoLayer* layer = self.get();
        auto* trail = dynamic_cast<KivLayer*>(node);
        if (!layer || !trail || !event || !event->touch) return false;
        if (Node* bg = weakBackground.get()) {
            KivBase* base = KivBase::convertToKivBase(bg);
            const bool inside = base ? base->containsTouchLocation(event->touch)
                                     : bg->getBoundingBox().containsPoint(
                                           bg->getParent()->convertToNodeSpace(event->touch->getLocation()));
            // A touch on the background is refused, so only one that starts outside it begins a
            // trail. If the background is gone, every touch counts as outside.
            if (inside) return false;
        }
        auto* particle = dynamic_cast<engine::ParticleSystem*>(trail->getUserRef());
        if (!particle) {
            particle = HuxUtils::playParticle(TRAIL_PARTICLE, layer, PARTICLE_Z);
            if (particle) {
                // One particle system is made on the first touch and kept as the trail layer's
                // user ref for later ones. It must not remove itself when emission ends, or the
                // next resetSystem() would restart a node that is no longer in the layer.
                particle->setAutoRemoveOnFinish(false);
                trail->setUserRef(particle);
            }
        }
        if (particle) {
            particle->resetSystem();
            // The particle system is a child of the dialog layer, not of the trail layer, so the
            // touch is converted into the dialog layer's space.
            particle->setPosition(layer->convertToNodeSpace(event->touch->getLocation()));
        }
        return true;
    });
    _trailLayer->setOnWillMoveTo([self](Node* node, KivTouchEvent* event) {
        SavePhotoLayer* layer = self.get();
        auto* trail = dynamic_cast<KivLayer*>(node);
        if (layer && trail && event && event->touch) {
            if (auto* particle = dynamic_cast<engine::ParticleSystem*>(trail->getUserRef()))
                particle->setPosition(layer->convertToNodeSpace(event->touch->getLocation()));
        }
        return false;
    });
    _trailLayer->setOnTouchEnded([](Node* node, KivTouchEvent*) {
        auto* trail = dynamic_cast<KivLayer*>(node);
        if (!trail) return;
        // Only emission stops; the system stays for the next touch, which restarts it.
        if (auto* particle = dynamic_cast<engine::ParticleSystem*>(trail->getUserRef())) particle->stopSystem();
    });
}

// ---------------------------------------------------------------- buttons

void SavePhotoLayer::initButtonsClickEvent() {
    engine::WeakPtr<SavePhotoLayer> self(this);
    for (const char* name : kButtons) {
        KivBase* button = KivBase::convertToKivBase(_layout->getSubNode(name));
        if (!button) {
            logFailure("SavePhotoLayer", name);
            continue;
        }
        // The name is copied into the handler, which looks up the layer afresh on each click and
        // does nothing once it is gone.
        const std::string key(name);
        button->setOnClick([self, key](Node*, KivTouchEvent*) {
            if (SavePhotoLayer* layer = self.get()) layer->onButton(key);
        });
    }
}

void SavePhotoLayer::onButton(const std::string& name) {
    // A branch may set off the removal of this layer; the guard holds it until the method returns.
    engine::RefGuard keep(this);
    if (name == "cancel") {
        // Closing leads to the handler set in init(), which runs the done callback and removes the
        // layer. No other button closes the dialog.
        if (_dialog) _dialog->close(-1);
        Common::sound.play("Common:close");
    } else if (name == "share") {
        Common::sound.play("Common:button");
        const std::string path = KivUtils::saveLastScreenShot(true, false);
        KivUtils::sharePhoto(path.c_str(), "", PBase::SHARE_ACCOUNT_ID);
    } else if (name == "show") {
        Common::sound.play("Common:button");
        engine::WeakPtr<SavePhotoLayer> self(this);
        // The answer can come after the dialog has gone, hence the weak pointer.
        KivUtils::showMessageYesNo(textOf("contest_alter").c_str(), CONTEST_TAG, [self](int tag, const char* answer) {
            if (SavePhotoLayer* layer = self.get()) layer->contestAlterClicked(tag, answer);
        });
    } else if (name == "email") {
        Common::sound.play("Common:button");
        KivUtils::callaction_void(2, PBase::photoMailText(KivUtils::saveLastScreenShot(true, false)).c_str());
    } else if (name == "toipad") {
        // Checked before anything else, so quick repeated taps do not put several copies in the
        // device album.
        if (!HuxUtils::canClick(ALBUM_THROTTLE_KEY, ALBUM_THROTTLE_MS)) return;
        Common::sound.play("Common:button");
        KivUtils::saveLastScreenShotToSystemAlbum(PBase::ALBUM_FOLDER_NAME, true, false);
        HuxUtils::playVoice("Common:044", 0, 0);
    } else if (name == "togame") {
        // Sound, animation and the saved flag follow only a save that reported success. It is the
        // small icon render that is saved, so without a screenshot nothing happens.
        if (!_iconRender || !DataManager::savePhotoToAlter(_iconRender)) return;
        Common::sound.play("Common:button");
        playPhotoIntoAlbumAni();
        setSavedPhotos(true);
    }
}

void SavePhotoLayer::contestAlterClicked(int tag, const char* answer) {
    // Only the first letter counts, and it must be a capital: "Yes" passes, "yes" does not. A null
    // answer is taken as a no.
    if (tag != CONTEST_TAG || !answer || answer[0] != 'Y') return;
    const std::string text =
        textOf("contest_email") + KivUtils::stripSeparators(KivUtils::saveLastScreenShot(true, false), "|");
    KivUtils::callaction_void(2, text.c_str());
}

// ---------------------------------------------------------------- photo and icon

void SavePhotoLayer::initRenderShow() {
    engine::Texture2D* texture = KivUtils::getLastScreenShotTexture();
    if (!texture) return;
    KivSprite* frame = _layout->getSubSprite(_photoName.c_str());
    if (!frame || !frame->getParent()) {
        logFailure("initRenderShow", _photoName.c_str());
        return;
    }
    engine::Sprite* shot = engine::Sprite::createWithTexture(texture);
    const Size size = frame->getContentSize();
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    // The frame's size is cut to whole units; a frame with no width or height gets no render
    // texture, and the photo is left out.
    engine::RenderTexture* render =
        shot && width > 0 && height > 0 ? engine::RenderTexture::create(width, height) : nullptr;
    if (!render) {
        logFailure("initRenderShow", "no render texture for the photo");
        return;
    }
    render->setAnchorPoint(Vec2::ZERO);
    if (engine::Texture2D* t = render->getTexture()) t->setAntiAliasTexParameters();
    // The render takes over the frame's saved place, scale and z order, since the frame node
    // itself only serves as a mask from here on.
    render->setPosition(frame->getSavedPosition());
    render->setScale(frame->getSavedScale());
    frame->getParent()->addChild(render, frame->getLocalZOrder());

    const Vec2 centre(size.width * 0.5f, size.height * 0.5f);
    // The frame has to be visible and unscaled at the centre of the texture, or its visit would
    // draw nothing or mask the wrong area.
    frame->setVisible(true);
    frame->setPosition(centre);
    frame->setScale(1.0f);
    engine::BlendFunc mask;
    // The frame adds no colour of its own; it multiplies what is already there by its alpha. Alpha
    // 1 keeps the photo, 0 clears it and 0.5 leaves half, which gives soft edges.
    mask.src = engine::BlendFunc::ZERO;
    mask.dst = engine::BlendFunc::SRC_ALPHA;
    frame->setBlendFunc(mask);

    const Size shotSize = shot->getContentSize();
    shot->setPosition(centre);
    // The larger factor makes the shot cover the whole frame and cuts off the rest. For a frame of
    // 800 x 600 and a shot of 1136 x 640 the factors are 0.704 and 0.9375; the shot becomes 1065 x
    // 600 and loses 132.5 on each side.
    if (shotSize.width > 0 && shotSize.height > 0)
        shot->setScale(std::max(size.width / shotSize.width, size.height / shotSize.height));

    render->beginWithClear(1, 0, 0, 1);
    // The order matters: the mask works on what is already in the texture, so the shot goes in
    // first.
    shot->visit();
    // The qualified name runs Node's own visit() and passes over an override in a derived class.
    frame->Node::visit();
    render->end();
    renderNow();
    // The mask blending stays set on the frame, so if left visible it would be applied to the
    // screen as well.
    frame->setVisible(false);
    _photoRender = render;
}

void SavePhotoLayer::initIconRender() {
    engine::Texture2D* texture = KivUtils::getLastScreenShotTexture();
    if (!texture) return;
    engine::Sprite* shot = engine::Sprite::createWithTexture(texture);
    engine::RenderTexture* render = shot ? engine::RenderTexture::create(ICON_WIDTH, ICON_HEIGHT) : nullptr;
    if (!render) {
        logFailure("initIconRender", "no render texture for the icon");
        return;
    }
    const Size shotSize = shot->getContentSize();
    // The smaller factor keeps the whole shot in view. A shot of 1136 x 640 is scaled by 216 /
    // 1136 = 0.19 to about 216 x 122, and the transparent clear leaves some 20 points empty above
    // and below.
    if (shotSize.width > 0 && shotSize.height > 0)
        shot->setScale(std::min(ICON_WIDTH / shotSize.width, ICON_HEIGHT / shotSize.height));
    shot->setPosition(Vec2(ICON_WIDTH * 0.5f, ICON_HEIGHT * 0.5f));

    render->setAnchorPoint(Vec2::ZERO);
    if (engine::Texture2D* t = render->getTexture()) t->setAntiAliasTexParameters();
    KivSprite* frame = _layout->getSubSprite(_photoName.c_str());
    if (frame && frame->getParent()) {
        render->setPosition(frame->getSavedPosition());
        frame->getParent()->addChild(render, frame->getLocalZOrder());
    } else {
        _layout->addChild(render);
    }

    render->beginWithClear(0, 0, 0, 0);
    shot->visit();
    render->end();
    renderNow();

    // Moved next to the album icon and one z step above it, so the flying photo passes in front.
    // The position it has here does not matter, as playPhotoIntoAlbumAni() sets it again.
    if (_albumIcon && _albumIcon->getParent())
        HuxUtils::reorderNodeToOtherParent(render, _albumIcon->getParent(), _albumIcon->getLocalZOrder() + 1);
    render->setVisible(false);
    _iconRender = render;
}

void SavePhotoLayer::playPhotoIntoAlbumAni() {
    // Without the album icon the photo is still saved; only the flight is left out.
    if (!_iconRender || !_albumIcon) return;
    // Ends a fade-out left from an earlier save, which would otherwise work against the fade-in.
    _albumIcon->stopAllActions();
    _albumIcon->runAction(engine::FadeTo::create(0.3f, 255));

    _iconRender->setVisible(true);
    _iconRender->setScale(1.0f);
    // A second save starts from a faded-out icon.
    _iconRender->setOpacity(255);
    // Each flight starts from the frame's place, as the one before left the render at the album
    // icon, shrunk to 0.05.
    _iconRender->setPosition(frameSavedPositionFor(_iconRender));
    _iconRender->stopAllActions();

    const Size iconSize = _albumIcon->getContentSize();
    const Vec2 world = _albumIcon->convertToWorldSpace(Vec2(iconSize.width * 0.5f, iconSize.height * 0.5f));
    // MoveTo works in the space of the moved node's parent, so the centre of the album icon goes
    // there by way of world space.
    const Vec2 target = _iconRender->getParent() ? _iconRender->getParent()->convertToNodeSpace(world) : world;

    engine::WeakPtr<KivSprite> icon(_albumIcon);
    auto* arrived = engine::CallFunc::create([icon]() {
        Common::sound.play("Common:037");
        if (KivSprite* album = icon.get()) HuxUtils::playParticle(ALBUM_PARTICLE, album, PARTICLE_Z);
        HuxUtils::playVoice("Common:044", 0, 0);
    });
    auto* fadeIcon = engine::CallFunc::create([icon]() {
        if (KivSprite* album = icon.get()) album->runAction(engine::FadeTo::create(0.3f, 0));
    });
    // The flight takes 0.5 s, the wobble 0.2 s, the fade 0.15 s and the wait 0.35 s, so the album
    // icon begins to fade 1.2 s after the start. A full run turns the photo by 720 + 15 - 15
    // degrees, two whole turns, so it ends upright.
    _iconRender->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(0.5f, target), engine::ScaleTo::create(0.5f, 0.05f),
                              engine::RotateBy::create(0.5f, 720.0f)),
        arrived, engine::EaseBackOut::create(engine::RotateBy::create(0.1f, 15.0f)),
        engine::EaseBackOut::create(engine::RotateBy::create(0.1f, -15.0f)), engine::FadeOut::create(0.15f),
        engine::Hide::create(), engine::DelayTime::create(0.35f), fadeIcon, engine::Hide::create()));
}
