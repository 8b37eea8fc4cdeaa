/*
 * Gives a jewellery scene its bead strip, the hooks of its bead designer and its recycle bin.
 * initBeadScroll fills the strip with the category's items plus the saved own beads and wires the
 * touches. Clicking the item tagged 1 swaps the strip for the designer, diyBeadSave flies the new
 * bead into the strip, and diyBeadClose brings the strip back. diyItemDragMove drags out copies of
 * own beads, and dropBead throws a bead into the bin. isBeadScrollTouchAble locks the strip while
 * a new bead is flying, and droppingBeadCount keeps the bin on screen until the last thrown bead
 * is gone.
 */
#include "activities/Diy.h"

#include <algorithm>
#include <string>

#include "activities/BeadScroll.h"
#include "activities/DiyBead.h"
#include "app/Common.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "framework/bridge/TovAudioControllerT.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivScrollItem.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "framework/nodes/KivVScrollLayer.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/SceneLog.h"
#include "widgets/DiyItem.h"
#include "widgets/VScrollLayer.h"

using namespace engine;
using SceneHelpers::writable;

namespace {

const SceneLog logMissing("Diy");

Vec2 worldCentreOf(Node* node) {
    if (node == nullptr) return Vec2::ZERO;
    const Size size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

}  // namespace

Diy::~Diy() {
    // The entries of collectNodes are held by reference count, and that hold is given up here.
    for (Node* node : collectNodes) node->release();
    collectNodes.clear();
}

// ---------------------------------------------------------------- bead strip

void Diy::initBeadScroll() {
    beadCategory = diyKind == 3 ? "p003_bead" : "p004_bead";
    beadIconScale = 0.5f;

    beadScroll = BeadScroll::create(DirectionRight, beadCategory, this);
    if (beadScroll == nullptr) {
        logMissing("Diy::initBeadScroll no strip", beadCategory);
    } else {
        beadScroll->itemSpace = diyKind == 3 ? 47.0f : 20.0f;
        // The strip reaches higher than a plain bar: not up under the buttons in its corner.
        beadScroll->keepListBelow(topButtonsBottom());
    }

    diyBead = DiyBead::create(diyKind);
    if (diyBead != nullptr) {
        diyBead->delegate = this;
        addChild(diyBead, DESIGNER_Z);
    } else {
        logMissing("Diy::initBeadScroll no designer", DiyBead::LAYOUT_FILE);
    }
    if (beadScroll == nullptr) return;

    // The frames get the bead picture at full scale, and the saved properties are renewed so that
    // a later restore does not bring the old scale back.
    for (KivScrollItem* item : beadScroll->items) {
        auto* frame = dynamic_cast<KivSprite*>(item->getContentNode());
        if (frame == nullptr) continue;
        frame->loadSpriteTexture(BEAD_FRAME_PICTURE, false, true);
        frame->setScale(1.0f);
        frame->saveCurrentProperties();
    }

    const std::vector<DiyInfo> saved = DataManager::getSavedDiys(diyKind);
    // Walking backwards while inserting at position 1 keeps the saved order behind the first item:
    // A, B, C go in as C, B, A and end up as first, A, B, C, then the rest. Position 0 is used for
    // an empty list, where 1 would lie past the end.
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        DiyItem* item = createDiyItem(*it);
        if (item == nullptr) continue;
        const size_t at = beadScroll->items.empty() ? 0 : 1;
        beadScroll->items.insert(at, item);
    }
    // Copied so that loadItems is not handed the bar's own member while it works on that bar. This
    // call also has to come after keepListBelow, whose new height takes effect when items are
    // loaded.
    const Vector<KivScrollItem*> list = beadScroll->items;
    beadScroll->loadItems(list);

