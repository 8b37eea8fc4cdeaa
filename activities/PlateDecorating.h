#pragma once
#include <string>

namespace engine {
class Node;
}  // namespace engine
class DecorationLayer;
class ScrollLayer;

// The steps the chains' plating scenes share: a dragged sticker sent back to its
// bar, and the decorated plate drawn into a picture of the writable folder.
// Main thread only.
class PlateDecorating {
public:
    // The plate's drawing scale in the picture.
    static constexpr float RENDER_SCALE = 0.25f;

    // Sends the bar's dragged copy back: it returns to its saved properties in
    // 0.3 s and the bar takes it back a frame later (resumeScroll removes the
    // copy, so never within the copy's own action step). `scene` runs the delay.
    static void sendBack(engine::Node* scene, ScrollLayer* bar, engine::Node* item, engine::Node* dragged);

    // Draws `plate` with its children at RENDER_SCALE in the middle of a transparent
    // picture `margin` times that size and has the engine write it as `file` (PNG)
    // in the writable folder during the next frame, an older file removed first.
    // The stickers `deco` is throwing away are hidden meanwhile; the plate gets back
    // its saved position and scale (its own values when it is no framework node).
    // The render texture stays, hidden, under the plate's parent. False, logged
    // under `logTag` and `function`, when no picture could be made.
    static bool renderPlate(engine::Node* plate, DecorationLayer* deco, float margin, const std::string& file,
                            const char* logTag, const char* function);
};
