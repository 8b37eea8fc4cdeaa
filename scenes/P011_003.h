#pragma once
#include <string>
#include <vector>

#include "app/PBase.h"
#include "engine/math/Vec2.h"
#include "engine/physics/Physics.h"

namespace engine {
class Node;
class ParticleSystem;
}  // namespace engine
class KivSprite;
class KivTouchEvent;
class PhysicsLoader;
class TovModalDialog;

// Pancake chain, step 3 (game 19): the plate is dragged sideways (a mouse joint
// pulls its body) to catch pancakes falling from above while bombs fall too. A
// countdown ends the game and opens the decoration step (20). Catches add 1 and
// bomb hits take 3 from P011_004::s_iPanCakeNum, which a new visit starts at 0.
// Catches and hits are geometric tests on node positions, 32 pixels a metre.
// Main thread only.
class P011_003 : public PBase, public b2ContactListener {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/p011_pancake003.json";
    static constexpr const char* SHAPES_FILE = "game/03_minigame/p011/p011_pancake.plist";
    static constexpr const char* BOMB_SKELETON_FORMAT = "game/skeleton/p007/%s/%s";
    static constexpr const char* PLATE_SHAPE = "box";
    static constexpr const char* PANCAKE_SHAPE = "minigame_pancake";
    static constexpr const char* BOMB_SHAPE = "boom";
    static constexpr const char* CATCH_PARTICLE = "particles/magic.plist";
    static constexpr const char* BOMB_PARTICLE = "particles/011boom.plist";
    static constexpr const char* THROWN_PARTICLE = "particles/starEnd001.plist";
    static constexpr const char* TIME_KEY = "P011_003_time";
    static constexpr float PANCAKE_INTERVAL = 1.5f;
    static constexpr float BOMB_INTERVAL = 5.5f;
    static constexpr float TIP_SECONDS = 4.0f;
    static constexpr float LEAVE_DELAY = 0.5f;
    static constexpr float CATCH_PARTICLE_SECONDS = 0.5f;
    static constexpr float BOMB_PARTICLE_SECONDS = 0.55f;
    // World y at or below which a bomb over the plate hits it; misses sound at or below MISS_Y.
    static constexpr float BOMB_HIT_Y = 169.0f;
    static constexpr float MISS_Y = 50.0f;
    static constexpr float GONE_Y = -50.0f;
    static constexpr int BOMB_PENALTY = 3;
    static constexpr int Z_PLATE = 0;
    static constexpr int Z_FALL = 1;
    static constexpr int Z_FRONT = 2;
    static constexpr int Z_PANEL = 3;
    static constexpr int Z_PARTICLE = 4;

    // What a falling item does on a frame, from its world position and the plate
    // front's world x, y and bounding-box width.
    enum FallOutcome : int {
        FALL_FALLING = 0,  // nothing yet
        FALL_GONE = 1,     // below the screen: removed
        FALL_CAUGHT = 2,   // a pancake on the plate
        FALL_HIT = 3,      // a bomb on the plate
    };
    static FallOutcome fallOutcome(bool bomb, const engine::Vec2& item, float frontX, float frontY, float frontWidth);
    // Whether world x lies over the plate front (both edges count).
    static bool overPlate(float x, float frontX, float frontWidth);
    // The joint target's x for a finger at `x`: half the plate's width inside the visible edges.
    static float clampPlateX(float x, float visibleLeft, float visibleWidth, float plateWidth);

    static P011_003* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    ~P011_003() override;

    int getGameNumber() override { return 19; }
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    void onExit() override;
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;

    // ---- set-up ----
    void initBox2dWorld();
    void initDialogTip();
    void initTime();
    void initPlate();
    void initPlateEvent();
    void initB2MouseJoint();

    // ---- play ----
    void showDialogTip();
    void beginAnimation();
    void timeAnimation();
    void fallPancake(float unused);
    void fallBomb(float unused);
    void throwPancake();
    void time(float unused);

    bool onPlateTouchBegin(engine::Node* node, KivTouchEvent* event);
    bool onPlateTouchMoving(engine::Node* node, KivTouchEvent* event);
    void onPlateTouchEnd(engine::Node* node, KivTouchEvent* event);

    void BeginContact(b2Contact* contact) override;

    // The particle following the plate, or null once it has ended or left the scene.
    engine::ParticleSystem* plateParticle();
    static b2Body* bodyOfNode(engine::Node* node);

    b2World* m_pWorld = nullptr;
    b2Body* m_pGroundBody = nullptr;
    PhysicsLoader* m_pPhysicsLoader = nullptr;
    TovModalDialog* m_pDialog = nullptr;
    KivSprite* m_pPlate = nullptr;
    KivSprite* m_pPlateFront = nullptr;
    std::vector<engine::Node*> m_vecFallItems;
    float m_fPancakeTime = 0.0f;
    float m_fPancakeInterval = 0.0f;
    float m_fBombTime = 0.0f;
    float m_fBombInterval = 0.0f;
    float m_fPlateTargetY = 0.0f;
    bool m_bGameOver = false;
    b2MouseJoint* m_pMouseJoint = nullptr;
    // Retained while set.
    engine::ParticleSystem* m_pPlateParticle = nullptr;

protected:
    P011_003();

private:
    // Binds node and a new body of `shape` at the node's position (static once the game is over).
    b2Body* createFallBody(engine::Node* node, const std::string& shape);
    void removeFallItem(size_t index);
    void closeDialogTip();
    // Starts `file` at the plate front (replacing the one held when `replace`) and clears it after `seconds`.
    void playPlateParticle(const char* file, bool replace, float seconds);
    void setPlateParticle(engine::ParticleSystem* particle);
    engine::Vec2 frontWorld() const;
    float frontWidth() const;

    // Raised on every change of the held particle: a late clear of an older one does nothing.
    int m_iPlateParticleSerial = 0;
};
