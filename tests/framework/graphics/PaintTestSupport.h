#pragma once
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Random.h"
#include "GLTest.h"
#include "engine/2d/RenderTexture.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/math/Color.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Renderer.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivCanvas.h"

namespace painttest {

using Pixel = std::pair<int, int>;  // GL coordinates: x right, y up from the bottom row
using PixelSet = std::set<Pixel>;

// GL tests with brush pictures written into the writable folder (a search
// path), a fixed random seed and render-queue mode restored afterwards.
class PaintTest : public enginetest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        engine::FileUtils::getInstance()->addSearchPath(writablePath(), true);
        engine::Random::fixSeed(7);
        KivCanvas::setUseRenderQueueMode(true);
        // Opaque white brushes: a 1 px dot and a 9 x 1 bar.
        writeBrush("dot.png", 1, 1, engine::Color4B(255, 255, 255, 255));
        writeBrush("bar.png", 9, 1, engine::Color4B(255, 255, 255, 255));
    }
    void TearDown() override {
        KivCanvas::setUseRenderQueueMode(true);
        engine::Random::releaseSeed();
        GLTest::TearDown();
    }

    void writeBrush(const std::string& name, int w, int h, const engine::Color4B& c) {
        std::vector<unsigned char> px;
        for (int i = 0; i < w * h; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
        engine::Image image;
        ASSERT_TRUE(image.initWithRawData(px.data(), px.size(), w, h));
        ASSERT_TRUE(image.saveToFile(writablePath() + name, false));
    }

    // A render texture read bottom row first, so imagePixel(x, y) is the GL pixel (x, y).
    static engine::Image* readBack(engine::RenderTexture* rt) {
        engine::Image* image = rt->newImage(false);
        EXPECT_NE(image, nullptr);
        if (image) image->autorelease();
        return image;
    }
    static engine::Color4B at(engine::RenderTexture* rt, int x, int y) {
        return enginetest::imagePixel(readBack(rt), x, y);
    }
    // Pixels whose alpha is above half.
    static PixelSet inkOf(engine::Image* image) {
        PixelSet ink;
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x)
                if (enginetest::imagePixel(image, x, y).a > 127) ink.insert({x, y});
        return ink;
    }
    static PixelSet inkOf(engine::RenderTexture* rt) { return inkOf(readBack(rt)); }
    static PixelSet row(int y, std::initializer_list<int> xs) {
        PixelSet s;
        for (int x : xs) s.insert({x, y});
        return s;
    }
    static PixelSet rowRange(int y, int x0, int x1) {
        PixelSet s;
        for (int x = x0; x <= x1; ++x) s.insert({x, y});
        return s;
    }
};

}  // namespace painttest
