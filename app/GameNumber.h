#pragma once
#include <cstdint>
#include <string>

// Number of a scene: the key of the scene registry, of the sound group loaded with it
// and of the settings keys made with "p%03i". Named after the scene class.
enum GameNumber : int32_t {
    GAME_NONE = 0,
    GAME_P001 = 1,         // rooms of the main map: 1 to 12
    GAME_P002_SELECT = 2,
    GAME_P003 = 3,
    GAME_P004 = 4,
    GAME_P005 = 5,
    GAME_P006 = 6,
    GAME_P007 = 7,
    GAME_P008 = 8,
    GAME_P009 = 9,
    GAME_P010 = 10,
    GAME_P011 = 11,
    GAME_P012 = 12,
    GAME_P013 = 13,        // welcome scene
    GAME_P014 = 14,        // main map
    GAME_P002 = 15,        // reached only from inside a room or chain: 15 to 26
    GAME_P004_002 = 16,
    GAME_P004_003 = 17,
    GAME_P011_002 = 18,
    GAME_P011_003 = 19,
    GAME_P011_004 = 20,
    GAME_P012_002 = 21,
    GAME_P012_003 = 22,
    GAME_P012_004 = 23,
    GAME_P012_005 = 24,
    GAME_P012_006 = 25,
    GAME_COMMON_EAT = 26,
    GAME_DIY_BEAD = 27,    // a dialog inside other scenes; never registered
};

// The scene names behind Common::getGameName and Common::getGameNumber.
// The name of `number` ("P011Pancake2"), or "P" and the number in three digits
// when it has none (14 gives "P014", 27 "P027").
std::string gameNumberName(GameNumber number);
// The number whose name is exactly `name` (case-sensitive); otherwise the leading
// digits after the first character (P014 gives 14), 0 when there are none.
GameNumber gameNumberOfName(const std::string& name);
