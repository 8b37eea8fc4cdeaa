#pragma once
#include <stack>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

namespace engine {
class Image;
}  // namespace engine

// Static helpers on in-memory images: alpha premultiplying, reading and writing
// one pixel, and a scan-line flood fill bounded by outline colours. Images are
// the engine's RGBA8888 buffers (4 bytes a pixel, row 0 first = top row; pixel
// (x, y) at byte (x + y * width) * 4). A null image or one whose buffer is
// shorter than width * height * 4 is logged and left alone; coordinates outside
// the image read as (0, 0, 0, 0) and are not written.
class KivGraphics {
public:
    KivGraphics() = delete;

    // Premultiplies red, green and blue by alpha in place (truncated, alpha kept).
    static void blendAlpha(engine::Image* image);
    // Divides red, green and blue by alpha in place (truncated, at most 255; with
    // alpha 0 a channel of 0 stays 0 and any other becomes 255).
    static void unblendAlpha(engine::Image* image);

    static engine::Color4B getImagePointColor(const engine::Image* image, int x, int y);
    static void getImagePointColor(const engine::Image* image, int x, int y, engine::Color4B* out);
    static void setImagePointColor(engine::Image* image, int x, int y, const engine::Color4B& color);

    // Four-neighbour scan-line fill from `seed` (pixel coordinates, clamped into
    // the image). A pixel is a border when the sum of the absolute differences of
    // its four channels to one of `borders` is at most `tolerance`. Left runs never
    // paint column 0 and right runs never the last column; the first and last rows
    // are only painted when the seed lies on them.
    static void fillColor(engine::Image* image, const engine::Vec2& seed, const engine::Color4B& fill,
                          const std::vector<engine::Color4B>& borders, int tolerance);
    static void fillColor(engine::Image* image, const engine::Vec2& seed, const engine::Color4B& fill,
                          const engine::Color4B& border, int tolerance);

    // Walks `row` from `firstColumn` to `lastColumn` (kept inside the image) and
    // pushes one seed for every run of open pixels: a pixel is blocked when it is
    // exactly `fill` or a border. The first and last rows are never searched.
    static void searchNewSeed(engine::Image* image, std::stack<engine::Vec2>& seeds, int firstColumn,
                              int lastColumn, int row, const engine::Color4B& fill,
                              const std::vector<engine::Color4B>& borders, int tolerance);
};
