/*
 * Lets the player put a diamond on the bracelet, saves the bracelet as a picture and swaps the
 * scene's background for a photo. A tap on a diamond icon and a drop near the bracelet both end in
 * setDiamond, which keeps one diamond sprite and brings in the next button. That button's user tag
 * holds the stage: TAG_SAVE takes the picture and asks for the camera, TAG_FINISH opens the star
 * dialog. cameraPhoto moves the tag on only after a usable photo, so until then another tap
 * repeats the save and the camera request.
 */
#include <algorithm>
#include <cstdio>

#include "app/Common.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P004_003.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/StarBar.h"
#include "toolkit/StarProgressBar.h"
#include "widgets/ScrollLayer.h"

using namespace engine;

namespace {

const char* const kTag = "P004_003";

}  // namespace

void P004_003::initDecoScroll() {
    diamondScroll = ScrollLayer::create(DirectionRight, "p004_diamond", this);
    if (diamondScroll == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "initDecoScroll", "p004_diamond");
        return;
    }
    // The icon's user tag is the diamond's number, for a tap here as for a drop in diamondDragEnd.
    diamondScroll->itemClickedCallback = [this](Node* icon, KivTouchEvent*) {
        if (auto* base = dynamic_cast<KivBase*>(icon)) setDiamond(static_cast<int>(base->getUserTag()));
    };
    diamondScroll->dragoutNodeEndedCallback = [this](Node* icon, KivTouchEvent* event) { diamondDragEnd(icon, event); };
}

// Starts the decoration and needs the bracelet, whose place both the sparkle and the drag tip use.
// The sparkle is a child of the scene, so the world position is converted to the scene's space
// first.
void P004_003::readyDeco() {
    if (bracelet == nullptr) return;
    if (ParticleSystem* magic = HuxUtils::playParticle("magic.plist", this, PARTICLE_Z))
        magic->setPosition(convertToNodeSpace(worldOf(bracelet)));
    Common::sound.play("Common:014");
    if (diamondScroll) diamondScroll->showWithDragTip("p004_deco", worldOf(bracelet), 1.0f);
}

// Decides what a released diamond does: near the bracelet it glides to the centre and becomes the
// chosen one, elsewhere it falls out of the screen. Each path past the first check ends in
// resumeScroll for the icon.
void P004_003::diamondDragEnd(Node* icon, KivTouchEvent*) {
    if (icon == nullptr || diamondScroll == nullptr) return;
    // The dragged node is found through the icon's user data. With none there the cast below gives
    // null too, and the scroll is simply resumed.
    auto* node = static_cast<Node*>(icon->getUserData());
    auto* dragged = dynamic_cast<KivBase*>(node);
    auto* iconBase = dynamic_cast<KivBase*>(icon);
    if (dragged == nullptr || iconBase == nullptr || bracelet == nullptr) {
        diamondScroll->resumeScroll(icon);
        return;
    }
    dragged->setUserTag(iconBase->getUserTag());
    // The limit is strict and measured in world space: an offset of 60 by 70 is about 92 away and
    // counts, 60 by 80 is exactly 100 and misses.
    if (worldOf(node).distance(worldOf(bracelet)) < DIAMOND_REACH) {
        HuxUtils::reorderNodeToOtherParent(node, bracelet, DROPPED_DIAMOND_Z);
        // MoveTo works in the parent's space, and the node is already a child of the bracelet
        // here, so the target is given in the bracelet's own coordinates.
        const Vec2 centre = bracelet->convertToNodeSpace(worldOf(bracelet));
        // The icon may be gone when the 0.2 s move ends, so it is held weakly and tested before
        // the scroll is resumed.
        WeakPtr<Node> keptIcon(icon);
        const int index = static_cast<int>(dragged->getUserTag());
        node->runAction(Sequence::create(MoveTo::create(0.2f, centre), CallFunc::create([this, keptIcon, index]() {
                                             setDiamond(index);
                                             if (Node* i = keptIcon.get()) diamondScroll->resumeScroll(i);
                                         })));
        return;
    }
    // The link is cut before the node goes, because RemoveSelf drops it after the fall and the
    // icon must not keep pointing at it.
    icon->setUserData(nullptr);
    HuxUtils::reorderNodeToOtherParent(node, this, diamondScroll->getLocalZOrder() + 10);
    // One node height under the visible bottom edge: with the origin at 0 and a height of 80 the
    // move ends at y -80.
    const float bottom = Director::getInstance()->getVisibleOrigin().y - node->getContentSize().height;
    node->runAction(Sequence::create(MoveTo::create(0.3f, Vec2(node->getPositionX(), bottom)), RemoveSelf::create()));
    diamondScroll->resumeScroll(icon);
}

