#pragma once
#include <map>
#include <string>
#include <vector>

#include "app/GameNumber.h"
#include "app/PBase.h"

namespace engine {
class Node;
}  // namespace engine
class HuxScrollLayer;
class KivSprite;
class KivTouchEvent;
class Model;
class ScrollLayer;

// The meal scene (game 26) at the end of both cooking chains: the heroine and
// up to eight guests from the "common_eat" bar sit at a table wider than the
// screen, each with a plate of the cooked dish, and are fed by dragging the
// plate to the mouth. The star dialog credits the chain that sent the meal.
class CommonEat : public PBase {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/common_eat.json";
    static constexpr const char* HEROINE_SKELETON_JSON = "game/skeleton/p001/quenna.json";
    static constexpr const char* HEROINE_SKELETON_ATLAS = "game/skeleton/p001/quenna.atlas";
    static constexpr const char* EMPTY_PLATE = "game/03_minigame/p011/tuotuo.png";
    static constexpr const char* GUEST_CATEGORY = "common_eat";
    static constexpr int SEAT_COUNT = 9;
    static constexpr int HEROINE_SEAT = 2;
    static constexpr int PLATE_Z = 30;
    static constexpr float SEAT_RANGE = 500.0f;   // points, horizontally
    static constexpr float MOUTH_RANGE = 100.0f;  // points

    // Values handed over by the sending chain, kept for the process run.
    static int s_iFromGame;
    static int s_iStarNum;
    static int s_iExtraValue;
    static bool s_bIsFirstEnter;

    // Called by the last step of a cooking chain before it opens game 26.
    static void setFromScene(GameNumber from, int stars, int value);
    // The dish picture of a sending game ("" for a game that sends none).
    static std::string dishFileOf(int fromGame);

    static engine::Node* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    ~CommonEat() override;

    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool init() override;
    int getGameNumber() override { return GAME_COMMON_EAT; }
    int getStarGameNumber() override { return s_iFromGame; }
    void nextButtonClicked(engine::Node* node, KivTouchEvent* event) override;
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;

    // Seats the guest of `modelKey` on `seat` (replacing whoever sits there) or,
    // with `sit` false, takes it off its seat; true only when it was seated.
    bool setNpcIsSit(std::string modelKey, bool sit, int seat, int itemIndex);
    // With a guest: the seat closest in x within 500 points, the heroine's seat
    // left out; without: the first free seat. -1 when there is none.
    int findSitIdx(Model* guest);
    KivSprite* addFoodToSit(int seat);
    void setModelClickSound(Model* model);
    void playEatSound(Model* model, bool eating);
    bool foodTouchAble(engine::Node* plate, KivTouchEvent* event);
    bool foodWillMoveTo(engine::Node* plate, KivTouchEvent* event);
    void foodTouchEnded(engine::Node* plate, KivTouchEvent* event);
    void showFoodTip(float dt);
    void cancelFoodTip();

    void initQuenna();
    void initBgScroll();
    void initRoleScroll();
    void initSits();

    // The seat sprite of a number from 1 to 9; null otherwise.
    KivSprite* seatOf(int seat) const;
    // The guest on a seat; null when free.
    Model* guestOn(int seat) const;
    // World position of the guest's mouth (bone "zui"); the guest's own place without it.
    engine::Vec2 mouthOf(Model* guest) const;

    Model* heroineModel = nullptr;
    ScrollLayer* guestBar = nullptr;
    HuxScrollLayer* roomScroller = nullptr;
    std::vector<KivSprite*> seats;   // retained; entry i - 1 is seat i
    std::vector<KivSprite*> dishes;  // retained; the plate of each seat
    std::map<std::string, Model*> guestModels;

protected:
    CommonEat() = default;

private:
    void entryStep();
    KivSprite* tableSprite() const;

    // setNpcIsSit's steps.
    // The guest on `seat` leaves it: hidden, the seat free, its plate hidden.
    void standUp(int seat);
    // Whoever sits on `seat` is hidden and deselected in the guest bar.
    void freeSeat(int seat);
    // The guest's model (kept from an earlier seating, else new) under the seat; null, logged, when it cannot be made.
    Model* guestModelOn(const std::string& modelKey, KivSprite* seatSprite);
    // Its bar index, animations, click particle and sound; shown at full size.
    void dressGuest(Model* model, int itemIndex);
    void placeOnSeat(Model* model);
    // The room scrolls a guest seated near an edge towards the middle.
    void scrollToGuest(Model* model);
    // The seat's plate back on the table, shown with a sparkle 0.6 s later.
    void serveEmptyPlate(int seat);
};
