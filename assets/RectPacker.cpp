/*
 * Places rectangles on shelves from left to right, and opens a lower shelf, then a new page, when
 * the next one would pass `maxSide`. Sorting goes through a list of indexes, so `items` keeps the
 * caller's order and results match inputs by index. When it returns false, `items` and `pages` can
 * hold a partial layout.
 */
#include "assets/RectPacker.h"

#include <algorithm>
#include <numeric>

namespace assetgen {

bool RectPacker::pack(std::vector<Item>& items, int maxSide, int padding, std::vector<Page>& pages) {
    pages.clear();
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (items[a].height != items[b].height) return items[a].height > items[b].height;
        return items[a].width > items[b].width;
    });
    int page = -1, x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        Item& it = items[i];
        if (it.width + 2 * padding > maxSide || it.height + 2 * padding > maxSide || it.width < 1 || it.height < 1)
            return false;
        if (page < 0 || x + it.width + padding > maxSide) {
            // Next shelf, or a new page when the shelf would not fit.
            y += shelf;
            x = padding;
            shelf = 0;
            if (page < 0 || y + it.height + padding > maxSide) {
                ++page;
                pages.push_back(Page{});
                y = padding;
            }
        }
        it.x = x;
        it.y = y;
        it.page = page;
        x += it.width + padding;
        shelf = std::max(shelf, it.height + padding);
        Page& p = pages[static_cast<size_t>(page)];
        p.width = std::max(p.width, it.x + it.width + padding);
        p.height = std::max(p.height, it.y + it.height + padding);
    }
    for (Page& p : pages) {
        // Rounds up to a multiple of 4 with integer division: 161 gives 164 / 4 * 4 = 164, and 160
        // gives 163 / 4 * 4 = 160.
        p.width = (p.width + 3) / 4 * 4;
        p.height = (p.height + 3) / 4 * 4;
    }
    return true;
}

}  // namespace assetgen
