/*
 * Runs the spa room from loading to the star dialog, leaving tool drags and stitching touches to
 * handlers it only registers here. init loads the layout, moves the wound popup into a dialog,
 * wires the touches and measures the hint paths; torvi is created later, when the NPC talk ends.
 * From then on a timer repeats the first unfinished drag hint, and one shared completion count
 * decides when stars light, when the hints stop and when the finale begins. The wand must have
 * risen before it can be waved over torvi, and that wave supplies the last count.
 */
#include "scenes/P008.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "app/Common.h"
#include "app/PLoader.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxTipHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/StarBar.h"
#include "toolkit/StarProgressBar.h"
#include "widgets/Model.h"

using namespace engine;

const char* const Scene_001_Touch_Key[6] = {"comb", "soap", "zhen_icon_s", "paper", "eye", "soap_"};
// The order here is the order of the hints. One index runs through Item_Pos, FingerTo_Pos,
// kHintOffsets, m_hintPairs and m_bDone, so an entry added or moved in one must be moved in all of
// them.
const char* const Item_Pos[5] = {"comb", "soap_", "zhen_icon_s", "paper", "yaoshui_done"};
const char* const FingerTo_Pos[5] = {"hair", "paopao", "scar", "eye_right", "eye_right"};

namespace {

const char* const kTag = "P008";

// A plain function returning Node* is needed because a pointer to createSceneNode, which returns
// P008*, does not convert to that function type.
Node* createSpa(void* param) { return P008::createSceneNode(param); }

PLoader s_loader(GAME_P008, &createSpa, &P008::asyncLoadSceneResource);

// Offsets of the tray hints' targets from their layers.
const Vec2 kHintOffsets[5] = {Vec2(0, 200), Vec2(40, 50), Vec2(10, 20), Vec2(0, 0), Vec2(0, 0)};

// Only the first of these layers is visible at the start. The strings are literals, so the
// constructor can keep bare pointers to them in m_woundNames.
const char* const kWoundNames[P008::MARK_COUNT] = {"bigwound001", "bigwound002", "bigwound003",
                                                   "bigwound004", "bigwound005", "bigwound006"};

}  // namespace

P008::P008() {
    for (int i = 0; i < MARK_COUNT; ++i) m_woundNames[i] = kWoundNames[i];
    // The foam list starts as 15 null slots, so code that walks it has to expect null entries.
    m_vecFoam.resize(15, nullptr);
}

P008::~P008() {
    // The particles were retained in wandMagic. Those the finale has already let go are null by
    // now; this loop covers a scene that is left before the finale gets that far.
    for (ParticleSystem*& p : m_pMagicParticles) {
        if (p) p->release();
        p = nullptr;
    }
    if (m_pSurgeryListener) {
        // The listener's callbacks capture this, so it leaves the dispatcher before the scene's
        // memory goes, and only then is the reference taken in initBG given back.
        getEventDispatcher()->removeEventListener(m_pSurgeryListener);
        m_pSurgeryListener->release();
        m_pSurgeryListener = nullptr;
    }
}

P008* P008::createSceneNode(void* param) {
    auto* scene = new P008();
    scene->userData = param;
    // The new scene belongs to the autorelease pool, so the caller has to attach or retain it
    // before the pool drains. userData is set earlier so that it is already there while init runs.
    scene->autorelease();
    scene->init();
    return scene;
}

void P008::asyncLoadSceneResource() {
    KivLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, nullptr);
    PBase::preloadNPCTalkingSkeletonResource(GAME_P008);
}

// ---------------------------------------------------------------- look-ups

Node* P008::node(const char* name) const {
    // A missing layout and an unknown name both end in null and a log entry, so the result needs a
    // test before it is dereferenced. The look-ups below work the same way.
    Node* found = sceneJson ? sceneJson->getSubNode(name) : nullptr;
    if (!found) Log::print(LOG_ERROR, kTag, "%s: %s", "P008::node", name);
    return found;
}

