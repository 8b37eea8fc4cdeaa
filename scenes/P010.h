#pragma once
#include <string>
#include <vector>

#include "app/GameNumber.h"
#include "app/PBase.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {
class Node;
class ParticleSystem;
class Texture2D;
}  // namespace engine
class KivLayer;
class KivSkeletonAnimation;
class KivSprite;
class KivTouchEvent;
class Model;
class ScrollBaseLayer;
class ScrollLayer;
class TovModalDialog;

// The scene's current step.
enum _p010Step : int {
    P010_STEP_COMB = 0,    // comb out the messy hair
    P010_STEP_ROLLER = 1,  // put the four curlers in
    P010_STEP_PERM = 2,    // the perm machine runs by itself
    P010_STEP_GROW = 3,    // grow the hair with wands
    P010_STEP_DYE = 4,     // mix potions and dye the hair
    P010_STEP_CROWN = 5,   // choose a crown
    P010_STEP_PHOTO = 6,   // the photo is shown
};

// The hair salon, scene 10: torvi's hair goes through seven steps, from combing
// to a photo (P010.cpp: the scene and its step machine; P010Hair.cpp: torvi, the
// comb, the curlers and the perm machine; P010Grow.cpp: the wands; P010Mix.cpp:
// the potions and the dye; P010Photo.cpp: the crowns and the photo). Main thread only.
class P010 : public PBase {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/p010_hair_salon.json";
    static constexpr const char* FIRST_WAND = "game/skeleton/p010/wand001/wand001";
    static constexpr const char* GROW_SKELETON = "game/skeleton/torvi/grow";
    static constexpr const char* PHOTO_FILE = "p010_ombri.png";
    static constexpr int ROLLER_HINT_TAG = 344;
    static constexpr int PARTICLE_Z = 200;
    static constexpr int MIX_PARTICLE_Z = 5000;
    static constexpr int MIX_DIALOG_Z = 2000;
    static constexpr int DYE_TOOL_Z = 500;
    static constexpr int CROWN_Z = 500;
    static constexpr int ON_TORVI_Z = 100;
    static constexpr int MESSY_HAIR_STEP = 5;       // opacity taken by one comb step over the hair
    static constexpr int MESSY_HAIR_CUTOFF = 30;    // at or below this the hair is smooth
    static constexpr int STIR_STEP = 2;             // potion opacity added by one stirring step
    static constexpr int STIR_DONE_ABOVE = 249;
    static constexpr float ROLLER_REACH = 90.0f;    // a curler counts this close to its outline
    static constexpr float MIX_REACH = 150.0f;      // an ingredient counts this close to its target
    static constexpr float PHOTO_WIDTH = 624.0f;    // the frame's picture area
    static constexpr float PHOTO_HEIGHT = 478.0f;
    static constexpr int CROWN_FLAGS = 15;
    static constexpr int POTION_FLAGS = 10;

    static P010* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    // ---- rules ----
    // The messy hair's opacity after one comb step over the hair.
    static int nextMessyHairOpacity(int opacity);
    // The potion's opacity after one stirring step, 255 once it is done.
    static int nextPotionOpacity(int opacity);
    // The scale that fits a picture of `size` into the frame's 624 x 478 area.
    static float photoScale(const engine::Size& size);
    // The next index of a reaction cycle of five (after 4 comes 0).
    static int nextReactionIndex(int index);
    // Torvi's reactions of the growth and dye cycles, by index.
    static const char* cycleReaction(int index);
    // The reaction index of the growths and of the dyes (never reset).
    static int s_growReactionIndex;
    static int s_dyeReactionIndex;
    // The mix hint's cycle counter.
    static int s_mixHintCount;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    int getGameNumber() override { return GAME_P010; }
    void nextButtonClicked(engine::Node* node, KivTouchEvent* event) override;
    void backButtonClicked(engine::Node* node, KivTouchEvent* event) override;
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;

    // ---- step machine ----
    void startPlay();
    void appear();
    void showStep(_p010Step step, float delay);
    void setTip(_p010Step step, bool show, float delay);

    // ---- torvi, comb, curlers, perm machine ----
    void initTorvi();
    void initComb();
    void initRoller();
    void initMachine();
    void setRollerTip(int n, bool show);
    engine::Vec2 getRollerPos(int n);
    void showMachine(float delay);
    void showRollerHint();
    bool combWillMove(engine::Node* node, KivTouchEvent* event);
    void rollerReleased(engine::Node* icon, KivTouchEvent* event);
    void permEnd();

    // ---- wands ----
    void initWand();
    void initGrowScroll();
    void grow(int stage);
    bool wandMove();
    void replaceWand(KivSkeletonAnimation* newWand, KivTouchEvent* event);
    void addWandTouchEvent(KivSkeletonAnimation* wand);
    void updateWandParticlePos();

