#pragma once
#include <cstdint>

namespace assetgen {

// A 5 x 7 pixel font for printable ASCII, used to write names on pictures and
// to build the placeholder bitmap fonts. Each glyph is 7 rows of 5 bits, the
// leftmost pixel in bit 4; a glyph cell is 6 x 8 with the spacing.
class TinyFont {
public:
    static constexpr int GLYPH_WIDTH = 5;
    static constexpr int GLYPH_HEIGHT = 7;
    static constexpr int CELL_WIDTH = 6;
    static constexpr int CELL_HEIGHT = 8;

    // Rows of the glyph of `c`; characters outside ' '..'~' give '?'.
    static const uint8_t* glyph(char c);
    static bool pixel(char c, int x, int y);
};

}  // namespace assetgen
