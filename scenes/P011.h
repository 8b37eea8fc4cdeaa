#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/GameNumber.h"
#include "app/PBase.h"
#include "engine/actions/Action.h"
#include "engine/base/Vector.h"
#include "engine/math/Vec2.h"

namespace engine {
class Node;
}  // namespace engine
class KivLayer;
class KivSkeletonAnimation;
class KivSprite;
class KivTouchEvent;
class StarProgressBar;

// The pancake batter, scene 11 and the first step of the pancake chain: butter is
// rubbed into the bowl, flour, milk and an egg are poured in in any order, and the
// beater mixes the batter; then the chain goes on to scene 18. Main thread only.
class P011 : public PBase {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/p011_pancake.json";
    static constexpr const char* MIX_PATH_FILE = "game/03_minigame/p011/mix.plist";
    static constexpr int FOOD_TIP_TAG = 1101;
    static constexpr int PARTICLE_Z = 200;
    static constexpr float RUB_STEP_DISTANCE = 1000.0f;  // finger travel above which a butter step runs
    static constexpr float BUTTER_SLIDE = 300.0f;        // the butter slides this far right of its place
    static constexpr float BUTTER_SHRINK = 0.02f;        // scale lost per smear opacity step
    static constexpr int SMEAR_COUNT = 3;
    static constexpr int SMEAR_STEP = 50;
    static constexpr int SMEAR_FULL_AT = 200;  // at or above this a smear is made fully opaque
    static constexpr float MIXER_STEP_SECONDS = 0.35f;
    static constexpr float NEXT_SCENE_DELAY = 2.5f;

    static P011* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    // ---- rules ----
    // The rubbing travel after a drag step of horizontal world step `dx`; `step` tells
    // whether a butter step is due (the travel then starts again from 0).
    static float rubDistanceAfter(float distance, float dx, bool& step);
    // The butter's x for a finger at `x`: within [savedX, savedX + 300].
    static float butterSlideX(float x, float savedX);
    // One butter step over the three smear opacities: the number of opacity steps
    // made (each shrinks the butter), and whether the butter is finished.
    struct ButterStep {
        int opacitySteps = 0;
        bool finished = false;
    };
    static ButterStep butterStep(int (&opacity)[SMEAR_COUNT]);
    // Whether the rubbing sparkles restart: not active and at least (duration + 1.5) s
    // since the last restart.
    static bool particleRestartDue(bool active, int64_t nowMs, int64_t lastMs, float duration);
    // The beater's actions of the first curve of a path file; empty (logged) when the
    // file has no curve with a point.
    static engine::Vector<engine::FiniteTimeAction*> beaterActions(const std::string& file, float seconds);

    int getGameNumber() override { return GAME_P011; }
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;
    void onExit() override;

    // ---- set-up ----
    void initTools();
    void initFoods();
    void initMixMachine();
    // ---- play ----
    void startPlay();
    void beginAnimation();
    void initButterEvent();
    void butterAnimation(engine::Node* node, KivTouchEvent* event);
    void playParticle(bool on);
    void foodsBeginAnimation();
    void initFoodsEvent();
    void setFoodEnable(bool enabled);
    void onFoodTouchMove(engine::Node* food);
    void onFlourTouchMove(engine::Node* food);
    void onMlikTouchMove(engine::Node* food);
    void onEggTouchMove(engine::Node* food);
    void foodAniFinish(engine::Node* food);
    void foodTip();
    void stopFoodTip();
    void mixMachineAnimation();
    // The place hint over the butter's slide.
    void butterHint(float delay);
    // The egg's dish has arrived: the egg takes its place and the foods take touches.
    void foodsArrived();
    // foodTip after `delay` (action tag 1101 on the scene).
    void scheduleFoodTip(float delay);
    // The beater has faded in: the mixer area takes touches.
    void mixerReady();
    // The mixing animation has ended: scene 18 follows 2.5 s later.
    void mixingDone();
    // ---- touches ----
    bool onButterTouchBegin(engine::Node* node, KivTouchEvent* event);
    bool onButterTouchMoving(engine::Node* node, KivTouchEvent* event);
    void onButterTouchEnd(engine::Node* node, KivTouchEvent* event);
    bool onFoodTouchBegin(engine::Node* node, KivTouchEvent* event);
    bool onFoodTouchMoving(engine::Node* node, KivTouchEvent* event);
    void onFoodTouchEnd(engine::Node* node, KivTouchEvent* event);
    bool onMixTouchBegin(engine::Node* node, KivTouchEvent* event);
    bool onMixTouchMoving(engine::Node* node, KivTouchEvent* event);
    void onMixTouchEnd(engine::Node* node, KivTouchEvent* event);

    KivSprite* m_pButter = nullptr;
    engine::Node* m_pArrow = nullptr;
    engine::Node* m_pMixer = nullptr;
    KivLayer* m_pBigBowl = nullptr;
    KivSkeletonAnimation* m_pBowlSpine = nullptr;
    StarProgressBar* m_pStarProgress = nullptr;
    std::vector<engine::Node*> m_vecTools;
    std::vector<engine::Node*> m_vecFoods;
    float m_fRubDistance = 0;
    long m_lParticleTime = 0;
    // The beater runs along the path (set when the mixing starts).
    bool m_bMixing = false;

protected:
    P011() = default;
    ~P011() override;

    engine::Node* layoutNode(const char* function, const char* name) const;
    KivSprite* layoutSprite(const char* function, const char* name) const;
    KivSkeletonAnimation* layoutSkeleton(const char* function, const char* name) const;
    // The seconds of a skeleton's animation; 0, logged, when it lacks it.
    float animationSeconds(KivSkeletonAnimation* skeleton, const char* name) const;
    // The node's position in the world.
    static engine::Vec2 worldOf(engine::Node* node);
    // Starts a particle on `parent` at z 200 placed on `target`'s world position.
    void particleOn(const char* file, engine::Node* parent, engine::Node* target);
    // Removes a layout node (and its name) from the tree.
    void removeLayoutNode(engine::Node* node);
    // removeLayoutNode on the scene's next action step.
    void removeLater(engine::Node* node);
    // The bowl's world position plus `offset`, in the food's parent's space.
    engine::Vec2 pourTarget(engine::Node* food, const engine::Vec2& offset) const;
};
