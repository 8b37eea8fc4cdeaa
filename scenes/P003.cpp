/*
 * Lets the player choose a hanging necklace, string beads on the links of its chain and put a
 * photo behind the result. Pages of necklaces sit in a scroller until one is chosen; then paging
 * is locked and beads arrive by drag or tap, both ending in addBeadToChain. A link's picture and
 * its bead refer to each other, and a picture without such a reference counts as free. The list of
 * strung beads holds its own reference to each and feeds the star count. The tag on the Next
 * button tells the bead handlers which stage the scene is in.
 */
#include "scenes/P003.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "activities/BeadScroll.h"
#include "app/Common.h"
#include "app/DataManager.h"
#include "app/PLoader.h"
#include "config/tables/SoundTemplate.h"
#include "engine/2d/Label.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/graphics/PhysicsLoader.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxScrollLayer.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneLog.h"
#include "toolkit/StarBar.h"
#include "toolkit/StarProgressBar.h"
#include "widgets/DiyItem.h"

using namespace engine;

namespace {

const SceneLog logMissing("P003");

Node* createScene(void* userData) { return P003::createSceneNode(userData); }

PLoader s_loader(GAME_P003, &createScene, &P003::asyncLoadSceneResource);

// The centre is taken in the node's own space and then converted, so the result does not depend on
// its anchor point and includes the scale and rotation of the node and its parents.
Vec2 worldCentreOf(Node* node) {
    const Size size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

// Lets an anchor travel with a bead as its user string; (0.4, 1) becomes "0.400000,1.000000",
// which anchorFromText reads back.
std::string anchorText(const Vec2& anchor) {
    char text[64];
    std::snprintf(text, sizeof text, "%f,%f", anchor.x, anchor.y);
    return text;
}

// The first strtof stops at the comma and the second starts just after it. Text without a comma,
// such as a user string that was never set, gives the centre.
Vec2 anchorFromText(const std::string& text) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos) return Vec2(0.5f, 0.5f);
    return Vec2(std::strtof(text.c_str(), nullptr), std::strtof(text.c_str() + comma + 1, nullptr));
}

}  // namespace

Node* P003::createSceneNode(void* userData) {
    auto* scene = new P003();
    scene->userData = userData;
    scene->autorelease();
    if (!scene->init()) {
        logMissing("P003::createSceneNode", "scene set-up");
        return nullptr;
    }
    return scene;
}

void P003::asyncLoadSceneResource() {
    KivLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, nullptr);
    PBase::preloadNPCTalkingSkeletonResource(GAME_P003);
}

// Fewer than three beads give 1 star whatever they are. From three on, paths outside "game/" are
// counted as own beads: five beads with two own ones give 2 stars, with three own ones 3.
int P003::starsForBeads(const std::vector<std::string>& files) {
    if (files.size() < 3) return 1;
    int own = 0;
    for (const std::string& file : files)
        if (!KivUtils::startWith(file, "game/")) ++own;
    return own >= 3 ? 3 : 2;
}

// A y of 1 puts the anchor on the picture's top edge, so such a bead hangs below its link; tag 2
// is also held left of its middle. Other tags sit centred on the link.
Vec2 P003::catalogueBeadAnchor(int tag) {
    if (tag == 2) return Vec2(0.4f, 1.0f);
    if (tag == 6 || tag == 7) return Vec2(0.5f, 1.0f);
    return Vec2(0.5f, 0.5f);
}

bool P003::isSoundKeyDefined(const std::string& key) { return ConfigDataTemplate<SoundTemplate>::contains(key); }

P003::~P003() {
    // Links and beads point at each other: break those references first.
    for (const std::vector<b2Body*>& links : chainLinks) {
        // The pictures are reached through the bodies, so this loop has to run before the worlds
        // that own the bodies are deleted. Both directions are cleared, the bead's side first,
        // while the picture still leads to it.
        for (b2Body* link : links) {
            KivSprite* picture = pictureOfBody(link);
            if (picture == nullptr) continue;
            if (auto* bead = dynamic_cast<KivBase*>(picture->getUserRef())) bead->setUserRef(nullptr);
            picture->setUserRef(nullptr);
        }
    }
    for (int i = 0; i < NECKLACE_COUNT; ++i) {
        delete worlds[i];
        worlds[i] = nullptr;
    }
    // Gives back the reference that addBeadToChain took for each bead in the list.
    for (KivSprite* bead : strungBeads) bead->release();
    strungBeads.clear();
    moveRecords.clear();
}

