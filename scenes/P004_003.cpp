/*
 * Finishes the bracelet: two swipes fold its ends, the scissors cut it, and the scene goes on to
 * decorating. Each stage unlocks the next: showEntry enables foldLayer, foldSwipe enables the
 * scissors once both ends are folded, and cutTest leads through endCut to readyDeco. The beads
 * arrive through setBracelet in a static list, so that call has to come before init builds the
 * bracelet from them. The band behind the beads is a texture inside the bracelet layer, which
 * drawLine repaints after each fold.
 */
#include "scenes/P004_003.h"

#include <algorithm>
#include <cstdio>

#include "app/Common.h"
#include "app/GameNumber.h"
#include "app/PLoader.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/RenderTexture.h"
#include "engine/actions/Actions.h"
#include "engine/actions/OrbitCamera.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/math/BlendFunc.h"
#include "engine/renderer/Renderer.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "engine/skeleton/Animation.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxTipHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/SceneLog.h"
#include "toolkit/StarBar.h"
#include "toolkit/StarProgressBar.h"

using namespace engine;
constexpr auto formatPicture = &SceneHelpers::numbered;

namespace {

const char* const kTag = "P004_003";
const SceneLog logMissing(kTag);

Node* createScene(void* userData) { return P004_003::createSceneNode(userData); }

PLoader s_loader(GAME_P004_003, &createScene, &P004_003::asyncLoadSceneResource);

}  // namespace

int P004_003::s_iBraceletIndex = 1;
// Holds references of its own, so the beads stay alive after the threading scene has gone, and
// they remain here until setBracelet brings another list.
Vector<KivSprite*> P004_003::s_beads;

P004_003* P004_003::createSceneNode(void* userData) {
    auto* scene = new P004_003();
    scene->userData = userData;
    scene->autorelease();
    if (!scene->init()) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "P004_003::createSceneNode", "scene set-up");
        return nullptr;
    }
    return scene;
}

void P004_003::asyncLoadSceneResource() {
    KivLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, nullptr);
    KivLayerJsonPreload::getInstance()->asyncPreload("game/json/stars.json", nullptr, nullptr);
}

void P004_003::setBracelet(int number, Vector<KivSprite*>& beads) {
    s_iBraceletIndex = number;
    if (&beads == &s_beads) return;
    s_beads = beads;
    // The beads outlive the threading scene: nothing of it may be called from them.
    for (KivSprite* bead : s_beads) {
        bead->setMoveAble(false);
        bead->setOnTouchAble(nullptr);
        bead->setOnWillMoveTo(nullptr);
        bead->setOnTouchEnded(nullptr);
    }
}

Node* P004_003::layoutNode(const char* name) const {
    return SceneHelpers::layoutChild(sceneJson, logMissing, "layoutNode", name);
}
KivSprite* P004_003::layoutSprite(const char* name) const {
    return SceneHelpers::layoutChild<KivSprite>(sceneJson, logMissing, "layoutNode", name);
}
KivLayer* P004_003::layoutLayer(const char* name) const {
    return SceneHelpers::layoutChild<KivLayer>(sceneJson, logMissing, "layoutNode", name);
}

