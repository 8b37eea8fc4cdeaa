/*
 * Reads, writes, converts and flood fills RGBA8888 pixels in place in an engine image. The public
 * operations get their buffer from pixelsOf, directly or through an overload, and a null result
 * ends them with the image unchanged. The fill is a loop over a stack of seeds: fillColor paints a
 * horizontal span around a seed, then searchNewSeed looks along that span in the rows above and
 * below and pushes one seed per open run. It ends when the stack is empty.
 */
#include "framework/nodes/KivGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/Image.h"

namespace {

const char* const kTag = "KivGraphics";

// The pixel buffer when it holds width * height RGBA8888 pixels, else null.
// An image without pixels is not an error, just nothing to work on.
const unsigned char* pixelsOf(const engine::Image* image, const char* where) {
    if (!image) {
        engine::Log::print(engine::LOG_ERROR, kTag, "%s: no image", where);
        return nullptr;
    }
    int w = image->getWidth(), h = image->getHeight();
    if (w <= 0 || h <= 0) return nullptr;
    // Widened before multiplying, since int could overflow: 30000 by 30000 pixels need
    // 3,600,000,000 bytes.
    size_t need = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    if (!image->getData() || image->getDataLen() < need) {
        engine::Log::print(engine::LOG_ERROR, kTag, "%s: %dx%d image holds %zu bytes, needs %zu", where, w, h,
                           image->getDataLen(), need);
        return nullptr;
    }
    return image->getData();
}

unsigned char* pixelsOf(engine::Image* image, const char* where) {
    // Casting const away is valid here because the caller passed a non-const image.
    return const_cast<unsigned char*>(pixelsOf(static_cast<const engine::Image*>(image), where));
}

bool inside(const engine::Image* image, int x, int y) {
    return x >= 0 && y >= 0 && x < image->getWidth() && y < image->getHeight();
}

// Does no range check, so (x, y) must already be inside the image. Rows are packed without
// padding: in a 10 pixel wide image, (3, 2) is at (2 * 10 + 3) * 4 = 92.
size_t offsetOf(const engine::Image* image, int x, int y) {
    return (static_cast<size_t>(y) * static_cast<size_t>(image->getWidth()) + static_cast<size_t>(x)) * 4;
}

engine::Color4B readPixel(const unsigned char* data, size_t at) {
    return engine::Color4B(data[at], data[at + 1], data[at + 2], data[at + 3]);
}

void writePixel(unsigned char* data, size_t at, const engine::Color4B& c) {
    data[at] = c.r;
    data[at + 1] = c.g;
    data[at + 2] = c.b;
    data[at + 3] = c.a;
}

int distance(const engine::Color4B& a, const engine::Color4B& b) {
    // The sum runs from 0 to 1020 and includes alpha, so two equal colours with different opacity
    // are apart.
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a);
}

bool isBorder(const engine::Color4B& c, const std::vector<engine::Color4B>& borders, int tolerance) {
    // Tolerance 0 asks for an exact match, a negative one matches nothing, and an empty list means
    // no pixel is a border.
    for (const auto& border : borders) {
        if (distance(c, border) <= tolerance) return true;
    }
    return false;
}

// Single-precision and truncated, so results match the drawing code's own rounding.
unsigned char unpremultiplied(unsigned char channel, float a) {
    // Keeps 0 / 0 from giving NaN, which would pass the clamp below and be cast to a byte, an
    // undefined conversion.
    if (channel == 0) return 0;
    float q = channel / a;  // +inf for alpha 0
    // The clamp catches infinity and channels brighter than their alpha allows: 200 at alpha 128
    // gives about 398 and becomes 255.
    return q >= 255.0f ? 255 : static_cast<unsigned char>(q);
}

}  // namespace

void KivGraphics::blendAlpha(engine::Image* image) {
    unsigned char* data = pixelsOf(image, "blendAlpha");
    if (!data) return;
    size_t end = static_cast<size_t>(image->getWidth()) * image->getHeight() * 4;
    for (size_t i = 0; i < end; i += 4) {
        float a = data[i + 3] / 255.0f;
        // Truncates, so unblendAlpha does not restore every value: 201 at alpha 128 becomes 100,
        // and then 199. Alpha is left alone, and a second call darkens the colours again.
        for (int c = 0; c < 3; ++c) data[i + c] = static_cast<unsigned char>(data[i + c] * a);
    }
}

void KivGraphics::unblendAlpha(engine::Image* image) {
    unsigned char* data = pixelsOf(image, "unblendAlpha");
    if (!data) return;
    size_t end = static_cast<size_t>(image->getWidth()) * image->getHeight() * 4;
    for (size_t i = 0; i < end; i += 4) {
        float a = data[i + 3] / 255.0f;
        for (int c = 0; c < 3; ++c) data[i + c] = unpremultiplied(data[i + c], a);
    }
}

engine::Color4B KivGraphics::getImagePointColor(const engine::Image* image, int x, int y) {
    engine::Color4B color;
    getImagePointColor(image, x, y, &color);
    return color;
}

void KivGraphics::getImagePointColor(const engine::Image* image, int x, int y, engine::Color4B* out) {
    // The result is set to transparent black before the image is checked, so a failed read still
    // leaves a defined colour. A caller can't tell it from a pixel that really is transparent
    // black.
    if (!out) return;
    *out = engine::Color4B(0, 0, 0, 0);
    const unsigned char* data = pixelsOf(image, "getImagePointColor");
    if (!data) return;
    if (!inside(image, x, y)) {
        engine::Log::print(engine::LOG_DEBUG, kTag, "getImagePointColor: (%d, %d) outside %dx%d", x, y,
                           image->getWidth(), image->getHeight());
        return;
    }
    *out = readPixel(data, offsetOf(image, x, y));
}

