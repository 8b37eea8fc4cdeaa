#pragma once
#include <string>
#include <vector>

#include "assets/PictureMaker.h"

namespace assetgen {

class Generator;
class RecipeObject;

// Sprite sheets: a property list of frames ("frames" by name with "frame",
// "offset", "rotated", "sourceColorRect", "sourceSize"; "metadata" with
// "format" 2, "size" and "textureFileName" relative to the list) and the
// page picture holding every frame.
class SheetMaker {
public:
    static void build(const RecipeObject& entry, Generator& gen);
    // Writes the sheet `plistPath` with its picture `picturePath` (both pack paths).
    static void write(Generator& gen, const std::string& plistPath, const std::string& picturePath,
                      const std::vector<std::pair<std::string, PictureLook>>& frames, const std::string& origin);
};

}  // namespace assetgen
