#pragma once
#include <map>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/math/Vec2.h"

namespace engine {
class Label;
class LayerColor;
class Touch;
}  // namespace engine

namespace host {

// The engine demo shown until the game's scenes exist, named "demo": boxes
// that turn, slide, pulse and fade; drag a box, tap it to make it jump; two
// fingers pinch and turn the big box; the back key puts everything back, the
// menu key adds a short-lived box; sparks come and go on their own. Pictures
// of the asset pack, when there is one, stand in a row at the bottom.
class DemoScene : public engine::Scene {
public:
    static DemoScene* create();
    bool init() override;

    // Boxes the player can drag (the big one included).
    size_t boxCount() const { return _boxes.size(); }
    // Short-lived boxes alive now (menu key and sparks).
    int transientCount() const { return _transients; }
    engine::LayerColor* bigBox() const { return _big; }
    // Times a box was tapped, dragged; gestures; keys (tests read them).
    int taps() const { return _taps; }
    int drags() const { return _drags; }
    int gestures() const { return _gestures; }
    int backKeys() const { return _backKeys; }
    int menuKeys() const { return _menuKeys; }
    // Times the app came back to the foreground.
    int foregrounds() const { return _foregrounds; }

    static constexpr int MAX_TRANSIENTS = 40;

private:
    DemoScene() = default;
    engine::LayerColor* addBox(const engine::Vec2& pos, float side, int index);
    void startBoxActions(engine::LayerColor* box, int index);
    void resetBoxes();
    void addTransient(const engine::Vec2& pos, bool spark);
    void listenToTouches();
    void listenToKeys();
    void updateStatus();

    struct Start {
        engine::Vec2 position;
        int index;
    };
    std::vector<engine::LayerColor*> _boxes;  // children of the scene
    std::map<engine::LayerColor*, Start> _starts;
    engine::LayerColor* _big = nullptr;
    engine::Label* _status = nullptr;
    int _transients = 0;
    int _taps = 0, _drags = 0, _gestures = 0, _backKeys = 0, _menuKeys = 0, _foregrounds = 0;

    // The two-finger gesture on the big box.
    std::map<int, engine::Vec2> _fingers;  // touch id -> location
    bool _pinching = false;
    float _pinchStartDistance = 0, _pinchStartAngle = 0, _pinchStartScale = 1, _pinchStartRotation = 0;
};

}  // namespace host
