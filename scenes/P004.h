#pragma once
#include "app/PBase.h"

namespace engine {
class Node;
}  // namespace engine
class KivSprite;
class KivTouchEvent;

// The bracelet choice, room 4: six bracelet bases drop in from above one after
// another; once the last has landed the child picks one, which is handed to the
// threading scene (16). Awards no stars. Main thread only.
class P004 : public PBase {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/p004_ring.json";
    static constexpr int BASE_COUNT = 6;
    static constexpr float BASE_INTERVAL = 0.3f;
    static constexpr float VOICE_INTERVAL = 15.0f;
    static constexpr float LEAVE_DELAY = 1.0f;
    static constexpr int PARTICLE_Z = 200;

    static P004* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    bool init() override;
    int getGameNumber() override { return 4; }
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;

    void initSelect();
    void showBracelet(float delay);
    // The start step, once the dialogue is over.
    void start();
    void baseClicked(engine::Node* node, KivTouchEvent* event);
    // The base "001".."006"; null (logged) when the layout lacks it.
    KivSprite* base(int number) const;

    bool canSelect = false;

protected:
    P004() = default;
};
