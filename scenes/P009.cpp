/*
 * Runs one round of the game, from loading the layout to the star dialog. init loads the layout
 * and then sets up the shop; startPlay waits for the opening dialogue and lets the first customer
 * in. The clock is started from the customers' side, through timeAndScoreAni, when somebody
 * reaches the door outside the tutorial. The two labels hold the state of the round: time rewrites
 * the seconds, and gameOver reads the coins and turns them into stars. A snapshot hides both
 * panels and stops the clock in between.
 */
#include "scenes/P009.h"

#include <cstdio>
#include <cstdlib>

#include "app/DataManager.h"
#include "app/PLoader.h"
#include "engine/2d/Label.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/RenderTexture.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/skeleton/Animation.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/ModalDialog.h"
#include "app/Common.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/SceneLog.h"
#include "toolkit/StarProgressBar.h"
#include "widgets/Model.h"

using namespace engine;

namespace {

const char* const kTag = "P009";
const SceneLog logMissing(kTag);

PLoader s_loader(GAME_P009, &P009::createSceneNode, &P009::asyncLoadSceneResource);

}  // namespace

const char* const P009::ANIMALS[P009::ANIMAL_COUNT] = {"fox", "elephant", "deer",   "dog",    "bear_a", "pig",
                                                     "rabbit", "cat",   "bear_b", "bear_c", "lion",   "squirrel"};
// Static, so it outlives the scene: while it is true the shop gets a single customer and arrivals
// do not start the countdown.
bool P009::s_bNoviceTips = true;

P009::P009() : m_vecFoodBag(HuxUtils::getShuffleVector(1, FOOD_COUNT)) {}

// The lists retain their entries and release them when they go.
P009::~P009() = default;

void P009::asyncLoadSceneResource() {
    KivLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, nullptr);
    PBase::preloadNPCTalkingSkeletonResource(GAME_P009);
}

Node* P009::createSceneNode(void* param) {
    auto* scene = new P009();
    // Set before init, so that the set-up can already read it.
    scene->userData = param;
    scene->autorelease();
    scene->init();
    return scene;
}

// At 10 coins a customer, four served give 40 coins and 1 star, five give 50 and 2 stars, ten give
// 100 and 3 stars. Zero coins still earn 1 star.
int P009::starsForCoins(int coins) {
    if (coins >= 100) return 3;
    if (coins >= 50) return 2;
    return 1;
}

bool P009::init() {
    if (!PBase::init()) return false;
    // The layout has to come first, because the look-ups in the steps below search sceneJson.
    initSceneJson(LAYOUT_FILE);
    if (sceneJson == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "P009::init", LAYOUT_FILE);
        return false;
    }
    initModel();
    initSeat();
    initTable();
    initMachine();
    initFoodDialog();
    initCoinAndTime();
    initNoviceMaskRender();
    m_pStarProgressBar = StarProgressBar::create(this, DirectionLeft);
    return true;
}

void P009::initModel() {
    m_pHeroine = Model::create(layoutNode("P009::initModel", "quenna"), "quenna", true, false);
    if (m_pHeroine == nullptr) return;
    m_pHeroine->setVisible(false);
    m_pHeroine->setClickAnimationEnable(true, 0);
    m_pHeroine->setClickAnimationFromConfig();
    m_pHeroine->clickVoiceKey = "P009:008";
}

void P009::initCoinAndTime() {
    const char* fn = "P009::initCoinAndTime";
    for (const char* name : {"coin", "time"}) {
        Node* panel = layoutNode(fn, name);
        if (panel == nullptr) continue;
        HuxUtils::setNodeOutScreen(panel, DirectionTop);
        panel->setRotation(360.0f);
    }
    // The hidden state of "number" is also a flag: sceneModelAnimation takes it to mean that the
    // clock has not started. Showing it earlier would keep the countdown from starting there.
    for (const char* name : {"number_0", "sign", "number", "seconds"})
        if (Node* child = layoutNode(fn, name)) child->setVisible(false);
}

