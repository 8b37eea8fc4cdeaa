// P010: registration, set-up, the start of play, the step machine, the next and
// back buttons, the screenshot hooks and leaving.
#include "scenes/P010.h"

#include <cstdio>

#include "app/Common.h"
#include "app/PLoader.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "framework/nodes/KivScrollLayer.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxTipHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/SceneLog.h"
#include "toolkit/StarBar.h"
#include "toolkit/StarProgressBar.h"
#include "widgets/Model.h"
#include "widgets/ScrollBaseLayer.h"
#include "widgets/ScrollLayer.h"

using namespace engine;

namespace {

const SceneLog logMissing("P010");

Node* createSalon(void* userData) { return P010::createSceneNode(userData); }

// Built during static initialisation, which is when both function pointers are handed over;
// neither function runs at this line.
PLoader s_loader(GAME_P010, &createSalon, &P010::asyncLoadSceneResource);

// Every finger hint repeats until stopped: the unsigned value of -2.
constexpr unsigned int kEndless = HuxTipHelper::REPEAT_UNTIL_STOPPED;
constexpr float kHintPause = 5.0f;

// nextReactionIndex and cycleReaction hard-code this length as 4 and 5, so a name added or removed
// here needs both bounds changed too. The list is separate from m_vecReactions, which
// playRandomReaction draws from.
const char* const kCycleReactions[] = {"aniClick", "aniNod", "aniSalute", "aniShake", "aniSmile"};

}  // namespace

// -1 stands before the first entry: nextReactionIndex(-1) gives 0, which cycleReaction turns into
// "aniClick". Being static, the index outlives the scene, so a later visit carries on in the
// cycle.
int P010::s_growReactionIndex = -1;
int P010::s_dyeReactionIndex = -1;
int P010::s_mixHintCount = 0;

// ---------------------------------------------------------------- rules

int P010::nextMessyHairOpacity(int opacity) {
    // From 255 the values run 250, 245 and so on down to 35; the 45th step reaches 30, which is at
    // the cutoff, and returns 0. The result therefore never goes below zero and can be stored in a
    // uint8_t opacity.
    const int next = opacity - MESSY_HAIR_STEP;
    return next <= MESSY_HAIR_CUTOFF ? 0 : next;
}

int P010::nextPotionOpacity(int opacity) {
    // From 0 the value climbs by 2 to 248; the next step makes 250, which is above 249, and jumps
    // to 255. The jump also keeps the result inside the opacity range.
    const int next = opacity + STIR_STEP;
    return next > STIR_DONE_ABOVE ? 255 : next;
}

float P010::photoScale(const Size& size) {
    // An empty picture would divide by zero below, so it keeps its own scale.
    if (size.width <= 0 || size.height <= 0) return 1.0f;
    // The smaller of the two ratios wins, so the whole picture fits and its proportions hold. A
    // picture of 1248 x 478 has ratios 0.5 and 1.0; 0.5 is taken and it is shown at 624 x 239.
    return PHOTO_WIDTH / size.width > PHOTO_HEIGHT / size.height ? PHOTO_HEIGHT / size.height
                                                                 : PHOTO_WIDTH / size.width;
}

int P010::nextReactionIndex(int index) {
    // The check for a negative result sends any index below -1 back to 0 as well.
    const int next = index + 1;
    return next > 4 || next < 0 ? 0 : next;
}

const char* P010::cycleReaction(int index) {
    // An index outside 0 to 4 falls back to the first reaction, so the result is never null.
    return index >= 0 && index < 5 ? kCycleReactions[index] : kCycleReactions[0];
}

// ---------------------------------------------------------------- creation

P010* P010::createSceneNode(void* userData) {
    auto* scene = new P010();
    // Set before init() so that the set-up steps can already read it.
    scene->userData = userData;
    // The autorelease pool takes over the creation reference, so the caller owns nothing and must
    // retain the scene or add it to a parent to keep it.
    scene->autorelease();
    scene->init();
    return scene;
}

