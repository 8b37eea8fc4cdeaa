/*
 * Runs one round of a bubble shooter from level choice to star award. The constructor picks the
 * level, and init loads the layout, fills the board and parks the pieces below their places. After
 * the entry transition the NPC talks, then afterTalking slides the pieces in, and the end of the
 * board's slide leads through startPlay to startGame, which schedules the frame update. These
 * methods share m_pBubbleLayer, m_mapBubbles, m_iGameState and m_iRescueIndex with the grid code.
 * gameOver turns the rescue index into stars, and its guard lets it take effect once per scene.
 */
#include "scenes/P006.h"

#include <cstdio>

#include "app/Common.h"
#include "app/DataManager.h"
#include "app/PLoader.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/SceneLog.h"
#include "widgets/Model.h"

using namespace engine;

namespace {

const SceneLog logMissing("P006");

PLoader s_loader(GAME_P006, &P006::createSceneNode, &P006::asyncLoadSceneResource);

constexpr float kSlideDown = 300.0f;
constexpr float kSlideSeconds = 1.0f;
constexpr float kSlideRate = 1.5f;
// A win launches these from 1.0 s on, 0.15 s apart, so the last leaves at 1.0 + 29 * 0.15 = 5.35 s
// and arrives 0.4 s later, inside the 7.5 s delay that gameOver passes to the star dialog. A
// higher count needs a longer delay.
constexpr int kShowBubbles = 30;

}  // namespace

Size P006::s_bubbleSize(60.0f, 61.0f);
int P006::s_iLevel = 0;

Bubble::~Bubble() = default;

// ---------------------------------------------------------------- registration and helpers

Node* P006::createSceneNode(void* param) {
    auto* scene = new P006();
    scene->userData = param;
    scene->autorelease();
    scene->init();
    return scene;
}

void P006::asyncLoadSceneResource() {
    KivLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, nullptr);
    PBase::preloadNPCTalkingSkeletonResource(GAME_P006);
}

std::string P006::getBubbleFile(_eBubbleColor color) {
    switch (color) {
        case BUBBLE_RED:
        case BUBBLE_YELLOW:
        case BUBBLE_BLUE:
        case BUBBLE_GREEN:
            return SceneHelpers::numbered("game/03_minigame/p006/pop%03i.png", static_cast<int>(color));
        case BUBBLE_RAINBOW: return "game/03_minigame/p006/raibowpop.png";
        case BUBBLE_BOMB: return "game/03_minigame/p006/boompop.png";
        case BUBBLE_PET: return "game/03_minigame/p006/petpop.png";
        default: return "";
    }
}

std::vector<std::string> P006::petKeys() { return {"fox", "elephant", "deer", "dog", "pig", "rabbit", "cat"}; }

unsigned long P006::clockSeed() {
    // The cast keeps the low 32 bits: 5000 ms becomes 5000000000, which wraps to 705032704 and is
    // already below the modulus. A result of 0 is possible, and shuffleWithSeed replaces it with
    // 1.
    const auto nanos = static_cast<uint64_t>(Clock::nowMs()) * 1000000ull;
    return static_cast<unsigned long>(static_cast<uint32_t>(nanos) % 2147483647u);
}

// Row 3, column 11 gives "3_11". This text is the key of m_mapBubbles, so code that reads or
// writes the grid has to build it the same way.
std::string P006::cellKey(int row, int column) {
    char key[32];
    std::snprintf(key, sizeof(key), "%i_%i", row, column);
    return key;
}

_eBubbleColor P006::colourOf(KivSprite* sprite) {
    if (sprite == nullptr) return BUBBLE_NONE;
    // The tag is a float and the cast cuts towards zero; adding 0.1 keeps a value held as 2.99
    // from becoming 2.
    return static_cast<_eBubbleColor>(static_cast<int>(sprite->getUserTag() + 0.1f));
}

// ---------------------------------------------------------------- life cycle

P006::P006() {
    m_vecPetNames = petKeys();
    shuffleWithSeed(m_vecPetNames, clockSeed());
    // The level is static and moves on with each scene constructed, whether or not the last round
    // was finished: 0 becomes 1, 6 becomes 7, and 7 + 1 exceeds LEVEL_COUNT and wraps to 1.
    s_iLevel = s_iLevel + 1 > LEVEL_COUNT ? 1 : s_iLevel + 1;
}

P006::~P006() {
    // The map stores plain pointers, each with a reference taken by createBubble, so clearing it
    // alone would leak the bubbles.
    for (auto& entry : m_mapBubbles) {
        if (entry.second != nullptr) entry.second->release();
    }
    m_mapBubbles.clear();
}

