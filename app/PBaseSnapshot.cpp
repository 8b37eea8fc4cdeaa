// The scene base's photo, sharing and dialogs.
#include <cstdio>
#include <string>

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/PBase.h"
#include "config/CommonTemplate.h"
#include "config/ConfigDataTemplate.h"
#include "config/ConfigLanguageSetting.h"
#include "config/TextConfig.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "engine/core/Director.h"
#include "engine/math/BlendFunc.h"
#include "engine/platform/UserDefault.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovAudioControllerT.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/bridge/TovPopupMenu.h"
#include "framework/bridge/TovSnapshotLayer.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/HuxTipHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/StarBar.h"
#include "toolkit/StarProgressBar.h"

using namespace engine;

namespace {

// Lets the player photograph the scene without its interface, then save, mail or share the
// picture, and shows the scene's small dialogs. initSnapshot has to run first: showSnapshot
// refuses to work without the overlay it builds. showSnapshot hides the interface through
// refreshSnapshotUI(false) and takes the picture, and the overlay's close button leads to
// refreshSnapshotUI(true). In between, onSnapshotClick sends the saved picture's path to the
// platform bridge. The dialogs share one pattern: a layout wrapped in a TovModalDialog, with click
// handlers that find the dialog as the layout's parent.
const char* const kTag = "KivUtils";

// Returns a copy of the text; a key without a row is logged and gives an empty string, so callers
// can go on without a check.
std::string textOf(const char* key) {
    const TextConfig* row = ConfigDataTemplate<TextConfig>::find(key);
    if (row == nullptr) Log::print(LOG_ERROR, kTag, "%s: %s", "no text", key);
    return row != nullptr ? row->Text : std::string();
}

// Matches on the end of the path. The slash makes the finger pictures match by whole file name,
// while "arrow.png" has none, so "ui/left_arrow.png" counts as a hint too.
bool isHintPicture(const std::string& file) {
    return KivUtils::endWith(file, "/finger_001.png") || KivUtils::endWith(file, "/finger_002.png") ||
           KivUtils::endWith(file, "arrow.png");
}

// Click of a dialog sprite that closes its dialog (the layout's parent) with `sound`.
void closeOnClick(KivLayerJson* layout, const char* name, const char* sound, const std::function<void()>& then) {
    KivSprite* sprite = layout->getSubSprite(name);
    // A layout without this sprite costs the dialog one button and a log line; the rest of the
    // dialog still works.
    if (sprite == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", layout->getJsonFileName().c_str(), name);
        return;
    }
    // The handler is stored in a sprite of this same layout, so it holds the layout weakly and
    // does nothing once the layout is gone. `sound` is captured as a bare pointer: pass a string
    // literal or other text that lives as long.
    WeakPtr<KivLayerJson> weak(layout);
    sprite->setOnClick([weak, sound, then](Node*, KivTouchEvent*) {
        KivLayerJson* owner = weak.get();
        if (owner == nullptr) return;
        // The parent is looked up at click time, so the layout need not be inside its dialog yet
        // when closeOnClick is called. `then` runs last, after the dialog was told to close.
        if (auto* dialog = dynamic_cast<TovModalDialog*>(owner->getParent())) dialog->close(-1);
        Common::sound.play(sound);
        if (then) then();
    });
}

// The information dialog's buttons, told apart by their layout names.
void onInfoDialogClick(KivLayerJson* layout, Node* node) {
    const char* key = layout->getSubKeyByNode(node);
    // A node the layout has no key for becomes the empty name, which matches no branch, so its
    // click is ignored.
    const std::string name = key != nullptr ? key : "";
    if (name == "close") {
        Common::sound.play("Common:close");
        if (auto* dialog = dynamic_cast<TovModalDialog*>(layout->getParent())) dialog->close(-1);
    } else if (name == "likeUs") {
        Common::sound.play("Common:button");
        const bool chinese = ConfigLanguageSetting::instance()->getCurLanguage() == 1;
        KivUtils::openURL(chinese ? PBase::MICROBLOG_PAGE_LINK : PBase::SOCIAL_PAGE_LINK, false);
    } else if (name == "contactUs") {
        Common::sound.play("Common:button");
        // The answer is the Java part's: it must not add fields to the request.
        const std::string version = KivUtils::stripSeparators(KivUtils::callaction_retstr(18, ""), "|");
        const std::string text = CommonTemplate::valueOf("Google:EMAIL_FEEDBACK") + version;
        KivUtils::callaction_void(2, text.c_str());
    } else if (name == "rateUs") {
        Common::sound.play("Common:button");
        // The store page is found by package name, so the base id is first turned into the full
        // name of this build.
        const std::string link = "market://details?id=" + KivUtils::getFullPackageName(GameApp::BASE_PACKAGE_ID);
        KivUtils::promptForRating(nullptr, "", link.c_str(), false);
    }
}

}  // namespace