// The order matters: the shapes come before the necklaces, and the page buttons after the
// scroller, whose current page they read. The layout is required, while the other parts may be
// missing and are tested for null where they are used.
bool P003::init() {
    if (!PBase::init()) return false;
    diyKind = 3;
    initSceneJson(LAYOUT_FILE);
    if (sceneJson == nullptr) return false;
    initBox2dShapes();
    initScrollNecklaceMenu();
    initPageTurnButtons();
    initPhotoSelectDialog();
    initBeadScroll();
    if (beadScroll != nullptr)
        beadScroll->dragoutNodeEndedCallback = [this](Node* icon, KivTouchEvent* event) {
            beadScrollItemDragEnd(icon, event);
        };
    if (sceneJson != nullptr) {
        KivLayer* bin = sceneJson->getSubLayer("recycle_layer");
        KivSkeletonAnimation* back = sceneJson->getSubSkeleton("recycle_back");
        KivSkeletonAnimation* front = sceneJson->getSubSkeleton("front");
        if (back == nullptr) logMissing("P003::init", "recycle_back");
        if (front == nullptr) logMissing("P003::init", "front");
        initRecycle(bin, back, front);
    }
    scheduleUpdate();
    // The scroller and both arrows start out unseen; startChoosing fades the scroller in and then
    // shows the arrows.
    if (necklaceScroller != nullptr) necklaceScroller->setOpacity(0);
    if (pageLeftButton != nullptr) pageLeftButton->setVisible(false);
    if (pageRightButton != nullptr) pageRightButton->setVisible(false);
    starBar = StarBar::create(this, 1.0f);
    return true;
}

// Builds one page for each necklace, the scroller that holds them and the touch area in front. The
// two hang sprites only mark positions: they are hidden and their world coordinates become the
// hanging points.
void P003::initScrollNecklaceMenu() {
    KivSprite* left = sceneJson != nullptr ? sceneJson->getSubSprite("hang_left") : nullptr;
    KivSprite* right = sceneJson != nullptr ? sceneJson->getSubSprite("hang_right") : nullptr;
    if (left == nullptr || right == nullptr) {
        logMissing("P003::initScrollNecklaceMenu", left == nullptr ? "hang_left" : "hang_right");
        return;
    }
    left->setVisible(false);
    right->setVisible(false);
    const Vec2 l = left->getParent()->convertToWorldSpace(left->getPosition());
    const Vec2 r = right->getParent()->convertToWorldSpace(right->getPosition());
    // The physics values use 32 points to a unit, so a hang sprite at x = 320 gives 10. Code that
    // places nodes from these fields multiplies by 32 again.
    hangLeftX = l.x / 32.0f;
    hangY = l.y / 32.0f;
    hangRightX = r.x / 32.0f;

    std::vector<Node*> pages;
    for (int i = 0; i < NECKLACE_COUNT; ++i) {
        KivLayer* layer = initNecklace(i);
        // A necklace that cannot be built ends the method before the scroller and touch layer
        // exist, so other methods test both for null.
        if (layer == nullptr) return;
        necklaceLayers.push_back(layer);
        pages.push_back(layer);
        // The index counts from 0, so the fourth and sixth pages get a star mark with a price. A
        // missing mark picture leaves the page in place without its mark.
        if (i == 3 || i == 5) {
            layer->setName("neck" + std::to_string(i));
            KivSprite* mark = KivSprite::create(STAR_MARK_PICTURE, true);
            if (mark == nullptr) {
                logMissing("P003::initScrollNecklaceMenu", STAR_MARK_PICTURE);
                continue;
            }
            mark->setPosition(Vec2(winSize.width * 0.5f - 20, winSize.height * 0.5f - 160));
            layer->addChild(mark);
            Label* price = Label::createWithSystemFont("5", "", 50);
            if (price != nullptr) {
                price->setAlignment(TextHAlignment::CENTER);
                price->setScale(0.5f);
                price->setPosition(Vec2(66, mark->getContentSize().height * 0.5f));
                mark->addChild(price);
            }
            refreshItemState(layer, mark, false);
        }
    }

    necklaceScroller = HuxScrollLayer::create(winSize, pages, false, 50);
    if (necklaceScroller == nullptr) return;
    necklaceScroller->setAnchorPoint(Vec2(0.5f, 0.5f));
    necklaceScroller->setIgnoreAnchorPointForPosition(false);
    necklaceScroller->setPagingEnable(true);
    necklaceScroller->setPosition(Vec2(winSize.width / 2, winSize.height / 2));
    // currentPage counts from 1, and currentNecklace keeps that numbering; lookups in the vectors
    // subtract 1. The arrows are refreshed on each turn so that they match the new page.
    necklaceScroller->pageTurnedCallback = [this]() {
        currentNecklace = static_cast<int>(necklaceScroller->currentPage);
        refreshPageTurnButtonsState();
    };
    addChild(necklaceScroller, 1);

    necklaceTouchLayer = KivLayer::create();
    // The area spans the gap between the hanging points plus 150 points: points 10 units apart
    // give a width of 470. With the anchor at the top centre, it reaches down 330 points from 30
    // above the hanging line.
    necklaceTouchLayer->setContentSize(Size((hangRightX - hangLeftX) * 32.0f + 150.0f, 330.0f));
    necklaceTouchLayer->setAnchorPoint(Vec2(0.5f, 1.0f));
    necklaceTouchLayer->setIgnoreAnchorPointForPosition(false);
    necklaceTouchLayer->setPosition(Vec2((hangLeftX + hangRightX) * 32.0f * 0.5f, hangY * 32.0f + 30.0f));
    necklaceTouchLayer->noClickMoveEffect();
    // The layer lies over the scroller, so it must let touches through or the pages below could
    // not be swiped.
    necklaceTouchLayer->setTouchSwallowsTouches(false);
    necklaceTouchLayer->setClickAble(true);
    necklaceTouchLayer->setOnClick([this](Node*, KivTouchEvent* event) { necklaceTouched(event); });
    addChild(necklaceTouchLayer, 2);
}

