// P010: step 5, the crowns, and step 6, the photo.
#include <cstdio>

#include "app/Common.h"
#include "app/PBase.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Texture2D.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P010.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneLog.h"
#include "toolkit/StarProgressBar.h"
#include "widgets/Model.h"
#include "widgets/ScrollBaseLayer.h"
#include "widgets/ScrollLayer.h"

using namespace engine;

namespace {

const SceneLog logMissing("P010");
constexpr const char* kCrownCategory = "p010_wangguan";
constexpr const char* kPhotoTempName = "p010_ombri.tmp.png";

}  // namespace

// An empty result means there is no temporary folder, and callers must test for it. The name is
// appended directly, so the folder has to end with its separator.
std::string P010::photoPath() {
    const std::string folder = KivUtils::getTemporaryFolderPath();
    return folder.empty() ? std::string() : folder + PHOTO_FILE;
}

// Counts different crowns, since trying one again sets the same flag. After crowns 1, 1 and 2 the
// result is 2, and one more new crown brings it to 3, enough for the star in changeCrown.
int P010::triedCrownCount() const {
    int count = 0;
    for (bool tried : m_bCrownTried) count += tried ? 1 : 0;
    return count;
}

void P010::initCrownScroll() {
    m_pCrownBar = ScrollLayer::create(DirectionRight, kCrownCategory, this);
    if (m_pCrownBar == nullptr) {
        logMissing("P010::initCrownScroll", kCrownCategory);
        return;
    }
    ScrollLayer* bar = m_pCrownBar;
    WeakPtr<P010> self(this);
    bar->itemClickedCallback = [self](Node* icon, KivTouchEvent*) {
        if (P010* scene = self.get()) scene->changeCrown(icon);
    };
    // Dragging a crown out has the same effect as a click, but the bar must also be told to resume
    // scrolling with that icon once the drag is over.
    bar->dragoutNodeEndedCallback = [self, bar](Node* icon, KivTouchEvent*) {
        if (P010* scene = self.get()) scene->changeCrown(icon);
        bar->resumeScroll(icon);
    };
}

// Replaces the worn crown: the old one is unbound and removed, the new one is added and bound to
// the bone "wangguan", and then the reaction, sounds, button and star follow.
void P010::changeCrown(Node* icon) {
    KivBase* base = KivBase::convertToKivBase(icon);
    if (base == nullptr || m_pTorvi == nullptr) return;
    // The tag is a float and the cast cuts off decimals, so 0.1 is added first: 3.99 becomes 4.09
    // and gives 4 instead of 3.
    const int n = static_cast<int>(base->getUserTag() + 0.1f);
    KivSkeletonAnimation* skeleton = torviSkeleton();
    if (m_pCrown != nullptr) {
        // Unbound before it leaves its parent, so the skeleton is not left tied to a removed node.
        if (skeleton != nullptr) skeleton->removeBindNode(m_pCrown);
        m_pCrown->removeFromParent();
        m_pCrown = nullptr;
    }
    char picture[96];
    std::snprintf(picture, sizeof picture, "game/03_minigame/p010/wangguan/wangguan%02i.png", n);
    m_pCrown = KivSprite::create(picture, true);
    if (m_pCrown == nullptr) {
        logMissing("P010::changeCrown", picture);
    } else {
        m_pTorvi->addChild(m_pCrown, CROWN_Z);
        // A failed binding is logged, and the crown stays where it is as a child of m_pTorvi
        // without following the bone.
        if (skeleton == nullptr || !skeleton->bindNodeToBone(m_pCrown, "wangguan"))
            logMissing("P010::changeCrown", "wangguan");
    }
    if (ParticleSystem* particle = HuxUtils::orderPlayParticle(this, 6, "deco001.plist", "deco002.plist",
                                                               "deco003.plist", "deco004.plist", "deco005.plist",
                                                               "deco006.plist")) {
        if (skeleton != nullptr) particle->setPosition(convertToNodeSpace(skeleton->getBoneWorldPosition("wangguan")));
    }
    playRandomReaction();
    HuxUtils::playVoice("P010:009", 0.0f, 0.0f);
    Common::sound.play("P010:017");
    showCommonButton(nextButton, 0.0f, ButtonActionFade);
    // The number comes from an icon's tag, so it is checked before it indexes the array. One
    // outside the range is not counted towards the star.
    if (n >= 0 && n < CROWN_FLAGS) m_bCrownTried[n] = true;
    if (triedCrownCount() > 2 && starProgressBar != nullptr) starProgressBar->lightToStar(3, true, true);
}

void P010::initCameraDialog() {
    m_pSnapContent = layoutSprite("snap_content");
    m_pSnapshotBg = layoutNode("snapshot_bg");
    if (m_pSnapshotBg != nullptr) m_pSnapshotBg->setVisible(false);
    if (Node* off = layoutNode("off")) off->setVisible(false);
    if (KivBase* share = KivBase::convertToKivBase(layoutNode("share"))) {
        WeakPtr<P010> self(this);
        share->setOnClick([self](Node*, KivTouchEvent*) {
            if (P010* scene = self.get()) scene->sharePhoto();
        });
    }
}

