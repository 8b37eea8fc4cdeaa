#pragma once
#include <string>
#include <vector>

#include "app/PBase.h"
#include "engine/base/Vector.h"
#include "engine/math/Vec2.h"

namespace engine {
class FiniteTimeAction;
class Label;
class LayerColor;
class Node;
class ProgressTimer;
class Renderer;
class RenderTexture;
struct Mat4;
}  // namespace engine
class KivLayer;
class KivSkeletonAnimation;
class KivSprite;
class KivTouchEvent;
class Model;
class ModalDialog;
class StarProgressBar;

// The timed dessert shop (game 9): animal customers walk in, sit and wish for one of five
// foods; the player makes food on the cake and drink machines, drags each customer to the
// table of its food and then to the cash desk, where it pays 10 coins. When the countdown
// ends the coins give 1 to 3 stars. The first play of a run is a guided tutorial with one
// customer. Main thread only.
class P009 : public PBase {
public:
    // How a new customer moves: walks in and sits, or looks in at the door and walks on.
    enum ModelStyle : int {
        ModelStyleSit = 1,
        ModelStyleDoor = 2,
    };
    // The tutorial steps 1..7 (see noviceTips).
    using noviceStep = int;

    static constexpr const char* LAYOUT_FILE = "game/json/p009_dessert.json";
    static constexpr const char* TIME_UP_FILE = "game/01_common/ui/timeup.png";
    static constexpr const char* MASK_HOLE_FILE = "game/03_minigame/p009/circle.png";
    static constexpr const char* PAY_BUBBLE_FILE = "game/03_minigame/p009/cashicon.png";
    static constexpr const char* PAY_BUBBLE_NAME = "eatEndAirSprite";
    static constexpr const char* HEART_SKELETON = "game/skeleton/common/heart/heart";
    static constexpr const char* MODEL_UPDATE_KEY = "modelupdate";
    static constexpr const char* TIME_KEY = "P009::time";
    // Layout units a customer walks per second.
    static constexpr float WALK_SPEED = 120.0f;
    // A customer dropped this close to its table (layout units) is served.
    static constexpr float SERVE_DISTANCE = 90.0f;
    static constexpr int COINS_PER_CUSTOMER = 10;
    static constexpr int SEAT_COUNT = 3;
    static constexpr int FOOD_COUNT = 5;
    static constexpr int ANIMAL_COUNT = 12;
    // Node tags of seats and tables: free or held.
    static constexpr int PLACE_FREE = 1;
    static constexpr int PLACE_HELD = 2;
    // Customer user tags: waiting for food, has eaten and waits to pay.
    static constexpr int CUSTOMER_WAITING = 1;
    static constexpr int CUSTOMER_PAYING = 2;

    // The animal model keys, index 0..11.
    static const char* const ANIMALS[ANIMAL_COUNT];
    // The tutorial is pending: true when the library loads, cleared by step 7 only.
    static bool s_bNoviceTips;

    static void asyncLoadSceneResource();
    static engine::Node* createSceneNode(void* param);
    // Stars for a coin count: 1 below 50, 2 for 50..99, 3 from 100.
    static int starsForCoins(int coins);

    ~P009() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    bool init() override;
    int getGameNumber() override { return 9; }
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;

    // ---- scene (shop, clock, end) ----
    void initModel();
    void initCoinAndTime();
    void timeAndScoreAni();
    void time(float dt);
    void gameOver();
    void beginAnimation();
    // What follows the pre-game dialogue: the buttons, the first customer, the tutorial's first step.
    void startPlay();

    // ---- customers ----
    void initSeat();
    void updateModel();
    void creatModel();
    std::string randModleName(const char* name);
    void modelAnimation(Model* model, ModelStyle style);
    void doorModelAnimation(Model* model);
    void sceneModelAnimation(Model* model);
    KivSprite* getEmptySeat();
    void creatIdealAir(Model* model);
    KivSprite* getIdeaFood(Model* model);

    // ---- machines, menu, portions ----
    void initTable();
    void initMachine();
    void initFoodDialog();
    engine::ProgressTimer* getMachineProgress(KivLayer* holder);
    void setMachineAirIdelAni(KivSprite* bubble);
    void setMachineEnable(bool enable, int machine);
    void onClickMachine(engine::Node* node, KivTouchEvent* event, KivSprite* bubble);
    void setFoodDialogIcon(int machine);
    void setMachineProgressAni(int food, int machine);
    void addMakeFoodParticle(int food, int machine);
    int setMachineTip(KivSprite* table);
    void stopMachineTip(int machine);
    // The menu closed by its close button or the back key: the bubble comes back and the
    // machines that are not busy take taps again.
    void onFoodDialogClosed();