void KivGraphics::setImagePointColor(engine::Image* image, int x, int y, const engine::Color4B& color) {
    unsigned char* data = pixelsOf(image, "setImagePointColor");
    if (!data) return;
    if (!inside(image, x, y)) {
        engine::Log::print(engine::LOG_DEBUG, kTag, "setImagePointColor: (%d, %d) outside %dx%d", x, y,
                           image->getWidth(), image->getHeight());
        return;
    }
    writePixel(data, offsetOf(image, x, y), color);
}

void KivGraphics::fillColor(engine::Image* image, const engine::Vec2& seed, const engine::Color4B& fill,
                            const engine::Color4B& border, int tolerance) {
    fillColor(image, seed, fill, std::vector<engine::Color4B>{border}, tolerance);
}

void KivGraphics::fillColor(engine::Image* image, const engine::Vec2& seed, const engine::Color4B& fill,
                            const std::vector<engine::Color4B>& borders, int tolerance) {
    unsigned char* data = pixelsOf(image, "fillColor");
    if (!data) return;
    // NaN would get through the min and max below, and converting it to int is undefined.
    if (std::isnan(seed.x) || std::isnan(seed.y)) {
        engine::Log::print(engine::LOG_ERROR, kTag, "fillColor: seed is not a number");
        return;
    }
    const int width = image->getWidth(), height = image->getHeight();
    // Clamped while still a float, because converting a value beyond the int range is undefined.
    // In a 100 pixel wide image, 1000.7 becomes 99 and -3 becomes 0.
    int x0 = static_cast<int>(std::min(std::max(seed.x, 0.0f), static_cast<float>(width - 1)));
    int y0 = static_cast<int>(std::min(std::max(seed.y, 0.0f), static_cast<float>(height - 1)));

    // Explicit stack: fills of any size never deepen the call stack.
    std::stack<engine::Vec2> seeds;
    // Vec2 holds floats, which carry whole numbers exactly up to 16,777,216, so the casts back to
    // int give the same pixel.
    seeds.push(engine::Vec2(static_cast<float>(x0), static_cast<float>(y0)));
    while (!seeds.empty()) {
        const int x = static_cast<int>(seeds.top().x), y = static_cast<int>(seeds.top().y);
        seeds.pop();

        int nLeft = 0;
        // Starts beside the seed, because the right scan handles the seed's own pixel, and stops
        // short of column 0. It must run even if the seed is on a border, as searchNewSeed pushes
        // such seeds.
        for (int i = x - 1; i >= 1; --i) {
            size_t at = offsetOf(image, i, y);
            if (isBorder(readPixel(data, at), borders, tolerance)) break;
            writePixel(data, at, fill);
            ++nLeft;
        }
        int nRight = 0;
        // Stops short of the last column. A seed on a border ends this scan at once with nRight =
        // 0.
        for (int i = x; i <= width - 2; ++i) {
            size_t at = offsetOf(image, i, y);
            if (isBorder(readPixel(data, at), borders, tolerance)) break;
            writePixel(data, at, fill);
            ++nRight;
        }
        const int left = std::max(x - nLeft, 0);
        // With nRight = 0 the span ends just left of the seed: x = 6 and nLeft = 3 give columns 3
        // to 5. If nothing was painted, left exceeds right and both searches find nothing.
        const int right = std::min(x + nRight - 1, width - 1);
        searchNewSeed(image, seeds, left, right, y - 1, fill, borders, tolerance);
        searchNewSeed(image, seeds, left, right, y + 1, fill, borders, tolerance);
    }
}

void KivGraphics::searchNewSeed(engine::Image* image, std::stack<engine::Vec2>& seeds, int firstColumn,
                                int lastColumn, int row, const engine::Color4B& fill,
                                const std::vector<engine::Color4B>& borders, int tolerance) {
    const unsigned char* data = pixelsOf(image, "searchNewSeed");
    if (!data) return;
    // The top and bottom rows are never seeded from a neighbour, which also keeps rows -1 and
    // height from being read.
    if (row <= 0 || row >= image->getHeight() - 1) return;
    const int first = std::max(firstColumn, 0);
    const int last = std::min(lastColumn, image->getWidth() - 1);
    bool open = false;
    for (int x = first; x <= last; ++x) {
        engine::Color4B c = readPixel(data, offsetOf(image, x, row));
        // Pixels that already have the fill colour count as blocked. Otherwise two neighbouring
        // rows could seed each other without end.
        bool blocked = c == fill || isBorder(c, borders, tolerance);
        if (!blocked) {
            open = true;
        } else if (open) {
            // The seed is the blocked pixel just after the run. With columns 3 to 5 open and a
            // border at 6, it is 6, and the left scan then paints 5, 4 and 3.
            seeds.push(engine::Vec2(static_cast<float>(x), static_cast<float>(row)));
            open = false;
        }
    }
    // A run still open at the end of the span is seeded on its last open pixel, so the right scan
    // can carry on beyond the span.
    if (open) seeds.push(engine::Vec2(static_cast<float>(last), static_cast<float>(row)));
}