void P003::initPageTurnButtons() {
    pageLeftButton = sceneJson != nullptr ? sceneJson->getSubSprite("left") : nullptr;
    pageRightButton = sceneJson != nullptr ? sceneJson->getSubSprite("right") : nullptr;
    if (pageLeftButton == nullptr) logMissing("P003::initPageTurnButtons", "left");
    if (pageRightButton == nullptr) logMissing("P003::initPageTurnButtons", "right");
    if (pageLeftButton != nullptr) {
        pageLeftButton->setClickAble(true);
        // Moved from the layout to the scene at z 2, in front of the scroller, which is at z 1 and
        // would otherwise compete with the arrow for touches.
        HuxUtils::reorderNodeToOtherParent(pageLeftButton, this, 2);
        pageLeftButton->setOnClick([this](Node*, KivTouchEvent*) {
            Common::sound.play("Common:button");
            if (necklaceScroller != nullptr) necklaceScroller->turnToPrePage();
        });
    }
    if (pageRightButton != nullptr) {
        pageRightButton->setClickAble(true);
        HuxUtils::reorderNodeToOtherParent(pageRightButton, this, 2);
        pageRightButton->setOnClick([this](Node*, KivTouchEvent*) {
            if (necklaceScroller != nullptr) necklaceScroller->turnToNextPage();
            Common::sound.play("Common:button");
        });
    }
    refreshPageTurnButtonsState();
}

// Pages run from 1 to NECKLACE_COUNT. On the first page the left arrow is disabled and marked
// selected, on the last page the right one; without a scroller the first page is assumed.
void P003::refreshPageTurnButtonsState() {
    const int page = necklaceScroller != nullptr ? static_cast<int>(necklaceScroller->currentPage) : 1;
    if (pageLeftButton != nullptr) {
        pageLeftButton->setEnabled(page != 1, true);
        pageLeftButton->setIsSelected(page == 1);
    }
    if (pageRightButton != nullptr) {
        pageRightButton->setEnabled(page != NECKLACE_COUNT, true);
        pageRightButton->setIsSelected(page == NECKLACE_COUNT);
    }
}

void P003::initPhotoSelectDialog() {
    KivLayerJson* layout = KivLayerJson::create(SHOT_LAYOUT);
    if (layout == nullptr) {
        logMissing("P003::initPhotoSelectDialog", SHOT_LAYOUT);
        return;
    }
    layout->setAnchorPoint(Vec2(0.5f, 0.5f));
    layout->setIgnoreAnchorPointForPosition(false);
    const Size win = Director::getInstance()->getWinSize();
    layout->setPosition(Vec2(win.width / 2, win.height / 2));
    // The false keeps the dialog after it closes, so the same one can be shown again for another
    // photo.
    photoDialog = TovModalDialog::create(layout, false);
    if (photoDialog == nullptr) return;
    addChild(photoDialog, PHOTO_DIALOG_Z);
    photoDialog->setVisible(false);
    // A photo can arrive long after the request, when the scene may be gone. The callbacks hold
    // this weak pointer and do nothing once it is null.
    WeakPtr<P003> self(this);
    if (KivSprite* cancel = layout->getSubSprite("cancel")) {
        cancel->setOnClick([this](Node*, KivTouchEvent*) {
            photoDialog->close(-1);
            Common::sound.play("Common:close");
        });
    } else {
        logMissing("P003::initPhotoSelectDialog", "cancel");
    }
    if (KivSprite* take = layout->getSubSprite("take")) {
        take->loadSpriteTexture("game/01_common/ui/take002.png", false, true);
        take->setOnClick([this, self](Node*, KivTouchEvent*) {
            Common::sound.play("Common:button");
            photoDialog->close(-1);
            // The camera opens half a second after the dialog starts to close. The wait runs as an
            // action of the scene, and the pointer is tested again both here and when the photo
            // arrives.
            runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([self]() {
                                           if (self.get() == nullptr) return;
                                           KivUtils::selectPhotoFromDeviceCamera(
                                               PHOTO_REQUEST_TAG,
                                               [self](int tag, const char* path) {
                                                   if (P003* scene = self.get()) scene->selectBgFromCamera_2(tag, path);
                                               },
                                               false);
                                       })));
        });
    } else {
        logMissing("P003::initPhotoSelectDialog", "take");
    }
    if (KivSprite* load = layout->getSubSprite("load")) {
        load->loadSpriteTexture("game/01_common/ui/take001.png", false, true);
        load->setOnClick([this, self](Node*, KivTouchEvent*) {
            Common::sound.play("Common:button");
            photoDialog->close(-1);
            KivUtils::selectPhotoFromDeviceAlbum(
                PHOTO_REQUEST_TAG,
                [self](int tag, const char* path) {
                    if (P003* scene = self.get()) scene->selectBgFromCamera_2(tag, path);
                },
                false);
        });
    } else {
        logMissing("P003::initPhotoSelectDialog", "load");
    }
}

