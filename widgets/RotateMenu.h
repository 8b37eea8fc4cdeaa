#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/nodes/KivLayer.h"

namespace engine {
class Node;
}  // namespace engine
class KivTouchEvent;
class Model;

// The guest carousel: takes the place of a layout node and lays its items out
// on an ellipse whose front is the bottom centre (nearer items larger and on
// top). A sideways drag turns it, a release snaps to whole item steps, a first
// spin runs by itself, and a tap on a character turns it to the front, plays
// its reaction and voice, stores its key under "selectModel" and opens the
// guest dress-up scene, unless the room is being left by then. Main thread only.
class RotateMenu : public KivLayer {
public:
    static constexpr const char* SPIN_KEY = "rotateAction";
    static constexpr const char* TURN_KEY = "rotate";
    static constexpr const char* SELECT_KEY = "selectModel";
    static constexpr const char* PICK_PARTICLE = "particles/magic.plist";
    static constexpr const char* PICK_ANIMATION = "aniClick";
    static constexpr const char* PICK_SOUND = "Common:014";
    static constexpr float SPIN_STEP = 0.02617994f;  // radians a frame
    static constexpr float TURN_SPEED = 2.0f;        // radians a second

    // Autoreleased; null when the placeholder is missing or has no parent.
    static RotateMenu* create(engine::Node* placeholder);
    using KivLayer::init;
    bool init(engine::Node* placeholder);
    ~RotateMenu() override;

    // Adds a framework node (in this game a Model) and lays all items out again.
    void addMenuItem(engine::Node* item);
    void reset() { angle = 0; }
    void setAngle(float a) { angle = a; }
    float getAngle() const { return angle; }
    void setUnitAngle(float a) { unitAngle = a; }
    float getUnitAngle() const { return unitAngle; }
    // Every item at its place, z order and scale of the layout rule at once.
    void updatePosition();
    // Every item moves there in `duration`; the callback runs 2 x duration later.
    void updatePositionWithAnimation(float duration, const std::function<void()>& callback);
    // A drag over half the width turns by one item.
    float disToAngle(float distance) const;
    // Snaps the angle to a whole number of item steps in [0, 2 pi].
    void rectify(bool forward);
    // The item at the front; null without items.
    engine::Node* getCurrentItem() const;
    // The topmost character under the touch; null when none.
    Model* getCurrentModel(KivTouchEvent* event) const;
    // The opening spin; touches are taken once it ends.
    void playRotateAction();
    void onClickModelSound(Model* model);
    void onClickModelCallBack(Model* model, KivTouchEvent* event);

    bool menuTouchBegan(engine::Node* node, KivTouchEvent* event);
    bool menuWillMoveTo(engine::Node* node, KivTouchEvent* event);
    void menuTouchEnded(engine::Node* node, KivTouchEvent* event);

    float angle = 0;
    std::vector<engine::Node*> menuItems;  // retained
    float unitAngle = 0;
    float turnedAngle = 0;
    std::vector<int32_t> clickZOrders;
    float frontZOrder = 0;
    float spinTime = 0;

protected:
    RotateMenu() = default;

private:
    struct Place {
        engine::Vec2 position;
        int z = 0;
        float scale = 1;
    };
    Place placeOf(size_t index) const;
    void stopItemActions();
    void turnStep(float dt, Model* model, float direction, int steps);
    void finishTurn(Model* model, float direction);
};
