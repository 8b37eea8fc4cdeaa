#pragma once
#include <string>

#include "assets/Canvas.h"

namespace assetgen {

class RecipeObject;

// What a placeholder picture looks like: a shape in a colour with its name written on it.
struct PictureLook {
    PictureLook();
    std::string path;
    int width;   // pixels
    int height;  // pixels
    Shape shape;
    Rgba color;   // fill (top of a gradient)
    Rgba color2;  // bottom of the gradient when `gradient`
    bool gradient;
    std::string text;  // written on it; default: the file name without folder and extension
    bool border;       // a darker edge
};

// Draws placeholder pictures.
class PictureMaker {
public:
    // A look with the defaults for `path`: 100 x 100 round rectangle in the
    // colour of the name.
    static PictureLook defaults(const std::string& path);
    // Reads "size", "shape", "color", "color2", "text", "border" over `base`.
    static PictureLook read(const RecipeObject& o, PictureLook base);
    static Canvas draw(const PictureLook& look);
    // A colour of its own for every name (a hue from the name's hash).
    static Rgba colorFor(const std::string& name);
    // "button/home.png" -> "home".
    static std::string labelFor(const std::string& path);
    // "button/home.png" + "_selected" -> "button/home_selected.png".
    static std::string addSuffix(const std::string& path, const std::string& suffix);
    // 32-bit FNV-1a of the text (stable across runs and machines).
    static uint32_t hash(const std::string& text);
};

}  // namespace assetgen
