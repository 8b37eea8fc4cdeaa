// Diy: the collected pictures, their chest and the stickers made from them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "activities/Diy.h"
#include "app/Common.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/RenderTexture.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovAudioControllerT.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/SceneLog.h"

using namespace engine;
using SceneHelpers::numbered;
using SceneHelpers::writable;

namespace {

// Turns finished pictures into stored collectibles and then into stickers the player can edit on
// the scene. A layer is rendered to a picture file, whose name is recorded before the chest is
// filled from the saved list. Dragging a picture out of the chest leaves the picture there and
// creates a scaled clone, which becomes a sticker with four frame lines, a delete handle and a
// scale handle. The list of retained sticker nodes is shared by the code that adds, removes, shows
// and hides these, and the scene outlives no delayed callback by assumption: those hold weak
// pointers.
const SceneLog logMissing("Diy");
// The first four names match the frame lines by index: left, right, bottom, top. The names are
// also the lookup keys for showing and hiding, so a handle created under another name would stay
// on screen.
const char* const kHandles[6] = {"box_v1", "box_v2", "box_h1", "box_h2", "delete", "scale"};

// The point (half the picture width, 0) of a frame line in its sticker's space.
Vec2 middleOfLine(Node* line, Node* sticker) {
    return sticker->convertToNodeSpace(line->convertToWorldSpace(Vec2(line->getContentSize().width / 2, 0)));
}

}  // namespace

// ---------------------------------------------------------------- collect pictures

void Diy::snapshotCollect(KivLayer* layer, Node* node) {
    if (layer == nullptr) return;
    // The node is moved under the layer so that one visit draws both; z -1 puts it behind the
    // layer's own content. It stays the layer's child afterwards, and only its visibility is put
    // back.
    if (node != nullptr && node != layer) HuxUtils::reorderNodeToOtherParent(node, layer, -1);
    layer->saveCurrentProperties();
    const Vec2 anchor = layer->getAnchorPoint();
    const bool ignoreAnchor = layer->isIgnoreAnchorPointForPosition();
    const bool nodeVisible = node != nullptr && node->isVisible();
    if (node != nullptr) node->setVisible(true);

    const Size content = layer->getContentSize();
    const Size size(content.width * layer->getScaleX(), content.height * layer->getScaleY());
    // The texture is as large as the scaled layer, so centring the layer on half that size makes
    // it fill the texture exactly. Content of 800 x 600 at scale 0.5 gives a 400 x 300 texture and
    // position (200, 150).
    layer->setIgnoreAnchorPointForPosition(false);
    layer->setAnchorPoint(Vec2(0.5f, 0.5f));
    layer->setPosition(Vec2(size.width / 2, size.height / 2));

    collectFile = DataManager::getCollectFile(diyKind);
    bool written = false;
    RenderTexture* render = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height),
                                                  Texture2D::PixelFormat::RGBA8888, 0);
    if (render != nullptr) {
        render->beginWithClear(0, 0, 0, 0);
        static_cast<Node*>(layer)->visit();
        render->end();
        if (render->getTexture() != nullptr) render->getTexture()->setAntiAliasTexParameters();
        // Visiting only queues draw commands. Rendering here executes them while the layer still
        // stands at its temporary position, and before the texture is read for saving.
        if (Renderer* renderer = Director::getInstance()->getRenderer()) renderer->render();
        written = render->saveToFile(collectFile, RenderTexture::Format::PNG, true);
        if (!written) logMissing("Diy::snapshotCollect not written", collectFile);
    } else {
        logMissing("Diy::snapshotCollect no render", collectFile);
    }

    // The anchor and its ignore flag were changed by hand above, so they are put back by hand,
    // before the layer returns to its saved properties.
    layer->setAnchorPoint(anchor);
    layer->setIgnoreAnchorPointForPosition(ignoreAnchor);
    HuxActionHelper::restoreNodeToSavedProperty(layer, 0, nullptr);
    // A picture not written is not recorded: the list never points at a file that is not whole.
    if (!written) collectFile.clear();
    // An empty path goes with an empty file name, so both tell the same thing after a failed
    // picture.
    collectFilePath = collectFile.empty() ? std::string() : writable(collectFile);
    if (node != nullptr) node->setVisible(nodeVisible);
}

