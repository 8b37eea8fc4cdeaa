#pragma once
#include <map>
#include <string>
#include <vector>

#include "app/GameNumber.h"
#include "app/PBase.h"
#include "engine/math/Vec2.h"

namespace engine {
class EventListenerTouchOneByOne;
class Event;
class Node;
class ParticleSystem;
class Touch;
}  // namespace engine
class KivLayer;
class KivSkeletonAnimation;
class KivSprite;
class KivTouchEvent;
class Model;
class TovModalDialog;

// The tray tools that get the touch callbacks.
extern const char* const Scene_001_Touch_Key[6];
// Start sprites of the five tray hints (in the tray).
extern const char* const Item_Pos[5];
// Target layers of the five tray hints.
extern const char* const FingerTo_Pos[5];

// The spa, scene 8: the child treats the hurt torvi with the tray's tools (comb,
// soap and towel, tissue paper, eye drops, the needle of the stitching popup);
// after the five treatments a magic wand makes her happy and the star dialog
// ends the room. The tools are in P008Tools.cpp, the popup in P008Surgery.cpp.
// Main thread only.
class P008 : public PBase {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/p008_spa.json";
    static constexpr const char* TRAY = "uiguizi";
    // Scheduler keys of the tray hint and the popup's hint chain.
    static constexpr const char* HINT_KEY = "PlayFingerTips";
    static constexpr const char* SCAR_HINT_KEY = "PlayScarOperateFinger";
    static constexpr float HINT_INTERVAL = 5.0f;
    static constexpr float EYE_HINT_INTERVAL = 8.0f;
    static constexpr int HELD_Z = 888;
    static constexpr int TRAY_Z = 40;
    static constexpr int PARTICLE_Z = 200;
    static constexpr int FOAM_MAX = 60;
    // Action tag of a foam bubble being wiped away.
    static constexpr int TAG_WIPE = 8081;
    // Scene action tag of the popup's hint chain.
    static constexpr int TAG_SCAR_HINTS = 8082;
    static constexpr int MARK_COUNT = 6;
    // Distances of the popup, in the marks' parent space.
    static constexpr float NEEDLE_ON_MARK = 20.0f;
    static constexpr float NEEDLE_NEAR_MARK = 25.0f;
    static constexpr float TIP_START_SEGMENT = 15.0f;
    static constexpr float TIP_REACH_MARK = 10.0f;
    // Radius of the bounding region test and of the towel's wipe.
    static constexpr float REGION_RADIUS = 40.0f;
    static constexpr float WIPE_RADIUS = 40.0f;
    static constexpr const char* THREAD_PICTURE = "game/03_minigame/p008/Line.png";
    static constexpr const char* MARK_DONE_FORMAT = "game/03_minigame/p008/00%d_s.png";
    static constexpr const char* TOOL_DONE_FORMAT = "game/03_minigame/p008/icon/clean/00%d_done.png";
    static constexpr const char* FOAM_PICTURE = "game/03_minigame/p008/pop.png";
    static constexpr const char* TOWEL_ICON = "game/03_minigame/p008/icon/clean/towel.png";

    static P008* createSceneNode(void* param);
    static void asyncLoadSceneResource();

    ~P008() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;
    bool init() override;
    int getGameNumber() override { return GAME_P008; }
    void cameraButtonClicked(engine::Node* node, KivTouchEvent* event) override;
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;

    // ---- set-up (init's steps) ----
    void initvalue();
    void initBG();
    void initEvent();
    void initScrollLayer() {}
    void initAllTools();
    void InitFingerHelp();
    Model* InitTorvi();
    // The NPC dialogue's end: torvi comes in and play starts.
    void startPlay();

    // ---- hints, completions, the wand ----
    void PlayFingerTips(float dt);
    // Counts one completion; true when a star is due (the caller lights it).
    bool isCanAddStar();
    // isCanAddStar and, when due, one more star.
    void starCheck();
    void MagicAppear();
    // Re-arms the tray hint every `interval` seconds.
    void armHint(float interval);
    // Unschedules the tray hint and the popup's hint chain.
    void stopTimers();
    void stopTrayHint();
    // Marks every sound key done and stops every effect.
    void stopEverySound();
    void stopSoundKey(const std::string& key);

    // ---- the tray tools (P008Tools.cpp) ----
    bool thingOnTouchAble(engine::Node* node, KivTouchEvent* event);
    bool thingOnWillMoveTo(engine::Node* node, KivTouchEvent* event);
    void thingOnTouchEnd(engine::Node* node, KivTouchEvent* event);
    // The touch just entered the node's bounding box (parent space). `name`
    // keys the enter/leave flag, one per region.
    bool isTouchInNode(engine::Node* node, KivTouchEvent* event, const char* name);
    // The same with "inside" meaning within 40 of the node's position.
    bool isTouchInNodeUseBounding(engine::Node* node, KivTouchEvent* event, const char* name);
    void clearRegionFlags() { m_mapInRegion.clear(); }
    void changeFacestate();
    void OperateEnd(KivSprite* tool);
    void OperateClear(KivSprite* tool);
    void operateTear(bool left);
    void operateEye(bool left);
    void onEyeLiquidEnd(engine::Node* bottle);
    void TorviSoap(KivSprite* soap);
    void TorviSoapOperate(KivSprite* towel);
    void Usetowel(KivSprite* towel);
    void TorviSoap_noClick(KivSprite* towel);
    // One scan of the foam under the towel; with `sounds` the wiping sounds and
    // the completion's magic.
    void wipeFoam(KivSprite* towel, bool sounds);
    // The tool's spawn of a move home and a scale in 0.6 s, then `after`.
    void returnTool(engine::Node* tool, float scale, const std::function<void()>& after);
    void dropEye(engine::Node* bottle, bool left);