KivSprite* P008::sprite(const char* name) const {
    KivSprite* found = sceneJson ? sceneJson->getSubSprite(name) : nullptr;
    if (!found) Log::print(LOG_ERROR, kTag, "%s: %s", "P008::sprite", name);
    return found;
}

KivLayer* P008::layer(const char* name) const {
    KivLayer* found = sceneJson ? sceneJson->getSubLayer(name) : nullptr;
    if (!found) Log::print(LOG_ERROR, kTag, "%s: %s", "P008::layer", name);
    return found;
}

KivSkeletonAnimation* P008::skeleton(const char* name) const {
    KivSkeletonAnimation* found = sceneJson ? sceneJson->getSubSkeleton(name) : nullptr;
    if (!found) Log::print(LOG_ERROR, kTag, "%s: %s", "P008::skeleton", name);
    return found;
}

ParticleSystem* P008::particle(const char* name) const {
    ParticleSystem* found = sceneJson ? sceneJson->getSubParticle(name) : nullptr;
    if (!found) Log::print(LOG_ERROR, kTag, "%s: %s", "P008::particle", name);
    return found;
}

void P008::setParticleVisible(const char* name, bool visible) {
    if (ParticleSystem* p = particle(name)) p->setVisible(visible);
}

KivSkeletonAnimation* P008::torviSkeleton() const { return m_pTorvi ? m_pTorvi->skeleton : nullptr; }

// ---------------------------------------------------------------- set-up

bool P008::init() {
    if (!PBase::init()) return false;
    initSceneJson(LAYOUT_FILE);
    if (!sceneJson) return false;
    // The order of these steps matters. initvalue finds the popup that initBG hides, initBG finds
    // the towel and the wand that initEvent sets up, and InitFingerHelp converts points into the
    // tray's space, which is right only after initBG has moved the tray.
    initvalue();
    initBG();
    initEvent();
    initScrollLayer();
    initAllTools();
    InitFingerHelp();
    for (const char* name : {"cry_l", "cry_r", "eye_left", "eye_right", "paopao"})
        if (KivLayer* l = layer(name)) l->setOpacity(0);
    setParticleVisible("eye_particle_l", false);
    setParticleVisible("eye_particle_r", false);
    return true;
}

void P008::initvalue() {
    m_iSurgeryStage = 1;
    m_pWoundPop = layer("woundpop");
    if (m_pWoundPop) {
        // Layers ignore their anchor point when positioned by default. With that turned off, the
        // centre anchor puts the middle of the popup in the middle of the window.
        m_pWoundPop->setIgnoreAnchorPointForPosition(false);
        m_pWoundPop->setAnchorPoint(Vec2(0.5f, 0.5f));
        m_pWoundPop->setPosition(Vec2(winSize.width * 0.5f, winSize.height * 0.5f));
        // Removal drops the parent's reference, which could be the last one. The guard keeps the
        // popup alive until the dialog has been created around it, and cleanup is off so its
        // actions and timers survive the move.
        RefGuard keep(m_pWoundPop);
        m_pWoundPop->removeFromParentAndCleanup(false);
        m_pWoundDialog = TovModalDialog::create(m_pWoundPop, false);
        if (m_pWoundDialog) {
            addChild(m_pWoundDialog, 1);
            // The back key closes the dialog without the close button: both
            // give the needle back to the tray.
            m_pWoundDialog->setOnDialogClose([this](TovModalDialog*) { onWoundDialogClosing(); });
        }
    }
    if (Node* done = node("yaoshui_done")) done->setVisible(false);
    m_pNeedle = sprite("zhen");
    if (m_pNeedle) {
        m_pNeedle->saveCurrentPosition();
        // One step above the last mark's z-order, so the needle is drawn over that mark when both
        // share a parent.
        if (Node* last = node("number006")) m_pNeedle->setLocalZOrder(last->getLocalZOrder() + 1);
        // The anchor leaves 0.35 of the height above it: on a needle 100 high, the end lies 35
        // above the node's position. needleLength is defined from this same share, so changing the
        // anchor changes the reach of the needle.
        m_pNeedle->setAnchorPoint(Vec2(0.5f, 0.65f));
    }
}

