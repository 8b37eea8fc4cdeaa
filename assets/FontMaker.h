#pragma once

namespace assetgen {

class Generator;
class RecipeObject;

// Bitmap fonts in the text ".fnt" format with one page picture beside them
// (the same path with ".png"), drawn from the tiny built-in font.
class FontMaker {
public:
    static void build(const RecipeObject& entry, Generator& gen);
};

}  // namespace assetgen