    beadScroll->itemTouchAbleCallback = [this](Node* icon, KivTouchEvent* event) {
        // False while diyBeadSave has a bead in flight, so the list is not scrolled or clicked
        // while its target position matters.
        if (!isBeadScrollTouchAble || beadScroll == nullptr) return false;
        return beadScroll->isItemTouchAble(icon, event);
    };
    beadScroll->itemClickedCallback = [this](Node* icon, KivTouchEvent* event) {
        KivBase* base = KivBase::convertToKivBase(icon);
        if (base == nullptr) return;
        if (static_cast<int>(base->getUserTag()) == 1) {
            // Without a designer nothing would bring the strip and the camera back.
            if (diyBead == nullptr || diyBead->dialog == nullptr) {
                logMissing("Diy::itemClickedCallback no designer", DiyBead::LAYOUT_FILE);
                return;
            }
            if (beadScroll != nullptr) beadScroll->hide(false, true, 0);
            diyBead->show();
            if (cameraButton != nullptr) cameraButton->setVisible(false);
            return;
        }
        scrollItemClicked(icon, event);
    };
    beadScroll->itemWillMoveToCallback = [this](Node* icon, KivTouchEvent* event) {
        KivBase* base = KivBase::convertToKivBase(icon);
        // Three cases: the designer item (1) is not draggable, tags above 99 are own beads and get
        // their copy from diyItemDragMove, and the rest use the bar's own dragging. Returning
        // false in the first two keeps the bar from moving the icon itself.
        const int tag = base != nullptr ? static_cast<int>(base->getUserTag()) : 0;
        if (tag == 1) return false;
        if (tag > 99) {
            diyItemDragMove(dynamic_cast<KivSprite*>(icon), event);
            return false;
        }
        return beadScroll != nullptr && beadScroll->doItemWillMoveTo(icon, event);
    };
}

float Diy::topButtonsBottom() {
    Director* director = Director::getInstance();
    float bottom = director->getVisibleOrigin().y + director->getVisibleSize().height;
    for (KivButton* button : {cameraButton, nextButton}) {
        if (button == nullptr || button->getParent() == nullptr) continue;
        // The buttons wait outside the screen until they are shown.
        Rect box = button->getBoundingBox();
        // Shifts the box to where the button will rest: a lower edge at 700 with the button at y
        // 740 and a saved y of 600 gives 560. Without usable buttons the result stays the top of
        // the visible area.
        box.origin += button->getSavedPosition() - button->getPosition();
        bottom = std::min(bottom, button->getParent()->convertToWorldSpace(box.origin).y);
    }
    return bottom;
}

// Null when the picture file is gone, so a saved record without its file adds no item. The check
// runs again when a new bead lands, because the file can disappear in between.
DiyItem* Diy::createDiyItem(DiyInfo info) {
    if (beadScroll == nullptr) return nullptr;
    const std::string path = writable(info.name);
    if (info.name.empty() || !FileUtils::getInstance()->isFileExist(path)) return nullptr;
    KivScrollItem* made = beadScroll->createScrollItem(beadCategory, path, 100);
    auto* frame = made != nullptr ? dynamic_cast<KivSprite*>(made->getContentNode()) : nullptr;
    if (frame == nullptr) return nullptr;
    auto* icon = dynamic_cast<KivSprite*>(frame->getChildByName(ScrollBaseLayer::ICON_NAME));
    if (icon == nullptr) return nullptr;
    frame->loadSpriteTexture(BEAD_FRAME_PICTURE, false, true);
    frame->setAnchorPoint(Vec2(0.5f, 1.0f));
    icon->setScale(beadIconScale);
    icon->saveCurrentProperties();
    // diy_file is the key by which diyItemDragMove finds the picture to copy and stripItemToRemove
    // recognises a bead.
    ValueMap map;
    map["diy_shape"] = Value(info.value);
    map["diy_file"] = Value(info.name);
    return DiyItem::create(frame, icon->getContentSize().width * beadIconScale, 100, map);
}

DiyItem* Diy::getDiyItemWithIcon(Node* icon) {
    if (icon == nullptr || beadScroll == nullptr || beadScroll->itemsView == nullptr) return nullptr;
    for (KivScrollItem* item : beadScroll->itemsView->getItems())
        if (item->getContentNode() == icon->getParent()) return dynamic_cast<DiyItem*>(item);
    return nullptr;
}

