#pragma once
#include <vector>

namespace assetgen {

// Packs rectangles into pages (shelves, tallest first), for atlases and sprite sheets.
class RectPacker {
public:
    struct Item {
        int width = 0, height = 0;  // in: pixels
        int x = 0, y = 0;           // out: top-left in its page
        int page = 0;               // out
    };
    struct Page {
        int width = 0, height = 0;
    };

    // Every item must fit `maxSide` with the padding; false otherwise. Pages
    // are as small as their content (rounded up to 4 pixels).
    static bool pack(std::vector<Item>& items, int maxSide, int padding, std::vector<Page>& pages);
};

}  // namespace assetgen
