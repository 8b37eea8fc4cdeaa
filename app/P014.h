#pragma once
#include <string>
#include <vector>

#include "app/GameNumber.h"
#include "app/PBase.h"
#include "engine/math/Vec2.h"
#include "toolkit/HuxUtils.h"

namespace engine {
class Node;
}  // namespace engine
class HuxMapLayer;
class KivSkeletonAnimation;
class KivSprite;
class KivTouchEvent;
class Model;

// The main map, scene 14: the map layout in a draggable window, twelve rooms that
// open their games, the two characters beside the room visited last, their bats
// and the idea bubble. Room taps and drags wait for the arrival sequence
// (P014Arrival.cpp); after it one room tap is taken. Main thread only.
class P014 : public PBase {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/p014_main.json";
    static constexpr const char* BAT_SKELETON = "game/skeleton/p000/bat/bat";
    static constexpr const char* ROOM_ICON_FORMAT = "game/01_common/mainicon/%03i.png";
    static constexpr const char* STAR_PICTURE = "game/01_common/ui/star.png";
    static constexpr const char* RATE_CLOSE_PICTURE = "button/fivestar_close.png";
    static constexpr int CHARACTER_Z = 9000;
    static constexpr int PARTICLE_Z = 200;
    static constexpr int STAR_Z = 1000;
    static constexpr float MODEL_SCALE = 0.25f;
    static constexpr float BAT_FLIGHT_SECONDS = 2.0f;
    static constexpr float OPEN_GAME_DELAY = 1.0f;
    static constexpr float PERCH_SIDE_OFFSET = 15.0f;
    static constexpr float SCROLL_MARGIN_X = 50.0f;
    static constexpr int RATE_REWARD_STARS = 30;

    static P014* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    static void setInitFromWelcome(bool fromWelcome);
    static void setModelDressIsChanged(std::string model, bool changed);

    // The room (1 to 12) a star award of scene `game` belongs to: a room itself, a
    // chain step its room; 0 for any other number.
    static int roomOfGame(int game);
    // The rooms the idea bubble may suggest after leaving scene `lastGame`.
    static std::vector<int> ideaCandidates(int lastGame);

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    int getGameNumber() override { return GAME_P014; }
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;
    void on5StarsRateClosed() override;

    void initMainMap();
    void initModels();
    void initIdeaAir();

    void scrollGameIconToVisible(int room, float duration);
    // The perch point of a bat in `room`, in the layout's space; the layout's centre when
    // the room has no perch.
    engine::Vec2 getBatPosInRoom(int room, bool left);
    void layerChange(engine::Node* node, engine::Node* newParent, float delay);
    void minigameLayerClicked(engine::Node* room, KivTouchEvent* event);
    void ideaIconClicked(engine::Node* icon, KivTouchEvent* event);
    // The room layer "p%03i" of `room`; null when the layout has none.
    KivLayer* roomLayer(int room) const;

    // ---- arrival sequence ----
    void dealOnEnterFinish();
    void initFiveStar();
    void doAddStar();
    // The award's flight from `room` (the window centre when it has no room layer):
    // the star dialog stored the stars, the counter counts up to them.
    void addStar(int count, GameNumber room);
    // The rating reward: stored, then its flight from the rate gift.
    void addStar(int count);
    void addStarFinish();
    void showP010Torvi();
    void p010TorviClose();
    void bonusClose();
    // The rate gift's box: opens the store page when not rated and online.
    void rateBoxClicked();

    KivSkeletonAnimation* ideaBubble = nullptr;
    KivSprite* ideaIcon = nullptr;
    HuxMapLayer* mapLayer = nullptr;
    Model* torviModel = nullptr;
    Model* quennaModel = nullptr;
    KivSkeletonAnimation* quennaBat = nullptr;
    KivSkeletonAnimation* torviBat = nullptr;
    bool entryDone = false;
    KivSkeletonAnimation* rateGift = nullptr;
    KivSprite* rateCloseButton = nullptr;

    static int s_currentRoom;
    static bool s_initFromWelcome;
    static bool s_quennaDressChanged;
    static bool s_torviDressChanged;
    static bool s_rateGiftEnabled;
    // The rate gift's store page was opened in this process and not yet rewarded.
    static bool s_storeVisitStarted;

protected:
    P014() = default;

private:
    // Each star that lands counts the counter up by one, to the stored total when the last has landed.
    void flyStars(int count, const engine::Vec2& from, float firstWait, float waitStep, float appear, float flight,
                  float afterLast);
    void openGame(int room);

    // The end of the sequence ran: its steps are not repeated by a later flight.
    bool starsFinished = false;
    // Stars stored but not landed yet: the counter shows the stored total less these.
    int starsToLand = 0;
    // The enabled flags before the room tap locked the scene.
    HuxUtils::EnabledStates enabledBeforeTap;
};
