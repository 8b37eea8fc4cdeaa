#include "engine/2d/FontFreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Image.h"

namespace engine {

namespace {

struct FontLibrary {
    FT_Library library = nullptr;
    std::unordered_map<std::string, FT_Face> faces;
    bool failed = false;

    FT_Library get() {
        if (!library && !failed) {
            if (FT_Init_FreeType(&library) != 0) {
                failed = true;
                library = nullptr;
                Log::print(LOG_ERROR, "Font", "FreeType does not start");
            }
        }
        return library;
    }
    void closeAll() {
        for (auto& kv : faces) FT_Done_Face(kv.second);
        faces.clear();
    }
    ~FontLibrary() {
        closeAll();
        if (library) FT_Done_FreeType(library);
    }
};

FontLibrary& fonts() {
    static FontLibrary lib;
    return lib;
}

FT_Face faceFor(const std::string& path) {
    FontLibrary& lib = fonts();
    auto it = lib.faces.find(path);
    if (it != lib.faces.end()) return it->second;
    FT_Library library = lib.get();
    if (!library) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        Log::print(LOG_ERROR, "Font", "%s: not a font FreeType can open", path.c_str());
        return nullptr;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    lib.faces[path] = face;
    return face;
}

struct Line {
    std::u32string text;
    float width = 0.0f;
};

// Advance of each code point at the face's current size, with kerning.
class Measurer {
public:
    explicit Measurer(FT_Face face) : _face(face), _kerning(FT_HAS_KERNING(face)) {}