void P008::initBG() {
    for (const char* name : {"clean_par", "clean_par_1", "clean_par_2", "clean_par_3", "yanjing_l", "yanjing_r"})
        setParticleVisible(name, false);
    m_pTowelIcon = sprite("soap_");
    for (const char* name : m_woundNames)
        if (Node* w = node(name)) w->setVisible(false);
    if (Node* first = node(m_woundNames[0])) first->setVisible(true);
    m_pWand = sprite("wand");
    if (m_pWand) {
        m_pWand->setVisible(false);
        // The wand waits 600 below its layout place, and MagicAppear raises it by the same 600.
        // The two numbers have to stay equal.
        m_pWand->setPositionY(m_pWand->getPositionY() - 600.0f);
    }
    for (int i = 0; i < MARK_COUNT; ++i) {
        char name[32];
        // Index 0 gives "number001" and index 5 gives "number006". The tag set below is likewise 1
        // to 6, in step with m_iSurgeryStage, which also starts at 1.
        std::snprintf(name, sizeof name, "number00%d", i + 1);
        m_pNumbers[i] = sprite(name);
        if (!m_pNumbers[i]) continue;
        m_pNumbers[i]->setUserTag(static_cast<float>(i + 1));
        m_pNumbers[i]->setMoveAble(false);
    }
    if (Node* tray = node(TRAY)) {
        // The right edge of the visible area in world space: an origin of 80 and a width of 800
        // give x = 880. It is converted into the parent's space before use, and the tray's y stays
        // as the layout has it.
        const Vec2 edge(visibleOrigin.x + visibleSize.width, 0.0f);
        Node* parent = tray->getParent();
        tray->setPositionX(parent ? parent->convertToNodeSpace(edge).x : edge.x);
    }
    m_pSurgeryListener = EventListenerTouchOneByOne::create();
    // create returns an autoreleased object, so the scene takes its own reference, which the
    // destructor gives back.
    m_pSurgeryListener->retain();
    m_pSurgeryListener->setSwallowTouches(true);
    m_pSurgeryListener->onTouchBegan = [this](Touch* t, Event* e) { return onSurgeryBegan(t, e); };
    m_pSurgeryListener->onTouchMoved = [this](Touch* t, Event* e) { onSurgeryMoved(t, e); };
    m_pSurgeryListener->onTouchEnded = [this](Touch* t, Event* e) { onSurgeryEnded(t, e); };
    // A touch cancelled by the system ends the stitch drag just as a lifted finger does, so no
    // drag is left hanging.
    m_pSurgeryListener->onTouchCancelled = [this](Touch* t, Event* e) { onSurgeryEnded(t, e); };
    // Registered but disabled, so it takes no touches while the tray tools are in use; it has to
    // be enabled before stitching can work.
    m_pSurgeryListener->setEnabled(false);
    if (Node* face = node("popup_f")) getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_pSurgeryListener, face);
    if (m_pWoundPop) m_pWoundPop->setVisible(false);
}

void P008::initEvent() {
    // The states come first because initToolTouches saves each tool's scale. The comb and the
    // paper are thus remembered at 0.6 and not at their layout size.
    initToolStates();
    initToolTouches();
    if (KivLayer* scar = layer("scar")) {
        scar->setOnClick([this](Node*, KivTouchEvent*) {
            if (m_pWoundPop) m_pWoundPop->setVisible(true);
        });
    }
    initWandEvent();
    if (KivSprite* close = sprite("close")) close->setOnClick([this](Node*, KivTouchEvent*) { onWoundCloseClicked(); });
}

void P008::initToolStates() {
    if (KivSprite* comb = sprite("comb")) comb->setScale(0.6f);
    if (KivSprite* grab = sprite("zhen_icon_s")) {
        grab->setEnabled(true, true);
        // Fully transparent but still enabled, unlike a node hidden with setVisible(false). The
        // paper below is treated the same way.
        grab->setOpacity(0);
    }
    if (KivSprite* paper = sprite("paper")) {
        paper->setScale(0.6f);
        paper->setEnabled(true, true);
        paper->setOpacity(0);
    }
    if (m_pTowelIcon) m_pTowelIcon->setEnabled(false, true);
}

