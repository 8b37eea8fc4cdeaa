/*
 * Draws shapes, gradients and pixel text into an RGBA byte buffer and encodes it as PNG. The
 * buffer holds four bytes a pixel, row after row from the top, with colours not multiplied by
 * their alpha. Shapes and text reach it through blend, which clips to the canvas and composites
 * over what is there, so the order of drawing matters; clear and blit overwrite instead. fillShape
 * gets its soft edges by testing sample points with inside.
 */
#include "assets/Canvas.h"

#include <algorithm>
#include <cmath>

#include "assets/TinyFont.h"
#include "engine/platform/Image.h"

namespace assetgen {

namespace {

// Read in both directions, by shapeFromName and shapeName, so a shape needs its row here to be
// found by name.
const struct {
    Shape shape;
    const char* name;
} kShapeNames[] = {
    {Shape::None, "none"}, {Shape::Rect, "rect"},   {Shape::RoundRect, "roundrect"}, {Shape::Circle, "circle"},
    {Shape::Ring, "ring"}, {Shape::Frame, "frame"}, {Shape::Triangle, "triangle"},   {Shape::Diamond, "diamond"},
    {Shape::Star, "star"}, {Shape::Dot, "dot"},     {Shape::Glow, "glow"},
};

// Whether (u, v), in the box's own units (0..1 across, v down), lies in the shape;
// `w` and `h` are the box's size in pixels, for corners and bands that stay square.
bool inside(Shape shape, float u, float v, float w, float h) {
    if (u < 0 || v < 0 || u > 1 || v > 1) return false;
    const float dx = u - 0.5f, dy = v - 0.5f;
    switch (shape) {
        case Shape::None: return false;
        case Shape::Rect: return true;
        case Shape::RoundRect: {
            // Corner radius: a fifth of the shorter side.
            const float r = 0.2f * std::min(w, h);
            float px = u * w, py = v * h;
            // Takes the nearest point of the box shrunk by r and asks whether it is within r. In a
            // 100 by 50 box r is 10: pixel point (2, 2) is measured from (10, 10), 128 against
            // 100, and is outside, while (4, 4) gives 72 and is inside.
            float cx = std::clamp(px, r, w - r), cy = std::clamp(py, r, h - r);
            return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
        }
        case Shape::Circle:
        case Shape::Glow:
        // 0.25 is the radius 0.5 squared. The units are the box's own, so a box that is not square
        // gives an ellipse. Glow has the same outline; its fading is done in fillShape.
        case Shape::Dot: return dx * dx + dy * dy <= 0.25f;
        case Shape::Ring: {
            float d = dx * dx + dy * dy;
            // The hole's radius is 0.55 of the outer one; both sides are squared to avoid a root.
            return d <= 0.25f && d >= 0.25f * 0.55f * 0.55f;
        }
        case Shape::Frame: {
            // A band an eighth of the shorter side wide.
            const float band = 0.125f * std::min(w, h);
            float px = u * w, py = v * h;
            return px < band || py < band || px > w - band || py > h - band;
        }
        // The apex is at the top, where v is 0, and the width grows to the full box at the bottom.
        case Shape::Triangle: return std::fabs(dx) <= 0.5f * v;
        case Shape::Diamond: return std::fabs(dx) + std::fabs(dy) <= 0.5f;
        case Shape::Star: {
            // Five points, inner radius 0.4 of the outer; crossing-number test.
            struct Points {
                float xs[10], ys[10];
            };
            // Computed once, on the first call; C++ guarantees this even when several threads
            // arrive together.
            static const Points star = [] {
                Points p{};
                for (int i = 0; i < 10; ++i) {
                    float r = (i % 2 == 0) ? 0.5f : 0.2f;
                    // Starts straight up, since v grows downwards, and turns 36 degrees a step,
                    // alternating outer and inner points. The centre at 0.55 balances the star in
                    // its box: the top point is at 0.05 and the two lowest near 0.955.
                    float a = static_cast<float>(M_PI) * (-0.5f + 0.2f * static_cast<float>(i));
                    p.xs[i] = 0.5f + r * std::cos(a);
                    p.ys[i] = 0.55f + r * std::sin(a);
                }
                return p;
            }();
            const float* xs = star.xs;
            const float* ys = star.ys;
            bool in = false;
            for (int i = 0, j = 9; i < 10; j = i++) {
                // Flips once for each edge crossed to the right of the point, so an odd number
                // means inside. The first condition also rules out level edges, which would divide
                // by zero.
                if ((ys[i] > v) != (ys[j] > v) && u < (xs[j] - xs[i]) * (v - ys[i]) / (ys[j] - ys[i]) + xs[i]) in = !in;
            }
            return in;
        }
    }
    return false;
}

uint8_t mix(uint8_t a, uint8_t b, float t) {
    // Rounds to the nearest value; t must be within 0 and 1 for the result to fit a byte.
    return static_cast<uint8_t>(std::lround(static_cast<float>(a) + (static_cast<float>(b) - a) * t));
}

}  // namespace

Rgba Rgba::shaded(float f) const {
    // Clamped before narrowing, so 200 shaded by 1.5 becomes 255 and does not wrap round from 300.
    // Alpha is kept.
    auto s = [f](uint8_t c) { return static_cast<uint8_t>(std::clamp(std::lround(c * f), 0L, 255L)); };
    return Rgba(s(r), s(g), s(b), a);
}

// The weights add up to 1, so the result runs from 0 to 1; alpha plays no part.
float Rgba::luminance() const { return (0.2126f * r + 0.7152f * g + 0.0722f * b) / 255.0f; }

// A size below 1 becomes 1, so the buffer is never empty, and it starts fully transparent. _pixels
// is sized from _width and _height, so the class must declare those two before it.
Canvas::Canvas(int width, int height)
    : _width(std::max(1, width)), _height(std::max(1, height)), _pixels(static_cast<size_t>(_width) * _height * 4, 0) {}

Rgba Canvas::at(int x, int y) const {
    // Reading outside the canvas is allowed and gives transparent black.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Rgba(0, 0, 0, 0);
    const uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
    return Rgba(p[0], p[1], p[2], p[3]);
}

void Canvas::clear(Rgba c) {
    for (size_t i = 0; i < _pixels.size(); i += 4) {
        _pixels[i] = c.r;
        _pixels[i + 1] = c.g;
        _pixels[i + 2] = c.b;
        _pixels[i + 3] = c.a;
    }
}

void Canvas::blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= _width || y >= _height || coverage <= 0) return;
    uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
    float sa = (c.a / 255.0f) * std::min(coverage, 1.0f);
    float da = p[3] / 255.0f;
    // Source-over compositing. Opaque red 200 at coverage 0.5 over opaque red 100 gives 150 and
    // stays opaque; over a transparent pixel it stays 200, with alpha 128.
    float oa = sa + da * (1 - sa);
    // Both pixels are fully transparent here, and the division by oa below would fail.
    if (oa <= 0) return;
    for (int i = 0; i < 3; ++i) {
        float sc = (i == 0 ? c.r : i == 1 ? c.g : c.b) / 255.0f;
        float dc = p[i] / 255.0f;
        float oc = (sc * sa + dc * da * (1 - sa)) / oa;
        p[i] = static_cast<uint8_t>(std::lround(std::clamp(oc, 0.0f, 1.0f) * 255.0f));
    }
    p[3] = static_cast<uint8_t>(std::lround(oa * 255.0f));
}