// Records the new picture first, so that the list read further down can include it, then builds
// the chest off screen and slides it in after the delay. The chest's shown position must be saved
// before it is moved out, because every later slide is computed from it.
void Diy::showCollects(float delay) {
    if (sceneJson != nullptr) {
        sceneJson->noClickMoveEffect();
        sceneJson->setClickAble(true);
        // A touch on the scene itself hides the frames and handles of all stickers, which ends
        // their editing look.
        sceneJson->setOnClick([this](Node*, KivTouchEvent*) { setCollectUiIsVisible(false, false, false); });
    }
    // No picture taken: nothing to record.
    if (!collectFile.empty()) DataManager::saveCollect(collectFile, diyKind);

    KivLayerJson* chestLayout = KivLayerJson::create(CHEST_LAYOUT);
    KivSprite* chest = chestLayout != nullptr ? chestLayout->getSubSprite("chest") : nullptr;
    if (chest == nullptr) {
        logMissing("Diy::showCollects", chestLayout != nullptr ? "chest" : CHEST_LAYOUT);
        return;
    }
    Director* director = Director::getInstance();
    collectChest = chest;
    HuxUtils::reorderNodeToOtherParent(chest, this, CHEST_Z);
    // The anchor at the middle of the right edge lets the chest sit flush with the visible right
    // border, whatever its width.
    chest->setAnchorPoint(Vec2(1.0f, 0.5f));
    chest->setPosition(convertToNodeSpace(Vec2(director->getVisibleOrigin().x + director->getVisibleSize().width,
                                               director->getWinSize().height / 2)));
    chest->saveCurrentPosition();

    collectChestClose = chestLayout->getSubLayer("close");
    if (collectChestClose != nullptr) {
        collectChestClose->setMoveAble(true);
        collectChestClose->setOnTouchAble([](Node*, KivTouchEvent*) { return true; });
        // Refusing the move keeps the handle in place while its touches are still followed, so the
        // end of the touch can be judged as a click or a drag.
        collectChestClose->setOnWillMoveTo([](Node*, KivTouchEvent*) { return false; });
        collectChestClose->setOnTouchEnded([this](Node*, KivTouchEvent* event) { onChestToggle(event); });
    } else {
        logMissing("Diy::showCollects", "close");
    }

    const std::vector<std::string> list = DataManager::getSavedCollects(diyKind);
    int placed = 0;
    for (int i = 1; i <= COLLECT_PLACES; ++i) {
        if (Node* dot = chestLayout->getSubNode(numbered("dot_%i", i).c_str())) dot->setVisible(false);
        if (i > static_cast<int>(list.size())) continue;
        const std::string path = writable(list[i - 1]);
        if (!FileUtils::getInstance()->isFileExist(path)) continue;
        KivSprite* picture = KivSprite::create(path, true);
        if (picture == nullptr) continue;
        // Places are counted separately from list entries, so a missing file leaves no gap: with
        // three entries and the second file gone, the third picture lands on dot_2. That dot is
        // already hidden, since the count never runs ahead of the loop index.
        ++placed;
        Node* dot = chestLayout->getSubNode(numbered("dot_%i", placed).c_str());
        if (dot == nullptr || dot->getParent() == nullptr) continue;
        picture->setPosition(dot->getPosition());
        dot->getParent()->addChild(picture);
        picture->setScale(0.12f);
        picture->saveCurrentProperties();
        addIconEvent(picture);
    }

    HuxUtils::setNodeOutScreen(chest, DirectionRight);
    // With no picture to show, the chest stays off screen and no slide is started.
    if (placed == 0) return;
    // The handle is disabled until the slide ends, so a toggle cannot stop the opening sequence
    // before its last step enables the handle and marks the chest as open.
    if (collectChestClose != nullptr) collectChestClose->setEnabled(false, true);
    WeakPtr<Diy> self(this);
    chest->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([]() { Common::sound.play("Common:002"); }),
                                      EaseBackInOut::create(MoveTo::create(0.5f, chest->getSavedPosition())),
                                      CallFunc::create([self]() {
                                          Diy* scene = self.get();
                                          if (scene == nullptr || scene->collectChestClose == nullptr) return;
                                          scene->collectChestClose->setEnabled(true, true);
                                          scene->collectChestClose->setUserTag(1);
                                      })));
}