    // ---- the stitching popup (P008Surgery.cpp) ----
    void operateScar(KivSprite* needleIcon);
    void PlayScarOperateFinger(float dt);
    void surgeryEnd();
    void OperateScarClear(KivSprite* needleIcon);
    bool onSurgeryBegan(engine::Touch* touch, engine::Event* event);
    void onSurgeryMoved(engine::Touch* touch, engine::Event* event);
    void onSurgeryEnded(engine::Touch* touch, engine::Event* event);
    // The close button and the dialog's own close (back key) share this.
    void onWoundCloseClicked();
    void onWoundDialogClosing();
    // L of the needle: content height (scaled or not) x (1 - anchor y) x scale.
    float needleLength(bool scaledHeight) const;
    // Starts a thread segment at the mark, active.
    void startThread(const engine::Vec2& at, int z);
    void stretchThread(const engine::Vec2& tip);
    engine::Vec2 markPosition(int stage) const;

    // ---- state (borrowed nodes unless said) ----
    Model* m_pTorvi = nullptr;
    engine::Vec2 m_posWandGrab;
    bool m_bThreadActive = false;
    StarProgressBar* m_pStarProgressBar = nullptr;
    StarBar* m_pStarBar = nullptr;
    engine::EventListenerTouchOneByOne* m_pSurgeryListener = nullptr;
    KivSprite* m_pNumbers[MARK_COUNT] = {};
    int m_iSurgeryStage = 0;
    KivSprite* m_pThread = nullptr;
    TovModalDialog* m_pWoundDialog = nullptr;
    KivSprite* m_pNeedleIcon = nullptr;
    // Retained from the magic until the finale hides them: they remove
    // themselves from the scene when their effect ends.
    engine::ParticleSystem* m_pMagicParticles[3] = {};
    int m_iCombCount = 0;
    int m_iLeftTearCount = 0;
    int m_iRightTearCount = 0;
    // The enter/leave flag of each region test, by region name.
    std::map<std::string, bool> m_mapInRegion;
    int m_iFinishedCount = 0;
    int m_iFoamCount = 0;
    bool m_bHairDone = false;
    bool m_bTowelPhase = false;
    bool m_bLeftEyePending = true;
    bool m_bRightEyePending = true;
    bool m_bTowelReady = false;
    bool m_bFaceClean = false;
    bool m_bDropsBusy = false;
    bool m_bNeedleInUse = false;
    bool m_bFinaleDone = false;
    bool m_bNeedleOnLine = false;
    const char* m_woundNames[MARK_COUNT] = {};
    KivSprite* m_pWand = nullptr;
    KivLayer* m_pHeadLayer = nullptr;
    KivLayer* m_pWoundPop = nullptr;
    std::vector<KivSprite*> m_vecFoam;
    std::vector<KivSprite*> m_vecThreads;
    KivSprite* m_pTowelIcon = nullptr;
    struct HintPair {
        engine::Vec2 from;
        engine::Vec2 to;
    };
    HintPair m_hintPairs[5];
    bool m_bDone[5] = {};
    KivSprite* m_pNeedle = nullptr;
    std::string m_strCurrentTool = "null";
    engine::Vec2 m_posNeedleOffset;

    // Layout look-ups that log a missing name ("%s: %s").
    engine::Node* node(const char* name) const;
    KivSprite* sprite(const char* name) const;
    KivLayer* layer(const char* name) const;
    KivSkeletonAnimation* skeleton(const char* name) const;
    engine::ParticleSystem* particle(const char* name) const;
    void setParticleVisible(const char* name, bool visible);
    // Torvi's skeleton, null before play.
    KivSkeletonAnimation* torviSkeleton() const;

protected:
    P008();

private:
    // One tray tool: its layout name, whether it is a sprite (the drops are a
    // skeleton, `tool` is null for them), and its steps of a drag.
    struct Tool {
        const char* name;
        bool sprite;
        void (P008::*pickUp)(engine::Node* n);
        void (P008::*drag)(engine::Node* n, KivSprite* tool, KivTouchEvent* event);
        void (P008::*letGo)(engine::Node* n, KivSprite* tool);
    };
    static constexpr int TOOL_COUNT = 6;
    static const Tool TOOLS[TOOL_COUNT];
    // The tool of that layout name; null for any other node.
    static const Tool* toolOf(const std::string& name);

    void pickUpComb(engine::Node* n);
    void pickUpSoap(engine::Node* n);
    void pickUpTowel(engine::Node* n);
    void pickUpPaper(engine::Node* n);
    void pickUpDrops(engine::Node* n);
    void pickUpNeedle(engine::Node* n);
    void combHair(engine::Node* n, KivSprite* tool, KivTouchEvent* event);
    void latherFace(engine::Node* n, KivSprite* tool, KivTouchEvent* event);
    void wipeFace(engine::Node* n, KivSprite* tool, KivTouchEvent* event);
    void wipeTears(engine::Node* n, KivSprite* tool, KivTouchEvent* event);
    void dropIntoEyes(engine::Node* n, KivSprite* tool, KivTouchEvent* event);
    void startStitching(engine::Node* n, KivSprite* tool, KivTouchEvent* event);
    void putBackComb(engine::Node* n, KivSprite* tool);
    void putBackSoap(engine::Node* n, KivSprite* tool);
    void putBackTowel(engine::Node* n, KivSprite* tool);
    void putBackPaper(engine::Node* n, KivSprite* tool);
    void putBackDrops(engine::Node* n, KivSprite* tool);
    void putBackNeedle(engine::Node* n, KivSprite* tool);

    // The steps of initEvent.
    void initToolStates();
    void initToolTouches();
    void initWandEvent();
    // The wand waved over torvi: the magic particles, her smile, the star.
    void wandMagic();
};