// Puts the store link in place of "%s" in the table text and appends the path. With the text
// "Look: %s " and the link L the result is "Look: L " followed by the path. The path is added
// after the replacement, so a "%s" inside it would stay as it is.
std::string PBase::photoMailText(const std::string& path) {
    // Plain replacement: a table text is never used as a format.
    std::string text = CommonTemplate::valueOf("Google:EMAIL_SHARE");
    const std::string link = CommonTemplate::valueOf("Google:THIS_APP_STORE_URL_LONG");
    KivUtils::replaceAll(text, "%s", link.c_str());
    return text + path;
}

// CONTEST_TIP_KEY is a printf format that takes the game number, so each room remembers its tip
// separately. The finished key has to fit in 47 characters, because snprintf cuts off the rest.
std::string PBase::contestTipKey(int gameNumber) {
    char key[48];
    std::snprintf(key, sizeof key, CONTEST_TIP_KEY, gameNumber);
    return key;
}

void PBase::initSnapshot() {
    // Makes repeated calls harmless: there is one overlay per scene. After a failed creation the
    // pointer stays null, so a later call tries again.
    if (snapshotLayer != nullptr) return;
    snapshotLayer = TovSnapshotLayer::create([this](Node* n, KivTouchEvent* e) { onSnapshotClick(n, e); });
    if (snapshotLayer == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "initSnapshot", "no photo overlay");
        return;
    }
    // The tag is what links a button to its case in onSnapshotClick; a new button needs both.
    snapshotLayer->addButton("button/snapshot/close.png", SNAPSHOT_CLOSE_TAG, 1, 0, 0, nullptr, nullptr, 0);
    if (!g_isSpeAndroid)
        snapshotLayer->addButton("button/snapshot/contest.png", SNAPSHOT_CONTEST_TAG, TO_SCALE_WIDTH * 0.65f, 0, 0,
                                 "_", "selected", 0);
    snapshotLayer->addButton("button/snapshot/facebook.png", SNAPSHOT_SHARE_TAG, TO_SCALE_HEIGHT * 0.8f, 0, 0, "_",
                             "selected", 0);
    snapshotLayer->addButton("button/snapshot/email.png", SNAPSHOT_EMAIL_TAG, TO_SCALE_HEIGHT * 0.7f, 0, 0, "_",
                             "selected", 0);
    snapshotLayer->addButton("button/snapshot/photos.png", SNAPSHOT_ALBUM_TAG, TO_SCALE_HEIGHT * 0.7f, 0, 0, "_",
                             "selected", 0);
    addChild(snapshotLayer, SNAPSHOT_Z);
}

void PBase::showSnapshot() {
    // Without the overlay nothing could bring the hidden interface back.
    if (snapshotLayer == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "showSnapshot", "no photo overlay");
        return;
    }
    // Has to come before snapShow, or the buttons and bars would be in the picture. It also comes
    // after the overlay check, since the overlay's close button is what brings them back.
    onSnapshotBefore();
    Common::sound.play("Common:camera");

    // The mark is drawn into the photo only.
    Sprite* mark = Sprite::create(APP_ICON_FILE);
    if (mark != nullptr) {
        mark->setScale(TO_SCALE_HEIGHT);
        // The anchor is the mark's lower right corner, so the mark sits 15 units in from the right
        // and bottom edges of the visible area: with a right edge at 960 it ends at x = 945.
        mark->setAnchorPoint(Vec2(1, 0));
        mark->setPosition(Vec2(visibleRect.getMaxX() - 15, visibleOrigin.y + 15));
        addChild(mark, SNAPSHOT_Z);
    } else {
        Log::print(LOG_ERROR, kTag, "%s: %s", "showSnapshot", APP_ICON_FILE);
    }

    snapshotLayer->snapShow(this, Rect(), true, true);
    if (Sprite* photo = snapshotLayer->getSnapshotSprite()) {
        // With blending off the photo's pixels replace what lies behind them, whatever alpha the
        // capture holds. Opacity then has an effect only through the colours, which is what the
        // next call turns on.
        photo->setBlendFunc(BlendFunc::DISABLE);
        photo->setOpacityModifyRGB(true);
    }
    if (mark != nullptr) mark->removeFromParent();
}