void Diy::diyItemDragMove(KivSprite* icon, KivTouchEvent* event) {
    if (icon == nullptr || event == nullptr || beadScroll == nullptr) return;
    // The first qualifying move creates the copy; from then on the icon has one, and later moves
    // just shift it by the touch's step.
    if (Node* copy = beadScroll->getDragoutNode(icon)) {
        SceneHelpers::moveByWorldStep(copy, event->worldStep);
        return;
    }
    if (!event->isDragOutLeft(20, 50, 10)) return;
    DiyItem* item = getDiyItemWithIcon(icon);
    if (item == nullptr) return;
    Common::sound.play("Common:005");
    if (beadScroll->itemsView != nullptr) {
        beadScroll->itemsView->pauseScroll();
        beadScroll->itemsView->updateScrollPosition(0, 0);
    }
    auto file = item->itemData.find("diy_file");
    if (file == item->itemData.end()) return;
    KivSprite* copy = KivSprite::create(writable(file->second.asString()), true);
    if (copy == nullptr) return;
    copy->setScale(0.01f);
    beadScroll->holdDragoutNode(icon, copy);
    addChild(copy, beadScroll->getLocalZOrder() + 1);
    copy->setOpacity(0);
    const Vec2 at = event->touch != nullptr ? convertToNodeSpace(event->touch->getLocation()) : Vec2::ZERO;
    copy->setPosition(at + Vec2(-30, 30));
    // The copy is still at scale 0.01 here, so its final scale is saved by hand; otherwise a
    // restore to the saved scale would not match the 0.5 it grows to.
    copy->setSavedScaleX(0.5f);
    copy->setSavedScaleY(0.5f);
    Action* appear = Spawn::create(ScaleTo::create(0.15f, 0.5f), FadeTo::create(0.15f, 255));
    appear->setTag(BEAD_COPY_TAG);
    copy->runAction(appear);
}

// ---------------------------------------------------------------- designer hook

void Diy::diyBeadClose(DiyBead*) {
    // Undoes what the click on the designer item did: strip and camera button return, whether or
    // not a bead was saved.
    if (beadScroll != nullptr) beadScroll->show(true, 0, false);
    if (cameraButton != nullptr) cameraButton->setVisible(true);
    if (sceneJson != nullptr) {
        if (KivSprite* bg = sceneJson->getSubSprite("bg")) bg->setEnabled(true, true);
        else logMissing("Diy::diyBeadClose", "bg");
    }
}

KivScrollItem* Diy::stripItemAt(int position) {
    if (beadScroll == nullptr || beadScroll->itemsView == nullptr) return nullptr;
    const Vector<KivScrollItem*>& listed = beadScroll->itemsView->getItems();
    return position >= 0 && position < static_cast<int>(listed.size()) ? listed.at(position) : nullptr;
}

KivScrollItem* Diy::stripItemToRemove(const std::string& file) {
    if (beadScroll == nullptr || beadScroll->itemsView == nullptr) return nullptr;
    // A reused name: the own bead showing the old picture goes, whatever the count.
    for (KivScrollItem* item : beadScroll->itemsView->getItems()) {
        auto* own = dynamic_cast<DiyItem*>(item);
        if (own == nullptr) continue;
        auto entry = own->itemData.find("diy_file");
        if (entry != own->itemData.end() && entry->second.asString() == file) return item;
    }
    // At the limit one item makes room for the new bead, so that saving does not lengthen the
    // strip further. Below the limit nothing is removed.
    if (static_cast<int>(beadScroll->itemsView->getItems().size()) >= STRIP_ITEMS_MAX)
        return stripItemAt(STRIP_REMOVE_POSITION);
    return nullptr;
}