    // ---- tutorial ----
    void initNoviceMaskRender();
    void noviceTips(noviceStep step);
    // noviceTips' steps, for the first customer in the shop.
    // 1: the overlay fades in with its hole over the customer, then the finger to the table.
    void noviceShowMask(Model* customer, KivSprite* table);
    // 3 and 5: the hole to the machine (3 also lets the machine take taps).
    void noviceHoleToMachine(int machine, bool enableAfter);
    // 4: the hole to the menu item, which then takes taps.
    void noviceHoleToMenu(int food);
    // 6: the hole back to the customer, the finger to the checkout and the voice.
    void noviceHoleToCheckout(Model* customer);
    // 7: the overlay fades out and everything takes taps again.
    void noviceEnd();
    // The hole moves to `point` in 0.5 s, then `then`.
    void noviceHoleTo(const engine::Vec2& point, engine::FiniteTimeAction* then);
    void noviceFingerTo(Model* customer, engine::Node* target);
    engine::Vec2 noviceOverCustomer(Model* customer) const;
    static constexpr const char* NOVICE_FN = "P009::noviceTips";

    // ---- serving, eating, paying ----
    void addSceneModelTouchEvent(Model* model);
    bool onModelTouchBegin(engine::Node* node, KivTouchEvent* event);
    bool onModelTouchMoving(engine::Node* node, KivTouchEvent* event);
    void onModelTouchEnd(engine::Node* node, KivTouchEvent* event);
    void onModelTouchMoveTable(engine::Node* node, KivTouchEvent* event);
    void onModelTouchMoveChash(engine::Node* node, KivTouchEvent* event);
    void setHeartAnimation(Model* model, float delay);
    void setLableNumAni(KivSprite* table, float delay);
    void setEatEndStatue(Model* model, float delay);
    void setModelEatEndAirAni(Model* model, bool show);
    void setCashAnimation(Model* model, bool unused = false);
    void addCashParticleAndCoin(engine::Vec2 position);

    // ---- layout look-ups: null and a log line naming the function and the name ----
    engine::Node* layoutNode(const char* function, const std::string& name) const;
    KivSprite* layoutSprite(const char* function, const std::string& name) const;
    KivLayer* layoutLayer(const char* function, const std::string& name) const;
    engine::Label* layoutLabel(const char* function, const std::string& name) const;
    KivSkeletonAnimation* layoutSkeleton(const char* function, const std::string& name) const;
    // The whole number a label shows (0 when it shows none); set writes "%d".
    int labelValue(const char* function, const std::string& name) const;
    void setLabelValue(const char* function, const std::string& name, int value);
    // The number of portions on table n (its counter label "Text_" + n).
    int portionCount(int food) const;
    // A node's world position taken into the space of `space`.
    static engine::Vec2 positionIn(engine::Node* node, engine::Node* space);
    // Seconds of an animation of a skeleton (0 when it lacks it).
    static float animationSeconds(KivSkeletonAnimation* skeleton, const char* name);

    // ---- members ----
    ModalDialog* m_pFoodDialog = nullptr;
    StarProgressBar* m_pStarProgressBar = nullptr;
    engine::Vector<engine::ProgressTimer*> m_vecMachineProgress;
    engine::Vector<KivSprite*> m_vecMachineBubbles;
    engine::Vector<Model*> m_vecQueue;
    engine::Vector<Model*> m_vecSeated;
    engine::Vector<Model*> m_vecInShop;
    engine::Vector<KivSprite*> m_vecSeats;
    engine::Vector<KivSprite*> m_vecTables;
    std::vector<int> m_vecFoodBag;
    Model* m_pHeroine = nullptr;
    Model* m_pDoorModel = nullptr;
    Model* m_pCashModel = nullptr;
    KivSprite* m_pMaskHole = nullptr;
    engine::LayerColor* m_pMaskLayer = nullptr;
    engine::RenderTexture* m_pMaskTexture = nullptr;
    int m_iMenuMachine = 0;
    bool m_bCakeBusy = false;
    bool m_bDrinkBusy = false;
    std::string m_strDoorAnimation;
    std::string m_strDoorModelName;
    bool m_bHudShown = true;
    bool m_bBeforeStart = true;
    bool m_bGameOver = false;

protected:
    P009();
};
