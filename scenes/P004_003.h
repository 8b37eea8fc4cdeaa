#pragma once
#include <string>

#include "activities/Diy.h"
#include "engine/base/Vector.h"
#include "engine/math/Vec2.h"

namespace engine {
class Node;
class RenderTexture;
}  // namespace engine
class KivLayer;
class KivSprite;
class KivTouchEvent;
class ScrollLayer;

// The bracelet finishing, game 17 (its stars count for room 4): the threaded
// beads laid out on a stand over the band of the chosen bracelet, two swipes
// fold the band's ends, the scissors cut it, a diamond decorates it; the
// bracelet is saved as a collected picture, an AR photo becomes the
// background with the chest of collected pictures, and the star dialog ends
// the room. Decoration and photo are in P004_003Deco.cpp. Main thread only.
class P004_003 : public Diy {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/p004_ring003.json";
    static constexpr const char* BAND_PICTURE = "game/03_minigame/p004/menu/%03i.png";
    static constexpr const char* DONE_PICTURE = "game/03_minigame/p004/menu/%03i_do.png";
    static constexpr const char* FOLD_LEFT_PICTURE = "game/03_minigame/p004/menu/%03i_undo.png";
    static constexpr const char* FOLD_RIGHT_PICTURE = "game/03_minigame/p004/menu/%03i_undo_a.png";
    static constexpr const char* BEAD_PICTURE = "game/03_minigame/p004/%03i.png";
    static constexpr const char* DIAMOND_PICTURE = "game/03_minigame/p004/diamond/%03i.png";
    static constexpr float BRACELET_HEIGHT = 210.0f;
    static constexpr float BEAD_GAP = 10.0f;
    static constexpr float FOLD_SWIPE = 10.0f;
    static constexpr float DIAMOND_REACH = 100.0f;
    static constexpr int DIAMOND_COUNT = 15;
    static constexpr int DIAMOND_Z = 500;
    static constexpr int DROPPED_DIAMOND_Z = 550;
    static constexpr int PARTICLE_Z = 200;
    static constexpr int TAG_SAVE = 100;
    static constexpr int TAG_FINISH = 101;
    static constexpr int CAMERA_REQUEST = 0;
    static constexpr float FLIP_SECONDS = 0.35f;

    static P004_003* createSceneNode(void* userData);
    static void asyncLoadSceneResource();
    // The bracelet base and its beads, left to right; the beads stay held
    // until the next hand-off and lose the touch handling of the line.
    static void setBracelet(int number, engine::Vector<KivSprite*>& beads);
    static int braceletIndex() { return s_iBraceletIndex; }
    static engine::Vector<KivSprite*>& handedBeads() { return s_beads; }

    bool init() override;
    int getGameNumber() override { return 17; }
    int getStarGameNumber() override { return 4; }
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // The stand, the sparkle, the arrows and the swipe area.
    void showEntry();
    void initBracelet();
    // 0 whole band, 1 left half, 2 right half, 3 the middle strip.
    void drawLine(int mode);
    void initScissor();
    // The end of a swipe over the fold area, dx its world offset.
    void foldSwipe(float dx);
    // The cut test at a drag step of the scissors.
    void cutTest(KivTouchEvent* event);
    // A flip from `second` to `first`: `second` turns away edge on and hides,
    // then `first` shows and turns in from edge on, 0.35 s each.
    void open(KivSprite* first, KivSprite* second);

    void diyBeadClose(DiyBead*) override {}
    void diyBeadSave(DiyBead*) override {}
    void scrollItemClicked(engine::Node*, KivTouchEvent*) override {}

    // ---- decoration and photo
    void initDecoScroll();
    void readyDeco();
    void diamondDragEnd(engine::Node* icon, KivTouchEvent* event);
    void setDiamond(int index);
    void nextButtonClicked(engine::Node* node, KivTouchEvent* event) override;
    void cameraPhoto(const char* path);
    void attachBraceletEvent();
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;
    int triedDiamondCount() const;
    // The scale that makes a photo of `photo` cover a window of `window`.
    static float coverScale(const engine::Size& window, const engine::Size& photo);

    KivLayer* bracelet = nullptr;
    KivSprite* stick = nullptr;
    KivSprite* foldLeft = nullptr;
    KivSprite* foldRight = nullptr;
    KivSprite* doneSprite = nullptr;
    KivSprite* bandSprite = nullptr;
    engine::RenderTexture* bandRender = nullptr;
    KivLayer* scissor = nullptr;
    KivLayer* scissorCut = nullptr;
    KivLayer* cutPoint = nullptr;
    KivLayer* foldLayer = nullptr;
    bool isRightFolded = false;
    bool isLeftFolded = false;
    bool isCut = false;
    ScrollLayer* diamondScroll = nullptr;
    KivSprite* diamondSprite = nullptr;
    KivSprite* photoSprite = nullptr;
    bool triedDiamonds[DIAMOND_COUNT] = {};

protected:
    P004_003() = default;

    engine::Node* layoutNode(const char* name) const;
    KivSprite* layoutSprite(const char* name) const;
    KivLayer* layoutLayer(const char* name) const;
    engine::Vec2 worldOf(engine::Node* node) const;
    void endCut();

    static int s_iBraceletIndex;
    static engine::Vector<KivSprite*> s_beads;
};
