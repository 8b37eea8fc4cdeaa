#pragma once
#include <string>

#include "config/ConfigDataTemplate.h"

// A dress category of the heroine or a guest, keyed like its item category.
struct DressConfig {
    std::string Key;
    std::string SkinPrefix;  // longer than 2: item i switches the skin to "%s%02i"
    std::string Spare;       // empty in every row
    std::string Slots;       // slot names joined by '#' that the category's items change
    std::string DropPoint;   // point text in the skeleton's space where a dropped item flies

    static void InitData();
};
