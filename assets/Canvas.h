#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// A straight (not premultiplied) RGBA colour.
struct Rgba {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    Rgba() = default;
    Rgba(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    // The colour with its RGB scaled by `f` (alpha kept).
    Rgba shaded(float f) const;
    // Relative luminance 0..1 of the RGB.
    float luminance() const;
};

// The shapes a placeholder picture can take; each fills its box.
// Glow is a disc whose alpha falls off from the centre (particle textures).
enum class Shape { None, Rect, RoundRect, Circle, Ring, Frame, Triangle, Diamond, Star, Dot, Glow };

// An RGBA picture in memory (rows from the top) with the few drawing operations
// placeholder pictures need. Every operation is deterministic.
class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return _width; }
    int height() const { return _height; }
    const std::vector<uint8_t>& pixels() const { return _pixels; }
    Rgba at(int x, int y) const;

    void clear(Rgba c);
    // Fills the shape inside the box (x, y, w, h), anti-aliased by 4 x 4 samples
    // a pixel; `bottom` != `top` gives a vertical gradient.
    void fillShape(Shape shape, float x, float y, float w, float h, Rgba top, Rgba bottom);
    void fillShape(Shape shape, float x, float y, float w, float h, Rgba c) { fillShape(shape, x, y, w, h, c, c); }
    // Text in the tiny font, `scale` pixels a font pixel, top-left at (x, y);
    // '\n' starts a new line. `outline` draws a one-font-pixel halo first.
    void drawText(const std::string& text, int x, int y, int scale, Rgba color);
    void drawTextOutlined(const std::string& text, int x, int y, int scale, Rgba color, Rgba outline);
    // Copies `src` with its top-left at (x, y) (no blending).
    void blit(const Canvas& src, int x, int y);
    // Blends `c` over the pixel with `coverage` 0..1.
    void blend(int x, int y, Rgba c, float coverage);

    // Size in pixels of `text` drawn at `scale`.
    static void measureText(const std::string& text, int scale, int& w, int& h);
    // The largest text scale (at least 1) at which `text` fits `maxW` x `maxH`; 0 when not even 1 fits.
    static int fitTextScale(const std::string& text, int maxW, int maxH);
    // The name of `shape` ("roundrect", ...) and back; false for an unknown name.
    static bool shapeFromName(const std::string& name, Shape& out);
    static const char* shapeName(Shape shape);

    // PNG with alpha (libpng through the engine's image writer).
    std::vector<unsigned char> encodePNG() const;

private:
    int _width;
    int _height;
    std::vector<uint8_t> _pixels;
};

}  // namespace assetgen
