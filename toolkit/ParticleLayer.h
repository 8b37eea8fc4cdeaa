#pragma once
#include <functional>

#include "app/GameNumber.h"
#include "framework/nodes/KivLayer.h"

namespace engine {
class Node;
}  // namespace engine

class KivLayerJson;
class KivSprite;
class KivTouchEvent;

// A row of four icons at the top of the screen, each switching the particle
// systems of one background effect on and off. Everything comes from one layout;
// an icon or effect layer it lacks is left out. After creation the icons wait above
// the top edge until show() brings them in. Main thread only.
class ParticleLayer : public KivLayer {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/bg_particle.json";
    static constexpr const char* ICON_NAME_FORMAT = "particle_%i";
    static constexpr const char* EFFECT_NAME_FORMAT = "particle_layer_%i";
    static constexpr int EFFECT_COUNT = 4;
    static constexpr float ICON_TOP_DISTANCE = 65.0f;  // points below the top of the visible area
    static constexpr float HIDDEN_ROTATION = 360.0f;   // degrees
    static constexpr float BREATH_FACTOR = 0.95f;
    static constexpr float SHOW_DELAY = 0.5f;          // seconds
    static constexpr float SHOW_SECONDS = 0.5f;
    static constexpr float SHOW_TURN = -360.0f;        // degrees
    static constexpr float SPREAD_SECONDS = 0.3f;
    static constexpr const char* CLICK_THROTTLE_KEY = "show_particle";
    static constexpr long CLICK_THROTTLE_MS = 500;
    static constexpr const char* CLICK_SOUND = "Common:016";
    static constexpr const char* EFFECT_ON_SOUND = "Common:014";

    // Autoreleased; null when the layer cannot be initialised. The game number is not used.
    static ParticleLayer* create(GameNumber game);
    // Builds the layout and readies the icons, every effect off and hidden.
    virtual bool init(GameNumber game);
    void onEnterTransitionDidFinish() override;

    // Each icon, after 0.5 s, moves to its row place in 0.5 s while turning once.
    void show();
    // Spreads the four icons with equal gaps (the outer two included) between two
    // world x values, in 0.3 s when animated.
    void resetParticleButtonsPosition(float left, float right, bool animated);
    void setParticleButtonsVisible(bool visible);
    // How many different icons have been clicked at least once (0 to 4).
    int clickedCountOfDifferentParticles() const;
    // Effect `index` (1 to 4) on: its particle systems restart and its layer shows;
    // off: emission stops, and the layer hides only with `hideWhenOff`.
    void setParticle(int index, bool on, bool hideWhenOff);
    // Click callback of the icons.
    void clickedIcon(engine::Node* icon, KivTouchEvent* event);

    KivLayerJson* getLayout() const { return layout; }
    // Icon / effect layer 1 to 4; null outside that range or when the layout lacks it.
    KivSprite* getIcon(int index) const;
    KivLayer* getEffectLayer(int index) const;

    // Run after every accepted icon click.
    std::function<void()> particleClickedCallback;

protected:
    ParticleLayer() = default;
    ~ParticleLayer() override = default;

private:
    using KivLayer::init;

    KivLayerJson* layout = nullptr;  // a child of the layer
    bool clicked[EFFECT_COUNT] = {false, false, false, false};
};
