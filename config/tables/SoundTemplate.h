#pragma once
#include <string>
#include <vector>

#include "config/ConfigDataTemplate.h"

// One sound key of the game: the files it plays and the settings of a play.
// Keyed "group:name" ("Common:button", "P010:008").
struct SoundTemplate {
    std::string key;
    std::string type;        // "SFX", "VO" or "BGM"; never read
    std::string files;       // paths joined by ':'; one is played per request
    std::string pickMode;    // "NoRepetitionRandom", "Order"; anything else picks at random
    float duration = 0;      // seconds; > 0 stops the play this long after it starts
    float delay = 0;         // seconds; > 0 starts the play this long after the request
    bool loop = false;
    std::string exclusions;  // keys joined by ','; while one sounds, a play is refused
    float volume = 0;        // 0..1

    // The files as a list, without empty parts: a row with no files gives an
    // empty list, which plays nothing.
    std::vector<std::string> fileList() const;
    // The exclusion keys as a list, without empty parts.
    std::vector<std::string> exclusionList() const;

    // Builds the table for the current language name (both row sets hold the same rows).
    static void InitData();
};

// Every record of a group ("Common" or "Common:"), or of one full key, in key order.
template <>
std::vector<SoundTemplate*>* ConfigDataTemplate<SoundTemplate>::Lis(std::string prefix);
