#pragma once
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/GameNumber.h"
#include "app/PBase.h"
#include "engine/base/Vector.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "scenes/Bubble.h"

namespace engine {
class Node;
}  // namespace engine
class KivLayer;
class KivSprite;
class KivTouchEvent;
class Model;

// The bubble shooter, scene 6: five pets trapped in a grid of coloured bubbles are
// freed by shooting bubbles that clear groups of three or more; bubbles that lose
// their hold on the top row fall. Grid rules in P006Grid.cpp, the shooter in
// P006Shooter.cpp. Main thread only.
class P006 : public PBase {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/p006_fizzamo.json";
    static constexpr const char* LOSE_PICTURE = "game/03_minigame/p007/lose.png";
    static constexpr const char* DOT_PICTURE = "pen/solid_8.png";
    static constexpr const char* PET_SLOT_SUFFIX = "raibowpop.png";
    static constexpr int LEVEL_COUNT = 7;
    static constexpr int PET_COUNT = 5;
    static constexpr int LINE_DOT_COUNT = 50;
    static constexpr int PARTICLE_Z = 200;
    static constexpr float ROW_PITCH = 52.0f;
    static constexpr float BOARD_WIDTH = 720.0f;   // 12 cells of 60
    static constexpr float BOARD_RAISE = 156.0f;   // three rows
    static constexpr float SHOT_STEP = 15.0f;      // per frame
    static constexpr float HIT_DISTANCE = 60.0f;   // centre to centre
    static constexpr float SNAP_DISTANCE = 90.0f;
    static constexpr float DOT_STEP = 20.0f;
    static constexpr float LINE_WALL_MARGIN = 10.0f;
    static constexpr int RAISED_MAX_ROW = 12;
    static constexpr int LOWERED_MAX_ROW = 9;
    static constexpr int LEVEL_ROWS = 10;

    // One bubble cell: 60 x 61.
    static engine::Size s_bubbleSize;
    // The level layout in use (1 to 7); 0 before the first play of the process.
    static int s_iLevel;

    static engine::Node* createSceneNode(void* param);
    static void asyncLoadSceneResource();
    // The picture of a bubble kind; "" for any other value.
    static std::string getBubbleFile(_eBubbleColor color);
    // The seven pet keys in their order before shuffling.
    static std::vector<std::string> petKeys();
    // The shuffles' seed: the clock's nanoseconds (low 32 bits) modulo 2^31 - 1.
    static unsigned long clockSeed();
    template <class T>
    static void shuffleWithSeed(std::vector<T>& items, unsigned long seed);
    // Cells of a row: 12 on odd rows, 11 on even rows.
    static int cellsInRow(int row) { return row % 2 == 1 ? 12 : 11; }
    static std::string cellKey(int row, int column);

    ~P006() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;
    bool init() override;
    int getGameNumber() override { return GAME_P006; }
    void initSceneJson(const char* file) override;
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;

    // ---- play control ----
    void startGame(bool voice);
    void setGameReady();
    // All placed pets are free (five on a full level).
    bool isLevelPetsRescue();
    void gameOver();
    void flyBubble(KivSprite* bubble);

    // ---- grid ----
    engine::Vec2 getBubblePos(int row, int column);
    Bubble* createBubble(_eBubbleColor colour, int row, int column, KivSprite* sprite);
    void initGame();
    void addGameBubblesToBubbleLayer(int level);
    std::vector<std::string> getAroundPos(int row, int column);
    engine::Vector<Bubble*> getAroundBubbles(Bubble* bubble);
    engine::Vector<Bubble*> findSameBubbles(Bubble* bubble);
    engine::Vector<Bubble*> getFallBubbles();
    int getBubblesCount();
    bool isEmputyPos(int row, int column);
    // The bubble of a cell; null for an empty cell (the grid is never written by a look-up).
    Bubble* bubbleAt(int row, int column) const;
    Bubble* bubbleAt(const std::string& key) const;
    void doBubblesRemove(Bubble* landed);
    void clearSameBubbles();
    void clearBubbles(engine::Vector<Bubble*>& bubbles);
    void deleteBubble(Bubble* bubble);
    void fallBubble(Bubble* bubble);

    // ---- shooter ----
    void initBubbleShootEvent();
    void initExchangeReadyWithNext();
    void resetReadyAndNextBubble();
    bool shootTouchAble(engine::Node* node, KivTouchEvent* event);
    bool shootTouchWillMoveTo(engine::Node* node, KivTouchEvent* event);
    void shootTouchEnded(engine::Node* node, KivTouchEvent* event);
    void updateShootAngle(engine::Vec2 touch);
    void drawShootLine();
    bool isCollisionLeftRightBorder();
    Bubble* isCollisionOtherBubble();
    bool isCollisonTopBorder();
    Bubble* adjustBubblePosition(Bubble* hit);
    // The colour kept in a bubble sprite's user tag.
    static _eBubbleColor colourOf(KivSprite* sprite);
    // The shooter's world position in the board's space.
    engine::Vec2 shooterInBoard();

    KivLayer* m_pBubbleLayer = nullptr;
    std::map<std::string, Bubble*> m_mapBubbles;
    engine::Vector<Bubble*> m_vecSameBubbles;
    engine::Vector<Bubble*> m_vecFallBubbles;
    KivLayer* m_pShooter = nullptr;
    KivSprite* m_pReadyBubble = nullptr;
    KivSprite* m_pNextBubble = nullptr;
    KivSprite* m_pFlyBubble = nullptr;
    engine::Vec2 m_posFly;
    engine::Vec2 m_vecShootDir;
    int m_iGameState = 0;
    Model* m_pModel = nullptr;
    engine::Vector<KivSprite*> m_vecLineDots;
    engine::Vec2 m_vecLineDir;
    int m_iShotCount = 0;
    int m_iSpecialEvery = 4;
    int m_iRainbowLeft = 0;
    int m_iBombLeft = 0;
    int m_iRescueIndex = 1;
    bool m_bGameOver = false;
    engine::Vec2 m_posTouch;
    bool m_bTouching = false;
    std::vector<std::string> m_vecPetNames;
    int m_iMaxRow = RAISED_MAX_ROW;
    bool m_bCanLower = true;
    engine::Vector<Model*> m_vecPetModels;
    engine::Vector<Model*> m_vecRescuedPets;
    bool m_bAimValid = false;
    // Where the shot's current straight run began (board space): the shooter, then each wall point.
    engine::Vec2 m_posSegmentStart;
    // The stars the game over handed to the star dialog (-1 before).
    int m_iAwardedStars = -1;

protected:
    P006();

private:
    void startPlay();
    void afterTalking();
    void rescuePet(Bubble* bubble, Model* pet, engine::Node* target);
};

// Fisher-Yates over the minimal-standard generator (16807, modulus 2^31 - 1).
template <class T>
void P006::shuffleWithSeed(std::vector<T>& items, unsigned long seed) {
    std::minstd_rand0 generator(static_cast<std::minstd_rand0::result_type>(seed == 0 ? 1 : seed));
    for (size_t i = 1; i < items.size(); ++i) {
        std::uniform_int_distribution<size_t> pick(0, i);
        std::swap(items[i], items[pick(generator)]);
    }
}