// Counts different diamonds, not picks: choosing 4, 4 and 7 gives 2.
int P004_003::triedDiamondCount() const {
    return static_cast<int>(std::count(std::begin(triedDiamonds), std::end(triedDiamonds), true));
}

// Shows diamond `index`, from 0 to 14. The first call creates the sprite in the middle of the
// bracelet, later ones only change its texture, so place and scale stay as they were.
void P004_003::setDiamond(int index) {
    if (bracelet == nullptr) return;
    if (index < 0 || index >= DIAMOND_COUNT) {
        Log::print(LOG_WARN, kTag, "%s: %d", "setDiamond no such diamond", index);
        return;
    }
    Common::sound.play("P004:010");
    triedDiamonds[index] = true;
    // The third different diamond lights the bar up to star 3.
    if (triedDiamondCount() > 2 && starProgressBar) starProgressBar->lightToStar(3, true, true);
    char file[128];
    std::snprintf(file, sizeof file, DIAMOND_PICTURE, index);
    if (diamondSprite) {
        diamondSprite->loadSpriteTexture(file, false, true);
    } else {
        diamondSprite = KivSprite::create(file, true);
        if (diamondSprite == nullptr) {
            Log::print(LOG_ERROR, kTag, "%s: %s", "setDiamond", file);
            return;
        }
        const Size size = bracelet->getContentSize();
        diamondSprite->setPosition(Vec2(size.width / 2, size.height / 2));
        // Cancels the bracelet's scale for this child: at a bracelet scale of 0.5 the diamond gets
        // 2.0 and shows at its own size. A scale of 0 is left out to avoid dividing by it.
        if (bracelet->getScale() != 0) diamondSprite->setScale(1.0f / bracelet->getScale());
        diamondSprite->saveCurrentProperties();
        bracelet->addChild(diamondSprite, DIAMOND_Z);
    }
    const Vec2 at = convertToNodeSpace(worldOf(diamondSprite));
    if (ParticleSystem* p = HuxUtils::orderPlayParticle(this, 2, "deco001.plist", "deco002.plist")) p->setPosition(at);
    HuxActionHelper::playBounceAction(diamondSprite, 1, false);
    // Only a hidden button is given TAG_SAVE, so a diamond chosen while the button shows cannot
    // overwrite TAG_FINISH.
    if (nextButton && !nextButton->isVisible()) {
        showCommonButton(nextButton, 0.5f, ButtonActionFade);
        nextButton->setUserTag(TAG_SAVE);
    }
}

void P004_003::nextButtonClicked(Node*, KivTouchEvent*) {
    Common::sound.play("Common:button");
    const int tag = nextButton ? static_cast<int>(nextButton->getUserTag()) : 0;
    if (tag == TAG_SAVE && bracelet) {
        // The stand is hidden just around the snapshot call and shown again after it.
        if (stick) stick->setVisible(false);
        snapshotCollect(bracelet, bracelet);
        if (stick) stick->setVisible(true);
        HuxUtils::playVoice("Common:098", 0, 0);
        // Input is off for the second before the camera opens, so a second tap cannot start
        // another save meanwhile.
        setEnabled(false, true);
        WeakPtr<P004_003> self(this);
        HuxUtils::delayExecuteWithNode(this, 1.0f, CallFunc::create([this, self]() {
                                           setEnabled(true, true);
                                           KivUtils::showARCamera(
                                               CAMERA_REQUEST, collectFilePath.c_str(), true, false, false, true,
                                               [self](int answerTag, const char* path) {
                                                   P004_003* scene = self.get();
                                                   // Only the answer to this request counts.
                                                   if (scene == nullptr || answerTag != CAMERA_REQUEST) return;
                                                   scene->cameraPhoto(path);
                                               },
                                               false, nullptr);
                                       }));
    } else if (tag == TAG_FINISH) {
        Common::sound.play("Common:058");
        HuxUtils::playParticle("complete.plist", this, PARTICLE_Z);
        setCollectUiIsVisible(false, false, false);
        showStarDialog(starProgressBar ? starProgressBar->getLitCount() : 0, 1.5f);
    }
}