void P010::asyncLoadSceneResource() {
    // Has to name the same layout that init() opens, or the preloading would be of no use to it.
    KivLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, nullptr);
    PBase::preloadNPCTalkingSkeletonResource(GAME_P010);
}

P010::~P010() {
    // Both vectors hold retained nodes, so each entry gets one release here. The smoke is normally
    // released in onExit, which also nulls the pointer; the null check keeps it from being
    // released twice.
    for (KivSprite* target : m_vecRollerTargets) target->release();
    for (Node* roller : m_vecPlacedRollers) roller->release();
    m_vecRollerTargets.clear();
    m_vecPlacedRollers.clear();
    if (m_pSmoke != nullptr) m_pSmoke->release();
    m_pSmoke = nullptr;
}

bool P010::init() {
    if (!PBase::init()) return false;
    initSceneJson(LAYOUT_FILE);
    // The set-up below takes its nodes from this layout, so without it there is nothing to build.
    if (sceneJson == nullptr) return false;
    initTorvi();
    initComb();
    initRoller();
    initMachine();
    initGrowScroll();
    initStarScroll();
    initWand();
    initMixDialog();
    initCrownScroll();
    initCameraDialog();
    // The four numbered variants of each kind, such as "bowlmixyaocao001" to "bowlmixyaocao004",
    // start out hidden.
    for (int n = 1; n <= 4; ++n) {
        if (Node* node = numberedNode("bowlmixyaocao", n)) node->setVisible(false);
        if (Node* node = numberedNode("bowlshape", n)) node->setVisible(false);
    }
    if (sceneJson != nullptr) {
        if (ParticleSystem* sparkle = sceneJson->getSubParticle("mix_particle")) sparkle->stopSystem();
        else logMissing("P010::init", "mix_particle");
    }
    initHairTool();
    starBar = StarBar::create(this, 1.0f);
    return true;
}

void P010::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    // The talk may end after the scene is gone. The weak pointer then yields null and play does
    // not start.
    WeakPtr<P010> self(this);
    showNpcTalking([self]() {
        if (P010* scene = self.get()) scene->startPlay();
    });
}

// Puts torvi into her starting look, brings in the star displays and buttons, and half a second
// later calls appear(), which enters the first step.
void P010::startPlay() {
    if (KivSkeletonAnimation* skeleton = torviSkeleton()) {
        // The order matters: the animation stops first so it can't move the bones again, the old
        // skin goes before the slots return to their setup attachments, and skin "02" is then put
        // on a clean pose.
        skeleton->stopAllAnimation();
        skeleton->setSkin(static_cast<const char*>(nullptr));
        skeleton->setBonesToSetupPose();
        skeleton->setSlotsToSetupPose();
        if (!skeleton->setSkin("02")) logMissing("P010::startPlay", "skin 02");
    }
    if (m_pTorvi != nullptr) {
        m_pTorvi->changeDressUp("fguest_crown", 0, false);
        m_pTorvi->changeDressUp("fguest_dress", 20, false);
        m_pTorvi->changeDressUp("fguest_shoes", 20, false);
        m_pTorvi->changeDressUp("fguest_mask", 0, false);
        m_pTorvi->changeDressUp("fguest_socks", 0, false);
        m_pTorvi->playAnimation("aniIdle", true, 0);
    }
    if (starProgressBar != nullptr) starProgressBar->show(true, 1.0f, false);
    if (starBar != nullptr) starBar->show(true, 0.5f);
    // The field and the three slots are set together, so combing starts from a value that matches
    // what is on screen.
    m_iMessyHairOpacity = 255;
    if (KivSkeletonAnimation* skeleton = torviSkeleton()) {
        for (const char* slot : {"luanfa", "luanfal", "luanfar"})
            skeleton->setSlotOpacity(slot, static_cast<uint8_t>(m_iMessyHairOpacity));
    }
    showCommonButton(homeButton, 0.5f, ButtonActionFly);
    showCommonButton(cameraButton, 0.5f, ButtonActionFly);
    WeakPtr<P010> self(this);
    auto* call = CallFunc::create([self]() {
        if (P010* scene = self.get()) scene->appear();
    });
    // Without torvi the scene itself carries the same half-second delay, so play still begins.
    if (m_pTorvi != nullptr) HuxUtils::delayExecuteWithNode(m_pTorvi, 0.5f, call);
    else runAction(Sequence::create(DelayTime::create(0.5f), call));
    showGameAds();
}

