// The bubble grid of P006: cells, level loading with the trapped pets, neighbours on
// the staggered rows, groups, rainbow and bomb landings, clearing, rescue and falling.
#include <cmath>
#include <cstdio>
#include <set>

#include "app/Common.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P006.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/SceneLog.h"
#include "widgets/Model.h"

using namespace engine;
constexpr auto formatted = &SceneHelpers::numbered;

namespace {

const char* const kTag = "P006";
const SceneLog logMissing(kTag);

std::string markerName(int level, int row, int column) {
    char text[48];
    std::snprintf(text, sizeof(text), "map%i_%i_%i", level, row, column);
    return text;
}

// Plays a particle on `scene` at a node's world position.
void particleAt(const char* name, Node* scene, Node* at) {
    ParticleSystem* particle = HuxUtils::playParticle(name, scene, P006::PARTICLE_Z);
    if (particle == nullptr || at == nullptr || at->getParent() == nullptr) return;
    particle->setPosition(scene->convertToNodeSpace(at->getParent()->convertToWorldSpace(at->getPosition())));
}

}  // namespace

// Rows and columns count from 1, and rows run down from the board's top edge. With cells of 60 x
// 61, cell 1_1 lies at x 30 and 30.5 below the top, cell 2_1 at x 60 and 82.5 below. Diagonal
// neighbours are 30 across and 52 down, so about 60 apart, like neighbours within a row.
Vec2 P006::getBubblePos(int row, int column) {
    const float height = m_pBubbleLayer != nullptr ? m_pBubbleLayer->getContentSize().height : 0.0f;
    float x = (column - 1) * s_bubbleSize.width + s_bubbleSize.width * 0.5f;
    if (row % 2 == 0) x += s_bubbleSize.width * 0.5f;
    const float y = height - ((row - 1) * ROW_PITCH + s_bubbleSize.height * 0.5f);
    return Vec2(x, y);
}

Bubble* P006::bubbleAt(const std::string& key) const {
    auto found = m_mapBubbles.find(key);
    return found != m_mapBubbles.end() ? found->second : nullptr;
}

Bubble* P006::bubbleAt(int row, int column) const { return bubbleAt(cellKey(row, column)); }

Bubble* P006::createBubble(_eBubbleColor colour, int row, int column, KivSprite* sprite) {
    if (sprite == nullptr || m_pBubbleLayer == nullptr) return nullptr;
    if (sprite->getParent() != nullptr) HuxUtils::reorderNodeToOtherParent(sprite, m_pBubbleLayer, 0);
    else m_pBubbleLayer->addChild(sprite, 0);
    sprite->setPosition(getBubblePos(row, column));

    auto* bubble = new Bubble(colour, row, column, sprite);
    bubble->autorelease();
    const std::string key = cellKey(row, column);
    auto found = m_mapBubbles.find(key);
    if (found != m_mapBubbles.end()) {
        if (found->second != nullptr) found->second->release();
        m_mapBubbles.erase(found);
    }
    // This reference belongs to the map and is given back by whatever removes the entry. The one
    // from new goes to the autorelease pool, so callers only borrow the returned pointer.
    bubble->retain();
    m_mapBubbles.emplace(key, bubble);
    return bubble;
}

void P006::initGame() {
    if (sceneJson == nullptr) return;
    for (int level = 1; level <= LEVEL_COUNT; ++level) {
        KivLayer* board = sceneJson->getSubLayer(formatted("bubble_map%i", level).c_str());
        if (board == nullptr) {
            logMissing("P006::initGame", formatted("bubble_map%i", level));
            continue;
        }
        board->setVisible(false);
        board->setContentSize(Size(BOARD_WIDTH, board->getContentSize().height));
    }
    addGameBubblesToBubbleLayer(s_iLevel);
}

