#pragma once
#include <string>

#include "engine/2d/TextAlignment.h"
#include "engine/math/Color.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

class Image;

// What to rasterise: UTF-8 text in a TrueType font at a pixel size, laid out
// in lines (broken at '\n' and, with a width, between words), with an
// optional outline and a hard shadow. One point is one pixel.
struct TextRenderRequest {
    std::string fontPath;  // a font file (full path)
    float fontSize = 12.0f;
    std::string text;
    Size dimensions;  // 0 width: no wrapping; 0 height: as tall as the text
    TextHAlignment hAlignment = TextHAlignment::LEFT;
    TextVAlignment vAlignment = TextVAlignment::TOP;
    float lineHeight = 0.0f;  // 0: the font's own
    Color4B textColor = Color4B(255, 255, 255, 255);
    int outlineSize = 0;  // pixels around each glyph; 0: none
    Color4B outlineColor = Color4B(0, 0, 0, 255);
    bool shadow = false;
    Color4B shadowColor = Color4B(0, 0, 0, 255);
    Size shadowOffset = Size(2, -2);  // y up
};

// The rasterised text: a premultiplied RGBA picture whose bottom-left corner
// sits at `imageOrigin` of the label's space (the picture also holds the
// outline and shadow around the content rectangle (0, 0, contentSize)).
struct TextRenderResult {
    Image* image = nullptr;  // owned by the caller (release it)
    Size contentSize;
    Vec2 imageOrigin;
    int lineCount = 0;
    float lineHeight = 0.0f;
};

// Rasterises text with FreeType. Faces are opened once per file and kept.
// Main thread (the face cache is not locked).
class FontFreeType {
public:
    // False (with a log line) when the font file cannot be opened.
    static bool render(const TextRenderRequest& request, TextRenderResult& result);
    // Whether a file is a font FreeType can open.
    static bool isFontFile(const std::string& fullPath);
    // The default system font (DejaVu Sans from fonts-dejavu).
    static std::string defaultFontPath();
    // Closes every face (tests, shutdown).
    static void releaseAll();
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string utf8ToUtf32(const std::string& text);

}  // namespace engine