void P010::appear() {
    Common::sound.play("Common:014");
    if (m_pTorvi != nullptr) {
        m_pTorvi->setVisible(true);
        // The particle is placed in the scene's coordinates while the centre is known in torvi's,
        // so the point goes through world space.
        const Size size = m_pTorvi->getContentSize();
        if (ParticleSystem* particle = HuxUtils::playParticle("character.plist", this, PARTICLE_Z))
            particle->setPosition(convertToNodeSpace(worldPointOf(m_pTorvi, size.width / 2, size.height / 2)));
    }
    showStep(P010_STEP_COMB, 1.0f);
    if (m_pTorvi != nullptr) {
        m_pTorvi->setClickAnimationEnable(true, 3.0f);
        m_pTorvi->setAutoAnimationEnable(true, 5.0f, 13.0f);
    }
}

// ---------------------------------------------------------------- step machine

void P010::showStep(_p010Step step, float delay) {
    // The step changes before anything is animated, so the buttons act on the new step at once,
    // even while its tools are still moving in.
    m_eStep = step;
    HuxTipHelper::stopFingerDragTip(this);
    // t is when the finger hint starts, by default one second after the step's delay. The comb
    // step, entered with delay 1, gets its hint at 2 seconds; steps that bring in more set t
    // later.
    float t = delay + 1.0f;
    switch (step) {
        case P010_STEP_COMB:
            if (m_pComb != nullptr) {
                // The comb takes no touches while it slides in, since a drag would compete with
                // the move. The callback enables it once it has arrived.
                m_pComb->setEnabled(false);
                KivSprite* comb = m_pComb;
                HuxActionHelper::playEaseMoveInScreenAction(comb, DirectionRight, comb->getSavedPosition(), delay,
                                                            [comb]() {
                                                                HuxActionHelper::playSuspenAction(comb);
                                                                comb->setEnabled(true);
                                                            },
                                                            true);
            }
            break;
        case P010_STEP_ROLLER:
            if (m_pRollerBar != nullptr) m_pRollerBar->show(true, delay, true);
            t = delay + 2.0f;
            break;
        case P010_STEP_PERM:
            // The first star is earned by finishing the curlers, so it lights on entry to the
            // perm.
            if (starProgressBar != nullptr) starProgressBar->lightToStar(1, true, true);
            showMachine(delay);
            break;
        case P010_STEP_GROW:
            // The first growth stage starts at once and doesn't wait for the delay. The bar
            // follows after the delay, the wand one second later and the hint one second after
            // that.
            grow(1);
            if (m_pGrowBar != nullptr) m_pGrowBar->show(true, delay, true);
            if (m_pWand != nullptr) {
                KivSkeletonAnimation* wand = m_pWand;
                HuxActionHelper::playEaseMoveInScreenAction(
                    wand, DirectionBottom, wand->getSavedPosition(), delay + 1.0f,
                    [wand]() { HuxActionHelper::playSuspenAction(wand); }, true);
            }
            t = delay + 2.0f;
            break;
        case P010_STEP_DYE:
            if (m_pColourBar != nullptr) m_pColourBar->show(true, delay, true);
            break;
        case P010_STEP_CROWN:
            // This bar brings its own drag hint, aimed at the middle of the hair's top edge, which
            // is why setTip does nothing for the crown step.
            if (m_pCrownBar != nullptr && m_pHairRect != nullptr) {
                const Size size = m_pHairRect->getContentSize();
                m_pCrownBar->showWithDragTip("p010_crown", worldPointOf(m_pHairRect, size.width / 2, size.height),
                                             delay);
            }
            break;
        case P010_STEP_PHOTO:
            break;
    }
    setTip(step, true, t);
}