void P008::initToolTouches() {
    for (const char* name : Scene_001_Touch_Key) {
        // Looked up as the common base type because the tools are not all sprites: the eye drops
        // are a skeleton.
        KivBase* tool = sceneJson->getSubBase(name);
        if (!tool) {
            Log::print(LOG_ERROR, kTag, "%s: %s", "P008::initEvent", name);
            continue;
        }
        // The layout gives a tool's number (its done picture) as user data.
        const std::string& number = tool->getUserString();
        // A tag that is already zero or more wins over the user string. With a negative tag, "3"
        // becomes 3, while text that does not begin with a digit is ignored, since atoi would turn
        // it into 0. The cast is needed because isdigit is undefined for negative char values.
        if (tool->getUserTag() < 0.0f && !number.empty() && std::isdigit(static_cast<unsigned char>(number[0])))
            tool->setUserTag(static_cast<float>(std::atoi(number.c_str())));
        tool->saveCurrentPosition();
        tool->saveCurrentRotation();
        tool->saveCurrentScale();
        tool->setOnTouchAble([this](Node* n, KivTouchEvent* e) { return thingOnTouchAble(n, e); });
        tool->setOnWillMoveTo([this](Node* n, KivTouchEvent* e) { return thingOnWillMoveTo(n, e); });
        tool->setOnTouchEnded([this](Node* n, KivTouchEvent* e) { thingOnTouchEnd(n, e); });
    }
}

void P008::initWandEvent() {
    if (!m_pWand) return;
    m_pWand->noClickMoveEffect();
    m_pWand->setMoveAble(true);
    m_pWand->setClickAble(true);
    m_pWand->setOnTouchAble([this](Node* n, KivTouchEvent* e) {
        // After the magic the finale runs on the wand: it is not taken again.
        if (m_bFinaleDone) return false;
        // Stops the floating or homeward motion that would otherwise pull against the finger.
        n->stopAllActions();
        // Remembers where the wand was gripped so it does not jump to the finger. A touch at (310,
        // 420) on a wand at (300, 400) gives (10, 20), and a later touch at (350, 420) puts the
        // wand at (340, 400).
        m_posWandGrab = n->getParent()->convertToNodeSpace(e->touch->getLocation()) - n->getPosition();
        return true;
    });
    m_pWand->setOnMoving([this](Node* n, KivTouchEvent* e) {
        if (HuxUtils::canClick("null", 1000)) Common::sound.play("P008:015");
        n->setPosition(n->getParent()->convertToNodeSpace(e->touch->getLocation()) - m_posWandGrab);
        // The region test stands first so that its enter/leave flag is updated on every move. It
        // reports only the moment of entry, so holding the wand over torvi does not repeat the
        // magic.
        if (!isTouchInNode(node("ParticleRect"), e, "ParticleRect") || m_bFinaleDone || !m_pTorvi) return;
        wandMagic();
    });
    m_pWand->setOnMoveEnded([this](Node* n, KivTouchEvent*) {
        KivBase* wand = KivBase::convertToKivBase(n);
        n->runAction(Sequence::create(MoveTo::create(0.4f, wand->getSavedPosition()),
                                      CallFunc::create([n]() { HuxActionHelper::playSuspenAction(n); }), nullptr));
        // Runs alongside the move home, not after it: the wand arrives at 0.4 s and the sounds
        // stop at 0.5 s.
        n->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this]() { stopEverySound(); }),
                                      nullptr));
    });
}

