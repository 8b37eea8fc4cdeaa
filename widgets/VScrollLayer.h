#pragma once
#include <functional>

#include "framework/nodes/KivVScrollLayer.h"

// The items view of the side item bars: a vertical scroll list that edits its
// list in place (one item in, one item out) and slides the other items into
// their new slots instead of letting them jump. Times are seconds. Main
// thread only.
class VScrollLayer : public KivVScrollLayer {
public:
    // Slide and fade of a re-laid-out item, and the wait before the content
    // length is refreshed and an edit's callback runs.
    static constexpr float MOVE_SECONDS = 0.3f;
    // Fade-out of an item being removed or hidden.
    static constexpr float FADE_OUT_SECONDS = 0.15f;

    // Autoreleased; null when initialisation fails.
    static VScrollLayer* create();
    ~VScrollLayer() override;
    // KivLayer::init only.
    bool init() override;

    // Puts every listed item into its slot from the top of the scroll
    // rectangle down; item `index` (-1 none) is set there at once, the others
    // slide there in 0.3 s when `animated`. Each node ends visible, opaque and
    // enabled; its tag becomes its list position, its saved position its slot.
    void refreshCoordinate(bool animated, int index);
    // Puts `item` at `index` (clamped; kept where it is when already listed),
    // moves its node under this view and re-lays out, animated; `callback`
    // (may be empty) runs 0.3 s later, after the content length refresh.
    void insertItem(int index, KivScrollItem* item, std::function<void(KivScrollLayer*)> callback);
    // Disables `item` and fades it out. With `remove` it also leaves the list
    // (its node stays a hidden child), the rest close up (sliding when
    // `animated`) and `callback` runs 0.3 s later.
    void removeItem(KivScrollItem* item, bool animated, bool remove, std::function<void(KivScrollLayer*)> callback);

protected:
    VScrollLayer() = default;

    // After 0.3 s on this view: the content length, then `callback`.
    void refreshContentLater(std::function<void(KivScrollLayer*)> callback);
};