void P009::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    WeakPtr<P009> self(this);
    // The dialogue may end after the scene is gone, so the callback holds a weak pointer.
    showNpcTalking([self] {
        if (P009* scene = self.get()) scene->startPlay();
    });
}

void P009::startPlay() {
    if (homeButton) showCommonButton(homeButton, 0.5f, ButtonActionFly);
    if (cameraButton) showCommonButton(cameraButton, 0.5f, ButtonActionFly);
    beginAnimation();
    showGameAds();
    m_bBeforeStart = false;
    // Tutorial step 1 can be asked for here, while the overlay is still hidden, or by
    // sceneModelAnimation once the first customer has sat down.
    if (m_pMaskTexture != nullptr && !m_pMaskTexture->isVisible())
        HuxUtils::delayExecuteWithNode(this, 0.9f, CallFunc::create([this] { noviceTips(1); }));
    if (m_pHeroine) m_pHeroine->setVisible(true);
}

void P009::onExit() { PBase::onExit(); }

void P009::beginAnimation() { updateModel(); }

void P009::timeAndScoreAni() {
    const char* fn = "P009::timeAndScoreAni";
    WeakPtr<P009> self(this);
    HuxActionHelper::moveRotateInAction(layoutNode(fn, "coin"), 0.5f, 0.0f, [self, fn] {
        if (P009* scene = self.get()) {
            for (const char* name : {"number_0", "sign"})
                if (Node* child = scene->layoutNode(fn, name)) child->setVisible(true);
        }
    });
    // The clock is scheduled only when the panel has arrived, so the roll-in costs the player no
    // time.
    HuxActionHelper::moveRotateInAction(layoutNode(fn, "time"), 0.5f, 0.0f, [self, fn] {
        P009* scene = self.get();
        if (scene == nullptr) return;
        for (const char* name : {"number", "seconds"})
            if (Node* child = scene->layoutNode(fn, name)) child->setVisible(true);
        scene->schedule([scene](float dt) { scene->time(dt); }, 1.0f, TIME_KEY);
    });
}

void P009::time(float) {
    // The label is the clock's own counter. From "12" it goes to 11 in silence, from "11" to 10
    // with the warning sound, which repeats each second down to 1; from "1" it reaches 0 and the
    // round ends.
    const int left = labelValue("P009::time", "number") - 1;
    setLabelValue("P009::time", "number", left);
    // A label that starts at 0 or holds no number still ends the game.
    if (left <= 0) {
        // onSnapshotClosed tests this flag and would otherwise start the countdown again.
        m_bGameOver = true;
        unschedule(TIME_KEY);
        setEnabled(false, true);
        gameOver();
    } else if (left <= 10) {
        Common::sound.play("Common:025");
    }
}

void P009::gameOver() {
    if (sceneJson != nullptr) {
        KivSprite* timeUp = KivSprite::create(TIME_UP_FILE, true);
        if (timeUp == nullptr) {
            Log::print(LOG_ERROR, kTag, "%s: %s", "P009::gameOver", TIME_UP_FILE);
        } else {
            timeUp->setScale(0.0f);
            const Vec2 centre(visibleOrigin.x + visibleSize.width / 2, visibleOrigin.y + visibleSize.height / 2);
            timeUp->setPosition(sceneJson->convertToNodeSpace(centre));
            // One above the last child's order: 7 there gives 8, and a layout without children
            // gives 1.
            const int z = sceneJson->getChildren().empty() ? 0 : sceneJson->getChildren().back()->getLocalZOrder();
            sceneJson->addChild(timeUp, z + 1);
            // The sign lasts 0.5 + 1.5 + 0.5 = 2.5 seconds, the same as the delay before the star
            // dialog below. Changing only one makes them overlap or leaves a gap.
            timeUp->runAction(Sequence::create(
                Spawn::create(ScaleTo::create(0.5f, 1.0f), RotateTo::create(0.5f, 1080.0f),
                              CallFunc::create([] { Common::sound.play("Common:024"); })),
                DelayTime::create(1.5f), FadeOut::create(0.5f), RemoveSelf::create()));
        }
    }
    HuxUtils::delayExecuteWithNode(this, 2.5f, CallFunc::create([this] {
                                       // The label is read when the delay ends, so coins added to
                                       // it during those 2.5 seconds still count.
                                       const int coins = labelValue("P009::gameOver", "number_0");
                                       int stars = starsForCoins(coins);
                                       if (m_pStarProgressBar != nullptr) {
                                           m_pStarProgressBar->lightToStar(stars, false, false);
                                           // The dialog shows the number the bar reports as lit;
                                           // without a bar the computed number stands.
                                           stars = m_pStarProgressBar->getLitCount();
                                       }
                                       showStarDialog(stars, 0.0f);
                                   }));
    for (const char* animal : ANIMALS) DataManager::setItemWaitGet(animal, true);
}

