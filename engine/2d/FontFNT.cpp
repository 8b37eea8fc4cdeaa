/*
 * Reads text bitmap fonts into tables of glyphs, kerning pairs and page paths, and keeps each
 * loaded font under its full path. getOrLoad() resolves the name, looks in the cache, and
 * otherwise has parse() fill a new font, which is cached only if parsing succeeds; a bad file is
 * therefore read again on the next request. The getters then only look things up, except that
 * getPageTexture() asks the texture cache for the picture on each call.
 */
#include "engine/2d/FontFNT.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Map.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {
Map<std::string, FontFNT*>& cache() {
    static Map<std::string, FontFNT*> m;
    return m;
}

// key=value pairs of one line; values may be quoted.
std::unordered_map<std::string, std::string> pairsOf(const std::string& line) {
    std::unordered_map<std::string, std::string> out;
    // Starts at the first blank, which skips the line's tag. For page id=0 file="my font.png" the
    // result is id -> 0 and file -> my font.png, without the quotes; an unquoted value ends at the
    // next blank. A line with no blank gives no pairs.
    size_t i = line.find_first_of(" \t");
    while (i != std::string::npos && i < line.size()) {
        i = line.find_first_not_of(" \t\r", i);
        if (i == std::string::npos) break;
        size_t eq = line.find('=', i);
        if (eq == std::string::npos) break;
        std::string key = line.substr(i, eq - i);
        size_t v = eq + 1;
        std::string value;
        if (v < line.size() && line[v] == '"') {
            size_t close = line.find('"', v + 1);
            // A quote that is never closed takes the rest of the line; i then lies past the end
            // and the loop stops.
            if (close == std::string::npos) close = line.size();
            value = line.substr(v + 1, close - v - 1);
            i = close + 1;
        } else {
            size_t end = line.find_first_of(" \t\r", v);
            value = line.substr(v, end == std::string::npos ? std::string::npos : end - v);
            i = end;
        }
        out[key] = value;
    }
    return out;
}

// Numbers past an int are clamped (never converted out of range).
int intOf(const std::unordered_map<std::string, std::string>& m, const char* key) {
    auto it = m.find(key);
    // A missing key reads as 0, and so does a value that does not start with a number, so callers
    // cannot tell these from a real 0.
    if (it == m.end()) return 0;
    long long v = std::strtoll(it->second.c_str(), nullptr, 10);
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v)));
}
}  // namespace

FontFNT* FontFNT::getOrLoad(const std::string& fntFile) {
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(fntFile);
    if (full.empty()) {
        Log::print(LOG_ERROR, "Font", "%s: bitmap font not found", fntFile.c_str());
        return nullptr;
    }
    // The key is the resolved path, so different names for one file share a font.
    if (FontFNT* f = cache().at(full)) return f;
    auto* font = new FontFNT();
    font->_path = full;
    if (!font->parse(fu->getStringFromFile(full))) {
        Log::print(LOG_ERROR, "Font", "%s: not a bitmap font (.fnt text format)", fntFile.c_str());
        font->release();
        return nullptr;
    }
    cache().insert(full, font);
    // Gives up the creating reference and leaves the font to the cache. The caller gets a pointer
    // it does not own and must retain the font to keep it past purgeCache().
    font->release();
    return font;
}

void FontFNT::purgeCache() { cache().clear(); }