void P006::initSceneJson(const char* file) {
    PBase::initSceneJson(file);
    if (sceneJson == nullptr) return;
    // Hidden through opacity, not visibility, because startGame brings the arrow back with a fade,
    // which changes opacity alone.
    if (Node* arrow = sceneJson->getSubNode("arrow001")) arrow->setOpacity(0);
    else logMissing("P006::initSceneJson", "arrow001");
}

bool P006::init() {
    if (!PBase::init()) return false;

    initSceneJson(LAYOUT_FILE);
    if (sceneJson == nullptr) return false;
    sceneJson->playAllAnimation(false, true, nullptr, nullptr);

    // initGame chooses m_pBubbleLayer, which the sliding code at the end of init also lowers and
    // hides.
    initGame();
    initBubbleShootEvent();
    initExchangeReadyWithNext();
    resetReadyAndNextBubble();

    Node* angel = sceneJson->getSubNode("angel");
    if (angel == nullptr) logMissing("P006::init", "angel");
    m_pModel = Model::create(angel, "bear_a", false, false);
    if (m_pModel != nullptr) {
        if (angel == nullptr) sceneJson->addChild(m_pModel);
        m_pModel->setAutoAnimationEnable(true, 5, 8);
        m_pModel->setAutoAnimationNames(3, "aniWorried", "aniSad", "aniHungry");
    } else {
        logMissing("P006::init", "bear_a");
    }
    if (angel != nullptr) sceneJson->removeSubNode("angel", true);

    std::vector<Node*> sliding = {m_pBubbleLayer, sceneJson->getSubNode("shot_front2"), m_pModel,
                                  sceneJson->getSubNode("shots"), sceneJson->getSubNode("box_layer")};
    for (Node* node : sliding) {
        if (node == nullptr) continue;
        // The resting place has to be saved before the shift, since afterTalking slides back to
        // it. A node at y 500 saves 500 and starts at 200; saved later, 200 would become its
        // destination.
        if (KivBase* base = KivBase::convertToKivBase(node)) base->saveCurrentPosition();
        node->setPositionY(node->getPositionY() - kSlideDown);
    }
    if (m_pBubbleLayer != nullptr) m_pBubbleLayer->setVisible(false);
    return true;
}

void P006::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    showNpcTalking([this]() { afterTalking(); });
}

void P006::onExit() { PBase::onExit(); }

void P006::onSnapshotBefore() { PBase::onSnapshotBefore(); }

void P006::onSnapshotClosed() { PBase::onSnapshotClosed(); }

void P006::afterTalking() {
    showCommonButton(homeButton, 0.5f, ButtonActionFly);
    showCommonButton(cameraButton, 0.5f, ButtonActionFly);
    if (sceneJson == nullptr || m_pBubbleLayer == nullptr) return;

    m_pBubbleLayer->setVisible(true);
    for (Model* pet : m_vecPetModels) pet->setAutoAnimationEnable(true, 5.0f + KivUtils::randomInt(5), 13);

    // The board stops 156 above its saved place, which is three rows of 52. clearSameBubbles may
    // later bring it down to the saved place itself.
    const Vec2 raised = m_pBubbleLayer->getSavedPosition() + Vec2(0, BOARD_RAISE);
    m_pBubbleLayer->runAction(Sequence::create(EaseOut::create(MoveTo::create(kSlideSeconds, raised), kSlideRate),
                                               CallFunc::create([this]() { startPlay(); })));

    std::vector<Node*> others = {sceneJson->getSubNode("shot_front2"), m_pModel, sceneJson->getSubNode("shots"),
                                 sceneJson->getSubNode("box_layer")};
    for (Node* node : others) {
        KivBase* base = node != nullptr ? KivBase::convertToKivBase(node) : nullptr;
        if (base == nullptr) continue;
        node->runAction(EaseOut::create(MoveTo::create(kSlideSeconds, base->getSavedPosition()), kSlideRate));
    }
}

void P006::startPlay() {
    if (sceneJson != nullptr) {
        // Reparenting waits for the end of the board's slide, because the slide targets are
        // positions in the old parents' space.
        Node* root = sceneJson;  // the layout's nodes hang from the layout itself
        for (Node* node : {static_cast<Node*>(m_pModel), sceneJson->getSubNode("shots"),
                           sceneJson->getSubNode("box_layer")}) {
            if (node != nullptr && node->getParent() != root) HuxUtils::reorderNodeToOtherParent(node, root, -1);
        }
    }
    showGameAds();
    startGame(true);
}

void P006::startGame(bool voice) {
    m_iGameState = 1;
    // Unscheduling first keeps a repeated call from scheduling update twice.
    unscheduleUpdate();
    scheduleUpdate();
    if (!voice) return;
    HuxUtils::playVoice("P006:014", 0, 0);
    Node* arrow = sceneJson != nullptr ? sceneJson->getSubNode("arrow001") : nullptr;
    if (arrow == nullptr) return;
    arrow->runAction(Sequence::create(DelayTime::create(2.0f), FadeTo::create(0.1f, 255), RotateBy::create(5.0f, 720),
                                      FadeOut::create(0.1f), Hide::create()));
}

