#pragma once
#include <string>

#include "config/ConfigDataTemplate.h"

// One pre-game dialogue: two turns, the first speaker's line and the answer.
// Keyed "p%03i_%i" by room and variant (1 or 2).
struct AnimeTemplate {
    std::string Key;
    std::string Model1;  // ModelConfig key; stands on the left
    std::string Sound1;  // sound key of the first line
    std::string Anime1;  // animation played with the line
    std::string Text1;   // words of the line (not displayed; the bubble shows Icon1)
    float Time1 = 0;     // length of the turn, in seconds
    std::string Icon1;   // bubble picture
    std::string Model2;  // second speaker, on the right
    std::string Sound2;
    std::string Anime2;
    std::string Text2;
    float Time2 = 0;
    std::string Icon2;

    // Builds the table for the current language name (two row sets).
    static void InitData();
};
