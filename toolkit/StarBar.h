#pragma once

#include "framework/nodes/KivLayer.h"

namespace engine {
class EventListenerCustom;
class Label;
class Node;
}  // namespace engine

class KivSprite;

// The total-stars counter: the layout's star picture with the stored star total
// beside it. It waits just above the visible top until show() slides it in, and
// while it has entered the scene every "star_change_notify" sets the label to the
// stored total. Main thread only.
class StarBar : public KivLayer {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/sroll_double.json";
    static constexpr const char* LAYER_NAME = "star_bar_layer";
    static constexpr const char* STAR_NAME = "star";
    static constexpr const char* LABEL_NAME = "star_lbl";
    static constexpr int Z_ORDER = 100;
    // Resting place: 10 points from the visible left plus 130 per slot, 65 below the top.
    static constexpr float LEFT_MARGIN = 10.0f;
    static constexpr float SLOT_WIDTH = 130.0f;
    static constexpr float TOP_MARGIN = 65.0f;
    static constexpr float SHOW_SECONDS = 0.5f;
    static constexpr float HIDE_SECONDS = 0.3f;

    // Built, added to `parent` at z 100 and autoreleased; null (nothing added) when the
    // layout, its "star_bar_layer" or its "star" is missing.
    static StarBar* create(engine::Node* parent, float slot);
    // Builds the counter from the layout and adds it to `parent`; false when the layer
    // cannot be initialised or a needed node is missing.
    virtual bool init(engine::Node* parent, float slot);

    // After `delay` seconds, moves to the resting place in 0.5 s; the flag is not used.
    void show(bool animated, float delay);
    // Moves just above the visible top (in 0.3 s when `animated`); only y changes.
    void hide(bool animated);
    // Shows `stars` in decimal.
    void refresh(int stars);
    // The x of the counter and of its resting place; the resting y stays.
    void setOffsetX(float x);

    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // The star picture (the layout's "star"); scenes read its world position.
    KivSprite* starSprite = nullptr;

protected:
    StarBar() = default;
    ~StarBar() override;

private:
    using KivLayer::init;
    void removeStarListener();

    engine::Label* countLabel = nullptr;
    // Registered for "star_change_notify" from the end of the entry to the exit.
    engine::EventListenerCustom* starListener = nullptr;
};