// The handle's user tag holds the state: 1 is open, 0 is pushed aside. A click flips it; a drag
// counts only in the direction that changes the state, right to push aside and left to open.
void Diy::onChestToggle(KivTouchEvent* event) {
    if (collectChestClose == nullptr || collectChest == nullptr || event == nullptr) return;
    const int tag = static_cast<int>(collectChestClose->getUserTag());
    if (!event->isClick()) {
        if (tag == 1) {
            if (!event->isDragOutRight(20, 50, 10)) return;
        } else if (tag == 0) {
            if (!event->isDragOutLeft(20, 50, 10) || !KivUtils::canClick("close", 300)) return;
            collectChestClose->setUserTag(1);
            collectChest->stopAllActions();
            Common::sound.play("Common:002");
            collectChest->runAction(MoveTo::create(0.3f, collectChest->getSavedPosition()));
            // Returning here matters, because the code below would ask canClick a second time for
            // the same key and flip the tag again.
            return;
        } else {
            return;
        }
    }
    if (!KivUtils::canClick("close", 300)) return;
    const int next = tag == 1 ? 0 : 1;
    collectChestClose->setUserTag(static_cast<float>(next));
    collectChest->stopAllActions();
    Common::sound.play("Common:002");
    // Both targets come from the saved position, not the current one, so toggling in the middle of
    // a slide does not make the chest drift.
    const Vec2 saved = collectChest->getSavedPosition();
    collectChest->runAction(MoveTo::create(0.3f, next == 0 ? saved + Vec2(CHEST_SHIFT, 0) : saved));
}

// ---------------------------------------------------------------- chest pictures and stickers

void Diy::addIconEvent(KivSprite* picture) {
    if (picture == nullptr) return;
    picture->setMoveAble(true);
    picture->noClickMoveEffect();
    picture->setOnTouchAble([](Node* n, KivTouchEvent*) {
        KivBase* base = KivBase::convertToKivBase(n);
        // The user reference holds the clone being dragged. While it is set, the picture accepts
        // no new touch, so one picture has at most one clone in flight.
        return base != nullptr && base->getUserRef() == nullptr;
    });
    picture->setOnWillMoveTo([this](Node* n, KivTouchEvent* event) {
        KivBase* base = KivBase::convertToKivBase(n);
        if (base == nullptr || event == nullptr) return false;
        // Once the clone exists, each move step goes to it and the picture itself is refused the
        // move, so it stays in its chest place.
        if (auto* clone = dynamic_cast<Node*>(base->getUserRef())) {
            SceneHelpers::moveByWorldStep(clone, event->worldStep);
            return false;
        }
        if (!event->isDragOutLeft(20, 50, 10)) return false;
        Common::sound.play("Common:006");
        KivBase* copy = base->cloneToNode(this, STICKER_DRAG_Z, false, false);
        if (copy == nullptr) return false;
        Node* clone = copy->nodeInstance();
        clone->runAction(ScaleTo::create(0.3f, 0.5f));
        base->setUserRef(clone);
        if (event->touch != nullptr) clone->setPosition(convertToNodeSpace(event->touch->getLocation()));
        return false;
    });
    picture->setOnTouchEnded([this](Node* n, KivTouchEvent* event) {
        KivBase* base = KivBase::convertToKivBase(n);
        if (base == nullptr) return;
        if (auto* clone = dynamic_cast<Node*>(base->getUserRef())) {
            // The guard keeps the clone valid for the rest of this block, even after the user
            // reference is cleared.
            RefGuard keep(clone);
            clone->stopAllActions();
            // A quick release can interrupt the 0.3 second scaling, so the final scale is set
            // directly. It must be set before addCollectEvent, which sizes the frame lines from
            // the sticker's current scale.
            clone->setScale(0.5f);
            if (clone->getParent() != nullptr) clone->getParent()->reorderChild(clone, STICKER_Z);
            base->setUserRef(nullptr);
            addCollectEvent(KivBase::convertToKivBase(clone));
            if (ParticleSystem* magic = HuxUtils::playParticle("magic.plist", this, EFFECT_Z))
                if (clone->getParent() != nullptr)
                    magic->setPosition(convertToNodeSpace(clone->getParent()->convertToWorldSpace(clone->getPosition())));
            Common::sound.play("Common:014");
        } else if (event != nullptr && event->isClick()) {
            HuxActionHelper::playBounceAction(n, 1, false);
            Common::sound.play("Common:006");
        }
    });
}