void P009::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    m_bHudShown = false;
    for (const char* name : {"coin", "time"})
        if (Node* panel = layoutNode("P009::onSnapshotBefore", name)) panel->setVisible(false);
    // The label keeps the seconds left, and onSnapshotClosed lets the countdown go on from there.
    if (!s_bNoviceTips) unschedule(TIME_KEY);
}

void P009::onSnapshotClosed() {
    PBase::onSnapshotClosed();
    m_bHudShown = true;
    for (const char* name : {"coin", "time"})
        if (Node* panel = layoutNode("P009::onSnapshotClosed", name)) panel->setVisible(true);
    // The clock stays stopped once the game is over.
    if (!s_bNoviceTips && !m_bGameOver) schedule([this](float dt) { time(dt); }, 1.0f, TIME_KEY);
}

// ---------------------------------------------------------------- look-ups

Node* P009::layoutNode(const char* function, const std::string& name) const {
    return SceneHelpers::layoutChild(sceneJson, logMissing, function, name);
}

KivSprite* P009::layoutSprite(const char* function, const std::string& name) const {
    return SceneHelpers::layoutChild<KivSprite>(sceneJson, logMissing, function, name);
}

KivLayer* P009::layoutLayer(const char* function, const std::string& name) const {
    return SceneHelpers::layoutChild<KivLayer>(sceneJson, logMissing, function, name);
}

Label* P009::layoutLabel(const char* function, const std::string& name) const {
    return SceneHelpers::layoutChild<Label>(sceneJson, logMissing, function, name);
}

KivSkeletonAnimation* P009::layoutSkeleton(const char* function, const std::string& name) const {
    return SceneHelpers::layoutChild<KivSkeletonAnimation>(sceneJson, logMissing, function, name);
}

// atoi stops at the first character after the digits, so "25s" reads as 25. Callers can't tell a
// missing label from a real 0.
int P009::labelValue(const char* function, const std::string& name) const {
    Label* label = layoutLabel(function, name);
    return label != nullptr ? std::atoi(label->getString().c_str()) : 0;
}

void P009::setLabelValue(const char* function, const std::string& name, int value) {
    if (Label* label = layoutLabel(function, name)) {
        // The longest 32-bit value, -2147483648, takes 11 characters and the end mark, so 16 bytes
        // are enough.
        char text[16];
        std::snprintf(text, sizeof(text), "%d", value);
        label->setString(text);
    }
}

int P009::portionCount(int food) const { return labelValue("P009::portionCount", KivUtils::stringAddInt("Text_", food, 1)); }

Vec2 P009::positionIn(Node* node, Node* space) {
    // A missing node gives (0, 0), which is also a valid point, so a caller that must know the
    // difference checks first.
    if (node == nullptr || space == nullptr) return Vec2();
    Node* parent = node->getParent();
    // getPosition is relative to the parent, so the way leads through world space. Without scaling
    // or rotation, a node at (10, 5) in a parent with its origin at (100, 50) is at (110, 55) in
    // the world, and at (50, 5) in a space with its origin at (60, 50).
    const Vec2 world = parent != nullptr ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    return space->convertToNodeSpace(world);
}

float P009::animationSeconds(KivSkeletonAnimation* skeleton, const char* name) {
    return SceneHelpers::animationSeconds(skeleton, name, logMissing, "P009::animationSeconds");
}