void Canvas::fillShape(Shape shape, float x, float y, float w, float h, Rgba top, Rgba bottom) {
    if (shape == Shape::None || w <= 0 || h <= 0) return;
    // Rounds outwards so that partly covered edge pixels are visited, then clips to the canvas: x
    // 2.5 with w 3 visits columns 2 to 5.
    int x0 = std::max(0, static_cast<int>(std::floor(x))), y0 = std::max(0, static_cast<int>(std::floor(y)));
    int x1 = std::min(_width, static_cast<int>(std::ceil(x + w))),
        y1 = std::min(_height, static_cast<int>(std::ceil(y + h)));
    const int n = 4;
    for (int py = y0; py < y1; ++py) {
        // The gradient is taken at the row's centre. An edge row's centre can lie just outside the
        // box, hence the clamp.
        float t = std::clamp((py + 0.5f - y) / h, 0.0f, 1.0f);
        Rgba c(mix(top.r, bottom.r, t), mix(top.g, bottom.g, t), mix(top.b, bottom.b, t), mix(top.a, bottom.a, t));
        for (int px = x0; px < x1; ++px) {
            int hits = 0;
            for (int sy = 0; sy < n; ++sy) {
                for (int sx = 0; sx < n; ++sx) {
                    // Sixteen samples a pixel, at offsets 0.125, 0.375, 0.625 and 0.875 each way;
                    // 8 hits give a coverage of 0.5.
                    float u = (px + (sx + 0.5f) / n - x) / w;
                    float v = (py + (sy + 0.5f) / n - y) / h;
                    if (inside(shape, u, v, w, h)) ++hits;
                }
            }
            float coverage = static_cast<float>(hits) / (n * n);
            if (shape == Shape::Glow) {
                float du = (px + 0.5f - x) / w - 0.5f, dv = (py + 0.5f - y) / h - 0.5f;
                // Falls from 1 at the centre to 0 at the rim and is then squared: halfway out f is
                // 0.5 and the coverage drops to a quarter.
                float f = std::max(0.0f, 1.0f - std::sqrt(du * du + dv * dv) * 2.0f);
                coverage *= f * f;
            }
            if (coverage > 0) blend(px, py, c, coverage);
        }
    }
}

