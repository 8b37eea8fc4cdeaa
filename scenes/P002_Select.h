#pragma once
#include "app/GameNumber.h"
#include "app/PBase.h"

class RotateMenu;

// Room 2: seven dressable characters on a turning carousel; the one the player
// taps is stored under "selectModel" and dressed in the guest dress-up (game 15).
class P002_Select : public PBase {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/p002_select.json";
    static constexpr const char* CAROUSEL_NODE = "mode_layer";

    // The carousel's characters, in the order they are added.
    static const char* const kCarouselKeys[7];

    // Null when the scene cannot be set up (logged).
    static P002_Select* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool init() override;
    int getGameNumber() override { return GAME_P002_SELECT; }
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;

    // False, logged, when the layout lacks the carousel node.
    bool initRotationMenu();

    RotateMenu* rotateMenu = nullptr;

protected:
    P002_Select() = default;
};
