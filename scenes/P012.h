#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/PBase.h"
#include "engine/math/Vec2.h"
#include "engine/physics/Physics.h"
#include "scenes/P012Slicing.h"

namespace engine {
class MotionStreak;
class Node;
class ParticleSystem;
}  // namespace engine
class GLESDebugDraw;
class KivLayer;
class KivSprite;
class KivTouchEvent;
class StarProgressBar;

// Room 12, the first step of the dumpling chain: three spoonfuls of pumpkin flesh into
// the dish, then the pumpkin falls onto the cutting board as a physics body (32 pixels
// per metre) and every finger stroke across a piece splits it into two falling pieces
// of the same picture; more than 20 pieces (or none left that a cut could split) end the
// scene and hand on to game 21. Walls just off screen keep the pieces in reach.
// Main thread only.
class P012 : public PBase {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/p012_pumpkin_dumpling.json";
    static constexpr const char* SHAPES_FILE = "game/03_minigame/p012/p012_cutpumpling.plist";
    static constexpr const char* STREAK_FILE = "game/03_minigame/p012/streak.png";
    static constexpr const char* INSIDE_PICTURE = "game/03_minigame/p012/pumpking_inside";
    static constexpr const char* FINGER_PARTICLE = "particles/p008_draw.plist";
    static constexpr const char* MAGIC_PARTICLE = "particles/magic.plist";
    static constexpr int SPOON_TIP_TAG = 1201;
    static constexpr int SCOOP_FADE_TAG = 1202;
    static constexpr int CUT_TIP_TAG = 1203;
    static constexpr int SCOOPS = 3;
    static constexpr int MAX_PIECES = 20;
    static constexpr float DISH_REACH = 90.0f;
    // A finger farther than this from S (squared px), or a jump longer than this in one
    // move, re-anchors the cut line's start.
    static constexpr float REANCHOR_DISTANCE_SQ = 40000.0f;
    static constexpr float REANCHOR_JUMP_SQ = 60000.0f;
    static constexpr float MIN_PIECE_MASS = 0.5f;
    static constexpr float PUSH_FACTOR = 500.0f;

    static P012* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    ~P012() override;

    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;
    bool init() override;
    int getGameNumber() override { return 12; }
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;

    // ---- the spoon stage ----
    void initTools();
    void initSpoonEvent();
    void beginAnimation();
    void spoonTip();
    void stopSpoonTip();
    bool onSpoonTouchBegin(engine::Node* node, KivTouchEvent* event);
    bool onSpoonTouchMoving(engine::Node* node, KivTouchEvent* event);
    void onSpoonTouchEnd(engine::Node* node, KivTouchEvent* event);
    void onSpoonInDumpling(engine::Node* node, KivTouchEvent* event);
    void onSpoonInDish(engine::Node* node, KivTouchEvent* event);
    // The scoop has faded into the dish: the portion shows; the third ends the stage.
    void deliverScoop();

    // ---- the cutting stage ----
    void initBox2d();
    void startCutting();
    void addPumpkingBox();
    void addCaiBanBox();
    // Static walls just outside the visible area's sides and bottom: no piece leaves the
    // screen, where the finger could no longer reach it.
    void addScreenBounds();
    void copyBaseProperty(engine::Node* source, engine::Node* target);
    void cutFirstTip();
    void cutTip();
    void stopCutTip();
    bool onSceneTouchAble(engine::Node* node, KivTouchEvent* event);
    bool onSceneWillMoveTo(engine::Node* node, KivTouchEvent* event);
    void onSceneTouchEnd(engine::Node* node, KivTouchEvent* event);
    // One world step and every node placed from its body.
    void stepWorld(float dt);
    void gameOver();

    // ---- slicing ----
    void testRayCast();
    void sliceBody(b2Body* body, b2Vec2 entry, b2Vec2 exit);
    void sliceFixture(b2Fixture* fixture, b2Vec2 entry, b2Vec2 exit);
    KivLayer* getNonConvexSprite(const std::string& picture, b2Body* body);
    b2Body* createNewBodyAndSprite(P012Slicing::SliceFixtures& definitions, const std::string& picture,
                                   b2BodyDef* bodyDef);
    static bool vec2Comp(const b2Vec2& a, const b2Vec2& b);
    // Whether the world point (metres) lies inside a fixture of the body.
    static bool isPointInBody(b2Body* body, const b2Vec2& point);
    // The piece layer of a body and the body of a node, through their user data.
    static KivLayer* layerOfBody(b2Body* body);
    static b2Body* bodyOfNode(engine::Node* node);
    // Piece layers in the pieces layer.
    int pieceCount() const;
    // Whether some piece is heavy enough to give two pieces above the sliver limit.
    bool anyPieceCanBeCut() const;
    // The end test after a cut: more than 20 pieces, or none left that a cut could split.
    bool pumpkinIsCutUp() const;

    b2World* m_pWorld = nullptr;
    GLESDebugDraw* m_pDebugDraw = nullptr;
    P012Slicing::SliceFixtures m_vecSliceFixturesA;
    P012Slicing::SliceFixtures m_vecSliceFixturesB;
    KivLayer* m_pPiecesLayer = nullptr;
    engine::MotionStreak* m_pFingerStreak = nullptr;
    std::map<KivLayer*, b2Vec2> m_mapEntryPoints;
    std::map<KivLayer*, b2Vec2> m_mapExitPoints;
    engine::Vec2 m_startPoint;
    engine::Vec2 m_currentPoint;
    engine::MotionStreak* m_pTipStreakA = nullptr;
    engine::MotionStreak* m_pTipStreakB = nullptr;
    KivSprite* m_pSpoon = nullptr;
    StarProgressBar* m_pStarProgress = nullptr;
    engine::ParticleSystem* m_pFingerParticle = nullptr;  // retained while set
    std::vector<engine::Node*> m_vecTools;                 // retained
    int m_iSpoonState = 0;
    int m_iScoopCount = 1;

protected:
    P012() = default;

    engine::Node* layoutNode(const char* function, const char* name) const;
    KivSprite* layoutSprite(const char* function, const char* name) const;
    // Stops the finger particle's emission and lets it go.
    void releaseFingerParticle();
    engine::MotionStreak* makeTipStreak(const engine::Vec2& at);
    // The board's world centre W and half its scaled size.
    bool boardBox(engine::Vec2& centre, engine::Vec2& half) const;
};