// The larger of the two ratios covers both sides: for a 960 by 640 window and a 480 by 640 photo
// they are 2 and 1, and scale 2 gives 960 by 1280. A photo without area gets 1.
float P004_003::coverScale(const Size& window, const Size& photo) {
    if (photo.width <= 0 || photo.height <= 0) return 1.0f;
    return std::max(window.width / photo.width, window.height / photo.height);
}

void P004_003::cameraPhoto(const char* path) {
    // A null or empty path, or one without a file, leaves the scene and the button's tag as they
    // are.
    if (path == nullptr || *path == '\0' || !FileUtils::getInstance()->isFileExist(path)) return;
    if (bracelet) {
        bracelet->setVisible(false);
        bracelet->setEnabled(false, true);
    }
    if (stick) stick->setVisible(false);
    if (diamondScroll) diamondScroll->hide(false, true, 0);
    if (starBar) starBar->hide(false);

    // The cache goes by path, so a new photo stored under an earlier path would otherwise show the
    // old picture.
    TextureCache::getInstance()->removeTextureForKey(path);
    TextureCache::getInstance()->removeUnusedTextures();

    Node* bg = layoutNode("bg");
    if (photoSprite) {
        photoSprite->removeFromParent();
        photoSprite = nullptr;
    }
    photoSprite = KivSprite::create(path, true);
    if (photoSprite && sceneJson) {
        const Size layout = sceneJson->getContentSize();
        photoSprite->setPosition(Vec2(layout.width / 2, layout.height / 2));
        // The photo takes the place of \"bg\" in the same parent and at the same depth, so what
        // lay above the background stays above it. Without \"bg\" it goes into the layout root at
        // depth 0.
        Node* parent = bg && bg->getParent() ? bg->getParent() : static_cast<Node*>(sceneJson);
        parent->addChild(photoSprite, bg ? bg->getLocalZOrder() : 0);
        if (bg) bg->setVisible(false);
        photoSprite->setScale(coverScale(winSize, photoSprite->getContentSize()));
    }
    attachBraceletEvent();
    if (nextButton) nextButton->setUserTag(TAG_FINISH);
    showCollects(1.0f);
    if (starProgressBar) starProgressBar->hide(false);
    HuxUtils::playParticle("bgchange.plist", this, PARTICLE_Z);
    Common::sound.play("Common:015");
}

// Lets the player move, turn and zoom the bracelet, with the zoom held between 0.2 and 1.0. The
// touch handler accepts each touch and uses canClick to keep the sound from repeating too quickly.
void P004_003::attachBraceletEvent() {
    if (bracelet == nullptr) return;
    bracelet->noClickMoveEffect();
    bracelet->setMoveAble(true);
    bracelet->setOnTouchAble([](Node*, KivTouchEvent*) {
        if (KivUtils::canClick("P003:010", 300)) Common::sound.play("P003:010");
        return true;
    });
    bracelet->setRotateAble(true, false);
    bracelet->setZoomAble(true, false);
    bracelet->setZoomMinScale(0.2f);
    bracelet->setZoomMaxScale(1.0f);
}

// Clears the controls from the picture after the base has done its part. What is hidden here has
// to be shown again in onSnapshotClosed.
void P004_003::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    setCollectUiIsVisible(false, false, true);
    if (diamondScroll) diamondScroll->setVisible(false);
    if (collectChest) collectChest->setVisible(false);
}

void P004_003::onSnapshotClosed() {
    PBase::onSnapshotClosed();
    setCollectUiIsVisible(false, true, false);
    if (diamondScroll) diamondScroll->setVisible(true);
    if (collectChest) collectChest->setVisible(true);
}
