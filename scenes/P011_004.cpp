/*
 * Runs the sticker-decorating step of the pancake game, from the falling stack to the jump to the
 * meal scene. init() collects the pancake sprites from the layout and parks them off the top;
 * beginAnimation() drops them, and the last landing brings in the sticker bar. A tap or a drag on
 * a bar item ends in addDecoration(), after which the star and the first-sticker voice are decided
 * from the child count of the decoration layer's container. Missing layout parts are logged and
 * skipped, so the handlers test their pointers. The particle counter and the voice flag outlive
 * the scene.
 */
#include "scenes/P011_004.h"

#include <algorithm>
#include <cstdio>

#include "activities/CommonEat.h"
#include "activities/PlateDecorating.h"
#include "app/Common.h"
#include "app/GameNumber.h"
#include "app/Loading.h"
#include "app/PLoader.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "framework/nodes/KivTouchEvent.h"
#include "toolkit/DecorationLayer.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/SceneLog.h"
#include "toolkit/StarBar.h"
#include "toolkit/StarProgressBar.h"
#include "widgets/ScrollLayer.h"

using namespace engine;
using SceneHelpers::tagOf;

namespace {

const char* const kTag = "P011_004";
const SceneLog logMissing(kTag);

Node* createScene(void* userData) { return P011_004::createSceneNode(userData); }

// Built during static initialisation, this object hands PLoader the game number and both
// functions; nothing else here refers to it.
PLoader s_loader(GAME_P011_004, &createScene, &P011_004::asyncLoadSceneResource);

// For the program run: the next sticker particle, and whether the first-sticker voice has played.
int s_stickerParticleCounter = 0;
bool s_firstStickerVoiced = false;

const char* const kStickerParticles[6] = {"particles/deco001.plist", "particles/deco002.plist",
                                          "particles/deco003.plist", "particles/deco004.plist",
                                          "particles/deco005.plist", "particles/deco006.plist"};

// A node's position is given in its parent's space, so the parent does the conversion; a node
// without a parent has its position returned unchanged. The node itself must not be null.
Vec2 worldOf(Node* node) {
    Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

}  // namespace

int P011_004::s_iPanCakeNum = 0;

// The lower bound is applied first, then the upper: -2 becomes 3, 7 stays 7 and 14 becomes 10.
int P011_004::stackCount(int caught) { return std::min(std::max(caught, MIN_PANCAKES), MAX_PANCAKES); }

std::string P011_004::stickerFile(int n) {
    char file[96];
    std::snprintf(file, sizeof file, STICKER_FORMAT, n);
    return file;
}

// The double modulo keeps the index in 0 to 5 even for a negative counter: 7 gives index 1
// (deco002), and -1 gives 5 (deco006).
std::string P011_004::stickerParticle(int counter) {
    const int n = static_cast<int>(sizeof kStickerParticles / sizeof kStickerParticles[0]);
    return kStickerParticles[((counter % n) + n) % n];
}

// The cast drops the fraction. A plate 800 wide gives 800 * 0.25 * 1.2 = 240.
int P011_004::renderWidth(const Size& size) { return static_cast<int>(size.width * RENDER_SCALE * RENDER_FRAME); }

int P011_004::renderHeight(const Size& size) { return static_cast<int>(size.height * RENDER_SCALE * RENDER_FRAME); }

int P011_004::particleCounter() { return s_stickerParticleCounter; }

bool P011_004::firstStickerVoiced() { return s_firstStickerVoiced; }

// userData is stored before init() so that the setup can already read it. The returned scene is
// autoreleased, so a caller that keeps it must retain it or add it to a parent.
P011_004* P011_004::createSceneNode(void* userData) {
    auto* scene = new P011_004();
    scene->userData = userData;
    scene->autorelease();
    scene->init();
    return scene;
}

void P011_004::asyncLoadSceneResource() {
    KivLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, nullptr);
}