// A node's position is in its parent's space, so the parent does the conversion. A null node gives
// the origin, and one without a parent its own position unchanged.
Vec2 P004_003::worldOf(Node* node) const {
    if (node == nullptr) return Vec2();
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

bool P004_003::init() {
    if (!PBase::init()) return false;
    initSceneJson(LAYOUT_FILE);
    if (sceneJson == nullptr) return false;
    stick = layoutSprite("stick");
    for (const char* arrow : {"left", "right"})
        if (Node* node = layoutNode(arrow)) node->setVisible(false);
    scissor = layoutLayer("scissor");
    if (scissor) HuxUtils::setNodeOutScreen(scissor, DirectionRight);
    if (stick) HuxUtils::setNodeOutScreen(stick, DirectionBottom);
    // The bracelet takes its width, parent and place from the stick, so it is built only when the
    // layout has one. Later steps therefore test bracelet and the band for null.
    if (stick) initBracelet();
    initScissor();
    initDecoScroll();
    if (starProgressBar) starProgressBar->lightToStar(1, false, false);
    starBar = StarBar::create(this, 1.0f);
    if (sceneJson) {
        recycleLayer = sceneJson->getSubLayer("recycle_layer");
        initRecycle(recycleLayer, sceneJson->getSubSkeleton("recycle_back"), sceneJson->getSubSkeleton("front"));
    }
    diyKind = 4;
    return true;
}

void P004_003::initBracelet() {
    bracelet = KivLayer::create();
    const float standWidth = stick->getContentSize().width;
    bracelet->setContentSize(Size(standWidth, BRACELET_HEIGHT));
    const float mid = BRACELET_HEIGHT / 2;
    float x = 0;
    if (s_beads.size() > 0) {
        bool firstBead = true;
        for (KivSprite* bead : s_beads) {
            RefGuard keep(bead);
            bead->setMoveAble(false);
            bead->stopAllActions();
            const float s = bead->getSavedScale();
            bead->setScale(s);
            bead->setRotation(0);
            const float gap = firstBead ? 0 : BEAD_GAP;
            const float width = bead->getContentSize().width * s;
            // Here x is the right edge reached so far: beads of 80 and 60 get their centres at 40
            // and at 80 + BEAD_GAP + 30.
            bead->setPosition(Vec2(x + gap + width / 2, mid));
            // The bead may still be a child of the threading line, and a node can have only one
            // parent, so it has to leave before addChild.
            bead->removeFromParent();
            bracelet->addChild(bead);
            bead->setVisible(true);
            x += gap + width;
            firstBead = false;
        }
    } else {
        // Without beads handed over, seven stock beads with random pictures are used, so the scene
        // also works when it is opened directly.
        for (int i = 0; i < 7; ++i) {
            KivSprite* bead = KivSprite::create(formatPicture(BEAD_PICTURE, 2 + KivUtils::randomInt(4)), true);
            if (bead == nullptr) continue;
            const float gap = i == 0 ? 0 : BEAD_GAP;
            bead->setPosition(Vec2(x + gap + bead->getContentSize().width / 2, mid));
            x = bead->getBoundingBox().getMaxX();
            bracelet->addChild(bead);
        }
    }
    // If no bead could be placed, x would still be 0 and the scale below would divide by zero.
    if (x <= 0) x = standWidth;
    bracelet->setContentSize(Size(x, BRACELET_HEIGHT));
    // A layer ignores its anchor for its position unless told: the bracelet stands by its centre.
    bracelet->setIgnoreAnchorPointForPosition(false);
    bracelet->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Fits the row to the stand's width plus 30, whatever its length: a stand of 600 and a row of
    // 900 give 630 / 900 = 0.7.
    bracelet->setScale((standWidth + 30) / x);
    stick->getParent()->addChild(bracelet, stick->getLocalZOrder() - 1);

    doneSprite = layoutSprite("done");
    // The saved position is used because init has already moved the stick off the screen.
    float y = stick->getSavedPosition().y;
    if (doneSprite) {
        doneSprite->setVisible(false);
        doneSprite->loadSpriteTexture(formatPicture(DONE_PICTURE, s_iBraceletIndex), false, true);
        // Measured after the picture is loaded, since the height comes from its content size. The
        // bracelet's centre ends up 10 below the top edge of the done picture.
        const Vec2 topLeft = doneSprite->convertToWorldSpace(Vec2(0, doneSprite->getContentSize().height));
        y = bracelet->getParent()->convertToNodeSpace(topLeft).y - 10;
    }
    bracelet->setPosition(Vec2(stick->getSavedPosition().x, y));

    bandSprite = KivSprite::create(formatPicture(BAND_PICTURE, s_iBraceletIndex), true);
    if (bandSprite) {
        bandSprite->setPosition(bracelet->getPosition());
        bracelet->getParent()->addChild(bandSprite, bracelet->getLocalZOrder() - 1);
        const Size band = bandSprite->getContentSize();
        bandRender = RenderTexture::create(static_cast<int>(band.width), static_cast<int>(band.height));
        if (bandRender) {
            bandRender->setPosition(Vec2(x / 2, mid));
            // Cancels the bracelet's own scale, 0.7 x 1 / 0.7 = 1, so the band keeps its picture
            // size however long the row of beads is.
            bandRender->setScale(1.0f / bracelet->getScale());
            bracelet->addChild(bandRender, -1);
        }
        // The sprite is only the source that drawLine paints into bandRender, which is what the
        // player sees; mode 0 paints the whole band.
        bandSprite->setVisible(false);
        drawLine(0);
    } else {
        Log::print(LOG_ERROR, kTag, "%s: %s", "initBracelet", formatPicture(BAND_PICTURE, s_iBraceletIndex).c_str());
    }

    foldLeft = layoutSprite("fold_left");
    foldRight = layoutSprite("fold_right");
    if (foldLeft) {
        foldLeft->setVisible(false);
        foldLeft->loadSpriteTexture(formatPicture(FOLD_LEFT_PICTURE, s_iBraceletIndex), false, true);
    }
    if (foldRight) {
        foldRight->setVisible(false);
        foldRight->loadSpriteTexture(formatPicture(FOLD_RIGHT_PICTURE, s_iBraceletIndex), false, true);
    }

    foldLayer = layoutLayer("fold_layer");
    if (foldLayer) {
        foldLayer->setEnabled(false, true);
        foldLayer->setMoveAble(true);
        foldLayer->setOnTouchAble([](Node*, KivTouchEvent*) { return true; });
        // Refusing the move keeps the layer in place, so it serves purely as a swipe sensor; the
        // distance is judged when the touch ends.
        foldLayer->setOnWillMoveTo([](Node*, KivTouchEvent*) { return false; });
        foldLayer->setOnTouchEnded([this](Node*, KivTouchEvent* event) {
            if (event) foldSwipe(event->worldOffset.x);
        });
    }
}

// Repaints the band from a cleared texture, so a call replaces the earlier result and does not add
// to it. Mode 0 shows the whole band, 1 keeps the left half, 2 keeps the right half and 3 keeps a
// centred piece about as large as the bracelet. The sprite is moved into the texture's space for
// this, and its visibility, position and blending are put back at the end.
void P004_003::drawLine(int mode) {
    if (bandSprite == nullptr || bandRender == nullptr) return;
    const bool visible = bandSprite->isVisible();
    const Vec2 position = bandSprite->getPosition();
    const BlendFunc blend = bandSprite->getBlendFunc();
    const Size band = bandSprite->getContentSize();
    bandSprite->setVisible(true);
    bandSprite->setPosition(Vec2(band.width / 2, band.height / 2));

    bandRender->beginWithClear(0, 0, 0, 0);
    LayerColor* mask = nullptr;
    const Color4B red(255, 0, 0, 255);
    if (mode == 1 || mode == 2) {
        Common::sound.play("P004:007");
        mask = LayerColor::create(red, band.width / 2, band.height);
        mask->setPosition(Vec2(mode == 1 ? 0 : band.width / 2, 0));
    } else if (mode == 3 && bracelet) {
        // The band is shown unscaled, so the bracelet's size has to be scaled first: 900 x 0.7 -
        // 10 = 620. In a band 1000 wide the mask then starts at (1000 - 620) / 2 = 190.
        const float w = bracelet->getScale() * bracelet->getContentSize().width - 10;
        const float h = bracelet->getScale() * bracelet->getContentSize().height;
        mask = LayerColor::create(red, w, h);
        mask->setPosition(Vec2((band.width - w) / 2, (band.height - h) / 2));
    }
    if (mask) {
        static_cast<Node*>(mask)->visit();
        // Multiplies the band by the alpha already in the texture and discards what was there.
        // Under the mask alpha is 1 and the band appears; elsewhere it is 0 and nothing does, so
        // the mask marks the part to keep and its red never shows.
        bandSprite->setBlendFunc(BlendFunc{BlendFunc::DST_ALPHA, BlendFunc::ZERO});
    }
    static_cast<Node*>(bandSprite)->visit();
    bandRender->end();
    if (Renderer* renderer = Director::getInstance()->getRenderer()) renderer->render();

    bandSprite->setVisible(visible);
    bandSprite->setPosition(position);
    bandSprite->setBlendFunc(blend);
}

void P004_003::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    showEntry();
}