void P006::setGameReady() {
    m_pFlyBubble = nullptr;
    m_iGameState = 1;
}

bool P006::isLevelPetsRescue() {
    // A level with fewer pet slots than five is won once its pets are free.
    const int placed = static_cast<int>(m_vecPetModels.size());
    // m_iRescueIndex starts at 1 and grows by one per freed pet, so three placed pets are all free
    // at 4 > 3 and five at 6 > 5. Freed pets stay in m_vecPetModels, so the total does not shrink
    // during play.
    return m_iRescueIndex > (placed < PET_COUNT ? placed : PET_COUNT);
}

// ---------------------------------------------------------------- the end

void P006::gameOver() {
    if (m_bGameOver) return;
    HuxUtils::playParticle("complete.plist", this, PARTICLE_Z);
    Common::sound.play("Common:058");
    if (m_pBubbleLayer != nullptr) m_pBubbleLayer->setVisible(false);
    m_bGameOver = true;
    unscheduleUpdate();

    int stars = 1;
    float delay = 2.0f;
    // An index above 4 means at least four pets are free, which wins even with a fifth still
    // trapped.
    if (m_iRescueIndex > 4 || isLevelPetsRescue()) {
        if (m_pNextBubble != nullptr && m_pNextBubble->getParent() != nullptr) {
            Node* parent = m_pNextBubble->getParent();
            const int z = m_pNextBubble->getLocalZOrder() + 1;
            for (int i = 0; i < kShowBubbles; ++i) {
                KivBase* copy = m_pNextBubble->cloneToNode(parent, z, false, false);
                auto* sprite = copy != nullptr ? dynamic_cast<KivSprite*>(copy->nodeInstance()) : nullptr;
                if (sprite == nullptr) continue;
                // Copy 0 keeps the picture of the real next bubble and is visible at once, so it
                // takes the place of the original hidden below. The others appear only at launch.
                if (i > 0) {
                    const auto colour = static_cast<_eBubbleColor>(1 + KivUtils::randomInt(4));
                    sprite->loadSpriteTexture(getBubbleFile(colour), false, true);
                }
                sprite->setVisible(i == 0);
                sprite->runAction(Sequence::create(DelayTime::create(1.0f + 0.15f * static_cast<float>(i)),
                                                   Show::create(), CallFunc::create([this, sprite]() {
                                                       Common::sound.play("P006:008");
                                                       flyBubble(sprite);
                                                   })));
            }
            m_pNextBubble->setVisible(false);
        }
        stars = 3;
        delay = 7.5f;
    } else {
        HuxUtils::delayExecuteWithNode(this, 1.0f, CallFunc::create([this]() {
            KivSprite* lose = KivSprite::create(LOSE_PICTURE, true);
            if (lose == nullptr) {
                logMissing("P006::gameOver", LOSE_PICTURE);
                return;
            }
            lose->setPosition(Vec2(winSize.width * 0.5f, winSize.height * 0.5f));
            lose->setScale(0);
            addChild(lose, 300);
            lose->runAction(Sequence::create(ScaleTo::create(0.3f, 1.1f), ScaleTo::create(0.1f, 1.0f)));
        }));
        // One freed pet moves the index from 1 to 2 and earns the second star.
        stars = m_iRescueIndex >= 2 ? 2 : 1;
    }

    for (Model* pet : m_vecRescuedPets) {
        if (!DataManager::isItemGetted(pet->modelKey)) DataManager::setItemWaitGet(pet->modelKey, true);
    }
    m_iAwardedStars = stars;
    showStarDialog(stars, delay);
}

void P006::flyBubble(KivSprite* bubble) {
    if (bubble == nullptr || bubble->getParent() == nullptr) return;
    const Vec2 world(winSize.width * 0.5f - 200 + KivUtils::randomInt(400),
                     winSize.height * 0.5f + 100 + KivUtils::randomInt(200));
    // MoveTo works in the parent's space, so the point picked on screen, around the centre line
    // and at least 100 above the middle, is converted first.
    const Vec2 target = bubble->getParent()->convertToNodeSpace(world);
    bubble->runAction(Sequence::create(EaseOut::create(MoveTo::create(0.4f, target), 2.0f),
                                       CallFunc::create([this, bubble]() {
                                           if (ParticleSystem* p = HuxUtils::playParticle("icon.plist", this, PARTICLE_Z))
                                               p->setPosition(convertToNodeSpace(bubble->getPositionWorld()));
                                           Common::sound.play("Common:007");
                                       }),
                                       Hide::create()));
}
