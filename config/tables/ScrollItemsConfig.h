#pragma once
#include <string>

#include "config/ConfigDataTemplate.h"

// One selectable item of the side item bars, keyed "<category>_<n>" with n
// counted from 1 ("p005_npc_30"). A default record (a missing key) is a free
// picture item with empty strings.
struct ScrollItemsConfig {
    std::string key;
    int kind = 0;               // 0 picture, 1 skeleton prop, 2 character
    std::string modelKey;       // kind 2: ModelConfig key; spa tools: the tool's name
    std::string animation;      // looped on a dragged-out skeleton item when longer than 2
    std::string skin;           // skin of a dragged-out skeleton item; "" in every row
    float scale = 0;            // scale the dragged-out node grows to
    std::string offset;         // point text: the dragged node's offset from the finger
    std::string picture;        // kind 0: picture file; kinds 1, 2: skeleton path
    std::string secondPicture;  // full-size picture a scene places; "" for none
    int itemState = 0;          // _eItemState: 0 free, 3 star price, 4 daily gift, 5 won in a game
    std::string stateValue = "0";  // state 3: price in stars; state 5: the winning GameNumber

    // The key under which the item counts as got: modelKey when longer than 2, else key.
    std::string wonKey() const { return modelKey.size() > 2 ? modelKey : key; }

    static void InitData();
};
