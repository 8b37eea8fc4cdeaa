#pragma once
#include <string>

#include "app/GameNumber.h"
#include "app/PBase.h"

namespace host {

// What pemberlo shows for a game number whose scene is not in this build: a
// scene base with a backdrop naming the scene, the home and camera buttons,
// the back key and the scene's music. Registered only for numbers without a
// scene of their own, so a scene that exists always wins.
class StandInScene : public PBase {
public:
    // Enters a stand-in under every number from 1 to GAME_COMMON_EAT that has
    // no scene; returns how many. Safe to call more than once.
    static int registerMissing();
    // True when `number` is served by a stand-in.
    static bool isStandIn(GameNumber number);

    static StandInScene* create(GameNumber number, void* userData);

    bool init() override;
    int getGameNumber() override { return _number; }
    void onEnterTransitionDidFinish() override;

    // Names of the common buttons, for scripts.
    static constexpr const char* HOME_NAME = "home";
    static constexpr const char* CAMERA_NAME = "camera";
    static constexpr const char* TITLE_NAME = "standin_title";

private:
    explicit StandInScene(GameNumber number) : _number(number) {}
    GameNumber _number;
};

}  // namespace host
