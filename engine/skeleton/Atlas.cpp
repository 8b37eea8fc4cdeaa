/*
 * Reads a text atlas into pages and regions, then finds the page textures and works out each
 * region's texture coordinates. Both create functions go through parse(), which checks the whole
 * text before it loads a texture, so damaged text costs no loading. The page loaders and the setup
 * function are shared by all atlases behind one mutex and are read during parse(), so they must be
 * set before an atlas is created. Coordinates come last because they depend on the final page
 * size, which a loaded texture may change.
 */
#include "engine/skeleton/Atlas.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace skeleton {

namespace {

// One set for the whole process. The mutex guards the three functions; users copy them under the
// lock and call the copies after releasing it.
struct Loaders {
    std::mutex mutex;
    PageTextureLoader hook;
    PageTextureLoader fallback;
    PageTextureSetup setup;
};

// Built on first use, so loaders can be registered even while other static objects are being set
// up.
Loaders& loaders() {
    static Loaders l;
    return l;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The test is <= so that text after the last newline counts as a line even when empty: "a\n"
    // gives "a" and "".
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// "a, b, c" -> numbers; false when a part is not a number or the count is wrong.
bool parseNumbers(const std::string& value, size_t count, std::vector<float>& out) {
    out.clear();
    size_t start = 0;
    while (true) {
        size_t comma = value.find(',', start);
        std::string part = trim(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        // Refuses gaps such as "1,,2" and a comma at the end.
        if (part.empty()) return false;
        // strtof sets errno on a range error but does not clear it on success, so an old value
        // would look like a failure.
        errno = 0;
        char* end = nullptr;
        // strtof also reads "nan" and "inf". The limit below is written as a negated <= because
        // every comparison with NaN is false, so NaN is refused too.
        float f = std::strtof(part.c_str(), &end);
        // Pixel values: anything beyond ten million is a damaged file, not a picture.
        if (end == part.c_str() || *end != '\0' || errno == ERANGE || !(std::fabs(f) <= 1e7f)) return false;
        out.push_back(f);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out.size() == count;
}

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. The limit in parseNumbers() keeps
// the result within int.
int toInt(float f) { return static_cast<int>(std::lround(f)); }

// Names must match exactly, including case; `out` is left alone when none does.
bool parseFormat(const std::string& s, AtlasFormat& out) {
    static const struct { const char* name; AtlasFormat format; } kFormats[] = {
        {"Alpha", AtlasFormat::Alpha}, {"Intensity", AtlasFormat::Intensity},
        {"LuminanceAlpha", AtlasFormat::LuminanceAlpha}, {"RGB565", AtlasFormat::RGB565},
        {"RGBA4444", AtlasFormat::RGBA4444}, {"RGB888", AtlasFormat::RGB888}, {"RGBA8888", AtlasFormat::RGBA8888},
    };
    for (const auto& f : kFormats) {
        if (s == f.name) { out = f.format; return true; }
    }
    return false;
}

bool parseFilter(const std::string& s, AtlasFilter& out) {
    static const struct { const char* name; AtlasFilter filter; } kFilters[] = {
        {"Nearest", AtlasFilter::Nearest}, {"Linear", AtlasFilter::Linear}, {"MipMap", AtlasFilter::MipMap},
        {"MipMapNearestNearest", AtlasFilter::MipMapNearestNearest},
        {"MipMapLinearNearest", AtlasFilter::MipMapLinearNearest},
        {"MipMapNearestLinear", AtlasFilter::MipMapNearestLinear},
        {"MipMapLinearLinear", AtlasFilter::MipMapLinearLinear},
    };
    for (const auto& f : kFilters) {
        if (s == f.name) { out = f.filter; return true; }
    }
    return false;
}

// Tells a page property from a region name, as both can start at the left edge. "size" is also a
// region key; there the indentation decides.
bool isPageKey(const std::string& key) {
    return key == "size" || key == "format" || key == "filter" || key == "repeat" || key == "pma";
}

// Splits "key: value"; false when the line has no colon or the key is not one word.
bool splitProperty(const std::string& content, std::string& key, std::string& value) {
    // Only the first colon splits: "a: b:c" gives the key "a" and the value "b:c".
    size_t colon = content.find(':');
    if (colon == std::string::npos) return false;
    key = trim(content.substr(0, colon));
    value = trim(content.substr(colon + 1));
    if (key.empty()) return false;
    for (char c : key) {
        if (isSpace(c)) return false;
    }
    return true;
}

}  // namespace

// Replaces the hook for later loads; an empty function turns it off, since loadPageTexture() skips
// empty loaders.
void Atlas::setPageTextureHook(PageTextureLoader hook) {
    std::lock_guard<std::mutex> lock(loaders().mutex);
    loaders().hook = std::move(hook);
}

void Atlas::setDefaultPageTextureLoader(PageTextureLoader loader) {
    std::lock_guard<std::mutex> lock(loaders().mutex);
    loaders().fallback = std::move(loader);
}

void Atlas::setPageTextureSetup(PageTextureSetup setup) {
    std::lock_guard<std::mutex> lock(loaders().mutex);
    loaders().setup = std::move(setup);
}

// The hook is asked first and the default loader only if the hook is unset or returns null. The
// sizes are written only on success.
Ref* Atlas::loadPageTexture(const std::string& pagePath, int& outWidth, int& outHeight) {
    PageTextureLoader hook, fallback;
    {
        std::lock_guard<std::mutex> lock(loaders().mutex);
        hook = loaders().hook;
        fallback = loaders().fallback;
    }
    // Called outside the lock: a loader may itself set loaders or read files.
    for (const PageTextureLoader* loader : {&hook, &fallback}) {
        if (!*loader) continue;
        // Fresh for each loader, so sizes left by one that failed do not reach the caller.
        int w = 0, h = 0;
        if (Ref* texture = (*loader)(pagePath, w, h)) {
            outWidth = w;
            outHeight = h;
            return texture;
        }
    }
    return nullptr;
}

Atlas::~Atlas() {
    // Gives back the reference that parse() took on each loaded texture.
    for (auto& page : _pages) safeRelease(page->texture);
}

Atlas* Atlas::createFromFile(const std::string& path) {
    std::string text = FileUtils::getInstance()->getStringFromFile(path);
    if (text.empty()) {
        Log::print(LOG_WARN, "Skeleton", "atlas file missing or empty: %s", path.c_str());
        return nullptr;
    }
    size_t slash = path.find_last_of('/');
    // Keeps the slash, because parse() simply joins it with the page name: "ui/hero.atlas" gives
    // "ui/", and a bare file name gives an empty string.
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    Atlas* atlas = new Atlas();
    std::string error;
    if (!atlas->parse(text, dir, error)) {
        delete atlas;
        Log::print(LOG_WARN, "Skeleton", "atlas file %s not read: %s", path.c_str(), error.c_str());
        return nullptr;
    }
    return atlas;
}

// `dir` is put before page names as it is, so it needs its own trailing slash. `error` is written
// only on failure.
Atlas* Atlas::createFromText(const std::string& text, const std::string& dir, std::string* error) {
    Atlas* atlas = new Atlas();
    std::string reason;
    if (!atlas->parse(text, dir, reason)) {
        delete atlas;
        Log::print(LOG_WARN, "Skeleton", "atlas text not read: %s", reason.c_str());
        if (error) *error = reason;
        return nullptr;
    }
    return atlas;
}

AtlasRegion* Atlas::findRegion(const std::string& name) const {
    auto it = _regionIndex.find(std::string_view(name));
    return it == _regionIndex.end() ? nullptr : it->second;
}

// `page` and `region` hold the state: no page means a page name is expected, and a page without a
// region still takes page properties. On failure the atlas is left half filled, and the callers
// delete it.
bool Atlas::parse(const std::string& text, const std::string& dir, std::string& error) {
    // What each region's lines have given so far, at the same index as in _regions. Position and
    // size are required; the original size has a fallback.
    struct Seen {
        bool xy = false, size = false, orig = false;
    };
    std::vector<Seen> seen;
    AtlasPage* page = nullptr;
    AtlasRegion* region = nullptr;
    std::vector<bool> pageHasSize;
    std::vector<float> nums;

    const std::vector<std::string> lines = splitLines(text);
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        std::string content = trim(line);
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(n + 1) + ": " + why;
            return false;
        };
        // A blank line ends the page, so the next line must name a new one. Several blank lines in
        // a row do no harm.
        if (content.empty()) {
            page = nullptr;
            region = nullptr;
            continue;
        }
        // Taken from the raw line, as trimming has removed the indentation from `content`. The
        // line has a first character because its content is not empty.
        const bool indented = line[0] == ' ' || line[0] == '\t';
        if (!page) {
            if (indented) return fail("property outside a page");
            _pages.push_back(std::make_unique<AtlasPage>());
            page = _pages.back().get();
            page->name = content;
            page->path = dir + content;
            pageHasSize.push_back(false);
            region = nullptr;
            continue;
        }
        std::string key, value;
        const bool isProperty = splitProperty(content, key, value);
        // Page properties count only before the page's first region. After that an unindented line
        // is a region name, even if it looks like "size: 1, 2".
        if (!indented && !region && isProperty && isPageKey(key)) {
            if (key == "size") {
                if (!parseNumbers(value, 2, nums) || nums[0] < 0 || nums[1] < 0) return fail("bad page size");
                page->width = toInt(nums[0]);
                page->height = toInt(nums[1]);
                pageHasSize.back() = true;
            } else if (key == "format") {
                if (!parseFormat(value, page->format)) return fail("unknown format '" + value + "'");
            } else if (key == "filter") {
                size_t comma = value.find(',');
                std::string minName = trim(value.substr(0, comma));
                // A single name serves for both filters.
                std::string magName = comma == std::string::npos ? minName : trim(value.substr(comma + 1));
                if (!parseFilter(minName, page->minFilter) || !parseFilter(magName, page->magFilter)) {
                    return fail("unknown filter '" + value + "'");
                }
            } else if (key == "repeat") {
                if (value != "none" && value != "x" && value != "y" && value != "xy") {
                    return fail("unknown repeat '" + value + "'");
                }
                // "xy" contains both letters and repeats both ways; "none" contains neither and
                // clamps both.
                page->uWrap = value.find('x') != std::string::npos ? AtlasWrap::Repeat : AtlasWrap::ClampToEdge;
                page->vWrap = value.find('y') != std::string::npos ? AtlasWrap::Repeat : AtlasWrap::ClampToEdge;
            }
            continue;
        }
        if (!indented) {
            _regions.push_back(std::make_unique<AtlasRegion>());
            region = _regions.back().get();
            // The whole trimmed line is the name, including a colon if it has one.
            region->name = content;
            region->page = page;
            seen.emplace_back();
            continue;
        }
        if (!region) return fail("region property before a region name");
        if (!isProperty) return fail("expected 'key: value'");
        Seen& s = seen.back();
        if (key == "rotate") {
            if (value == "true") {
                region->degrees = 90;
            } else if (value == "false") {
                region->degrees = 0;
            } else if (parseNumbers(value, 1, nums)) {
                region->degrees = toInt(nums[0]);
            } else {
                return fail("bad rotate '" + value + "'");
            }
            region->rotate = region->degrees == 90;
        } else if (key == "xy" || key == "size" || key == "orig" || key == "offset") {
            if (!parseNumbers(value, 2, nums)) return fail("bad " + key + " '" + value + "'");
            if (key == "xy") {
                region->x = toInt(nums[0]);
                region->y = toInt(nums[1]);
                s.xy = true;
            } else if (key == "size") {
                if (nums[0] < 0 || nums[1] < 0) return fail("negative size");
                region->width = toInt(nums[0]);
                region->height = toInt(nums[1]);
                s.size = true;
            } else if (key == "orig") {
                region->originalWidth = nums[0];
                region->originalHeight = nums[1];
                s.orig = true;
            } else {
                region->offsetX = nums[0];
                region->offsetY = nums[1];
            }
        } else if (key == "bounds" || key == "offsets") {
            if (!parseNumbers(value, 4, nums)) return fail("bad " + key + " '" + value + "'");
            if (key == "bounds") {
                if (nums[2] < 0 || nums[3] < 0) return fail("negative size");
                region->x = toInt(nums[0]);
                region->y = toInt(nums[1]);
                region->width = toInt(nums[2]);
                region->height = toInt(nums[3]);
                // One line such as "2, 4, 30, 10" gives x, y, width and height, and so stands for
                // both "xy" and "size".
                s.xy = s.size = true;
            } else {
                region->offsetX = nums[0];
                region->offsetY = nums[1];
                region->originalWidth = nums[2];
                region->originalHeight = nums[3];
                s.orig = true;
            }
        } else if (key == "index") {
            if (!parseNumbers(value, 1, nums)) return fail("bad index '" + value + "'");
            region->index = toInt(nums[0]);
        } else if (key == "split" || key == "pad") {
            if (!parseNumbers(value, 4, nums)) return fail("bad " + key + " '" + value + "'");
            std::vector<int>& dst = key == "split" ? region->splits : region->pads;
            // A repeated key replaces the earlier values instead of adding to them.
            dst.clear();
            for (float f : nums) dst.push_back(toInt(f));
        }
        // Other keys are newer additions this runtime does not use.
    }

    if (_pages.empty()) {
        error = "no pages";
        return false;
    }
    for (size_t i = 0; i < _regions.size(); ++i) {
        AtlasRegion& r = *_regions[i];
        if (!seen[i].xy || !seen[i].size) {
            error = "region '" + r.name + "' has no position or size";
            return false;
        }
        if (!seen[i].orig) {
            // No original size means nothing was trimmed from the picture, so the packed size is
            // used.
            r.originalWidth = static_cast<float>(r.width);
            r.originalHeight = static_cast<float>(r.height);
        }
    }

    // Copied out first because loadPageTexture() locks the same mutex; holding it across the loop
    // would deadlock.
    PageTextureSetup setup;
    {
        std::lock_guard<std::mutex> lock(loaders().mutex);
        setup = loaders().setup;
    }
    for (size_t p = 0; p < _pages.size(); ++p) {
        AtlasPage& pg = *_pages[p];
        int w = 0, h = 0;
        pg.texture = loadPageTexture(pg.path, w, h);
        if (pg.texture) {
            // The atlas takes a reference of its own, which the destructor releases.
            pg.texture->retain();
            // The loaded size wins over the one in the text and is in place before the setup
            // function sees the page.
            pg.width = w;
            pg.height = h;
            if (setup) setup(pg);
        } else if (!pageHasSize[p]) {
            // With neither a texture nor a stated size, the page is taken to reach as far as its
            // regions do: one at x 100 that is 30 wide makes it at least 130 wide.
            for (const auto& r : _regions) {
                if (r->page != &pg) continue;
                const int rw = r->rotate ? r->height : r->width;
                const int rh = r->rotate ? r->width : r->height;
                pg.width = std::max(pg.width, r->x + rw);
                pg.height = std::max(pg.height, r->y + rh);
            }
        }
    }
    // The keys are views into the region names, so a name must not change once it is indexed. Of
    // several regions with one name the first is kept.
    for (auto& r : _regions) _regionIndex.emplace(std::string_view(r->name), r.get());
    for (auto& r : _regions) {
        // A page of size zero divides by 1 instead, which avoids a division by zero.
        const float pw = r->page->width > 0 ? static_cast<float>(r->page->width) : 1.0f;
        const float ph = r->page->height > 0 ? static_cast<float>(r->page->height) : 1.0f;
        // A rotated region lies on its side in the page: width 30 and height 10 cover 10 by 30
        // pixels there.
        const int rw = r->rotate ? r->height : r->width;
        const int rh = r->rotate ? r->width : r->height;
        // On a page 256 wide, a region at x 64 covering 32 pixels runs from u 0.25 to u2 0.375.
        r->u = r->x / pw;
        r->v = r->y / ph;
        r->u2 = (r->x + rw) / pw;
        r->v2 = (r->y + rh) / ph;
    }
    return true;
}

}  // namespace skeleton
}  // namespace engine
