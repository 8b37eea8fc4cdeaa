#pragma once
#include <string>
#include <vector>

#include "app/GameNumber.h"
#include "app/PBase.h"
#include "engine/math/Vec2.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Label;
class MotionStreak;
class Node;
class ParticleSystem;
class Touch;
}  // namespace engine
class KivSprite;
class StarProgressBar;

// The dumpling chain's timed link game, scene 25: decorations fly up in waves and
// the wand streak rings them by their outlines; ringed ones fly into the pot and are
// counted per kind for the plating step. The first visit of a run is a tutorial wave
// without a countdown (P012_006.cpp: the scene, touches and countdown;
// P012_006Deco.cpp: the waves, rings and collection). Main thread only.
class P012_006 : public PBase {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/p012_pumpkin_dumpling006.json";
    static constexpr const char* OUTLINE_FILE_1 = "game/03_minigame/p012/linkgame/p012_dumpling.plist";
    static constexpr const char* OUTLINE_FILE_2 = "game/03_minigame/p012/linkgame/p012_dumpling2.plist";
    static constexpr const char* STREAK_PICTURE = "game/03_minigame/p012/linkgame/streak.png";
    static constexpr const char* RING_PICTURE = "game/03_minigame/p012/linkgame/outline.png";
    static constexpr const char* DECO_PICTURE = "game/03_minigame/p012/littledeco/%03d.png";
    static constexpr const char* FINGER_PARTICLE = "particles/p008_draw.plist";
    static constexpr int DECO_KINDS = 12;
    static constexpr int STREAK_Z = 500;
    static constexpr int FINGER_PARTICLE_Z = 499;
    static constexpr int PARTICLE_Z = 200;
    static constexpr int DECO_Z = 40;
    static constexpr int FLIGHT_TAG = 13000;    // + kind: the random flight
    static constexpr int COLLECT_TAG = 12000;   // + kind: the flight into the pot
    static constexpr float TOUCH_FLOOR = 10.0f; // at or below this y nothing is ringed or collected
    static constexpr int RING_SOUNDS = 7;

    // Whether the next visit of this run starts with the tutorial wave.
    static bool s_bShowNoviceTips;

    // ---- rules ----
    // The countdown label after one tick: the value is lowered by one; `ended` when
    // the new value is 0 or less (a non-number counts as 0).
    static int countdownTick(const std::string& label, bool& ended);
    // Whether a tick showing `value` plays the tick sound (the last ten seconds).
    static bool ticksAudibly(int value) { return value <= 10; }
    // The ring sound of the wave's ring index (0 the first); later rings keep the last one.
    static const char* ringSoundOf(int index);
    // Adds one collected decoration of `kind` (1..12) to the counts; false (logged)
    // for a kind outside them or a list too short.
    static bool addCollected(std::vector<int>& counts, int kind);
    // The x centres of a row of pictures of the given widths, edge to edge, the middle
    // one (for an even count the left of the two) centred at `middleX`.
    static std::vector<float> rowCentres(float middleX, const std::vector<float>& widths);

    static engine::Node* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    ~P012_006() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool init() override;
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    int getGameNumber() override { return GAME_P012_006; }
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;

    void initMotionStreak();
    void initSceneTouch();
    void initTime();
    void timeAnimation();
    void beginAnimation();
    void noviceTips();
    void time(float dt);
    static void gameOver();

    // ---- waves ----
    void creatBoxDeco(KivSprite* deco);
    void initSceneDeco();
    void initRandDeco();
    void setRandDecoFirstPos();
    void setRandDecoAnimation();
    void onTouchDeco(engine::Touch* touch, engine::Event* event);
    void creatOutLine(KivSprite* deco);
    bool touchIsDecoAll();
    void outLineFadeOutAnimation();
    void decoFinishAnimation();
    void saveDecoNum(KivSprite* deco);
    void removeDecoData(KivSprite* deco);

    // The layout's child of `stem` followed by the kind in plain digits, or null.
    engine::Node* namedChild(engine::Node* parent, const char* stem, int kind) const;
    static int kindOf(engine::Node* deco);
    static bool isRinged(KivSprite* deco);

    engine::MotionStreak* m_pWandStreak = nullptr;
    engine::ParticleSystem* m_pFingerParticle = nullptr;  // retained while set
    StarProgressBar* m_pStarProgress = nullptr;
    std::vector<KivSprite*> m_vecDecorations;            // retained
    bool m_bGameOver = false;
    int m_iOutlineSoundIndex = -1;
    engine::EventListenerTouchOneByOne* m_pTouchListener = nullptr;  // retained
    bool m_bTimerRunning = false;

protected:
    P012_006();

private:
    void landed(KivSprite* deco);
    void flightOver(KivSprite* deco);
    void dropFingerParticle();
    void setSnapshotPartsVisible(bool visible);
};
