#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GLTest.h"
#include "QuadHelper.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLTime.h"
#include "engine/renderer/GroupCommand.h"
#include "engine/renderer/Renderer.h"

using namespace engine;
using enginetest::GLTest;

namespace {

class RendererTest : public GLTest {
protected:
    // Queues a custom command that appends `label` to the log when it runs.
    void mark(const std::string& label, float z = 0.0f) {
        _customs.emplace_back();
        CustomCommand& c = _customs.back();
        c.init(z);
        c.func = [this, label] { log.push_back(label); };
        renderer()->addCommand(&c);
    }
    void custom(std::function<void()> fn, float z = 0.0f) {
        _customs.emplace_back();
        _customs.back().init(z);
        _customs.back().func = std::move(fn);
        renderer()->addCommand(&_customs.back());
    }

    std::vector<std::string> log;
    std::deque<CustomCommand> _customs;
    std::deque<GroupCommand> _groups;
};

const Color4F kBlack(0, 0, 0, 1);
const Color4B kWhite(255, 255, 255, 255);

}  // namespace

TEST_F(RendererTest, RunsCommandsByGlobalZThenInOrderOfAdding) {
    struct Row {
        const char* label;
        float z;
    };
    const Row rows[] = {{"a0", 0}, {"b-1", -1}, {"c2", 2}, {"d0", 0}, {"e-1", -1}, {"f2", 2}, {"g-5", -5}};
    for (const Row& r : rows) mark(r.label, r.z);
    renderer()->render();
    EXPECT_EQ(log, (std::vector<std::string>{"g-5", "b-1", "e-1", "a0", "d0", "c2", "f2"}));
    EXPECT_EQ(renderer()->getQueuedCommandCount(), 0u);
    renderer()->render();
    EXPECT_EQ(log.size(), 7u) << "render() empties the queues";
}

TEST_F(RendererTest, GroupsRunInPlaceSortedWithinThemselves) {
    mark("before");
    _groups.emplace_back();
    GroupCommand& g = _groups.back();
    g.init(0.0f, renderer());
    renderer()->addCommand(&g);
    renderer()->pushGroup(g.getRenderQueueID());
    mark("in-late", 5);
    mark("in-early", -5);
    renderer()->popGroup();
    mark("after");
    mark("first-overall", -10);
    renderer()->render();
    EXPECT_EQ(log, (std::vector<std::string>{"first-overall", "before", "in-early", "in-late", "after"}));
}

TEST_F(RendererTest, CommandsQueuedByACallbackRunInTheSameRender) {
    custom([this] {
        log.push_back("outer");
        mark("queued-by-callback");
    });
    mark("next");
    renderer()->render();
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "next", "queued-by-callback"}));
}

// The frame times split a render target's drawing from the update that asked for it.
TEST_F(RendererTest, ExecutionTimeCoversEveryRenderAndQueue) {
    auto busy = [](double seconds) {
        const double until = Clock::monotonicSeconds() + seconds;
        while (Clock::monotonicSeconds() < until) {
        }
    };
    const double before = GLTime::wallSeconds();
    _groups.emplace_back();
    GroupCommand& g = _groups.back();
    g.init(0.0f, renderer());
    renderer()->addCommand(&g);
    renderer()->pushGroup(g.getRenderQueueID());
    custom([&] { busy(0.004); });
    renderer()->popGroup();
    renderer()->render();
    const double rendered = GLTime::wallSeconds() - before;
    EXPECT_GE(rendered, 0.004) << "a command inside a group";

    const int detached = renderer()->pushDetachedGroup();
    custom([&] { busy(0.004); });
    renderer()->popGroup();
    renderer()->renderQueue(detached);
    EXPECT_GE(GLTime::wallSeconds() - before, rendered + 0.004) << "a render target's queue";
}

TEST_F(RendererTest, RenderInsideAnOpenGroupKeepsTheRestOfTheGroup) {
    _groups.emplace_back();
    GroupCommand& g = _groups.back();
    g.init(0.0f, renderer());
    renderer()->addCommand(&g);
    renderer()->pushGroup(g.getRenderQueueID());
    mark("first half");
    renderer()->render();
    mark("second half");
    renderer()->popGroup();
    mark("outside");
    renderer()->render();
    EXPECT_EQ(log, (std::vector<std::string>{"first half", "second half", "outside"}));
}