void P004_003::showEntry() {
    showPlayInterface(starProgressBar);
    if (bracelet == nullptr) return;
    auto sparkle = CallFunc::create([this]() {
        HuxUtils::playParticle("magic.plist", bracelet, PARTICLE_Z);
        Common::sound.play("Common:014");
    });
    auto stand = CallFunc::create([this]() {
        if (stick)
            HuxActionHelper::playEaseMoveInScreenAction(stick, DirectionTop, stick->getSavedPosition(), 0, nullptr,
                                                        true);
    });
    auto ready = CallFunc::create([this]() {
        HuxUtils::playVoice("P004:012", 0, 0);
        for (const char* arrow : {"left", "right"})
            if (Node* node = layoutNode(arrow)) HuxActionHelper::playBlinkForeverAction(node);
        if (foldLayer) foldLayer->setEnabled(true, true);
    });
    // The sparkle comes at 0.5 s, the stick at 1.0 s, and at 2.5 s the voice and the arrows start
    // and the fold layer is enabled. Swipes made earlier find it disabled.
    bracelet->runAction(Sequence::create(DelayTime::create(0.5f), sparkle, DelayTime::create(0.5f), stand,
                                         DelayTime::create(1.5f), ready));
}

void P004_003::onExit() { PBase::onExit(); }