void P008::wandMagic() {
    Common::sound.play("P008:014");
    Node* parent = m_pTorvi->getParent();
    struct Magic {
        const char* file;
        Vec2 offset;
    };
    const Magic magic[3] = {{"fishtail001.plist", Vec2(0, 600)},
                            {"pattern.plist", Vec2(0, 700)},
                            {"wingchange002.plist", Vec2(0, 700)}};
    for (int i = 0; i < 3; ++i) {
        // The slot is overwritten next, even with null, so an older particle system has to be
        // released first.
        if (m_pMagicParticles[i]) m_pMagicParticles[i]->release();
        m_pMagicParticles[i] = HuxUtils::playParticle(magic[i].file, parent, 300);
        if (!m_pMagicParticles[i]) continue;
        m_pMagicParticles[i]->retain();
        // The offset is added in torvi's parent space, where the particles also live. With torvi
        // at (400, 100), the first effect sits at (400, 700).
        m_pMagicParticles[i]->setPosition(m_pTorvi->getPosition() + magic[i].offset);
    }
    // The result is ignored on purpose: with six completions behind it, this call makes seven, and
    // that branch lights its star itself. It also sets m_bFinaleDone, which keeps the wand from
    // triggering the magic again.
    isCanAddStar();
    if (KivSkeletonAnimation* sk = torviSkeleton()) {
        // The reverse of InitTorvi, which shows "zuiz" and hides "zui".
        sk->setSlotOpacity("zui", 255);
        sk->setSlotOpacity("zuiz", 0);
    }
    HuxTipHelper::stopFingerTouchTip(node(TRAY));
    HuxTipHelper::stopFingerTouchTip(this);
    Common::sound.play("P008:015");
    m_pTorvi->playAnimation("aniSadclick", false, 0);
    m_pTorvi->addAnimation("aniIdle", true, 0, 0.0f);
    HuxUtils::playVoice("P008:020", 1.0f, 0.0f);
}

void P008::initAllTools() {
    m_pStarProgressBar = StarProgressBar::create(this, static_cast<_eDirection>(0));
    m_pStarBar = StarBar::create(this, 1.0f);
    starBar = m_pStarBar;
}

void P008::InitFingerHelp() {
    Node* tray = node(TRAY);
    for (int i = 0; i < 5; ++i) {
        Node* from = node(Item_Pos[i]);
        Node* to = node(FingerTo_Pos[i]);
        // A skipped hint keeps both points at their defaults; the other hints are unaffected.
        if (!tray || !from || !to || !to->getParent()) continue;
        m_hintPairs[i].from = from->getPosition();
        // The offset is added in world space and the sum is then brought into the tray's space.
        // For hint 0, a "hair" layer at world (300, 500) gives a target of (300, 700) before that
        // conversion. Targets are measured once, so moving the tray later would shift them.
        const Vec2 world = to->getParent()->convertToWorldSpace(to->getPosition()) + kHintOffsets[i];
        m_hintPairs[i].to = tray->convertToNodeSpace(world);
    }
}

// ---------------------------------------------------------------- entering and play

void P008::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    showCommonButton(homeButton, 0.5f, ButtonActionFly);
    if (m_pStarProgressBar) m_pStarProgressBar->show(true, 0.5f, false);
    // Without a layout the room stops here and play never starts.
    if (!sceneJson) return;
    showNpcTalking([this]() { startPlay(); });
}

Model* P008::InitTorvi() {
    Model* torvi = Model::create(node("model"), "torvi", true, false);
    if (!torvi) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "P008::InitTorvi", "torvi");
        return nullptr;
    }
    torvi->setAutoAnimationEnable(true, 0.0f, 13.0f);
    torvi->idleAnimationName = "aniSadidle";
    torvi->playAnimation("aniSadidle", true, 0);
    torvi->changeDressUp("fguest_dress", 20, false);
    torvi->changeDressUp("fguest_mask", 0, false);
    torvi->changeDressUp("fguest_crown", 20, false);
    if (KivSkeletonAnimation* sk = torvi->skeleton) {
        for (const char* slot : {"luanfa", "luanfal", "luanfar", "zuiz", "yanpilz", "yanpirz", "bigwound", "yanbail",
                                 "yanbair", "mianzhang"})
            sk->setSlotOpacity(slot, 255);
        sk->setSlotOpacity("zui", 0);
        sk->setSlotTexture("wingl", "game/03_minigame/p008/torvi/cloth021_wingl.png", "RGBA8888", false);
        sk->setSlotTexture("wingr", "game/03_minigame/p008/torvi/cloth021_wingr.png", "RGBA8888", false);
    }
    torvi->setClickAnimationNames(1, "aniSadcry");
    torvi->setClickAnimationEnable(true, 0.0f);
    torvi->clickVoiceKey = "P008:018";
    m_pHeadLayer = KivLayer::create();
    // The head layer is a child of torvi, which owns it, and the bone binding below makes whatever
    // is put on it follow the head. A failed binding is only logged, and torvi is still returned.
    torvi->addChild(m_pHeadLayer);
    if (torvi->skeleton && !torvi->skeleton->bindNodeToBone(m_pHeadLayer, "tou", Vec2::ZERO, false, 0.0f, false, 1.0f))
        Log::print(LOG_ERROR, kTag, "%s: %s", "P008::InitTorvi", "tou");
    setParticleVisible("eye_particle_l", false);
    setParticleVisible("eye_particle_r", false);
    return torvi;
}