// Lines may come in any order, and unknown tags are skipped. Success needs a common line with a
// positive line height, at least one glyph and at least one page entry; fewer glyphs than declared
// only logs a warning.
bool FontFNT::parse(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    bool common = false;
    int declaredGlyphs = -1;  // the "chars" line's count
    int glyphLines = 0;
    // Keys of the "char" line before the last one, the last one's pairs, and whether it ends the text.
    std::vector<std::string> glyphKeys;
    std::unordered_map<std::string, std::string> lastGlyph;
    bool lastLineIsGlyph = false;
    while (std::getline(in, line)) {
        lastLineIsGlyph = false;
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos) continue;
        line = line.substr(start);
        std::string tag = line.substr(0, line.find_first_of(" \t\r"));
        auto kv = pairsOf(line);
        if (tag == "info") {
            // The size may be negative in the file: -32 is kept as 32.
            _fontSize = std::abs(intOf(kv, "size"));
        } else if (tag == "common") {
            _lineHeight = intOf(kv, "lineHeight");
            _base = intOf(kv, "base");
            common = true;
        } else if (tag == "page") {
            int id = intOf(kv, "id");
            // The id becomes an index into _pages, so this limit also bounds how far a file can
            // make the vector grow. Ids skipped over stay empty: if page 2 comes first, pages 0
            // and 1 are "" until their own lines are read.
            if (id < 0 || id > 255) continue;
            if (_pages.size() <= static_cast<size_t>(id)) _pages.resize(static_cast<size_t>(id) + 1);
            std::string file = kv.count("file") ? kv["file"] : std::string();
            // Beside the font file first, then through the search paths; a page outside
            // them is left empty (no texture).
            _pages[static_cast<size_t>(id)] =
                file.empty() ? std::string() : FileUtils::getInstance()->resolveAssetReference(_path, file);
        } else if (tag == "chars") {
            if (kv.count("count")) declaredGlyphs = intOf(kv, "count");
        } else if (tag == "char") {
            // Saves the previous glyph's keys before lastGlyph is overwritten, so that after the
            // loop the last glyph can be compared with the one before it.
            if (!lastGlyph.empty()) {
                glyphKeys.clear();
                for (const auto& pair : lastGlyph) glyphKeys.push_back(pair.first);
            }
            lastGlyph = kv;
            lastLineIsGlyph = true;
            ++glyphLines;
            Glyph g;
            g.x = intOf(kv, "x");
            g.y = intOf(kv, "y");
            g.width = intOf(kv, "width");
            g.height = intOf(kv, "height");
            g.xOffset = intOf(kv, "xoffset");
            g.yOffset = intOf(kv, "yoffset");
            g.xAdvance = intOf(kv, "xadvance");
            g.page = intOf(kv, "page");
            // A repeated id replaces the earlier glyph, though glyphLines has counted both lines.
            _glyphs[static_cast<char32_t>(intOf(kv, "id"))] = g;
        } else if (tag == "kerning") {
            // Packs the pair into one key, `first` in the upper 32 bits and `second` in the lower,
            // so (65, 86) and (86, 65) are separate entries. The casts to uint32_t stop a negative
            // number from spreading its sign into the other half.
            uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(intOf(kv, "first"))) << 32) |
                           static_cast<uint32_t>(intOf(kv, "second"));
            _kerning[key] = intOf(kv, "amount");
        }
    }
    if (declaredGlyphs >= 0 && glyphLines < declaredGlyphs) {
        // Cut off inside its last glyph line: that glyph lacks keys the one before it has.
        bool lastGlyphCut = false;
        // A final newline means the last line was written out whole, so only a text without one is
        // checked. If the previous glyph had xadvance and page and the last line stops after
        // yoffset, both keys are missing and that glyph is dropped rather than kept with zeros.
        if (!text.empty() && text.back() != '\n' && lastLineIsGlyph) {
            for (const std::string& key : glyphKeys) lastGlyphCut = lastGlyphCut || lastGlyph.count(key) == 0;
        }
        if (lastGlyphCut) {
            _glyphs.erase(static_cast<char32_t>(intOf(lastGlyph, "id")));
            --glyphLines;
        }
        Log::print(LOG_WARN, "Font", "%s: ends after %d of its %d glyphs; those are loaded", _path.c_str(),
                   glyphLines, declaredGlyphs);
    }
    return common && _lineHeight > 0 && !_glyphs.empty() && !_pages.empty();
}

const FontFNT::Glyph* FontFNT::getGlyph(char32_t codePoint) const {
    auto it = _glyphs.find(codePoint);
    return it == _glyphs.end() ? nullptr : &it->second;
}

int FontFNT::getKerning(char32_t first, char32_t second) const {
    if (_kerning.empty()) return 0;
    // The key must be packed just as parse() packs it. A pair that is not listed has no adjustment
    // and gives 0.
    auto it = _kerning.find((static_cast<uint64_t>(first) << 32) | second);
    return it == _kerning.end() ? 0 : it->second;
}

Texture2D* FontFNT::getPageTexture(int page) const {
    // Glyph page numbers come from the file unchecked, so a number outside the table, or a page
    // without a path, is answered with null here.
    if (page < 0 || static_cast<size_t>(page) >= _pages.size() || _pages[static_cast<size_t>(page)].empty())
        return nullptr;
    return TextureCache::getInstance()->addImage(_pages[static_cast<size_t>(page)]);
}

}  // namespace engine
