#pragma once
#include <vector>

#include "app/PBase.h"

namespace engine {
class Node;
}  // namespace engine
class KivLayer;
class KivSkeletonAnimation;
class KivTouchEvent;
class StarProgressBar;

// The dumpling filling, game 21: the mixing machine comes in from the left,
// the egg on its dish, the milk and the board with the pumpkin from the right;
// each food dragged onto the machine pours itself in (the machine opens at the
// first). All three in light the star; the machine closes and moves to the
// middle, its switch runs three rounds of stirring, then game 22. Main thread only.
class P012_002 : public PBase {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/p012_pumpkin_dumpling002.json";
    static constexpr const char* SWITCH_ON_PICTURE = "game/03_minigame/p012/on.png";
    static constexpr int FOOD_TIP_TAG = 1221;
    static constexpr int PARTICLE_Z = 200;
    static constexpr int TAG_EGG = 0;
    static constexpr int TAG_MILK = 1;
    static constexpr int TAG_PUMPKIN = 2;
    static constexpr float FOOD_TIP_PERIOD = 7.7f;
    static constexpr float STIR_ROUNDS = 3.0f;
    static constexpr float NEXT_SCENE_DELAY = 2.5f;

    static P012_002* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    ~P012_002() override;

    bool init() override;
    int getGameNumber() override { return 21; }
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;

    void initFoods();
    void beginAnimation();
    void initFoodEvent();
    void onOffEvent();
    void setFoodEnable(bool enabled);
    void onFoodTouchMove(engine::Node* food);
    void onEggTouchMove(engine::Node* egg);
    void onMlikTouchMove(engine::Node* milk);
    void onPumpkingTouchMove(engine::Node* pumpkin);
    void foodAniFinish(engine::Node* food);
    void foodTip();
    void stopFoodTip();
    void mixMachineAnimation();
    void offTip();
    void stopOffTip();
    void playMixMachineAnimation(const char* name, bool loop, int track);

    bool onFoodTouchBegin(engine::Node* food, KivTouchEvent* event);
    bool onFoodTouchMoving(engine::Node* food, KivTouchEvent* event);
    void onFoodTouchEnd(engine::Node* food, KivTouchEvent* event);
    void onOffClicked(engine::Node* node, KivTouchEvent* event);

    // Where a food pours from: the drop area's world position plus the food's
    // offset (egg (0, 200), milk (120, 120), pumpkin (0, 150)); (0, 0) for another tag.
    static engine::Vec2 pourOffsetOf(int foodTag);
    // The length of a named animation of a skeleton, 0 (logged) when missing.
    static float durationOf(KivSkeletonAnimation* skeleton, const char* name);

    KivLayer* m_pMixArea = nullptr;
    StarProgressBar* m_pStarProgress = nullptr;
    std::vector<engine::Node*> m_vecFoods;
    bool m_bMixerOpen = false;

protected:
    P012_002() = default;

    engine::Node* layoutNode(const char* name) const;
    KivSkeletonAnimation* mixSkeleton(const char* name) const;
    // The pour target T of a food in its parent's space.
    engine::Vec2 pourTarget(engine::Node* food, int foodTag) const;
    // Moves a food under "mix" just below "mix_spine_f", keeping its world transform.
    void moveIntoMachine(engine::Node* food);
    void scheduleFoodTip(float delay);
};