void P006::addGameBubblesToBubbleLayer(int level) {
    const std::string boardName = formatted("bubble_map%i", level);
    KivLayer* board = sceneJson != nullptr ? sceneJson->getSubLayer(boardName.c_str()) : nullptr;
    if (board == nullptr) {
        logMissing("P006::addGameBubblesToBubbleLayer", boardName);
        return;
    }
    m_pBubbleLayer = board;
    for (auto& entry : m_mapBubbles) {
        if (entry.second != nullptr) entry.second->release();
    }
    m_mapBubbles.clear();
    m_vecFallBubbles.clear();
    m_vecPetModels.clear();
    board->setVisible(true);

    std::vector<Bubble*> slots;
    for (int row = 1; row <= LEVEL_ROWS; ++row) {
        for (int column = 1; column <= cellsInRow(row); ++column) {
            KivSprite* marker = sceneJson->getSubSprite(markerName(level, row, column).c_str());
            if (marker == nullptr || !marker->isVisible() || marker->getParent() != board) continue;
            marker->setVisible(false);
            const auto colour = static_cast<_eBubbleColor>(1 + KivUtils::randomInt(4));
            KivSprite* sprite = KivSprite::create(getBubbleFile(colour), true);
            if (sprite == nullptr) {
                logMissing("P006::addGameBubblesToBubbleLayer", getBubbleFile(colour));
                continue;
            }
            Bubble* bubble = createBubble(colour, row, column, sprite);
            // The marker's picture, not the random colour, decides which cells can hold a pet.
            // With eight such cells, five become pets and three keep their ordinary colour.
            if (bubble != nullptr && KivUtils::endWith(marker->getSpriteFileName(), PET_SLOT_SUFFIX))
                slots.push_back(bubble);
        }
    }
    shuffleWithSeed(slots, clockSeed());

    const size_t pets = std::min<size_t>(slots.size(), PET_COUNT);
    if (pets < PET_COUNT)
        Log::print(LOG_ERROR, kTag, "%s: %s %d", "P006::addGameBubblesToBubbleLayer pet slots of", boardName.c_str(),
                   static_cast<int>(slots.size()));
    for (size_t n = 0; n < pets && n < m_vecPetNames.size(); ++n) {
        Bubble* slot = slots[n];
        // The bubble becomes a pet before its model exists. If the model fails, the pet colour and
        // picture stay, but m_vecPetModels, which isLevelPetsRescue counts, does not grow.
        slot->colour = BUBBLE_PET;
        slot->sprite->loadSpriteTexture(getBubbleFile(BUBBLE_PET), false, true);
        Model* pet = Model::create(nullptr, m_vecPetNames[n], false, false);
        if (pet == nullptr) {
            logMissing("P006::addGameBubblesToBubbleLayer", m_vecPetNames[n]);
            continue;
        }
        const Size& size = slot->sprite->getContentSize();
        // This is in the sprite's own space, as the pet becomes its child: a 60 x 61 picture gives
        // (30, 10.5).
        pet->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f - 20));
        pet->setScale(0.15f);
        pet->idleAnimationName = "aniIdlebig";
        pet->autoVoiceKey = "P006:006";
        pet->playAnimation("aniIdlebig", true, 0);
        pet->setAutoAnimationNames(1, "aniCry");
        slot->sprite->addChild(pet, -1, "pet");
        m_vecPetModels.pushBack(pet);
    }

    for (KivSprite* dot : m_vecLineDots) dot->removeFromParent();
    m_vecLineDots.clear();
    for (int i = 0; i < LINE_DOT_COUNT; ++i) {
        KivSprite* dot = KivSprite::create(DOT_PICTURE, true);
        if (dot == nullptr) {
            logMissing("P006::addGameBubblesToBubbleLayer", DOT_PICTURE);
            break;
        }
        dot->setVisible(false);
        board->addChild(dot);
        m_vecLineDots.pushBack(dot);
    }
    m_iShotCount = 0;
    m_iSpecialEvery = 4 + KivUtils::randomInt(2);
    m_iRainbowLeft = 1 + KivUtils::randomInt(2);
    m_iBombLeft = 1 + KivUtils::randomInt(2);
}

// Even rows sit half a cell to the right, so an odd row touches column - 1 and column in the rows
// above and below, an even row column and column + 1. Cell 3_5 gives 3_4, 3_6, 2_5, 2_4, 4_5 and
// 4_4; cell 2_11 at the right end gives 2_10, 1_11, 1_12, 3_11 and 3_12. Keys may name empty
// cells, which getAroundBubbles drops.
std::vector<std::string> P006::getAroundPos(int row, int column) {
    std::vector<std::string> keys;
    if (column > 1) keys.push_back(cellKey(row, column - 1));
    if (column == 1 || column < cellsInRow(row)) keys.push_back(cellKey(row, column + 1));
    for (int i : {row - 1, row + 1}) {
        if (i < 1 || i > m_iMaxRow) continue;
        if (column <= cellsInRow(i)) keys.push_back(cellKey(i, column));
        if (row % 2 == 1) {
            if (column > 1) keys.push_back(cellKey(i, column - 1));
        } else {
            keys.push_back(cellKey(i, column + 1));
        }
    }
    return keys;
}