// Starts or removes the hint of one step. The delay counts only when showing; the perm, crown and
// photo steps ignore the call altogether.
void P010::setTip(_p010Step step, bool show, float delay) {
    switch (step) {
        case P010_STEP_COMB:
        case P010_STEP_GROW: {
            if (!show || m_pHairRect == nullptr) {
                HuxTipHelper::stopFingerDragTip(this);
                break;
            }
            Vec2 from = combRestWorld();
            // The wand's hint is measured from the comb's resting place, not from the wand: with
            // the comb's rest at (400, 150) it starts at (344, 256).
            if (step == P010_STEP_GROW && m_pWand != nullptr) from += Vec2(-56.0f, 106.0f);
            const Size size = m_pHairRect->getContentSize();
            const Vec2 to = worldPointOf(m_pHairRect, size.width / 2, size.height - 50.0f);
            HuxTipHelper::playFingerDragTip(this, convertToNodeSpace(from), convertToNodeSpace(to), delay, kEndless,
                                            nullptr, 0.0f, kHintPause);
            break;
        }
        case P010_STEP_ROLLER: {
            // Cancelled for both showing and hiding: a second call can't leave two hints waiting,
            // and a hidden one can't come back when its delay runs out.
            stopActionByTag(ROLLER_HINT_TAG);
            if (!show) {
                HuxTipHelper::stopFingerDragTip(this);
                break;
            }
            WeakPtr<P010> self(this);
            Action* hint = Sequence::create(DelayTime::create(delay), CallFunc::create([self]() {
                                                if (P010* scene = self.get()) scene->showRollerHint();
                                            }));
            hint->setTag(ROLLER_HINT_TAG);
            runAction(hint);
            break;
        }
        case P010_STEP_DYE: {
            if (!show) {
                HuxTipHelper::stopFingerDragTip(this);
                break;
            }
            Node* bowl = layoutNode("bowl");
            if (bowl == nullptr) break;
            // Only the first item still visible and enabled gets the finger, in the order bottle,
            // water, shape. For colour 3 these are "bottle003", "water003" and "shape003"; with no
            // colour chosen, no hint appears.
            for (const char* kind : {"bottle", "water", "shape"}) {
                Node* node = m_iMixColour > 0 ? numberedNode(kind, m_iMixColour) : nullptr;
                KivBase* base = KivBase::convertToKivBase(node);
                if (node == nullptr || base == nullptr || !node->isVisible() || !base->isEnabled()) continue;
                s_mixHintCount = 0;
                // The saved position is used so that the finger starts at the item's home even if
                // the item is elsewhere just now. It is in the parent's coordinates, hence the
                // parent's conversion.
                const Vec2 from = node->getParent() != nullptr
                                      ? node->getParent()->convertToWorldSpace(base->getSavedPosition())
                                      : base->getSavedPosition();
                const Vec2 bowlWorld = bowl->getParent() != nullptr
                                           ? bowl->getParent()->convertToWorldSpace(bowl->getPosition())
                                           : bowl->getPosition();
                WeakPtr<P010> self(this);
                KivSprite* finger = HuxTipHelper::playFingerDragTip(
                    this, convertToNodeSpace(from), convertToNodeSpace(bowlWorld), delay, kEndless,
                    [self, delay]() {
                        if (P010* scene = self.get()) scene->mixHintCycle(delay);
                    },
                    0.0f, kHintPause);
                // Higher than MIX_DIALOG_Z (2000) and MIX_PARTICLE_Z (5000), so the finger is
                // drawn above siblings at those levels.
                if (finger != nullptr) finger->setLocalZOrder(9999);
                break;
            }
            break;
        }
        case P010_STEP_PERM:
        case P010_STEP_CROWN:
        case P010_STEP_PHOTO:
            break;
    }
}

