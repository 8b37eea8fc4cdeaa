#pragma once
#include <string>

#include "config/ConfigDataTemplate.h"

// A skeleton character (person, animal or monster), keyed by model key.
struct ModelConfig {
    std::string Key;
    bool IsAnimal = false;      // no talk animation; stands on the pet places
    std::string Portrait;       // portrait picture; "" for animals and monsters; never shown
    std::string Skeleton;       // skeleton path without ".json" / ".atlas"
    std::string Skin;           // "" keeps the skeleton's default skin
    std::string IdleAnime;      // "aniIdle" in every row; unused
    std::string DefaultAnime;   // looped from creation
    std::string BubbleScale;    // wish-bubble scale as a point text; negative x mirrors
    std::string BubblePos;      // wish-bubble position in the skeleton node's space
    float BubbleShowTime = 0;   // seconds; 100 or more keeps the wish until ended
    float BubbleInterval = 0;   // seconds between two wishes
    std::string AutoAnimes;     // idle animations joined by '#'
    std::string ClickAnimes;    // touch reactions joined by '#'
    std::string TouchRect;      // "x,y,w,h"; w and h size the character's node

    static void InitData();
};