// Clears the last photo, takes a new one and then goes one of two ways: the photo is shown, or the
// scene returns to choosing crowns. onSnapshotBefore has to run ahead of the capture.
void P010::snapshotDone() {
    // A photo of an earlier visit or an earlier try is never shared in place of this one.
    m_bPhotoSaved = false;
    const std::string path = photoPath();
    if (!path.empty() && FileUtils::getInstance()->isFileExist(path)) FileUtils::getInstance()->removeFile(path);

    onSnapshotBefore();
    Node* area = layoutNode("snapshot_area");
    Rect rect;
    if (area != nullptr) {
        const Size size = area->getContentSize();
        // The area's own rectangle is carried into world coordinates, so its place and scale on
        // screen count. Without the area node the rectangle stays empty.
        rect = RectApplyTransform(Rect(0, 0, size.width, size.height), area->getNodeToWorldTransform());
    }
    // A failed capture leaves an older screenshot behind: only this capture counts.
    Texture2D* captured = KivUtils::captureScreen(this, rect, true);
    if (homeButton != nullptr) homeButton->setVisible(true);
    if (Texture2D* photo = captured != nullptr ? KivUtils::getLastScreenShotTexture() : nullptr) {
        // Taken: the common interface and the tools come back (no full-screen ad, as
        // after the camera button's overlay), so the stars stay in sight.
        refreshSnapshotUI(true);
        setToolsVisible(true);
        showSnapshotPhoto(photo);
        return;
    }
    // Nothing was captured: everything back as it was, with the crowns and the next button.
    onSnapshotClosed();
    if (m_pCrownBar != nullptr) {
        m_pCrownBar->setVisible(true);
        m_pCrownBar->show(true, 0.0f, false);
    }
    showCommonButton(nextButton, 0.0f, ButtonActionFade);
}

void P010::showSnapshotPhoto(Texture2D* photo) {
    if (photo == nullptr) return;
    if (m_pSnapshotBg != nullptr) m_pSnapshotBg->setVisible(true);
    if (m_pSnapContent != nullptr) {
        const Size size = photo->getContentSize();
        m_pSnapContent->setTexture(photo);
        // Setting a texture does not change the part of it that the sprite shows, so the rectangle
        // is set to the full photo. It must come before the scale, which is worked out from the
        // resulting content size.
        m_pSnapContent->setTextureRect(Rect(0, 0, size.width, size.height));
        m_pSnapContent->setScale(photoScale(m_pSnapContent->getContentSize()));
    }
    if (m_pSnapshotBg != nullptr) {
        m_pSnapshotBg->stopAllActions();
        m_pSnapshotBg->setScale(0.01f);
        KivBase* frame = KivBase::convertToKivBase(m_pSnapshotBg);
        // A turn stopped halfway by an earlier photo would leave the frame tilted. Starting from
        // the saved rotation, the full turn of 360 degrees ends upright as laid out.
        m_pSnapshotBg->setRotation(frame != nullptr ? frame->getSavedRotation() : 0.0f);
    }
    saveSnaphotPhoto();
    Common::sound.play("Common:camera", 0.0f, 0.2f, false, nullptr, 1.0f);
    WeakPtr<P010> self(this);
    // Runs when the frame has finished growing, so the photo step and its buttons begin no
    // earlier. If there is no frame, the scene runs it at once.
    auto shown = CallFunc::create([self]() {
        P010* scene = self.get();
        if (scene == nullptr) return;
        HuxUtils::playParticle("complete.plist", scene, PARTICLE_Z);
        Common::sound.play("Common:058");
        scene->m_eStep = P010_STEP_PHOTO;
        scene->showCommonButton(scene->backButton, 0.0f, ButtonActionFade);
        scene->showCommonButton(scene->nextButton, 0.0f, ButtonActionFade);
    });
    if (m_pSnapshotBg != nullptr)
        m_pSnapshotBg->runAction(Sequence::create(
            Spawn::create(ScaleTo::create(0.3f, 1.0f), RotateBy::create(0.3f, 360.0f)), shown));
    else
        runAction(shown);
    if (m_pTorvi != nullptr) m_pTorvi->setVisible(false);
}

// The path is returned on failure as well, so the result does not tell whether a photo exists;
// m_bPhotoSaved does. It is set as the last step, after the file has its final name.
std::string P010::saveSnaphotPhoto() {
    const std::string path = photoPath();
    Image* image = KivUtils::getLastScreenShotImage();
    if (path.empty() || image == nullptr) {
        Log::print(LOG_WARN, "P010", "%s: %s", "P010::saveSnaphotPhoto", "no photo to save");
        return path;
    }
    // Written beside the file and renamed over it: the name is never followed as a link.
    const std::string part = path.substr(0, path.size() - std::string(PHOTO_FILE).size()) + kPhotoTempName;
    FileUtils* files = FileUtils::getInstance();
    if (files->isFileExist(part)) files->removeFile(part);
    // The renaming is tried only if the writing succeeded. If either fails, the partial file is
    // removed and the flag stays false.
    if (!image->saveToFile(part, true) || !files->renameFile(part, path)) {
        Log::print(LOG_ERROR, "P010", "%s: %s", "P010::saveSnaphotPhoto", path.c_str());
        if (files->isFileExist(part)) files->removeFile(part);
        return path;
    }
    m_bPhotoSaved = true;
    return path;
}

void P010::sharePhoto() {
    Common::sound.play("Common:button");
    const std::string path = photoPath();
    // Both tests are needed: the flag tells that this visit's photo was written, and the file
    // check covers one that has since vanished from the temporary folder.
    if (!m_bPhotoSaved || path.empty() || !FileUtils::getInstance()->isFileExist(path)) return;
    KivUtils::sharePhoto(path.c_str(), "", PBase::SHARE_ACCOUNT_ID);
}
