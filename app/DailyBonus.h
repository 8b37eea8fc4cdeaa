#pragma once
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"
#include "framework/nodes/KivLayer.h"

namespace engine {
class Node;
class ParticleSystem;
}  // namespace engine
class KivLayerJson;
class KivSprite;
class StarBar;
class TovModalDialog;

// The once-a-day gift wheel of the main map: a modal layer with seven gift sectors. The
// player turns the wheel by dragging it; on release it spins for 2 s and stops on a gift
// picked beforehand among those not yet received. Star gifts fly to the star counter,
// outfit gifts into the heroine's dress room ("p001" of the parent's layout). Every gift
// is given once. Main thread only.
class DailyBonus : public KivLayer {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/dailybonus.json";
    static constexpr const char* WHEEL_NAME = "bg";
    static constexpr const char* ARROW_NAME = "arrow";
    // "day%03i_gift" with the day, 1 to 7.
    static constexpr const char* GIFT_NAME_FORMAT = "day%03i_gift";
    // The main map's layout layer that receives outfit gifts.
    static constexpr const char* DRESS_ROOM_NAME = "p001";
    static constexpr int Z_ORDER = 10000;
    static constexpr int GIFT_COUNT = 7;
    // Degrees per sector and offset of the spin target.
    static constexpr float SECTOR_DEGREES = 51.42857f;
    static constexpr float TARGET_OFFSET_DEGREES = 158.2857f;
    // Five extra turns of every spin, in the drag direction (degrees).
    static constexpr int EXTRA_TURN_DEGREES = 1800;
    // Smallest drag step (degrees) that updates the direction.
    static constexpr float MIN_DIRECTION_STEP = 0.1f;
    static constexpr float SPIN_SECONDS = 2.0f;
    static constexpr float SPIN_EASE_RATE = 1.5f;
    // The wheel is locked this long after entering.
    static constexpr float LOCK_SECONDS = 1.5f;
    // The layer removes itself this long after the dialog starts closing.
    static constexpr float REMOVE_DELAY = 1.5f;

    // The gift keys in day order (day 1 at index 0).
    static const char* const itemsKeys[GIFT_COUNT];

    // True when a gift is left and none was given today; a stored date later than today
    // is moved back to today (no gift that day).
    static bool isDailyBonusEnable();
    // When a gift is due: the layer, built with `starBar` as the target of star gifts and
    // added to `parent` at z 10000 (autoreleased). Null when no gift is due or the gift
    // could not be built.
    static DailyBonus* showInNode(engine::Node* parent, StarBar* starBar);
    // A random key among the gifts neither owned nor waiting; its day (1 to 7) goes to
    // `day` when not null. "" (and `day` untouched) when none is left.
    static std::string getGiftName(int* day);

    // Stars of a star gift day (1, 3, 5, 6); 0 for an outfit day or a day outside 1 to 7.
    static int getGiftStars(int day);
    static bool isStarGift(int day) { return getGiftStars(day) > 0; }
    // The wheel rotation (whole degrees) that puts `day` under the pointer.
    static int getTargetRotation(int day);
    // The turn of a spin from `rotation` to the day's target, plus five extra turns in
    // the drag direction.
    static int getSpinTurn(int day, float rotation, bool clockwise);

    // Builds the gift: layout, dialog, arrow hint, gift choice, touch handlers. False
    // (with a log line) when the layout or its wheel is missing.
    virtual bool init(StarBar* starBar);

    // Shows the received gifts on the wheel in their received look.
    void refreshGiftState();
    // Makes the wheel turn under the finger and spin on release.
    void initTouchEvent();
    // Gives the chosen gift and flies its picture to where it goes.
    void receiveGift();

    void onEnterTransitionDidFinish() override;

    // Run just before the layer removes itself; empty after init.
    std::function<void()> closeCallback;

    const std::string& getGiftKey() const { return giftKey; }
    int getGiftDay() const { return giftDay; }
    bool isClockwise() const { return clockwise; }
    KivLayerJson* getLayout() const { return layout; }
    TovModalDialog* getDialog() const { return dialog.get(); }

protected:
    DailyBonus();
    ~DailyBonus() override;

private:
    using KivLayer::init;

    // The spin started by the end of a drag.
    void spinWheel();
    // Run when the dialog starts closing, whatever closed it.
    void onDialogClosing();
    void flyStarGift(KivSprite* gift);
    void flyItemGift(KivSprite* gift);
    // The star gift's arrival at the counter: the counters show the new total.
    void showStarsArrived();

    // Closes the dialog while it is still there.
    void closeDialog();

    KivLayerJson* layout = nullptr;
    // The dialog removes itself after closing (the back key may close it): held weakly.
    engine::WeakPtr<TovModalDialog> dialog;
    // Retained while the layer lives.
    StarBar* starBar = nullptr;
    KivSprite* wheel = nullptr;
    engine::WeakPtr<engine::ParticleSystem> wheelParticle;
    // World position of the wheel and of the last touch on it.
    engine::Vec2 wheelCenter;
    engine::Vec2 lastTouchPoint;
    std::string giftKey;
    int giftDay = 0;
    // Direction of the last drag step; true = clockwise on screen.
    bool clockwise = true;
    // The wheel was spun: one spin per gift.
    bool spun = false;
    // Stars given whose arrival the counters have not shown yet.
    bool starArrivalPending = false;
};