void Diy::addCollectEvent(KivBase* sticker) {
    if (sticker == nullptr) return;
    Node* node = sticker->nodeInstance();
    // The list holds one reference for each sticker, given back in removeSticker. The search
    // prevents a second entry and a second retain for the same node.
    if (std::find(collectNodes.begin(), collectNodes.end(), node) == collectNodes.end()) {
        node->retain();
        collectNodes.push_back(node);
    }
    sticker->noClickMoveEffect();
    sticker->setMoveAble(true);
    sticker->setRotateAble(true, false);
    sticker->setZoomAble(true, false);
    sticker->setZoomMinScale(0.2f);
    sticker->setZoomMaxScale(1.5f);
    sticker->setOnTouchAble([this](Node* n, KivTouchEvent*) {
        // A touched sticker is raised above the recycle layer so that it can be dragged over it;
        // the end of the touch puts it back on the normal sticker level.
        if (n->getParent() != nullptr && recycleLayer != nullptr)
            n->getParent()->reorderChild(n, recycleLayer->getLocalZOrder() + 1);
        if (KivUtils::canClick("P003:010", 300)) {
            Common::sound.play("P003:010");
            for (const char* name : kHandles)
                if (auto* handle = dynamic_cast<KivSprite*>(n->getChildByName(name))) handle->setVisible(true);
        }
        return true;
    });
    sticker->setOnTouchEnded([](Node* n, KivTouchEvent*) {
        if (n->getParent() != nullptr) n->getParent()->reorderChild(n, STICKER_Z);
    });

    const Size size = node->getContentSize();
    // Children inherit the sticker's scale, so dividing by it keeps the line thickness constant on
    // screen. At sticker scale 0.5 the lines get 2. Zero is replaced by 1 to avoid a division by
    // zero.
    const float scale = node->getScaleX() != 0 ? node->getScaleX() : 1.0f;
    KivSprite* lines[4] = {};
    for (int i = 0; i < 4; ++i) {
        lines[i] = KivSprite::create(FRAME_LINE_PICTURE, true);
        if (lines[i] == nullptr) {
            logMissing("Diy::addCollectEvent", FRAME_LINE_PICTURE);
            return;
        }
        lines[i]->setName(kHandles[i]);
        node->addChild(lines[i], 0);
    }
    const float lineHeight = lines[0]->getContentSize().height;
    // Leaving 20 out of the line height makes the horizontal lines reach past the corners. With a
    // 100 high line and a sticker 400 wide, the factor is 400 / 80 = 5, so the line is 500 long
    // and overhangs by 50 on each side.
    const float across = lineHeight - 20 != 0 ? lineHeight - 20 : 1.0f;
    // The anchors place the left line just outside the left edge and the right line just outside
    // the right edge, so neither covers the picture.
    lines[0]->setAnchorPoint(Vec2(1, 0));
    lines[0]->setPosition(Vec2(0, 0));
    lines[1]->setAnchorPoint(Vec2(0, 0));
    lines[1]->setPosition(Vec2(size.width, 0));
    for (int i = 0; i < 2; ++i)
        lines[i]->setScale(1.0f / scale, lineHeight != 0 ? size.height / lineHeight : 1.0f);
    for (int i = 2; i < 4; ++i) {
        lines[i]->setRotation(90);
        lines[i]->setAnchorPoint(Vec2(0.5f, 0.5f));
        lines[i]->setPosition(Vec2(size.width / 2, i == 2 ? 0 : size.height));
        // After the turn by 90 degrees the line's own y axis runs along the sticker's width, so
        // the length goes into the y scale and the thickness into x.
        lines[i]->setScale(1.0f / scale, size.width / across);
    }

    KivSprite* remove = KivSprite::create(DELETE_PICTURE, true);
    KivSprite* scaler = KivSprite::create(SCALE_PICTURE, true);
    if (remove == nullptr || scaler == nullptr) {
        logMissing("Diy::addCollectEvent", remove == nullptr ? DELETE_PICTURE : SCALE_PICTURE);
        return;
    }
    remove->setName("delete");
    remove->setAnchorPoint(Vec2(0.5f, 0.5f));
    remove->setPosition(Vec2(middleOfLine(lines[0], node).x, size.height));
    // A scale of 2 cancels the 0.5 at which a dropped sticker arrives, so the handle starts at its
    // natural size.
    remove->setScale(2);
    node->addChild(remove, 0);
    remove->setMoveAble(true);
    remove->setOnWillMoveTo([](Node*, KivTouchEvent*) { return false; });
    remove->setOnTouchEnded([this](Node* n, KivTouchEvent* e) { deleteHandleTouchEnded(n, e); });

    scaler->setName("scale");
    scaler->setAnchorPoint(Vec2(0.5f, 0.5f));
    scaler->setPosition(Vec2(middleOfLine(lines[1], node).x, 0));
    scaler->setScale(2);
    node->addChild(scaler, 0);
    scaler->setMoveAble(true);
    scaler->setOnTouchAble([this](Node* n, KivTouchEvent*) { return scaleHandleTouchAble(n); });
    scaler->setOnWillMoveTo([this](Node* n, KivTouchEvent* e) { return scaleHandleWillMoveTo(n, e); });
    scaler->setOnTouchEnded([](Node*, KivTouchEvent*) {});
}

