#pragma once
#include <gtest/gtest.h>

#include <string>

#include "EngineTest.h"
#include "engine/math/Color.h"

namespace engine {
class GLContext;
class Image;
class Renderer;
}  // namespace engine

namespace enginetest {

// The test binary's one headless GL context (EGL surfaceless, RGBA8, depth 24,
// stencil 8), made on first use and kept until the process ends; its frame is
// resized to the size asked. Null (with the reason logged) when none can be made.
engine::GLContext* headlessContext(int width, int height);

// EngineTest with real drawing: the headless context current at the view's
// frame size (1363 x 768, one point a pixel) and a renderer on the director.
class GLTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::Renderer* renderer() const;
    // Draws the running scene once (clear, visit, render), without the scheduler.
    void drawFrame();
    // Clears the frame to `color` (the start of a frame drawn by hand).
    void clearFrame(const engine::Color4F& color);

    // A pixel of the frame in GL coordinates (x right, y up from the bottom row).
    engine::Color4B pixel(int x, int y) const;
    // The whole frame, rows from the top (autoreleased).
    engine::Image* readFrame() const;

    int frameWidth() const;
    int frameHeight() const;

private:
};

// The pixel at (x, y) of the framebuffer bound now (GL coordinates).
engine::Color4B readPixel(int x, int y);
// A pixel of an image, rows from the top.
engine::Color4B imagePixel(const engine::Image* image, int x, int y);
::testing::AssertionResult colorNear(const engine::Color4B& actual, const engine::Color4B& expected, int tolerance);
std::string colorText(const engine::Color4B& c);

#define EXPECT_COLOR_NEAR(actual, expected, tolerance) \
    EXPECT_TRUE(::enginetest::colorNear((actual), (expected), (tolerance)))

}  // namespace enginetest