void P008::startPlay() {
    // The pointer stays null when the model cannot be created, so later code has to test it even
    // after play has started.
    m_pTorvi = InitTorvi();
    if (m_pTorvi) {
        if (ParticleSystem* p = HuxUtils::playParticle("character.plist", m_pTorvi, 400)) p->setPosition(Vec2(100, 500));
    }
    Common::sound.play("P002:005");
    // Shows the first hint at once; the timer armed below would otherwise leave the player waiting
    // a full HINT_INTERVAL of 5 seconds.
    HuxTipHelper::playFingerDragTip(node(TRAY), m_hintPairs[0].from, m_hintPairs[0].to, 1.5f, 1, nullptr, 1.0f, 1.0f);
    showCommonButton(cameraButton, 2.0f, ButtonActionFly);
    showGameAds();
    armHint(HINT_INTERVAL);
}

// armHint's timer calls this once per interval, so the hint is not replayed each frame by that
// route.
void P008::update(float dt) { PlayFingerTips(dt); }

void P008::PlayFingerTips(float) {
    for (int i = 0; i < 5; ++i) {
        // Finds the lowest unfinished index. With the comb and the paper done, hint 1 plays, and
        // after it hint 2. When all five are done, nothing is shown.
        if (m_bDone[i]) continue;
        HuxTipHelper::playFingerDragTip(node(TRAY), m_hintPairs[i].from, m_hintPairs[i].to, 0.0f, 1, nullptr, 1.0f,
                                        1.0f);
        return;
    }
}

void P008::armHint(float interval) {
    schedule([this](float dt) { update(dt); }, interval, HINT_KEY);
}

void P008::stopTimers() {
    // Only the scene's own timers: the base's idle and item timers keep running.
    unschedule(HINT_KEY);
    unschedule(SCAR_HINT_KEY);
}

void P008::stopTrayHint() { HuxTipHelper::stopFingerDragTip(node(TRAY)); }

void P008::stopSoundKey(const std::string& key) { Common::sound.stop(key); }

void P008::stopEverySound() {
    std::vector<std::string> keys;
    // The keys are copied out first, so whatever getFreeConParam does to the sound table cannot
    // disturb the loop that reads it.
    for (const auto& entry : Common::sound.getParams()) keys.push_back(entry.first);
    for (const std::string& key : keys) Common::sound.getFreeConParam(key)->state = ConParam::kStateDone;
    KivUtils::stopAllEffect();
}

// ---------------------------------------------------------------- completions, wand, finale

void P008::starCheck() {
    // isCanAddStar has to be the left operand: the completion must be counted even when there is
    // no progress bar to light.
    if (isCanAddStar() && m_pStarProgressBar) m_pStarProgressBar->lightStar(true, true);
}

