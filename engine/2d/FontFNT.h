#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Texture2D;

// A bitmap font in the text .fnt format ("info", "common", "page", "char" and
// "kerning" lines of key=value pairs), with its page pictures beside it (or
// through the search paths; a page named outside them has no texture).
// Loaded once per file and kept. Main thread.
class FontFNT : public Ref {
public:
    struct Glyph {
        int x = 0, y = 0, width = 0, height = 0;  // in the page picture, pixels from the top-left
        int xOffset = 0, yOffset = 0;             // from the pen and the line's top
        int xAdvance = 0;
        int page = 0;
    };

    // Null (with a log line) when the file is missing or not a bitmap font.
    static FontFNT* getOrLoad(const std::string& fntFile);
    static void purgeCache();

    const std::string& getPath() const { return _path; }
    int getLineHeight() const { return _lineHeight; }
    int getBase() const { return _base; }
    // The "size" of the "info" line (0 when absent).
    int getFontSize() const { return _fontSize; }
    const Glyph* getGlyph(char32_t codePoint) const;
    int getKerning(char32_t first, char32_t second) const;
    size_t getPageCount() const { return _pages.size(); }
    // Loaded through the texture cache; null when the picture is missing.
    Texture2D* getPageTexture(int page) const;

private:
    FontFNT() = default;
    bool parse(const std::string& text);

    std::string _path;
    int _lineHeight = 0;
    int _base = 0;
    int _fontSize = 0;
    std::vector<std::string> _pages;  // full paths ("" when missing or refused)
    std::unordered_map<char32_t, Glyph> _glyphs;
    std::unordered_map<uint64_t, int> _kerning;
};

}  // namespace engine