// ---------------------------------------------------------------- entry and choosing

void P003::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    // The necklaces cannot be picked during the talk; startChoosing turns this layer on again.
    if (necklaceTouchLayer != nullptr) necklaceTouchLayer->setEnabled(false, true);
    WeakPtr<P003> self(this);
    showNpcTalking([self]() {
        if (P003* scene = self.get()) scene->startChoosing();
    });
}

void P003::startChoosing() {
    if (necklaceScroller != nullptr) {
        // The arrows and the touch layer come on only when the fade has ended, so nothing can be
        // chosen from a half visible page.
        necklaceScroller->runAction(Sequence::create(FadeIn::create(0.5f), CallFunc::create([this]() {
                                                         if (pageLeftButton != nullptr) pageLeftButton->setVisible(true);
                                                         if (pageRightButton != nullptr)
                                                             pageRightButton->setVisible(true);
                                                         if (necklaceTouchLayer != nullptr)
                                                             necklaceTouchLayer->setEnabled(true, true);
                                                         HuxUtils::playVoice("P003:005", 0, 0);
                                                     })));
        // Repeats the spoken reminder for as long as no necklace is chosen. It lives on the
        // scroller, where enableItemClicked ends it with stopAllActions.
        necklaceScroller->runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(REMINDER_SECONDS), CallFunc::create([]() { HuxUtils::playVoice("P003:005", 0, 0); }))));
    }
    HuxUtils::playParticle("magic.plist", this, EFFECT_Z);
    Common::sound.play("Common:014");
    showCommonButton(homeButton, 0.5f, ButtonActionFly);
    showCommonButton(cameraButton, 0.5f, ButtonActionFly);
    showGameAds();
    if (starBar != nullptr) starBar->show(true, 0.5f);
}

// A touch during a page turn is ignored, since the page in view is not settled. The page is read
// afresh and checked against the layers actually built; page 4 leads to necklaceLayers[3].
void P003::necklaceTouched(KivTouchEvent* event) {
    if (necklaceScroller == nullptr || necklaceScroller->isTurning()) return;
    currentNecklace = static_cast<int>(necklaceScroller->currentPage);
    if (currentNecklace < 1 || currentNecklace > static_cast<int>(necklaceLayers.size())) return;
    itemClicked(necklaceLayers[currentNecklace - 1], event);
}

void P003::enableItemClicked(Node*, KivTouchEvent*) {
    HuxUtils::playParticle("magic.plist", this, EFFECT_Z);
    if (necklaceScroller == nullptr) return;
    // From here on currentNecklace must not change, because bead placement looks up links by it.
    // The scroller is set to that page, then its touches, the touch layer and the arrows are all
    // switched off.
    necklaceScroller->turnToPage(currentNecklace, false);
    Common::sound.play("Common:032");
    // Ends the repeating voice reminder that startChoosing put on the scroller.
    necklaceScroller->stopAllActions();
    if (starProgressBar != nullptr) starProgressBar->show(true, 1.0f, false);
    necklaceScroller->setEnabled(false, true);
    necklaceScroller->touchEnabled = false;
    if (necklaceTouchLayer != nullptr) necklaceTouchLayer->setEnabled(false, true);
    if (pageLeftButton != nullptr) pageLeftButton->setVisible(false);
    if (pageRightButton != nullptr) pageRightButton->setVisible(false);
    if (beadScroll != nullptr) {
        KivSprite* left = sceneJson != nullptr ? sceneJson->getSubSprite("hang_left") : nullptr;
        // Both branches give the height of the hanging line in points; the second converts the
        // stored physics value. The drag tip points 50 below it, at the middle of the window.
        const float y = left != nullptr ? left->getParent()->convertToWorldSpace(left->getPosition()).y : hangY * 32;
        beadScroll->showWithDragTip(nullptr, Vec2(winSize.width * 0.5f, y - 50), 1.0f);
    }
    runAction(Sequence::create(DelayTime::create(1.5f),
                               CallFunc::create([]() { HuxUtils::playVoice("P003:011", 0, 0); })));
}

// ---------------------------------------------------------------- stringing

std::vector<KivSprite*> P003::freeLinks(int necklace) const {
    // The necklace number counts from 1, and one out of range gives an empty list. A link is free
    // while its picture has no user reference, which is the mark addBeadToChain sets.
    std::vector<KivSprite*> free;
    if (necklace < 1 || necklace > static_cast<int>(chainLinks.size())) return free;
    for (b2Body* link : chainLinks[necklace - 1]) {
        KivSprite* picture = pictureOfBody(link);
        if (picture != nullptr && picture->getUserRef() == nullptr) free.push_back(picture);
    }
    return free;
}