// Takes the measures for the whole drag when the touch begins: the sticker's centre in world
// space, half its unscaled diagonal, and the resting angle of the lower right corner. A 300 x 400
// sticker gives radius 250 and about -53.1 degrees. Without width the corner lies straight below
// the centre, hence -90.
bool Diy::scaleHandleTouchAble(Node* handle) {
    Node* sticker = handle != nullptr ? handle->getParent() : nullptr;
    if (sticker == nullptr) return false;
    const Size size = sticker->getContentSize();
    scaleHandleCenter = sticker->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    scaleHandleRadius = std::sqrt(size.width / 2 * size.width / 2 + size.height / 2 * size.height / 2);
    scaleHandleAngle = size.width != 0 ? -std::atan(size.height / size.width) * 57.29578f : -90.0f;
    return true;
}

bool Diy::scaleHandleWillMoveTo(Node* handle, KivTouchEvent* event) {
    Node* sticker = handle != nullptr ? handle->getParent() : nullptr;
    if (sticker == nullptr || event == nullptr || event->touch == nullptr) return false;
    const Vec2 p = event->touch->getLocation();
    const Vec2 d = p - scaleHandleCenter;
    // A sticker without size, or a finger on its centre, gives no scale.
    if (scaleHandleRadius <= 0) return false;
    const float s = d.length() / scaleHandleRadius;
    if (s < MIN_HANDLE_SCALE) return false;
    // Node rotation runs clockwise and atan2 counterclockwise, hence the subtraction. For the 300
    // x 400 sticker, a finger 125 to the right of the centre gives rotation -53.1 and scale 125 /
    // 250 = 0.5. A finger along the resting angle gives rotation 0.
    sticker->setRotation(scaleHandleAngle - std::atan2(d.y, d.x) * 57.29578f);
    sticker->setScale(s);
    // Both handles get the inverse scale, so they keep their size on screen while the sticker
    // grows or shrinks. The move is then refused because the handle already travels with its
    // parent.
    handle->setScale(1.0f / s);
    if (Node* remove = sticker->getChildByName("delete")) remove->setScale(handle->getScaleX());
    return false;
}

