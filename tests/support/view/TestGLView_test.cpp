// The tests' view shows a finished frame as the host's does: through the
// current GL context's swap (a flush for the headless context).
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "GLTest.h"
#include "engine/core/Director.h"
#include "engine/platform/GLContext.h"
#include "engine/platform/GLView.h"

namespace {

using namespace engine;

// Stands in as the current context (the real one stays bound for GL calls) and counts swaps.
class CountingContext : public GLContext {
public:
    bool makeCurrent() override {
        becameCurrent();
        return true;
    }
    void swapBuffers() override { ++swaps; }
    bool isHeadless() const override { return true; }
    bool setFrameSize(int, int) override { return true; }
    int swaps = 0;
};

class TestGLViewTest : public enginetest::GLTest {};

TEST_F(TestGLViewTest, FinishedFrameSwapsTheCurrentContext) {
    GLView* view = Director::getInstance()->getOpenGLView();
    ASSERT_NE(view, nullptr);
    {
        CountingContext counting;
        counting.makeCurrent();
        view->swapBuffers();
        view->swapBuffers();
        EXPECT_EQ(counting.swaps, 2);
    }
    // With no context current the swap does nothing.
    EXPECT_EQ(GLContext::getCurrent(), nullptr);
    view->swapBuffers();
    // The real context again for the tear-down.
    ASSERT_NE(enginetest::headlessContext(1363, 768), nullptr);
}

}  // namespace