// Finds the nearest free link of the current necklace, or null when none is near enough. The bead
// is measured from its anchor point and the link from its centre, so callers give the bead its
// final anchor before asking.
b2Body* P003::isAddBeadEnable(KivSprite* bead) {
    if (bead == nullptr || bead->getParent() == nullptr) return nullptr;
    const Vec2 at = bead->getParent()->convertToWorldSpace(bead->getPosition());
    b2Body* best = nullptr;
    // Starting from the limit makes one comparison do both jobs: too far and not nearest.
    // Distances stay squared, and a link exactly at the limit is refused.
    float bestDistance = LINK_CATCH_DISTANCE_SQ;
    for (KivSprite* picture : freeLinks(currentNecklace)) {
        const float d = at.distanceSquared(worldCentreOf(picture));
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<b2Body*>(picture->getUserData());
        }
    }
    return best;
}

// For a bead found through getDiyItemWithIcon the stored shape decides: 3 hangs from the top edge,
// 2 or a missing value sits centred. Other icons are looked up by tag, and a null icon counts as
// tag 0.
Vec2 P003::getBeadAnchorpoint(KivSprite* icon) {
    if (DiyItem* own = getDiyItemWithIcon(icon)) {
        auto shape = own->itemData.find("diy_shape");
        const int value = shape != own->itemData.end() ? shape->second.asInt() : 0;
        return value > 2 ? Vec2(0.5f, 1.0f) : Vec2(0.5f, 0.5f);
    }
    return catalogueBeadAnchor(icon != nullptr ? static_cast<int>(icon->getUserTag()) : 0);
}

void P003::beadScrollItemDragEnd(Node* icon, KivTouchEvent*) {
    if (icon == nullptr || beadScroll == nullptr) return;
    // While an icon is being dragged, its user data points to the bead that follows the finger.
    auto* bead = dynamic_cast<KivSprite*>(static_cast<Node*>(icon->getUserData()));
    auto* iconSprite = dynamic_cast<KivSprite*>(icon);
    if (bead == nullptr || iconSprite == nullptr) {
        beadScroll->resumeScroll(icon);
        return;
    }
    // The strip lets go of its dragged node; the bead stays where it is.
    RefGuard keep(bead);
    Node* parent = bead->getParent();
    const int z = bead->getLocalZOrder();
    beadScroll->resumeScroll(icon);
    // Put back at its old depth only when the strip has detached it; without a parent its position
    // could not be converted to world space.
    if (parent != nullptr && bead->getParent() == nullptr) parent->addChild(bead, z);
    if (bead->getParent() == nullptr) return;

    const Vec2 anchor = getBeadAnchorpoint(iconSprite);
    HuxUtils::setNodeNewAnchorPoint(bead, anchor);
    if (b2Body* link = isAddBeadEnable(bead)) {
        bead->setOpacity(255);
        // addBeadToChain and the later drag handlers read the anchor back from this string, so it
        // is set before the bead is handed over.
        bead->setUserString(anchorText(anchor));
        bead->stopAllActions();
        bead->setScale(iconSprite->getUserTag() > 50 ? 0.5f : 1.0f);
        addBeadToChain(link, bead);
    } else {
        dropBead(bead);
    }
}

// A tap strings a bead without dragging, on a free link picked at random. With no link free the
// tap does nothing.
void P003::scrollItemClicked(Node* icon, KivTouchEvent*) {
    auto* iconSprite = dynamic_cast<KivSprite*>(icon);
    if (iconSprite == nullptr) return;
    const std::vector<KivSprite*> free = freeLinks(currentNecklace);
    if (free.empty()) return;
    KivSprite* picked = free[KivUtils::randomInt(static_cast<int>(free.size()))];
    std::string file = iconSprite->getSpriteFileName();
    // The bead's picture is found from the icon's path: a name such as "beadicon_3.png" becomes
    // "bead_3.png".
    KivUtils::replace(file, "beadicon", "bead");
    KivSprite* bead = KivSprite::create(file, true);
    if (bead == nullptr) {
        logMissing("P003::scrollItemClicked", file);
        return;
    }
    bead->setScale(iconSprite->getUserTag() > 20 ? beadIconScale : 1.0f);
    bead->setUserString(anchorText(getBeadAnchorpoint(iconSprite)));
    // A parent so that the bead keeps its place when it moves onto the chain.
    addChild(bead, FLYING_BEAD_Z);
    // Placed on the chosen link's centre from the start, so there is no flight from the strip to
    // the chain.
    bead->setPosition(convertToNodeSpace(worldCentreOf(picked)));
    addBeadToChain(static_cast<b2Body*>(picked->getUserData()), bead);
}