bool P008::isCanAddStar() {
    // Each call counts, so it must be made exactly once per completion. Counts 2 and 6 each earn a
    // star that the caller lights, 1 and 3 to 5 earn none, and from 7 on the star is lit here.
    const int n = ++m_iFinishedCount;
    if (n == 2) return true;
    if (n == 6) {
        stopTimers();
        return true;
    }
    if (n < 7) return false;

    HuxTipHelper::stopFingerTouchTip(node(TRAY));
    // Set before the sequence starts, because a new grab would call stopAllActions on the wand and
    // cancel the finale with it.
    m_bFinaleDone = true;
    HuxUtils::playVoice("P008:017", 0.0f, 0.0f);
    if (m_pStarProgressBar) m_pStarProgressBar->lightStar(true, true);
    if (!m_pWand) return true;
    KivSprite* wand = m_pWand;
    // Everything up to the star dialog hangs on this one sequence: 0.8 s wait, 1 s move home, 1 s
    // fade, 1 s pause, so the dialog is requested after about 3.8 s. The fade is started as a
    // separate action, and the delay beside it is what makes the sequence wait for it.
    wand->runAction(Sequence::create(
        DelayTime::create(0.8f), CallFunc::create([this, wand]() {
            if (KivSkeletonAnimation* sk = torviSkeleton()) {
                sk->setSlotTexture("wingl", "game/03_minigame/p008/torvi/cloth020_wingl.png", "RGBA8888", false);
                sk->setSlotTexture("wingr", "game/03_minigame/p008/torvi/cloth020_wingr.png", "RGBA8888", false);
            }
            wand->setEnabled(false, true);
            wand->setMoveAble(false);
            wand->setClickAble(false);
        }),
        MoveTo::create(1.0f, wand->getSavedPosition()),
        CallFunc::create([wand]() { wand->runActionFadeOut(1.0f, 0.0f, false, 0, false); }), DelayTime::create(1.0f),
        CallFunc::create([this, wand]() {
            wand->setVisible(false);
            stopEverySound();
            // These systems may already have removed themselves from the scene; the reference
            // taken in wandMagic is what keeps the pointers valid here. Clearing each slot through
            // the reference stops the destructor from releasing it twice.
            for (ParticleSystem*& p : m_pMagicParticles) {
                if (!p) continue;
                p->setVisible(false);
                p->release();
                p = nullptr;
            }
        }),
        DelayTime::create(1.0f), CallFunc::create([this]() {
            // Without a progress bar to ask, the full three stars are reported.
            showStarDialog(m_pStarProgressBar ? m_pStarProgressBar->getLitCount() : 3, 1.5f);
        }),
        nullptr));
    return true;
}

void P008::MagicAppear() {
    // Five completions are not enough; the sixth lets the wand appear, leaving the seventh for its
    // magic.
    if (m_iFinishedCount <= 5 || !m_pWand) return;
    HuxUtils::playVoice("P008:017", 1.0f, 0.0f);
    m_pWand->setVisible(true);
    KivSprite* wand = m_pWand;
    // The target is worked out from the wand's position at the time of the call, so this should
    // run once: a second call would aim another 600 higher.
    wand->runAction(Sequence::create(DelayTime::create(0.8f), MoveTo::create(0.5f, wand->getPosition() + Vec2(0, 600)),
                                     CallFunc::create([this, wand]() {
                                         HuxActionHelper::playSuspenAction(wand);
                                         stopSoundKey("P008:018");
                                     }),
                                     nullptr));
}

// ---------------------------------------------------------------- camera and exit

void P008::cameraButtonClicked(Node*, KivTouchEvent*) {
    if (HuxUtils::canClick("click_camera", 1000)) showSnapshot();
}

void P008::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    // Whatever is hidden for the picture has to be shown again in onSnapshotClosed, so the two
    // methods change together.
    if (m_pStarProgressBar) m_pStarProgressBar->setVisible(false);
    if (Node* tray = node(TRAY)) tray->setVisible(false);
}

void P008::onSnapshotClosed() {
    PBase::onSnapshotClosed();
    if (m_pStarProgressBar) m_pStarProgressBar->setVisible(true);
    if (Node* tray = node(TRAY)) tray->setVisible(true);
}

void P008::onExit() {
    PBase::onExit();
    // Null when the room is left before the NPC talk has ended, in which case no slot textures
    // have been replaced.
    if (KivSkeletonAnimation* sk = torviSkeleton()) {
        sk->clearSlotTexture("wingl");
        sk->clearSlotTexture("wingr");
        sk->clearSlotTexture("bigwound");
    }
}