Vector<Bubble*> P006::getAroundBubbles(Bubble* bubble) {
    Vector<Bubble*> around;
    if (bubble == nullptr) return around;
    for (const std::string& key : getAroundPos(bubble->row, bubble->column)) {
        if (Bubble* neighbour = bubbleAt(key)) around.pushBack(neighbour);
    }
    return around;
}

// A flood fill whose result is also its queue: each match is appended and later has its own
// neighbours tested. The loop goes by index because the vector grows during the walk, and contains
// keeps neighbours from adding each other endlessly. The start is included, so a lone bubble gives
// size 1.
Vector<Bubble*> P006::findSameBubbles(Bubble* bubble) {
    Vector<Bubble*> same;
    if (bubble == nullptr) return same;
    same.pushBack(bubble);
    for (size_t i = 0; i < same.size(); ++i) {
        for (Bubble* neighbour : getAroundBubbles(same.at(i))) {
            if (neighbour->colour == bubble->colour && !same.contains(neighbour)) same.pushBack(neighbour);
        }
    }
    return same;
}

// Finds what has lost its hold by tracing what still has it: from the top row it walks through
// touching bubbles of any colour, and whatever in the map was not reached falls. An empty top row
// therefore drops the whole grid. The grid itself is not changed here.
Vector<Bubble*> P006::getFallBubbles() {
    std::vector<Bubble*> held;
    std::set<Bubble*> seen;
    for (int column = 1; column <= 12; ++column) {
        Bubble* top = bubbleAt(1, column);
        if (top != nullptr && seen.insert(top).second) held.push_back(top);
    }
    for (size_t i = 0; i < held.size(); ++i) {
        for (Bubble* neighbour : getAroundBubbles(held[i])) {
            if (seen.insert(neighbour).second) held.push_back(neighbour);
        }
    }
    Vector<Bubble*> fall;
    for (auto& entry : m_mapBubbles) {
        if (entry.second != nullptr && seen.count(entry.second) == 0) fall.pushBack(entry.second);
    }
    return fall;
}

int P006::getBubblesCount() {
    int count = 0;
    for (int row = 1; row <= LEVEL_ROWS; ++row) {
        for (int column = 1; column <= cellsInRow(row); ++column) {
            if (bubbleAt(row, column) != nullptr) ++count;
        }
    }
    return count;
}

// False means occupied or outside the limits, so it does not prove that a bubble is there.
bool P006::isEmputyPos(int row, int column) {
    if (row < 1 || row > m_iMaxRow || column < 1 || column > 12) return false;
    return bubbleAt(row, column) == nullptr;
}

// ---------------------------------------------------------------- a landing

void P006::doBubblesRemove(Bubble* landed) {
    m_vecSameBubbles.clear();
    if (landed == nullptr) {
        setGameReady();
        return;
    }
    RefGuard keep(landed);
    Vector<Bubble*> around = getAroundBubbles(landed);
    for (Bubble* bubble : around) HuxActionHelper::playBounceAction(bubble->sprite, 1, false);
    HuxActionHelper::playBounceAction(landed->sprite, 1, false);

    float delay = 0;
    if (landed->colour == BUBBLE_RAINBOW) {
        landed->colour = static_cast<_eBubbleColor>(1 + KivUtils::randomInt(4));
        size_t best = 0;
        // Picks the neighbour colour with the largest group. The rainbow already wears the best
        // colour so far and counts towards it: starting green, it scores a red pair as 2, then the
        // pair's other bubble, if also a neighbour, as 3, and a blue group of 3 no longer wins.
        // Pets are skipped, so it cannot become one.
        for (Bubble* neighbour : around) {
            if (neighbour->colour == BUBBLE_PET) continue;
            // The rainbow takes part in the search with the colour it holds so far.
            const size_t n = findSameBubbles(neighbour).size();
            if (n > best) {
                landed->colour = neighbour->colour;
                best = n;
            }
        }
        if (landed->sprite != nullptr) {
            landed->sprite->setUserTag(static_cast<float>(landed->colour));
            landed->sprite->loadSpriteTexture(getBubbleFile(landed->colour), false, true);
        }
        m_vecSameBubbles = findSameBubbles(landed);
        Common::sound.play("P006:011");
        Common::sound.play("P006:012");
        particleAt("starEnd001.plist", this, landed->sprite);
        particleAt("click.plist", this, landed->sprite);
        delay = 0.5f;
    } else if (landed->colour == BUBBLE_BOMB) {
        // The blast takes two rings of any colour, pets included. The outer loop walks around and
        // not the growing list, which ends it at the second ring: 1 + 6 + 12 = 19 bubbles in a
        // full area. The second ring is reached through occupied cells, so a bubble behind empty
        // ones is spared.
        m_vecSameBubbles = around;
        m_vecSameBubbles.pushBack(landed);
        for (Bubble* bubble : around) {
            for (Bubble* next : getAroundBubbles(bubble)) {
                if (!m_vecSameBubbles.contains(next)) m_vecSameBubbles.pushBack(next);
            }
        }
        Common::sound.play("P006:013");
        particleAt("boom.plist", this, landed->sprite);
    } else {
        m_vecSameBubbles = findSameBubbles(landed);
    }

    // A colour group needs three, the shot included. A bomb goes off even when its list holds
    // nothing but itself.
    if (m_vecSameBubbles.size() >= 3 || landed->colour == BUBBLE_BOMB) {
        HuxUtils::delayExecuteWithNode(this, delay, CallFunc::create([this]() { clearSameBubbles(); }));
    } else {
        Common::sound.play("P006:011");
        setGameReady();
    }
}

