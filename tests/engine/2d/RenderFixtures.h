#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GLTest.h"
#include "engine/math/Color.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"

// Pictures written into the test's writable folder (which is also a search path).
class RenderTest : public enginetest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        engine::FileUtils::getInstance()->addSearchPath(writablePath(), true);
    }
    void TearDown() override {
        engine::Image::setPNGPremultipliedAlphaEnabled(true);
        GLTest::TearDown();
    }

    // A w x h PNG whose pixel (x, y) (rows from the top) is `pixel(x, y)`, straight alpha.
    std::string writePicture(const std::string& name, int w, int h,
                             const std::function<engine::Color4B(int, int)>& pixel) {
        std::vector<unsigned char> px;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                engine::Color4B c = pixel(x, y);
                px.insert(px.end(), {c.r, c.g, c.b, c.a});
            }
        engine::Image image;
        image.initWithRawData(px.data(), px.size(), w, h);
        EXPECT_TRUE(image.saveToFile(writablePath() + name, false));
        return name;
    }
    std::string writeSolid(const std::string& name, int w, int h, const engine::Color4B& c) {
        return writePicture(name, w, h, [c](int, int) { return c; });
    }
    // Quadrants: top-left red, top-right green, bottom-left blue, bottom-right white.
    std::string writeQuadrants(const std::string& name, int w, int h) {
        return writePicture(name, w, h, [w, h](int x, int y) {
            bool right = x >= w / 2, bottom = y >= h / 2;
            if (!right && !bottom) return engine::Color4B(255, 0, 0, 255);
            if (right && !bottom) return engine::Color4B(0, 255, 0, 255);
            if (!right && bottom) return engine::Color4B(0, 0, 255, 255);
            return engine::Color4B(255, 255, 255, 255);
        });
    }

public:
    // Bounding box of the pixels of `image` that differ from `background` by more than `tolerance`.
    struct Ink {
        int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;  // image rows from the top
        int count = 0;
    };

protected:
    static Ink inkOf(const engine::Image* image, const engine::Color4B& background, int tolerance = 8) {
        Ink ink;
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x) {
                engine::Color4B p = enginetest::imagePixel(image, x, y);
                int d = std::max(std::max(std::abs(p.r - background.r), std::abs(p.g - background.g)),
                                 std::abs(p.b - background.b));
                if (d <= tolerance) continue;
                ++ink.count;
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
        return ink;
    }
    // Ink of the frame, in GL coordinates (y up).
    Ink frameInk(const engine::Color4B& background, int tolerance = 8) {
        engine::Image* frame = readFrame();
        Ink ink = inkOf(frame, background, tolerance);
        int h = frame->getHeight();
        int top = h - 1 - ink.minY, bottom = h - 1 - ink.maxY;
        ink.minY = bottom;
        ink.maxY = top;
        return ink;
    }
};
