#pragma once

#include "framework/nodes/KivLayer.h"
#include "toolkit/HuxUtils.h"

namespace engine {
class Node;
}  // namespace engine

class KivSprite;

// A mini-game's three-star progress bar at the left or right screen edge. It
// starts just beyond its edge with no star lit; the scene slides it in and out
// and lights its stars as steps finish. The lit count is not stored. Main
// thread only.
class StarProgressBar : public KivLayer {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/sroll_double.json";
    static constexpr const char* LAYER_NAME = "star_progress_layer";
    static constexpr const char* BAR_NAME = "progress_bar";
    static constexpr const char* STAR_NAME_FORMAT = "progress_star_%i";
    static constexpr int STAR_COUNT = 3;
    static constexpr int Z_ORDER = 800;
    static constexpr const char* BURST_PARTICLE = "particles/starRank002.plist";
    static constexpr int BURST_Z = 200;

    // Built, added to `parent` at z 800 and autoreleased; null (nothing added) when
    // `side` is neither left nor right, or the layout or its "star_progress_layer"
    // is missing.
    static StarProgressBar* create(engine::Node* parent, _eDirection side);

    // Slides in to the edge after `delay` (with "Common:002" when `sound` is set too),
    // or is put there at once without a sound.
    void show(bool animated, float delay, bool sound);
    // Slides out beyond its edge, or is put there at once.
    void hide(bool animated);
    // Lights the next star (nothing once all three are lit); it pops in when both
    // flags are set. A burst at the star with `effect`, "Common:007" with `sound`.
    void lightStar(bool sound, bool effect);
    // Sets the lit count to `count` (1 to 3; nothing for another value or the current
    // count) and redraws the stars that change. The burst at star `count` with
    // `effect`; "Common:99", "Common:100" or "Common:101" with `sound`.
    void lightToStar(int count, bool sound, bool effect);
    // No star lit, every star hidden at once.
    void clearStars();
    // Redraws stars `from` + 1 to 3 from the lit count: lit ones pop in when
    // `animated`, else show at scale 1; the others get scale 0.
    void updateStarLight(int from, bool animated);

    int getLitCount() const { return litCount; }
    _eDirection getSide() const { return side; }
    // Star 1 to 3; null outside that range or when the layout lacks it.
    KivSprite* getStar(int number) const;

protected:
    StarProgressBar() = default;
    ~StarProgressBar() override = default;

private:
    using KivLayer::init;
    bool initWithSide(engine::Node* parent, _eDirection side);
    // The burst at star `number`, in the star's parent.
    void playBurst(int number);

    int litCount = 0;
    KivSprite* stars[STAR_COUNT] = {nullptr, nullptr, nullptr};
    _eDirection side = DirectionLeft;
};
