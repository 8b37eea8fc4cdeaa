#pragma once
#include <rapidjson/document.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "assets/AssetPack.h"
#include "assets/PictureMaker.h"

namespace assetgen {

class RecipeObject;

// Builds the asset pack from recipe files: JSON files whose top-level keys
// name sections ("pictures", "copies", "texts", "sounds", "fonts", "particles",
// "shapes", "paths", "sheets", "skeletons", "layouts"), each a list of
// entries. Sections are built in that order over all files (files sorted by
// name), so pictures a recipe declares are known before layouts use them;
// a picture a layout names without a declaration is drawn with defaults.
// See assets/README.md for the format.
class Generator {
public:
    Generator();
    ~Generator();

    // Every "*.json" of the folder (sorted by name); throws RecipeError.
    void addRecipeFolder(const std::string& folder);
    // One recipe text; `origin` names it in errors.
    void addRecipeText(const std::string& text, const std::string& origin);
    // Builds every section, then checks that every named file is made. Throws RecipeError.
    void build();
    const AssetPack& pack() const { return _pack; }
    AssetPack& pack() { return _pack; }

    // ---- for the section builders ----
    // The paths an entry stands for: its "path" (or `key`), with "{}" filled from
    // "each" (strings) or "range" ([first, last] or [first, last, digits]).
    static std::vector<std::string> expandPaths(const RecipeObject& entry, const char* key = "path");
    // Fills the "{}" of `pattern` with each value of "each"/"range" of `entry`
    // (or returns the pattern alone when it has neither).
    static std::vector<std::string> expandPattern(const RecipeObject& entry, const std::string& pattern);
    // The values of "each" or "range" ({""} when the entry has neither).
    static std::vector<std::string> patternValues(const RecipeObject& entry);
    // `pattern` with every "{}" replaced by `value`.
    static std::string substitute(const std::string& pattern, const std::string& value);
    // A picture declared in "pictures" (null when none is).
    const PictureLook* declaredPicture(const std::string& path) const;
    // Makes sure the pack holds the picture: as declared, else drawn from `fallback`.
    // Returns the look used (for its size).
    PictureLook usePicture(const std::string& path, const PictureLook& fallback, const std::string& origin);
    // Draws `look` and encodes it as PNG, when the pack makes its pending files.
    static AssetPack::Maker drawn(const PictureLook& look);
    // Pictures and their top-left corners on one page.
    using Placed = std::vector<std::pair<PictureLook, std::pair<int, int>>>;
    // Draws the pictures onto a clear page of `width` x `height`, encoded as PNG, later.
    static AssetPack::Maker drawnPage(int width, int height, Placed placed);
    // Look of a picture the pack already holds or will hold, if known.
    const PictureLook* knownPicture(const std::string& path) const;

    // What a skeleton made by a recipe holds, so layouts can be checked against it.
    struct SkeletonInfo {
        std::set<std::string> bones, slots, skins, animations, events;
    };
    void addSkeleton(const std::string& base, SkeletonInfo info) { _skeletons[base] = std::move(info); }
    // Null when no recipe makes the skeleton `base`.
    const SkeletonInfo* skeleton(const std::string& base) const;

private:
    void buildSection(const std::string& section, const RecipeObject& entry);
    void buildPictures(const RecipeObject& entry);
    void buildCopies(const RecipeObject& entry);
    void buildTexts(const RecipeObject& entry);
    void buildSounds(const RecipeObject& entry);

    AssetPack _pack;
    std::vector<std::unique_ptr<rapidjson::Document>> _documents;
    std::vector<std::pair<std::string, const rapidjson::Document*>> _recipes;  // origin, document
    std::map<std::string, PictureLook> _declared;
    std::map<std::string, PictureLook> _made;
    std::map<std::string, SkeletonInfo> _skeletons;
};

}  // namespace assetgen