P011_004::~P011_004() {
    // Balances the retain() in initPanCake(); only retained sprites are ever put in this vector.
    for (Node* pancake : m_vecPanCakes) pancake->release();
    m_vecPanCakes.clear();
}

bool P011_004::init() {
    const bool ok = PBase::init();
    if (!ok) return ok;
    initSceneJson(LAYOUT_FILE);
    if (sceneJson == nullptr) return false;
    // Must run before initPanCakeScroll(), which moves the sprites gathered here off the screen.
    initPanCake();
    initPanCakeScroll();
    starBar = StarBar::create(this, 1);
    m_pStarProgress = StarProgressBar::create(this, DirectionLeft);
    if (m_pStarProgress) m_pStarProgress->lightToStar(2, false, false);
    return ok;
}

// Sorts the layout's sprites "001" to "010" into those that belong to the stack and those to
// remove. With a count of 4, "001" to "004" are kept and "005" to "010" go. A missing sprite is
// skipped, so the vector can be shorter than the count; later code therefore goes by the vector's
// size.
void P011_004::initPanCake() {
    const int count = stackCount(s_iPanCakeNum);
    for (int i = 1; i <= MAX_PANCAKES; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "%03d", i);
        Node* pancake = sceneJson ? sceneJson->getSubNode(name) : nullptr;
        if (!pancake) {
            logMissing("initPanCake", name);
            continue;
        }
        if (i <= count) {
            // The vector holds plain pointers, so this reference keeps each sprite alive until the
            // destructor.
            pancake->retain();
            m_vecPanCakes.push_back(pancake);
        } else {
            // Out of the name table too: nothing looks the removed sprite up later.
            sceneJson->removeSubNode(name, true);
        }
    }
}

void P011_004::initPanCakeScroll() {
    m_pPlateLayer = sceneJson ? sceneJson->getSubLayer("platelayer") : nullptr;
    if (!m_pPlateLayer) {
        logMissing("initPanCakeScroll", "platelayer");
    } else if (m_pPlateLayer->getParent()) {
        m_pDecoLayer = DecorationLayer::create(m_pPlateLayer, false, false);
        if (m_pDecoLayer) {
            m_pDecoLayer->setMaxDecorations(MAX_STICKERS, DecorationLayer::DEFAULT_CATEGORY);
            // The decoration layer goes one above the highest child so that stickers are drawn
            // over the pancakes: children at 2 and 5 put it at 6. Starting from 0 means it never
            // gets less than 1.
            int z = 0;
            for (Node* child : m_pPlateLayer->getChildren()) z = std::max(z, child->getLocalZOrder());
            HuxUtils::reorderNodeToOtherParent(m_pDecoLayer, m_pPlateLayer, z + 1);
        } else {
            logMissing("initPanCakeScroll", "decoration layer");
        }
    }

    m_pDecoScroll = ScrollLayer::create(DirectionRight, DECO_CATEGORY, this);
    if (m_pDecoScroll) {
        m_pDecoScroll->itemClickedCallback = [this](Node* item, KivTouchEvent* event) { onDecoClickEnd(item, event); };
        m_pDecoScroll->dragoutNodeEndedCallback = [this](Node* item, KivTouchEvent* event) {
            onDecoDragEnd(item, event);
        };
        // The bar stays hidden until beginAnimation() shows it.
        m_pDecoScroll->hide(false, true, 0);
    } else {
        logMissing("initPanCakeScroll", DECO_CATEGORY);
    }

    for (Node* pancake : m_vecPanCakes) HuxUtils::setNodeOutScreen(pancake, DirectionTop);
}

void P011_004::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    showPlayInterface(m_pStarProgress);
    beginAnimation();
}

void P011_004::onExit() { PBase::onExit(); }

// Counts the sprites really found in the layout, not the number caught.
int P011_004::shownCount() const { return static_cast<int>(m_vecPanCakes.size()); }