    float advance(char32_t cp) {
        auto it = _advances.find(cp);
        if (it != _advances.end()) return it->second;
        float a = 0.0f;
        if (FT_Load_Char(_face, cp, FT_LOAD_DEFAULT) == 0) a = static_cast<float>(_face->glyph->advance.x) / 64.0f;
        _advances[cp] = a;
        return a;
    }
    float kerning(char32_t left, char32_t right) const {
        if (!_kerning || !left) return 0.0f;
        FT_Vector k{0, 0};
        FT_Get_Kerning(_face, FT_Get_Char_Index(_face, left), FT_Get_Char_Index(_face, right), FT_KERNING_DEFAULT,
                       &k);
        return static_cast<float>(k.x) / 64.0f;
    }
    float width(const std::u32string& s) {
        float w = 0.0f;
        char32_t prev = 0;
        for (char32_t c : s) {
            w += kerning(prev, c) + advance(c);
            prev = c;
        }
        return w;
    }

private:
    FT_Face _face;
    bool _kerning;
    std::unordered_map<char32_t, float> _advances;
};

std::u32string trimRight(std::u32string s) {
    while (!s.empty() && (s.back() == U' ' || s.back() == U'\t')) s.pop_back();
    return s;
}

std::vector<Line> layoutLines(const std::u32string& text, float maxWidth, Measurer& m) {
    std::vector<Line> lines;
    std::u32string paragraph;
    auto flushParagraph = [&](const std::u32string& p) {
        if (maxWidth <= 0.0f) {
            lines.push_back({p, 0.0f});
            return;
        }
        std::u32string current;
        for (char32_t c : p) {
            current.push_back(c);
            if (m.width(trimRight(current)) <= maxWidth || current.size() == 1) continue;
            // Too wide: break after the last space, or before this character.
            size_t space = current.find_last_of(U" \t", current.size() - 2);
            std::u32string rest;
            if (space != std::u32string::npos && space > 0) {
                rest = current.substr(space + 1);
                current.erase(space);
            } else {
                rest = current.substr(current.size() - 1);
                current.pop_back();
            }
            lines.push_back({trimRight(current), 0.0f});
            size_t first = rest.find_first_not_of(U" \t");
            current = first == std::u32string::npos ? std::u32string() : rest.substr(first);
        }
        lines.push_back({current, 0.0f});
    };
    for (char32_t c : text) {
        if (c == U'\n') {
            flushParagraph(paragraph);
            paragraph.clear();
        } else if (c != U'\r') {
            paragraph.push_back(c);
        }
    }
    flushParagraph(paragraph);
    for (Line& l : lines) l.width = m.width(trimRight(l.text));
    return lines;
}

// Coverage (0..255) of all glyphs, drawn with max.
struct Coverage {
    int w = 0, h = 0;
    std::vector<unsigned char> data;
    void init(int width, int height) {
        w = width;
        h = height;
        data.assign(static_cast<size_t>(w) * h, 0);
    }
    void blit(const FT_Bitmap& bm, int left, int top) {
        for (unsigned int row = 0; row < bm.rows; ++row) {
            int y = top + static_cast<int>(row);
            if (y < 0 || y >= h) continue;
            const unsigned char* src = bm.buffer + static_cast<long>(row) * bm.pitch;
            for (unsigned int col = 0; col < bm.width; ++col) {
                int x = left + static_cast<int>(col);
                if (x < 0 || x >= w) continue;
                unsigned char v = src[col];
                unsigned char& d = data[static_cast<size_t>(y) * w + x];
                if (v > d) d = v;
            }
        }
    }
    unsigned char at(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return 0;
        return data[static_cast<size_t>(y) * w + x];
    }
};

void renderGlyph(FT_Face face, FT_Stroker stroker, char32_t cp, int penX, int baseline, Coverage& fill,
                 Coverage* stroke) {
    if (FT_Load_Char(face, cp, FT_LOAD_NO_BITMAP) != 0) return;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0) return;
    if (stroke && stroker && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Glyph stroked = nullptr;
        if (FT_Glyph_Copy(glyph, &stroked) == 0) {
            if (FT_Glyph_StrokeBorder(&stroked, stroker, 0, 1) == 0 &&
                FT_Glyph_To_Bitmap(&stroked, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
                auto* bg = reinterpret_cast<FT_BitmapGlyph>(stroked);
                stroke->blit(bg->bitmap, penX + bg->left, baseline - bg->top);
            }
            FT_Done_Glyph(stroked);
        }
    }
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
        auto* bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
        fill.blit(bg->bitmap, penX + bg->left, baseline - bg->top);
    }
    FT_Done_Glyph(glyph);
}

// Premultiplied "source over destination" of a colour at a coverage.
inline void over(float dst[4], const Color4B& c, unsigned char coverage) {
    if (!coverage) return;
    float a = (c.a / 255.0f) * (coverage / 255.0f);
    float k = 1.0f - a;
    dst[0] = c.r / 255.0f * a + dst[0] * k;
    dst[1] = c.g / 255.0f * a + dst[1] * k;
    dst[2] = c.b / 255.0f * a + dst[2] * k;
    dst[3] = a + dst[3] * k;
}

}  // namespace