TEST_F(RendererTest, DetachedGroupDrawsOnlyWhenAskedFor) {
    mark("main");
    int id = renderer()->pushDetachedGroup();
    mark("detached");
    renderer()->popGroup();
    renderer()->renderQueue(id);
    EXPECT_EQ(log, (std::vector<std::string>{"detached"}));
    renderer()->render();
    EXPECT_EQ(log, (std::vector<std::string>{"detached", "main"}));
}

TEST_F(RendererTest, ConsecutiveQuadsOfOneMaterialShareADrawCall) {
    Texture2D* a = QuadHelper::solid(2, 2, kWhite);
    Texture2D* b = QuadHelper::solid(2, 2, kWhite);
    GLProgramState* own = GLProgramState::create(
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    own->setUniformFloat("unused", 1.0f);

    struct Case {
        const char* name;
        std::function<void(QuadHelper&)> queue;
        unsigned int draws;
    };
    const Case cases[] = {
        {"one texture", [&](QuadHelper& q) { for (int i = 0; i < 200; ++i) q.add(a, Rect(i, 0, 1, 1), kWhite); }, 1},
        {"alternating textures",
         [&](QuadHelper& q) { for (int i = 0; i < 6; ++i) q.add(i % 2 ? a : b, Rect(i, 0, 1, 1), kWhite); }, 6},
        {"blend change",
         [&](QuadHelper& q) {
             q.add(a, Rect(0, 0, 1, 1), kWhite);
             q.add(a, Rect(1, 0, 1, 1), kWhite, BlendFunc::ADDITIVE);
             q.add(a, Rect(2, 0, 1, 1), kWhite, BlendFunc::ADDITIVE);
         },
         2},
        {"state with values of its own",
         [&](QuadHelper& q) {
             q.add(a, Rect(0, 0, 1, 1), kWhite);
             q.add(a, Rect(1, 0, 1, 1), kWhite, BlendFunc::ALPHA_PREMULTIPLIED, own);
             q.add(a, Rect(2, 0, 1, 1), kWhite, BlendFunc::ALPHA_PREMULTIPLIED, own);
         },
         2},
        {"custom command between",
         [&](QuadHelper& q) {
             q.add(a, Rect(0, 0, 1, 1), kWhite);
             custom([] {});
             q.add(a, Rect(1, 0, 1, 1), kWhite);
         },
         2},
        {"global z groups equals across the queue",
         [&](QuadHelper& q) {
             q.add(a, Rect(0, 0, 1, 1), kWhite, BlendFunc::ALPHA_PREMULTIPLIED, nullptr, 1);
             q.add(b, Rect(1, 0, 1, 1), kWhite);
             q.add(a, Rect(2, 0, 1, 1), kWhite, BlendFunc::ALPHA_PREMULTIPLIED, nullptr, 1);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearFrame(kBlack);
        QuadHelper q(renderer());
        c.queue(q);
        renderer()->render();
        EXPECT_EQ(renderer()->getDrawnBatches(), c.draws);
    }
}

TEST_F(RendererTest, DrawsTintedTexturedQuadsWhereTheyBelong) {
    clearFrame(kBlack);
    QuadHelper q(renderer());
    q.add(QuadHelper::solid(4, 4, kWhite), Rect(100, 50, 40, 30), Color4B(255, 0, 0, 255));
    renderer()->render();
    EXPECT_COLOR_NEAR(pixel(120, 65), Color4B(255, 0, 0, 255), 1);
    EXPECT_COLOR_NEAR(pixel(101, 51), Color4B(255, 0, 0, 255), 1);
    EXPECT_COLOR_NEAR(pixel(99, 65), Color4B(0, 0, 0, 255), 0);
    EXPECT_COLOR_NEAR(pixel(120, 81), Color4B(0, 0, 0, 255), 0);
}

TEST_F(RendererTest, EngineStateIsSetAgainAfterACustomCommandChangedIt) {
    Texture2D* green = QuadHelper::solid(2, 2, Color4B(0, 255, 0, 255));
    Texture2D* red = QuadHelper::solid(2, 2, Color4B(255, 0, 0, 255));
    clearFrame(kBlack);
    QuadHelper q(renderer());
    q.add(green, Rect(0, 0, 10, 10), kWhite);
    custom([&] {
        // Everything the cache remembers, changed behind its back.
        glUseProgram(0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, red->getName());
        glBlendFunc(GL_ZERO, GL_ONE);
        glDisable(GL_BLEND);
        glDisableVertexAttribArray(1);
    });
    q.add(green, Rect(20, 0, 10, 10), Color4B(255, 255, 255, 128), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    renderer()->render();
    EXPECT_COLOR_NEAR(pixel(5, 5), Color4B(0, 255, 0, 255), 1);
    // Green at half alpha over opaque black, with blending switched on again
    // (alpha: 0.5 * 0.5 + 1 * 0.5).
    EXPECT_COLOR_NEAR(pixel(25, 5), Color4B(0, 128, 0, 191), 2);
}

TEST_F(RendererTest, BlendEquationSetByACustomCommandCoversTheDrawsAfterIt) {
    Texture2D* white = QuadHelper::solid(2, 2, kWhite);
    clearFrame(Color4F(200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1));
    QuadHelper q(renderer());
    const BlendFunc addAll{BlendFunc::ONE, BlendFunc::ONE};
    custom([] { glBlendEquation(GL_FUNC_REVERSE_SUBTRACT); });
    q.add(white, Rect(0, 0, 10, 10), Color4B(50, 80, 250, 255), addAll);  // destination minus source
    custom([] { glBlendEquation(GL_FUNC_SUBTRACT); });
    q.add(white, Rect(10, 0, 10, 10), Color4B(250, 220, 50, 255), addAll);  // source minus destination
    custom([] { glBlendEquation(GL_FUNC_ADD); });
    q.add(white, Rect(20, 0, 10, 10), Color4B(10, 20, 30, 255), addAll);
    renderer()->render();
    EXPECT_COLOR_NEAR(pixel(5, 5), Color4B(150, 120, 0, 0), 1);
    EXPECT_COLOR_NEAR(pixel(15, 5), Color4B(50, 20, 0, 0), 1);
    EXPECT_COLOR_NEAR(pixel(25, 5), Color4B(210, 220, 230, 255), 1);
}

TEST_F(RendererTest, ScissorSetByACustomCommandClipsTheDrawsAfterIt) {
    Texture2D* white = QuadHelper::solid(2, 2, kWhite);
    clearFrame(kBlack);
    QuadHelper q(renderer());
    custom([] {
        glEnable(GL_SCISSOR_TEST);
        glScissor(10, 10, 20, 20);
    });
    q.add(white, Rect(0, 0, 100, 100), kWhite);
    custom([] { glDisable(GL_SCISSOR_TEST); });
    q.add(white, Rect(200, 0, 10, 10), kWhite);
    renderer()->render();
    EXPECT_COLOR_NEAR(pixel(15, 15), kWhite, 0);
    EXPECT_COLOR_NEAR(pixel(29, 29), kWhite, 0);
    EXPECT_COLOR_NEAR(pixel(5, 15), Color4B(0, 0, 0, 255), 0);
    EXPECT_COLOR_NEAR(pixel(31, 15), Color4B(0, 0, 0, 255), 0);
    EXPECT_COLOR_NEAR(pixel(205, 5), kWhite, 0) << "scissor off again";
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(RendererTest, ClearStartsEveryFrameFromTheSameState) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glBlendEquation(GL_FUNC_SUBTRACT);
    clearFrame(Color4F(0, 0, 1, 1));
    EXPECT_COLOR_NEAR(pixel(500, 500), Color4B(0, 0, 255, 255), 0);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    GLint eq = 0;
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &eq);
    EXPECT_EQ(eq, GL_FUNC_ADD);
}