// ---------------------------------------------------------------- buttons

void P010::nextButtonClicked(Node*, KivTouchEvent*) {
    Common::sound.play("Common:button");
    switch (m_eStep) {
        case P010_STEP_GROW: {
            hideCommonButton(nextButton, 0.0f, true);
            if (m_pGrowBar != nullptr) m_pGrowBar->hide(true, true, 0.0f);
            WeakPtr<P010> self(this);
            // The dye step waits until the wand has left the screen; without a wand it starts
            // immediately.
            auto next = [self]() {
                if (P010* scene = self.get()) scene->showStep(P010_STEP_DYE, 0.0f);
            };
            if (m_pWand != nullptr) {
                // Ends the idle motion that showStep started, which would otherwise work against
                // the move off screen.
                m_pWand->stopAllActions();
                m_pWand->setEnabled(false);
                HuxActionHelper::playEaseMoveOutScreenAction(m_pWand, DirectionBottom, 0.0f, next, false);
            } else {
                next();
            }
            break;
        }
        case P010_STEP_DYE:
            hideCommonButton(nextButton, 0.0f, true);
            if (m_pColourBar != nullptr) m_pColourBar->hide(true, true, 0.0f);
            if (m_pDyeTool != nullptr) {
                m_pDyeTool->setEnabled(false);
                m_pDyeTool->stopAllActions();
                HuxActionHelper::playEaseMoveOutScreenAction(m_pDyeTool, DirectionBottom, 0.0f, nullptr, false);
            }
            // Unlike the wand's exit, the dye tool's exit has no callback; the one-second delay
            // lets it leave before the crown bar comes in.
            showStep(P010_STEP_CROWN, 1.0f);
            break;
        case P010_STEP_CROWN:
            hideCommonButton(nextButton, 0.0f, true);
            if (m_pCrownBar != nullptr) m_pCrownBar->hide(true, true, 0.0f);
            snapshotDone();
            break;
        case P010_STEP_PHOTO:
            // A missing progress bar counts as zero stars.
            showStarDialog(starProgressBar != nullptr ? starProgressBar->getLitCount() : 0, 0.5f);
            break;
        // These steps don't advance through this button.
        case P010_STEP_COMB:
        case P010_STEP_ROLLER:
        case P010_STEP_PERM:
            break;
    }
}

void P010::backButtonClicked(Node*, KivTouchEvent*) {
    if (m_eStep != P010_STEP_PHOTO) return;
    // Set directly and not through showStep, so the crown bar returns by its plain show() without
    // the drag hint.
    m_eStep = P010_STEP_CROWN;
    if (m_pCrownBar != nullptr) {
        m_pCrownBar->setVisible(true);
        m_pCrownBar->show(true, 1.0f, true);
    }
    if (m_pSnapshotBg != nullptr) m_pSnapshotBg->setVisible(false);
    if (m_pTorvi != nullptr) m_pTorvi->setVisible(true);
    hideCommonButton(backButton, 0.0f, false);
}

// ---------------------------------------------------------------- screenshot hooks

void P010::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    setToolsVisible(false);
}

void P010::onSnapshotClosed() {
    PBase::onSnapshotClosed();
    setToolsVisible(true);
}

// Changes only the visible flag; positions, running actions and touch settings stay as they are.
void P010::setToolsVisible(bool visible) {
    Node* tools[] = {m_pComb, m_pRollerBar, m_pWand, m_pGrowBar, m_pColourBar, m_pCrownBar};
    for (Node* tool : tools)
        if (tool != nullptr) tool->setVisible(visible);
}

// ---------------------------------------------------------------- leaving