std::u32string utf8ToUtf32(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char c = s[i];
        char32_t cp;
        int extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + static_cast<size_t>(k) >= n || (s[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::string FontFreeType::defaultFontPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

bool FontFreeType::isFontFile(const std::string& fullPath) { return !fullPath.empty() && faceFor(fullPath) != nullptr; }

void FontFreeType::releaseAll() { fonts().closeAll(); }

bool FontFreeType::render(const TextRenderRequest& req, TextRenderResult& result) {
    result = TextRenderResult();
    FT_Face face = faceFor(req.fontPath);
    if (!face) return false;
    float size = req.fontSize > 0 ? req.fontSize : 12.0f;
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(size * 64.0f)), 72, 72) != 0) {
        Log::print(LOG_ERROR, "Font", "%s: cannot use size %.1f", req.fontPath.c_str(), size);
        return false;
    }
    Measurer measurer(face);
    std::u32string text = utf8ToUtf32(req.text);
    std::vector<Line> lines = layoutLines(text, req.dimensions.width, measurer);

    const float ascender = static_cast<float>(face->size->metrics.ascender) / 64.0f;
    const float lineHeight =
        req.lineHeight > 0 ? req.lineHeight : std::round(static_cast<float>(face->size->metrics.height) / 64.0f);
    float blockW = 0.0f;
    for (const Line& l : lines) blockW = std::max(blockW, l.width);
    blockW = std::ceil(blockW);
    const float blockH = lineHeight * static_cast<float>(lines.size());
    const float W = req.dimensions.width > 0 ? req.dimensions.width : blockW;
    const float H = req.dimensions.height > 0 ? req.dimensions.height : blockH;
    result.contentSize = Size(W, H);
    result.lineCount = static_cast<int>(lines.size());
    result.lineHeight = lineHeight;

    // Room for the outline, the shadow and glyphs reaching past their advance.
    const int outline = std::max(0, req.outlineSize);
    const int sx = req.shadow ? static_cast<int>(std::lround(req.shadowOffset.width)) : 0;
    const int sy = req.shadow ? static_cast<int>(std::lround(req.shadowOffset.height)) : 0;
    const int pad = 2 + static_cast<int>(size / 8.0f);
    const int mL = pad + outline + std::max(0, -sx), mR = pad + outline + std::max(0, sx);
    const int mT = pad + outline + std::max(0, sy), mB = pad + outline + std::max(0, -sy);
    const int imgW = static_cast<int>(std::ceil(W)) + mL + mR;
    const int imgH = static_cast<int>(std::ceil(H)) + mT + mB;
    if (static_cast<long long>(imgW) * imgH > Image::MAX_PIXELS || imgW > Image::MAX_SIDE || imgH > Image::MAX_SIDE) {
        Log::print(LOG_ERROR, "Font", "text picture of %d x %d is too large", imgW, imgH);
        return false;
    }
    result.imageOrigin = Vec2(static_cast<float>(-mL), static_cast<float>(-mB));

    Coverage fill, stroke;
    fill.init(imgW, imgH);
    FT_Stroker stroker = nullptr;
    if (outline > 0) {
        stroke.init(imgW, imgH);
        if (FT_Stroker_New(fonts().get(), &stroker) == 0)
            FT_Stroker_Set(stroker, static_cast<FT_Fixed>(outline) * 64, FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
    }

    float vOffset = 0.0f;
    if (req.vAlignment == TextVAlignment::CENTER) vOffset = (H - blockH) / 2;
    else if (req.vAlignment == TextVAlignment::BOTTOM) vOffset = H - blockH;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        float hOffset = 0.0f;
        if (req.hAlignment == TextHAlignment::CENTER) hOffset = (W - line.width) / 2;
        else if (req.hAlignment == TextHAlignment::RIGHT) hOffset = W - line.width;
        int baseline = mT + static_cast<int>(std::lround(vOffset + lineHeight * static_cast<float>(i) + ascender));
        float pen = static_cast<float>(mL) + hOffset;
        char32_t prev = 0;
        for (char32_t c : line.text) {
            pen += measurer.kerning(prev, c);
            renderGlyph(face, stroker, c, static_cast<int>(std::lround(pen)), baseline, fill,
                        outline > 0 ? &stroke : nullptr);
            pen += measurer.advance(c);
            prev = c;
        }
    }
    if (stroker) FT_Stroker_Done(stroker);

    std::vector<unsigned char> pixels(static_cast<size_t>(imgW) * imgH * 4);
    for (int y = 0; y < imgH; ++y) {
        for (int x = 0; x < imgW; ++x) {
            float px[4] = {0, 0, 0, 0};
            if (req.shadow) {
                // The shadow is the whole text (outline included) moved by the offset (y up).
                int tx = x - sx, ty = y + sy;
                unsigned char s = std::max<unsigned char>(fill.at(tx, ty), outline > 0 ? stroke.at(tx, ty) : 0);
                over(px, req.shadowColor, s);
            }
            if (outline > 0) over(px, req.outlineColor, stroke.at(x, y));
            over(px, req.textColor, fill.at(x, y));
            unsigned char* d = &pixels[(static_cast<size_t>(y) * imgW + x) * 4];
            for (int k = 0; k < 4; ++k) d[k] = static_cast<unsigned char>(std::lround(std::clamp(px[k], 0.0f, 1.0f) * 255));
        }
    }
    auto* image = new Image();
    if (!image->initWithRawData(pixels.data(), pixels.size(), imgW, imgH, true)) {
        image->release();
        return false;
    }
    result.image = image;
    return true;
}

}  // namespace engine
