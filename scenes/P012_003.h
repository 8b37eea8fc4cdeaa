#pragma once
#include <vector>

#include "app/PBase.h"
#include "toolkit/HuxTipHelper.h"

namespace engine {
class Node;
class Ref;
}  // namespace engine
class KivLayer;
class KivSkeletonAnimation;
class KivSprite;
class KivTouchEvent;
class StarProgressBar;

// The dumpling folding, game 22: a lump of filling drops onto each of five
// wrappers; a tapped wrapper is taken by the hands and folded by an up or down
// drag on them; then the fork presses each dumpling's edge. Five presses light
// the second star and lead to game 23. Main thread only.
class P012_003 : public PBase {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/p012_pumpkin_dumpling003.json";
    static constexpr const char* FOLDED_PICTURE = "game/03_minigame/p012/jiaozi001.png";
    static constexpr const char* PRESSED_PICTURE = "game/03_minigame/p012/jiaozi002.png";
    static constexpr const char* CLICK_KEY = "clickDumpling";
    static constexpr long CLICK_INTERVAL_MS = 2000;
    static constexpr int FOOD_TIP_TAG = 1231;
    static constexpr int FORK_TIP_TAG = 1232;
    static constexpr int PARTICLE_Z = 200;
    static constexpr int DUMPLINGS = 5;
    // A wrapper's user tag.
    static constexpr int STATE_UNTOUCHED = 0;
    static constexpr int STATE_FOLDED = 1;
    static constexpr int STATE_PRESSED = 2;
    // The hand layer's node tag.
    static constexpr int HANDS_IDLE = 0;
    static constexpr int HANDS_FOLDING = 1;
    static constexpr unsigned int ENDLESS = HuxTipHelper::REPEAT_UNTIL_STOPPED;

    static P012_003* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    ~P012_003() override;

    bool init() override;
    int getGameNumber() override { return 22; }
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;

    void initHands();
    void initFoods();
    void initForkEvent();
    void beginAnimation();
    void initFoodsEvent();

    void onClickDumpling(engine::Node* node, KivTouchEvent* event);
    void handsAnimation();
    void dumplingAnimation(engine::Node* node);
    void setFoodEnable(bool enabled);
    bool dumplingIsAllHandFinish();
    void foodTip();
    void stopFoodTip();
    // A wrapper not taken yet, drawn among those only; null when there is none.
    KivSprite* randomDumpling(KivSprite* preferred);

    bool onForkTouchBegin(engine::Node* node, KivTouchEvent* event);
    bool onForkTouchMoving(engine::Node* node, KivTouchEvent* event);
    void onForkTouchEnd(engine::Node* node, KivTouchEvent* event);
    bool dumplingIsAllForkFinish();
    void forkTip();
    void stopForkTip();
    // A folded dumpling not pressed yet, drawn among those only; null when there is none.
    KivSprite* randForkDumpling(KivSprite* preferred);
    void gameOver();

    // A wrapper's state from its user tag.
    static int stateOf(engine::Node* wrapper);
    // Indices of the wrappers whose state is `state`.
    static std::vector<size_t> indicesInState(const std::vector<engine::Ref*>& wrappers, int state);

    KivSprite* m_pFork = nullptr;
    KivSprite* m_pCurrentDumpling = nullptr;
    KivSkeletonAnimation* m_pHands = nullptr;
    KivLayer* m_pHandTouchLayer = nullptr;
    StarProgressBar* m_pStarProgressBar = nullptr;
    std::vector<engine::Ref*> m_vecDumplings;
    bool m_bVoicePlayed = false;

protected:
    P012_003() = default;

    KivSprite* wrapperAt(size_t index) const;
    engine::Node* layoutNode(const char* name) const;
    // The hands at rest in the first pose of "aniEnter".
    void poseHands();
    void startHandDragTip(float delay);
    void forkArrives();
    void scheduleForkTip();
    void forkFloatsAgain();
    void pressDumpling(KivSprite* dumpling, KivTouchEvent* event);
    KivSprite* pickIn(int state);
};