void PBase::onSnapshotClick(Node* node, KivTouchEvent*) {
    if (node == nullptr) return;
    switch (node->getTag()) {
        case SNAPSHOT_EMAIL_TAG: {
            Common::sound.play("Common:button");
            // The picture is saved first because the mail text ends with the path that the save
            // returns.
            KivUtils::callaction_void(2, photoMailText(KivUtils::saveLastScreenShot(true, false)).c_str());
            break;
        }
        case SNAPSHOT_SHARE_TAG: {
            Common::sound.play("Common:button");
            const std::string path = KivUtils::saveLastScreenShot(true, false);
            KivUtils::sharePhoto(path.c_str(), "", SHARE_ACCOUNT_ID);
            break;
        }
        case SNAPSHOT_ALBUM_TAG:
            // Sound and save both sit behind the check, so a tap refused as too soon after the
            // last one does nothing at all.
            if (HuxUtils::canClick("photos", 2000)) {
                Common::sound.play("Common:button");
                KivUtils::saveLastScreenShotToSystemAlbum(ALBUM_FOLDER_NAME, true, false);
            }
            break;
        case SNAPSHOT_CONTEST_TAG:
            // No sound here: showContestDialog plays the button sound itself.
            showContestDialog();
            break;
        case SNAPSHOT_CLOSE_TAG:
            Common::sound.play("Common:close");
            onSnapshotClosed();
            break;
        default:
            break;
    }
}

void PBase::onSnapshotBefore() { refreshSnapshotUI(false); }

void PBase::onSnapshotClosed() {
    refreshSnapshotUI(true);
    Common::showChartBoost(0, true, false);
}

// Hides or restores the interface around a photo. Bars simply follow `show`, with no memory of
// their earlier state, while buttons and hints save their visibility when hidden. Calls must
// therefore alternate: a second call with false would save "hidden" over the real state, and the
// buttons would not come back.
void PBase::refreshSnapshotUI(bool show) {
    refreshTipUI(this, show);
    Node* bars[] = {popupMenu, adsBanner, starBar, starProgressBar};
    for (Node* bar : bars)
        if (bar != nullptr) bar->setVisible(show);

    KivButton* buttons[] = {homeButton, cameraButton, nextButton, backButton};
    if (!show) {
        for (KivButton* button : buttons) {
            if (button == nullptr) continue;
            // Saved before hiding, or the saved value would be false for every button. A next
            // button that was hidden before the photo saves false and so stays hidden when the
            // others return.
            button->saveCurrentVisible();
            button->setVisible(false);
        }
        KivUtils::hideMoreGameButton();
        KivUtils::hideAds();
    } else {
        // A button shown meanwhile (a next button once its step is done) keeps showing.
        for (KivButton* button : buttons)
            if (button != nullptr && !button->isVisible()) button->restoreSavedVisible();
        // In the other rooms the more-games button, hidden above, is not shown again from here.
        if (getGameNumber() == 14) showMainSceneMoregame();
        showGameAds();
    }
    refreshAdBanner(0);
}

// Walks the whole tree below `node`, depth first, and hides or restores the hints in it. `node`
// itself is not tested, only its descendants.
void PBase::refreshTipUI(Node* node, bool show) {
    if (node == nullptr) return;
    const Vector<Node*> children = node->getChildren();  // holds every child while visited
    for (Node* child : children) {
        auto* sprite = dynamic_cast<KivSprite*>(child);
        if (sprite != nullptr && isHintPicture(sprite->getSpriteFileName())) {
            if (!show) {
                sprite->saveCurrentVisible();
                sprite->setVisible(false);
            } else {
                // Outside game 7 a hint returns to the state it was saved in. In game 7 it is
                // shown whatever was saved: a saved false gives false in game 3 and true in game
                // 7.
                sprite->setVisible(sprite->getSavedVisible() || getGameNumber() == 7);
            }
        }
        // The pinch finger is recognised by its node name instead of a picture file, and its saved
        // state alone decides, with no exception for game 7.
        if (auto* pinch = child->getChildByName<KivSkeletonAnimation*>(HuxTipHelper::FINGER_PINCH_NAME)) {
            if (!show) {
                pinch->saveCurrentVisible();
                pinch->setVisible(false);
            } else {
                pinch->restoreSavedVisible();
            }
        }
        refreshTipUI(child, show);
    }
}