void Canvas::measureText(const std::string& text, int scale, int& w, int& h) {
    // Counts bytes, so a character of several bytes is as wide as that many cells, just as
    // drawText advances. Empty text has width 0 but the height of one line.
    int lines = 1, longest = 0, current = 0;
    for (char c : text) {
        if (c == '\n') {
            ++lines;
            current = 0;
        } else {
            longest = std::max(longest, ++current);
        }
    }
    // The last column and row of spacing are not part of the text.
    w = longest > 0 ? (longest * TinyFont::CELL_WIDTH - 1) * scale : 0;
    h = (lines * TinyFont::CELL_HEIGHT - 1) * scale;
}

int Canvas::fitTextScale(const std::string& text, int maxW, int maxH) {
    int w = 0, h = 0;
    measureText(text, 1, w, h);
    if (w <= 0 || w > maxW || h > maxH) return 0;
    // Sizes grow in proportion to the scale, so whole division gives the largest that fits: text
    // of 30 by 7 in 100 by 20 allows 3 across and 2 down, hence 2. A result of 0 means empty text
    // or no fit even at scale 1.
    return std::max(1, std::min(maxW / w, maxH / h));
}

void Canvas::drawText(const std::string& text, int x, int y, int scale, Rgba color) {
    int cx = x, cy = y;
    for (char c : text) {
        if (c == '\n') {
            cx = x;
            cy += TinyFont::CELL_HEIGHT * scale;
            continue;
        }
        for (int gy = 0; gy < TinyFont::GLYPH_HEIGHT; ++gy) {
            for (int gx = 0; gx < TinyFont::GLYPH_WIDTH; ++gx) {
                if (!TinyFont::pixel(c, gx, gy)) continue;
                for (int sy = 0; sy < scale; ++sy)
                    for (int sx = 0; sx < scale; ++sx) blend(cx + gx * scale + sx, cy + gy * scale + sy, color, 1.0f);
            }
        }
        cx += TinyFont::CELL_WIDTH * scale;
    }
}

void Canvas::drawTextOutlined(const std::string& text, int x, int y, int scale, Rgba color, Rgba outline) {
    // Eight shifted copies go down first and the text covers them. Where copies overlap, a
    // translucent outline builds up and grows denser.
    for (int oy = -1; oy <= 1; ++oy)
        for (int ox = -1; ox <= 1; ++ox)
            if (ox || oy) drawText(text, x + ox * scale, y + oy * scale, scale, outline);
    drawText(text, x, y, scale, color);
}

void Canvas::blit(const Canvas& src, int x, int y) {
    for (int sy = 0; sy < src._height; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= _height) continue;
        for (int sx = 0; sx < src._width; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= _width) continue;
            const uint8_t* s = &src._pixels[(static_cast<size_t>(sy) * src._width + sx) * 4];
            uint8_t* d = &_pixels[(static_cast<size_t>(dy) * _width + dx) * 4];
            // Replaces all four bytes, alpha included, so transparent source pixels erase what was
            // there.
            std::copy(s, s + 4, d);
        }
    }
}

bool Canvas::shapeFromName(const std::string& name, Shape& out) {
    for (const auto& s : kShapeNames) {
        if (name == s.name) {
            out = s.shape;
            return true;
        }
    }
    // An unknown name leaves out as the caller set it.
    return false;
}

const char* Canvas::shapeName(Shape shape) {
    for (const auto& s : kShapeNames)
        if (s.shape == shape) return s.name;
    return "none";
}

std::vector<unsigned char> Canvas::encodePNG() const {
    engine::Image image;
    // An empty result tells the caller that the image refused the pixels.
    if (!image.initWithRawData(_pixels.data(), _pixels.size(), _width, _height, false)) return {};
    return image.encodePNG(true);
}

}  // namespace assetgen
