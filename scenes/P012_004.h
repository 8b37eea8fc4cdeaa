#pragma once
#include "app/PBase.h"
#include "toolkit/HuxTipHelper.h"

namespace engine {
class Node;
}  // namespace engine
class KivSprite;
class KivTouchEvent;
class StarProgressBar;

// The dumpling oven, game 23: the plate with five dumplings is pushed up into
// the oven, the door closes, the switch bakes the dumplings in 4 s, the door
// opens with smoke and game 25 follows. The bar shows the chain's two stars.
// Main thread only.
class P012_004 : public PBase {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/p012_pumpkin_dumpling004.json";
    static constexpr const char* BAKED_PICTURE = "game/03_minigame/p012/jiaozi003.png";
    static constexpr const char* SWITCH_ON_PICTURE = "game/03_minigame/p012/oven_on.png";
    static constexpr int PARTICLE_Z = 200;
    static constexpr int DUMPLINGS = 5;
    static constexpr float PLATE_DROP = 160.0f;
    static constexpr float PLATE_LIFT = 60.0f;
    static constexpr float BAKE_SECONDS = 4.0f;
    static constexpr unsigned int ENDLESS = HuxTipHelper::REPEAT_UNTIL_STOPPED;

    static P012_004* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    bool init() override;
    int getGameNumber() override { return 23; }
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;

    void initMachine();
    void initPlateEvent();
    void initOff();
    void beginAnimation();

    bool onPlateTouchBegin(engine::Node* node, KivTouchEvent* event);
    bool onPlateTouchMoving(engine::Node* node, KivTouchEvent* event);
    void onPlateTouchEnd(engine::Node* node, KivTouchEvent* event);
    void onOffClicked(engine::Node* node, KivTouchEvent* event);

    void plateAnimation();
    void doorIsOpen(bool open);
    void offTip();
    void stopOffTip();
    void makeDumpling();
    void gameOver();

    // The two legs of the plate's rise for a gap below its place: the lift of
    // 60 px and the rest of the way (each also the wait after it); never negative.
    static float liftSeconds(float gap);
    static float restSeconds(float gap);

    KivSprite* m_pPlate = nullptr;
    KivSprite* m_pDoorOpen = nullptr;
    KivSprite* m_pDoorClosed = nullptr;
    KivSprite* m_pChange = nullptr;
    KivSprite* m_pOffSwitch = nullptr;
    StarProgressBar* m_pStarProgressBar = nullptr;

protected:
    P012_004() = default;

    KivSprite* layoutSprite(const char* name) const;
    void playPlateDragTip(float delay);
};
