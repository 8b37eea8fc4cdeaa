#pragma once
#include "activities/DressLayer.h"
#include "app/GameNumber.h"

// Room 1: the heroine "quenna" is dressed from six outfit categories while two
// characters drawn from the other seven wait to judge her at the finish.
class P001 : public DressLayer {
public:
    static constexpr const char* LAYOUT_FILE = "game/json/p001_quenna_dress.json";

    // Null when the scene cannot be set up (logged).
    static P001* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool init() override;
    int getGameNumber() override { return GAME_P001; }
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;

    // The two onlookers.
    void initNPCModel();

protected:
    P001() = default;
};
