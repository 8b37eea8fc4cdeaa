#pragma once
#include <string>

#include "config/ConfigDataTemplate.h"

// An item category of the side item bars.
struct ScrollCategoryConfig {
    std::string Key;
    std::string Note;          // the authors' description; not read by the bars
    std::string Count;         // "n" lists items 1..n; "n+1" adds a cancel item 0 first
    bool MultiSelect = false;  // several items selected at once
    bool Deselect = false;     // a tap on a selected item takes it off
    bool TakeOut = false;      // dragging an item out removes it from the bar
    std::string Icon;          // category button picture of the double bar; "" for none
    std::string IconFolder;    // item i shows "%s%03i.png" of this prefix
    float Space = 0;           // copied with the row; unused

    static void InitData();
};