// Starts the drops half a second apart: with three pancakes the delays are 0.5, 1.0 and 1.5 s. The
// vector's order is the stacking order, so "001" goes first.
void P011_004::beginAnimation() {
    const int count = shownCount();
    // With no pancakes there is no last landing to show the bar, so it is shown at once.
    if (count == 0 && m_pDecoScroll) m_pDecoScroll->show(true, 0, true);
    for (int k = 1; k <= count; ++k) {
        Node* pancake = m_vecPanCakes[static_cast<size_t>(k - 1)];
        const float delay = DROP_STEP * static_cast<float>(k);
        KivBase* base = KivBase::convertToKivBase(pancake);
        // The sprite already sits off screen, so its place in the stack has to come from the saved
        // position.
        const Vec2 target = base ? base->getSavedPosition() : pancake->getPosition();
        const bool last = k == count;
        HuxActionHelper::playEaseMoveInScreenAction(
            pancake, DirectionTop, target, delay,
            [this, last]() {
                // Each pancake gets this callback, but only the last one's brings in the bar, with
                // a drag hint that points to the plate or, without one, to the middle of the
                // window.
                if (!last || !m_pDecoScroll) return;
                const Vec2 plate = m_pPlateLayer ? worldOf(m_pPlateLayer) : Vec2(winSize.width / 2, winSize.height / 2);
                m_pDecoScroll->showWithDragTip(DRAG_TIP_KEY, plate, 0);
                HuxUtils::delayExecuteWithNode(m_pDecoScroll, 0.6f,
                                               CallFunc::create([]() { HuxUtils::playVoice("P011:017", 0, 0); }));
            },
            false);
        // Scheduled on the scene with the same delay as the drop, to keep sound and movement
        // together.
        HuxUtils::delayExecuteWithNode(this, delay, CallFunc::create([]() { Common::sound.play("P011:013"); }));
    }
}

// A null sticker means nothing was added, so the particle cycle does not advance. The sticker and
// the layout have different parents, so the position goes through world space.
void P011_004::stickerAdded(Node* sticker) {
    if (!sticker || !sceneJson) return;
    const std::string file = stickerParticle(s_stickerParticleCounter);
    ++s_stickerParticleCounter;
    if (ParticleSystem* particle = HuxUtils::playParticle(file.c_str(), sceneJson, PARTICLE_Z))
        particle->setPosition(sceneJson->convertToNodeSpace(worldOf(sticker)));
    else
        logMissing("stickerAdded", file);
}

// Needs exactly one sticker in the container, so it has to be called after the sticker is added.
// The flag is not reset by a new scene, which keeps the voice to one playing per program run.
void P011_004::firstStickerVoice() {
    if (!m_pDecoLayer || !m_pDecoLayer->decoContainer || s_firstStickerVoiced) return;
    if (m_pDecoLayer->decoContainer->getChildrenCount() != 1) return;
    HuxUtils::playVoice(FIRST_STICKER_VOICE, 0, 0);
    s_firstStickerVoiced = true;
}

// Item tag 0 is the cancel item and removes the newest sticker; other tags name the sticker
// picture to add.
void P011_004::onDecoClickEnd(Node* item, KivTouchEvent*) {
    if (!item || !m_pDecoLayer) return;
    const int n = tagOf(item);
    if (n == 0) {
        m_pDecoLayer->deleteLatestDecoration(DecorationLayer::DEFAULT_CATEGORY);
    } else {
        stickerAdded(m_pDecoLayer->addDecoration(stickerFile(n), Vec2(-1000.0f, -1000.0f), true,
                                                 DecorationLayer::DEFAULT_CATEGORY, true));
        if (nextButton) showCommonButton(nextButton, 0, ButtonActionFade);
    }
    // For the cancel item addStars() returns at once, so a removal cannot light the star.
    addStars(item);
    firstStickerVoice();
}