// The common last step for a tapped bead, one dragged from the strip and one moved from another
// link. It expects the anchor in the bead's user string and a link that is still free.
void P003::addBeadToChain(b2Body* link, KivSprite* bead) {
    KivSprite* picture = pictureOfBody(link);
    if (picture == nullptr || bead == nullptr || picture->getParent() == nullptr) return;
    // Changing the parent can drop the last reference to the bead; the guard holds it until the
    // layer and the list have theirs.
    RefGuard keep(bead);
    if (nextButton != nullptr) {
        // The Next button fades in with the first bead; later beads find it visible and only set
        // the tag again.
        if (!nextButton->isVisible()) showCommonButton(nextButton, 0.5f, ButtonActionFade);
        nextButton->setUserTag(NEXT_TAG_STRUNG);
    }
    Node* layer = picture->getParent();
    // The bead joins the layer of the link's picture, so both share one coordinate space and move
    // together.
    if (bead->getParent() != nullptr) HuxUtils::reorderNodeToOtherParent(bead, layer, BEAD_Z);
    else layer->addChild(bead, BEAD_Z);
    bead->setRotation(0);
    HuxUtils::setNodeNewAnchorPoint(bead, anchorFromText(bead->getUserString()));
    // Set after the anchor, so that the anchor point, for instance the top edge of a hanging bead,
    // lands on the link's centre.
    bead->setPosition(layer->convertToNodeSpace(worldCentreOf(picture)));
    // The pair of references takes the link: freeLinks reads the picture's side, and the drag
    // handler uses the bead's side to find the link it has to free.
    picture->setUserRef(bead);
    bead->setUserRef(picture);
    // Saved before the bounce begins, so that a copy made in the drag handler gets the resting
    // scale and not one from the middle of the bounce.
    bead->saveCurrentProperties();
    HuxActionHelper::playBounceAction(bead, 1, false);
    if (ParticleSystem* particle = HuxUtils::orderPlayParticle(this, 2, "click.plist", "deco004.plist"))
        particle->setPosition(convertToNodeSpace(worldCentreOf(bead)));
    // A movable bead already has its handlers, so they are attached only once.
    if (!bead->isMoveAble()) addBeadEvent(bead);
    // The list holds a bead once, with one retain; a second entry would count it twice for the
    // stars and upset the balance with forgetBead.
    if (std::find(strungBeads.begin(), strungBeads.end(), bead) == strungBeads.end()) {
        bead->retain();
        strungBeads.push_back(bead);
    }
    refreshStars();
    if (KivUtils::canClick("add_bead", 700)) Common::sound.play("P003:006");
}

// The count is worked out anew from the list. An empty or short list still gives 1 star.
void P003::refreshStars() {
    std::vector<std::string> files;
    for (KivSprite* bead : strungBeads) files.push_back(bead->getSpriteFileName());
    if (starProgressBar != nullptr) starProgressBar->lightToStar(starsForBeads(files), true, true);
}

void P003::forgetBead(KivSprite* bead) {
    auto it = std::find(strungBeads.begin(), strungBeads.end(), bead);
    if (it == strungBeads.end()) return;
    // Taken out of the list before the release, which may free the bead. A caller that goes on
    // using it needs its own reference, as the touch handler has.
    strungBeads.erase(it);
    bead->release();
}

