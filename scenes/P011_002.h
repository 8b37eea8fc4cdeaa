#pragma once
#include <string>
#include <vector>

#include "app/GameNumber.h"
#include "app/PBase.h"
#include "engine/math/Vec2.h"

namespace engine {
class Node;
}  // namespace engine
class KivLayer;
class KivSkeletonAnimation;
class KivSprite;
class KivTouchEvent;
class StarProgressBar;

// The pancake pouring and cooking, scene 18 of the pancake chain: the pan is oiled
// with the bottle (first star), the batter bowl pours one pancake on each of four
// places, and the cooker's switch cooks them (second star); then scene 19. Main
// thread only.
class P011_002 : public PBase {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/p011_pancake002.json";
    static constexpr const char* BATTER_PICTURE = "game/03_minigame/p011/tuotuo.png";
    static constexpr const char* PANCAKE_PICTURE = "game/03_minigame/p011/tuotuo002.png";
    static constexpr const char* SWITCH_ON_PICTURE = "game/03_minigame/p011/on.png";
    static constexpr int BOTTLE_TIP_TAG = 1121;
    static constexpr int BOWL_TIP_TAG = 1122;
    static constexpr int POUR_TAG = 1123;
    static constexpr int PARTICLE_Z = 200;
    static constexpr int CIRCLE_COUNT = 4;
    static constexpr int OIL_STEP = 60;
    static constexpr int OIL_DONE_AT = 200;    // at or above this the pan is oiled
    static constexpr float POUR_REACH = 170.0f;  // the bowl pours this close to a free place
    static constexpr float COOK_SECONDS = 2.0f;
    static constexpr float SIZZLE_SECONDS = 4.0f;
    static constexpr float LEAVE_AFTER_SIZZLE = 1.5f;

    static P011_002* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    // ---- rules ----
    // The pan oil's opacity after one pour; `done` once it reaches 200 (then 255).
    static int oilOpacityAfterPour(int opacity, bool& done);
    // The first place (list order) within reach of the bowl that is still free (tag
    // 0), or -1; -1 too while a pour runs.
    static int pourPlaceIndex(const engine::Vec2& bowl, const std::vector<engine::Vec2>& places,
                              const std::vector<int>& tags, bool pourRunning);
    // The place a hint points at: the drawn one when it is free, else the `draw`-th
    // (modulo) of the free places; -1 when none is free.
    static int hintPlaceIndex(const std::vector<int>& tags, int drawn, int draw);
    // The voice comes with the odd pours (1st, 3rd).
    static bool isVoicePour(unsigned int pourCount) { return pourCount % 2 == 1; }

    int getGameNumber() override { return GAME_P011_002; }
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;
    void onExit() override;

    // ---- set-up ----
    void initTools();
    void initBowl();
    void initOff();
    // ---- play ----
    void beginAnimation();
    void initBottleEvent();
    void bottleTip();
    void stopBottleTip();
    void bowlBeginAnimation();
    void bowlTip();
    void stopBowlTip();
    // A free place for the hint, starting from the drawn one; null when all are poured.
    KivSprite* randomCircle(KivSprite* drawn);
    bool bowlCircleFinish();
    void creatPanCake(KivSprite* circle);
    void offTip();
    void stopOffTip();
    void cookPanCake();
    // ---- touches ----
    bool onBottleTouchBegin(engine::Node* node, KivTouchEvent* event);
    bool onBottleTouchMoving(engine::Node* node, KivTouchEvent* event);
    void onBottleTouchEnd(engine::Node* node, KivTouchEvent* event);
    bool onBowlTouchBegin(engine::Node* node, KivTouchEvent* event);
    bool onBowlTouchMoving(engine::Node* node, KivTouchEvent* event);
    void onBowlTouchEnd(engine::Node* node, KivTouchEvent* event);
    void onSwitchClick(engine::Node* node, KivTouchEvent* event);

    KivSprite* m_pPanOil = nullptr;
    KivLayer* m_pOilBottle = nullptr;
    KivSprite* m_pSwitch = nullptr;
    KivLayer* m_pPanArea = nullptr;
    KivLayer* m_pBigBowl = nullptr;
    StarProgressBar* m_pStarProgress = nullptr;
    std::vector<engine::Node*> m_vecTools;
    std::vector<KivSprite*> m_vecCircles;
    std::vector<KivSprite*> m_vecPanCakes;
    unsigned int m_iPourCount = 0;

protected:
    P011_002() = default;
    ~P011_002() override;

    void pourStart(KivSprite* circle);
    void pourEnd(KivSprite* circle);
    // "spine_huhu" at the first pose of "aniPull01", standing still.
    void poseBowlSkeleton();
    // "oilspine" back to its setup pose.
    void resetOilSkeleton();
    void scheduleTip(int tag, float delay, void (P011_002::*tip)());
    engine::Node* layoutNode(const char* function, const char* name) const;
    KivSkeletonAnimation* layoutSkeleton(const char* function, const char* name) const;
    float animationSeconds(KivSkeletonAnimation* skeleton, const char* name) const;
    static engine::Vec2 worldOf(engine::Node* node);
    // The node's world position in the layout's space.
    engine::Vec2 inLayout(engine::Node* node) const;
    int frontZ() const;
    void particleOn(const char* file, engine::Node* target);
};