// A swipe to the right folds the left end and one to the left folds the right end, in either
// order. The visible fold picture marks an end as done, so repeating a swipe changes nothing.
// Swipes of FOLD_SWIPE or less are ignored.
void P004_003::foldSwipe(float dx) {
    if (dx > FOLD_SWIPE && foldLeft && !foldLeft->isVisible()) {
        foldLeft->setVisible(true);
        if (Node* arrow = layoutNode("left")) arrow->setOpacity(0);
        isLeftFolded = true;
        drawLine(2);
    } else if (dx < -FOLD_SWIPE && foldRight && !foldRight->isVisible()) {
        foldRight->setVisible(true);
        if (Node* arrow = layoutNode("right")) arrow->setOpacity(0);
        isRightFolded = true;
        drawLine(1);
    } else {
        return;
    }
    if (!(isLeftFolded && isRightFolded)) return;
    // The last fold has just left one half of the band painted, so the final middle piece has to
    // be drawn after it.
    drawLine(3);
    if (bandSprite) bandSprite->setVisible(false);
    if (foldLayer) {
        foldLayer->setEnabled(false, true);
        foldLayer->setVisible(false);
    }
    if (scissor == nullptr) return;
    HuxTipHelper::playMoveinScaleSupenTip(scissor, DirectionRight, 1.0f);
    scissor->setEnabled(false, true);
    HuxUtils::delayExecuteWithNode(scissor, 1.5f, CallFunc::create([this]() {
                                       if (cutPoint)
                                           HuxTipHelper::playFingerDragTip(this, worldOf(scissor), worldOf(cutPoint), 0,
                                                                           HuxTipHelper::REPEAT_UNTIL_STOPPED, nullptr,
                                                                           0, 5);
                                       scissor->setEnabled(true, true);
                                   }));
}

// Flips from second to first like a card: second turns from 0 to -90 degrees, edge-on, and is
// hidden, then first turns from 90 to 0. The whole sequence runs on second, with TargetedAction
// steering first, and takes 2 x FLIP_SECONDS.
void P004_003::open(KivSprite* first, KivSprite* second) {
    if (first == nullptr || second == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "open", first == nullptr ? "first" : "second");
        return;
    }
    first->setVisible(false);
    auto* turnIn = TargetedAction::create(
        first, Sequence::create(Show::create(), OrbitCamera::create(FLIP_SECONDS, 1, 0, 90, -90, 0, 0)));
    second->runAction(Sequence::create(Show::create(), OrbitCamera::create(FLIP_SECONDS, 1, 0, 0, -90, 0, 0),
                                       Hide::create(), turnIn));
}

void P004_003::initScissor() {
    scissorCut = layoutLayer("scissor_cut");
    cutPoint = layoutLayer("cut_point");
    if (scissor == nullptr) return;
    scissor->setMoveAble(true);
    scissor->noClickMoveEffect();
    scissor->setOnTouchAble([this](Node*, KivTouchEvent* event) {
        Common::sound.play("Common:006");
        HuxTipHelper::stopFingerDragTip(this);
        scissor->stopAllActions();
        // Ends the hint and any hovering first, then brings the scissors to 30 left of and 30
        // above the touch point.
        if (event && scissor->getParent())
            scissor->runAction(MoveTo::create(0.15f, event->point + Vec2(-30, 30)));
        return true;
    });
    scissor->setOnWillMoveTo([this](Node*, KivTouchEvent* event) {
        cutTest(event);
        return true;
    });
    scissor->setOnTouchEnded([this](Node*, KivTouchEvent*) {
        // After the cut the scissors are driven by cutTest and endCut, so they must not be sent
        // home. Otherwise they stay disabled for the 0.5 s way back and cannot be grabbed halfway.
        if (isCut) return;
        scissor->setEnabled(false, true);
        HuxActionHelper::restoreNodeToSavedProperty(scissor, 0.5f, [this]() {
            scissor->setEnabled(true, true);
            HuxActionHelper::playSuspenAction(scissor);
        });
    });
}