    // ---- potions and dye ----
    void initStarScroll();
    void initMixDialog();
    void initHairTool();
    void colourPicked(int n, bool withSound);
    void showMixDialog(int n);
    bool mixItemTouchAble(engine::Node* node, KivTouchEvent* event);
    bool mixItemWillMoveTo(engine::Node* node, KivTouchEvent* event);
    void mixItemTouchEnded(engine::Node* node, KivTouchEvent* event);
    // mixItemTouchEnded's steps. A bottle of the potion's colour let go at the
    // bowl pours; false when it is too far away.
    bool pourMixBottle(engine::Node* node);
    // Water or a shape of the right colour let go at the potion sinks in; false when too far.
    bool dropIntoMix(engine::Node* node, bool shape);
    // An item not taken goes home, and the items take touches again.
    void returnMixItem(engine::Node* node);
    void checkMixFinish();
    void stirStep(KivTouchEvent* event);
    void mixHintCycle(float delay);
    // The dye tool of the potion just finished, once, when its dialog closes.
    void penFinishedPotion();
    void hairPen(int n);
    void dyeHair(int n);

    // ---- crown and photo ----
    void initCrownScroll();
    void initCameraDialog();
    void changeCrown(engine::Node* icon);
    void snapshotDone();
    void showSnapshotPhoto(engine::Texture2D* photo);
    std::string saveSnaphotPhoto();
    void sharePhoto();
    // Stops one sound key on the game's controller; a key never played is left alone.
    static void stopSound(const char* key);
    // The photo file's path in the temporary folder.
    static std::string photoPath();
    // How many different crowns have been put on.
    int triedCrownCount() const;

    // ---- members ----
    bool m_bMixItemTouchAble = true;
    Model* m_pTorvi = nullptr;
    TovModalDialog* m_pMixDialog = nullptr;
    int m_iMessyHairOpacity = 255;
    engine::Node* m_pHairRect = nullptr;
    engine::Node* m_pCombRect = nullptr;
    KivSprite* m_pComb = nullptr;
    std::vector<std::string> m_vecReactions{"aniNod", "aniSalute", "aniSmile", "aniClick", "aniShock"};
    KivSprite* m_pMachineBack = nullptr;
    KivSprite* m_pMachineFront = nullptr;
    ScrollBaseLayer* m_pRollerBar = nullptr;
    std::vector<engine::Node*> m_vecPlacedRollers;      // retained
    std::vector<KivSprite*> m_vecRollerTargets;         // retained
    int m_iRollersLeft = 4;
    engine::Node* m_pClock = nullptr;
    KivSprite* m_pClockHand = nullptr;
    engine::ParticleSystem* m_pSmoke = nullptr;         // retained while the perm runs
    KivSkeletonAnimation* m_pGrowHair = nullptr;
    ScrollBaseLayer* m_pGrowBar = nullptr;
    ScrollBaseLayer* m_pColourBar = nullptr;
    KivSkeletonAnimation* m_pWand = nullptr;
    engine::Vec2 m_posGrow;
    KivSkeletonAnimation* m_pPotionBottle = nullptr;
    KivSprite* m_pMixDone = nullptr;
    KivSprite* m_pMixBottle = nullptr;
    KivLayer* m_pDropLayer = nullptr;
    int m_iMixColour = -1;
    bool m_bBottlePoured = false;
    bool m_bWaterAdded = false;
    bool m_bShapeAdded = false;
    bool m_bPotionReady[POTION_FLAGS] = {};
    engine::Node* m_pMixClose = nullptr;
    KivSkeletonAnimation* m_pPouringBottle = nullptr;
    _p010Step m_eStep = P010_STEP_COMB;
    bool m_bStirAble = false;
    ScrollLayer* m_pCrownBar = nullptr;
    KivSprite* m_pCrown = nullptr;
    engine::Node* m_pSnapshotBg = nullptr;
    KivSprite* m_pSnapContent = nullptr;
    KivSprite* m_pDyeTool = nullptr;
    bool m_bCrownTried[CROWN_FLAGS] = {};
    bool m_bFirstRoller = true;
    // The colour of a potion finished in the dialog whose dye tool is still to come, -1 none.
    int m_iPotionToPen = -1;
    // A photo of this visit was written and may be shared.
    bool m_bPhotoSaved = false;

protected:
    P010() = default;
    ~P010() override;

    // The layout node `name`; null, logged, when the layout lacks it.
    engine::Node* layoutNode(const char* name) const;
    KivSprite* layoutSprite(const char* name) const;
    KivSkeletonAnimation* layoutSkeleton(const char* name) const;
    // The layout node "%s%03i" of `stem` and `n`.
    engine::Node* numberedNode(const char* stem, int n) const;
    // Torvi's skeleton node, null without torvi.
    KivSkeletonAnimation* torviSkeleton() const;
    // A random reaction of m_vecReactions (not forced).
    void playRandomReaction();
    void playTorviReaction(const char* name);
    // The world point (x, y) of a node's content.
    static engine::Vec2 worldPointOf(engine::Node* node, float x, float y);
    // The node's point (content width x 0.5, content height - 10) in the world.
    static engine::Vec2 tipOf(engine::Node* node);
    // Whether the world point lies in (0, 0, content size) of "hair_rect".
    bool isOverHair(const engine::Vec2& world) const;
    // The comb, the curler bar, the wand, the wand bar, the colour bar and the crown bar.
    void setToolsVisible(bool visible);
    // The comb's saved place in world coordinates.
    engine::Vec2 combRestWorld() const;
    void stopTrail(KivBase* base);
};
