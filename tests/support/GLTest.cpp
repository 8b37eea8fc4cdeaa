/*
 * Lets tests draw for real and read the result back as pixels. One headless context serves the
 * whole process, while the director, scene and textures are renewed around each test by the
 * fixture. Frames are read straight from the context's default framebuffer, in GL's bottom-up
 * rows, and turned over when they become an image. Colours are then compared channel by channel
 * within a tolerance.
 */
#include "GLTest.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/GLContext.h"
#include "engine/platform/Image.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"

namespace enginetest {

using namespace engine;

GLContext* headlessContext(int width, int height) {
    // Never destroyed: GL objects of engine singletons may outlive every test.
    static GLContext* context = GLContext::createHeadless(width, height).release();
    // The static is set once, so a failed creation is not tried again: later calls log the error
    // and return null too.
    if (!context) {
        Log::print(LOG_ERROR, "GLTest", "no headless GL context: %s", GLContext::lastCreateError().c_str());
        return nullptr;
    }
    if (context->getFrameWidth() != width || context->getFrameHeight() != height) context->setFrameSize(width, height);
    if (GLContext::getCurrent() != context) context->makeCurrent();
    return context;
}

void GLTest::SetUp() {
    EngineTest::SetUp();
    GLContext* ctx = headlessContext(1363, 768);
    // A fatal failure in SetUp keeps the test body from running, so tests can use the context
    // without checking it.
    ASSERT_NE(ctx, nullptr) << "headless GL context: " << GLContext::lastCreateError();
}

void GLTest::TearDown() {
    // Fetched and cleaned before the base TearDown resets the director that hands it out.
    Renderer* r = Director::getInstance()->getRenderer();
    if (r) r->clean();
    EngineTest::TearDown();
    // The cache goes after the base TearDown has let go of the scene, whose nodes may still use
    // its textures. The second pool clear takes whatever was autoreleased since the first.
    TextureCache::destroyInstance();
    AutoreleasePool::getInstance()->clear();
}

Renderer* GLTest::renderer() const { return Director::getInstance()->getRenderer(); }

int GLTest::frameWidth() const { return GLContext::getCurrent() ? GLContext::getCurrent()->getFrameWidth() : 0; }
int GLTest::frameHeight() const { return GLContext::getCurrent() ? GLContext::getCurrent()->getFrameHeight() : 0; }

void GLTest::clearFrame(const Color4F& color) { Director::getInstance()->getRenderer()->clear(color); }

void GLTest::drawFrame() { Director::getInstance()->drawScene(); }

Color4B GLTest::pixel(int x, int y) const {
    GLint previous = 0;
    // The binding is saved and put back, so a test drawing into its own framebuffer can look at
    // the frame midway.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, GLContext::getCurrent()->getDefaultFramebuffer());
    Color4B c = readPixel(x, y);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return c;
}

Image* GLTest::readFrame() const {
    int w = frameWidth(), h = frameHeight();
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    // Unlike pixel(), this leaves the default framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, GLContext::getCurrent()->getDefaultFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    Image* image = Image::create();
    image->initWithRawData(pixels.data(), pixels.size(), w, h, true);
    // GL's first row is the bottom one. After the flip, pixel(10, 0) of a 768-row frame is
    // imagePixel(image, 10, 767).
    image->flipVertically();
    return image;
}

Color4B readPixel(int x, int y) {
    // Starts at zero because a read that raises a GL error leaves the buffer untouched.
    unsigned char p[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Color4B(p[0], p[1], p[2], p[3]);
}

Color4B imagePixel(const Image* image, int x, int y) {
    // A null image or a point outside it gives a default colour, not a failure. The offset below
    // takes four bytes a pixel with no padding between rows.
    if (!image || x < 0 || y < 0 || x >= image->getWidth() || y >= image->getHeight()) return Color4B();
    const unsigned char* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

std::string colorText(const Color4B& c) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "(%d, %d, %d, %d)", c.r, c.g, c.b, c.a);
    return buf;
}

::testing::AssertionResult colorNear(const Color4B& actual, const Color4B& expected, int tolerance) {
    // The distance is the largest difference in a single channel, alpha included: (10, 20, 30,
    // 255) against (12, 20, 25, 255) is 5, which passes at tolerance 5 and fails at 4.
    int d = std::max(std::max(std::abs(actual.r - expected.r), std::abs(actual.g - expected.g)),
                     std::max(std::abs(actual.b - expected.b), std::abs(actual.a - expected.a)));
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << colorText(actual) << " is not within " << tolerance
                                         << " of " << colorText(expected);
}

}  // namespace enginetest