// The order matters: the group goes first because getFallBubbles judges by what is left in the
// map, and falling pets raise m_iRescueIndex, so the win is tested after the fall. Lowering the
// board comes last and happens at most once.
void P006::clearSameBubbles() {
    clearBubbles(m_vecSameBubbles);

    m_vecFallBubbles = getFallBubbles();
    if (!m_vecFallBubbles.empty()) {
        Common::sound.play("Common:032", 0, 0.5f, false, nullptr, 1.0f);
        const Vector<Bubble*> falling = m_vecFallBubbles;
        for (Bubble* bubble : falling) fallBubble(bubble);
        m_vecFallBubbles.clear();
    }

    if (isLevelPetsRescue()) {
        m_iGameState = 4;
        gameOver();
        return;
    }
    if (!m_bCanLower) {
        setGameReady();
        return;
    }
    // Stays 0 when the grid is empty, which counts as room enough to lower the board.
    int lowest = 0;
    for (int row = m_iMaxRow; row >= 1 && lowest == 0; --row) {
        for (int column = 1; column <= 12; ++column) {
            if (bubbleAt(row, column) != nullptr) {
                lowest = row;
                break;
            }
        }
    }
    if (lowest >= 6) {
        setGameReady();
        return;
    }
    // The board comes down by three rows, so the limit drops from 12 to 9. Row 12 of the raised
    // board and row 9 of the lowered one share the same height: 11 * 52 - 156 = 8 * 52.
    m_iMaxRow = LOWERED_MAX_ROW;
    m_bCanLower = false;
    if (m_pBubbleLayer == nullptr) {
        setGameReady();
        return;
    }
    // A movement still running would compete for the board's position. setGameReady waits until
    // the board has settled.
    m_pBubbleLayer->stopAllActions();
    m_pBubbleLayer->runAction(Sequence::create(MoveTo::create(0.5f, m_pBubbleLayer->getSavedPosition()),
                                               CallFunc::create([this]() { setGameReady(); })));
}

void P006::clearBubbles(Vector<Bubble*>& bubbles) {
    if (bubbles.empty()) return;
    Common::sound.play("P006:010");
    const Vector<Bubble*> list = bubbles;  // deleting may not shorten what is walked
    for (Bubble* bubble : list) deleteBubble(bubble);
}

void P006::deleteBubble(Bubble* bubble) {
    if (bubble == nullptr) return;
    RefGuard keep(bubble);
    KivSprite* sprite = bubble->sprite;
    if (sprite != nullptr) {
        particleAt("icon.plist", this, sprite);
        sprite->runAction(Sequence::create(FadeOut::create(0.3f), Hide::create()));
    }

    // rescuePet moves the pet out of the sprite, which would otherwise hide it along with itself.
    // The target is looked up before rescuePet raises m_iRescueIndex, so the first pet freed takes
    // place 1, whichever pet it is.
    if (bubble->colour == BUBBLE_PET && sprite != nullptr) {
        auto* pet = dynamic_cast<Model*>(sprite->getChildByName("pet"));
        Node* target = nullptr;
        if (sceneJson != nullptr) target = sceneJson->getSubNode(KivUtils::stringAddInt("pet", m_iRescueIndex, 3).c_str());
        if (pet == nullptr) logMissing("P006::deleteBubble", "pet");
        else if (target == nullptr) logMissing("P006::deleteBubble", KivUtils::stringAddInt("pet", m_iRescueIndex, 3));
        else rescuePet(bubble, pet, target);
    }

    auto found = m_mapBubbles.find(cellKey(bubble->row, bubble->column));
    // Only the entry that still holds this very bubble is released, so a repeated call cannot give
    // back the map's reference twice.
    if (found != m_mapBubbles.end() && found->second == bubble) {
        m_mapBubbles.erase(found);
        bubble->release();
    }
}