// Sets up the drag of a strung bead. The touch takes it off the list, a move past the threshold
// frees its link and puts a visible copy under the finger, and the end strings or drops that copy.
// The original stays in place, hidden, because the running touch belongs to it.
void P003::addBeadEvent(KivSprite* bead) {
    bead->setMoveAble(true);
    bead->noClickMoveEffect();
    WeakPtr<P003> self(this);
    bead->setOnTouchAble([self](Node* node, KivTouchEvent*) {
        P003* scene = self.get();
        if (scene == nullptr) return false;
        // After a photo has been placed the Next button carries this tag, and the beads no longer
        // react to touches.
        if (scene->nextButton != nullptr && static_cast<int>(scene->nextButton->getUserTag()) == NEXT_TAG_PHOTO)
            return false;
        RefGuard keep(node);
        // Off the list from the first touch on; the end handler adds the bead again if it turns
        // out to be a tap.
        scene->forgetBead(static_cast<KivSprite*>(node));
        return true;
    });
    bead->setOnWillMoveTo([self](Node* node, KivTouchEvent* event) {
        P003* scene = self.get();
        auto* bead = static_cast<KivSprite*>(node);
        if (scene == nullptr || event == nullptr) return false;
        // The copy is kept in the bead's user data: null means that the bead is still on its link.
        auto* clone = static_cast<Node*>(bead->getUserData());
        if (clone != nullptr) {
            // The step of the finger is in world coordinates, so the copy's position goes to world
            // space and back for the sum.
            if (Node* parent = clone->getParent())
                clone->setPosition(
                    parent->convertToNodeSpace(parent->convertToWorldSpace(clone->getPosition()) + event->worldStep));
            // The false keeps the original from moving; the copy alone follows the finger.
            return false;
        }
        // The two offsets are added, not measured as a straight line: (3, -4) counts as 7. Up to
        // the threshold the touch can still end as a tap.
        if (std::fabs(event->worldOffset.x) + std::fabs(event->worldOffset.y) <= UNHOOK_DISTANCE) return false;
        // Both directions are cleared, so the link is free at once and the same bead can be
        // dropped back onto it.
        if (auto* link = dynamic_cast<KivBase*>(bead->getUserRef())) link->setUserRef(nullptr);
        bead->setUserRef(nullptr);
        // Ten above the bead strip, so that the copy stays visible when it is dragged across it.
        const int z = scene->beadScroll != nullptr ? scene->beadScroll->getLocalZOrder() + 10 : FLYING_BEAD_Z;
        KivBase* copy = bead->cloneToNode(scene, z, false, false);
        auto* made = copy != nullptr ? dynamic_cast<KivSprite*>(copy->nodeInstance()) : nullptr;
        if (made == nullptr) return false;
        made->setScale(bead->getSavedScale());
        made->setUserString(bead->getUserString());
        made->setAnchorPoint(bead->getAnchorPoint());
        made->setPosition(scene->convertToNodeSpace(bead->getParent()->convertToWorldSpace(bead->getPosition())));
        // Positioned with the bead's own anchor first, then switched to the centre, which the
        // short move below brings to the finger.
        HuxUtils::setNodeNewAnchorPoint(made, Vec2(0.5f, 0.5f));
        if (event->touch != nullptr)
            made->runAction(MoveTo::create(0.2f, scene->convertToNodeSpace(event->touch->getLocation())));
        bead->setUserData(made);
        // Hidden and not removed, since its handlers must still receive the rest of the touch.
        bead->setVisible(false);
        Common::sound.play("P003:007");
        return false;
    });
    auto ended = [self](Node* node, KivTouchEvent*) {
        P003* scene = self.get();
        auto* bead = static_cast<KivSprite*>(node);
        if (scene == nullptr) return;
        auto* clone = dynamic_cast<KivSprite*>(static_cast<Node*>(bead->getUserData()));
        if (clone == nullptr) {
            // A tap: the bead stays on its link and counts again.
            if (bead->getUserRef() != nullptr && bead->getParent() != nullptr &&
                std::find(scene->strungBeads.begin(), scene->strungBeads.end(), bead) == scene->strungBeads.end()) {
                bead->retain();
                scene->strungBeads.push_back(bead);
            }
            return;
        }
        bead->setUserData(nullptr);
        // The move to the finger may still be running and would pull the copy away from its link.
        clone->stopAllActions();
        // The drag used a centred anchor. The bead's own one is restored first, because
        // isAddBeadEnable measures from the anchor point.
        HuxUtils::setNodeNewAnchorPoint(clone, anchorFromText(clone->getUserString()));
        if (b2Body* link = scene->isAddBeadEnable(clone)) scene->addBeadToChain(link, clone);
        else scene->dropBead(clone);
        if (bead->getParent() != nullptr) {
            // The copy has taken over and the original goes. Removing it may drop its last
            // reference while its own handler is running, so the guard keeps it to the end of the
            // block.
            RefGuard keep(bead);
            bead->removeFromParent();
        }
    };
    bead->setOnTouchEnded(ended);
    // A cancelled touch is settled like a finished one, so the copy is strung or dropped and not
    // left hanging in the scene.
    bead->setOnTouchCancelled(ended);
}

// ---------------------------------------------------------------- finish and photo

void P003::nextButtonClicked(Node*, KivTouchEvent*) {
    Common::sound.play("Common:button");
    Common::sound.play("Common:015");
    HuxUtils::playParticle("complete.plist", this, EFFECT_Z);
    setCollectUiIsVisible(false, false, false);
    const int lit = starProgressBar != nullptr ? starProgressBar->getLitCount() : 0;
    // The dialog gets at least 1 star, also when the progress bar is missing or shows none.
    showStarDialog(std::max(1, lit), 1.5f);
}

// Answers to other requests are ignored, and so is a null or empty path, which leaves the scene as
// it was.
void P003::selectBgFromCamera_2(int tag, const char* path) {
    if (tag != PHOTO_REQUEST_TAG) return;
    if (path != nullptr && path[0] != '\0') cameraPhoto(path);
}