void Diy::diyBeadSave(DiyBead* designer) {
    // Locked until the bead has landed. Every early return below has to unlock it again, and on
    // the full path `arrive` does so; a new exit without that would leave the strip dead.
    isBeadScrollTouchAble = false;
    if (designer == nullptr || beadScroll == nullptr) {
        isBeadScrollTouchAble = true;
        return;
    }
    const DiyInfo info = designer->getDiyInfo();
    const std::string path = writable(info.name);
    if (info.name.empty() || !FileUtils::getInstance()->isFileExist(path)) {
        isBeadScrollTouchAble = true;
        return;
    }
    // The file may have been rewritten under the same name, so the cached texture is dropped
    // before the sprite is created; otherwise the old picture could be shown.
    if (TextureCache* cache = Director::getInstance()->getTextureCache()) {
        cache->removeUnusedTextures();
        cache->removeTextureForKey(path);
    }
    KivSprite* bead = KivSprite::create(path, true);
    if (bead == nullptr) {
        isBeadScrollTouchAble = true;
        return;
    }
    addChild(bead, FLYING_BEAD_Z);
    if (KivScrollItem* old = stripItemToRemove(info.name)) beadScroll->removeItem(old, false);

    // Measured after the removal, since position 1 is where `arrive` inserts the new item and the
    // removal can change what is there.
    const Vec2 target = convertToNodeSpace(worldCentreOf(stripItemAt(1) ? stripItemAt(1)->getContentNode() : nullptr));
    const Size win = Director::getInstance()->getWinSize();
    const Vec2 middle(win.width / 2, win.height / 2);
    bead->setPosition(middle);
    bead->setScale(0);

    WeakPtr<Diy> self(this);
    WeakPtr<KivSprite> flying(bead);
    auto pop = CallFunc::create([self, middle]() {
        Diy* scene = self.get();
        if (scene == nullptr) return;
        if (ParticleSystem* magic = HuxUtils::playParticle("magic.plist", scene, EFFECT_Z)) {
            magic->setPosition(middle);
            magic->setLocalZOrder(520);
        }
        Common::sound.play("Common:014");
    });
    auto trail = CallFunc::create([flying]() {
        KivSprite* b = flying.get();
        if (b == nullptr) return;
        // The trail is kept as the bead's user reference so that `arrive` can find it and stop its
        // emission.
        if (ParticleSystem* wand = HuxUtils::playParticle("wandwalk.plist", b, EFFECT_Z)) b->setUserRef(wand);
    });
    const float iconScale = beadIconScale;
    auto arrive = CallFunc::create([self, flying, info, target]() {
        Common::sound.play("Common:038");
        if (KivSprite* b = flying.get()) {
            if (auto* wand = dynamic_cast<ParticleSystem*>(b->getUserRef())) wand->stopSystem();
            b->setUserRef(nullptr);
        }
        Diy* scene = self.get();
        if (scene == nullptr) return;
        // The picture may have gone during the flight: then no item and no bounce.
        DiyItem* item = scene->createDiyItem(info);
        if (item != nullptr && scene->beadScroll != nullptr) {
            scene->beadScroll->addItem(1, item);
            for (const char* name : {"icon.plist", "unlock.plist"})
                if (ParticleSystem* particle = HuxUtils::playParticle(name, scene, EFFECT_Z))
                    particle->setPosition(target);
            HuxActionHelper::playBounceAction(item->getContentNode(), 1, false);
        }
        // Outside the item check on purpose of order: the strip is unlocked even when the picture
        // is gone and no item was made.
        scene->isBeadScrollTouchAble = true;
    });
    // The pop takes 0.4 s, the pause 0.2 s and the flight 0.4 s, so `arrive` runs after 1 s. The
    // bead turns twice and shrinks to the icon scale, which lets the strip item take its place
    // without a jump in scale.
    bead->runAction(Sequence::create(
        pop, ScaleTo::create(0.2f, 1.0f), ScaleTo::create(0.1f, 0.9f), ScaleTo::create(0.1f, 1.0f),
        DelayTime::create(0.2f), trail,
        Spawn::create(MoveTo::create(0.4f, target), ScaleTo::create(0.4f, iconScale), RotateBy::create(0.4f, 720)),
        arrive, RemoveSelf::create(true)));
}

// ---------------------------------------------------------------- recycle bin

