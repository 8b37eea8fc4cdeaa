#pragma once
#include "activities/Diy.h"
#include "engine/base/Vector.h"
#include "engine/math/Vec2.h"

namespace engine {
class Node;
}  // namespace engine
class KivLayer;
class KivSprite;
class KivTouchEvent;

// The bracelet threading, game 16: the base chosen in room 4 is shown as a
// line and beads from the strip are threaded onto it, tapped in from the right
// or dropped between the beads. A full line brings the next button and the
// first star; every further bead pushes the first one off along a path.
// Main thread only.
class P004_002 : public Diy {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/p004_ring002.json";
    static constexpr const char* LINE_PICTURE = "game/03_minigame/p004/menu/%03i.png";
    static constexpr const char* BEAD_PICTURE = "game/03_minigame/p004/%03i.png";
    static constexpr const char* OUT_PATH = "game/03_minigame/p004/out.plist";
    static constexpr float MARGIN = 90.0f;
    static constexpr float GAP = 10.0f;
    static constexpr float FULL_ROOM = 35.0f;
    static constexpr float LIFT_DISTANCE = 10.0f;
    static constexpr int BEAD_Z = 30;
    static constexpr int FLIGHT_Z = 500;
    static constexpr int PARTICLE_Z = 200;

    static P004_002* createSceneNode(void* userData);
    static void asyncLoadSceneResource();
    static void setSelectedBracelet(int number);
    static int selectedBracelet() { return s_iSelectedBracelet; }

    ~P004_002() override;

    bool init() override;
    int getGameNumber() override { return 16; }
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;

    // The buttons, stars, the line's sparkle and fade-in and the strip with its hint.
    void showEntry();
    void initBracelet();
    float getBeadsTotalWidth();
    bool isBeadsFull();
    float getToPos(KivSprite* bead);
    int getInsertIndex(KivSprite* bead);
    void scrollItemClicked(engine::Node* icon, KivTouchEvent* event) override;
    void addBeadFromTop(std::string file, float scale);
    void insertBead(KivSprite* bead, int index);
    void removeFirstBead(KivSprite* newBead);
    void resetBeadsPosition();
    void addBeadTouchEvent(KivSprite* bead);
    void beadScrollItemDragEnd(engine::Node* icon, KivTouchEvent* event);
    void nextButtonClicked(engine::Node* node, KivTouchEvent* event) override;

    KivSprite* braceletLine = nullptr;
    KivLayer* lineRect = nullptr;
    engine::Vector<KivSprite*> beads;
    bool canAddBead = true;
    engine::Vec2 touchStartPosition;

protected:
    P004_002() = default;

    // A bead's width on the line: content width times its saved scale.
    static float beadWidth(KivSprite* bead);
    // Where a bead rests: (getToPos, half the line's height).
    engine::Vec2 restPosition(KivSprite* bead);
    // Bounce, sparkle and open the line again once a bead is at rest.
    void settleBead(KivSprite* bead);
    void playSettleParticles(KivSprite* bead);

    static int s_iSelectedBracelet;
};