void P010::onExit() {
    if (KivSkeletonAnimation* skeleton = torviSkeleton()) {
        skeleton->clearSlotTexture("fae");
        skeleton->setSlotAttachmentTexture("falq", nullptr, static_cast<Image*>(nullptr));
        skeleton->setSlotAttachmentTexture("farq", nullptr, static_cast<Image*>(nullptr));
    }
    if (m_pSmoke != nullptr) {
        m_pSmoke->release();
        m_pSmoke = nullptr;
    }
    // The photo is only for sharing from this visit.
    const std::string photo = photoPath();
    // The path may be empty and the photo may never have been written, so both are checked before
    // removing.
    if (!photo.empty() && FileUtils::getInstance()->isFileExist(photo)) FileUtils::getInstance()->removeFile(photo);
    // Cleared along with the file, so the flag doesn't promise a photo that is gone.
    m_bPhotoSaved = false;
    PBase::onExit();
}

// ---------------------------------------------------------------- helpers

Node* P010::layoutNode(const char* name) const {
    return SceneHelpers::layoutChild(sceneJson, logMissing, "P010::layoutNode", name);
}

KivSprite* P010::layoutSprite(const char* name) const {
    return SceneHelpers::layoutChild<KivSprite>(sceneJson, logMissing, "P010::layoutNode", name);
}

KivSkeletonAnimation* P010::layoutSkeleton(const char* name) const {
    return SceneHelpers::layoutChild<KivSkeletonAnimation>(sceneJson, logMissing, "P010::layoutNode", name);
}

Node* P010::numberedNode(const char* stem, int n) const {
    // The number is padded to three digits: "bottle" and 3 give "bottle003". The temporary string
    // lives until the call returns, so its c_str() is valid for the lookup.
    return layoutNode(KivUtils::stringAddInt(stem, n, 3).c_str());
}

KivSkeletonAnimation* P010::torviSkeleton() const { return m_pTorvi != nullptr ? m_pTorvi->skeleton : nullptr; }

void P010::playRandomReaction() {
    // An empty list would make the upper bound below -1. With the five default names the bounds
    // are 0 and 4.
    if (m_vecReactions.empty()) return;
    const int pick = Random::randomInt(0, static_cast<int>(m_vecReactions.size()) - 1);
    playTorviReaction(m_vecReactions[static_cast<size_t>(pick)].c_str());
}

void P010::playTorviReaction(const char* name) {
    if (m_pTorvi != nullptr) m_pTorvi->playSpecialAnimation(name, false);
}

Vec2 P010::worldPointOf(Node* node, float x, float y) {
    // Without a node the point comes back unconverted, so callers need no null check of their own.
    return node != nullptr ? node->convertToWorldSpace(Vec2(x, y)) : Vec2(x, y);
}

Vec2 P010::tipOf(Node* node) {
    if (node == nullptr) return Vec2::ZERO;
    const Size size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width * 0.5f, size.height - 10.0f));
}

bool P010::isOverHair(const Vec2& world) const {
    if (m_pHairRect == nullptr) return false;
    // The test is done in the rectangle's own space, so the node's position, scale and rotation
    // are already accounted for and the bounds start at (0, 0).
    const Vec2 p = m_pHairRect->convertToNodeSpace(world);
    const Size size = m_pHairRect->getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(p);
}

Vec2 P010::combRestWorld() const {
    // Without a comb the hints start from the middle of the visible width, 150 above its lower
    // edge.
    if (m_pComb == nullptr) return Vec2(visibleOrigin.x + visibleSize.width / 2, visibleOrigin.y + 150.0f);
    Node* parent = m_pComb->getParent();
    return parent != nullptr ? parent->convertToWorldSpace(m_pComb->getSavedPosition()) : m_pComb->getSavedPosition();
}

void P010::stopTrail(KivBase* base) {
    if (base == nullptr) return;
    // The trail is kept as the node's user reference. The cast gives null for no reference or one
    // of another type, and then only the reference is cleared. Clearing comes last because the
    // trail is still used up to that point.
    if (auto* trail = dynamic_cast<ParticleSystem*>(base->getUserRef())) {
        trail->stopSystem();
        trail->removeFromParent();
    }
    base->setUserRef(nullptr);
}