void Diy::deleteHandleTouchEnded(Node* handle, KivTouchEvent* event) {
    KivBase* base = KivBase::convertToKivBase(handle);
    if (base == nullptr) return;
    base->touchesEnded(std::vector<Touch*>{}, nullptr);
    base->removeTouchEventListener();
    base->autoAddTouchEventListener();
    // Only a click deletes; a drag that starts on the handle leaves the sticker alone. The
    // listener work comes first because removal takes the handle out of the scene along with its
    // parent.
    if (event != nullptr && event->isClick() && handle->getParent() != nullptr) removeSticker(handle->getParent());
}

void Diy::removeSticker(Node* sticker) {
    // The touch that asked for it is still being handled by the sticker's own
    // handle: both live until the end of the frame.
    sticker->retain();
    sticker->autorelease();
    auto it = std::find(collectNodes.begin(), collectNodes.end(), sticker);
    if (it != collectNodes.end()) {
        collectNodes.erase(it);
        // Gives back the list's reference. The autorelease above still holds one, so neither this
        // release nor the removal from the parent destroys the node here.
        sticker->release();
    }
    sticker->removeFromParent();
}

// With saveFirst, each handle's current visibility is stored before it changes, so a later call
// with restoreSaved can bring back exactly the handles that were showing. restoreSaved takes
// precedence over visible.
void Diy::setCollectUiIsVisible(bool visible, bool restoreSaved, bool saveFirst) {
    for (Node* node : collectNodes) {
        for (const char* name : kHandles) {
            auto* handle = dynamic_cast<KivSprite*>(node->getChildByName(name));
            if (handle == nullptr) continue;
            if (saveFirst) handle->saveCurrentVisible();
            handle->setVisible(restoreSaved ? handle->getSavedVisible() : visible);
        }
    }
}

void Diy::deleteCollect(Node* sticker) {
    if (sticker == nullptr) return;
    const Vec2 target = recycleFront != nullptr ? recycleFront->convertToWorldSpace(Vec2(5, 118)) : Vec2::ZERO;
    Node* parent = sticker->getParent();
    // MoveTo works in the parent's coordinates, so the point on the recycle front is converted
    // from world space into the space of the sticker's present parent.
    const Vec2 local = parent != nullptr ? parent->convertToNodeSpace(target) : target;
    WeakPtr<Diy> self(this);
    WeakPtr<Node> thrown(sticker);
    sticker->runAction(Sequence::create(
        Spawn::create(ScaleTo::create(0.3f, 0.15f), MoveTo::create(0.3f, local)), CallFunc::create([self, thrown]() {
            Diy* scene = self.get();
            Node* s = thrown.get();
            if (scene == nullptr || s == nullptr) return;
            Node* inside = scene->recycleBack != nullptr ? scene->recycleBack->getParent() : nullptr;
            // Placing the sticker one level above the back picture, under the same parent, draws
            // it in front of the back during its final drop.
            if (inside != nullptr) HuxUtils::reorderNodeToOtherParent(s, inside, scene->recycleBack->getLocalZOrder() + 1);
            s->stopAllActions();
            scene->playRecycle();
            s->runAction(Sequence::create(MoveBy::create(0.2f, Vec2(0, -30)), RemoveSelf::create(true)));
        })));
}
