#pragma once
#include <functional>
#include <vector>

#include "engine/math/Vec2.h"

namespace engine {
class Node;
}  // namespace engine
class KivLayer;
class KivLayerJson;
class KivTouchEvent;
class PBase;

// The steps the chains' mixing scenes share for their foods: each food is
// dragged to a drop area and poured as soon as it is over it; a food let go
// elsewhere goes home; a hint now and then bounces a random food and drags a
// finger from it to the area. The foods stay the scene's (its list, its
// references). Main thread only.
class FoodPouring {
public:
    // Seconds from one hint to the next.
    static constexpr float TIP_PERIOD = 7.7f;

    // Every food takes touches (with its children), or none does.
    static void setEnabled(const std::vector<engine::Node*>& foods, bool enabled);
    // `tip` runs on `scene` after `delay` as the action `tag`, replacing one pending.
    static void scheduleTip(engine::Node* scene, int tag, float delay, const std::function<void()>& tip);
    // A random food bounces once with its sound and, with a layout and a target,
    // a finger drags from it to `target`. Nothing without foods.
    static void playTip(const std::vector<engine::Node*>& foods, KivLayerJson* layout, engine::Node* target);
    // Stops the pending hint (`tag` on `scene`), the finger and every bounce; the
    // foods get their saved scale back at once. Nothing without foods.
    static void stopTip(const std::vector<engine::Node*>& foods, engine::Node* scene, int tag, KivLayerJson* layout);
    // A food taken: in front of the layout's children, its actions stopped, a
    // 0.15 s move to the touch with "Common:005", its shadow hidden.
    static void pickUp(PBase* scene, engine::Node* food, KivTouchEvent* event);
    // True when the food is over `area` (its content rectangle in world space):
    // every food is disabled and the food's touch cancelled, for the caller to pour.
    static bool reached(const std::vector<engine::Node*>& foods, engine::Node* food, KivLayer* area,
                        KivTouchEvent* event);
    // A food let go elsewhere returns to its saved properties in 0.5 s; then, while
    // the scene exists, its shadow shows again and `after` runs.
    static void sendHome(PBase* scene, engine::Node* food, const std::function<void()>& after);
    // The milk's pour: a 0.5 s move to `target`, then `arrived` (the milk starts
    // pouring); `scene` plays `sound` from `start` seconds on for 1.5 x `length`
    // seconds; after `stay` + 0.5 s the milk slides out to the right (its sound
    // with `withSound`), then `gone`.
    static void pourMilk(engine::Node* scene, engine::Node* milk, const engine::Vec2& target, const char* sound,
                         float start, float length, float stay, bool withSound, const std::function<void()>& arrived,
                         const std::function<void()>& gone);
    // `offset` from the world position of `area` (of the food without one), in the food's parent space.
    static engine::Vec2 pourTarget(engine::Node* food, engine::Node* area, const engine::Vec2& offset);
};
