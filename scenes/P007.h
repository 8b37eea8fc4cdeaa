#pragma once
#include <string>
#include <vector>

#include "app/PBase.h"
#include "engine/math/Vec2.h"
#include "engine/physics/Physics.h"

namespace engine {
class Label;
class Node;
}  // namespace engine
class KivTouchEvent;
class PhysicsLoader;

// The kinds of falling props; a falling node's user tag holds one of them, or
// PROP_MONSTER for a monster.
enum _p007prop : int {
    PROP_ABSORB = 0,
    PROP_FAST = 1,
    PROP_MORE = 2,
    PROP_BOOM = 3,
    PROP_SPACECRAFT = 4,
    PROP_MONSTER = 5,  // also "no timed effect" in m_iCurrentProp
};

// Room 7: the 90-second monster-tapping game. Monsters and props fall under
// physics (32 pixels per metre) from above the visible area; a tapped monster is
// a point, props have their effects, and points light the three stars at 5, 20
// and 60. The scene is the world's contact listener. Main thread only.
class P007 : public PBase, public b2ContactListener {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/p007_monster.json";
    static constexpr const char* SHAPES_FILE = "game/03_minigame/p007/p007_monster.plist";
    static constexpr const char* TIMEUP_PICTURE = "game/01_common/ui/timeup.png";
    static constexpr const char* MORE_PICTURE = "game/03_minigame/p007/more.png";
    static constexpr const char* MORE_FRONT_PICTURE = "game/03_minigame/p007/more_front.png";
    static constexpr float GAME_SECONDS = 90.0f;
    static constexpr float FALL_INTERVAL = 1.5f;
    static constexpr float FAST_FALL_INTERVAL = 0.4f;
    static constexpr float PROP_INTERVAL = 5.0f;
    static constexpr float BOOM_PROP_INTERVAL = 7.0f;
    static constexpr float ABSORB_SECONDS = 6.0f;
    static constexpr float FAST_SECONDS = 5.0f;
    static constexpr float LANDED_TO_STATIC_SECONDS = 10.0f;
    // Spawn x: this far inside each visible side, and this far from the spawn before.
    static constexpr float SPAWN_SIDE_MARGIN = 150.0f;
    static constexpr float SPAWN_MIN_GAP = 200.0f;
    // Draws of a spawn x before the last one is taken as it is (a narrow screen
    // may have no place far enough from the spawn before).
    static constexpr int SPAWN_MAX_DRAWS = 64;
    static constexpr int SPACECRAFT_MAX_COLLECT = 10;
    static constexpr int SPACECRAFT_MIN_LANDED = 5;

    // Not yet handed the ten monster rewards in this run of the app.
    static bool s_bGiveRewards;

    static P007* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    // The content-height trim (px) and the shape of monster `index` (1..10);
    // indices outside take those of the nearest end.
    static int monsterTrim(int index);
    static const char* monsterShape(int index);
    // The shape of a little monster released from "more": "big" for model keys ending in 5 to 8.
    static const char* releasedMonsterShape(const std::string& modelKey);
    // The name of a prop kind ("absorb" ... "spacecraft"); "" for others.
    static const char* propName(int kind);
    // The stars lit at `score` points (0 to 3).
    static int starsForScore(int score);
    // The seconds shown for the time left: whole part of (left + 0.1), never below 0.
    static int shownSeconds(float timeLeft);

    ~P007() override;

    int getGameNumber() override { return 7; }
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;

    // ---- entry, tutorial, clock and score ----
    void showGameplayTip();
    void showMonsterMask(engine::Node* node);
    void tutorialMonsterClicked(engine::Node* node, KivTouchEvent* event);
    void startGame();
    void scoreAdd1();
    void timeUp();

    // ---- physics, spawning and landing ----
    void initBox2dWorld();
    b2Body* createBodyForNode(engine::Node* node, std::string shape, _p007prop tag, unsigned short categoryBits,
                              unsigned short maskBits);
    engine::Node* createMonster(int index, engine::Node* parent, engine::Vec2 position, bool withBody);
    engine::Node* createProp(_p007prop kind, engine::Vec2 position, bool withBody);
    engine::Node* fallBody(bool monster);
    // The x of the next spawn (and remembers it).
    float nextFallX();
    void attachTouchEvent(engine::Node* node);
    // Forgets the body (lists and its node's link) and destroys it; a body the
    // scene does not know is left alone.
    void destoryBody(b2Body* body);
    void BeginContact(b2Contact* contact) override;
    void disableUpdateBody(b2Body* body);
    void replaceWithStaticBody(engine::Node* node);
    // One world step, then the removal list.
    void stepWorld(float dt);
    void flushBodiesToDestroy();
    void spawnStep();
    void syncBodiesToNodes();
    // Landed nodes (a body whose node is disabled); -1 while the world is locked.
    int countLandedBodies() const;

    // ---- taps and props ----
    void bodyClicked(engine::Node* node, KivTouchEvent* event);
    void propEffectStep();
    // Takes the body into the removal list: its node is no longer moved by it.
    void queueBodyToDestroy(b2Body* body);
    void stopSoundKey(const std::string& key);

    // ---- links between nodes and bodies ----
    static b2Body* bodyOfNode(engine::Node* node);
    static engine::Node* nodeOfBody(b2Body* body);
    static void linkNodeAndBody(engine::Node* node, b2Body* body);
    static int kindOfNode(engine::Node* node);

    b2World* m_pWorld = nullptr;
    b2Body* m_pGroundBody = nullptr;
    PhysicsLoader* m_pPhysicsLoader = nullptr;
    std::vector<b2Body*> m_vecBodies;
    std::vector<b2Body*> m_vecBodiesToDestroy;
    engine::Label* m_pScoreLabel = nullptr;
    engine::Label* m_pTimeLabel = nullptr;
    float m_fTimeLeft = 0.0f;
    float m_fLastFallX = 0.0f;
    float m_fFallTime = 0.0f;
    float m_fFallInterval = 0.0f;
    float m_fPropTime = PROP_INTERVAL;
    int m_iCurrentProp = PROP_MONSTER;
    engine::Node* m_pCurrentProp = nullptr;
    float m_fPropEffectTime = 0.0f;
    int m_arrCountdownPlayed[12] = {};

protected:
    P007() = default;

private:
    engine::Node* layoutNode(const char* name) const;

    // What a tap does by the kind of the tapped node (bodyClicked); `world` is
    // where the node was, `body` its body.
    void monsterTapped(engine::Node* node, b2Body* body, const engine::Vec2& world);
    void absorbTapped(engine::Node* node, b2Body* body, const engine::Vec2& world);
    void fastTapped(engine::Node* node, b2Body* body, const engine::Vec2& world);
    void moreTapped(engine::Node* node, b2Body* body, const engine::Vec2& world);
    void boomTapped(engine::Node* node, b2Body* body, const engine::Vec2& world);
    void spacecraftTapped(engine::Node* node, b2Body* body, const engine::Vec2& world);
};