void P004_003::cutTest(KivTouchEvent* event) {
    if (isCut || scissorCut == nullptr || cutPoint == nullptr) return;
    const Vec2 p = cutPoint->convertToNodeSpace(worldOf(scissorCut));
    const Size size = cutPoint->getContentSize();
    if (!Rect(0, 0, size.width, size.height).containsPoint(p)) return;
    // Set before anything else, so further moves cannot start a second cut, and a touch-ended call
    // caused by cancelling the touch below returns at once.
    isCut = true;
    KivSkeletonAnimation* pliers = sceneJson ? sceneJson->getSubSkeleton("pliers") : nullptr;
    float d = 0;
    if (pliers == nullptr) Log::print(LOG_ERROR, kTag, "%s: %s", "cutTest", "pliers");
    else if (auto* work = pliers->getAnimation("aniWork")) d = work->getDuration();
    else Log::print(LOG_ERROR, kTag, "%s: %s", "cutTest", "aniWork");
    if (event && event->touch) scissor->cancelThisTouch(event->touch);
    scissor->setEnabled(false, true);
    scissor->stopAllActions();
    if (pliers) pliers->playAnimation("aniWork", true, 0);
    auto play = [](const char* key) { return CallFunc::create([key]() { Common::sound.play(key); }); };
    auto stop = CallFunc::create([this, pliers]() {
        if (pliers) pliers->stopAllAnimation();
        Common::sound.play("Common:057");
        if (ParticleSystem* magic = HuxUtils::playParticle("magic.plist", this, PARTICLE_Z))
            magic->setPosition(convertToNodeSpace(worldOf(cutPoint)));
    });
    // The blades work 2 x D seconds from the move; never a negative wait.
    scissor->runAction(MoveBy::create(0.2f, Vec2(size.width / 2 - p.x, size.height / 2 - p.y)));
    // Runs on the scene, so stopping the scissors' actions leaves it alone. With d = 1 the sounds
    // come at 0.4 s and 1.2 s, the stop at 2.2 s, which is 2 x d after the 0.2 s move, and endCut
    // at 2.5 s. With d = 0, when the animation is missing, the wait is clamped and the stop comes
    // at 1.2 s.
    runAction(Sequence::create(DelayTime::create(0.4f), play("P004:008"), DelayTime::create(0.8f),
                               play("P004:008"), DelayTime::create(std::max(0.0f, 2 * d - 1.0f)), stop,
                               DelayTime::create(0.3f), CallFunc::create([this]() { endCut(); })));
}

void P004_003::endCut() {
    if (foldLeft) foldLeft->setVisible(false);
    if (foldRight) foldRight->setVisible(false);
    if (cutPoint) cutPoint->setVisible(false);
    if (doneSprite) doneSprite->setVisible(true);
    if (starProgressBar) starProgressBar->lightToStar(2, true, true);
    // No null test is needed: endCut is reached only through cutTest, which is called from the
    // scissors' own move handler.
    scissor->setEnabled(false, true);
    scissor->stopAllActions();
    HuxActionHelper::playEaseMoveOutScreenAction(scissor, DirectionBottom, 0, nullptr, false);
    Common::sound.play("P004:009");
    // The white fade runs on the running scene and can outlive this layer.
    WeakPtr<P004_003> self(this);
    HuxUtils::changeScene(
        [self]() {
            P004_003* scene = self.get();
            if (scene == nullptr) return;
            if (scene->doneSprite) scene->doneSprite->setVisible(false);
            KivLayer* bracelet = scene->bracelet;
            // The bracelet was added one level below the stick; from here on it has to lie above
            // it.
            if (bracelet && scene->stick && bracelet->getParent())
                bracelet->getParent()->reorderChild(bracelet, scene->stick->getLocalZOrder() + 1);
        },
        nullptr, 1.0f);
    // Bound to this node, so the callback can use this directly, unlike the fade's callback above.
    HuxUtils::delayExecuteWithNode(this, 2.0f, CallFunc::create([this]() { readyDeco(); }));
}