// The first tap in a room shows the tip dialog, whose "go" button leads to showContest; later taps
// go there directly.
void PBase::showContestDialog() {
    Common::sound.play("Common:button");
    const std::string key = contestTipKey(getGameNumber());
    UserDefault* store = UserDefault::getInstance();
    if (store->getBoolForKey(key.c_str(), false)) {
        showContest();
        return;
    }
    // Stored and flushed before the dialog is built, so the tip counts as shown from here on, even
    // if its layout cannot be loaded.
    store->setBoolForKey(key.c_str(), true);
    store->flush();

    KivLayerJson* layout = initJson(CONTEST_TIP_LAYOUT);
    if (layout == nullptr) return;
    TovModalDialog* dialog = TovModalDialog::create(layout, true);
    if (dialog == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "showContestDialog", "no dialog");
        return;
    }
    addChild(dialog, CONTEST_TIP_Z);
    dialog->show(TovModalDialogAnimationTypeEaseBack);
    layout->playAllAnimation(false, false, nullptr, nullptr);
    HuxUtils::playVoice("Common:044", 0, 0);

    closeOnClick(layout, "cancel", "Common:close", nullptr);
    closeOnClick(layout, "go", "Common:button", [this]() { showContest(); });
}

// Mails the contest text followed by the photo's path. The normal path is the screenshot just
// saved; game 11 uses "temp_photo.png" from the temporary folder instead when that file exists.
void PBase::showContest() {
    const std::string text = textOf("contest_email");
    std::string path = KivUtils::saveLastScreenShot(true, false);
    if (getGameNumber() == 11) {
        const std::string folder = KivUtils::getTemporaryFolderPath();
        const std::string photo = folder + "temp_photo.png";
        // With an empty folder the name would be a bare relative path, so that case keeps the
        // screenshot.
        if (!folder.empty() && KivUtils::fileExists(photo.c_str())) path = photo;
    }
    KivUtils::callaction_void(2, (text + path).c_str());
}

void PBase::messageAlterButtonDone(int tag, const char* answer) {
    // The first letter decides, in upper case: "Yes" and "Y" start the contest mail, while "yes",
    // an empty answer or null do nothing.
    if (tag == CONTEST_ALTER_TAG && answer != nullptr && answer[0] == 'Y') showContest();
}

void PBase::showInfoDialog() {
    Common::sound.play("Common:popup");
    KivLayerJson* layout = initJson(INFO_DIALOG_LAYOUT);
    if (layout == nullptr) return;

    WeakPtr<KivLayerJson> weak(layout);
    const KivTouchCallback click = [weak](Node* node, KivTouchEvent*) {
        if (KivLayerJson* owner = weak.get()) onInfoDialogClick(owner, node);
    };
    // These names are both the layout's keys and the branches of onInfoDialogClick; a button added
    // here needs a branch there.
    for (const char* name : {"close", "likeUs", "contactUs", "rateUs"}) {
        KivBase* base = layout->setSubNodeOnClick(name, click, -1, 0, true);
        if (base == nullptr) Log::print(LOG_ERROR, kTag, "%s: %s", INFO_DIALOG_LAYOUT, name);
    }
    if (Node* close = layout->getSubNode("close")) close->setTag(TovModalDialog::TAG_CLOSE);

    const std::string store = KivUtils::getPlatformStoreName();
    if (Node* like = layout->getSubNode("likeUs")) like->setVisible(false);
    if (store == "MMY" || store == "VIVO") {
        if (Node* rate = layout->getSubNode("rateUs")) rate->setVisible(false);
    }

    TovModalDialog* dialog = TovModalDialog::create(layout, true);
    if (dialog == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "showInfoDialog", "no dialog");
        return;
    }
    // The dialog hangs on the running scene, which need not be this object. Its click handler
    // therefore captures the layout only, never `this`.
    Node* host = Director::getInstance()->getRunningScene();
    if (host == nullptr) host = this;
    host->addChild(dialog);
    dialog->show(TovModalDialogAnimationTypePop);
}