void Diy::initRecycle(KivLayer* bin, KivSkeletonAnimation* back, KivSkeletonAnimation* front) {
    recycleLayer = bin;
    recycleBack = back;
    recycleFront = front;
    if (bin == nullptr) {
        logMissing("Diy::initRecycle", "recycle_layer");
        return;
    }
    // The resting place is saved before the bin is moved off screen, because binTarget and
    // dropBead read it from there.
    bin->saveCurrentProperties();
    HuxUtils::setNodeOutScreen(bin, DirectionBottom);
}

Vec2 Diy::binTarget() {
    if (recycleFront == nullptr) return recycleLayer != nullptr ? worldCentreOf(recycleLayer) : Vec2::ZERO;
    if (recycleLayer == nullptr) return recycleFront->convertToWorldSpace(Vec2(5, 118));
    const Vec2 now = recycleLayer->getPosition();
    // The bin may still be off screen or sliding, so it is put at its resting place just for the
    // measurement and then set back. A bead thrown now therefore aims at where the opening will
    // be.
    recycleLayer->setPosition(recycleLayer->getSavedPosition());
    const Vec2 target = recycleFront->convertToWorldSpace(Vec2(5, 118));
    recycleLayer->setPosition(now);
    return target;
}

void Diy::playRecycle() {
    for (KivSkeletonAnimation* skeleton : {recycleBack, recycleFront}) {
        if (skeleton != nullptr && skeleton->playAnimation("aniRecycle", false, 0) == nullptr)
            logMissing("Diy::playRecycle", "aniRecycle");
    }
    Common::sound.play("Common:029");
    Common::sound.play("P003:012");
}

void Diy::dropBead(KivSprite* bead) {
    if (bead == nullptr) return;
    // Counts beads on their way, so overlapping throws share one bin: with two in flight the first
    // to vanish lowers the count to 1 and the bin stays, and the second brings it to 0 and sends
    // the bin out.
    droppingBeadCount += 1;
    bead->setEnabled(false, true);
    // Moved under the scene before the flight, since the target below is converted to the scene's
    // space.
    HuxUtils::reorderNodeToOtherParent(bead, this, FLYING_BEAD_Z);

    const Vec2 target = binTarget();
    if (recycleLayer != nullptr) {
        // Stops a slide out from an earlier throw. The bin then needs 0.2 s to get in place and
        // the bead 0.3 s to reach it, so the bin is there first.
        recycleLayer->stopAllActions();
        recycleLayer->runAction(MoveTo::create(0.2f, recycleLayer->getSavedPosition()));
    }
    WeakPtr<Diy> self(this);
    WeakPtr<KivSprite> thrown(bead);
    auto swallow = CallFunc::create([self, thrown]() {
        Diy* scene = self.get();
        KivSprite* b = thrown.get();
        if (scene == nullptr || b == nullptr) return;
        Node* inside = scene->recycleBack != nullptr ? scene->recycleBack->getParent() : nullptr;
        // Placed one level above the back skeleton inside the same parent, so the bead is drawn in
        // front of the bin's rear part.
        if (inside != nullptr) HuxUtils::reorderNodeToOtherParent(b, inside, scene->recycleBack->getLocalZOrder() + 1);
        b->stopAllActions();
        scene->playRecycle();
        auto leave = CallFunc::create([self]() {
            Diy* owner = self.get();
            if (owner == nullptr) return;
            owner->droppingBeadCount -= 1;
            if (owner->droppingBeadCount > 0) return;
            owner->droppingBeadCount = 0;
            if (owner->recycleLayer != nullptr) {
                owner->recycleLayer->stopAllActions();
                HuxActionHelper::playEaseMoveOutScreenAction(owner->recycleLayer, DirectionBottom, 0, nullptr, false);
            }
        });
        // `leave` runs after the 0.2 s of sinking and before the bead is removed, so the count
        // falls once per bead that gets this far.
        b->runAction(Sequence::create(Spawn::create(MoveBy::create(0.2f, Vec2(0, -30)), ScaleTo::create(0.2f, 0)),
                                      leave, RemoveSelf::create(true)));
    });
    bead->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.3f, convertToNodeSpace(target)), ScaleTo::create(0.3f, 0.5f)), swallow));
}
