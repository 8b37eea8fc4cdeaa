/*
 * Checks that a headless context is current on the test's thread alone, then draws into its
 * default framebuffer at two sizes. The context is fetched again for each size, and the far corner
 * pixel shows that the surface really reaches that size.
 */
#include <gtest/gtest.h>

#include <thread>

#include "GLTest.h"
#include "engine/platform/GLContext.h"
#include "engine/renderer/GL.h"

using namespace engine;

TEST(GLContextTest, HeadlessContextDrawsAtTheFrameSizeAskedFor) {
    GLContext* ctx = enginetest::headlessContext(200, 100);
    ASSERT_NE(ctx, nullptr) << GLContext::lastCreateError();
    EXPECT_TRUE(ctx->isHeadless());
    EXPECT_EQ(GLContext::getCurrent(), ctx);
    EXPECT_TRUE(GLContext::isGLThread());
    bool otherThread = true;
    std::thread([&otherThread] { otherThread = GLContext::isGLThread(); }).join();
    EXPECT_FALSE(otherThread);

    // The second size is narrower but taller, so a frame left at 200x100 would fail.
    for (auto size : {std::pair<int, int>(200, 100), std::pair<int, int>(64, 300)}) {
        ctx = enginetest::headlessContext(size.first, size.second);
        EXPECT_EQ(ctx->getFrameWidth(), size.first);
        EXPECT_EQ(ctx->getFrameHeight(), size.second);
        // Bound first, because the clear and the bit queries act on the bound framebuffer.
        glBindFramebuffer(GL_FRAMEBUFFER, ctx->getDefaultFramebuffer());
        glViewport(0, 0, size.first, size.second);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_COLOR_NEAR(enginetest::readPixel(size.first - 1, size.second - 1), Color4B(0, 255, 0, 255), 0);
        GLint bits = 0;
        glGetIntegerv(GL_STENCIL_BITS, &bits);
        EXPECT_EQ(bits, 8);
        glGetIntegerv(GL_DEPTH_BITS, &bits);
        EXPECT_GE(bits, 24);
    }
    EXPECT_FALSE(ctx->setFrameSize(0, 10));
}