// The item carries the node being dragged in its user data, and the drop point is that node's
// world position. A drop on a spot the decoration layer refuses, or of the cancel item, sends the
// dragged node back and changes no count.
void P011_004::onDecoDragEnd(Node* item, KivTouchEvent*) {
    if (!item || !m_pDecoScroll) return;
    Node* dragged = static_cast<Node*>(item->getUserData());
    if (!dragged) return;
    const int n = tagOf(item);
    const Vec2 at = worldOf(dragged);
    // The cancel item (0) carries no sticker.
    if (n > 0 && m_pDecoLayer && m_pDecoLayer->isAddDecorationEnable(at)) {
        stickerAdded(m_pDecoLayer->addDecoration(stickerFile(n), at, true, DecorationLayer::DEFAULT_CATEGORY, true));
        addStars(item);
        if (nextButton) showCommonButton(nextButton, 0, ButtonActionFade);
        m_pDecoScroll->resumeScroll(item);
        firstStickerVoice();
        return;
    }
    PlateDecorating::sendBack(this, m_pDecoScroll, item, dragged);
}

// Call it after the sticker is added, since the count includes the new one: 9 returns, 10 lights
// the star. m_bStarLit then stays set, so deleting a sticker and adding another does not light it
// twice.
void P011_004::addStars(Node* item) {
    if (m_bStarLit || tagOf(item) == 0 || !m_pDecoLayer || !m_pDecoLayer->decoContainer) return;
    if (static_cast<int>(m_pDecoLayer->decoContainer->getChildrenCount()) < STAR_STICKERS) return;
    if (m_pStarProgress) m_pStarProgress->lightStar(false, true);
    Common::sound.play("Common:101");
    m_bStarLit = true;
}

// Input is switched off first because the scene stays up for the delay, and a second tap would
// queue a second jump. The plate is drawn before the jump is scheduled, while its nodes still
// exist.
void P011_004::nextButtonClicked(Node*, KivTouchEvent*) {
    if (nextButton) nextButton->setEnabled(false, true);
    if (m_pDecoScroll) m_pDecoScroll->stopDragTip();
    setEnabled(false, true);
    HuxUtils::playParticle("particles/complete.plist", this, PARTICLE_Z);
    Common::sound.play("Common:015");
    savePanCakeRender();
    Common::sound.play("Common:button");
    // Read now and captured by value, so the delayed callback needs nothing from the scene.
    // Without a star bar, 2 is passed on.
    const int stars = m_pStarProgress ? m_pStarProgress->getLitCount() : 2;
    HuxUtils::delayExecuteWithNode(this, MEAL_DELAY, CallFunc::create([stars]() {
                                       CommonEat::setFromScene(GAME_P011, stars, -1);
                                       Loading::gotoScene(GAME_COMMON_EAT, nullptr);
                                   }));
}

bool P011_004::savePanCakeRender() {
    return PlateDecorating::renderPlate(m_pPlateLayer, m_pDecoLayer, RENDER_FRAME, DISH_FILE, kTag, "savePanCakeRender");
}

// Takes the bars and the stickers' delete marks out of the picture. Whatever is hidden here must
// be shown again in onSnapshotClosed().
void P011_004::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    if (starBar) starBar->setVisible(false);
    if (m_pStarProgress) m_pStarProgress->setVisible(false);
    if (m_pDecoScroll) m_pDecoScroll->setVisible(false);
    if (m_pDecoLayer) m_pDecoLayer->setDecorationsDeletingIsVisible(false);
}

void P011_004::onSnapshotClosed() {
    PBase::onSnapshotClosed();
    if (starBar) starBar->setVisible(true);
    if (m_pStarProgress) m_pStarProgress->setVisible(true);
    if (m_pDecoScroll) m_pDecoScroll->setVisible(true);
    if (m_pDecoLayer) m_pDecoLayer->setDecorationsDeletingIsVisible(true);
}
