#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {
namespace skeleton {

// Makes the texture of an atlas page from the page's path. Returns the texture without
// handing over a reference (the atlas retains it) and its size in pixels, or null.
using PageTextureLoader = std::function<Ref*(const std::string& pagePath, int& outWidth, int& outHeight)>;

struct AtlasPage;
// Readies a page texture just made for a page (its filter and wrap); may run on any thread.
using PageTextureSetup = std::function<void(const AtlasPage& page)>;

enum class AtlasFormat { Alpha, Intensity, LuminanceAlpha, RGB565, RGBA4444, RGB888, RGBA8888 };
enum class AtlasFilter {
    Nearest, Linear, MipMap, MipMapNearestNearest, MipMapLinearNearest, MipMapNearestLinear, MipMapLinearLinear
};
enum class AtlasWrap { ClampToEdge, Repeat };

// One page picture of an atlas. Owned by its atlas.
struct AtlasPage {
    std::string name;  // as written in the atlas text
    std::string path;  // the atlas's folder + name: what the texture loaders are asked for
    AtlasFormat format = AtlasFormat::RGBA8888;
    AtlasFilter minFilter = AtlasFilter::Linear;
    AtlasFilter magFilter = AtlasFilter::Linear;
    AtlasWrap uWrap = AtlasWrap::ClampToEdge;
    AtlasWrap vWrap = AtlasWrap::ClampToEdge;
    int width = 0;   // pixels: the texture's size, else the "size:" line, else the extent of its regions
    int height = 0;
    Ref* texture = nullptr;  // retained by the atlas; null when no loader made one
};

// One picture packed in a page. Owned by its atlas.
struct AtlasRegion {
    std::string name;
    AtlasPage* page = nullptr;
    int x = 0, y = 0;           // top-left corner in the page, pixels (y down)
    int width = 0, height = 0;  // packed size before rotation, pixels
    // Texture coordinates of the packed rectangle in the page (v down); for a rotated
    // region they cover the turned rectangle (height wide, width tall).
    float u = 0, v = 0, u2 = 0, v2 = 0;
    // Whitespace trimmed by the packer: offset of the packed picture inside the original one
    // (from its bottom-left corner) and the original size. A negative original height with
    // offset y of minus that height mirrors the picture vertically.
    float offsetX = 0, offsetY = 0;
    float originalWidth = 0, originalHeight = 0;
    bool rotate = false;  // stored turned 90 degrees clockwise in the page
    int degrees = 0;
    int index = -1;
    std::vector<int> splits;  // nine-slice data, kept as read
    std::vector<int> pads;
};

// A texture atlas read from the atlas text format: pages and their regions.
// Reading needs no GL and no global state but the page-texture loaders below.
class Atlas : public Ref {
public:
    // Reads the atlas file through the engine's file utilities; page paths are taken against
    // the file's folder. Returns a new atlas the caller owns (one reference), or null with a log line.
    static Atlas* createFromFile(const std::string& path);
    // Parses atlas text; `dir` is prefixed to page names ("" for none). Owned by the caller; null
    // and a log line when malformed (the reason also in `error` when given).
    static Atlas* createFromText(const std::string& text, const std::string& dir, std::string* error = nullptr);

    // Process-wide page-texture loaders: the hook is asked first (the slot-picture registry), then
    // the default loader (the texture cache). Either may be empty. Safe to call from any thread.
    static void setPageTextureHook(PageTextureLoader hook);
    static void setDefaultPageTextureLoader(PageTextureLoader loader);
    // Called for every page that got a texture, after the loaders; may be empty.
    static void setPageTextureSetup(PageTextureSetup setup);
    // The hook's texture for the path, else the default loader's, else null.
    static Ref* loadPageTexture(const std::string& pagePath, int& outWidth, int& outHeight);

    AtlasRegion* findRegion(const std::string& name) const;
    const std::vector<std::unique_ptr<AtlasPage>>& getPages() const { return _pages; }
    const std::vector<std::unique_ptr<AtlasRegion>>& getRegions() const { return _regions; }

    ~Atlas() override;

private:
    Atlas() = default;
    bool parse(const std::string& text, const std::string& dir, std::string& error);

    std::vector<std::unique_ptr<AtlasPage>> _pages;
    std::vector<std::unique_ptr<AtlasRegion>> _regions;
    std::unordered_map<std::string_view, AtlasRegion*> _regionIndex;  // by name, the first of a name
};

}  // namespace skeleton
}  // namespace engine