void PBase::showCrowdDialog() {
    if (!KivUtils::canClick("crowd_dialog", 1000)) return;
    KivLayerJson* layout = initJson(CROWD_DIALOG_LAYOUT);
    if (layout == nullptr) return;
    TovModalDialog* dialog = TovModalDialog::create(layout, true);
    if (dialog == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "showCrowdDialog", "no dialog");
        return;
    }
    addChild(dialog, CROWD_DIALOG_Z);
    dialog->show(TovModalDialogAnimationTypeEaseBack);
    Common::sound.play("Common:popup");
    HuxUtils::playVoice("Common:033", 0, 0);
    closeOnClick(layout, "cancel", "Common:close", nullptr);
}

// Creates the button on the first call; later calls just replay its slide to the saved position.
void PBase::showForParents() {
    if (forParentsButton == nullptr) {
        forParentsButton = KivButton::create(FOR_PARENTS_FILE);
        if (forParentsButton == nullptr) {
            Log::print(LOG_ERROR, kTag, "%s: %s", "showForParents", FOR_PARENTS_FILE);
            return;
        }
        forParentsButton->setClickAniType(KivButton::CLICK_ANI_BOUNCE);
        if (topButtonLayer != nullptr) topButtonLayer->addChild(forParentsButton, COMMON_BUTTON_Z);
        else addChild(forParentsButton, COMMON_BUTTON_Z);
        forParentsButton->setOnClick([](Node*, KivTouchEvent*) {
            Common::sound.play("Common:button");
            KivUtils::showForParentDialog(CommonTemplate::valueOf(APP_ID_KEY).c_str(), FOR_PARENTS_PAGE_LINK);
        });
        // Half the width plus 15 leaves a 15 unit gap at the left if the anchor is centred: a
        // button 80 wide has its x 55 units from the visible left edge.
        forParentsButton->setPosition(
            Vec2(visibleOrigin.x + forParentsButton->getContentSize().width / 2 + 15,
                 visibleOrigin.y + visibleSize.height - 65));
        forParentsButton->setNormalAniType(KivButton::NORMAL_ANI_WOBBLE);
        // The resting place must be saved before the button is moved off the screen, because the
        // slide below runs to the saved position.
        forParentsButton->saveCurrentProperties();
        HuxUtils::setNodeOutScreen(forParentsButton, DirectionTop);
        if (KivUtils::getPlatformStoreName() == "China_Telecom") {
            forParentsButton->setVisible(false);
            forParentsButton->setEnabled(false, true);
            forParentsButton->setOpacity(0);
            // The slide below still runs for this store, so its target is moved far outside the
            // screen as well.
            forParentsButton->setSavedPosition(Vec2(-1000, -1000));
        }
    }
    // Ends a slide still running from an earlier call, so that two moves never pull at the button
    // together. The new one waits half a second and arrives after one second.
    forParentsButton->stopActionByTag(BUTTON_ACTION_TAG);
    Action* move = Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.5f, forParentsButton->getSavedPosition()));
    move->setTag(BUTTON_ACTION_TAG);
    forParentsButton->runAction(move);
}

// Also the last step of the pre-game dialogue: the `finish` callback in showNpcTalking calls it
// once play may start.
void PBase::showMinigameMoregame() {
    Log::print(LOG_DEBUG, kTag, "%s: %s", "showMinigameMoregame", "................showMinigameMoregame");
    if (KivUtils::isMoreGameEnabled()) KivUtils::showMoreGameButtonNew(20, 130, 1, 1, false);
}

void PBase::showMainSceneMoregame() {
    Log::print(LOG_DEBUG, kTag, "%s: %s", "showMainSceneMoregame", "................showMainSceneMoregame");
    if (KivUtils::isMoreGameEnabled()) KivUtils::showMoreGameButtonNew(20, 10, 1, 2, true);
}

void PBase::on5StarsRateClosed() {
    Log::print(LOG_DEBUG, kTag, "%s: %s", "on5StarsRateClosed", "pemberlo 5 stars rate succeess...");
}