void P006::rescuePet(Bubble* bubble, Model* pet, Node* target) {
    static const char* const kCheers[] = {"aniClick", "aniMagic", "aniHungry"};
    if (m_pModel != nullptr) m_pModel->playSpecialAnimation(kCheers[KivUtils::randomInt(3)], true);
    ++m_iRescueIndex;
    Common::sound.play("P006:005");
    particleAt("magic.plist", this, bubble->sprite);
    m_vecRescuedPets.pushBack(pet);

    const char* balloonFile = KivUtils::randomInt(100) % 2 == 1 ? "game/03_minigame/p006/ballon002.png"
                                                                  : "game/03_minigame/p006/ballon.png";
    KivSprite* balloon = KivSprite::create(balloonFile, true);
    // The balloon is a child of the pet and shrinks with it, so it gets the inverse scale: a
    // target at 0.5 gives 2.0, and 2.0 * 0.5 shows the balloon at its own size.
    const float targetScale = target->getScaleX();
    if (balloon != nullptr) {
        const Size& size = pet->getContentSize();
        balloon->setAnchorPoint(Vec2(0.5f, 0));
        balloon->setPosition(Vec2(size.width * 0.5f, size.height * 0.6f));
        // A place scaled to nothing would give an endless balloon: it keeps its own size then.
        balloon->setScale(std::fabs(targetScale) > 1e-4f ? 1.0f / targetScale : 1.0f);
        pet->addChild(balloon, -1);
    } else {
        logMissing("P006::rescuePet", balloonFile);
    }

    pet->idleAnimationName = "aniIdle";
    pet->autoVoiceKey.clear();
    pet->clickVoiceKey = "Common:065";
    // Automatic animations stay off during the flight so that none cuts into it; the landing
    // callback turns them on again.
    pet->setAutoAnimationEnable(false, 0, 13);
    if (pet->skeleton != nullptr) {
        pet->skeleton->clearTracks();
        pet->skeleton->setSlotsToSetupPose();
    }
    pet->playAnimation("aniIdle", true, 0);

    // Leaving the sprite may drop a reference, so the pet is held across the move. Its new parent
    // has to be the target's, because MoveTo below uses the target's position in that space.
    RefGuard keep(pet);
    HuxUtils::reorderNodeToOtherParent(pet, target->getParent(), target->getLocalZOrder());
    // The landing comes about 3.3 s later, and the balloon may be missing or gone by then.
    WeakPtr<KivSprite> weakBalloon(balloon);
    pet->runAction(Sequence::create(
        ScaleTo::create(0.3f, targetScale), CallFunc::create([pet]() {
            pet->playAnimation("aniDrop001", true, 0);
            Common::sound.play("P006:007");
        }),
        MoveTo::create(3.0f, target->getPosition()), CallFunc::create([pet, weakBalloon]() {
            pet->playSpecialAnimation("aniDrop002", true);
            if (KivSprite* b = weakBalloon.get()) b->setVisible(false);
            pet->setAutoAnimationNames(1, "aniClick");
            pet->setAutoAnimationEnable(true, 3, 7);
        }),
        nullptr));
}

// A pet that loses its hold is rescued through deleteBubble instead of dropped. Other bubbles
// leave the grid at once while their sprite plays the fall, so the cell is free before the
// animation ends.
void P006::fallBubble(Bubble* bubble) {
    if (bubble == nullptr) return;
    if (bubble->colour == BUBBLE_PET) {
        deleteBubble(bubble);
        return;
    }
    RefGuard keep(bubble);
    Common::sound.play("P006:010");
    KivSprite* sprite = bubble->sprite;
    if (sprite != nullptr) {
        // The sprite joins the scene first because its target is in scene space: 280 above the
        // visible bottom, with x shifted at random around its present value.
        HuxUtils::reorderNodeToOtherParent(sprite, this, 1);
        const float y = convertToNodeSpace(Vec2(0, visibleOrigin.y + 280)).y;
        const Vec2 target(sprite->getPositionX() - 20 + KivUtils::randomInt(40), y);
        sprite->runAction(Sequence::create(MoveTo::create(0.5f, target), Hide::create(),
                                           CallFunc::create([this, sprite]() { particleAt("icon.plist", this, sprite); }),
                                           nullptr));
    }
    auto found = m_mapBubbles.find(cellKey(bubble->row, bubble->column));
    if (found != m_mapBubbles.end() && found->second == bubble) {
        m_mapBubbles.erase(found);
        bubble->release();
    }
}