void P003::cameraPhoto(const char* path) {
    if (path == nullptr || necklaceDisplayNode == nullptr) return;
    FileUtils* files = FileUtils::getInstance();
    // Both the photo and the saved picture of the necklace must exist. This is tested before
    // anything is hidden, so a refusal changes nothing on screen.
    if (!files->isFileExist(path) || collectFilePath.empty() || !files->isFileExist(collectFilePath)) return;
    if (starBar != nullptr) starBar->hide(false);
    // Moved directly under the scene, so that hiding the scroller below does not take the
    // necklace's node with it.
    HuxUtils::reorderNodeToOtherParent(necklaceDisplayNode, this, 1);
    HuxUtils::setNodeNewAnchorPoint(necklaceDisplayNode, Vec2(0.5f, 0.5f));
    if (necklaceScroller != nullptr) necklaceScroller->setVisible(false);
    if (starProgressBar != nullptr) starProgressBar->hide(false);
    if (beadScroll != nullptr) beadScroll->hide(false, true, 0);
    necklaceDisplayNode->setVisible(false);
    if (necklaceTouchLayer != nullptr) necklaceTouchLayer->setVisible(false);
    if (TextureCache* cache = Director::getInstance()->getTextureCache()) {
        // Textures are cached by path. A second photo written to the same path would otherwise
        // show the first one again.
        cache->removeTextureForKey(path);
        cache->removeUnusedTextures();
    }
    // A further photo only changes the picture of the existing sprite. The first one creates it in
    // the middle of the layout, at the depth of the hidden "bg".
    if (photoBackground != nullptr) {
        photoBackground->loadSpriteTexture(path, false, true);
    } else {
        KivSprite* bg = sceneJson != nullptr ? sceneJson->getSubSprite("bg") : nullptr;
        if (bg == nullptr) {
            logMissing("P003::cameraPhoto", "bg");
            return;
        }
        bg->setVisible(false);
        photoBackground = KivSprite::create(path, true);
        if (photoBackground == nullptr) return;
        const Size layout = sceneJson->getContentSize();
        photoBackground->setPosition(Vec2(layout.width / 2, layout.height / 2));
        bg->getParent()->addChild(photoBackground, bg->getLocalZOrder());
    }
    const Size photo = photoBackground->getContentSize();
    if (photo.width > 0 && photo.height > 0)
        photoBackground->setScale(std::max(winSize.width / photo.width, winSize.height / photo.height));
    // From now on the touch handler in addBeadEvent refuses to pick up beads.
    if (nextButton != nullptr) nextButton->setUserTag(NEXT_TAG_PHOTO);
    // Each necklace has two hangers in a row in the list: necklace 3 uses entries 4 and 5. The
    // test makes sure that the second of them exists.
    if (currentNecklace >= 1 && 2 * currentNecklace - 1 < static_cast<int>(hangerBodies.size()))
        for (int i = 0; i < 2; ++i)
            if (KivSprite* hanger = pictureOfBody(hangerBodies[2 * (currentNecklace - 1) + i])) hanger->setVisible(false);
    if (!collectFile.empty()) showCollects(1.0f);
    physicsRunning = false;
    HuxUtils::playParticle("bgchange.plist", this, EFFECT_Z);
    Common::sound.play("Common:015");
}

void P003::attachBraceletEvent() {
    auto* node = dynamic_cast<KivBase*>(necklaceDisplayNode);
    if (node == nullptr || necklaceTouchLayer == nullptr) return;
    node->setEnabled(false, true);
    node->setEnabled(true, false);
    const Rect box = necklaceTouchLayer->getBoundingBox();
    Node* parent = necklaceTouchLayer->getParent();
    // Two opposite corners of the touch layer are converted into the necklace node's space, and
    // their difference gives the size: (10, 20) and (110, 80) make an area of 100 by 60. The node
    // thus answers where the touch layer did.
    const Vec2 origin = necklaceDisplayNode->convertToNodeSpace(parent->convertToWorldSpace(box.origin));
    const Vec2 corner = necklaceDisplayNode->convertToNodeSpace(
        parent->convertToWorldSpace(Vec2(box.getMaxX(), box.getMaxY())));
    node->setCustomizeTouchRect(Rect(origin.x, origin.y, corner.x - origin.x, corner.y - origin.y), true);
    addCollectEvent(node);
}

// ---------------------------------------------------------------- snapshot and frame

void P003::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    if (beadScroll != nullptr) beadScroll->setVisible(false);
    // Remembered before hiding, because the arrows may already be hidden, before choosing starts
    // or after a necklace is taken. onSnapshotClosed restores these values and does not simply
    // show them.
    pageLeftVisible = pageLeftButton != nullptr && pageLeftButton->isVisible();
    pageRightVisible = pageRightButton != nullptr && pageRightButton->isVisible();
    if (pageLeftButton != nullptr) pageLeftButton->setVisible(false);
    if (pageRightButton != nullptr) pageRightButton->setVisible(false);
    if (collectChest != nullptr) collectChest->setVisible(false);
    if (recycleLayer != nullptr) recycleLayer->setVisible(false);
    setCollectUiIsVisible(false, false, true);
}

void P003::onSnapshotClosed() {
    PBase::onSnapshotClosed();
    setCollectUiIsVisible(true, true, false);
    if (beadScroll != nullptr) beadScroll->setVisible(true);
    if (pageLeftButton != nullptr) pageLeftButton->setVisible(pageLeftVisible);
    if (pageRightButton != nullptr) pageRightButton->setVisible(pageRightVisible);
    if (collectChest != nullptr) collectChest->setVisible(true);
    if (recycleLayer != nullptr) recycleLayer->setVisible(true);
}

void P003::onExit() { PBase::onExit(); }

void P003::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Names KivLayer's version directly, so a visit defined in a class between the two would be
    // passed over.
    KivLayer::visit(renderer, parentTransform, parentFlags);
}
