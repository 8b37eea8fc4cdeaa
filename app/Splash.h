#pragma once
#include <cstdint>

#include "engine/2d/Layer.h"

namespace engine {
class Scene;
}  // namespace engine

// The first scene the engine shows: builds the next scene at once and shows it
// no earlier than 3000 ms after its own init. Draws nothing of its own.
class Splash : public engine::Layer {
public:
    static constexpr int64_t MIN_SHOW_MS = 3000;
    // Bridge action sent once the splash is gone.
    static constexpr int SPLASH_DONE_ACTION = 14;

    // A new scene holding a new splash; the scene stays empty when the splash's init fails.
    static engine::Scene* createScene();

    ~Splash() override;
    void onEnterTransitionDidFinish() override;
    bool init() override;

    void onCreateNextScene(float dt);
    void onGotoNextScene(float dt);

    int64_t getStartTimeMs() const { return startTimeMs; }
    engine::Scene* getNextScene() const { return nextScene; }

private:
    int64_t startTimeMs = 0;
    engine::Scene* nextScene = nullptr;
};
