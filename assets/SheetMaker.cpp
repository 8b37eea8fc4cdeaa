/*
 * Builds sprite sheets: frames are gathered from the recipe, packed onto one page, listed in a
 * property list and drawn into a picture. `build` collects pairs of name and look for each path,
 * and `write` does the rest, so other code can call `write` with frames of its own. The rectangles
 * from the packer feed both the list and the drawing, which keeps the two in step.
 */
#include "assets/SheetMaker.h"

#include <set>

#include "assets/Generator.h"
#include "assets/RecipeError.h"
#include "assets/RecipeObject.h"
#include "assets/RectPacker.h"
#include "assets/TextFormat.h"
#include "engine/base/Value.h"
#include "engine/platform/PropertyList.h"

namespace assetgen {

void SheetMaker::write(Generator& gen, const std::string& plistPath, const std::string& picturePath,
                       const std::vector<std::pair<std::string, PictureLook>>& frames, const std::string& origin) {
    if (frames.empty()) throw RecipeError(origin + ": a sheet needs at least one frame");
    std::vector<RectPacker::Item> items(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        items[i].width = frames[i].second.width;
        items[i].height = frames[i].second.height;
    }
    std::vector<RectPacker::Page> pages;
    // Padding of 2 pixels lies between frames and at the page edge, so a side may be 4092 at most
    // (4092 + 2 * 2 = 4096). The list names a single picture, so a second page is an error too.
    if (!RectPacker::pack(items, 4096, 2, pages) || pages.size() != 1) {
        throw RecipeError(origin + ": the frames do not fit one 4096 x 4096 page");
    }
    const int pageW = pages[0].width, pageH = pages[0].height;
    Generator::Placed placed;
    engine::ValueMap frameMap;
    std::set<std::string> names;
    for (size_t i = 0; i < frames.size(); ++i) {
        const auto& [name, look] = frames[i];
        if (!names.insert(name).second) throw RecipeError(origin + ": frame '" + name + "' is listed twice");
        // `items[i]` still belongs to `frames[i]`, because the packer leaves the order of `items`
        // alone.
        placed.push_back({look, {items[i].x, items[i].y}});
        engine::ValueMap f;
        f["frame"] = engine::Value(TextFormat::rect(items[i].x, items[i].y, look.width, look.height));
        f["offset"] = engine::Value(TextFormat::point(0, 0));
        f["rotated"] = engine::Value(false);
        f["sourceColorRect"] = engine::Value(TextFormat::rect(0, 0, look.width, look.height));
        f["sourceSize"] = engine::Value(TextFormat::point(look.width, look.height));
        frameMap[name] = engine::Value(f);
    }
    // The picture is named relative to the list's folder.
    std::string dir = plistPath.substr(0, plistPath.rfind('/') + 1);
    // "ui/main.plist" gives the folder "ui/", so "ui/main.png" becomes "main.png". A picture
    // outside that folder keeps its full path, as does any picture when the list has no folder.
    std::string relative = picturePath.compare(0, dir.size(), dir) == 0 ? picturePath.substr(dir.size()) : picturePath;
    engine::ValueMap meta;
    meta["format"] = engine::Value(2);
    meta["size"] = engine::Value(TextFormat::point(pageW, pageH));
    meta["textureFileName"] = engine::Value(relative);
    meta["realTextureFileName"] = engine::Value(relative);
    engine::ValueMap root;
    root["frames"] = engine::Value(frameMap);
    root["metadata"] = engine::Value(meta);
    gen.pack().addText(plistPath, engine::PropertyList::write(engine::Value(root)), origin);
    gen.pack().addDeferred(picturePath, Generator::drawnPage(pageW, pageH, std::move(placed)), origin);
}

void SheetMaker::build(const RecipeObject& entry, Generator& gen) {
    for (const std::string& path : Generator::expandPaths(entry)) {
        const std::string where = entry.where() + " (" + path + ")";
        size_t dot = path.rfind('.');
        // Without a 'picture' key, "ui/main.plist" draws to "ui/main.png".
        std::string picture = entry.str("picture", (dot == std::string::npos ? path : path.substr(0, dot)) + ".png");
        std::vector<std::pair<std::string, PictureLook>> frames;
        for (const RecipeObject& f : entry.objects("frames")) {
            const std::vector<std::string> values = Generator::patternValues(f);
            const std::vector<std::string> names = Generator::expandPattern(f, f.requiredStr("name"));
            for (size_t i = 0; i < names.size(); ++i) {
                PictureLook look = PictureMaker::read(f, PictureMaker::defaults(names[i]));
                // `values` runs parallel to `names`, so each frame's text gets the value that also
                // made its name.
                if (!values.empty()) look.text = Generator::substitute(look.text, values[i]);
                frames.emplace_back(names[i], look);
            }
            f.finish();
        }
        // Declared pictures drawn into the sheet under their own path as the frame name.
        for (const std::string& p : entry.strList("pictures")) {
            const PictureLook* look = gen.declaredPicture(p);
            // An undeclared picture is not an error; it gets the default look for its path.
            frames.emplace_back(p, look ? *look : PictureMaker::defaults(p));
        }
        write(gen, path, picture, frames, where);
    }
    entry.finish();
}

}  // namespace assetgen
